// The map window: the region the local view is drawn into and the compass, a hidden image whose
// picture the map draws.
#pragma once

#include "interface/windows/Controls.h"

// WND_BIG_MAP.
enum class BigMapControl : int { Region = 0, Compass = 1 };

// Its place, with the compass hidden: it only lends its picture to the map.
void SetupBigMapWindow();

// Rebuilds the map window's picture, compass and markers from the window's region; 1.
int UpdateMinimap();
// Draws the picture, the markers and (local view) the compass into the window's viewport; 1.
int RenderMinimap();
