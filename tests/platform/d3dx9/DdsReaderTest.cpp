// Our DDS reader: headers, the levels inside the file, DXT blocks decoded as worked by hand,
// and damaged files refused.
#include <gtest/gtest.h>

#include <cstring>

#include "d3dx9/Image.h"
#include "writers/ImageWriter.h"

using d3dx9::ImageFormat;
using QuorTools::DdsLayout;

namespace {

// Wraps the vector's bytes without copying them, so the vector must outlive the span that the
// reader is given.
std::span<const std::uint8_t> View(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.data(), bytes.size()};
}

// Writes v into the four bytes starting at `at`, lowest byte first, which is the byte order of DDS
// header fields; `at + 4` must not pass the end of the vector.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

TEST(DdsBlocks, Dxt1FourColourModeInterpolatesThirds)
{
    // e0 = pure red, e1 = pure blue; texels 0-3 use indices 0, 1, 2, 3, the rest index 0.
    const std::uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x00, 0x00, 0x00};
    std::uint32_t texels[16];
    // The first endpoint is greater than the second as a 16-bit value, which selects the
    // four-colour mode: index 2 is the two-thirds blend toward e0 and index 3 the two-thirds blend
    // toward e1.
    d3dx9::DecodeDxtBlock(ImageFormat::DXT1, block, texels);
    EXPECT_EQ(texels[0], 0xFFFF0000u);
    EXPECT_EQ(texels[1], 0xFF0000FFu);
    EXPECT_EQ(texels[2], 0xFFAA0055u); // (2 * 255 + 0) / 3 = 170, (0 + 255) / 3 = 85
    // Index 3 weights e1 twice, so blue is (0 + 2 * 255) / 3 = 170 and red is 255 / 3 = 85.
    EXPECT_EQ(texels[3], 0xFF5500AAu);
    EXPECT_EQ(texels[15], 0xFFFF0000u);
}

TEST(DdsBlocks, Dxt1ThreeColourModeHasTransparentBlack)
{
    // These are the same two endpoints in the other order, so e0 <= e1 and the three-colour mode
    // applies: index 2 is the mean of the endpoints and index 3 is transparent black.
    const std::uint8_t block[8] = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0x00, 0x00, 0x00};
    std::uint32_t texels[16];
    d3dx9::DecodeDxtBlock(ImageFormat::DXT1, block, texels);
    EXPECT_EQ(texels[0], 0xFF0000FFu);
    EXPECT_EQ(texels[1], 0xFFFF0000u);
    EXPECT_EQ(texels[2], 0xFF7F007Fu); // the mean, 255 / 2 = 127
    EXPECT_EQ(texels[3], 0x00000000u);
}

