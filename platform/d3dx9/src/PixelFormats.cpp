// Pixel formats: sizes, alpha, the formats the device offers, one colour in and out of each
// uncompressed layout, resizing and the colour key.
#include "d3dx9/Image.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace d3dx9 {

namespace {

// Scales an 8-bit channel to 0..maximum, rounded to nearest. With 5 bits, 255 gives 31, 0 gives 0,
// and 200 gives 24.
std::uint32_t Narrow(std::uint32_t value8, std::uint32_t maximum)
{
    return (value8 * maximum + 127) / 255;
}

// Copies the top bits into the freed low bits so the full range maps onto 0..255. 31 gives 255, 16
// gives 132, and 24 gives 198, so 200 packed and unpacked comes back as 198.
std::uint32_t Widen5(std::uint32_t v)
{
    return (v << 3) | (v >> 2);
}
// Same widening for six bits, so 63 gives 255.
std::uint32_t Widen6(std::uint32_t v)
{
    return (v << 2) | (v >> 4);
}

std::uint32_t Channel(std::uint32_t argb, int shift)
{
    return (argb >> shift) & 0xFFu;
}

std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace

bool IsCompressed(ImageFormat format)
{
    return format == ImageFormat::DXT1 || format == ImageFormat::DXT3 || format == ImageFormat::DXT5;
}

bool HasAlpha(ImageFormat format)
{
    switch (format) {
    case ImageFormat::A8R8G8B8:
    case ImageFormat::A1R5G5B5:
    case ImageFormat::A4R4G4B4:
    case ImageFormat::A8L8:
    case ImageFormat::P8: // palette entries carry alpha
    case ImageFormat::DXT1:
    case ImageFormat::DXT3:
    case ImageFormat::DXT5: return true;
    default: return false;
    }
}

// Bytes per pixel for plain formats and per 4x4 block for DXT formats. Unknown formats give 0,
// which makes RowBytes 0.
std::uint32_t FormatUnitBytes(ImageFormat format)
{
    switch (format) {
    case ImageFormat::A8R8G8B8:
    case ImageFormat::X8R8G8B8: return 4;
    case ImageFormat::R8G8B8: return 3;
    case ImageFormat::R5G6B5:
    case ImageFormat::X1R5G5B5:
    case ImageFormat::A1R5G5B5:
    case ImageFormat::A4R4G4B4:
    case ImageFormat::A8L8: return 2;
    case ImageFormat::P8:
    case ImageFormat::L8: return 1;
    case ImageFormat::DXT1: return 8;
    case ImageFormat::DXT3:
    case ImageFormat::DXT5: return 16;
    default: return 0;
    }
}

// For block formats this counts 4-pixel blocks across, at least one. A DXT1 width of 10 gives 3
// blocks, or 24 bytes, and width 0 still gives 8.
std::uint32_t RowBytes(ImageFormat format, std::uint32_t width)
{
    if (IsCompressed(format)) {
        return std::max(1u, (width + 3) / 4) * FormatUnitBytes(format);
    }
    return width * FormatUnitBytes(format);
}

std::uint32_t RowCount(ImageFormat format, std::uint32_t height)
{
    // For block formats this counts rows of blocks, at least one; plain formats count pixel rows.
    return IsCompressed(format) ? std::max(1u, (height + 3) / 4) : height;
}

bool IsTextureFormat(ImageFormat format)
{
    switch (format) {
    case ImageFormat::A8R8G8B8:
    case ImageFormat::X8R8G8B8:
    case ImageFormat::R5G6B5:
    case ImageFormat::X1R5G5B5:
    case ImageFormat::A1R5G5B5:
    case ImageFormat::A4R4G4B4:
    case ImageFormat::DXT1:
    case ImageFormat::DXT3:
    case ImageFormat::DXT5: return true;
    default: return false;
    }
}

// Formats that cannot be used directly become 32-bit. A8L8 and P8 keep alpha as A8R8G8B8, while
// R8G8B8 and L8 become X8R8G8B8.
ImageFormat RequiredFormat(ImageFormat format)
{
    if (IsTextureFormat(format)) {
        return format;
    }
    return HasAlpha(format) ? ImageFormat::A8R8G8B8 : ImageFormat::X8R8G8B8;
}

// The result sits in the low FormatUnitBytes bytes. X1R5G5B5 always sets its unused top bit. L8
// rounds the mean of r, g and b, so pure red gives 85. Block, palette and unknown formats give 0.
std::uint32_t PackColor(ImageFormat format, std::uint32_t argb)
{
    const std::uint32_t a = Channel(argb, 24);
    const std::uint32_t r = Channel(argb, 16);
    const std::uint32_t g = Channel(argb, 8);
    const std::uint32_t b = Channel(argb, 0);
    switch (format) {
    case ImageFormat::A8R8G8B8: return argb;
    case ImageFormat::X8R8G8B8: return argb | 0xFF000000u;
    case ImageFormat::R8G8B8: return argb & 0x00FFFFFFu;
    case ImageFormat::R5G6B5: return (Narrow(r, 31) << 11) | (Narrow(g, 63) << 5) | Narrow(b, 31);
    case ImageFormat::X1R5G5B5: return 0x8000u | (Narrow(r, 31) << 10) | (Narrow(g, 31) << 5) | Narrow(b, 31);
    case ImageFormat::A1R5G5B5:
        return (Narrow(a, 1) << 15) | (Narrow(r, 31) << 10) | (Narrow(g, 31) << 5) | Narrow(b, 31);
    case ImageFormat::A4R4G4B4:
        return (Narrow(a, 15) << 12) | (Narrow(r, 15) << 8) | (Narrow(g, 15) << 4) | Narrow(b, 15);
    case ImageFormat::L8: return (r + g + b + 1) / 3;
    case ImageFormat::A8L8: return (a << 8) | ((r + g + b + 1) / 3);
    default: return 0;
    }
}

// Formats without alpha come back opaque. A4R4G4B4 nibbles times 17 map 15 to 255, the single
// A1R5G5B5 bit gives 0 or 255, and X1R5G5B5 ignores its top bit.
std::uint32_t UnpackColor(ImageFormat format, std::uint32_t packed)
{
    switch (format) {
    case ImageFormat::A8R8G8B8: return packed;
    case ImageFormat::X8R8G8B8:
    case ImageFormat::R8G8B8: return packed | 0xFF000000u;
    case ImageFormat::R5G6B5:
        return Argb(0xFF, Widen5((packed >> 11) & 31), Widen6((packed >> 5) & 63), Widen5(packed & 31));
    case ImageFormat::X1R5G5B5:
        return Argb(0xFF, Widen5((packed >> 10) & 31), Widen5((packed >> 5) & 31), Widen5(packed & 31));
    case ImageFormat::A1R5G5B5:
        return Argb((packed & 0x8000u) != 0 ? 0xFF : 0, Widen5((packed >> 10) & 31), Widen5((packed >> 5) & 31),
                    Widen5(packed & 31));
    case ImageFormat::A4R4G4B4:
        return Argb(((packed >> 12) & 15) * 17, ((packed >> 8) & 15) * 17, ((packed >> 4) & 15) * 17,
                    (packed & 15) * 17);
    case ImageFormat::L8: return Argb(0xFF, packed & 0xFF, packed & 0xFF, packed & 0xFF);
    case ImageFormat::A8L8: return Argb((packed >> 8) & 0xFF, packed & 0xFF, packed & 0xFF, packed & 0xFF);
    default: return 0;
    }
}

// The target needs image.height rows, pitch bytes apart, each holding at least width times the
// unit size.
void EncodeRows(const ArgbImage& image, ImageFormat format, std::uint8_t* target, std::size_t pitch)
{
    // The 32-bit formats are the pixels' own layout in little-endian memory: rows copy across.
    if constexpr (std::endian::native == std::endian::little) {
        if (format == ImageFormat::A8R8G8B8 || format == ImageFormat::X8R8G8B8) {
            // X8R8G8B8 forces alpha to FF in every pixel, so it cannot use the row copy.
            const std::uint32_t opaque = format == ImageFormat::X8R8G8B8 ? 0xFF000000u : 0u;
            for (std::uint32_t y = 0; y < image.height; ++y) {
                const std::uint32_t* in = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
                std::uint8_t* out = target + pitch * y;
                if (opaque == 0) {
                    std::memcpy(out, in, static_cast<std::size_t>(image.width) * 4);
                    continue;
                }
                for (std::uint32_t x = 0; x < image.width; ++x) {
                    const std::uint32_t packed = in[x] | opaque;
                    std::memcpy(out + static_cast<std::size_t>(x) * 4, &packed, 4);
                }
            }
            return;
        }
    }
    // General path: each packed value is written lowest byte first, unit bytes per pixel.
    const std::uint32_t unit = FormatUnitBytes(format);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        std::uint8_t* out = target + pitch * y;
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const std::uint32_t packed = PackColor(format, image.At(x, y));
            for (std::uint32_t i = 0; i < unit; ++i) {
                out[i] = static_cast<std::uint8_t>(packed >> (8 * i));
            }
            out += unit;
        }
    }
}

