/*
 * Maps each accepted surface format to its storage shape, either bytes per pixel or bytes per 4x4
 * block, and derives row pitches, row counts, level sizes and full mip chain lengths from that
 * shape.
 */
#include "Formats.h"

#include <algorithm>

namespace d3d9_detail {

FormatInfo DescribeFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return {true, false, 4, 0};
    case D3DFMT_R8G8B8: return {true, false, 3, 0};
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_D16: return {true, false, 2, 0};
    case D3DFMT_DXT1: return {true, true, 0, 8};
    case D3DFMT_DXT3:
    case D3DFMT_DXT5: return {true, true, 0, 16};
    // Unknown formats come back with known false and all sizes 0, so their pitches and level sizes
    // are 0.
    default: return {};
    }
}

bool IsTextureFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5: return true;
    default: return false;
    }
}

UINT RowPitch(D3DFORMAT format, UINT width)
{
    const FormatInfo info = DescribeFormat(format);
    if (info.compressed) {
        // Each block covers four pixels, rounded up and at least one: a 10-wide DXT1 level has 3
        // blocks of 8 bytes, so 24 bytes.
        return std::max(1u, (width + 3) / 4) * info.bytesPerBlock;
    }
    return width * info.bytesPerPixel;
}

UINT RowCount(D3DFORMAT format, UINT height)
{
    return DescribeFormat(format).compressed ? std::max(1u, (height + 3) / 4) : height;
}

std::size_t LevelSize(D3DFORMAT format, UINT width, UINT height)
{
    return static_cast<std::size_t>(RowPitch(format, width)) * RowCount(format, height);
}

UINT FullMipCount(UINT width, UINT height)
{
    UINT levels = 1;
    // Both sides halve and floor at 1 until both reach 1: 8x2 goes to 4x1, 2x1 and then 1x1,
    // giving 4 levels.
    while (width > 1 || height > 1) {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++levels;
    }
    return levels;
}

} // namespace d3d9_detail
