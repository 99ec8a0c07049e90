// BMP, TGA, PNG and JPEG files as the loader sees them: the format each file declares and its
// texels, with alpha only where the file has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "SampleImage.h"
#include "d3dx9/Image.h"
#include "writers/ImageWriter.h"

using d3dx9::FileKind;
using d3dx9::ImageFormat;
using QuorTools::PngLayout;
using QuorTools::TestImage;

namespace {

// Wraps the vector's bytes without copying them, so the vector must outlive the span.
std::span<const std::uint8_t> View(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.data(), bytes.size()};
}

// Expected texel for files that store no alpha: the written colour, forced opaque.
std::uint32_t Opaque(std::uint32_t c)
{
    return c | 0xFF000000u;
}
// Expected texel for files that keep alpha exactly as written.
std::uint32_t Same(std::uint32_t c)
{
    return c;
}
// Grey layouts are expected to carry the written red byte into all three channels, so 0x80123456
// becomes 0xFF121212.
std::uint32_t GreyOpaque(std::uint32_t c)
{
    return 0xFF000000u | ((c >> 16) & 0xFF) * 0x010101u;
}
// Works like GreyOpaque but keeps the written alpha, so 0x80123456 becomes 0x80121212.
std::uint32_t GreyAlpha(std::uint32_t c)
{
    return (c & 0xFF000000u) | ((c >> 16) & 0xFF) * 0x010101u;
}

// Describes one lossless case: how to write the sample, the kind and format the description must
// report, and how each written texel maps to its decoded value.
struct FileCase {
    const char* name;
    std::function<std::vector<std::uint8_t>(const TestImage&)> encode;
    FileKind kind;
    ImageFormat format;
    std::uint32_t (*expected)(std::uint32_t);
};

class LosslessFiles : public testing::TestWithParam<FileCase> {};

TEST_P(LosslessFiles, DeclaredFormatAndTexels)
{
    const FileCase& c = GetParam();
    const TestImage image = Sample();
    const auto file = c.encode(image);
    ASSERT_FALSE(file.empty());
    d3dx9::ImageDescription description;
    // The file is described first on its own, and that description is then handed to DecodeImage.
    ASSERT_TRUE(d3dx9::DescribeImage(View(file), description));
    EXPECT_EQ(description.kind, c.kind);
    EXPECT_EQ(description.format, c.format);
    EXPECT_EQ(description.width, 4u);
    EXPECT_EQ(description.height, 2u);
    // Every file in this suite holds a single level, DDS included.
    EXPECT_EQ(description.mipLevels, 1u);

    d3dx9::ArgbImage decoded;
    ASSERT_TRUE(d3dx9::DecodeImage(View(file), description, decoded));
    ASSERT_EQ(decoded.pixels.size(), 8u);
    // Texels are compared in storage order, so a reader that flips the rows of a bottom-up BMP or
    // TGA fails here.
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(decoded.pixels[i], c.expected(image.pixels[i])) << c.name << " texel " << i;
    }
}