void DecodeRows(const std::uint8_t* source, std::size_t pitch, ImageFormat format, std::uint32_t width,
                std::uint32_t height, ArgbImage& image)
{
    // The image takes the source size before filling. The source needs height rows, pitch bytes
    // apart, each with width times the unit size.
    image.Resize(width, height);
    const std::uint32_t unit = FormatUnitBytes(format);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = source + pitch * y;
        for (std::uint32_t x = 0; x < width; ++x, in += unit) {
            std::uint32_t packed = 0;
            for (std::uint32_t b = 0; b < unit; ++b) {
                // Bytes are read lowest first, so a 3-byte R8G8B8 pixel becomes 0x00RRGGBB, and
                // UnpackColor then sets it opaque.
                packed |= static_cast<std::uint32_t>(in[b]) << (8 * b);
            }
            image.pixels[static_cast<std::size_t>(y) * width + x] = UnpackColor(format, packed);
        }
    }
}

void ApplyColorKey(ArgbImage& image, std::uint32_t key)
{
    // Only pixels matching all 32 bits, alpha included, become transparent black. Pixels decoded
    // from formats without alpha have alpha FF, so the key needs alpha FF to match them.
    std::replace(image.pixels.begin(), image.pixels.end(), key, 0u);
}

namespace {

// The source texels one destination texel of an axis takes, with their weights (summing to 1).
struct Tap {
    std::uint32_t index;
    double weight;
};

struct AxisTaps {
    std::vector<Tap> taps;
    std::vector<std::uint32_t> first; // per destination texel, its first tap; one extra at the end

