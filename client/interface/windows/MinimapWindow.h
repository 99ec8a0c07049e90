// The minimap's frame: the zone name and the own place.
#pragma once

#include "interface/windows/Controls.h"

// WND_MINIMAP.
enum class MinimapControl : int { Location = 1 };

// Forgets what the place line shows, so that the next update writes it (the windows are new).
void ForgetLocationText();
