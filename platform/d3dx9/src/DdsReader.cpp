// DDS files: the 128-byte header, the pixel layouts we accept, the levels inside the file, and
// decoding DXT blocks.
#include "d3dx9/Image.h"

#include <algorithm>

#include "shared/ByteReader.h"
#include "shared/formats/DdsFormat.h"

namespace d3dx9 {

namespace {

using QuorShared::ByteReader;
using QuorShared::ReadFailure;
namespace Dds = QuorFormat::Dds;

// Bit count and the four channel masks of a pixel format; the defaulted == compares every field,
// so one comparison matches a whole layout.
struct Masks {
    std::uint32_t bits, r, g, b, a;
    bool operator==(const Masks&) const = default;
};

// The header fields the reader uses.
struct Header {
    std::uint32_t magic, size, flags, height, width, levels;
    std::uint32_t pixelSize, pixelFlags, fourCC;
    Masks masks;
    std::uint32_t caps2;
};

// Reads the fields in file order and skips the ones the reader does not use; the && chain stops at
// the first read that fails, so false means the bytes ran out.
bool ReadHeader(ByteReader& reader, Header& h)
{
    return reader.ReadU32(h.magic) && reader.ReadU32(h.size) && reader.ReadU32(h.flags) && reader.ReadU32(h.height) &&
           reader.ReadU32(h.width) && reader.Skip(8) /* pitch or linear size, depth */ && reader.ReadU32(h.levels) &&
           reader.Skip(4 * Dds::kReservedWords) && reader.ReadU32(h.pixelSize) && reader.ReadU32(h.pixelFlags) &&
           reader.ReadU32(h.fourCC) && reader.ReadU32(h.masks.bits) && reader.ReadU32(h.masks.r) &&
           reader.ReadU32(h.masks.g) && reader.ReadU32(h.masks.b) && reader.ReadU32(h.masks.a) &&
           reader.Skip(4) /* caps */ && reader.ReadU32(h.caps2) && reader.Skip(12) /* caps3, caps4, reserved */;
}

ImageFormat FormatFromMasks(std::uint32_t flags, const Masks& masks)
{
    // The alpha mask counts only when the alpha flag is set, so a stray alpha mask without that
    // flag leaves the file matching an X format.
    const std::uint32_t alpha = (flags & Dds::kPixelAlpha) != 0 ? masks.a : 0;
    // Luminance is tested before RGB: for example, 16 bits, red mask 0xFF and a flagged alpha of
    // 0xFF00 give A8L8.
    if ((flags & Dds::kPixelLuminance) != 0) {
        if (masks.bits == 8 && masks.r == 0xFF) {
            return ImageFormat::L8;
        }
        if (masks.bits == 16 && masks.r == 0xFF && alpha == 0xFF00) {
            return ImageFormat::A8L8;
        }
        return ImageFormat::Unknown;
    }
    if ((flags & Dds::kPixelRgb) == 0) {
        return ImageFormat::Unknown;
    }
    // A copy with the filtered alpha: 32-bit ARGB masks without the alpha flag get alpha 0 and
    // match X8R8G8B8, not A8R8G8B8.
    const Masks rgb{masks.bits, masks.r, masks.g, masks.b, alpha};
    struct Layout {
        Masks masks;
        ImageFormat format;
    };
    static constexpr Layout kLayouts[] = {
        {{32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}, ImageFormat::A8R8G8B8},
        {{32, 0xFF0000, 0xFF00, 0xFF, 0}, ImageFormat::X8R8G8B8},
        {{24, 0xFF0000, 0xFF00, 0xFF, 0}, ImageFormat::R8G8B8},
        {{16, 0xF800, 0x7E0, 0x1F, 0}, ImageFormat::R5G6B5},
        {{16, 0x7C00, 0x3E0, 0x1F, 0x8000}, ImageFormat::A1R5G5B5},
        {{16, 0x7C00, 0x3E0, 0x1F, 0}, ImageFormat::X1R5G5B5},
        {{16, 0xF00, 0xF0, 0xF, 0xF000}, ImageFormat::A4R4G4B4},
    };
    // The first exact match wins; any other bit count or mask set is Unknown.
    for (const Layout& layout : kLayouts) {
        if (layout.masks == rgb) {
            return layout.format;
        }
    }
    return ImageFormat::Unknown;
}

// Widens 5- and 6-bit channels to 8 bits by repeating their top bits in the low bits, so 0 stays 0
// and 31 becomes (31<<3)|(31>>2) = 255; alpha is opaque.
std::uint32_t Expand565(std::uint32_t c)
{
    const std::uint32_t r = (c >> 11) & 31;
    const std::uint32_t g = (c >> 5) & 63;
    const std::uint32_t b = c & 31;
    return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

// Weighted average of each RGB byte, rounded down, with alpha forced to 0xFF: weights 2 and 1 on
// 255 and 0 give 510/3 = 170.
std::uint32_t Mix(std::uint32_t c0, std::uint32_t c1, std::uint32_t w0, std::uint32_t w1)
{
    std::uint32_t result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t v = (((c0 >> shift) & 0xFF) * w0 + ((c1 >> shift) & 0xFF) * w1) / (w0 + w1);
        result |= v << shift;
    }
    return result;
}

// The colour half of a DXT block; four-colour mode always for DXT3/5, by the end points for DXT1.
void DecodeColorBlock(const std::uint8_t* block, bool dxt1, std::uint32_t texels[16])
{
    // Two 5:6:5 end points and sixteen 2-bit indices; callers hand over whole blocks.
    ByteReader colour(block, 8);
    std::uint16_t e0 = 0;
    std::uint16_t e1 = 0;
    std::uint32_t indices = 0;
    // The reader spans exactly the 2+2+4 bytes read here, so the result is discarded.
    static_cast<void>(colour.ReadU16(e0) && colour.ReadU16(e1) && colour.ReadU32(indices));
    std::uint32_t palette[4];
    palette[0] = Expand565(e0);
    palette[1] = Expand565(e1);
    // Compares the raw 16-bit end points, not the expanded colours; equal end points in DXT1 pick
    // the three-colour mode with transparent black.
    if (!dxt1 || e0 > e1) {
        palette[2] = Mix(palette[0], palette[1], 2, 1);
        palette[3] = Mix(palette[0], palette[1], 1, 2);
    } else {
        palette[2] = Mix(palette[0], palette[1], 1, 1);
        palette[3] = 0; // transparent black
    }
    for (int i = 0; i < 16; ++i) {
        // Texel i takes bits 2i and 2i+1, texel 0 in the lowest bits; texels run row by row
        // through the 4x4 block.
        texels[i] = palette[(indices >> (2 * i)) & 3];
    }
}

} // namespace

// A DXT1 block is 8 colour bytes. Other formats put 8 alpha bytes first, then the colour half; any
// format that is neither DXT1 nor DXT3 takes the interpolated-alpha path.
void DecodeDxtBlock(ImageFormat format, const std::uint8_t* block, std::uint32_t texels[16])
{
    if (format == ImageFormat::DXT1) {
        DecodeColorBlock(block, true, texels);
        return;
    }
    DecodeColorBlock(block + 8, false, texels);
    std::uint32_t alpha[16];
    if (format == ImageFormat::DXT3) {
        for (int i = 0; i < 16; ++i) {
            // Two 4-bit alphas per byte, low nibble first; multiplying by 17 maps 15 to 255.
            alpha[i] = ((block[i / 2] >> (4 * (i % 2))) & 15) * 17;
        }
    } else {
        const std::uint32_t a0 = block[0];
        const std::uint32_t a1 = block[1];
        std::uint32_t palette[8] = {a0, a1};
        // With a0 > a1, six interpolated steps follow the end points: a0 = 255, a1 = 0 gives
        // palette[2] = 6*255/7 = 218. Otherwise there are four steps plus fixed 0 and 255.
        if (a0 > a1) {
            for (std::uint32_t i = 1; i < 7; ++i) {
                palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
            }
        } else {
            for (std::uint32_t i = 1; i < 5; ++i) {
                palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
            }
            palette[6] = 0;
            palette[7] = 255;
        }
        // Sixteen 3-bit indices fill 48 bits, assembled little-endian into a 64-bit word so every
        // shift stays in range.
        std::uint64_t bits = 0;
        for (int i = 0; i < 6; ++i) {
            bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
        }
        for (int i = 0; i < 16; ++i) {
            alpha[i] = palette[(bits >> (3 * i)) & 7];
        }
    }
    for (int i = 0; i < 16; ++i) {
        // Replaces the colour half's alpha, which four-colour mode leaves at 0xFF, with the
        // decoded alpha.
        texels[i] = (texels[i] & 0x00FFFFFFu) | (alpha[i] << 24);
    }
}

namespace {

// Checks the header, picks a format from the FourCC or the masks, then collects the levels that
// follow the header; image stays partly filled on failure, and ReadDds clears it.
ReadFailure ReadImage(std::span<const std::uint8_t> file, DdsImage& image)
{
    ByteReader reader(file);
    Header header{};
    if (!reader.Has(Dds::kFileHeaderBytes) || !ReadHeader(reader, header)) {
        return ReadFailure::Truncated;
    }
    if (header.magic != Dds::kMagic) {
        return ReadFailure::BadMagic;
    }
    if (header.size != Dds::kHeaderSize || header.pixelSize != Dds::kPixelFormatSize) {
        return ReadFailure::BadHeader;
    }
    const std::uint32_t width = header.width;
    const std::uint32_t height = header.height;
    // Without the mip-count flag the levels field is ignored and one level is read; a declared
    // count of 0 becomes 1 below.
    const std::uint32_t declaredLevels = (header.flags & Dds::kFlagMipCount) != 0 ? header.levels : 1;
    if (width == 0 || height == 0) {
        return ReadFailure::BadHeader;
    }
    if (width > kMaxImageSide || height > kMaxImageSide) {
        return ReadFailure::TooLarge;
    }
    // Cube maps and volume textures are refused whole.
    if ((header.caps2 & (Dds::kCaps2Cubemap | Dds::kCaps2Volume)) != 0) {
        return ReadFailure::Unsupported;
    }
    ImageFormat format = ImageFormat::Unknown;
    if ((header.pixelFlags & Dds::kPixelFourCC) != 0) {
        // The FourCC value is taken as an ImageFormat and kept only when IsCompressed accepts it;
        // any other FourCC leaves Unknown.
        const auto fourCC = static_cast<ImageFormat>(header.fourCC);
        if (IsCompressed(fourCC)) {
            format = fourCC;
        }
    } else {
        format = FormatFromMasks(header.pixelFlags, header.masks);
    }
    if (format == ImageFormat::Unknown) {
        return ReadFailure::Unsupported;
    }
    // Levels come one after another behind the header; keep those the file holds in full.
    std::uint32_t w = width;
    std::uint32_t h = height;
    const std::uint32_t wanted = std::max(1u, declaredLevels);
    // Stops at the declared count, at 1x1, or at the first level the file does not hold in full:
    // an 8x4 image declaring 10 levels yields 8x4, 4x2, 2x1 and 1x1.
    for (std::uint32_t level = 0; level < wanted; ++level) {
        const std::size_t bytes = static_cast<std::size_t>(RowBytes(format, w)) * RowCount(format, h);
        std::span<const std::uint8_t> data;
        if (!reader.ReadBytes(bytes, data)) {
            break;
        }
        image.levels.push_back({w, h, data});
        if (w == 1 && h == 1) {
            break;
        }
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    // Only a missing top level is an error; cut-short lower levels just shorten the chain.
    if (image.levels.empty()) {
        return ReadFailure::Truncated;
    }
    image.format = format;
    image.width = width;
    image.height = height;
    return ReadFailure::None;
}

} // namespace

// The image is cleared before reading and again on failure, so a caller never sees a half-filled
// result; each failure logs one line.
bool ReadDds(std::span<const std::uint8_t> file, DdsImage& image)
{
    image = {};
    const ReadFailure failure = ReadImage(file, image);
    if (failure != ReadFailure::None) {
        image = {};
        QuorShared::LogReadFailure("DDS image", nullptr, failure);
        return false;
    }
    return true;
}

// For compressed formats, walks the blocks row by row, with RowCount as the block rows and
// RowBytes over the block size as blocks per row. It drops texels that fall past the level's edge:
// a 6x6 level decodes 2x2 blocks and keeps 36 of their 64 texels.
void DecodeDdsLevel(ImageFormat format, const DdsLevel& level, ArgbImage& image)
{
    image.Resize(level.width, level.height);
    if (IsCompressed(format)) {
        const std::uint32_t blockBytes = FormatUnitBytes(format);
        const std::uint32_t blocksWide = RowBytes(format, level.width) / blockBytes;
        std::uint32_t texels[16];
        for (std::uint32_t by = 0; by < RowCount(format, level.height); ++by) {
            for (std::uint32_t bx = 0; bx < blocksWide; ++bx) {
                const std::size_t at = (static_cast<std::size_t>(by) * blocksWide + bx) * blockBytes;
                DecodeDxtBlock(format, level.data.data() + at, texels);
                for (std::uint32_t i = 0; i < 16; ++i) {
                    const std::uint32_t x = bx * 4 + i % 4;
                    const std::uint32_t y = by * 4 + i / 4;
                    if (x < level.width && y < level.height) {
                        image.pixels[static_cast<std::size_t>(y) * level.width + x] = texels[i];
                    }
                }
            }
        }
        return;
    }
    // Rows are taken as packed at RowBytes apart, the same size ReadImage used to cut each level
    // from the file.
    DecodeRows(level.data.data(), RowBytes(format, level.width), format, level.width, level.height, image);
}

} // namespace d3dx9
