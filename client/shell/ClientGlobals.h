// Client-wide objects that several subsystems reach.
#pragma once

#include "QuorGameEngine/MapRenderInfo.h"

namespace QuorGameEngine {
class CUIManager;
}
using QuorGameEngine::CUIManager;

// The interface; null until the intro scene has loaded it, null again after shut-down.
extern CUIManager* g_pUIManager;

// A screenshot is asked for; the frame takes it and clears the flag.
extern int g_bScreenShot;
// Render settings of the current map; its fog colour is the colour each frame is cleared with.
extern QuorGameEngine::Map::sMapRenderInfo g_MapRenderInfo;
// Height kept between the camera and the ground.
extern float g_fCameraClearance;
// 1 while the in-game scene runs; the keyboard shortcuts act only then.
extern int g_bInWorld;
