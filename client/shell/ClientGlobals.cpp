#include "shell/ClientGlobals.h"

CUIManager* g_pUIManager = nullptr;
