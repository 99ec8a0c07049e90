// Image files: recognising BMP, TGA, PNG, JPEG and DDS, the pixel format each file declares,
// and decoding (stb_image for all but DDS and run-length encoded BMP).
#include <array>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#define ZLIB_CONST
#include <zlib.h>

#include "BmpRle.h"
#include "d3dx9/Image.h"
#include "shared/ByteReader.h"
#include "shared/formats/DdsFormat.h"

namespace d3dx9_detail {

// Every buffer stb_image allocates while decoding starts zeroed, so that what a damaged file
// leaves unwritten reaches a texture as zeros, never as bytes the heap held before. Reading only
// a file's size makes no buffer a texture sees, yet its format probes allocate the JPEG decoder's
// 18 KiB state for every file: zeroing that cost more than decoding a small image.
thread_local bool t_stbZeroAllocations = true;

void* StbZeroedAlloc(std::size_t size)
{
    return t_stbZeroAllocations ? std::calloc(1, size) : std::malloc(size);
}

void* StbZeroedRealloc(void* block, std::size_t oldSize, std::size_t newSize)
{
    auto* grown = static_cast<unsigned char*>(std::realloc(block, newSize));
    if (grown != nullptr && newSize > oldSize) {
        std::memset(grown + oldSize, 0, newSize - oldSize);
    }
    return grown;
}

} // namespace d3dx9_detail

#define STBI_MALLOC(size) d3dx9_detail::StbZeroedAlloc(size)
#define STBI_REALLOC_SIZED(block, oldSize, newSize) d3dx9_detail::StbZeroedRealloc(block, oldSize, newSize)
#define STBI_FREE(block) std::free(block)

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 8192
// On some damaged JPEG streams the decoder's bit reader shifts a 32-bit value by 32: the picture
// it makes is garbage but stays inside its buffers (the address checks stay on), so only that
// shift check is off inside the decoder.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("shift-exponent"))), apply_to = function)
#endif
#include <stb/stb_image.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

static_assert(STBI_MAX_DIMENSIONS == d3dx9::kMaxImageSide);

