/*
 * Builds test images as rows of 32-bit ARGB pixels and encodes them as BMP (plain and run-length),
 * TGA, PNG, JPEG and DDS byte vectors. It also builds three broken files: a JPEG whose scan names
 * an undefined Huffman table, a PNG whose deflate stream uses an undefined distance, and a cut
 * TGA. The pattern generators fill a zeroed TestImage from Blank. The encoders share the channel
 * helpers, the little- and big-endian writers and Palette, which maps colours to indices in
 * ascending ARGB order. Plain PNG and JPEG go through stb_image_write into a vector, while
 * paletted PNG is assembled here with its own CRC. An encoder returns an empty vector for a layout
 * or depth it refuses.
 */
#include "writers/ImageWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "shared/formats/DdsFormat.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace QuorTools {

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace Dds = QuorFormat::Dds;

// Each channel helper assumes alpha in bits 24 to 31, red in 16 to 23, green in 8 to 15 and blue
// in 0 to 7, which is the order Argb packs.
std::uint32_t A(std::uint32_t c)
{
    return c >> 24;
}
std::uint32_t R(std::uint32_t c)
{
    return (c >> 16) & 0xFF;
}
std::uint32_t G(std::uint32_t c)
{
    return (c >> 8) & 0xFF;
}
std::uint32_t B(std::uint32_t c)
{
    return c & 0xFF;
}
std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}
std::uint32_t Narrow(std::uint32_t v, std::uint32_t maximum)
{
    // Rescales 0 to 255 into 0 to `maximum` with rounding, e.g. 200 to five bits is (6200 + 127) /
    // 255 = 24.
    return (v * maximum + 127) / 255;
}

