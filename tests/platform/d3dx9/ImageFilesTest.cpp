// BMP, TGA, PNG and JPEG files as the loader sees them: the format each file declares and its
// texels, with alpha only where the file has it.
#include <gtest/gtest.h>

#include <functional>

#include "SampleImage.h"
#include "d3dx9/Image.h"
#include "writers/ImageWriter.h"

using d3dx9::FileKind;
using d3dx9::ImageFormat;
using QuorTools::PngLayout;
using QuorTools::TestImage;

namespace {

std::span<const std::uint8_t> View(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.data(), bytes.size()};
}

std::uint32_t Opaque(std::uint32_t c)
{
    return c | 0xFF000000u;
}
std::uint32_t Same(std::uint32_t c)
{
    return c;
}
std::uint32_t GreyOpaque(std::uint32_t c)
{
    return 0xFF000000u | ((c >> 16) & 0xFF) * 0x010101u;
}
std::uint32_t GreyAlpha(std::uint32_t c)
{
    return (c & 0xFF000000u) | ((c >> 16) & 0xFF) * 0x010101u;
}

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
    ASSERT_TRUE(d3dx9::DescribeImage(View(file), description));
    EXPECT_EQ(description.kind, c.kind);
    EXPECT_EQ(description.format, c.format);
    EXPECT_EQ(description.width, 4u);
    EXPECT_EQ(description.height, 2u);
    EXPECT_EQ(description.mipLevels, 1u);

    d3dx9::ArgbImage decoded;
    ASSERT_TRUE(d3dx9::DecodeImage(View(file), description, decoded));
    ASSERT_EQ(decoded.pixels.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(decoded.pixels[i], c.expected(image.pixels[i])) << c.name << " texel " << i;
    }
}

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
    const TestImage image = QuorTools::SolidImage(3, 1, 0x00102030);
    const auto file = QuorTools::EncodeBmp(image, 16);
    d3dx9::ImageDescription description;
    d3dx9::ArgbImage decoded;
    ASSERT_TRUE(d3dx9::DecodeImage(View(file), description, decoded));
    EXPECT_EQ(description.format, ImageFormat::X1R5G5B5);
    // r 16 -> 2, g 32 -> 4, b 48 -> 6 in five bits, widened by repeating the high bits: 16, 33, 49.
    EXPECT_EQ(decoded.pixels[0], 0xFF102131u);
}

TEST(ImageFiles, JpegIsOpaqueAndCloseToTheColours)
{
    const TestImage image = QuorTools::SolidImage(16, 16, 0xFF4080C0);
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
        for (std::size_t keep : {std::size_t{0}, std::size_t{1}, std::size_t{10}, good.size() / 2, good.size() - 1}) {
            const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(keep));
            d3dx9::ImageDescription description;
            d3dx9::ArgbImage decoded;
            // Either refused, or (a truncated TGA or JPEG stream) decoded at the declared size.
            if (d3dx9::DecodeImage(View(cut), description, decoded)) {
                EXPECT_EQ(decoded.pixels.size(), static_cast<std::size_t>(description.width) * description.height);
            }
        }
    }
    const std::vector<std::uint8_t> noise = {'B', 'M', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    d3dx9::ImageDescription description;
    EXPECT_FALSE(d3dx9::DescribeImage(View(noise), description));
}

TEST(ImageFiles, RefusesSidesBeyondTheLimit)
{
    // A PNG header claiming 9000 x 1 texels.
    auto file = QuorTools::EncodePng(QuorTools::SolidImage(1, 1, 0xFF000000), PngLayout::Rgb);
    file[16] = 0;
    file[17] = 0;
    file[18] = 0x23;
    file[19] = 0x28;
    d3dx9::ImageDescription description;
    EXPECT_FALSE(d3dx9::DescribeImage(View(file), description));
}

} // namespace

namespace {

TEST(ImageFiles, JpegWithMoreHuffmanSymbolsThanATableHoldsIsRefused)
{
    auto file = QuorTools::EncodeJpeg(QuorTools::SolidImage(8, 8, 0xFF808080), 90);
    d3dx9::ImageDescription description;
    ASSERT_TRUE(d3dx9::DescribeImage(View(file), description));
    std::size_t dht = 0;
    for (std::size_t i = 2; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == 0xC4) {
            dht = i;
            break;
        }
    }
    ASSERT_NE(dht, 0u);
    // The counts follow the marker, its length and the table's class byte: make them 16 x 255.
    for (std::size_t i = 0; i < 16; ++i) {
        file[dht + 5 + i] = 0xFF;
    }
    d3dx9::ArgbImage decoded;
    EXPECT_FALSE(d3dx9::DescribeImage(View(file), description));
    EXPECT_FALSE(d3dx9::DecodeImage(View(file), description, decoded));
    // Fill bytes before the start marker still make a JPEG for the decoder; the table length
    // here runs far past the file.
    const std::vector<std::uint8_t> filled = {0xFF, 0xFF, 0xD8, 0xFF, 0xC4, 0xD3, 0x96, 0x03, 0x00,
                                              0x30, 0x60, 0x00, 0x00, 0x00, 0x40, 0x7A, 0x09};
    EXPECT_FALSE(d3dx9::DescribeImage(View(filled), description));
    EXPECT_FALSE(d3dx9::DecodeImage(View(filled), description, decoded));
}

} // namespace