TEST(DdsBlocks, Dxt3TakesExplicitFourBitAlpha)
{
    // The first eight bytes give four bits of alpha per texel, low nibble first, and the colour
    // block starts at byte 8.
    std::uint8_t block[16] = {0x0F, 0x8F}; // texels 0..3: alpha 15, 0, 15, 8
    const std::uint8_t white[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    std::memcpy(block + 8, white, 8);
    std::uint32_t texels[16];
    d3dx9::DecodeDxtBlock(ImageFormat::DXT3, block, texels);
    EXPECT_EQ(texels[0], 0xFFFFFFFFu);
    EXPECT_EQ(texels[1], 0x00FFFFFFu);
    EXPECT_EQ(texels[2], 0xFFFFFFFFu);
    // A four-bit alpha widens by repeating its nibble, so 8 becomes 8 * 17 = 136 = 0x88.
    EXPECT_EQ(texels[3], 0x88FFFFFFu);
    // Byte 2 is zero, so texel 4 gets alpha 0 but keeps its white colour.
    EXPECT_EQ(texels[4], 0x00FFFFFFu);
}

TEST(DdsBlocks, Dxt5AlphaInEightAndSixValueModes)
{
    std::uint8_t block[16] = {};
    const std::uint8_t black[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(block + 8, black, 8);
    // a0 255 > a1 0: texel 0 index 2 = (6 * 255) / 7 = 218, texel 1 index 7 = 255 / 7 = 36.
    block[0] = 255;
    block[1] = 0;
    // The three-bit alpha indices start at byte 2, with texel 0 in bits 0 to 2 and texel 1 in bits
    // 3 to 5; texel 2 keeps index 0, which is a0 itself.
    block[2] = 2 | (7 << 3);
    std::uint32_t texels[16];
    d3dx9::DecodeDxtBlock(ImageFormat::DXT5, block, texels);
    EXPECT_EQ(texels[0] >> 24, 218u);
    EXPECT_EQ(texels[1] >> 24, 36u);
    EXPECT_EQ(texels[2] >> 24, 255u);
    // a0 0 <= a1 255: index 2 = 255 / 5 = 51, index 6 = 0, index 7 = 255.
    block[0] = 0;
    block[1] = 255;
    // The cast keeps only the low two bits of texel 2's index 7, in bits 6 and 7.
    block[2] = static_cast<std::uint8_t>(2 | (6 << 3) | (7 << 6));
    block[3] = 0x01; // the high bit of texel 2's index
    d3dx9::DecodeDxtBlock(ImageFormat::DXT5, block, texels);
    EXPECT_EQ(texels[0] >> 24, 51u);
    EXPECT_EQ(texels[1] >> 24, 0u);
    EXPECT_EQ(texels[2] >> 24, 255u);
    // The colour half is all zero, so the RGB of every texel is black, whatever its alpha.
    EXPECT_EQ(texels[0] & 0xFFFFFFu, 0u);
}

struct LayoutCase {
    DdsLayout layout;
    ImageFormat format;
};

class DdsLayouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(DdsLayouts, HeaderGivesFormatSizeAndLevels)
{
    // 8 x 4 halves to 4 x 2 and then to 2 x 1 over the three requested levels.
    const auto image = QuorTools::Checkerboard(8, 4, 2, 0xFFFFFFFF, 0xFF000000);
    const auto file = QuorTools::EncodeDds(image, GetParam().layout, 3);
    d3dx9::DdsImage dds;
    ASSERT_TRUE(d3dx9::ReadDds(View(file), dds));
    EXPECT_EQ(dds.format, GetParam().format);
    EXPECT_EQ(dds.width, 8u);
    EXPECT_EQ(dds.height, 4u);
    ASSERT_EQ(dds.levels.size(), 3u);
    EXPECT_EQ(dds.levels[1].width, 4u);
    EXPECT_EQ(dds.levels[2].height, 1u);
    d3dx9::ArgbImage decoded;
    // Only the top level is decoded and compared exactly; each channel is 0 or full, so no layout
    // has to round it.
    d3dx9::DecodeDdsLevel(dds.format, dds.levels[0], decoded);
    // Black and white survive every layout.
    for (std::uint32_t y = 0; y < 4; ++y) {
        for (std::uint32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(decoded.At(x, y), image.At(x, y)) << x << "," << y;
        }
    }
}

// Each of the eleven file layouts is paired with the format the reader must report for it.
INSTANTIATE_TEST_SUITE_P(All, DdsLayouts,
                         testing::Values(LayoutCase{DdsLayout::A8R8G8B8, ImageFormat::A8R8G8B8},
                                         LayoutCase{DdsLayout::X8R8G8B8, ImageFormat::X8R8G8B8},
                                         LayoutCase{DdsLayout::R8G8B8, ImageFormat::R8G8B8},
                                         LayoutCase{DdsLayout::R5G6B5, ImageFormat::R5G6B5},
                                         LayoutCase{DdsLayout::X1R5G5B5, ImageFormat::X1R5G5B5},
                                         LayoutCase{DdsLayout::A1R5G5B5, ImageFormat::A1R5G5B5},
                                         LayoutCase{DdsLayout::A4R4G4B4, ImageFormat::A4R4G4B4},
                                         LayoutCase{DdsLayout::L8, ImageFormat::L8},
                                         LayoutCase{DdsLayout::DXT1, ImageFormat::DXT1},
                                         LayoutCase{DdsLayout::DXT3, ImageFormat::DXT3},
                                         LayoutCase{DdsLayout::DXT5, ImageFormat::DXT5}));

TEST(DdsReader, KeepsOnlyTheLevelsTheFileHolds)
{
    auto file = QuorTools::EncodeDds(QuorTools::SolidImage(8, 8, 0xFF336699), DdsLayout::A8R8G8B8, 4);
    // 8x8, 4x4, 2x2 and 1x1 levels: 256 + 64 + 16 + 4 bytes. Cut into the third level.
    file.resize(128 + 256 + 64 + 8);
    d3dx9::DdsImage dds;
    ASSERT_TRUE(d3dx9::ReadDds(View(file), dds));
    EXPECT_EQ(dds.levels.size(), 2u);
    // One byte short of the top level leaves no whole level, and the reader refuses the file
    // instead of returning it with zero levels.
    file.resize(128 + 255);
    EXPECT_FALSE(d3dx9::ReadDds(View(file), dds));
}

TEST(DdsReader, RefusesDamagedHeaders)
{
    // A 4 x 4 DXT1 file is the 128-byte header followed by one 8-byte block.
    const auto good = QuorTools::EncodeDds(QuorTools::SolidImage(4, 4, 0xFF000000), DdsLayout::DXT1);
    struct Damage {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    };
    // Offsets count the magic: header size at 4, height at 12, width at 16, pixel format size at
    // 76, its flags at 80, the four cc at 84 and the second caps word at 112; a width of 8 needs
    // two blocks where the file holds one.
    const Damage damages[] = {
        {"magic", 0, 0x20202020},
        {"header size", 4, 100},
        {"pixel format size", 76, 0},
        {"zero height", 12, 0},
        {"zero width", 16, 0},
        {"huge width", 16, 0x40000000},
        {"unknown four cc", 84, 0x32545844 /* DXT2 */},
        {"cube map", 112, 0x200},
        {"width past the data", 16, 8},
        {"no format flags", 80, 0},
    };
    d3dx9::DdsImage dds;
    // The untouched file must pass first, so each refusal below comes from its one damaged field.
    ASSERT_TRUE(d3dx9::ReadDds(View(good), dds));
    for (const Damage& d : damages) {
        auto bad = good;
        PutU32(bad, d.at, d.value);
        EXPECT_FALSE(d3dx9::ReadDds(View(bad), dds)) << d.what;
    }
    // Sizes 0 and 4 hold at most the magic and 127 ends inside the header, while 128 and 135 have
    // a whole header followed by a missing or partial block.
    for (std::size_t size : {0u, 4u, 127u, 128u, 135u}) {
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(size));
        EXPECT_FALSE(d3dx9::ReadDds(View(cut), dds)) << size;
    }
}

TEST(DdsReader, RefusesMasksOfNoKnownLayout)
{
    auto file = QuorTools::EncodeDds(QuorTools::SolidImage(2, 2, 0xFF000000), DdsLayout::R5G6B5);
    // Offsets 92 and 100 hold the red and blue masks; swapped, they match no layout the reader
    // knows, so it must refuse the file instead of guessing one.
    PutU32(file, 92, 0x001F); // red and blue swapped
    PutU32(file, 100, 0xF800);
    d3dx9::DdsImage dds;
    EXPECT_FALSE(d3dx9::ReadDds(View(file), dds));
}

} // namespace
