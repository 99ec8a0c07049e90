// Map attribute bitmaps: an uncompressed 8-bit bitmap, one byte per cell, rows bottom-up and
// padded to 4 bytes. Only the headers' data offset, width, height, bit count and compression
// are read; no palette.
#pragma once

#include <cstdint>

namespace QuorFormat::MapAttribute {

inline constexpr std::uint16_t kMagic = 0x4D42; // "BM"
inline constexpr std::uint32_t kFileHeaderBytes = 14;
inline constexpr std::uint32_t kDataOffsetOffset = 10; // u32 in the file header
inline constexpr std::uint32_t kInfoHeaderBytes = 40;
inline constexpr std::uint32_t kWidthOffset = 4; // i32 in the information header
inline constexpr std::uint32_t kHeightOffset = 8; // i32 in the information header
inline constexpr std::uint32_t kBitCountOffset = 14; // u16 in the information header
inline constexpr std::uint32_t kCompressionOffset = 16; // u32 in the information header
inline constexpr std::uint32_t kBitsPerPixel = 8;
inline constexpr std::uint32_t kCompressionNone = 0;
inline constexpr std::uint32_t kCompressionRle8 = 1;
// The grid is this many cells on each side.
inline constexpr std::int32_t kGridSide = 2048;

// Bytes of padding after a row of `width` cells.
constexpr std::uint32_t RowPadding(std::uint32_t width)
{
    return (0u - kBitsPerPixel * width / 8u) & 3u;
}

} // namespace QuorFormat::MapAttribute
