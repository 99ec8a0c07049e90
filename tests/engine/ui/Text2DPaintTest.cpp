#include "QuorGameEngine/Text2DPaint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace QuorGameEngine;

using text2d::kGlyphPixel;
using text2d::TileCanvas;

std::vector<std::string> Split(const std::string& text)
{
    text2d::LineTexts lines;
    const int count = text2d::SplitLines(text.c_str(), lines);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(lines[i]);
    return out;
}

std::string Repeat(const std::string& piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

const std::string kGa = "\xB0\xA1"; // "가"

struct SplitCase {
    std::string text;
    std::vector<std::string> lines;
};

TEST(SplitLinesTest, BarsBreakLinesAndTheLastLineIsAlwaysThere)
{
    const SplitCase cases[] = {
        {"Buy? |Item: Sword|Price: 1,000 Jeon", {"Buy? ", "Item: Sword", "Price: 1,000 Jeon"}},
        {"one||two", {"one", "two"}},
        {"|word", {"word"}},
        {"word|", {"word"}},
        {"a|b|", {"a", "b"}},
        {"|", {""}},
        {"", {""}},
        {"||", {""}},
        {"a|||b", {"a", "b"}},
        {kGa + "|" + kGa, {kGa, kGa}},
        // A lead byte in the last place, or before a bar, stands alone.
        {"ab\xB0", {"ab\xB0"}},
        {"\xB0|x", {"\xB0", "x"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Split(c.text), c.lines);
    }
}

TEST(SplitLinesTest, OverlongTextsAreCutAtCharacterBoundaries)
{
    // 17 lines: the 17th is ignored.
    std::string seventeen;
    std::vector<std::string> sixteen;
    for (char c = 'a'; c < 'a' + 17; ++c) {
        if (!seventeen.empty())
            seventeen += '|';
        seventeen += c;
        if (c < 'a' + 16)
            sixteen.emplace_back(1, c);
    }
    EXPECT_EQ(Split(seventeen), sixteen);
    EXPECT_EQ(Split(seventeen + "|more|and more").size(), 16u);

    const SplitCase cases[] = {
        // A 70-byte line keeps its first 63 bytes.
        {std::string(70, 'x') + "|y", {std::string(63, 'x'), "y"}},
        {std::string(63, 'x'), {std::string(63, 'x')}},
        // Double-byte characters are never split: 1 + 31 x 2 = 63 bytes, 2 + 30 x 2 = 62.
        {"a" + Repeat(kGa, 32), {"a" + Repeat(kGa, 31)}},
        {"ab" + Repeat(kGa, 32), {"ab" + Repeat(kGa, 30)}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Split(c.text), c.lines);
    }
}

TEST(ReadCharTest, LeadBytesTakeTheirTrailButNeverTheTerminator)
{
    const unsigned char text[] = "\xB0\xA1"
                                 "a\xB0";
    const unsigned char* p = text;
    EXPECT_EQ(text2d::ReadChar(p), 0xB0A1u);
    EXPECT_EQ(text2d::ReadChar(p), UINT('a'));
    EXPECT_EQ(text2d::ReadChar(p), 0xB0u);
    EXPECT_EQ(*p, 0);
}

TEST(OutlineColourTest, OpaqueGreyLevelsCutToSixteenBits)
{
    // An opaque A1R5G5B5 grey of level s has 0x8000 | s << 10 | s << 5 | s.
    for (unsigned s = 0; s < 32; ++s)
        EXPECT_EQ(text2d::OutlineColour(static_cast<unsigned char>(s)), 0x8000u | (s * 0x421u)) << s;
    EXPECT_EQ(text2d::OutlineColour(0), 0x8000);
    EXPECT_EQ(text2d::OutlineColour(15), 0xBDEF);
    // Above 31 the bits run into each other: (0xFF << 10 | 0xFF << 5 | 0xFF) & 0xFFFF.
    EXPECT_EQ(text2d::OutlineColour(255), 0xFFFF);
    EXPECT_EQ(text2d::OutlineColour(64), ((64 | 0x20) << 10 | 64 << 5 | 64) & 0xFFFF);
}

struct PlanCase {
    int cx;
    int cy;
    int count;
    std::array<int, 4> widths;
    int height;
};

TEST(PlanTilesTest, OneRowOfAtMostFourTiles)
{
    const PlanCase cases[] = {
        {700, 16, 3, {256, 256, 188, 0}, 16},
        {100, 16, 1, {100, 0, 0, 0}, 16},
        {256, 20, 1, {256, 0, 0, 0}, 20},
        {257, 20, 2, {256, 1, 0, 0}, 20},
        {1024, 12, 4, {256, 256, 256, 256}, 12},
        // Wider than 1,024 pixels or taller than 256: clipped to 4 tiles of one row.
        {1100, 12, 4, {256, 256, 256, 256}, 12},
        {300, 300, 2, {256, 44, 0, 0}, 256},
        {0, 16, 0, {0, 0, 0, 0}, 0},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << " x " << c.cy);
        const text2d::TilePlan plan = text2d::PlanTiles(c.cx, c.cy);
        EXPECT_EQ(plan.count, c.count);
        EXPECT_EQ(plan.height, c.height);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(plan.width[i], c.widths[i]) << i;
    }
}

// Small tiles and hand-made glyphs.
class LinePainterTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 8;
    static constexpr int kHeight = 6;

    void SetUp() override
    {
        for (int i = 0; i < 2; ++i) {
            pixels_[i].assign(kWidth * kHeight, 0);
            tiles_[i] = {pixels_[i].data(), kWidth, kHeight, 0};
        }
    }
    std::uint16_t At(int tile, int x, int y) const { return pixels_[tile][y * kWidth + x]; }
    int CountSet(int tile) const
    {
        int n = 0;
        for (std::uint16_t p : pixels_[tile])
            n += p == kGlyphPixel;
        return n;
    }

    // A 2 x 2 block, origin (1, 3): with ascent 4 it covers rows 1 and 2.
    static GLYPHMETRICS Block()
    {
        GLYPHMETRICS gm{};
        gm.gmBlackBoxX = 2;
        gm.gmBlackBoxY = 2;
        gm.gmptGlyphOrigin = {1, 3};
        gm.gmCellIncX = 3;
        return gm;
    }
    static constexpr std::uint8_t kBlockBits[8] = {0xC0, 0, 0, 0, 0xC0, 0, 0, 0};

    std::array<std::vector<std::uint16_t>, 2> pixels_;
    TileCanvas tiles_[2];
};

