#include "interface/InterfaceGlobals.h"
#include "interface/LoginListView.h"

CUIManager* g_pUIManager = nullptr;

LoginListFinder g_pfnFindLoginList = nullptr;