void Put16(Bytes& out, std::uint32_t v)
{
    // Low byte first, as BMP, TGA and DDS store their fields.
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutBe32(Bytes& out, std::uint32_t v)
{
    // High byte first, as PNG lengths, sizes and CRCs require.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

TestImage Blank(std::uint32_t width, std::uint32_t height)
{
    TestImage image;
    image.width = width;
    image.height = height;
    // The size_t product keeps width times height from wrapping in 32 bits, and every pixel starts
    // as 0, which is transparent black.
    image.pixels.assign(static_cast<std::size_t>(width) * height, 0u);
    return image;
}

// Colour to palette index for images of at most 256 colours; empty when there are more.
std::map<std::uint32_t, std::uint32_t> Palette(const TestImage& image, bool withAlpha)
{
    // The std::map keeps keys sorted, so indices follow ascending ARGB value. Without alpha, every
    // key gets alpha 255, so colours that differ only in alpha share one entry.
    std::map<std::uint32_t, std::uint32_t> palette;
    for (std::uint32_t c : image.pixels) {
        palette.emplace(withAlpha ? c : (c | 0xFF000000u), 0);
        // Returns early at the 257th distinct colour. An image with no pixels also yields an empty
        // map, which callers treat as failure.
        if (palette.size() > 256) {
            return {};
        }
    }
    std::uint32_t index = 0;
    for (auto& entry : palette) {
        // Indices are given only after counting, so index order is the map's sorted order.
        entry.second = index++;
    }
    return palette;
}

void AppendToVector(void* context, void* data, int size)
{
    // This is stb's write callback, and `context` is the output vector passed alongside it.
    auto* out = static_cast<Bytes*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// RGBA bytes with `components` channels (grey keeps red).
Bytes Interleave(const TestImage& image, int components)
{
    Bytes out;
    out.reserve(image.pixels.size() * static_cast<std::size_t>(components));
    for (std::uint32_t c : image.pixels) {
        switch (components) {
        case 1: out.push_back(static_cast<std::uint8_t>(R(c))); break;
        case 2: out.insert(out.end(), {static_cast<std::uint8_t>(R(c)), static_cast<std::uint8_t>(A(c))}); break;
        case 3:
            out.insert(out.end(), {static_cast<std::uint8_t>(R(c)), static_cast<std::uint8_t>(G(c)),
                                   static_cast<std::uint8_t>(B(c))});
            break;
        // Four components, or any other count, gives RGBA.
        default:
            out.insert(out.end(), {static_cast<std::uint8_t>(R(c)), static_cast<std::uint8_t>(G(c)),
                                   static_cast<std::uint8_t>(B(c)), static_cast<std::uint8_t>(A(c))});
            break;
        }
    }
    return out;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    // Computes the reflected CRC-32 with polynomial 0xEDB88320 that PNG uses. Inverting on entry
    // and exit lets a previous result be passed back in `crc` to continue over more data.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is XORed only for set bits, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void PngChunk(Bytes& out, const char* type, const Bytes& body)
{
    PutBe32(out, static_cast<std::uint32_t>(body.size()));
    // The CRC covers the type and body but not the length word, as PNG defines it.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutBe32(out, Crc32(out.data() + start, out.size() - start));
}

Bytes EncodePalettePng(const TestImage& image, bool withAlpha)
{
    const auto palette = Palette(image, withAlpha);
    if (palette.empty()) {
        return {};
    }
    // The fixed eight-byte PNG signature.
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBe32(header, image.width);
    PutBe32(header, image.height);
    // Bit depth 8 and colour type 3 (indexed), followed by compression, filter and interlace
    // methods 0.
    header.insert(header.end(), {8, 3, 0, 0, 0});
    PngChunk(out, "IHDR", header);
    Bytes colours;
    Bytes alphas;
    // The map is walked in sorted order, so PLTE and tRNS entry n belong to index n.
    for (const auto& entry : palette) {
        colours.insert(colours.end(),
                       {static_cast<std::uint8_t>(R(entry.first)), static_cast<std::uint8_t>(G(entry.first)),
                        static_cast<std::uint8_t>(B(entry.first))});
        alphas.push_back(static_cast<std::uint8_t>(A(entry.first)));
    }
    PngChunk(out, "PLTE", colours);
    if (withAlpha) {
        PngChunk(out, "tRNS", alphas);
    }
    Bytes rows;
    // Each scanline is one filter-type byte followed by one index byte per pixel.
    for (std::uint32_t y = 0; y < image.height; ++y) {
        rows.push_back(0); // no filter
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const std::uint32_t c = image.At(x, y);
            // The key is built exactly as in Palette, so at() finds every pixel.
            rows.push_back(static_cast<std::uint8_t>(palette.at(withAlpha ? c : (c | 0xFF000000u))));
        }
    }
    int length = 0;
    // stb wraps the rows in a zlib stream with its header and Adler-32. The buffer is stb's, so it
    // is copied out and released with STBIW_FREE.
    unsigned char* packed = stbi_zlib_compress(rows.data(), static_cast<int>(rows.size()), &length, 8);
    if (packed == nullptr) {
        return {};
    }
    const Bytes compressed(packed, packed + length);
    STBIW_FREE(packed);
    PngChunk(out, "IDAT", compressed);
    PngChunk(out, "IEND", {});
    return out;
}

// ---- DXT blocks ------------------------------------------------------------------------

std::uint32_t To565(std::uint32_t c)
{
    // Pure white gives (31 << 11) | (63 << 5) | 31 = 0xFFFF.
    return (Narrow(R(c), 31) << 11) | (Narrow(G(c), 63) << 5) | Narrow(B(c), 31);
}
std::uint32_t From565(std::uint32_t v)
{
    const std::uint32_t r = (v >> 11) & 31;
    const std::uint32_t g = (v >> 5) & 63;
    const std::uint32_t b = v & 31;
    // Widens each channel by copying its high bits into the low ones, so 31 and 63 both become 255
    // and a red of 16 becomes 128 | 4 = 132.
    return Argb(255, (r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}
std::uint32_t Between(std::uint32_t c0, std::uint32_t c1, std::uint32_t w0, std::uint32_t w1)
{
    // A weighted mean per channel with alpha fixed at 255; weights 2 and 1 give (2 c0 + c1) / 3.
    return Argb(255, (R(c0) * w0 + R(c1) * w1) / (w0 + w1), (G(c0) * w0 + G(c1) * w1) / (w0 + w1),
                (B(c0) * w0 + B(c1) * w1) / (w0 + w1));
}
std::uint32_t Distance(std::uint32_t a, std::uint32_t b)
{
    // The unsigned difference may wrap, but its square taken modulo 2^32 still equals the true
    // square, because the difference is at most 255.
    const auto d = [](std::uint32_t x, std::uint32_t y) { return (x - y) * (x - y); };
    return d(R(a), R(b)) + d(G(a), G(b)) + d(B(a), B(b));
}

// Encodes one 8-byte DXT colour block, taking the brightest and darkest opaque texels (by R + G +
// B) as endpoints.
void ColourBlock(const std::array<std::uint32_t, 16>& texels, bool allowTransparent, std::uint8_t* out)
{
    bool transparent = false;
    std::uint32_t dark = 0;
    std::uint32_t bright = 0;
    // 1000 is above the largest possible sum of 765, so the first opaque texel sets `dark`. If
    // every texel is transparent, both endpoints stay 0.
    std::uint32_t darkSum = 1000;
    std::uint32_t brightSum = 0;
    for (std::uint32_t c : texels) {
        if (allowTransparent && A(c) < 128) {
            transparent = true;
            continue;
        }
        const std::uint32_t sum = R(c) + G(c) + B(c);
        if (sum < darkSum) {
            darkSum = sum;
            dark = c;
        }
        // Using >= lets a later tie replace `bright`, while the strict < keeps the first darkest
        // texel.
        if (sum >= brightSum) {
            brightSum = sum;
            bright = c;
        }
    }
    std::uint32_t e0 = To565(bright);
    std::uint32_t e1 = To565(dark);
    // Four colours need e0 > e1; the transparent mode needs e0 <= e1.
    if (transparent ? e0 > e1 : e0 < e1) {
        std::swap(e0, e1);
    }
    std::uint32_t palette[4] = {From565(e0), From565(e1), 0, 0};
    if (e0 > e1) {
        // Four-colour mode puts the two extra colours at one third and two thirds of the way
        // between the endpoints.
        palette[2] = Between(palette[0], palette[1], 2, 1);
        palette[3] = Between(palette[0], palette[1], 1, 2);
    } else {
        // Three-colour mode uses the midpoint. palette[3] stays 0 because index 3 means
        // transparent here.
        palette[2] = Between(palette[0], palette[1], 1, 1);
    }
    const int choices = (e0 > e1) ? 4 : 3;
    std::uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        std::uint32_t best = 0;
        if (allowTransparent && A(texels[i]) < 128) {
            // Index 3 is transparent only because the swap above forced e0 <= e1 whenever such a
            // texel exists.
            best = 3;
        } else {
            for (int k = 1; k < choices; ++k) {
                // The strict < keeps the lower index when distances tie.
                if (Distance(texels[i], palette[k]) < Distance(texels[i], palette[best])) {
                    best = static_cast<std::uint32_t>(k);
                }
            }
        }
        // Each texel takes 2 bits, texel 0 in the lowest bits, so 16 texels fill the 32-bit word.
        indices |= best << (2 * i);
    }
    // Both endpoints are stored low byte first, followed by the index word.
    out[0] = static_cast<std::uint8_t>(e0);
    out[1] = static_cast<std::uint8_t>(e0 >> 8);
    out[2] = static_cast<std::uint8_t>(e1);
    out[3] = static_cast<std::uint8_t>(e1 >> 8);
    for (int i = 0; i < 4; ++i) {
        out[4 + i] = static_cast<std::uint8_t>(indices >> (8 * i));
    }
}

// Uses the largest alpha as a0 and the smallest as a1, so a0 > a1 selects the eight-value
// interpolated alpha mode.
void Dxt5AlphaBlock(const std::array<std::uint32_t, 16>& texels, std::uint8_t* out)
{
    std::uint32_t a0 = 0;
    std::uint32_t a1 = 255;
    for (std::uint32_t c : texels) {
        a0 = std::max(a0, A(c));
        a1 = std::min(a1, A(c));
    }
    std::uint32_t palette[8] = {a0, a1};
    for (std::uint32_t i = 1; i < 7; ++i) {
        // Fills palette[2] to palette[7] with sevenths between a0 and a1; for 255 and 0 the first
        // is 6 * 255 / 7 = 218.
        palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    }
    std::uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        std::uint32_t best = 0;
        // When a0 equals a1 every texel already equals palette[0], so all indices stay 0.
        if (a0 > a1) {
            for (std::uint32_t k = 1; k < 8; ++k) {
                const auto d = [&](std::uint32_t v) { return v > A(texels[i]) ? v - A(texels[i]) : A(texels[i]) - v; };
                if (d(palette[k]) < d(palette[best])) {
                    best = k;
                }
            }
        }
        // 16 texels of 3 bits each make 48 bits, stored below as six bytes, low byte first.
        bits |= static_cast<std::uint64_t>(best) << (3 * i);
    }
    out[0] = static_cast<std::uint8_t>(a0);
    out[1] = static_cast<std::uint8_t>(a1);
    for (int i = 0; i < 6; ++i) {
        out[2 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

void EncodeBlocks(const TestImage& image, DdsLayout layout, Bytes& out)
{
    // The block count rounds up, so a width of 5 gives 2 blocks. Texels past the edge are clamped
    // to the last column or row, so a 2 x 2 image repeats its pixels to fill a block.
    for (std::uint32_t by = 0; by < std::max(1u, (image.height + 3) / 4); ++by) {
        for (std::uint32_t bx = 0; bx < std::max(1u, (image.width + 3) / 4); ++bx) {
            std::array<std::uint32_t, 16> texels{};
            for (std::uint32_t i = 0; i < 16; ++i) {
                const std::uint32_t x = std::min(bx * 4 + i % 4, image.width - 1);
                const std::uint32_t y = std::min(by * 4 + i / 4, image.height - 1);
                texels[i] = image.At(x, y);
            }
            std::uint8_t block[16] = {};
            // DXT1 has only the 8-byte colour block, with its 1-bit transparency mode enabled.
            if (layout == DdsLayout::DXT1) {
                ColourBlock(texels, true, block);
                out.insert(out.end(), block, block + 8);
                continue;
            }
            if (layout == DdsLayout::DXT3) {
                // DXT3 stores explicit 4-bit alpha, two texels per byte with the even texel in the
                // low nibble.
                for (int i = 0; i < 8; ++i) {
                    block[i] = static_cast<std::uint8_t>(Narrow(A(texels[2 * i]), 15) |
                                                         (Narrow(A(texels[2 * i + 1]), 15) << 4));
                }
            } else {
                Dxt5AlphaBlock(texels, block);
            }
            // DXT3 and DXT5 put the alpha in bytes 0 to 7 and the colour in bytes 8 to 15, with
            // transparency off so all four colours stay available.
            ColourBlock(texels, false, block + 8);
            out.insert(out.end(), block, block + 16);
        }
    }
}

struct DdsPixelLayout {
    // The first seven fields are written in this order into the DDS pixel format. `bytes` is not
    // written: it is bytes per pixel, or per 4 x 4 block when compressed.
    std::uint32_t flags, fourCC, bits, r, g, b, a, bytes;
};

DdsPixelLayout Describe(DdsLayout layout)
{
    constexpr std::uint32_t rgb = Dds::kPixelRgb;
    constexpr std::uint32_t rgba = Dds::kPixelRgb | Dds::kPixelAlpha;
    constexpr std::uint32_t fourCC = Dds::kPixelFourCC;
    // The masks match PackTexel's bit positions, e.g. X1R5G5B5 red is 0x7C00, bits 10 to 14.
    switch (layout) {
    case DdsLayout::A8R8G8B8: return {rgba, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 4};
    case DdsLayout::X8R8G8B8: return {rgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0, 4};
    case DdsLayout::R8G8B8: return {rgb, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0, 3};
    case DdsLayout::R5G6B5: return {rgb, 0, 16, 0xF800, 0x7E0, 0x1F, 0, 2};
    case DdsLayout::X1R5G5B5: return {rgb, 0, 16, 0x7C00, 0x3E0, 0x1F, 0, 2};
    case DdsLayout::A1R5G5B5: return {rgba, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, 2};
    case DdsLayout::A4R4G4B4: return {rgba, 0, 16, 0xF00, 0xF0, 0xF, 0xF000, 2};
    case DdsLayout::L8: return {Dds::kPixelLuminance, 0, 8, 0xFF, 0, 0, 0, 1};
    case DdsLayout::DXT1: return {fourCC, Dds::kFourCCDxt1, 0, 0, 0, 0, 0, 8};
    case DdsLayout::DXT3: return {fourCC, Dds::kFourCCDxt3, 0, 0, 0, 0, 0, 16};
    case DdsLayout::DXT5: return {fourCC, Dds::kFourCCDxt5, 0, 0, 0, 0, 0, 16};
    }
    return {};
}

// The result is written low byte first using Describe's byte count, so A8R8G8B8 becomes B, G, R, A
// and R8G8B8 drops the alpha byte.
std::uint32_t PackTexel(DdsLayout layout, std::uint32_t c)
{
    switch (layout) {
    case DdsLayout::A8R8G8B8: return c;
    case DdsLayout::X8R8G8B8:
    case DdsLayout::R8G8B8: return c & 0xFFFFFFu;
    case DdsLayout::R5G6B5: return To565(c);
    case DdsLayout::X1R5G5B5: return (Narrow(R(c), 31) << 10) | (Narrow(G(c), 31) << 5) | Narrow(B(c), 31);
    case DdsLayout::A1R5G5B5:
        return (Narrow(A(c), 1) << 15) | (Narrow(R(c), 31) << 10) | (Narrow(G(c), 31) << 5) | Narrow(B(c), 31);
    case DdsLayout::A4R4G4B4:
        return (Narrow(A(c), 15) << 12) | (Narrow(R(c), 15) << 8) | (Narrow(G(c), 15) << 4) | Narrow(B(c), 15);
    // Luminance takes the red channel only.
    case DdsLayout::L8: return R(c);
    default: return 0;
    }
}

TestImage HalfSize(const TestImage& image)
{
    // Halves each dimension but never below 1, so 5 x 3 becomes 2 x 1, and odd edges clamp to the
    // last pixel.
    TestImage half = Blank(std::max(1u, image.width / 2), std::max(1u, image.height / 2));
    for (std::uint32_t y = 0; y < half.height; ++y) {
        for (std::uint32_t x = 0; x < half.width; ++x) {
            const std::uint32_t x1 = std::min(2 * x + 1, image.width - 1);
            const std::uint32_t y1 = std::min(2 * y + 1, image.height - 1);
            const std::uint32_t c[4] = {image.At(2 * x, 2 * y), image.At(x1, 2 * y), image.At(2 * x, y1),
                                        image.At(x1, y1)};
            std::uint32_t result = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // Starting the sum at 2 rounds the four-way average to nearest, and alpha is
                // averaged like the colours.
                std::uint32_t sum = 2;
                for (std::uint32_t v : c) {
                    sum += (v >> shift) & 0xFF;
                }
                result |= (sum / 4) << shift;
            }
            half.pixels[y * half.width + x] = result;
        }
    }
    return half;
}

} // namespace

TestImage SolidImage(std::uint32_t width, std::uint32_t height, std::uint32_t argb)
{
    TestImage image = Blank(width, height);
    std::fill(image.pixels.begin(), image.pixels.end(), argb);
    return image;
}

TestImage GradientImage(std::uint32_t width, std::uint32_t height, std::uint32_t from, std::uint32_t to,
                        bool horizontal)
{
    TestImage image = Blank(width, height);
    // With width 5, pixel i = 2 gives (2f + 2t) / 4, the midpoint. The first pixel equals `from`
    // and the last equals `to`; a single pixel takes `from`.
    const std::uint32_t steps = (horizontal ? width : height) - 1;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t i = horizontal ? x : y;
            std::uint32_t c = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const std::uint32_t f = (from >> shift) & 0xFF;
                const std::uint32_t t = (to >> shift) & 0xFF;
                // Alpha is interpolated along with the colours.
                const std::uint32_t v = steps == 0 ? f : (f * (steps - i) + t * i) / steps;
                c |= v << shift;
            }
            image.pixels[y * width + x] = c;
        }
    }
    return image;
}

TestImage AlphaRamp(std::uint32_t width, std::uint32_t height, std::uint32_t rgb)
{
    TestImage image = Blank(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Alpha runs from 0 at the left to 255 at the right, e.g. 0, 127, 255 for width 3. A
            // one-pixel width is fully opaque.
            const std::uint32_t alpha = width > 1 ? x * 255 / (width - 1) : 255;
            image.pixels[y * width + x] = (alpha << 24) | (rgb & 0xFFFFFFu);
        }
    }
    return image;
}

