// The map attribute grid: bitmaps read bottom-up with their row padding, the refused ones, a
// file cut short, and the cells outside the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "ScopedTempDir.h"
#include "world/MapManager.h"
#include "writers/MapAttributeWriter.h"

namespace {

// Each test writes bitmaps into its own temporary folder and loads them into the global
// g_MapAttribute.
class MapAttributeTest : public ::testing::Test {
protected:
    int LoadBitmap(const QuorTools::MapAttributeDesc& desc)
    {
        const std::string path = dir.Str() + "/attr.bmp";
        EXPECT_TRUE(QuorTools::WriteMapAttributeBitmap(path, desc));
        // Returns Load's result: the tests expect 1 for a loaded grid and 0 for a refused or
        // missing file.
        return g_MapAttribute.Load(path.c_str());
    }

    // A bitmap whose every cell holds (x + 3 z) mod 7, so a wrong row or column shows.
    static QuorTools::MapAttributeDesc Pattern(int width, int height)
    {
        // With width 5, cell (2, 1) holds (2 + 3) mod 7 = 5 and cell (4, 1) holds 0.
        QuorTools::MapAttributeDesc desc;
        desc.width = width;
        desc.height = height;
        desc.cells.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int z = 0; z < height; ++z)
            for (int x = 0; x < width; ++x)
                desc.cells[static_cast<std::size_t>(z * width + x)] = static_cast<std::uint8_t>((x + 3 * z) % 7);
        return desc;
    }

    // After each test the global is loaded with no path, so a later test does not start from this
    // one's grid.
    void TearDown() override { g_MapAttribute.Load(nullptr); }

    ScopedTempDir dir;
};

TEST_F(MapAttributeTest, CellsComeFromTheImageTopDownWhateverThePadding)
{
    // Widths 1 to 4 cover every padding (3, 2, 1, 0 bytes); 2048 is the whole grid.
    struct Size {
        int width, height;
    };
    // Heights 6 and 3 give even and odd row counts for the bottom-up order; widths 5 and 7 repeat
    // paddings past the first aligned group.
    for (const Size size :
         {Size{1, 6}, Size{2, 6}, Size{3, 6}, Size{4, 6}, Size{5, 6}, Size{5, 3}, Size{7, 6}, Size{2048, 3}}) {
        const int width = size.width;
        const int height = size.height;
        ASSERT_EQ(LoadBitmap(Pattern(width, height)), 1) << width;
        EXPECT_EQ(g_MapAttribute.nWidth, width);
        EXPECT_EQ(g_MapAttribute.nHeight, height);
        // The first, middle and last column of every row are checked.
        for (int z = 0; z < height; ++z)
            for (int x : {0, width / 2, width - 1})
                ASSERT_EQ(g_MapAttribute.GetAttribute(x, z), (x + 3 * z) % 7) << width << " " << x << " " << z;
        // Right of the image and below it lie no cells: not the next row's, nor what the
        // grid held before.
        EXPECT_EQ(g_MapAttribute.GetAttribute(width, 0), 0) << width;
        // This checks past the right edge of the last row as well as of the first.
        EXPECT_EQ(g_MapAttribute.GetAttribute(width, height - 1), 0) << width;
        EXPECT_EQ(g_MapAttribute.GetAttribute(0, height), 0) << width;
    }
}

TEST_F(MapAttributeTest, TheBottomRowOfAFullBitmapBlocksTheLastCells)
{
    // Cells are indexed z * width + x, so the last 2048 cells are row z = 2047, the bottom of the
    // grid.
    QuorTools::MapAttributeDesc desc;
    desc.width = desc.height = 2048;
    desc.cells.assign(2048u * 2048u, 0);
    std::fill(desc.cells.end() - 2048, desc.cells.end(), MAPATTR_BLOCKED);
    ASSERT_EQ(LoadBitmap(desc), 1);
    for (int x : {0, 1000, 2047}) {
        EXPECT_EQ(g_MapAttribute.GetAttribute(x, 2047), MAPATTR_BLOCKED) << x;
        EXPECT_EQ(g_MapAttribute.GetAttribute(x, 2046), 0) << x;
        EXPECT_EQ(g_MapAttribute.GetAttribute(x, 0), 0) << x;
    }
    struct Outside {
        int x, z;
    };
    // Negative coordinates and those at 2048 fall outside the full grid and read 0.
    for (const Outside o : {Outside{2048, 0}, Outside{-1, 5}, Outside{0, 2048}, Outside{5, -1}})
        EXPECT_EQ(g_MapAttribute.GetAttribute(o.x, o.z), 0) << o.x << " " << o.z;
}

