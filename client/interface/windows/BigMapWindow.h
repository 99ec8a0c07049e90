// The map window: the region the local view is drawn into and the compass, a hidden image whose
// picture the map draws.
#pragma once

#include "interface/windows/Controls.h"

// WND_BIG_MAP.
enum class BigMapControl : int { Region = 0, Compass = 1 };