TestImage Checkerboard(std::uint32_t width, std::uint32_t height, std::uint32_t cell, std::uint32_t first,
                       std::uint32_t second)
{
    TestImage image = Blank(width, height);
    // A cell size of 0 is treated as 1.
    cell = std::max(1u, cell);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // The top-left cell takes `first`, and neighbouring cells alternate.
            image.pixels[y * width + x] = ((x / cell + y / cell) % 2 == 0) ? first : second;
        }
    }
    return image;
}

TestImage ColourBars(std::uint32_t width, std::uint32_t height)
{
    static constexpr std::uint32_t kBars[8] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                                               0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
    TestImage image = Blank(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // x * 8 / width splits the columns into eight equal bars; a width of 4 shows only bars
            // 0, 2, 4 and 6.
            image.pixels[y * width + x] = kBars[x * 8 / width];
        }
    }
    return image;
}

std::vector<std::uint8_t> EncodeBmp(const TestImage& image, int bits)
{
    const auto palette = Palette(image, false);
    // Only 8-bit output needs the palette, which must hold at most 256 colours; the other depths
    // ignore it.
    if ((bits != 8 && bits != 16 && bits != 24 && bits != 32) || (bits == 8 && palette.empty())) {
        return {};
    }
    const std::uint32_t paletteBytes = bits == 8 ? static_cast<std::uint32_t>(palette.size()) * 4 : 0;
    // Rows are padded to a multiple of 4 bytes, so 3 pixels at 24 bits take 9 bytes and round up
    // to 12.
    const std::uint32_t rowBytes = (image.width * static_cast<std::uint32_t>(bits) / 8 + 3) & ~3u;
    // The 14-byte file header plus the 40-byte info header, then 4 bytes per palette entry.
    const std::uint32_t dataOffset = 14 + 40 + paletteBytes;
    Bytes out = {'B', 'M'};
    Put32(out, dataOffset + rowBytes * image.height);
    // Both reserved 16-bit fields are zero.
    Put32(out, 0);
    Put32(out, dataOffset);
    Put32(out, 40);
    Put32(out, image.width);
    Put32(out, image.height); // bottom-up
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bits));
    Put32(out, 0); // BI_RGB
    Put32(out, rowBytes * image.height);
    // 2835 pixels per metre is about 72 dots per inch, on both axes.
    Put32(out, 2835);
    Put32(out, 2835);
    // Colours used; the following zero for important colours means all.
    Put32(out, bits == 8 ? static_cast<std::uint32_t>(palette.size()) : 0);
    Put32(out, 0);
    // For depths other than 8 this loops over an empty map, so no palette is written.
    for (const auto& entry : bits == 8 ? palette : decltype(palette){}) {
        Put32(out, entry.first & 0xFFFFFFu); // blue, green, red, reserved
    }
    for (std::uint32_t row = 0; row < image.height; ++row) {
        // Rows are stored bottom-up, so the first row written is the image's last.
        const std::uint32_t y = image.height - 1 - row;
        const std::size_t start = out.size();
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const std::uint32_t c = image.At(x, y);
            switch (bits) {
            case 8: out.push_back(static_cast<std::uint8_t>(palette.at(c | 0xFF000000u))); break;
            // 16-bit BI_RGB is 5-5-5 with the top bit clear, and alpha is dropped.
            case 16: Put16(out, (Narrow(R(c), 31) << 10) | (Narrow(G(c), 31) << 5) | Narrow(B(c), 31)); break;
            case 24:
                out.insert(out.end(), {static_cast<std::uint8_t>(B(c)), static_cast<std::uint8_t>(G(c)),
                                       static_cast<std::uint8_t>(R(c))});
                break;
            // Written low byte first, this gives B, G, R, A.
            default: Put32(out, c); break;
            }
        }
        // Pads each row out to `rowBytes` with zeros.
        out.resize(start + rowBytes, 0);
    }
    return out;
}

