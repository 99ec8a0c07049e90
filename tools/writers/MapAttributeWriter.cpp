/*
 * Builds a BMP-style bitmap of a map attribute grid and writes it to a file. The pixel data is
 * appended after a zeroed header-and-palette area, and the header is filled in last because it
 * records the final file size. Options produce deliberately broken files: wrong magic, claimed
 * sizes that differ from the laid-out rows, 24-bit or RLE8 data, and truncation.
 */
#include "writers/MapAttributeWriter.h"

#include "shared/formats/MapAttributeFormat.h"
#include "writers/WriteFile.h"

namespace QuorTools {

namespace {

namespace Fmt = QuorFormat::MapAttribute;

// Stores the low `bytes` bytes of `value` little-endian at `at`. The caller must have sized `out`
// to cover them.
void PutLe(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

} // namespace

std::vector<std::uint8_t> BuildMapAttributeBitmap(const MapAttributeDesc& desc)
{
    // A negative width or height lays out no cells.
    const auto width = static_cast<std::uint32_t>(desc.width > 0 ? desc.width : 0);
    const auto height = static_cast<std::uint32_t>(desc.height > 0 ? desc.height : 0);
    const std::uint32_t bytesPerCell = desc.bitCount == 24 ? 3 : 1;
    // Rows are padded to 4 bytes. For example, width 5 gives a stride of 8 at 8 bits and 16 (15
    // rounded up) at 24 bits.
    const std::uint32_t stride = (width * bytesPerCell + 3u) & ~3u;
    const std::uint32_t dataOffset = Fmt::kFileHeaderBytes + Fmt::kInfoHeaderBytes + 1024; // a grey palette
    auto cellAt = [&](std::uint32_t x, std::uint32_t z) {
        const std::size_t cell = std::size_t{z} * width + x;
        // Cells beyond the end of `cells` read as 0.
        return cell < desc.cells.size() ? desc.cells[cell] : std::uint8_t{0};
    };
    std::vector<std::uint8_t> out(dataOffset, 0);
    if (desc.compression == Fmt::kCompressionRle8) {
        // Bottom-up runs of one cell, an end of line after each row, an end of bitmap last.
        for (std::uint32_t z = height; z-- > 0;) {
            for (std::uint32_t x = 0; x < width; ++x) {
                out.push_back(1);
                out.push_back(cellAt(x, z));
            }
            out.push_back(0);
            out.push_back(0);
        }
        out.push_back(0);
        out.push_back(1);
    } else {
        out.resize(dataOffset + std::size_t{stride} * height, 0);
        // Bottom-up: the file's first row is the grid's last.
        for (std::uint32_t z = 0; z < height; ++z) {
            // Grid row 0 lands in the file's last row.
            const std::size_t row = dataOffset + std::size_t{height - 1 - z} * stride;
            for (std::uint32_t x = 0; x < width; ++x) {
                for (std::uint32_t b = 0; b < bytesPerCell; ++b)
                    out[row + x * bytesPerCell + b] = cellAt(x, z);
            }
        }
    }
    PutLe(out, 0, desc.badMagic ? 0x5858u : Fmt::kMagic, 2);
    // Measured before any cut, so a cut file still claims its full size.
    PutLe(out, 2, static_cast<std::uint32_t>(out.size()), 4);
    PutLe(out, Fmt::kDataOffsetOffset, dataOffset, 4);
    const std::size_t info = Fmt::kFileHeaderBytes;
    PutLe(out, info, Fmt::kInfoHeaderBytes, 4);
    PutLe(out, info + Fmt::kWidthOffset, static_cast<std::uint32_t>(desc.claimedWidth.value_or(desc.width)), 4);
    PutLe(out, info + Fmt::kHeightOffset, static_cast<std::uint32_t>(desc.claimedHeight.value_or(desc.height)), 4);
    PutLe(out, info + 12, 1, 2); // planes
    PutLe(out, info + Fmt::kBitCountOffset, desc.bitCount, 2);
    PutLe(out, info + Fmt::kCompressionOffset, desc.compression, 4);
    for (std::uint32_t i = 0; i < 256; ++i) {
        PutLe(out, Fmt::kFileHeaderBytes + Fmt::kInfoHeaderBytes + 4 * i, i * 0x010101u, 4);
    }
    // A `cutTo` of 0, or one past the end, keeps the whole file.
    if (desc.cutTo != 0 && desc.cutTo < out.size()) {
        out.resize(desc.cutTo);
    }
    return out;
}

bool WriteMapAttributeBitmap(const std::string& path, const MapAttributeDesc& desc)
{
    const std::vector<std::uint8_t> bytes = BuildMapAttributeBitmap(desc);
    return WriteFileBytes(path, bytes.data(), bytes.size());
}

} // namespace QuorTools