    // The taps of destination texel i run from first[i] to first[i + 1]; the extra final entry
    // gives the last texel its end.
    std::span<const Tap> Of(std::uint32_t i) const { return {taps.data() + first[i], taps.data() + first[i + 1]}; }
};

AxisTaps LinearTaps(std::uint32_t sourceSize, std::uint32_t targetSize)
{
    AxisTaps axis;
    axis.first.reserve(targetSize + 1);
    const double scale = static_cast<double>(sourceSize) / targetSize;
    // A source size of 0 would wrap here; ResizeImage returns before calling with zero sizes.
    const double last = static_cast<double>(sourceSize - 1);
    for (std::uint32_t i = 0; i < targetSize; ++i) {
        axis.first.push_back(static_cast<std::uint32_t>(axis.taps.size()));
        if (targetSize >= sourceSize) {
            // Growing (or keeping the size): the two texels around the centre.
            const double centre = (i + 0.5) * scale - 0.5;
            const double base = std::floor(centre);
            const double fraction = centre - base;
            axis.taps.push_back({static_cast<std::uint32_t>(std::clamp(base, 0.0, last)), 1.0 - fraction});
            axis.taps.push_back({static_cast<std::uint32_t>(std::clamp(base + 1, 0.0, last)), fraction});
            continue;
        }
        // Shrinking: every texel under the span [i, i + 1) x scale, by the part it covers.
        const double begin = i * scale;
        const double end = (i + 1) * scale;
        const auto from = static_cast<std::uint32_t>(std::floor(begin));
        // The clamp keeps a rounded-up ceil of the last span's end inside the source.
        const auto to = std::min(sourceSize, static_cast<std::uint32_t>(std::ceil(end)));
        for (std::uint32_t j = from; j < to; ++j) {
            const double covered = std::min<double>(end, j + 1) - std::max<double>(begin, j);
            // Skips zero-width overlaps, which happen when a span edge falls on a whole texel.
            if (covered > 0) {
                axis.taps.push_back({j, covered / scale});
            }
        }
    }
    axis.first.push_back(static_cast<std::uint32_t>(axis.taps.size()));
    return axis;
}

std::uint32_t Filtered(const ArgbImage& source, std::span<const Tap> columns, std::span<const Tap> rows)
{
    // The weights are separable: each tap pair uses the product of its row and column weights.
    // Sums are per byte, so index 0 is blue and index 3 is alpha.
    double sums[4] = {0, 0, 0, 0};
    for (const Tap& row : rows) {
        for (const Tap& column : columns) {
            const double weight = row.weight * column.weight;
            const std::uint32_t texel = source.At(column.index, row.index);
            for (int c = 0; c < 4; ++c) {
                sums[c] += weight * Channel(texel, 8 * c);
            }
        }
    }
    std::uint32_t result = 0;
    for (int c = 0; c < 4; ++c) {
        // Adding 0.5 rounds to nearest, and the clamp stops out-of-range sums from wrapping.
        result |= static_cast<std::uint32_t>(std::clamp(sums[c] + 0.5, 0.0, 255.0)) << (8 * c);
    }
    return result;
}

} // namespace

