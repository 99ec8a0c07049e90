/*
 * Defines the world globals; g_bBlinded aliases the render settings' fixed-fog field.
 */
#include "world/WorldGlobals.h"

QuorGameEngine::Map::sMapRenderInfo g_MapRenderInfo{};
int& g_bBlinded = g_MapRenderInfo.bFixedFog;
DWORD g_dwMapExtraColor[3] = {};
float g_fCameraClearance = 0.0f;
