// The client program's spine: start-up, the window procedure, the message loop with its frame,
// and shut-down.
#pragma once

#include <string>

#include "win32/Types.h"

// String table ids.
inline constexpr int IDS_APP_CAPTION = 101;
inline constexpr int IDS_ALREADY_RUNNING = 102;
inline constexpr int IDS_UI_LAYOUT_FIRST = 103;
inline constexpr int IDS_UI_LAYOUT_SECOND = 104;

// Program entry: 0 after a normal end or a refused command line, -1 when InitApp failed.
int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int show);
// Everything up to the first frame; 1, or 0 on failure.
int InitApp(HINSTANCE instance);
// Runs frames while the queue is empty until the quit message; 1.
int RunMessageLoop();
// One frame; 1.
int ProcessFrame();
LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Swallows the keys that would take the player out of the game.
LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);
// Scene 0, the black cover and the character pools; 1, or 0 when a pool cannot be made.
int InitGame();
// Releases the game; safe on every object start-up never made; 1.
int ShutdownGame();
// Plays the positional sounds queued during the frame and empties the queue.
void PlayQueuedSounds();
// The string table entry (at most 255 characters); empty for an unknown id.
std::string LoadResString(int id);
// The input method's candidate line: "1:" + first candidate + " " + "2:" ... for at most nine
// two-byte candidates.
std::string BuildCandidateText(const std::string& candidates);