// Alpha is expected back only where the layout carries it: the 8-bit and 32-bit TGA, RGBA and
// palette-with-transparency PNG, and A8R8G8B8 DDS; BMP and the plain RGB or palette files come
// back opaque.
INSTANTIATE_TEST_SUITE_P(
    Files, LosslessFiles,
    testing::Values(
        FileCase{"bmp8", [](const TestImage& i) { return QuorTools::EncodeBmp(i, 8); }, FileKind::Bmp, ImageFormat::P8,
                 Opaque},
        FileCase{"bmp24", [](const TestImage& i) { return QuorTools::EncodeBmp(i, 24); }, FileKind::Bmp,
                 ImageFormat::R8G8B8, Opaque},
        FileCase{"bmp32", [](const TestImage& i) { return QuorTools::EncodeBmp(i, 32); }, FileKind::Bmp,
                 ImageFormat::X8R8G8B8, Opaque},
        FileCase{"tga8", [](const TestImage& i) { return QuorTools::EncodeTga(i, 8, false); }, FileKind::Tga,
                 ImageFormat::P8, Same},
        FileCase{"tga24", [](const TestImage& i) { return QuorTools::EncodeTga(i, 24, false); }, FileKind::Tga,
                 ImageFormat::R8G8B8, Opaque},
        FileCase{"tga32", [](const TestImage& i) { return QuorTools::EncodeTga(i, 32, false); }, FileKind::Tga,
                 ImageFormat::A8R8G8B8, Same},
        FileCase{"tga32rle", [](const TestImage& i) { return QuorTools::EncodeTga(i, 32, true); }, FileKind::Tga,
                 ImageFormat::A8R8G8B8, Same},
        FileCase{"pnggrey", [](const TestImage& i) { return QuorTools::EncodePng(i, PngLayout::Grey); }, FileKind::Png,
                 ImageFormat::L8, GreyOpaque},
        FileCase{"pnggreyalpha", [](const TestImage& i) { return QuorTools::EncodePng(i, PngLayout::GreyAlpha); },
                 FileKind::Png, ImageFormat::A8L8, GreyAlpha},
        FileCase{"pngrgb", [](const TestImage& i) { return QuorTools::EncodePng(i, PngLayout::Rgb); }, FileKind::Png,
                 ImageFormat::R8G8B8, Opaque},
        FileCase{"pngrgba", [](const TestImage& i) { return QuorTools::EncodePng(i, PngLayout::Rgba); }, FileKind::Png,
                 ImageFormat::A8R8G8B8, Same},
        FileCase{"pngpalette", [](const TestImage& i) { return QuorTools::EncodePng(i, PngLayout::Palette); },
                 FileKind::Png, ImageFormat::P8, Opaque},
        FileCase{"pngpalettealpha", [](const TestImage& i) { return QuorTools::EncodePng(i, PngLayout::PaletteAlpha); },
                 FileKind::Png, ImageFormat::P8, Same},
        FileCase{"ddsargb", [](const TestImage& i) { return QuorTools::EncodeDds(i, QuorTools::DdsLayout::A8R8G8B8); },
                 FileKind::Dds, ImageFormat::A8R8G8B8, Same},
        FileCase{"ddsrgb", [](const TestImage& i) { return QuorTools::EncodeDds(i, QuorTools::DdsLayout::R8G8B8); },
                 FileKind::Dds, ImageFormat::R8G8B8, Opaque}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(ImageFiles, SixteenBitBmpRoundsEachChannelToFiveBits)
{
    // The source alpha is 0, but the decode must give 0xFF, since X1R5G5B5 stores no alpha.
    const TestImage image = QuorTools::SolidImage(3, 1, 0x00102030);
    const auto file = QuorTools::EncodeBmp(image, 16);
    d3dx9::ImageDescription description;
    d3dx9::ArgbImage decoded;
    // The description starts empty here, and DecodeImage fills it itself, as the format check that
    // follows shows.
    ASSERT_TRUE(d3dx9::DecodeImage(View(file), description, decoded));
    EXPECT_EQ(description.format, ImageFormat::X1R5G5B5);
    // r 16 -> 2, g 32 -> 4, b 48 -> 6 in five bits, widened by repeating the high bits: 16, 33, 49.
    EXPECT_EQ(decoded.pixels[0], 0xFF102131u);
}

TEST(ImageFiles, JpegIsOpaqueAndCloseToTheColours)
{
    const TestImage image = QuorTools::SolidImage(16, 16, 0xFF4080C0);
    // Quality 95 still loses a little, so each channel may be off by up to 3 while alpha must be
    // exactly opaque.
    const auto file = QuorTools::EncodeJpeg(image, 95);
    d3dx9::ImageDescription description;
    d3dx9::ArgbImage decoded;
    ASSERT_TRUE(d3dx9::DecodeImage(View(file), description, decoded));
    EXPECT_EQ(description.kind, FileKind::Jpg);
    EXPECT_EQ(description.format, ImageFormat::X8R8G8B8);
    for (std::uint32_t c : decoded.pixels) {
        EXPECT_EQ(c >> 24, 0xFFu);
        EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), 0x40, 3);
        EXPECT_NEAR(static_cast<int>((c >> 8) & 0xFF), 0x80, 3);
        EXPECT_NEAR(static_cast<int>(c & 0xFF), 0xC0, 3);
    }
}

