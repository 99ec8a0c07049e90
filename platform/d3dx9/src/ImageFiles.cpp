// Image files: recognising BMP, TGA, PNG, JPEG and DDS, the pixel format each file declares,
// and decoding (stb_image for all but DDS).
#include <climits>
#include <cstring>

#include "d3dx9/Image.h"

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
#include <stb/stb_image.h>

static_assert(STBI_MAX_DIMENSIONS == d3dx9::kMaxImageSide);

namespace d3dx9 {

namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint32_t Le16(Bytes b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t Le32(Bytes b, std::size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }
std::uint32_t Be32(Bytes b, std::size_t at)
{
    return (static_cast<std::uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

bool StartsWith(Bytes b, const char* prefix, std::size_t length)
{
    return b.size() >= length && std::memcmp(b.data(), prefix, length) == 0;
}

ImageFormat BmpFormat(Bytes b)
{
    if (b.size() < 18) {
        return ImageFormat::Unknown;
    }
    const std::uint32_t headerSize = Le32(b, 14);
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) {
        if (b.size() < 26) {
            return ImageFormat::Unknown;
        }
        bits = Le16(b, 24);
    } else {
        if (b.size() < 34) {
            return ImageFormat::Unknown;
        }
        bits = Le16(b, 28);
        compression = Le32(b, 30);
    }
    constexpr std::uint32_t kBitFields = 3;
    const bool masks = compression == kBitFields && b.size() >= 66;
    const std::uint32_t greenMask = masks ? Le32(b, 58) : 0;
    const std::uint32_t alphaMask = masks && headerSize >= 56 && b.size() >= 70 ? Le32(b, 66) : 0;
    switch (bits) {
    case 1:
    case 4:
    case 8:
        return ImageFormat::P8;
    case 16:
        if (greenMask == 0x7E0) {
            return ImageFormat::R5G6B5;
        }
        return alphaMask == 0x8000 ? ImageFormat::A1R5G5B5 : ImageFormat::X1R5G5B5;
    case 24:
        return ImageFormat::R8G8B8;
    case 32:
        return alphaMask != 0 ? ImageFormat::A8R8G8B8 : ImageFormat::X8R8G8B8;
    default:
        return ImageFormat::Unknown;
    }
}

ImageFormat TgaFormat(Bytes b)
{
    if (b.size() < 18) {
        return ImageFormat::Unknown;
    }
    const std::uint32_t type = b[2];
    const std::uint32_t bits = b[16];
    const std::uint32_t alphaBits = b[17] & 15;
    switch (type) {
    case 1:
    case 9:
        return ImageFormat::P8;
    case 3:
    case 11:
        return bits == 16 ? ImageFormat::A8L8 : ImageFormat::L8;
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
    default:
        return ImageFormat::Unknown;
    }
}

bool PngHasTransparency(Bytes b)
{
    std::size_t at = 8;
    while (b.size() - at >= 8) {
        const std::uint32_t length = Be32(b, at);
        if (std::memcmp(b.data() + at + 4, "tRNS", 4) == 0) {
            return true;
        }
        if (std::memcmp(b.data() + at + 4, "IDAT", 4) == 0 || length > b.size() - at - 8) {
            return false;
        }
        at += 8 + static_cast<std::size_t>(length);
        if (b.size() - at < 4) {
            return false;
        }
        at += 4;  // CRC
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
    case 0:
        return transparency ? ImageFormat::A8L8 : ImageFormat::L8;
    case 2:
        return transparency ? ImageFormat::A8R8G8B8 : ImageFormat::R8G8B8;
    case 3:
        return ImageFormat::P8;
    case 4:
        return ImageFormat::A8L8;
    case 6:
        return ImageFormat::A8R8G8B8;
    default:
        return ImageFormat::Unknown;
    }
}

// The JPEG decoder of this stb release trusts the symbol counts of a Huffman table and writes
// past its 256-entry arrays when they add up to more. Every table in the file is checked first;
// a file whose segments do not parse is refused too.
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

bool JpegHuffmanTablesFit(Bytes b, std::size_t at)
{
    while (at < b.size()) {
        if (b[at] != 0xFF) {
            ++at;  // entropy-coded data of a scan
            continue;
        }
        if (at + 1 >= b.size()) {
            return true;
        }
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {
            ++at;  // fill byte
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;  // stuffed byte, or a marker without a length
            continue;
        }
        if (marker == 0xD9) {
            return true;  // end of image
        }
        if (b.size() - at < 4) {
            return false;
        }
        const std::size_t length = (static_cast<std::size_t>(b[at + 2]) << 8) | b[at + 3];
        if (length < 2 || length > b.size() - at - 2) {
            return false;
        }
        if (marker == 0xC4) {
            std::size_t table = at + 4;
            const std::size_t end = at + 2 + length;
            while (table < end) {
                if (end - table < 17) {
                    return false;
                }
                std::size_t symbols = 0;
                for (std::size_t i = 1; i <= 16; ++i) {
                    symbols += b[table + i];
                }
                if (symbols > 256 || symbols > end - table - 17) {
                    return false;
                }
                table += 17 + symbols;
            }
        }
        at += 2 + length;
    }
    return true;
}

bool DescribeStbImage(Bytes file, ImageDescription& description)
{
    if (file.size() > static_cast<std::size_t>(INT_MAX)) {
        return false;
    }
    const std::size_t jpeg = JpegStart(file);
    if (jpeg != 0 && !JpegHuffmanTablesFit(file, jpeg)) {
        return false;
    }
    int width = 0;
    int height = 0;
    int components = 0;
    if (stbi_info_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &components) == 0 ||
        width <= 0 || height <= 0 || static_cast<std::uint32_t>(width) > kMaxImageSide ||
        static_cast<std::uint32_t>(height) > kMaxImageSide) {
        return false;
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
    return description.format != ImageFormat::Unknown;
}

struct StbPixels {
    explicit StbPixels(stbi_uc* p) : pixels(p) {}
    ~StbPixels() { stbi_image_free(pixels); }
    StbPixels(const StbPixels&) = delete;
    StbPixels& operator=(const StbPixels&) = delete;
    stbi_uc* pixels;
};

bool IsDds(Bytes file) { return StartsWith(file, "DDS ", 4); }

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
    return IsDds(file) ? DescribeDds(file, dds, description) : DescribeStbImage(file, description);
}

bool DecodeImage(Bytes file, ImageDescription& description, ArgbImage& image)
{
    if (IsDds(file)) {
        DdsImage dds;
        if (!DescribeDds(file, dds, description)) {
            return false;
        }
        DecodeDdsLevel(dds.format, dds.levels.front(), image);
        return true;
    }
    if (!DescribeStbImage(file, description)) {
        return false;
    }
    int width = 0;
    int height = 0;
    int components = 0;
    const StbPixels decoded(
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &components, 4));
    if (decoded.pixels == nullptr || static_cast<std::uint32_t>(width) != description.width ||
        static_cast<std::uint32_t>(height) != description.height) {
        return false;
    }
    image.Resize(description.width, description.height);
    const std::uint32_t opaque = HasAlpha(description.format) ? 0u : 0xFF000000u;
    const stbi_uc* in = decoded.pixels;
    for (std::uint32_t& pixel : image.pixels) {
        pixel = ((static_cast<std::uint32_t>(in[3]) << 24) | (static_cast<std::uint32_t>(in[0]) << 16) |
                 (static_cast<std::uint32_t>(in[1]) << 8) | in[2]) |
                opaque;
        in += 4;
    }
    return true;
}

} // namespace d3dx9