TEST_F(LinePainterTest, GlyphPixelsLandAtPenPlusOriginBelowTheAscent)
{
    text2d::LinePainter painter(tiles_, 2, 4);
    ASSERT_TRUE(painter.Draw(Block(), kBlockBits, sizeof kBlockBits, 3));
    EXPECT_EQ(painter.Pen(), 3);
    for (int x : {1, 2})
        for (int y : {1, 2})
            EXPECT_EQ(At(0, x, y), kGlyphPixel) << x << "," << y;
    EXPECT_EQ(CountSet(0), 4);
    // A glyph without bits only moves the pen.
    ASSERT_TRUE(painter.Draw(Block(), nullptr, 0, 2));
    EXPECT_EQ(painter.Pen(), 5);
    EXPECT_EQ(CountSet(0), 4);
    painter.Finish();
    EXPECT_EQ(tiles_[0].usedWidth, 5);
}

TEST_F(LinePainterTest, AGlyphPastTheEdgeIsSplitIntoTheNextTile)
{
    text2d::LinePainter painter(tiles_, 2, 4);
    ASSERT_TRUE(painter.Draw(Block(), nullptr, 0, 6)); // pen 6
    // Advance ends at 9 > 8: the pixel columns 7 and 8 go to tile 0 x 7 and tile 1 x 0.
    ASSERT_TRUE(painter.Draw(Block(), kBlockBits, sizeof kBlockBits, 3));
    EXPECT_EQ(At(0, 7, 1), kGlyphPixel);
    EXPECT_EQ(At(1, 0, 1), kGlyphPixel);
    EXPECT_EQ(CountSet(0), 2);
    EXPECT_EQ(CountSet(1), 2);
    EXPECT_EQ(tiles_[0].usedWidth, kWidth);
    EXPECT_EQ(painter.Pen(), 1);
    EXPECT_EQ(tiles_[1].usedWidth, 1);
    EXPECT_EQ(painter.CurrentTile(), 1);
    // The next glyph continues in tile 1 at pen 1 (pixels at x 2 and 3).
    ASSERT_TRUE(painter.Draw(Block(), kBlockBits, sizeof kBlockBits, 3));
    EXPECT_EQ(At(1, 2, 2), kGlyphPixel);
    EXPECT_EQ(At(1, 3, 2), kGlyphPixel);
    // Past the last tile: drawing stops and nothing is painted.
    ASSERT_TRUE(painter.Draw(Block(), nullptr, 0, 3)); // pen 7
    EXPECT_FALSE(painter.Draw(Block(), kBlockBits, sizeof kBlockBits, 3));
    EXPECT_EQ(CountSet(1), 6);
    painter.Finish();
    EXPECT_EQ(tiles_[1].usedWidth, 7);
}

TEST_F(LinePainterTest, PixelsOutsideTheTileAreDroppedAndTheUsedWidthStaysInside)
{
    text2d::LinePainter painter(tiles_, 1, 1); // ascent 1: row 0 of the glyph lands at y -2
    ASSERT_TRUE(painter.Draw(Block(), kBlockBits, sizeof kBlockBits, 3));
    EXPECT_EQ(CountSet(0), 0);
    // Trailing spaces past the edge of the only tile.
    ASSERT_TRUE(painter.Draw(Block(), nullptr, 0, 9));
    painter.Finish();
    EXPECT_EQ(tiles_[0].usedWidth, kWidth);
}

