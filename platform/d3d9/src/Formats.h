// Sizes and layouts of the surface formats the device accepts.
#pragma once

#include <cstddef>

#include "d3d9/D3D9Types.h"

namespace d3d9_detail {

struct FormatInfo {
    bool known = false;
    bool compressed = false;
    UINT bytesPerPixel = 0; // uncompressed formats
    UINT bytesPerBlock = 0; // 4x4 blocks of the compressed formats
};

FormatInfo DescribeFormat(D3DFORMAT format);
bool IsTextureFormat(D3DFORMAT format);
// Bytes from one row (of pixels, or of 4x4 blocks) to the next.
UINT RowPitch(D3DFORMAT format, UINT width);
// Rows of pixels, or of blocks, in a level of that height.
UINT RowCount(D3DFORMAT format, UINT height);
std::size_t LevelSize(D3DFORMAT format, UINT width, UINT height);
// Levels in a full chain down to 1x1.
UINT FullMipCount(UINT width, UINT height);

} // namespace d3d9_detail