namespace d3dx9 {

namespace {

using Bytes = std::span<const std::uint8_t>;
using QuorShared::ByteReader;
using QuorShared::ReadFailure;

constexpr const char* kFormatName = "image";

bool StartsWith(Bytes b, const char* prefix, std::size_t length)
{
    return b.size() >= length && std::memcmp(b.data(), prefix, length) == 0;
}

ImageFormat BmpFormat(Bytes b)
{
    ByteReader reader(b);
    std::uint32_t headerSize = 0;
    if (!reader.Seek(14) || !reader.ReadU32(headerSize)) {
        return ImageFormat::Unknown;
    }
    std::uint16_t bits = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) {
        if (!reader.Seek(24) || !reader.ReadU16(bits)) {
            return ImageFormat::Unknown;
        }
    } else if (!reader.Seek(28) || !reader.ReadU16(bits) || !reader.ReadU32(compression)) {
        return ImageFormat::Unknown;
    }
    // The masks count only in a file long enough to hold all of them.
    constexpr std::uint32_t kBitFields = 3;
    std::uint32_t greenMask = 0;
    std::uint32_t alphaMask = 0;
    if (compression == kBitFields && b.size() >= 66 && reader.Seek(58)) {
        reader.ReadU32(greenMask);
        if (headerSize >= 56 && b.size() >= 70 && reader.Seek(66)) {
            reader.ReadU32(alphaMask);
        }
    }
    switch (bits) {
    case 1:
    case 4:
    case 8: return ImageFormat::P8;
    case 16:
        if (greenMask == 0x7E0) {
            return ImageFormat::R5G6B5;
        }
        return alphaMask == 0x8000 ? ImageFormat::A1R5G5B5 : ImageFormat::X1R5G5B5;
    case 24: return ImageFormat::R8G8B8;
    case 32: return alphaMask != 0 ? ImageFormat::A8R8G8B8 : ImageFormat::X8R8G8B8;
    default: return ImageFormat::Unknown;
    }
}

ImageFormat TgaFormat(Bytes b)
{
    ByteReader reader(b);
    std::uint8_t type = 0;
    std::uint8_t bits = 0;
    std::uint8_t descriptor = 0;
    if (!reader.Seek(2) || !reader.ReadU8(type) || !reader.Seek(16) || !reader.ReadU8(bits) ||
        !reader.ReadU8(descriptor)) {
        return ImageFormat::Unknown;
    }
    const std::uint32_t alphaBits = descriptor & 15;
    switch (type) {
    case 1:
    case 9: return ImageFormat::P8;
    case 3:
    case 11: return bits == 16 ? ImageFormat::A8L8 : ImageFormat::L8;
    case 2:
    case 10:
        if (bits == 24) {
            return ImageFormat::R8G8B8;
        }
        if (bits == 32) {
            return alphaBits != 0 ? ImageFormat::A8R8G8B8 : ImageFormat::X8R8G8B8;
        }
        // The decoder reads no alpha from 15- and 16-bit files.
        return ImageFormat::X1R5G5B5;
    default: return ImageFormat::Unknown;
    }
}

bool PngHasTransparency(Bytes b)
{
    ByteReader reader(b);
    if (!reader.Seek(8)) { // the signature
        return false;
    }
    std::uint32_t length = 0;
    std::span<const std::uint8_t> type;
    while (reader.ReadU32Be(length) && reader.ReadBytes(4, type)) {
        if (std::memcmp(type.data(), "tRNS", 4) == 0) {
            return true;
        }
        if (std::memcmp(type.data(), "IDAT", 4) == 0 || !reader.Skip(length) || !reader.Skip(4) /* CRC */) {
            return false;
        }
    }
    return false;
}

ImageFormat PngFormat(Bytes b)
{
    if (b.size() < 26) {
        return ImageFormat::Unknown;
    }
    const bool transparency = PngHasTransparency(b);
    switch (b[25]) {
    case 0: return transparency ? ImageFormat::A8L8 : ImageFormat::L8;
    case 2: return transparency ? ImageFormat::A8R8G8B8 : ImageFormat::R8G8B8;
    case 3: return ImageFormat::P8;
    case 4: return ImageFormat::A8L8;
    case 6: return ImageFormat::A8R8G8B8;
    default: return ImageFormat::Unknown;
    }
}

// The JPEG decoder of this stb release trusts the symbol counts of a Huffman table and writes
// past its 256-entry arrays when they add up to more, and decodes a scan with a table that was
// never defined. Every table and scan in the file is checked first; a file whose segments do
// not parse is refused too.
// The decoder takes any file that opens with 0xFF bytes and then 0xD8 as a JPEG: the offset
// after that start-of-image marker, or 0 for other files.
std::size_t JpegStart(Bytes b)
{
    std::size_t at = 0;
    while (at < b.size() && b[at] == 0xFF) {
        ++at;
    }
    return (at > 0 && at < b.size() && b[at] == 0xD8) ? at + 1 : 0;
}

// The Huffman tables defined so far, by class (0 DC, 1 AC) and id.
using DefinedTables = std::array<std::array<bool, 4>, 2>;

// One DHT segment: tables of a class and id byte, 16 counts and that many symbols each.
bool HuffmanSegmentFits(ByteReader segment, DefinedTables& defined)
{
    while (!segment.AtEnd()) {
        std::uint8_t classAndId = 0;
        std::span<const std::uint8_t> counts;
        if (!segment.ReadU8(classAndId) || !segment.ReadBytes(16, counts)) {
            return false;
        }
        const unsigned tableClass = classAndId >> 4;
        const unsigned id = classAndId & 15u;
        if (tableClass > 1 || id > 3) {
            return false;
        }
        std::size_t symbols = 0;
        for (std::uint8_t count : counts) {
            symbols += count;
        }
        if (symbols > 256 || !segment.Skip(symbols)) {
            return false;
        }
        defined[tableClass][id] = true;
    }
    return true;
}

// One SOS segment: each component names a DC and an AC table. A baseline scan decodes with
// both; a progressive scan with the DC tables when it starts at coefficient 0, else the AC ones.
// The decoder would use a table that was never defined, whose memory is uninitialised.
bool ScanTablesDefined(ByteReader segment, bool progressive, const DefinedTables& defined)
{
    std::uint8_t components = 0;
    std::span<const std::uint8_t> selectors;
    std::uint8_t spectralStart = 0;
    if (!segment.ReadU8(components) || !segment.ReadBytes(components * 2u, selectors) ||
        !segment.ReadU8(spectralStart)) {
        return false;
    }
    const bool usesDc = !progressive || spectralStart == 0;
    const bool usesAc = !progressive || spectralStart != 0;
    for (std::size_t i = 1; i < selectors.size(); i += 2) {
        const unsigned dc = selectors[i] >> 4;
        const unsigned ac = selectors[i] & 15u;
        if ((usesDc && (dc > 3 || !defined[0][dc])) || (usesAc && (ac > 3 || !defined[1][ac]))) {
            return false;
        }
    }
    return true;
}

bool JpegHuffmanTablesFit(Bytes b, std::size_t at)
{
    ByteReader reader(b);
    if (!reader.Seek(at)) {
        return true;
    }
    DefinedTables defined{};
    bool progressive = false;
    std::uint8_t byte = 0;
    while (reader.ReadU8(byte)) {
        if (byte != 0xFF) {
            continue; // entropy-coded data of a scan
        }
        std::uint8_t marker = 0;
        if (!reader.ReadU8(marker)) {
            return true;
        }
        if (marker == 0xFF) {
            reader.Seek(reader.Position() - 1); // a fill byte; the second 0xFF may start the marker
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            continue; // stuffed byte, or a marker without a length
        }
        if (marker == 0xD9) {
            return true; // end of image
        }
        std::uint16_t length = 0;
        ByteReader segment;
        if (!reader.ReadU16Be(length) || length < 2 || !reader.ReadReader(length - 2u, segment)) {
            return false;
        }
        if (marker == 0xC2) {
            progressive = true;
        }
        if (marker == 0xC4 && !HuffmanSegmentFits(segment, defined)) {
            return false;
        }
        if (marker == 0xDA && !ScanTablesDefined(segment, progressive, defined)) {
            return false;
        }
    }
    return true;
}

// stb_image reads zeros where an uncompressed TGA or BMP ends before its picture does, and
// takes a BMP palette index past the palette from an uninitialised table: such files are
// refused. Other files pass.
ReadFailure TgaDataCoversPicture(Bytes file)
{
    ByteReader reader(file);
    std::uint8_t idLength = 0;
    std::uint8_t mapType = 0;
    std::uint8_t type = 0;
    std::uint16_t mapLength = 0;
    std::uint8_t mapBits = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t bits = 0;
    if (!reader.ReadU8(idLength) || !reader.ReadU8(mapType) || !reader.ReadU8(type) || !reader.Seek(5) ||
        !reader.ReadU16(mapLength) || !reader.ReadU8(mapBits) || !reader.Seek(12) || !reader.ReadU16(width) ||
        !reader.ReadU16(height) || !reader.ReadU8(bits)) {
        return ReadFailure::Truncated;
    }
    if (type != 1 && type != 2 && type != 3) {
        return ReadFailure::None; // run-length encoded: stb reads a short file as zeros
    }
    const std::uint64_t palette = mapType == 1 ? std::uint64_t{mapLength} * ((mapBits + 7u) / 8u) : 0;
    const std::uint64_t picture = std::uint64_t{width} * height * ((bits + 7u) / 8u);
    return 18 + idLength + palette + picture <= file.size() ? ReadFailure::None : ReadFailure::Truncated;
}

ReadFailure BmpDataCoversPicture(Bytes file)
{
    ByteReader reader(file);
    std::uint32_t dataOffset = 0;
    std::uint32_t headerSize = 0;
    if (!reader.Seek(10) || !reader.ReadU32(dataOffset) || !reader.ReadU32(headerSize)) {
        return ReadFailure::Truncated;
    }
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint16_t bits = 0;
    if (headerSize == 12) {
        std::uint16_t w = 0;
        std::uint16_t h = 0;
        if (!reader.ReadU16(w) || !reader.ReadU16(h) || !reader.Seek(24) || !reader.ReadU16(bits)) {
            return ReadFailure::Truncated;
        }
        width = w;
        height = h;
    } else {
        std::int32_t w = 0;
        std::int32_t h = 0;
        if (!reader.ReadI32(w) || !reader.ReadI32(h) || !reader.Seek(28) || !reader.ReadU16(bits)) {
            return ReadFailure::Truncated;
        }
        width = w;
        height = h < 0 ? -std::int64_t{h} : h;
    }
    if (width <= 0 || height <= 0 || bits == 0 || dataOffset > file.size()) {
        return ReadFailure::BadHeader; // stb refuses these itself
    }
    const std::uint64_t rowBits = static_cast<std::uint64_t>(width) * bits;
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    // The last row's padding may be missing.
    if (dataOffset + stride * static_cast<std::uint64_t>(height - 1) + (rowBits + 7) / 8 > file.size()) {
        return ReadFailure::Truncated;
    }
    if (bits > 8) {
        return ReadFailure::None;
    }
    // The palette is what lies between the header and the data, counted as the decoder counts it.
    const std::uint64_t before = headerSize == 12 ? 14u + 24u : 14u + std::uint64_t{headerSize};
    const std::uint64_t entries = dataOffset >= before ? (dataOffset - before) / (headerSize == 12 ? 3 : 4) : 0;
    const std::uint32_t mask = (1u << bits) - 1u;
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* row = file.data() + dataOffset + stride * static_cast<std::uint64_t>(y);
        for (std::int64_t x = 0; x < width; ++x) {
            const std::uint64_t bit = static_cast<std::uint64_t>(x) * bits;
            const std::uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & mask;
            if (index >= entries) {
                return ReadFailure::OutOfRange;
            }
        }
    }
    return ReadFailure::None;
}

