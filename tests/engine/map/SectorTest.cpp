// Sector files: the cell index, cell realization, heights, water and damaged cells.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "MapTestSupport.h"
#include "core/LoadError.h"

namespace MapTest {
namespace {

using QuorTools::SectorCellDesc;

// Adds two things to the map-file fixture: writing sector files under the temporary folder, and
// running a test from inside that folder with the old working folder put back afterwards.
class Sector : public MapFilesTest {
protected:
    // m_savedCwd is filled only by EnterFolder, so tests that never change folder skip the chdir;
    // the folder is restored before the base TearDown so later tests resolve relative paths from
    // where they started.
    void TearDown() override
    {
        if (!m_savedCwd.empty()) {
            EXPECT_EQ(chdir(m_savedCwd.c_str()), 0);
        }
        MapFilesTest::TearDown();
    }

    // Returns the full path even when writing fails, because the check is EXPECT rather than
    // ASSERT; the caller's load then fails on its own.
    std::string Write(const std::string& name, const std::vector<SectorCellDesc>& cells,
                      const QuorTools::SectorOptions& options = {})
    {
        const std::string path = PathOf(name);
        // Needed for names such as "map/sec5.qmp", whose subfolder does not exist yet.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(QuorTools::WriteSector(path, cells, options));
        return path;
    }

    // Runs in the temporary folder, so that a Windows name like "map\sec5.qmp" finds the file.
    void EnterFolder()
    {
        m_savedCwd = std::filesystem::current_path().string();
        ASSERT_EQ(chdir(m_dir.Str().c_str()), 0);
    }