namespace {

// The escapes of one row of palette indices; the caller ends the row.
void EncodeRleRow(const std::vector<std::int32_t>& row, int bits, Bytes& out)
{
    // Two 4-bit indices share a byte, the first in the high half.
    const auto pack = [&](std::size_t from, std::size_t count) {
        // 8-bit mode writes one index per byte.
        if (bits == 8) {
            for (std::size_t k = 0; k < count; ++k) {
                out.push_back(static_cast<std::uint8_t>(row[from + k]));
            }
            return;
        }
        for (std::size_t k = 0; k < count; k += 2) {
            // An odd count leaves the final low nibble as 0.
            const std::int32_t second = k + 1 < count ? row[from + k + 1] : 0;
            out.push_back(static_cast<std::uint8_t>((row[from + k] << 4) | second));
        }
    };
    std::size_t x = 0;
    while (x < row.size()) {
        if (row[x] < 0) { // skipped
            std::size_t gap = 0;
            // The gap is capped at 255 because the delta escape holds it in one byte.
            while (x + gap < row.size() && row[x + gap] < 0 && gap < 255) {
                ++gap;
            }
            // A trailing gap writes nothing, because the caller's end-of-line or end-of-bitmap
            // escape leaves the rest of the row undrawn.
            if (x + gap == row.size()) {
                return; // the end-of-line escape skips the rest
            }
            // The delta escape 0, 2, dx, dy moves `gap` pixels right on the same row.
            out.insert(out.end(), {0, 2, static_cast<std::uint8_t>(gap), 0});
            x += gap;
            continue;
        }
        std::size_t run = 1;
        while (x + run < row.size() && run < 255 && row[x + run] == row[x]) {
            ++run;
        }
        std::size_t plain = 0;
        // The literal stretch stops before a skipped pixel, before a pixel that begins an equal
        // pair, or at 255. Row 1, 2, 3, 3 gives runs 01 01 and 01 02, then 02 03.
        while (x + plain < row.size() && plain < 255 && row[x + plain] >= 0 &&
               !(x + plain + 1 < row.size() && row[x + plain + 1] == row[x + plain])) {
            ++plain;
        }
        // Absolute mode needs at least 3 pixels, because counts 0 to 2 after a zero byte are
        // escapes, so shorter stretches are written as runs.
        if (run >= 2 || plain < 3) {
            out.push_back(static_cast<std::uint8_t>(run));
            // In 4-bit mode the index fills both nibbles, so the alternating nibbles of a run
            // repeat the same value.
            out.push_back(static_cast<std::uint8_t>(bits == 8 ? row[x] : (row[x] << 4) | row[x]));
            x += run;
            continue;
        }
        out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(plain));
        const std::size_t start = out.size();
        pack(x, plain);
        // The padding goes after the packed bytes, so in 4-bit mode it depends on the byte count,
        // not the pixel count.
        if ((out.size() - start) % 2 != 0) {
            out.push_back(0); // absolute groups end on a 16-bit boundary
        }
        x += plain;
    }
}