TEST(LinePainterWideTest, RowsWiderThan32PixelsAreReadWithTheirPadding)
{
    std::vector<std::uint16_t> pixels(64 * 4, 0);
    TileCanvas tile{pixels.data(), 64, 4, 0};
    GLYPHMETRICS gm{};
    gm.gmBlackBoxX = 40; // 8 bytes a row
    gm.gmBlackBoxY = 2;
    gm.gmptGlyphOrigin = {0, 2};
    std::uint8_t bits[16] = {};
    bits[4] = 0x01; // row 0, pixel 39
    bits[8] = 0x80; // row 1, pixel 0
    text2d::LinePainter painter(&tile, 1, 2);
    ASSERT_TRUE(painter.Draw(gm, bits, sizeof bits, 41));
    EXPECT_EQ(pixels[0 * 64 + 39], kGlyphPixel);
    EXPECT_EQ(pixels[1 * 64 + 0], kGlyphPixel);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kGlyphPixel), 2);
    // A buffer shorter than the metrics claim is read only as far as it goes.
    std::fill(pixels.begin(), pixels.end(), 0);
    text2d::LinePainter again(&tile, 1, 2);
    ASSERT_TRUE(again.Draw(gm, bits, 8, 41));
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kGlyphPixel), 1);
}

TEST(OutlineTileTest, NeighboursOfGlyphPixelsGetTheOutlineColourOnce)
{
    for (std::uint16_t colour : {std::uint16_t{0x8000}, std::uint16_t{0xFFFF}}) {
        SCOPED_TRACE(colour);
        std::vector<std::uint16_t> pixels(5 * 5, 0);
        TileCanvas tile{pixels.data(), 5, 5, 0};
        pixels[2 * 5 + 2] = kGlyphPixel;
        pixels[0] = kGlyphPixel;
        pixels[4 * 5 + 4] = 0x1234; // already painted: kept
        std::vector<std::uint8_t> mask;
        text2d::OutlineTile(tile, colour, mask);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 5; ++x) {
                const bool glyph = (x == 2 && y == 2) || (x == 0 && y == 0);
                const bool nearCentre = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1;
                const bool nearCorner = x <= 1 && y <= 1;
                std::uint16_t expected = 0;
                if (glyph)
                    expected = kGlyphPixel;
                else if (x == 4 && y == 4)
                    expected = 0x1234;
                else if (nearCentre || nearCorner)
                    expected = colour;
                EXPECT_EQ(pixels[y * 5 + x], expected) << x << "," << y;
            }
        }
    }
}

struct AlignCase {
    unsigned long alignment;
    int x;
    int y;
};

TEST(AlignInRectTest, AlignmentCodesGiveOffsetsInTheRectangle)
{
    // Rectangle 10..109 x 20..39, line 41 x 13: spare 100 - 41 = 59 across, 20 - 13 = 7 down.
    const sRect rect{10, 20, 109, 39};
    const AlignCase cases[] = {
        {0x000000, 10, 20}, {0x00000F, 0, 20},  {0x0000F0, 59, 20},   {0x000F00, 29, 20},
        {0x00F000, 10, 0},  {0x0F0000, 10, 7},  {0xF00000, 10, 3},    {0xF00F00, 29, 3},
        {0x0F00F0, 59, 7},  {0x123456, 10, 20}, {0xFF000F00, 29, 20}, // bits above 0xFFFFFF play no part
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.alignment);
        const sPoint at = text2d::AlignInRect(rect, c.alignment, 41, 13);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
    }
    // A line wider than the rectangle: the half of -5 rounds toward zero.
    const sPoint wide = text2d::AlignInRect({0, 0, 9, 9}, 0xF00F00, 15, 15);
    EXPECT_EQ(wide.x, -2);
    EXPECT_EQ(wide.y, -2);
    // Rectangles of any size (a layout file's, whose width wrapped): the offset is worked out
    // wide and kept where offset + size still fits an int, where it overflowed before.
    const struct {
        sRect rect;
        unsigned long alignment;
        int x;
        int y;
    } edges[] = {
        {{0, 0, INT_MIN, 10}, 0x0F0F00, -1073741827, 9}, // (INT_MIN - 7) / 2 across, 10 - 2 + 1 down
        {{0, 0, INT_MAX, 10}, 0x0000F0, INT_MAX - 8, 0}, // right-aligned: INT_MAX - 7 would overflow
        {{INT_MAX, INT_MIN, INT_MAX, 0}, 0x000000, INT_MAX - 8, INT_MIN}, // at the sides themselves
    };
    for (const auto& c : edges) {
        const sPoint at = text2d::AlignInRect(c.rect, c.alignment, 8, 2);
        EXPECT_EQ(at.x, c.x) << c.rect.left << " " << c.rect.right;
        EXPECT_EQ(at.y, c.y) << c.rect.top << " " << c.rect.bottom;
    }
}

} // namespace
