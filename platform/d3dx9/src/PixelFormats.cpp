// Pixel formats: sizes, alpha, the formats the device offers, one colour in and out of each
// uncompressed layout, resizing and the colour key.
#include "d3dx9/Image.h"

#include <algorithm>
#include <cmath>

namespace d3dx9 {

namespace {

std::uint32_t Narrow(std::uint32_t value8, std::uint32_t maximum) { return (value8 * maximum + 127) / 255; }

std::uint32_t Widen5(std::uint32_t v) { return (v << 3) | (v >> 2); }
std::uint32_t Widen6(std::uint32_t v) { return (v << 2) | (v >> 4); }

std::uint32_t Channel(std::uint32_t argb, int shift) { return (argb >> shift) & 0xFFu; }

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
    case ImageFormat::P8:  // palette entries carry alpha
    case ImageFormat::DXT1:
    case ImageFormat::DXT3:
    case ImageFormat::DXT5:
        return true;
    default:
        return false;
    }
}

std::uint32_t FormatUnitBytes(ImageFormat format)
{
    switch (format) {
    case ImageFormat::A8R8G8B8:
    case ImageFormat::X8R8G8B8:
        return 4;
    case ImageFormat::R8G8B8:
        return 3;
    case ImageFormat::R5G6B5:
    case ImageFormat::X1R5G5B5:
    case ImageFormat::A1R5G5B5:
    case ImageFormat::A4R4G4B4:
    case ImageFormat::A8L8:
        return 2;
    case ImageFormat::P8:
    case ImageFormat::L8:
        return 1;
    case ImageFormat::DXT1:
        return 8;
    case ImageFormat::DXT3:
    case ImageFormat::DXT5:
        return 16;
    default:
        return 0;
    }
}

std::uint32_t RowBytes(ImageFormat format, std::uint32_t width)
{
    if (IsCompressed(format)) {
        return std::max(1u, (width + 3) / 4) * FormatUnitBytes(format);
    }
    return width * FormatUnitBytes(format);
}

std::uint32_t RowCount(ImageFormat format, std::uint32_t height)
{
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
    case ImageFormat::DXT5:
        return true;
    default:
        return false;
    }
}

ImageFormat RequiredFormat(ImageFormat format)
{
    if (IsTextureFormat(format)) {
        return format;
    }
    return HasAlpha(format) ? ImageFormat::A8R8G8B8 : ImageFormat::X8R8G8B8;
}

std::uint32_t PackColor(ImageFormat format, std::uint32_t argb)
{
    const std::uint32_t a = Channel(argb, 24);
    const std::uint32_t r = Channel(argb, 16);
    const std::uint32_t g = Channel(argb, 8);
    const std::uint32_t b = Channel(argb, 0);
    switch (format) {
    case ImageFormat::A8R8G8B8:
        return argb;
    case ImageFormat::X8R8G8B8:
        return argb | 0xFF000000u;
    case ImageFormat::R8G8B8:
        return argb & 0x00FFFFFFu;
    case ImageFormat::R5G6B5:
        return (Narrow(r, 31) << 11) | (Narrow(g, 63) << 5) | Narrow(b, 31);
    case ImageFormat::X1R5G5B5:
        return 0x8000u | (Narrow(r, 31) << 10) | (Narrow(g, 31) << 5) | Narrow(b, 31);
    case ImageFormat::A1R5G5B5:
        return (Narrow(a, 1) << 15) | (Narrow(r, 31) << 10) | (Narrow(g, 31) << 5) | Narrow(b, 31);
    case ImageFormat::A4R4G4B4:
        return (Narrow(a, 15) << 12) | (Narrow(r, 15) << 8) | (Narrow(g, 15) << 4) | Narrow(b, 15);
    case ImageFormat::L8:
        return (r + g + b + 1) / 3;
    case ImageFormat::A8L8:
        return (a << 8) | ((r + g + b + 1) / 3);
    default:
        return 0;
    }
}

std::uint32_t UnpackColor(ImageFormat format, std::uint32_t packed)
{
    switch (format) {
    case ImageFormat::A8R8G8B8:
        return packed;
    case ImageFormat::X8R8G8B8:
    case ImageFormat::R8G8B8:
        return packed | 0xFF000000u;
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
    case ImageFormat::L8:
        return Argb(0xFF, packed & 0xFF, packed & 0xFF, packed & 0xFF);
    case ImageFormat::A8L8:
        return Argb((packed >> 8) & 0xFF, packed & 0xFF, packed & 0xFF, packed & 0xFF);
    default:
        return 0;
    }
}

void EncodeRows(const ArgbImage& image, ImageFormat format, std::uint8_t* target, std::size_t pitch)
{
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

void ApplyColorKey(ArgbImage& image, std::uint32_t key)
{
    std::replace(image.pixels.begin(), image.pixels.end(), key, 0u);
}

namespace {

// For each destination column (or row): the two source texels and the weight of the second.
struct LinearTap {
    std::uint32_t first;
    std::uint32_t second;
    float weight;
};

std::vector<LinearTap> LinearTaps(std::uint32_t sourceSize, std::uint32_t targetSize)
{
    std::vector<LinearTap> taps(targetSize);
    const double scale = static_cast<double>(sourceSize) / targetSize;
    for (std::uint32_t i = 0; i < targetSize; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const double base = std::floor(centre);
        const auto clampIndex = [sourceSize](double v) {
            return static_cast<std::uint32_t>(std::clamp(v, 0.0, static_cast<double>(sourceSize - 1)));
        };
        taps[i] = {clampIndex(base), clampIndex(base + 1), static_cast<float>(centre - base)};
    }
    return taps;
}

std::uint32_t Blend(std::uint32_t c00, std::uint32_t c10, std::uint32_t c01, std::uint32_t c11, float wx, float wy)
{
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float top = Channel(c00, shift) * (1 - wx) + Channel(c10, shift) * wx;
        const float bottom = Channel(c01, shift) * (1 - wx) + Channel(c11, shift) * wx;
        const float value = top * (1 - wy) + bottom * wy;
        result |= static_cast<std::uint32_t>(std::min(255.0f, value + 0.5f)) << shift;
    }
    return result;
}

} // namespace

void ResizeImage(const ArgbImage& source, std::uint32_t width, std::uint32_t height, ResizeFilter filter,
                 ArgbImage& target)
{
    target.Resize(width, height);
    if (source.width == 0 || source.height == 0 || width == 0 || height == 0) {
        return;
    }
    if (filter == ResizeFilter::Point) {
        for (std::uint32_t y = 0; y < height; ++y) {
            const auto sy = static_cast<std::uint32_t>((2ull * y + 1) * source.height / (2ull * height));
            for (std::uint32_t x = 0; x < width; ++x) {
                const auto sx = static_cast<std::uint32_t>((2ull * x + 1) * source.width / (2ull * width));
                target.pixels[static_cast<std::size_t>(y) * width + x] = source.At(sx, sy);
            }
        }
        return;
    }
    const std::vector<LinearTap> columns = LinearTaps(source.width, width);
    const std::vector<LinearTap> rows = LinearTaps(source.height, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        const LinearTap& row = rows[y];
        for (std::uint32_t x = 0; x < width; ++x) {
            const LinearTap& column = columns[x];
            target.pixels[static_cast<std::size_t>(y) * width + x] =
                Blend(source.At(column.first, row.first), source.At(column.second, row.first),
                      source.At(column.first, row.second), source.At(column.second, row.second), column.weight,
                      row.weight);
        }
    }
}

} // namespace d3dx9
