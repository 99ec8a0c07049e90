#include "world/WorldGlobals.h"

QuorGameEngine::Map::sMapRenderInfo g_MapRenderInfo{};
DWORD g_dwMapExtraColor[3] = {};
float g_fCameraClearance = 0.0f;