TEST_F(MapAttributeTest, RefusedFilesLeaveAnEmptyGrid)
{
    struct Case {
        const char* what;
        std::optional<std::int32_t> claimedWidth, claimedHeight;
        bool badMagic;
        std::size_t cutTo;
        std::uint16_t bitCount = 8;
        std::uint32_t compression = 0;
    };
    // Unless a case sets them, bitCount is 8 and compression is 0, so each case changes one thing
    // from a good bitmap.
    const Case cases[] = {
        {"wider than the grid", 2049, {}, false, 0},
        {"taller than the grid", {}, 2049, false, 0},
        {"width 0", 0, {}, false, 0},
        {"height 0", {}, 0, false, 0},
        {"negative width", -4, {}, false, 0},
        {"negative height (top-down)", {}, -4, false, 0},
        {"not a bitmap", {}, {}, true, 0},
        {"cut inside the information header", {}, {}, false, 20},
        {"two bytes", {}, {}, false, 2},
        {"24 bits a pixel", {}, {}, false, 0, 24},
        {"run-length compressed", {}, {}, false, 0, 8, 1},
    };
    for (const Case& c : cases) {
        // A good 4 x 4 load comes first, so each refusal is seen to clear a grid that held cells.
        ASSERT_EQ(LoadBitmap(Pattern(4, 4)), 1);
        QuorTools::MapAttributeDesc desc = Pattern(4, 4);
        desc.claimedWidth = c.claimedWidth;
        desc.claimedHeight = c.claimedHeight;
        desc.badMagic = c.badMagic;
        desc.cutTo = c.cutTo;
        desc.bitCount = c.bitCount;
        desc.compression = c.compression;
        EXPECT_EQ(LoadBitmap(desc), 0) << c.what;
        EXPECT_EQ(g_MapAttribute.bLoaded, 0) << c.what;
        EXPECT_EQ(g_MapAttribute.nWidth, 0) << c.what;
        EXPECT_EQ(g_MapAttribute.GetAttribute(1, 1), 0) << c.what;
        EXPECT_EQ(g_MapAttribute.Grid[1 + 4], 0) << c.what << ": the old grid is cleared";
    }
    // A missing file is refused the same way.
    EXPECT_EQ(g_MapAttribute.Load((dir.Str() + "/missing.bmp").c_str()), 0);
    EXPECT_EQ(g_MapAttribute.GetAttribute(0, 0), 0);
}

TEST_F(MapAttributeTest, AFileCutShortKeepsTheRowsReadSoFar)
{
    // 5 x 4 cells: rows of 8 bytes with padding; the file holds the image's last two rows
    // (grid rows 3 and 2) and half of the next.
    QuorTools::MapAttributeDesc desc = Pattern(5, 4);
    // Adding 1 to every cell makes each read cell nonzero, so a 0 can only mean a cell that was
    // not read.
    for (std::uint8_t& cell : desc.cells)
        cell = static_cast<std::uint8_t>(cell + 1);
    // The data starts 4 rows of 8 bytes before the end of the full file; the cut keeps two whole
    // rows and 3 bytes of the next.
    const std::size_t dataOffset = QuorTools::BuildMapAttributeBitmap(desc).size() - 4 * 8;
    desc.cutTo = dataOffset + 2 * 8 + 3;
    ASSERT_EQ(LoadBitmap(desc), 1);
    for (int z = 0; z < 4; ++z) {
        for (int x = 0; x < 5; ++x) {
            // The partly read row, grid row 1, stays 0 like row 0.
            const int expected = z >= 2 ? (x + 3 * z) % 7 + 1 : 0;
            EXPECT_EQ(g_MapAttribute.GetAttribute(x, z), expected) << x << " " << z;
        }
    }
}

TEST_F(MapAttributeTest, NothingIsBlockedBeforeALoad)
{
    // The grid is 4 MB: not on the stack.
    auto fresh = std::make_unique<CMapAttribute>();
    // The size and a blocked cell are set by hand; GetAttribute reports the cell only once bLoaded
    // is set.
    fresh->nWidth = 2048;
    fresh->nHeight = 2048;
    fresh->Grid[0] = MAPATTR_BLOCKED;
    EXPECT_EQ(fresh->GetAttribute(0, 0), 0);
    fresh->bLoaded = 1;
    EXPECT_EQ(fresh->GetAttribute(0, 0), MAPATTR_BLOCKED);
}

} // namespace