// A texture is made from a file whose size was asked for just before: the same bytes come to
// the stream check twice in a row. The last file that passed is kept, byte for byte, up to
// this size, and an identical file passes without inflating it again.
constexpr std::size_t kRememberedPngBytes = 256 * 1024;
thread_local std::vector<std::uint8_t> t_lastInflatedPng;

ReadFailure InflatePngStream(Bytes file);

// stb_image's inflate copies from before its output with the distance codes deflate leaves
// undefined and reads a stream cut short as zeros: zlib checks the PNG's stream first.
ReadFailure PngStreamInflates(Bytes file)
{
    if (!t_lastInflatedPng.empty() && t_lastInflatedPng.size() == file.size() &&
        std::memcmp(t_lastInflatedPng.data(), file.data(), file.size()) == 0) {
        return ReadFailure::None;
    }
    const ReadFailure failure = InflatePngStream(file);
    if (failure == ReadFailure::None && file.size() <= kRememberedPngBytes) {
        t_lastInflatedPng.assign(file.begin(), file.end());
    }
    return failure;
}

// One inflater per thread, reset for each stream: zlib's state and window are made once.
class ReusedInflater {
public:
    ReusedInflater() : m_ready(inflateInit(&m_stream) == Z_OK) {}
    ~ReusedInflater()
    {
        if (m_ready) {
            inflateEnd(&m_stream);
        }
    }
    ReusedInflater(const ReusedInflater&) = delete;
    ReusedInflater& operator=(const ReusedInflater&) = delete;

