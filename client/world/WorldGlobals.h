// Settings of the world being shown, which the map manager, the camera and the frame read.
#pragma once

#include "QuorGameEngine/MapRenderInfo.h"

// Render settings of the current map; its fog colour is the colour each frame is cleared with.
extern QuorGameEngine::Map::sMapRenderInfo g_MapRenderInfo;
// Height kept between the camera and the ground.
extern float g_fCameraClearance;
