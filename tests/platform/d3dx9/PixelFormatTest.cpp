// Pixel formats: one colour into each layout and back, which formats keep alpha, and the
// format a texture of each file format is made in.
#include <gtest/gtest.h>

#include "d3dx9/Image.h"

using d3dx9::ImageFormat;

namespace {

struct RoundTrip {
    ImageFormat format;
    std::uint32_t argb;
    // Input colour with alpha in the top byte, then red, green and blue, as the A8R8G8B8 case
    // shows by packing 0x80102030 to itself.
    std::uint32_t packed; // worked by hand: (v * max + 127) / 255
    std::uint32_t back; // worked by hand: high bits repeated
};

class PixelRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(PixelRoundTrip, PacksAndUnpacksAsWorkedByHand)
{
    // Both directions are compared exactly, so the rounding in PackColor and the bit replication
    // in UnpackColor must match these hand-worked values to the last bit.
    const RoundTrip& c = GetParam();
    EXPECT_EQ(d3dx9::PackColor(c.format, c.argb), c.packed);
    EXPECT_EQ(d3dx9::UnpackColor(c.format, c.packed), c.back);
}

// X8R8G8B8 packs alpha as 0xFF whatever the input alpha is. R8G8B8 drops the top byte, and it
// unpacks as opaque. A1R5G5B5 maps alpha 0x80 to its top bit and 0x7F to zero. A8L8 puts alpha in
// the high byte and luminance in the low byte.
INSTANTIATE_TEST_SUITE_P(
    Formats, PixelRoundTrip,
    testing::Values(RoundTrip{ImageFormat::A8R8G8B8, 0x80102030, 0x80102030, 0x80102030},
                    RoundTrip{ImageFormat::X8R8G8B8, 0x80102030, 0xFF102030, 0xFF102030},
                    RoundTrip{ImageFormat::R8G8B8, 0x80102030, 0x102030, 0xFF102030},
                    // r 16 -> 2 -> 16, g 32 -> 8 -> 32, b 48 -> 6 -> 49
                    RoundTrip{ImageFormat::R5G6B5, 0xFF102030, (2u << 11) | (8u << 5) | 6u, 0xFF102031},
                    // g 32 -> 4 -> 33 with five bits
                    RoundTrip{ImageFormat::X1R5G5B5, 0x00102030, 0x8000u | (2u << 10) | (4u << 5) | 6u, 0xFF102131},
                    RoundTrip{ImageFormat::A1R5G5B5, 0x80FFFFFF, 0xFFFF, 0xFFFFFFFF},
                    RoundTrip{ImageFormat::A1R5G5B5, 0x7FFF0000, 0x7C00, 0x00FF0000},
                    // a 128 -> 8 -> 0x88, r 16 -> 1, g 32 -> 2, b 48 -> 3
                    RoundTrip{ImageFormat::A4R4G4B4, 0x80102030, 0x8123, 0x88112233},
                    RoundTrip{ImageFormat::L8, 0xFF0A0B0D, 0x0B, 0xFF0B0B0B},
                    RoundTrip{ImageFormat::A8L8, 0x40303030, 0x4030, 0x40303030}));

// P8 and all three DXT formats are expected to report alpha. The X, 24-bit, 565 and L8 layouts are
// expected not to.
TEST(PixelFormat, AlphaFollowsTheFormat)
{
    for (ImageFormat f : {ImageFormat::A8R8G8B8, ImageFormat::A1R5G5B5, ImageFormat::A4R4G4B4, ImageFormat::A8L8,
                          ImageFormat::P8, ImageFormat::DXT1, ImageFormat::DXT3, ImageFormat::DXT5}) {
        EXPECT_TRUE(d3dx9::HasAlpha(f)) << static_cast<std::uint32_t>(f);
    }
    for (ImageFormat f :
         {ImageFormat::X8R8G8B8, ImageFormat::R8G8B8, ImageFormat::R5G6B5, ImageFormat::X1R5G5B5, ImageFormat::L8}) {
        EXPECT_FALSE(d3dx9::HasAlpha(f)) << static_cast<std::uint32_t>(f);
    }
}

// Only R8G8B8, P8, L8 and A8L8 change. Each becomes A8R8G8B8 when HasAlpha holds for it, and
// X8R8G8B8 otherwise. Every other listed format maps to itself.
TEST(PixelFormat, FormatsTheDeviceLacksBecomeThirtyTwoBitWithTheSameAlpha)
{
    const std::pair<ImageFormat, ImageFormat> cases[] = {
        {ImageFormat::R8G8B8, ImageFormat::X8R8G8B8},   {ImageFormat::P8, ImageFormat::A8R8G8B8},
        {ImageFormat::L8, ImageFormat::X8R8G8B8},       {ImageFormat::A8L8, ImageFormat::A8R8G8B8},
        {ImageFormat::A4R4G4B4, ImageFormat::A4R4G4B4}, {ImageFormat::A1R5G5B5, ImageFormat::A1R5G5B5},
        {ImageFormat::X1R5G5B5, ImageFormat::X1R5G5B5}, {ImageFormat::R5G6B5, ImageFormat::R5G6B5},
        {ImageFormat::X8R8G8B8, ImageFormat::X8R8G8B8}, {ImageFormat::DXT1, ImageFormat::DXT1},
        {ImageFormat::DXT3, ImageFormat::DXT3},         {ImageFormat::DXT5, ImageFormat::DXT5},
    };
    for (const auto& [from, to] : cases) {
        EXPECT_EQ(d3dx9::RequiredFormat(from), to) << static_cast<std::uint32_t>(from);
    }
}

TEST(PixelFormat, RowSizesOfBlocksAndPixels)
{
    // Width 5 needs ceil(5/4) = 2 four-pixel blocks of 8 bytes, giving 16.
    EXPECT_EQ(d3dx9::RowBytes(ImageFormat::DXT1, 5), 16u); // two blocks of 8 bytes
    // DXT5 blocks take 16 bytes, so even 2 pixels cost one full block.
    EXPECT_EQ(d3dx9::RowBytes(ImageFormat::DXT5, 2), 16u); // partial block still takes one
    // Height 9 gives ceil(9/4) = 3 rows of blocks.
    EXPECT_EQ(d3dx9::RowCount(ImageFormat::DXT3, 9), 3u);
    EXPECT_EQ(d3dx9::RowBytes(ImageFormat::R8G8B8, 5), 15u);
    // For uncompressed formats the row count is the pixel height.
    EXPECT_EQ(d3dx9::RowCount(ImageFormat::A4R4G4B4, 9), 9u);
}

TEST(PixelFormat, EncodeRowsHonoursThePitch)
{
    d3dx9::ArgbImage image;
    image.Resize(2, 2);
    image.pixels = {0xFF0000FF, 0x00FF0000, 0x80102030, 0xFFFFFFFF};
    // Each row holds 2 pixels of 2 bytes, so 4 bytes are used of the 8-byte pitch. The 0xEE filler
    // must stay in the other 4.
    std::vector<std::uint8_t> rows(2 * 8, 0xEE);
    d3dx9::EncodeRows(image, ImageFormat::A4R4G4B4, rows.data(), 8);
    // Each 16-bit pixel is stored low byte first. For example, 0xFF0000FF packs to 0xF00F, which
    // is written as 0x0F then 0xF0.
    const std::vector<std::uint8_t> expected = {0x0F, 0xF0, 0x00, 0x0F, 0xEE, 0xEE, 0xEE, 0xEE,
                                                0x23, 0x81, 0xFF, 0xFF, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(rows, expected);
}

} // namespace
