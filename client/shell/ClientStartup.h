// Start-up and shut-down of the client program.
#pragma once

#include "win32/Types.h"

// Program entry: 0 after a normal end or a refused command line, -1 when InitApp failed.
int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int show);
// Everything up to the first frame; 1, or 0 on failure.
int InitApp(HINSTANCE instance);
// Scene 0, the black cover and the character pools; 1, or 0 when a pool cannot be made.
int InitGame();
// Releases the game; safe on every object start-up never made; 1.
int ShutdownGame();
