// The R5G6B5 textures of the map files (detail textures, cell colour maps).
#pragma once

#include "win32/Types.h"

class IDirect3DTexture9;

namespace QuorGameEngine::Map {

// A managed R5G6B5 texture with a full chain at the clamped size, every level filtered from
// the whole width x height source (rows width x 2 bytes apart). Throws "Create Texture Fail".
IDirect3DTexture9* MakeMipmappedTexture(const void* pixels, UINT width, UINT height);

} // namespace QuorGameEngine::Map
