// The game's keyboard shortcuts, the mouse-wheel zoom and the cursor refresh.
#pragma once

#include "win32/Types.h"

// Acts on one window message that reached the game window; always 0.
int ProcessGameInput(UINT message, WPARAM wParam, LPARAM lParam);

// The Space action: the nearest ground item within reach becomes the target and is walked to;
// at most once a second.
void PickUpNearestItem();

// The quick slot last used by its key (0 to 9), for the quick bar.
extern BYTE g_byLastQuickSlot;
// When Space last looked for an item to pick up.
extern DWORD g_dwLastPickUpTime;