TEST(ImageFiles, PngWithTransparentColourDeclaresAlpha)
{
    // A palette PNG with tRNS declares P8; an RGB PNG is R8G8B8 until a tRNS chunk says otherwise.
    const auto file = QuorTools::EncodePng(QuorTools::AlphaRamp(4, 1, 0x00FF00), PngLayout::PaletteAlpha);
    d3dx9::ImageDescription description;
    d3dx9::ArgbImage decoded;
    ASSERT_TRUE(d3dx9::DecodeImage(View(file), description, decoded));
    // Alpha x * 255 / 3: 0, 85, 170, 255.
    EXPECT_EQ(decoded.pixels[0], 0x0000FF00u);
    EXPECT_EQ(decoded.pixels[1], 0x5500FF00u);
    EXPECT_EQ(decoded.pixels[2], 0xAA00FF00u);
    EXPECT_EQ(decoded.pixels[3], 0xFF00FF00u);
}

TEST(ImageFiles, DamagedFilesFailCleanly)
{
    const TestImage image = Sample();
    const std::vector<std::vector<std::uint8_t>> goods = {
        QuorTools::EncodeBmp(image, 24), QuorTools::EncodeTga(image, 32, true),
        QuorTools::EncodePng(image, PngLayout::Rgba), QuorTools::EncodeJpeg(image, 80),
        QuorTools::EncodeDds(image, QuorTools::DdsLayout::DXT5)};
    for (const auto& good : goods) {
        // Each good file is cut to nothing, to 1 and 10 bytes, to half and to one byte short.
        for (std::size_t keep : {std::size_t{0}, std::size_t{1}, std::size_t{10}, good.size() / 2, good.size() - 1}) {
            const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(keep));
            d3dx9::ImageDescription description;
            d3dx9::ArgbImage decoded;
            // Either refused, or (a truncated run-length TGA or JPEG stream) decoded at the declared size.
            if (d3dx9::DecodeImage(View(cut), description, decoded)) {
                // When a cut file is accepted anyway, the texel count must match the declared
                // sides, so no short buffer is handed back.
                EXPECT_EQ(decoded.pixels.size(), static_cast<std::size_t>(description.width) * description.height);
            }
        }
    }
    // The buffer starts with the BMP signature but holds only 14 bytes, the file header with no
    // info header after it.
    const std::vector<std::uint8_t> noise = {'B', 'M', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    d3dx9::ImageDescription description;
    EXPECT_FALSE(d3dx9::DescribeImage(View(noise), description));
}

TEST(ImageFiles, RefusesSidesBeyondTheLimit)
{
    // A PNG header claiming 9000 x 1 texels.
    auto file = QuorTools::EncodePng(QuorTools::SolidImage(1, 1, 0xFF000000), PngLayout::Rgb);
    // A PNG's width is big-endian at bytes 16 to 19, after the 8-byte signature, the chunk length
    // and the IHDR tag; 0x2328 = 9000.
    file[16] = 0;
    file[17] = 0;
    file[18] = 0x23;
    file[19] = 0x28;
    d3dx9::ImageDescription description;
    // The sides are refused at the describe step, before any decode is tried.
    EXPECT_FALSE(d3dx9::DescribeImage(View(file), description));
}

} // namespace

