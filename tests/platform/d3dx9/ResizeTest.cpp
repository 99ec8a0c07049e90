// Resizing with point and linear filters and the colour key, on values worked by hand.
#include <gtest/gtest.h>

#include "d3dx9/Image.h"

using d3dx9::ArgbImage;
using d3dx9::ResizeFilter;

namespace {

ArgbImage Row(std::vector<std::uint32_t> pixels)
{
    ArgbImage image;
    image.width = static_cast<std::uint32_t>(pixels.size());
    image.height = 1;
    image.pixels = std::move(pixels);
    return image;
}

// The point filter samples the source texel under each output centre, at source x = (i + 0.5) x
// source width / output width. For 4 -> 2 that gives 1.0 and 3.0, which pick 0x40 and 0xC0. For 2
// -> 4 it gives 0.25, 0.75, 1.25 and 1.75, so each source texel appears twice.
TEST(Resize, PointTakesTheTexelUnderEachCentre)
{
    ArgbImage out;
    d3dx9::ResizeImage(Row({0xFF000000, 0xFF000040, 0xFF000080, 0xFF0000C0}), 2, 1, ResizeFilter::Point, out);
    EXPECT_EQ(out.pixels, (std::vector<std::uint32_t>{0xFF000040, 0xFF0000C0}));
    d3dx9::ResizeImage(Row({0xFF000001, 0xFF000002}), 4, 1, ResizeFilter::Point, out);
    EXPECT_EQ(out.pixels, (std::vector<std::uint32_t>{0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002}));
}

TEST(Resize, LinearHalvingAveragesPairs)
{
    ArgbImage out;
    // Each output texel covers exactly two source texels, so the result is their plain mean: (0x00
    // + 0x40) / 2 = 0x20 and (0x80 + 0xC0) / 2 = 0xA0.
    d3dx9::ResizeImage(Row({0xFF000000, 0xFF000040, 0xFF000080, 0xFF0000C0}), 2, 1, ResizeFilter::Linear, out);
    EXPECT_EQ(out.pixels, (std::vector<std::uint32_t>{0xFF000020, 0xFF0000A0}));
}

TEST(Resize, LinearGrowingBlendsAndClampsAtEdges)
{
    ArgbImage out;
    // Centres at -0.25, 0.25, 0.75, 1.25: 0, 0.25 * 255 = 63.75, 191.25, 255.
    d3dx9::ResizeImage(Row({0x00000000, 0xFFFFFFFF}), 4, 1, ResizeFilter::Linear, out);
    // The outer centres, -0.25 and 1.25, fall outside the source and clamp to the edge texels. The
    // inner ones round to nearest: 63.75 -> 0x40 and 191.25 -> 0xBF. All four channels are
    // checked, alpha included.
    EXPECT_EQ(out.pixels, (std::vector<std::uint32_t>{0x00000000, 0x40404040, 0xBFBFBFBF, 0xFFFFFFFF}));
}

TEST(Resize, LinearQuarterOfASquareIsTheRoundedMean)
{
    ArgbImage square;
    // Resize only sets the size here; the next line replaces the pixels wholesale, so each row
    // holds 0 then 1 per channel.
    square.Resize(2, 2);
    square.pixels = {0x00000000, 0x01010101, 0x00000000, 0x01010101};
    ArgbImage out;
    d3dx9::ResizeImage(square, 1, 1, ResizeFilter::Linear, out);
    EXPECT_EQ(out.pixels[0], 0x01010101u); // (0 + 1 + 0 + 1 + 2) / 4
    // Alpha is averaged like any other channel and does not weight the colours, so the transparent
    // texel pulls each colour towards black: alpha 765 / 4 = 191.25 -> 0xBF, and each colour 255 /
    // 4 -> 0x40.
    square.pixels = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x00000000};
    d3dx9::ResizeImage(square, 1, 1, ResizeFilter::Linear, out);
    EXPECT_EQ(out.pixels[0], 0xBF404040u); // 765 / 4 = 191.25, 255 / 4 = 63.75
}

TEST(Resize, LinearShrinkingWeighsEachTexelByTheShareItCovers)
{
    ArgbImage out;
    // 3 -> 2: texel 0 covers [0, 1.5): (0 x 1 + 90 x 0.5) / 1.5 = 30; texel 1 covers [1.5, 3):
    // (90 x 0.5 + 180 x 1) / 1.5 = 150.
    d3dx9::ResizeImage(Row({0xFF000000, 0xFF00005A, 0xFF0000B4}), 2, 1, ResizeFilter::Linear, out);
    EXPECT_EQ(out.pixels, (std::vector<std::uint32_t>{0xFF00001E, 0xFF000096}));
    // 8 -> 1: the mean of all eight, not of the middle two.
    d3dx9::ResizeImage(Row({0xFF0000FF, 0, 0, 0, 0, 0, 0, 0xFF0000FF}), 1, 1, ResizeFilter::Linear, out);
    EXPECT_EQ(out.pixels, (std::vector<std::uint32_t>{0x40000040})); // 510 / 8 = 63.75
}

TEST(Resize, NoneCopiesTheOverlapAndPadsWithTransparentBlack)
{
    ArgbImage out;
    // With no filter the output is not scaled. For 3 -> 2 the third texel is dropped; for 1 -> 3
    // the two texels beyond the source are written as 0.
    d3dx9::ResizeImage(Row({0xFF000001, 0xFF000002, 0xFF000003}), 2, 1, ResizeFilter::None, out);
    EXPECT_EQ(out.pixels, (std::vector<std::uint32_t>{0xFF000001, 0xFF000002}));
    d3dx9::ResizeImage(Row({0xFF000001}), 3, 1, ResizeFilter::None, out);
    EXPECT_EQ(out.pixels, (std::vector<std::uint32_t>{0xFF000001, 0, 0}));
}

TEST(ColorKey, ReplacesOnlyExactMatchesWithTransparentBlack)
{
    // The key is compared against the whole 32-bit value. 0xFEFF00FF differs only in alpha and
    // 0xFFFF00FE only in blue, so both survive; only the exact copies become 0.
    ArgbImage image = Row({0xFFFF00FF, 0xFEFF00FF, 0xFFFF00FE, 0xFFFF00FF});
    d3dx9::ApplyColorKey(image, 0xFFFF00FF);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0x00000000, 0xFEFF00FF, 0xFFFF00FE, 0x00000000}));
}

} // namespace
