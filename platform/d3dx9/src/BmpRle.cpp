/*
 * Recognises and decodes run-length encoded BMP files with 8-bit or 4-bit palette indices.
 * ReadHeader parses and checks the header fields that both DescribeRleBmp and DecodeRleBmp rely
 * on. IsRleBmp only looks at the magic and the compression field. Decoding reads the palette,
 * expands runs and escape codes into an index buffer bottom row first, then flips it into top-down
 * opaque colours. Failures come back as ReadFailure values, either from the ByteReader or chosen
 * here.
 */
#include "BmpRle.h"

#include <array>
#include <vector>

namespace d3dx9_detail {

namespace {

using QuorShared::ByteReader;
using QuorShared::ReadFailure;

constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;

// These are the header fields decoding needs. Width and height are stored only after they are
// checked to be positive and within kMaxImageSide.
struct RleHeader {
    std::uint32_t dataOffset = 0;
    std::uint32_t headerSize = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t colours = 0;
};

ReadFailure ReadHeader(std::span<const std::uint8_t> file, RleHeader& header)
{
    ByteReader reader(file);
    std::uint8_t b = 0;
    std::uint8_t m = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    if (!reader.ReadU8(b) || !reader.ReadU8(m) || b != 'B' || m != 'M') {
        return ReadFailure::BadMagic;
    }
    // The fields sit at these file offsets: data offset 10, info header size 14, width 18, height
    // 22, planes 26, bits 28, compression 30 and palette count 46. An info header under 40 bytes
    // cannot hold all of them.
    if (!reader.Seek(10) || !reader.ReadU32(header.dataOffset) || !reader.ReadU32(header.headerSize) ||
        header.headerSize < 40 || !reader.ReadI32(width) || !reader.ReadI32(height) || !reader.ReadU16(planes) ||
        !reader.ReadU16(header.bits) || !reader.ReadU32(header.compression) || !reader.Seek(46) ||
        !reader.ReadU32(header.colours)) {
        return reader.Failure();
    }
    // Only RLE8 with 8 bits and RLE4 with 4 bits per pixel are taken; any other pairing is
    // BadHeader.
    const bool rle8 = header.compression == kRle8 && header.bits == 8;
    const bool rle4 = header.compression == kRle4 && header.bits == 4;
    if (!rle8 && !rle4) {
        return ReadFailure::BadHeader;
    }
    // Run-length encoded rows are always stored bottom-up: a negative height is not allowed.
    if (width <= 0 || height <= 0) {
        return ReadFailure::BadHeader;
    }
    if (static_cast<std::uint32_t>(width) > d3dx9::kMaxImageSide ||
        static_cast<std::uint32_t>(height) > d3dx9::kMaxImageSide) {
        return ReadFailure::TooLarge;
    }
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    // A count of 0 means a full palette: 256 entries for 8 bits, 16 for 4. A larger count is
    // rejected, which keeps the palette loop inside the 256-entry array.
    if (header.colours == 0) {
        header.colours = 1u << header.bits;
    }
    if (header.colours > (1u << header.bits)) {
        return ReadFailure::CountTooLarge;
    }
    return ReadFailure::None;
}

} // namespace

bool IsRleBmp(std::span<const std::uint8_t> file)
{
    // This checks only the magic and the compression field at offset 30. The full checks run later
    // through ReadHeader.
    ByteReader reader(file);
    std::uint32_t compression = 0;
    return file.size() >= 2 && file[0] == 'B' && file[1] == 'M' && reader.Seek(30) && reader.ReadU32(compression) &&
           (compression == kRle8 || compression == kRle4);
}

ReadFailure DescribeRleBmp(std::span<const std::uint8_t> file, d3dx9::ImageDescription& description)
{
    RleHeader header;
    const ReadFailure failure = ReadHeader(file, header);
    if (failure != ReadFailure::None) {
        return failure;
    }
    description.width = header.width;
    description.height = header.height;
    description.mipLevels = 1;
    // The size is reported with P8, the index format, although decoding yields 32-bit colours.
    description.format = d3dx9::ImageFormat::P8;
    description.kind = d3dx9::FileKind::Bmp;
    return ReadFailure::None;
}

ReadFailure DecodeRleBmp(std::span<const std::uint8_t> file, d3dx9::ArgbImage& image)
{
    RleHeader header;
    ReadFailure failure = ReadHeader(file, header);
    if (failure != ReadFailure::None) {
        return failure;
    }
    // Entries past the palette the file holds stay black.
    std::array<std::uint32_t, 256> palette{};
    ByteReader reader(file);
    // The palette follows the 14-byte file header and the info header, at four bytes per entry.
    if (!reader.Seek(14 + header.headerSize)) {
        return reader.Failure();
    }
    for (std::uint32_t i = 0; i < header.colours; ++i) {
        std::uint32_t bgr = 0;
        if (!reader.ReadU32(bgr)) {
            return reader.Failure();
        }
        // The top byte of each entry is dropped. Alpha 0xFF is added when the pixels are written.
        palette[i] = bgr & 0xFFFFFFu;
    }
    if (!reader.Seek(header.dataOffset)) {
        return reader.Failure();
    }
    const std::uint32_t width = header.width;
    const std::uint32_t height = header.height;
    const bool rle4 = header.compression == kRle4;
    // Pixels that no run or group writes keep index 0, and so show palette entry 0.
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height, 0);
    std::uint32_t x = 0;
    std::uint32_t y = 0; // from the bottom row
    // x never exceeds width, because runs and groups pass fits and deltas are checked below, so
    // width - x cannot wrap. fits also refuses any write once y has passed the last row.
    const auto fits = [&](std::uint32_t count) { return y < height && count <= width - x; };
    const auto put = [&](std::uint8_t index) { indices[static_cast<std::size_t>(y) * width + x++] = index; };
    for (;;) {
        std::uint8_t count = 0;
        std::uint8_t value = 0;
        if (!reader.ReadU8(count) || !reader.ReadU8(value)) {
            return ReadFailure::Truncated; // no end-of-bitmap escape
        }
        if (count > 0) { // a run
            if (!fits(count)) {
                return ReadFailure::OutOfRange;
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                // In RLE4 the value byte holds two indices that alternate, high nibble first.
                // Count 5 with 0x12 gives 1, 2, 1, 2, 1.
                put(rle4 ? static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 15u) : value);
            }
            continue;
        }
        // An end of line may take y past the last row. That is accepted if end of bitmap follows;
        // a later run, group or delta fails instead.
        if (value == 0) { // end of line
            x = 0;
            ++y;
            continue;
        }
        if (value == 1) { // end of bitmap
            break;
        }
        if (value == 2) { // delta: right and up
            std::uint8_t dx = 0;
            std::uint8_t dy = 0;
            if (!reader.ReadU8(dx) || !reader.ReadU8(dy)) {
                return ReadFailure::Truncated;
            }
            x += dx;
            y += dy;
            // x may equal width here. Any run or group that follows then fails fits unless an end
            // of line comes first.
            if (x > width || y >= height) {
                return ReadFailure::OutOfRange;
            }
            continue;
        }
        // An absolute group of `value` indices, padded to a 16-bit boundary.
        const std::uint32_t length = value;
        if (!fits(length)) {
            return ReadFailure::OutOfRange;
        }
        std::span<const std::uint8_t> group;
        // RLE4 packs two indices per byte, so 5 indices take 3 bytes, read as 4 after padding to
        // even. RLE8 with 3 indices also reads 4.
        const std::size_t bytes = rle4 ? (length + 1) / 2 : length;
        if (!reader.ReadBytes(bytes + bytes % 2, group)) {
            return ReadFailure::Truncated;
        }
        for (std::uint32_t i = 0; i < length; ++i) {
            put(rle4 ? static_cast<std::uint8_t>(i % 2 == 0 ? group[i / 2] >> 4 : group[i / 2] & 15u) : group[i]);
        }
    }
    image.Resize(width, height);
    for (std::uint32_t row = 0; row < height; ++row) {
        // Stored rows run bottom-up, so image row 0 comes from index row height - 1.
        const std::uint8_t* in = indices.data() + static_cast<std::size_t>(height - 1 - row) * width;
        std::uint32_t* out = image.pixels.data() + static_cast<std::size_t>(row) * width;
        for (std::uint32_t i = 0; i < width; ++i) {
            out[i] = 0xFF000000u | palette[in[i]];
        }
    }
    return ReadFailure::None;
}

} // namespace d3dx9_detail