    z_stream* Fresh() { return m_ready && inflateReset(&m_stream) == Z_OK ? &m_stream : nullptr; }

private:
    z_stream m_stream{};
    bool m_ready;
};

ReadFailure InflatePngStream(Bytes file)
{
    ByteReader reader(file);
    if (!reader.Seek(8)) {
        return ReadFailure::Truncated;
    }
    static thread_local ReusedInflater inflater;
    z_stream* const fresh = inflater.Fresh();
    if (fresh == nullptr) {
        return ReadFailure::IoError;
    }
    z_stream& stream = *fresh;
    // Only written to, never read: zero-filling 16 KiB per check cost more than the inflating.
    std::array<Bytef, 16384> sink;
    int status = Z_OK;
    std::uint32_t length = 0;
    std::span<const std::uint8_t> type;
    while (reader.ReadU32Be(length) && reader.ReadBytes(4, type)) {
        std::span<const std::uint8_t> data;
        // The decoder sizes its buffer for the image data from each IDAT chunk's declared length
        // before reading it, also after the stream has ended: every chunk must lie in the file.
        if (!reader.ReadBytes(length, data) || !reader.Skip(4) /* CRC */) {
            return ReadFailure::Truncated;
        }
        if (std::memcmp(type.data(), "IEND", 4) == 0) {
            break;
        }
        if (status != Z_OK || std::memcmp(type.data(), "IDAT", 4) != 0) {
            continue;
        }
        // The decoder copies an empty first IDAT chunk to its not yet allocated buffer.
        if (data.empty() && stream.total_in == 0) {
            status = Z_DATA_ERROR;
            break;
        }
        stream.next_in = data.data();
        stream.avail_in = static_cast<uInt>(data.size());
        while (status == Z_OK && stream.avail_in > 0) {
            stream.next_out = sink.data();
            stream.avail_out = static_cast<uInt>(sink.size());
            status = inflate(&stream, Z_NO_FLUSH);
            if (status == Z_BUF_ERROR) {
                status = Z_OK; // needs the next chunk
            }
        }
    }
    // The stream may have ended with output still held back.
    while (status == Z_OK && stream.avail_in == 0 && stream.total_in > 0) {
        stream.next_out = sink.data();
        stream.avail_out = static_cast<uInt>(sink.size());
        const int more = inflate(&stream, Z_NO_FLUSH);
        if (more != Z_OK || stream.avail_out == sink.size()) {
            status = more;
            break;
        }
    }
    return status == Z_STREAM_END ? ReadFailure::None : ReadFailure::BadData;
}

