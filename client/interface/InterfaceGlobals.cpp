/*
 * Defines the interface's shared globals, each starting null or zero.
 */
#include "interface/InterfaceGlobals.h"
#include "interface/LoginListView.h"

CUIManager* g_pUIManager = nullptr;
unsigned char g_byBigMapMode = 0;

LoginListFinder g_pfnFindLoginList = nullptr;