    std::string m_savedCwd;
};

// Heights are stored 65 to a row, so row 1, column 1 is entry 1 × 65 + 1 = 66.
void SetHeight(SectorCellDesc& cell, int row, int column, std::uint8_t value)
{
    cell.heights[static_cast<std::size_t>(row * 65 + column)] = value;
}

// Squares are 4 units wide ({4, 0} reads column 1's height 8), and depth runs along negative z. At
// (3, -1), fx = 0.75 and fz = 0.25, so the first plane gives 0.75 × 8 + 0.25 × (20 − 8) = 9. At
// (1, -3) the second plane gives 0.75 × 4 + 0.25 × (20 − 4) = 7. On the diagonal at (2, -2), both
// planes give 10.
TEST_F(Sector, HeightsFollowTheTwoTrianglesOfEachSquare)
{
    SectorCellDesc corner = QuorTools::MakeFlatCell(0, 0, 0);
    SetHeight(corner, 0, 1, 8);
    SetHeight(corner, 1, 0, 4);
    SetHeight(corner, 1, 1, 20);
    SectorCellDesc slope = QuorTools::MakeFlatCell(448, 448, 0);
    // In the second cell each height equals its column, so the height at a point is its fractional
    // column; x = 2047 sits 63.75 columns into that cell.
    for (int r = 0; r < 65; ++r) {
        for (int c = 0; c < 65; ++c) {
            SetHeight(slope, r, c, static_cast<std::uint8_t>(c));
        }
    }
    ASSERT_EQ(g_MapRes().LoadMapFile(Write("sec.qmp", {corner, slope}).c_str()), 1);
    EXPECT_EQ(g_MapRes().CellCount(), 2u);
    struct Case {
        float x;
        float z;
        float height;
    };
    const Case cases[] = {
        {0, 0, 0},           {3, -1, 9}, // fx > fz: the first plane
        {1, -3, 7}, // fx < fz: the second plane
        {2, -2, 10}, // on the diagonal both planes meet
        {4, 0, 8},           {2047, -1800, 63.75f}, // x = 2047 is the last column of the last cell
        {2047.5f, -1800, 0}, {2048, -1800, 0},
        {1800, -2048, 0},    {-0.5f, -10, 0},
        {300, -10, 0}, // a cell the index lacks
        {10, 5, 0}, // depth below 0
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(g_MapRes().GetHeight(c.x, c.z), c.height) << c.x << ", " << c.z;
    }
}

// Only the first vertex sets a colour and texture coordinates; the other two keep the defaults.
std::vector<QuorTools::TerrainVertex> WaterVertices()
{
    return {{10, 1, -10, 0x11223344, 0.5f, 0.5f, 1, 1}, {20, 1, -10}, {10, 1, -20}};
}

// The vertices ask for colour 0x11223344, but the buffer holds a colour and a water class that
// depend only on the letter case of the file name passed in.
TEST_F(Sector, WaterTakesTheColourOfTheNameAsGiven)
{
    SectorCellDesc cell = QuorTools::MakeFlatCell(0, 0, 3);
    cell.water = WaterVertices();
    cell.waterIndices = {0, 1, 2};
    Write("map/sec5.qmp", {cell});
    EnterFolder();
    const struct {
        const char* name;
        std::uint32_t color;
        int waterClass;
    } cases[] = {{"map\\sec5.qmp", 0xF0FFFFFF, 2}, {"MAP\\SEC5.QMP", 0xAA00B4FF, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(g_MapRes().LoadMapFile(c.name), 1);
        EXPECT_EQ(g_MapRes().byWaterClass, c.waterClass);
        EXPECT_EQ(g_MapRes().bNewSector, 1);
        const Map::CRes_MapCell* realized = g_MapRes().GetMapCell(0, 0);
        ASSERT_NE(realized, nullptr);
        ASSERT_EQ(realized->dwWaterVertexCount, 3u);
        D3DVERTEXBUFFER_DESC desc{};
        const std::vector<std::uint8_t> bytes = ReadBuffer(realized->pWaterVertexBuffer, desc);
        // The buffer holds 3 vertices of 32 bytes, with the colour at byte 12 and u at byte 16 of
        // each.
        ASSERT_EQ(bytes.size(), 96u);
        EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
        EXPECT_EQ(desc.Usage, DWORD{D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC});
        for (int v = 0; v < 3; ++v) {
            std::uint32_t color = 0;
            std::memcpy(&color, bytes.data() + v * 32 + 12, 4);
            EXPECT_EQ(color, c.color);
        }
        float u = 0;
        std::memcpy(&u, bytes.data() + 16, 4);
        EXPECT_EQ(u, 0.5f);
        D3DINDEXBUFFER_DESC idesc{};
        // The index buffer is 6 bytes, three 16-bit indices.
        EXPECT_EQ(ReadBuffer(realized->pWaterIndexBuffer, idesc).size(), 6u);
        // Releasing here makes the next name load and realize the cell from scratch.
        g_MapRes().Release();
    }
}

// Block size 409600 is the largest that realizes; one byte more leaves that cell null while its
// neighbours still load.
TEST_F(Sector, CellContentsAndTheirLimits)
{
    SectorCellDesc noWater = QuorTools::MakeFlatCell(0, 0, 3);
    noWater.claimedWaterIndexCount = 5; // ignored without water vertices
    noWater.grass = {std::array<std::uint8_t, 24>{}, std::array<std::uint8_t, 24>{}};
    noWater.grass[1][16] = 6;
    noWater.objects = {{1, 2, 3, 0, 90, 0, 7, 1, 9}};
    noWater.detailIds.fill(5);
    SectorCellDesc exact = QuorTools::MakeFlatCell(64, 0, 3);
    exact.padTo = 409600;
    SectorCellDesc over = QuorTools::MakeFlatCell(128, 0, 3);
    over.padTo = 409601;
    ASSERT_EQ(g_MapRes().LoadMapFile(Write("sec.qmp", {noWater, exact, over}).c_str()), 1);

    const Map::CRes_MapCell* cell = g_MapRes().GetMapCell(0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->pWaterVertexBuffer, nullptr);
    ASSERT_EQ(cell->wGrassCount, 2);
    EXPECT_EQ(cell->pGrass[1].byKind, 6);
    ASSERT_EQ(cell->wObjectCount, 1);
    EXPECT_EQ(cell->pObjects[0].nRotY, 90);
    EXPECT_EQ(cell->pObjects[0].dwGroupID, 7u);
    EXPECT_EQ(cell->pObjects[0].byRow, 1);
    EXPECT_EQ(cell->pObjects[0].dwKindKey, 9u);
    EXPECT_EQ(cell->pDetailTextures[0], nullptr); // id 5 is not listed
    EXPECT_EQ(cell->MeshBlocks[9].dwVertexCount, 4u);
    EXPECT_EQ(cell->MeshBlocks[9].pIndices[5], 3);
    EXPECT_EQ(cell->MeshBlocks[9].pVertexData2[1], 101);
    EXPECT_FLOAT_EQ(cell->MeshBlocks[9].Bounds.min.x, 32.0f);
    EXPECT_NE(cell->pColorMap, nullptr);

    EXPECT_NE(g_MapRes().GetMapCell(64, 0), nullptr);
    EXPECT_EQ(g_MapRes().GetMapCell(128, 0), nullptr);
}

// Loading alone creates no vertex buffers. The two height queries realize both cells, 64 buffers
// each, so the count rises by 128. After Release, heights read 0, and the second round shows a
// released map loads again.
TEST_F(Sector, ReleaseThenReloadReadsEveryCellAgain)
{
    const std::string path = Write("sec.qmp", {QuorTools::MakeFlatCell(0, 0, 7), QuorTools::MakeFlatCell(64, 64, 9)});
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(g_MapRes().LoadMapFile(path.c_str()), 1);
        const std::size_t before = m_device.Count(D3DCall::CreateVertexBuffer);
        EXPECT_FLOAT_EQ(g_MapRes().GetHeight(10, -10), 7.0f);
        EXPECT_FLOAT_EQ(g_MapRes().GetHeight(300, -300), 9.0f);
        EXPECT_EQ(m_device.Count(D3DCall::CreateVertexBuffer), before + 128);
        EXPECT_EQ(g_MapRes().Release(), 1);
        EXPECT_FALSE(g_MapRes().IsFileOpen());
        EXPECT_EQ(g_MapRes().GetHeight(10, -10), 0.0f);
    }
}

// Block 40's bad index fails after blocks 0 to 39 have created their buffers. The test checks that
// those 40 buffers are the only ones created, that no allocated bytes remain, and that ten later
// queries do not try again.
TEST_F(Sector, ADamagedCellStaysMissingWithoutRereadingOrLeaking)
{
    SectorCellDesc good = QuorTools::MakeFlatCell(0, 0, 7);
    SectorCellDesc bad = QuorTools::MakeFlatCell(64, 0, 7);
    bad.blocks[40].indices[2] = 4; // an index at V, after 40 blocks made their buffers
    ASSERT_EQ(g_MapRes().LoadMapFile(Write("sec.qmp", {good, bad}).c_str()), 1);
    // Realizing the good cell first keeps its allocations and call-log growth out of the baseline
    // taken below.
    ASSERT_NE(g_MapRes().GetMapCell(0, 0), nullptr); // grows the device's call log first
    m_device.ClearCalls();
    const std::size_t before = AllocatedBytes();
    EXPECT_EQ(g_MapRes().GetMapCell(64, 0), nullptr);
    EXPECT_EQ(m_device.Count(D3DCall::CreateVertexBuffer), 40u);
    EXPECT_EQ(AllocatedBytes(), before);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(g_MapRes().GetHeight(300, -10), 0.0f);
    }
    EXPECT_EQ(m_device.Count(D3DCall::CreateVertexBuffer), 40u);
}

// Realizes the first cell of a sector file directly, to see the text it throws.
const char* RealizeText(const std::string& path, std::uint32_t length)
{
    // Builds a cell by hand that reads its block from offset 16 of the file, then calls Realize
    // directly, so the LoadError text is seen instead of being absorbed by the map resource.
    PakFileForTest file(std::fopen(path.c_str(), "rb"));
    Map::CRes_MapCell cell;
    cell.pFile = file.get();
    cell.dwOffset = 16;
    cell.dwLength = length;
    try {
        cell.Realize();
    } catch (const QuorGameEngine::LoadError& error) {
        return error.text;
    }
    // An empty string means Realize threw no LoadError.
    return "";
}

TEST_F(Sector, DamagedCellsThrowTheirTexts)
{
    struct Case {
        const char* name;
        std::function<void(SectorCellDesc&)> damage;
        const char* text;
    };
    // Each case damages one field of an otherwise flat cell, and the text names the check that
    // catches it.
    const Case cases[] = {
        {"undamaged", [](SectorCellDesc&) {}, ""},
        {"longer than the read buffer", [](SectorCellDesc& c) { c.padTo = 409601; },
         "Buffer Size Overflow :Critical Error!!"},
        {"vertices past the block", [](SectorCellDesc& c) { c.blocks[3].claimedVertexCount = 0x10000000; },
         "File Read Error"},
        {"triangles past the block", [](SectorCellDesc& c) { c.blocks[63].claimedTriangleCount = 0xFFFFFFFF; },
         "File Read Error"},
        {"index at V", [](SectorCellDesc& c) { c.blocks[0].indices[0] = 4; }, "File Read Error"},
        {"objects past the block", [](SectorCellDesc& c) { c.claimedObjectCount = 0xFFFF; }, "File Read Error"},
        {"water index at W",
         [](SectorCellDesc& c) {
             c.water = WaterVertices();
             c.waterIndices = {0, 1, 3};
         },
         "File Read Error"},
        {"water indices past the block",
         [](SectorCellDesc& c) {
             c.water = WaterVertices();
             c.claimedWaterIndexCount = 0x7FFFFFFF;
         },
         "File Read Error"},
        {"grass past the block",
         [](SectorCellDesc& c) {
             // With two grass entries and the block cut 10 bytes short, the grass read is the one
             // that runs out.
             c.grass.resize(2);
             c.cutTo = QuorTools::BuildCellBlock(c).size() - 10;
         },
         "File Read Error"},
        {"block cut short", [](SectorCellDesc& c) { c.cutTo = 140000; }, "File Read Error"},
        {"empty mesh block", [](SectorCellDesc& c) { c.blocks[5] = {}; }, "Vertex Buffer Create Fail"},
        {"water without indices", [](SectorCellDesc& c) { c.water = WaterVertices(); }, "Index Buffer Crate Fail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SectorCellDesc cell = QuorTools::MakeFlatCell(0, 0, 1);
        c.damage(cell);
        const std::string path = Write("sec.qmp", {cell});
        // The length comes from the damaged cell's own block, so only the damage produces the
        // error; for the padded case this makes it 409601.
        const std::uint32_t length = static_cast<std::uint32_t>(QuorTools::BuildCellBlock(cell).size());
        EXPECT_STREQ(RealizeText(path, length), c.text);
    }
    // A block whose length runs past the end of the file.
    const std::string path = Write("sec.qmp", {QuorTools::MakeFlatCell(0, 0, 1)});
    // The length fits the read buffer but passes the end of the file, which gives a read error
    // rather than the overflow text.
    EXPECT_STREQ(RealizeText(path, 409600), "File Read Error");
}

// An index claiming more cells than the file holds, and a file that is not there, both return 0
// and leave no cells and no open file.
TEST_F(Sector, ABadIndexLoadsNothing)
{
    const struct {
        const char* name;
        std::optional<std::uint32_t> count;
        bool exists;
    } cases[] = {{"count past the file", 0x01000000, true}, {"missing file", std::nullopt, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuorTools::SectorOptions options;
        options.claimedCount = c.count;
        std::string path = Write("sec.qmp", {QuorTools::MakeFlatCell(0, 0, 1)}, options);
        if (!c.exists) {
            path += ".missing";
        }
        EXPECT_EQ(g_MapRes().LoadMapFile(path.c_str()), 0);
        EXPECT_EQ(g_MapRes().CellCount(), 0u);
        EXPECT_FALSE(g_MapRes().IsFileOpen());
    }
}

// Startup names are given with backslashes and resolved from inside the temporary folder;
// UninitializeQuorMap also empties the loaded sector.
TEST_F(Sector, StartupFilesAndASectorGiveTheWrittenHeights)
{
    Write("map/sec1.qmp", {QuorTools::MakeFlatCell(0, 0, 12), QuorTools::MakeFlatCell(448, 448, 34)});
    std::filesystem::create_directories(m_dir.Path() / "map");
    ASSERT_TRUE(QuorTools::WriteTileFiles(PathOf("map/tile.idx"), PathOf("map/tile.pac"), {}));
    ASSERT_TRUE(QuorTools::WriteTileMeshFile(PathOf("map/mesh.qpm"), {}));
    ASSERT_TRUE(QuorTools::WriteDetailTextures(PathOf("map/detail.tex"), {}));
    EnterFolder();
    const char* names[] = {"map\\tile.idx", "map\\tile.pac", "map\\mesh.idx", "map\\mesh.qpm", "map\\detail.tex"};
    ASSERT_EQ(Map::InitializeQuorMap(names), 1);
    ASSERT_EQ(g_MapRes().LoadMapFile("map\\sec1.qmp"), 1);
    EXPECT_EQ(g_MapRes().byWaterClass, 1);
    EXPECT_FLOAT_EQ(g_MapRes().GetHeight(100, -100), 12.0f);
    EXPECT_FLOAT_EQ(g_MapRes().GetHeight(2000, -2000), 34.0f);
    EXPECT_EQ(Map::UninitializeQuorMap(), 1);
    EXPECT_EQ(g_MapRes().CellCount(), 0u);
}

} // namespace
} // namespace MapTest
