// The texture request correction of D3DXCheckTextureRequirements against a given set of
// device caps, so that every caps rule can be exercised without a device that has it.
#pragma once

#include "d3d9/D3D9Types.h"

namespace d3dx9 {

// As D3DXCheckTextureRequirements, with the caps the device reported.
HRESULT AdjustTextureRequest(const D3DCAPS9& caps, UINT* width, UINT* height, UINT* mipLevels, DWORD usage,
                             D3DFORMAT* format);

// The levels a texture of this size gets: 0 or D3DX_DEFAULT ask for the full chain, other
// counts are capped at it.
UINT MipLevelsFor(UINT width, UINT height, UINT requested);

} // namespace d3dx9
