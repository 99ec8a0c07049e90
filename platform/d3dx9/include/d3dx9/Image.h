// Image files in memory, independent of any device: what a file holds (size and pixel
// format), its pixels as 32-bit colours, DDS files read by our own reader, resizing, the
// colour key, and the formats a texture is made in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace d3dx9 {

// Pixel formats by their Direct3D surface format numbers.
enum class ImageFormat : std::uint32_t {
    Unknown = 0,
    R8G8B8 = 20,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    P8 = 41,
    L8 = 50,
    A8L8 = 51,
    DXT1 = 0x31545844, // 'DXT1'
    DXT3 = 0x33545844, // 'DXT3'
    DXT5 = 0x35545844, // 'DXT5'
};

enum class FileKind : std::uint32_t { Bmp = 0, Jpg = 1, Tga = 2, Png = 3, Dds = 4 };

struct ImageDescription {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t mipLevels = 1; // levels stored in the file
    ImageFormat format = ImageFormat::Unknown;
    FileKind kind = FileKind::Bmp;
};

// Pixels as 0xAARRGGBB, row after row without padding. Formats without alpha read as 0xFF.
struct ArgbImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> pixels;

    void Resize(std::uint32_t w, std::uint32_t h)
    {
        width = w;
        height = h;
        pixels.assign(static_cast<std::size_t>(w) * h, 0u);
    }
    std::uint32_t At(std::uint32_t x, std::uint32_t y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// No side may exceed this: a damaged header must not make us allocate gigabytes.
inline constexpr std::uint32_t kMaxImageSide = 8192;

bool IsCompressed(ImageFormat format);
bool HasAlpha(ImageFormat format);
// Bytes per pixel of an uncompressed format; bytes per 4x4 block of a compressed one.
std::uint32_t FormatUnitBytes(ImageFormat format);
// Bytes of one row of pixels (or of 4x4 blocks) and the number of such rows.
std::uint32_t RowBytes(ImageFormat format, std::uint32_t width);
std::uint32_t RowCount(ImageFormat format, std::uint32_t height);

// The texture formats the device offers.
bool IsTextureFormat(ImageFormat format);
// The offered format a texture of that format is made in: the format itself when offered,
// else X8R8G8B8 when it has no alpha and A8R8G8B8 when it has.
ImageFormat RequiredFormat(ImageFormat format);

// Size and format of a BMP, TGA, PNG, JPEG or DDS file; false when it is none of them.
bool DescribeImage(std::span<const std::uint8_t> file, ImageDescription& description);
// The first level of the file as colours (DXT blocks decoded); false on damaged data.
bool DecodeImage(std::span<const std::uint8_t> file, ImageDescription& description, ArgbImage& image);
// The same for a file DescribeImage has just accepted into `description`: its checks are not
// run again.
bool DecodeDescribedImage(std::span<const std::uint8_t> file, const ImageDescription& description, ArgbImage& image);

// ---- DDS ---------------------------------------------------------------------------

struct DdsLevel {
    std::uint32_t width;
    std::uint32_t height;
    std::span<const std::uint8_t> data; // rows (of pixels or of 4x4 blocks) without padding
};

struct DdsImage {
    ImageFormat format = ImageFormat::Unknown;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<DdsLevel> levels; // the levels wholly inside the file, at least one
};

// Uncompressed (the 16-, 24- and 32-bit colour layouts and 8-bit luminance) and DXT1/3/5 files
// with a plain 2D texture. Levels point into file. False for anything else or short data.
bool ReadDds(std::span<const std::uint8_t> file, DdsImage& image);
// One level as colours.
void DecodeDdsLevel(ImageFormat format, const DdsLevel& level, ArgbImage& image);
// One 4x4 block of a DXT format into 16 colours, row by row.
void DecodeDxtBlock(ImageFormat format, const std::uint8_t* block, std::uint32_t texels[16]);

// ---- pixel work --------------------------------------------------------------------

enum class ResizeFilter { None, Point, Linear };

// None copies the overlap at the top left and leaves the rest transparent black. Point takes
// the source texel under each destination texel's centre. Linear, on an axis that grows or
// keeps its size, blends the two source texels nearest to that centre (edges clamped); on an
// axis that shrinks it averages the source texels the destination texel covers, weighted by
// how much of each it covers, so a picture shrunk many times over keeps all of its texels'
// colour (at half size both ways give the same pairs).
void ResizeImage(const ArgbImage& source, std::uint32_t width, std::uint32_t height, ResizeFilter filter,
                 ArgbImage& target);
// Texels equal to key (all 32 bits) become transparent black.
void ApplyColorKey(ArgbImage& image, std::uint32_t key);

// One colour in an uncompressed format and back. Narrowing rounds to nearest; widening
// repeats the high bits (5-bit 31 becomes 255). Luminance is the rounded mean of r, g and b.
std::uint32_t PackColor(ImageFormat format, std::uint32_t argb);
std::uint32_t UnpackColor(ImageFormat format, std::uint32_t packed);
// Writes the image in an uncompressed format, each row pitch bytes after the previous.
void EncodeRows(const ArgbImage& image, ImageFormat format, std::uint8_t* target, std::size_t pitch);
// Reads width x height texels of an uncompressed format, each row pitch bytes after the
// previous, into image.
void DecodeRows(const std::uint8_t* source, std::size_t pitch, ImageFormat format, std::uint32_t width,
                std::uint32_t height, ArgbImage& image);

} // namespace d3dx9