// Bits written from the lowest, as deflate packs them.
struct DeflateBits {
    // The output vector is held by reference and must outlive this writer. `pending` collects bits
    // until 8 are ready.
    Bytes& out;
    std::uint32_t pending = 0;
    int count = 0;

    void Put(std::uint32_t value, int bits)
    {
        for (int i = 0; i < bits; ++i) {
            // Fills each byte from its lowest bit upward.
            pending |= ((value >> i) & 1u) << count;
            if (++count == 8) {
                Flush();
            }
        }
    }
    // Huffman codes go most significant bit first.
    void PutCode(std::uint32_t code, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            Put((code >> i) & 1u, 1);
        }
    }
    void Flush()
    {
        // A partial byte is written with its unused high bits zero.
        if (count > 0) {
            out.push_back(static_cast<std::uint8_t>(pending));
        }
        pending = 0;
        count = 0;
    }
};

} // namespace

std::vector<std::uint8_t> EncodeBmpRle(const TestImage& image, int bits, std::optional<std::uint32_t> skipped)
{
    const auto palette = Palette(image, false);
    // The palette must fit the depth: 16 colours for 4-bit, 256 for 8-bit. Skipped pixels still
    // count toward it.
    if ((bits != 8 && bits != 4) || palette.empty() || palette.size() > (1u << bits)) {
        return {};
    }
    Bytes data;
    std::vector<std::int32_t> row(image.width);
    for (std::uint32_t line = 0; line < image.height; ++line) {
        const std::uint32_t y = image.height - 1 - line; // bottom-up
        for (std::uint32_t x = 0; x < image.width; ++x) {
            // The colour ignores alpha, both for the palette lookup and the comparison with
            // `skipped`.
            const std::uint32_t c = image.At(x, y) | 0xFF000000u;
            row[x] = skipped && c == (*skipped | 0xFF000000u) ? -1 : static_cast<std::int32_t>(palette.at(c));
        }
        EncodeRleRow(row, bits, data);
        // The last row gets no end-of-line, because the end-of-bitmap escape follows it.
        if (line + 1 < image.height) {
            data.insert(data.end(), {0, 0}); // end of line
        }
    }
    data.insert(data.end(), {0, 1}); // end of bitmap

    const std::uint32_t paletteBytes = static_cast<std::uint32_t>(palette.size()) * 4;
    const std::uint32_t dataOffset = 14 + 40 + paletteBytes;
    Bytes out = {'B', 'M'};
    // The file size covers the headers, the palette and the run-length data.
    Put32(out, dataOffset + static_cast<std::uint32_t>(data.size()));
    Put32(out, 0);
    Put32(out, dataOffset);
    Put32(out, 40);
    Put32(out, image.width);
    Put32(out, image.height);
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bits));
    Put32(out, bits == 8 ? 1 : 2); // BI_RLE8, BI_RLE4
    Put32(out, static_cast<std::uint32_t>(data.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, static_cast<std::uint32_t>(palette.size()));
    Put32(out, 0);
    for (const auto& entry : palette) {
        Put32(out, entry.first & 0xFFFFFFu);
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<std::uint8_t> EncodeTga(const TestImage& image, int bits, bool runLength)
{
    const bool mapped = bits == 8;
    // Mapped TGA keeps alpha in its 32-bit colour-map entries, so colours are told apart by alpha
    // too.
    const auto palette = Palette(image, true);
    if ((bits != 8 && bits != 24 && bits != 32) || (mapped && palette.empty())) {
        return {};
    }
    Bytes out;
    // No image ID, then the colour-map type.
    out.push_back(0);
    out.push_back(mapped ? 1 : 0);
    // Image type 1 (mapped) or 2 (true colour); adding 8 selects the run-length variants 9 and 10.
    out.push_back(static_cast<std::uint8_t>((mapped ? 1 : 2) + (runLength ? 8 : 0)));
    // The colour map starts at entry 0 and has 32-bit entries.
    Put16(out, 0);
    Put16(out, mapped ? static_cast<std::uint32_t>(palette.size()) : 0);
    out.push_back(mapped ? 32 : 0);
    // The x and y origin are both 0.
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, image.width);
    Put16(out, image.height);
    out.push_back(static_cast<std::uint8_t>(bits));
    out.push_back(static_cast<std::uint8_t>(0x20 | (bits == 24 ? 0 : 8))); // top-down, alpha bits
    if (mapped) {
        for (const auto& entry : palette) {
            Put32(out, entry.first);
        }
    }
    const auto putPixel = [&](std::uint32_t c) {
        if (mapped) {
            out.push_back(static_cast<std::uint8_t>(palette.at(c)));
        } else if (bits == 24) {
            out.insert(out.end(), {static_cast<std::uint8_t>(B(c)), static_cast<std::uint8_t>(G(c)),
                                   static_cast<std::uint8_t>(R(c))});
        } else {
            // 32-bit pixels written low byte first give B, G, R, A.
            Put32(out, c);
        }
    };
    const std::vector<std::uint32_t>& p = image.pixels;
    if (!runLength) {
        for (std::uint32_t c : p) {
            putPixel(c);
        }
        return out;
    }
    std::size_t i = 0;
    while (i < p.size()) {
        std::size_t run = 1;
        // The pixels are walked as one flat list, so packets may cross row ends, and the 7-bit
        // count field caps a packet at 128.
        while (i + run < p.size() && run < 128 && p[i + run] == p[i]) {
            ++run;
        }
        if (run > 1) {
            // A run header has the high bit set and the count minus 1 below it, so 5 equal pixels
            // give 0x84 followed by one pixel.
            out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
            putPixel(p[i]);
            i += run;
            continue;
        }
        std::size_t raw = 1;
        // A raw packet grows until the next pixel begins an equal pair, or until it reaches 128.
        while (i + raw < p.size() && raw < 128 && !(i + raw + 1 < p.size() && p[i + raw] == p[i + raw + 1])) {
            ++raw;
        }
        // A raw header has the high bit clear and the count minus 1 below it.
        out.push_back(static_cast<std::uint8_t>(raw - 1));
        for (std::size_t k = 0; k < raw; ++k) {
            putPixel(p[i + k]);
        }
        i += raw;
    }
    return out;
}

std::vector<std::uint8_t> EncodePng(const TestImage& image, PngLayout layout)
{
    if (layout == PngLayout::Palette || layout == PngLayout::PaletteAlpha) {
        // Paletted layouts are built by hand; an image with too many colours returns empty.
        return EncodePalettePng(image, layout == PngLayout::PaletteAlpha);
    }
    const int components = layout == PngLayout::Grey        ? 1
                           : layout == PngLayout::GreyAlpha ? 2
                           : layout == PngLayout::Rgb       ? 3
                                                            : 4;
    const Bytes pixels = Interleave(image, components);
    Bytes out;
    // The stride is width times components, with no padding. stb writes nothing on failure,
    // leaving `out` empty.
    stbi_write_png_to_func(AppendToVector, &out, static_cast<int>(image.width), static_cast<int>(image.height),
                           components, pixels.data(), static_cast<int>(image.width) * components);
    return out;
}

std::vector<std::uint8_t> EncodeJpeg(const TestImage& image, int quality)
{
    // JPEG gets RGB only, so alpha is dropped, and `quality` is passed through to stb.
    const Bytes pixels = Interleave(image, 3);
    Bytes out;
    stbi_write_jpg_to_func(AppendToVector, &out, static_cast<int>(image.width), static_cast<int>(image.height), 3,
                           pixels.data(), quality);
    return out;
}

std::vector<std::uint8_t> EncodeDds(const TestImage& image, DdsLayout layout, std::uint32_t levels)
{
    const DdsPixelLayout pixel = Describe(layout);
    const bool compressed = pixel.fourCC != 0;
    levels = std::max(1u, levels);
    // For a 10 x 6 DXT1 image this is 3 * 2 * 8 = 48 bytes. Uncompressed layouts give the pitch of
    // one row instead.
    const std::uint32_t firstLevelBytes =
        compressed ? std::max(1u, (image.width + 3) / 4) * std::max(1u, (image.height + 3) / 4) * pixel.bytes
                   : image.width * pixel.bytes;
    Bytes out;
    Put32(out, Dds::kMagic);
    Put32(out, Dds::kHeaderSize);
    Put32(out, Dds::kFlagCaps | Dds::kFlagHeight | Dds::kFlagWidth | Dds::kFlagPixelFormat |
                   (levels > 1 ? Dds::kFlagMipCount : 0) | (compressed ? Dds::kFlagLinearSize : Dds::kFlagPitch));
    Put32(out, image.height);
    Put32(out, image.width);
    Put32(out, firstLevelBytes);
    // Depth is 0, then the level count.
    Put32(out, 0);
    Put32(out, levels);
    for (std::uint32_t i = 0; i < Dds::kReservedWords; ++i) {
        Put32(out, 0);
    }
    // The pixel-format size comes first, followed by its seven fields.
    Put32(out, Dds::kPixelFormatSize);
    for (std::uint32_t v : {pixel.flags, pixel.fourCC, pixel.bits, pixel.r, pixel.g, pixel.b, pixel.a}) {
        Put32(out, v);
    }
    Put32(out, Dds::kCapsTexture | (levels > 1 ? Dds::kCapsComplex | Dds::kCapsMipMap : 0));
    // The remaining caps words and the trailing reserved word are zero.
    for (int i = 0; i < 4; ++i) {
        Put32(out, 0);
    }
    // Works on a copy so the caller's image is untouched. Levels are not capped, so a 4 x 4 image
    // with 4 levels gives 4 x 4, 2 x 2, 1 x 1 and 1 x 1.
    TestImage level = image;
    for (std::uint32_t l = 0; l < levels; ++l) {
        if (compressed) {
            EncodeBlocks(level, layout, out);
        } else {
            for (std::uint32_t c : level.pixels) {
                const std::uint32_t packed = PackTexel(layout, c);
                // Writes the packed texel low byte first.
                for (std::uint32_t b = 0; b < pixel.bytes; ++b) {
                    out.push_back(static_cast<std::uint8_t>(packed >> (8 * b)));
                }
            }
        }
        level = HalfSize(level);
    }
    return out;
}

std::vector<std::uint8_t> JpegWithUndefinedHuffmanTable(bool progressive)
{
    // Start-of-image marker.
    Bytes out = {0xFF, 0xD8};
    // Quantisation table 0, all ones.
    out.insert(out.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00});
    // The length 0x43 covers itself, the table byte and 64 entries.
    out.insert(out.end(), 64, 1);
    // Frame: 8 bits, 8 x 8, one component (id 1, no subsampling, quantisation table 0).
    out.insert(out.end(), {0xFF, progressive ? std::uint8_t{0xC2} : std::uint8_t{0xC0}, 0x00, 0x0B, 0x08, 0x00, 0x08,
                           0x00, 0x08, 0x01, 0x01, 0x11, 0x00});
    // DC table 0 only: one code of one bit for difference category 0.
    out.insert(out.end(), {0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01});
    // Code counts for lengths 2 to 16 are zero, then comes the single symbol, 0; the length 0x14
    // is 2 + 1 + 16 + 1.
    out.insert(out.end(), 15, 0);
    out.push_back(0x00);
    const auto scan = [&](std::uint8_t first, std::uint8_t last) {
        // Each scan has one component whose table byte 0x00 selects DC table 0 and AC table 0,
        // then the spectral start and end, then successive approximation 0.
        out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, first, last, 0x00});
    };
    if (progressive) {
        scan(0, 0);
        out.push_back(0x7F); // the DC difference 0, padded with ones
        scan(1, 63); // names AC table 0
    } else {
        scan(0, 63); // names DC table 0 and AC table 0
    }
    // The scan's AC coefficients can only be decoded with AC table 0, which no DHT segment
    // defines.
    out.insert(out.end(), {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0x13, 0x57, 0x9B, 0xDF, 0x24, 0x68, 0xAC});
    // End-of-image marker.
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

