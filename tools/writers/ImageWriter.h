// Small images made in code (solid colours, gradients, an alpha ramp, test patterns) and their
// files in every format the texture loader reads, for tests and the demo installation.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace QuorTools {

// Colours 0xAARRGGBB, row after row from the top.
struct TestImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(std::uint32_t x, std::uint32_t y) const { return pixels[y * width + x]; }
};

TestImage SolidImage(std::uint32_t width, std::uint32_t height, std::uint32_t argb);
// Each channel runs from `from` at the first column (or row) to `to` at the last:
// from + (to - from) * i / (n - 1), rounded down.
TestImage GradientImage(std::uint32_t width, std::uint32_t height, std::uint32_t from, std::uint32_t to,
                        bool horizontal);
// The colour rgb with alpha x * 255 / (width - 1) in column x, rounded down.
TestImage AlphaRamp(std::uint32_t width, std::uint32_t height, std::uint32_t rgb);
// Squares of cell x cell texels, first the top-left one.
TestImage Checkerboard(std::uint32_t width, std::uint32_t height, std::uint32_t cell, std::uint32_t first,
                       std::uint32_t second);
// Eight opaque vertical bars: white, yellow, cyan, green, magenta, red, blue, black.
TestImage ColourBars(std::uint32_t width, std::uint32_t height);

// BMP: 8 bits (palette of the image's colours, at most 256), 16 (X1R5G5B5), 24 or 32 bits
// (alpha byte stored, no alpha mask). Bottom-up rows. Empty when the image does not fit.
std::vector<std::uint8_t> EncodeBmp(const TestImage& image, int bits);
// BMP with run-length encoded rows: 8 bits (BI_RLE8) or 4 bits (BI_RLE4, at most 16 colours).
// Repeats become runs, other texels absolute groups. Texels of the colour `skipped` (when given)
// are left out with delta and end-of-line escapes; they read back as palette entry 0, the
// smallest colour of the image. Empty when the image does not fit.
std::vector<std::uint8_t> EncodeBmpRle(const TestImage& image, int bits, std::optional<std::uint32_t> skipped = {});
// TGA: 24 or 32 bits (8 alpha bits declared), top-down, optionally run-length encoded;
// 8 bits is a colour-mapped file with a 32-bit palette.
std::vector<std::uint8_t> EncodeTga(const TestImage& image, int bits, bool runLength);

enum class PngLayout { Grey, GreyAlpha, Rgb, Rgba, Palette, PaletteAlpha };
// Grey layouts store the red channel. Palette layouts hold the image's colours (at most 256);
// PaletteAlpha adds their alpha in a tRNS chunk.
std::vector<std::uint8_t> EncodePng(const TestImage& image, PngLayout layout);
std::vector<std::uint8_t> EncodeJpeg(const TestImage& image, int quality);

enum class DdsLayout { A8R8G8B8, X8R8G8B8, R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4, L8, DXT1, DXT3, DXT5 };
// A 2D texture with `levels` levels, each the 2x2 mean of the one before. Narrowing to fewer
// bits rounds to nearest; L8 stores the red channel. DXT blocks take the block's darkest and
// brightest colours as end points (exact for blocks of one or two colours); DXT1 blocks with a
// texel of alpha below 128 use the transparent mode.
std::vector<std::uint8_t> EncodeDds(const TestImage& image, DdsLayout layout, std::uint32_t levels = 1);

// Damaged files, for tests and fuzz seeds.
// An 8 x 8 grey JPEG whose scan names an AC Huffman table that no DHT segment defines: a
// progressive file (a DC scan, then an AC scan of coefficients 1 to 63) or a baseline one.
std::vector<std::uint8_t> JpegWithUndefinedHuffmanTable(bool progressive);
// A 4 x 1 grey PNG whose zlib stream copies with distance code 30, which deflate leaves undefined.
std::vector<std::uint8_t> PngWithInvalidDistance();
// An uncompressed TGA of the image that ends after its first `rows` rows.
std::vector<std::uint8_t> TruncatedTga(const TestImage& image, int bits, std::uint32_t rows);

} // namespace QuorTools