namespace {

TEST(ImageFiles, JpegWithMoreHuffmanSymbolsThanATableHoldsIsRefused)
{
    auto file = QuorTools::EncodeJpeg(QuorTools::SolidImage(8, 8, 0xFF808080), 90);
    d3dx9::ImageDescription description;
    // The unchanged file must describe, so the refusal below can only come from the altered
    // counts.
    ASSERT_TRUE(d3dx9::DescribeImage(View(file), description));
    std::size_t dht = 0;
    // The search starts at 2 to step over the start-of-image marker at the front.
    for (std::size_t i = 2; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == 0xC4) {
            dht = i;
            break;
        }
    }
    // Since the search starts at 2, an offset of 0 can only mean that no table marker was found.
    ASSERT_NE(dht, 0u);
    // The counts follow the marker, its length and the table's class byte: make them 16 x 255.
    for (std::size_t i = 0; i < 16; ++i) {
        // dht + 2 and + 3 hold the length and dht + 4 the class byte, so the 16 counts start at
        // dht + 5; their sum, 4080, exceeds the 256 values a byte symbol can take.
        file[dht + 5 + i] = 0xFF;
    }
    d3dx9::ArgbImage decoded;
    // Describing has to reject the file on its own, not only decoding.
    EXPECT_FALSE(d3dx9::DescribeImage(View(file), description));
    EXPECT_FALSE(d3dx9::DecodeImage(View(file), description, decoded));
    // Fill bytes before the start marker still make a JPEG for the decoder; the table length
    // here runs far past the file.
    const std::vector<std::uint8_t> filled = {0xFF, 0xFF, 0xD8, 0xFF, 0xC4, 0xD3, 0x96, 0x03, 0x00,
                                              0x30, 0x60, 0x00, 0x00, 0x00, 0x40, 0x7A, 0x09};
    // Both the describe and the decode must stop at the table length instead of reading past the
    // 17 bytes given.
    EXPECT_FALSE(d3dx9::DescribeImage(View(filled), description));
    EXPECT_FALSE(d3dx9::DecodeImage(View(filled), description, decoded));
}

} // namespace