ReadFailure DescribeStbImage(Bytes file, ImageDescription& description)
{
    if (file.size() > static_cast<std::size_t>(INT_MAX)) {
        return ReadFailure::TooLarge;
    }
    const std::size_t jpeg = JpegStart(file);
    if (jpeg != 0 && !JpegHuffmanTablesFit(file, jpeg)) {
        return ReadFailure::BadHeader;
    }
    int width = 0;
    int height = 0;
    int components = 0;
    d3dx9_detail::t_stbZeroAllocations = false;
    const int known = stbi_info_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &components);
    d3dx9_detail::t_stbZeroAllocations = true;
    if (known == 0 || width <= 0 || height <= 0) {
        return ReadFailure::Unsupported;
    }
    if (static_cast<std::uint32_t>(width) > kMaxImageSide || static_cast<std::uint32_t>(height) > kMaxImageSide) {
        return ReadFailure::TooLarge;
    }
    static const std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (StartsWith(file, reinterpret_cast<const char*>(kPngSignature), 8)) {
        description.kind = FileKind::Png;
        description.format = PngFormat(file);
    } else if (jpeg != 0) {
        description.kind = FileKind::Jpg;
        description.format = components == 1 ? ImageFormat::L8 : ImageFormat::X8R8G8B8;
    } else if (StartsWith(file, "BM", 2)) {
        description.kind = FileKind::Bmp;
        description.format = BmpFormat(file);
    } else {
        description.kind = FileKind::Tga;
        description.format = TgaFormat(file);
    }
    description.width = static_cast<std::uint32_t>(width);
    description.height = static_cast<std::uint32_t>(height);
    description.mipLevels = 1;
    if (description.format == ImageFormat::Unknown) {
        return ReadFailure::Unsupported;
    }
    switch (description.kind) {
    case FileKind::Png: return PngStreamInflates(file);
    case FileKind::Bmp: return BmpDataCoversPicture(file);
    case FileKind::Tga: return TgaDataCoversPicture(file);
    default: return ReadFailure::None;
    }
}

// False, and the one line, for a file the decoder refused.
bool Accepted(ReadFailure failure)
{
    if (failure != ReadFailure::None) {
        QuorShared::LogReadFailure(kFormatName, nullptr, failure);
        return false;
    }
    return true;
}

