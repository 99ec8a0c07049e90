// The main window's procedure and the keyboard filter.
#pragma once

#include <string>

#include "win32/Types.h"

LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Swallows the keys that would take the player out of the game.
LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);
// The input method's candidate line: "1:" + first candidate + " " + "2:" ... for at most nine
// two-byte candidates.
std::string BuildCandidateText(const std::string& candidates);