std::vector<std::uint8_t> PngWithInvalidDistance()
{
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    // A 4 x 1 image, so its decoded data would be 5 bytes: one filter byte and four pixels.
    PutBe32(header, 4);
    PutBe32(header, 1);
    header.insert(header.end(), {8, 0, 0, 0, 0}); // 8-bit grey
    PngChunk(out, "IHDR", header);
    // The zlib header selects deflate with a 32 KiB window, and 0x7801 is a multiple of 31, as the
    // check bits require.
    Bytes stream = {0x78, 0x01};
    DeflateBits bits{stream};
    bits.Put(1, 1); // the last block
    bits.Put(1, 2); // fixed codes
    // Fixed-code literals 0 to 143 are 8-bit codes starting at 0x30.
    bits.PutCode(0x30 + 0x00, 8); // literal 0: the row's filter byte
    bits.PutCode(0x30 + 0x40, 8); // literal 0x40
    // Length symbol 257, which means length 3, has the 7-bit fixed code 1.
    bits.PutCode(1, 7); // length 3
    // Fixed distance codes are 5 bits long, and deflate defines only codes 0 to 29.
    bits.PutCode(30, 5); // distance code 30: not defined
    // End of block, symbol 256, has the 7-bit code 0.
    bits.PutCode(0, 7); // end of block
    bits.Flush();
    PutBe32(stream, 0x02850101); // Adler-32 of 00 40 40 40 40
    PngChunk(out, "IDAT", stream);
    PngChunk(out, "IEND", {});
    return out;
}

std::vector<std::uint8_t> TruncatedTga(const TestImage& image, int bits, std::uint32_t rows)
{
    Bytes file = EncodeTga(image, bits, false);
    // Counts an 18-byte header followed by uncompressed rows with no colour map, e.g. 2 rows of a
    // 4-wide 24-bit image give 18 + 24 = 42.
    const std::size_t keep = 18 + static_cast<std::size_t>(rows) * image.width * static_cast<std::uint32_t>(bits / 8);
    // 8-bit output is refused because its colour map would sit before the pixel data. A request
    // for more rows than the file holds also returns empty.
    if (bits == 8 || file.size() < keep) {
        return {};
    }
    file.resize(keep);
    return file;
}

} // namespace QuorTools
