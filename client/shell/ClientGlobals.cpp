#include "shell/ClientGlobals.h"

CUIManager* g_pUIManager = nullptr;
int g_bScreenShot = 0;
QuorGameEngine::Map::sMapRenderInfo g_MapRenderInfo{};
float g_fCameraClearance = 0.0f;
int g_bInWorld = 0;
