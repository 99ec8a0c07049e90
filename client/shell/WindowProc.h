// The main window's procedure and the keyboard filter.
#pragma once

#include "win32/Types.h"

LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Swallows the keys that would take the player out of the game.
LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);