void ResizeImage(const ArgbImage& source, std::uint32_t width, std::uint32_t height, ResizeFilter filter,
                 ArgbImage& target)
{
    // The target always takes the requested size, including when the function returns early.
    target.Resize(width, height);
    if (source.width == 0 || source.height == 0 || width == 0 || height == 0) {
        return;
    }
    if (filter == ResizeFilter::None) {
        // The None filter copies only the top-left overlap and leaves the rest of the target as
        // Resize made it.
        for (std::uint32_t y = 0; y < std::min(height, source.height); ++y) {
            for (std::uint32_t x = 0; x < std::min(width, source.width); ++x) {
                target.pixels[static_cast<std::size_t>(y) * width + x] = source.At(x, y);
            }
        }
        return;
    }
    if (filter == ResizeFilter::Point) {
        for (std::uint32_t y = 0; y < height; ++y) {
            // Point sampling takes the source texel under each destination centre. Going from 4
            // columns to 3 picks columns 0, 2 and 3. The 64-bit products cannot overflow.
            const auto sy = static_cast<std::uint32_t>((2ull * y + 1) * source.height / (2ull * height));
            for (std::uint32_t x = 0; x < width; ++x) {
                const auto sx = static_cast<std::uint32_t>((2ull * x + 1) * source.width / (2ull * width));
                target.pixels[static_cast<std::size_t>(y) * width + x] = source.At(sx, sy);
            }
        }
        return;
    }
    // Any other filter value takes the weighted taps.
    const AxisTaps columns = LinearTaps(source.width, width);
    const AxisTaps rows = LinearTaps(source.height, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            target.pixels[static_cast<std::size_t>(y) * width + x] = Filtered(source, columns.Of(x), rows.Of(y));
        }
    }
}

} // namespace d3dx9