namespace {

std::vector<std::uint8_t> BmpWithIndexPastPalette()
{
    // Two colours make a two-entry palette; index 7 names an entry the file does not hold.
    auto file = QuorTools::EncodeBmp(QuorTools::Checkerboard(4, 2, 1, 0xFF000000, 0xFFFFFFFF), 8);
    // The data offset sits at bytes 10 to 13, lowest byte first; the two low bytes are enough for
    // a file this small.
    const std::uint32_t dataOffset = file[10] | (file[11] << 8);
    // Changes the second texel of the first stored row; a row of 4 one-byte texels needs no
    // padding, so that texel sits right after the offset.
    file[dataOffset + 1] = 7;
    return file;
}

struct DamagedCase {
    const char* name;
    // Builds the damaged file only when its test runs.
    std::function<std::vector<std::uint8_t>()> file;
};

class DamagedFiles : public testing::TestWithParam<DamagedCase> {};

// Files the decoder would have turned into texels from memory it never wrote.
TEST_P(DamagedFiles, AreRefused)
{
    const auto file = GetParam().file();
    ASSERT_FALSE(file.empty());
    d3dx9::ImageDescription description;
    d3dx9::ArgbImage decoded;
    // Both entry points are checked, because DecodeImage does not depend on an earlier
    // DescribeImage.
    EXPECT_FALSE(d3dx9::DescribeImage(View(file), description));
    EXPECT_FALSE(d3dx9::DecodeImage(View(file), description, decoded));
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFiles,
    testing::Values(
        DamagedCase{"jpeg_progressive_undefined_ac_table",
                    [] { return QuorTools::JpegWithUndefinedHuffmanTable(true); }},
        DamagedCase{"jpeg_baseline_undefined_ac_table", [] { return QuorTools::JpegWithUndefinedHuffmanTable(false); }},
        DamagedCase{"png_undefined_distance_code", [] { return QuorTools::PngWithInvalidDistance(); }},
        DamagedCase{"png_stream_cut_short",
                    [] {
                        // The IDAT chunk loses the last 16 bytes of its stream and says so in its length.
                        auto file = QuorTools::EncodePng(QuorTools::ColourBars(64, 16), PngLayout::Rgb);
                        // `std::begin("IDAT") + 4` stops before the literal's terminating zero, so
                        // only the four tag letters are matched.
                        const auto idat =
                            std::search(file.begin(), file.end(), std::begin("IDAT"), std::begin("IDAT") + 4);
                        const auto at = static_cast<std::size_t>(idat - file.begin());
                        // The chunk length is the big-endian word in the four bytes just before
                        // the tag.
                        const std::uint32_t length = (std::uint32_t{file[at - 4]} << 24) | (file[at - 3] << 16) |
                                                     (file[at - 2] << 8) | file[at - 1];
                        const std::uint32_t shorter = length - 16;
                        for (int i = 0; i < 4; ++i) {
                            file[at - 4 + static_cast<std::size_t>(i)] =
                                static_cast<std::uint8_t>(shorter >> (24 - 8 * i));
                        }
                        // Chunk data starts 4 bytes after the start of the tag; the last 16 data
                        // bytes are removed and the CRC after them stays.
                        const auto dataEnd = file.begin() + static_cast<long>(at + 4 + length);
                        file.erase(dataEnd - 16, dataEnd);
                        return file;
                    }},
        DamagedCase{"png_empty_first_idat",
                    [] {
                        // An empty IDAT chunk (CRC 35 AF 06 1E) before the one with the stream.
                        auto file = QuorTools::EncodePng(QuorTools::ColourBars(8, 2), PngLayout::Rgb);
                        const auto idat =
                            std::search(file.begin(), file.end(), std::begin("IDAT"), std::begin("IDAT") + 4);
                        const std::vector<std::uint8_t> empty = {0,   0,   0,    0,    'I',  'D',
                                                                 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
                        // Inserting at idat - 4 places the whole new chunk before the real chunk's
                        // length field, so that chunk stays intact behind it.
                        file.insert(idat - 4, empty.begin(), empty.end());
                        return file;
                    }},
        DamagedCase{"png_chunk_past_the_end_after_the_stream",
                    [] {
                        // A whole stream, then an IDAT chunk that claims 1.1 GB the file does not hold.
                        auto file = QuorTools::EncodePng(QuorTools::ColourBars(8, 2), PngLayout::Rgb);
                        const auto iend =
                            std::search(file.begin(), file.end(), std::begin("IEND"), std::begin("IEND") + 4);
                        // Removes IEND's length, tag and CRC, so the appended chunk header becomes
                        // the end of the file.
                        file.erase(iend - 4, file.end());
                        const std::vector<std::uint8_t> claim = {0x45, 0x4E, 0x44, 0x6B, 'I',  'D',
                                                                 'A',  'T',  0xAE, 0x42, 0x60, 0x82};
                        // Only the 12 bytes of length, tag and CRC are added, with none of the
                        // data the length claims.
                        file.insert(file.end(), claim.begin(), claim.end());
                        return file;
                    }},
        DamagedCase{"tga_two_of_64_rows",
                    [] { return QuorTools::TruncatedTga(QuorTools::SolidImage(64, 64, 0xFF112233), 32, 2); }},
        DamagedCase{"tga24_one_row_short",
                    [] { return QuorTools::TruncatedTga(QuorTools::SolidImage(8, 8, 0xFF112233), 24, 7); }},
        DamagedCase{"bmp24_half_the_rows",
                    [] {
                        auto file = QuorTools::EncodeBmp(QuorTools::ColourBars(8, 8), 24);
                        // Halving the file keeps the headers but only part of the 8 rows of texel
                        // bytes.
                        file.resize(file.size() / 2);
                        return file;
                    }},
        DamagedCase{"bmp8_index_past_palette", BmpWithIndexPastPalette}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST(ImageFiles, BmpWithoutTheLastRowsPaddingIsRead)
{
    // 3 x 2 at 24 bits: rows of 9 bytes padded to 12; the last row's 3 padding bytes are gone.
    const TestImage image = QuorTools::ColourBars(3, 2);
    auto file = QuorTools::EncodeBmp(image, 24);
    // Only trailing padding goes and every texel byte stays, so the reader must accept a last row
    // without its padding.
    file.resize(file.size() - 3);
    d3dx9::ImageDescription description;
    d3dx9::ArgbImage decoded;
    ASSERT_TRUE(d3dx9::DecodeImage(View(file), description, decoded));
    EXPECT_EQ(decoded.pixels, image.pixels);
}

struct RleCase {
    const char* name;
    int bits;
    TestImage image;
    // A colour the RLE writer is given to leave out of the runs; empty means every texel is
    // written.
    std::optional<std::uint32_t> skipped;
};

class RleBitmaps : public testing::TestWithParam<RleCase> {};

TEST_P(RleBitmaps, ReadBackAsWritten)
{
    const RleCase& c = GetParam();
    const auto file = QuorTools::EncodeBmpRle(c.image, c.bits, c.skipped);
    ASSERT_FALSE(file.empty());
    d3dx9::ImageDescription description;
    ASSERT_TRUE(d3dx9::DescribeImage(View(file), description));
    EXPECT_EQ(description.kind, FileKind::Bmp);
    EXPECT_EQ(description.format, ImageFormat::P8);
    EXPECT_EQ(description.width, c.image.width);
    EXPECT_EQ(description.height, c.image.height);
    d3dx9::ArgbImage decoded;
    ASSERT_TRUE(d3dx9::DecodeImage(View(file), description, decoded));
    // The smallest opaque colour is taken over every texel, the skipped colour included; in RleMix
    // this is black, 0xFF000000.
    std::uint32_t smallest = 0xFFFFFFFFu;
    for (std::uint32_t p : c.image.pixels) {
        smallest = std::min(smallest, p | 0xFF000000u);
    }
    ASSERT_EQ(decoded.pixels.size(), c.image.pixels.size());
    for (std::size_t i = 0; i < decoded.pixels.size(); ++i) {
        const std::uint32_t written = c.image.pixels[i] | 0xFF000000u;
        // Skipped texels read back as palette entry 0, the smallest colour.
        const bool skipped = c.skipped && written == (*c.skipped | 0xFF000000u);
        EXPECT_EQ(decoded.pixels[i], skipped ? smallest : written) << c.name << " texel " << i;
    }
}

TestImage RleMix()
{
    // Long runs, single texels, a stretch of all-different texels (absolute groups, odd and even)
    // and a skipped colour in the middle and at the ends of rows.
    TestImage image = QuorTools::SolidImage(21, 5, 0xFF0000FF);
    // With 7 texels and 6 colours, x = 0 and x = 6 both use colour 0, so the stretch in row 1
    // starts and ends in black.
    const std::uint32_t colours[] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF, 0xFF808080, 0xFFFFFF00};
    for (std::uint32_t x = 0; x < 7; ++x) {
        image.pixels[1 * 21 + 3 + x] = colours[x % 6];
        image.pixels[3 * 21 + 10 + x] = colours[(x + 2) % 6];
    }
    // Row 2 ends in six yellow texels, so in the skipped cases the skip runs right up to the end
    // of the row.
    for (std::uint32_t x = 15; x < 21; ++x) {
        image.pixels[2 * 21 + x] = 0xFFFFFF00;
    }
    // Single yellow texels appear in the middle of row 0 and at x = 0 of row 4, the start of a
    // row.
    image.pixels[0 * 21 + 9] = 0xFFFFFF00;
    image.pixels[4 * 21 + 0] = 0xFFFFFF00;
    return image;
}

INSTANTIATE_TEST_SUITE_P(
    Files, RleBitmaps,
    testing::Values(RleCase{"rle8_bars", 8, QuorTools::ColourBars(16, 4), {}},
                    RleCase{"rle4_bars", 4, QuorTools::ColourBars(16, 4), {}}, RleCase{"rle8_mix", 8, RleMix(), {}},
                    RleCase{"rle4_mix", 4, RleMix(), {}}, RleCase{"rle8_mix_skipped", 8, RleMix(), 0xFFFFFF00},
                    RleCase{"rle4_mix_skipped", 4, RleMix(), 0xFFFFFF00},
                    RleCase{"rle8_odd_width", 8, QuorTools::Checkerboard(7, 3, 1, 0xFF000000, 0xFFFFFFFF), {}}),
    [](const testing::TestParamInfo<RleCase>& info) { return std::string(info.param.name); });

// The escapes of a 4 x 2 RLE8 file, with its two-colour palette.
std::vector<std::uint8_t> Rle8File(std::initializer_list<std::uint8_t> data)
{
    // The black and white checkerboard gives palette entry 0 as black and entry 1 as white, as the
    // expected texels below confirm.
    auto file = QuorTools::EncodeBmpRle(QuorTools::Checkerboard(4, 2, 1, 0xFF000000, 0xFFFFFFFF), 8);
    const std::uint32_t dataOffset = file[10] | (file[11] << 8);
    // Cuts the file at the data offset, dropping the encoded texels, and appends the given escapes
    // in their place.
    file.resize(dataOffset);
    file.insert(file.end(), data);
    return file;
}

TEST(ImageFiles, RleEscapesThatLeaveThePictureOrEndEarlyAreRefused)
{
    // A count byte followed by a value is a run; 0,0 ends a line and 0,1 ends the bitmap;
    // 0,2,dx,dy moves the position; 0,n with n of 3 or more starts n literal indices, padded to an
    // even length.
    const std::vector<std::vector<std::uint8_t>> bad = {
        Rle8File({5, 1, 0, 1}), // a run of five in a row of four
        Rle8File({2, 1, 0, 3, 1, 0, 1, 0, 0, 1}), // an absolute group past the row's end
        Rle8File({0, 2, 5, 0, 0, 1}), // a delta past the right edge
        Rle8File({0, 2, 0, 2, 0, 1}), // a delta above the top row
        Rle8File({0, 0, 0, 0, 1, 1, 0, 1}), // an end of line past the top row, then a texel
        Rle8File({4, 1, 0, 0, 4, 0}), // no end of bitmap
        Rle8File({0, 4, 1, 0}), // an absolute group cut short
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        d3dx9::ImageDescription description;
        d3dx9::ArgbImage decoded;
        EXPECT_FALSE(d3dx9::DecodeImage(View(bad[i]), description, decoded)) << "case " << i;
    }
    // A delta that lands on the right edge, then a new line, is fine.
    const auto good = Rle8File({2, 1, 0, 2, 2, 0, 0, 0, 4, 0, 0, 1});
    d3dx9::ImageDescription description;
    d3dx9::ArgbImage decoded;
    // The delta 2,0 moves from x = 2 to x = 4, exactly the width, which is accepted because
    // nothing is written there before the end of line.
    ASSERT_TRUE(d3dx9::DecodeImage(View(good), description, decoded));
    // Bottom row first: two of entry 1 then two skipped (entry 0); the top row four of entry 0.
    const std::vector<std::uint32_t> expected = {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
                                                 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000};
    // decoded.pixels holds the top row first, so the bottom row's texels come second.
    EXPECT_EQ(decoded.pixels, expected);
}

} // namespace
