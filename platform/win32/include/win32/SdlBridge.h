// For the other stand-ins only: the SDL window behind a window handle.
#pragma once

#include "win32/Types.h"

struct SDL_Window;

SDL_Window* Win32_GetSdlWindow(HWND window);
// The window handle of an SDL window created by CreateWindowExA, or null.
HWND Win32_FromSdlWindow(SDL_Window* window);
// Initialises SDL's video subsystem once per process (safe to call repeatedly).
bool Win32_InitVideo();
