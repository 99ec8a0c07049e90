// The game's keyboard shortcuts, the mouse-wheel zoom and the cursor refresh.
#pragma once

#include "win32/Types.h"

// Acts on one window message that reached the game window; always 0.
int ProcessGameInput(UINT message, WPARAM wParam, LPARAM lParam);
