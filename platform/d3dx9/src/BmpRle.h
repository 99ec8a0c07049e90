// Run-length encoded bitmaps (BI_RLE8, BI_RLE4), which stb_image does not read.
#pragma once

#include <cstdint>
#include <span>

#include "d3dx9/Image.h"
#include "shared/ByteReader.h"

namespace d3dx9_detail {

// True for a BMP file that declares BI_RLE8 or BI_RLE4 compression.
bool IsRleBmp(std::span<const std::uint8_t> file);
// The header of a run-length encoded BMP: its size and format (P8).
QuorShared::ReadFailure DescribeRleBmp(std::span<const std::uint8_t> file, d3dx9::ImageDescription& description);
// The picture, opaque, rows from the top. Texels a delta or end-of-line escape skips take
// palette entry 0; an index past the palette is black. A run, absolute group or delta that
// leaves the picture, or data that end before the end-of-bitmap escape, refuse the file.
QuorShared::ReadFailure DecodeRleBmp(std::span<const std::uint8_t> file, d3dx9::ArgbImage& image);

} // namespace d3dx9_detail
