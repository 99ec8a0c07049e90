// Settings of the world being shown, which the map manager, the camera and the frame read.
#pragma once

#include "QuorGameEngine/MapRenderInfo.h"

// Render settings of the current map; its fog colour is the colour each frame is cleared with.
extern QuorGameEngine::Map::sMapRenderInfo g_MapRenderInfo;
// The own character is blinded: the same value as the map's fixed-fog flag.
extern int& g_bBlinded;
// Three further colours the map's light transition steps along with the render settings; the
// client shows them nowhere.
extern DWORD g_dwMapExtraColor[3];
// Height kept between the camera and the ground.
extern float g_fCameraClearance;