struct StbPixels {
    explicit StbPixels(stbi_uc* p) : pixels(p) {}
    ~StbPixels() { stbi_image_free(pixels); }
    StbPixels(const StbPixels&) = delete;
    StbPixels& operator=(const StbPixels&) = delete;
    stbi_uc* pixels;
};

bool IsDds(Bytes file)
{
    ByteReader reader(file);
    std::uint32_t magic = 0;
    return reader.ReadU32(magic) && magic == QuorFormat::Dds::kMagic;
}

bool DescribeDds(Bytes file, DdsImage& dds, ImageDescription& description)
{
    if (!ReadDds(file, dds)) {
        return false;
    }
    description = {dds.width, dds.height, static_cast<std::uint32_t>(dds.levels.size()), dds.format, FileKind::Dds};
    return true;
}

} // namespace

bool DescribeImage(Bytes file, ImageDescription& description)
{
    description = {};
    DdsImage dds;
    if (IsDds(file)) {
        return DescribeDds(file, dds, description);
    }
    if (d3dx9_detail::IsRleBmp(file)) {
        return Accepted(d3dx9_detail::DescribeRleBmp(file, description));
    }
    return Accepted(DescribeStbImage(file, description));
}

bool DecodeImage(Bytes file, ImageDescription& description, ArgbImage& image)
{
    return DescribeImage(file, description) && DecodeDescribedImage(file, description, image);
}

bool DecodeDescribedImage(Bytes file, const ImageDescription& description, ArgbImage& image)
{
    if (IsDds(file)) {
        DdsImage dds;
        ImageDescription again;
        if (!DescribeDds(file, dds, again)) {
            return false;
        }
        DecodeDdsLevel(dds.format, dds.levels.front(), image);
        return true;
    }
    if (d3dx9_detail::IsRleBmp(file)) {
        return Accepted(d3dx9_detail::DecodeRleBmp(file, image));
    }
    int width = 0;
    int height = 0;
    int components = 0;
    const StbPixels decoded(
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &components, 4));
    if (decoded.pixels == nullptr || static_cast<std::uint32_t>(width) != description.width ||
        static_cast<std::uint32_t>(height) != description.height) {
        return Accepted(ReadFailure::BadData);
    }
    image.Resize(description.width, description.height);
    const std::uint32_t opaque = HasAlpha(description.format) ? 0u : 0xFF000000u;
    const stbi_uc* in = decoded.pixels;
    if constexpr (std::endian::native == std::endian::little) {
        // R, G, B, A bytes read as one word are 0xAABBGGRR: swapping red and blue gives ARGB,
        // two pixels to a 64-bit word (the compiler does not vectorise the loop by itself).
        std::uint32_t* out = image.pixels.data();
        const std::size_t count = image.pixels.size();
        constexpr std::uint64_t kAlphaGreen = 0xFF00FF00FF00FF00ULL;
        constexpr std::uint64_t kLowBytes = 0x000000FF000000FFULL;
        const std::uint64_t opaquePair = (std::uint64_t{opaque} << 32) | opaque;
        std::size_t i = 0;
        for (; i + 2 <= count; i += 2) {
            std::uint64_t pair;
            std::memcpy(&pair, in + i * 4, 8);
            pair = (pair & kAlphaGreen) | ((pair >> 16) & kLowBytes) | ((pair & kLowBytes) << 16) | opaquePair;
            std::memcpy(out + i, &pair, 8);
        }
        for (; i < count; ++i) {
            std::uint32_t abgr;
            std::memcpy(&abgr, in + i * 4, 4);
            out[i] = (abgr & 0xFF00FF00u) | ((abgr >> 16) & 0xFFu) | ((abgr & 0xFFu) << 16) | opaque;
        }
        return true;
    }
    for (std::uint32_t& pixel : image.pixels) {
        pixel = ((static_cast<std::uint32_t>(in[3]) << 24) | (static_cast<std::uint32_t>(in[0]) << 16) |
                 (static_cast<std::uint32_t>(in[1]) << 8) | in[2]) |
                opaque;
        in += 4;
    }
    return true;
}

} // namespace d3dx9
