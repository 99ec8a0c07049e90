// Map attribute bitmaps: 8 bits per cell, rows bottom-up, each padded to 4 bytes; for tests, also
// the 24-bit and run-length forms the reader refuses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QuorTools {

struct MapAttributeDesc {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Row after row from the top (cell (x, z) at x + z x width); missing bytes are 0.
    std::vector<std::uint8_t> cells;
    // Written into the header instead of width and height, the rows still laid out by them.
    std::optional<std::int32_t> claimedWidth;
    std::optional<std::int32_t> claimedHeight;
    bool badMagic = false;
    // 8, or 24 (each cell in all three channels); with compression 1 (RLE8) the rows are
    // written as runs of one cell each.
    std::uint16_t bitCount = 8;
    std::uint32_t compression = 0;
    std::size_t cutTo = 0; // non-zero: the file is cut to this many bytes
};

std::vector<std::uint8_t> BuildMapAttributeBitmap(const MapAttributeDesc& desc);
bool WriteMapAttributeBitmap(const std::string& path, const MapAttributeDesc& desc);

} // namespace QuorTools
