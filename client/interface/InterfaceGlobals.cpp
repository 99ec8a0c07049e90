#include "interface/InterfaceGlobals.h"

CUIManager* g_pUIManager = nullptr;
