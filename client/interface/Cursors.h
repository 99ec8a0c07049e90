// The ten animated mouse cursors and the current cursor kind.
#pragma once

#include "win32/Types.h"

inline constexpr int CURSOR_GENERAL = 0;
inline constexpr int CURSOR_ATTACK_OVER = 1;
inline constexpr int CURSOR_ATTACK_CLICK = 2;
inline constexpr int CURSOR_PICKUP = 3;
inline constexpr int CURSOR_MENU = 4;
inline constexpr int CURSOR_DOOR = 5;
inline constexpr int CURSOR_TURN_RIGHT = 6;
inline constexpr int CURSOR_TURN_LEFT = 7;
inline constexpr int CURSOR_REPAIR = 8;
inline constexpr int CURSOR_NOT_REPAIR = 9;
inline constexpr int CURSOR_KIND_COUNT = 10;

extern HCURSOR g_hCursor[CURSOR_KIND_COUNT];
extern int g_nCursorKind;
// The cursor files by kind, in the installation folder.
extern const char* const g_szCursorFile[CURSOR_KIND_COUNT];

// Loads the ten cursors in kind order; 0 at the first that cannot be loaded (later kinds stay
// unloaded), else 1.
int LoadCursors();
// Hides the cursor, then destroys every loaded cursor; 1.
int ReleaseCursors();
// Shows the current kind's cursor when it is loaded (on WM_SETCURSOR); 1.
int ApplyCursor();
// Makes the kind current: the money text follows when the repair cursor starts or ends, and
// every kind but the repair cursor ends the repair modes; its cursor is shown when loaded; 1.
int SetCursorKind(int kind);
