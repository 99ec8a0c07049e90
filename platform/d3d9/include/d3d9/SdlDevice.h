// For tests and tools without a platform window: the GL device made straight on an SDL
// window created with SDL_WINDOW_OPENGL.
#pragma once

#include "d3d9/D3D9.h"

struct SDL_Window;

HRESULT D3D9_CreateDeviceOnSdlWindow(SDL_Window* window, D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device);
