#include "world/WorldGlobals.h"

QuorGameEngine::Map::sMapRenderInfo g_MapRenderInfo{};
float g_fCameraClearance = 0.0f;
DWORD g_dwMapExtraColor[3] = {};
