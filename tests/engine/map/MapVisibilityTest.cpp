// The terrain renderer's two visibility levels: cells and blocks around the view rectangle, the
// frustum, the object layers and the effects shown with them.
#include <algorithm>
#include <cmath>
#include <set>

#include "MapRenderFixture.h"

namespace MapTest {
namespace {

using QuorTools::MakeFlatCell;

struct CellBlocks {
    int keyX;
    int keyZ;
    int level1;
};

TEST_F(MapRenderTest, VisibleCellsAndBlocksFollowTheViewRectangle)
{
    std::vector<QuorTools::SectorCellDesc> cells = FlatCells();
    // Keys past the sector's edges that a file may still hold: the grid must never take them.
    for (const auto& [keyX, keyZ] : {std::pair{512, 192}, {512, 256}, {192, 65472}, {256, 65472}}) {
        cells.push_back(MakeFlatCell(static_cast<std::uint16_t>(keyX), static_cast<std::uint16_t>(keyZ), 0));
    }
    std::erase_if(cells, [](const auto& cell) { return cell.keyX == 448 && cell.keyZ == 448; });
    Load(cells);

    struct Case {
        const char* what;
        float x;
        float depth;
        std::vector<CellBlocks> visible; // in order, with their level-1 block counts
    };
    // Block counts by hand: a 256-wide rectangle around the eye against 32-unit blocks.
    const Case cases[] = {
        {"eye (1000, -1000): the rectangle 872..1128 meets four cells",
         1000,
         1000,
         {{192, 192, 25}, {256, 192, 20}, {192, 256, 20}, {256, 256, 16}}},
        {"depth 100: row -64 is outside the sector", 1000, 100, {{192, 0, 40}, {256, 0, 32}}},
        {"x 2040: column 512 is outside the sector", 2040, 1000, {{448, 192, 25}, {448, 256, 20}}},
        {"a cell the sector lacks is skipped", 1900, 1900, {{384, 384, 1}, {448, 384, 8}, {384, 448, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LookDownFrom({c.x, 500.0f, -c.depth});
        std::vector<std::pair<int, int>> expectedKeys;
        int total = 0;
        for (const CellBlocks& cell : c.visible) {
            expectedKeys.emplace_back(cell.keyX, cell.keyZ);
            total += cell.level1;
            const Map::CMapCellRender& render = CellAt(cell.keyX, cell.keyZ);
            EXPECT_EQ(render.GetVisibleMeshblockCount_Level1(), cell.level1) << cell.keyX << ", " << cell.keyZ;
            // Seen from 500 above with a quarter turn of view, every block of the rectangle is in view.
            EXPECT_EQ(render.GetVisibleMeshBlockCount_Level2(), cell.level1) << cell.keyX << ", " << cell.keyZ;
        }
        EXPECT_EQ(VisibleKeys(), expectedKeys);
        EXPECT_EQ(Map::g_MapRender.GetVisibleMapCellCount(), static_cast<int>(c.visible.size()));
        EXPECT_EQ(Map::g_MapRender.GetVisibleMeshBlockCount(), total);
    }

    // Looking up from the same eye: level 1 stands, the frustum sees no block.
    const Vector3 eye(1900, 500, -1900);
    m_camera.SetView(eye, {eye.x, 1000.0f, eye.z}, {0.0f, 0.0f, 1.0f});
    Map::g_MapRender.Update();
    EXPECT_EQ(Map::g_MapRender.GetVisibleMapCellCount(), 3);
    EXPECT_EQ(CellAt(448, 384).GetVisibleMeshblockCount_Level1(), 8);
    EXPECT_EQ(Map::g_MapRender.GetVisibleMeshBlockCount(), 0);
}

TEST_F(MapRenderTest, CellsReleasedInViewComeBackAtTheNextUpdateWithoutACameraMove)
{
    Load(FlatCells());
    LookDownFrom({1000.0f, 500.0f, -1000.0f});
    ASSERT_EQ(Map::g_MapRender.GetVisibleMapCellCount(), 4);
    Map::g_MapRender.ReleaseVisibleMapCell();
    EXPECT_EQ(Map::g_MapRender.GetVisibleMapCellCount(), 0);
    EXPECT_EQ(CellAt(192, 192).IsValid(), 0);
    // The same eye: the update takes the four cells again, created anew.
    Map::g_MapRender.Update();
    EXPECT_EQ(Map::g_MapRender.GetVisibleMapCellCount(), 4);
    EXPECT_NE(CellAt(192, 192).IsValid(), 0);
    EXPECT_EQ(CellAt(192, 192).GetVisibleMeshblockCount_Level1(), 25);
}

std::vector<WORD> IndicesOf(IDirect3DIndexBuffer9* buffer, std::size_t count)
{
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    const auto* words = static_cast<const WORD*>(data);
    std::vector<WORD> indices(words, words + count);
    buffer->Unlock();
    return indices;
}

TEST_F(MapRenderTest, CellsComingIntoViewTakeTheBuffersOfThoseThatLeftAndWriteTheirOwnIndices)
{
    std::vector<QuorTools::SectorCellDesc> cells = FlatCells();
    const std::vector<std::uint16_t> turned = {3, 1, 2, 2, 1, 0};
    FindCell(cells, 448, 256)->blocks[0].indices = turned;
    Load(cells);
    LookDownFrom({1000, 500, -1000});
    std::set<IDirect3DIndexBuffer9*> left;
    for (const Map::CMapCellRender* cell : Map::g_MapRender.GetVisibleCells()) {
        for (int i = 0; i < 64; ++i) {
            left.insert(const_cast<Map::CMapCellRender*>(cell)->GetMeshBlock(i).GetIndexBuffer());
        }
    }
    ASSERT_EQ(left.size(), 4u * 64u);

    // Four other cells: no buffer is made, each block has one of its own, and draws its indices.
    m_device.ClearCalls();
    LookDownFrom({1800, 500, -1000});
    ASSERT_EQ(VisibleKeys(), (std::vector<std::pair<int, int>>{{384, 192}, {448, 192}, {384, 256}, {448, 256}}));
    EXPECT_EQ(m_device.Count(D3DCall::CreateIndexBuffer), 0u);
    std::set<IDirect3DIndexBuffer9*> taken;
    for (Map::CMapCellRender* cell : Map::g_MapRender.GetVisibleCells()) {
        for (int i = 0; i < 64; ++i) {
            IDirect3DIndexBuffer9* buffer = cell->GetMeshBlock(i).GetIndexBuffer();
            EXPECT_TRUE(left.contains(buffer));
            taken.insert(buffer);
        }
    }
    EXPECT_EQ(taken.size(), 4u * 64u);
    EXPECT_EQ(IndicesOf(CellAt(448, 256).GetMeshBlock(0).GetIndexBuffer(), 6), turned);
    EXPECT_EQ(IndicesOf(CellAt(448, 256).GetMeshBlock(1).GetIndexBuffer(), 6), (std::vector<WORD>{0, 1, 2, 2, 1, 3}));

    // The release before the device goes gives every kept buffer back.
    Map::g_MapRender.Release();
    EXPECT_EQ(Map::g_MapRender.GetIndexBufferPool().GetCount(), 0u);
    EXPECT_EQ(Map::g_MapRender.GetKeptMapObjectCount(), 0u);
}

TEST_F(MapRenderTest, ObjectsKeptFromACellThatLeftServeTheNextCellInItsOwnPlacesAndLayers)
{
    std::vector<QuorTools::SectorCellDesc> cells = FlatCells();
    FindCell(cells, 192, 192)->objects = {BlendInstance(0, 1000, 1000), BlendInstance(1, 1010, 1010)};
    FindCell(cells, 448, 192)->objects = {BlendInstance(2, 1800, 1000), BlendInstance(0, 1810, 1010),
                                          BlendInstance(1, 1820, 990)};
    Load(cells);
    LookDownFrom({1000, 500, -1000});
    ASSERT_EQ(CellAt(192, 192).GetLayer(1).size(), 1u);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        LookDownFrom({1800, 500, -1000});
        Map::CMapCellRender& cell = CellAt(448, 192);
        ASSERT_EQ(cell.GetObjectCount(), 3);
        const auto object = [&cell](int i) { return cell.GetObject(i); };
        EXPECT_EQ(object(0)->GetWorldMatrix().m[3][0], 1800.0f);
        EXPECT_EQ(object(2)->GetWorldMatrix().m[3][2], -990.0f);
        EXPECT_EQ(cell.GetLayer(1), (Map::MapObjectList{object(1)}));
        EXPECT_EQ(cell.GetLayer(2), (Map::MapObjectList{object(0)}));
        EXPECT_EQ(cell.GetLayer(3), (Map::MapObjectList{object(2)}));
        EXPECT_EQ(Map::g_MapRender.GetVisibleObjectCount(), 3);
        // And back: the first cell's objects are listed again.
        LookDownFrom({1000, 500, -1000});
        Map::CMapCellRender& first = CellAt(192, 192);
        EXPECT_EQ(first.GetLayer(1), (Map::MapObjectList{first.GetObject(0)}));
        EXPECT_EQ(first.GetLayer(3), (Map::MapObjectList{first.GetObject(1)}));
        EXPECT_EQ(CellAt(448, 192).IsValid(), 0);
    }
}

// A pair taken from the effect manager, as an object's tile effect would hold it.
QuorGameEngine::sEffectPairHandle TakePair()
{
    auto& effects = QuorGameEngine::g_EffectManager;
    EXPECT_TRUE(effects.MakeSharedPackagePair(0, 0, 0));
    const QuorGameEngine::sEffectPairHandle handle = effects.GetCurEffectPackagePair();
    effects.OffSharedPackagePair();
    return handle;
}

TEST_F(MapRenderTest, MovingAwayReleasesTheCellsLeftBehindAndStopsTheirEffects)
{
    std::vector<QuorTools::SectorCellDesc> cells = FlatCells();
    FindCell(cells, 192, 192)->objects = {BlendInstance(0, 1000, 1000)};
    FindCell(cells, 256, 192)->objects = {BlendInstance(0, 1100, 1000)};
    Load(cells);
    LookDownFrom({1000, 500, -1000});
    Map::CMapCellRender& left = CellAt(192, 192);
    Map::CMapCellRender& right = CellAt(256, 192);
    ASSERT_EQ(left.GetLayer(1).size(), 1u);
    left.GetObject(0)->EffectPair() = TakePair();
    right.GetObject(0)->EffectPair() = TakePair();
    const QuorGameEngine::sEffectPairHandle leftPair = left.GetObject(0)->EffectPair();
    const QuorGameEngine::sEffectPairHandle rightPair = right.GetObject(0)->EffectPair();

    LookDownFrom({1300, 500, -1000});
    EXPECT_EQ(VisibleKeys(), (std::vector<std::pair<int, int>>{{256, 192}, {320, 192}, {256, 256}, {320, 256}}));
    for (Map::CMapCellRender* released : {&left, &CellAt(192, 256)}) {
        EXPECT_EQ(released->IsValid(), 0);
        EXPECT_EQ(released->GetObjectCount(), 0);
        for (int i = 0; i < 64; ++i) {
            EXPECT_EQ(released->GetMeshBlock(i).GetIndexBuffer(), nullptr) << i;
        }
    }
    EXPECT_EQ(right.IsValid(), 1);
    // The stopped pair goes back with the effects' next update; the kept one stays.
    QuorGameEngine::g_EffectManager.UpdateEffect(0);
    EXPECT_EQ(leftPair.Get(), nullptr);
    EXPECT_NE(rightPair.Get(), nullptr);
}

TEST_F(MapRenderTest, AnUnchangedCameraKeepsTheListsOfTheLastChange)
{
    std::vector<QuorTools::SectorCellDesc> cells = FlatCells();
    FindCell(cells, 192, 192)->objects = {BlendInstance(0, 1000, 1000), BlendInstance(1, 1010, 1010)};
    Load(cells);
    LookDownFrom({1000, 500, -1000});
    Map::CMapCellRender& cell = CellAt(192, 192);
    cell.GetObject(0)->EffectPair() = TakePair();
    LookDownFrom({1000, 500, -1000});
    QuorGameEngine::EFFECTPACKAGEPAIR* pair = cell.GetObject(0)->EffectPair().Get();
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->bShow, 1);
    const auto keys = VisibleKeys();
    const int blocks = Map::g_MapRender.GetVisibleMeshBlockCount();
    const int objects = Map::g_MapRender.GetVisibleObjectCount();
    EXPECT_EQ(objects, 2);

    // The eye moves without SetView: the camera reports no change.
    pair->bShow = 5;
    m_camera.m_vEye = Vector3(1300, 500, -1000);
    m_device.ClearCalls();
    for (QuorGameEngine::CCamera* current : {&m_camera, static_cast<QuorGameEngine::CCamera*>(nullptr)}) {
        QuorGameEngine::g_pCurrentCamera = current;
        EXPECT_EQ(Map::g_MapRender.Update(), 1);
        EXPECT_EQ(VisibleKeys(), keys);
        EXPECT_EQ(Map::g_MapRender.GetVisibleMeshBlockCount(), blocks);
        EXPECT_EQ(Map::g_MapRender.GetVisibleObjectCount(), objects);
        EXPECT_EQ(cell.GetLayer(1).size(), 1u);
        EXPECT_EQ(cell.GetLayer(3).size(), 1u);
        EXPECT_EQ(pair->bShow, 5);
        // Not even the lights were prepared.
        EXPECT_EQ(m_device.Count(D3DCall::LightEnable), 0u);
    }
}

TEST_F(MapRenderTest, ObjectsGoToTheLayerOfTheirBlendClassOncePerQuery)
{
    std::vector<QuorTools::SectorCellDesc> cells = FlatCells();
    // Eye (1000, -1000), range 128: the object rectangle runs from 911 to 1090 on both axes.
    FindCell(cells, 192, 192)->objects = {
        BlendInstance(0, 990, 1000), // x 990..994: on the blocks at 960 and 992
        BlendInstance(1, 1010, 1010),
        BlendInstance(2, 1016, 980),
        BlendInstance(7, 970, 970),
    };
    FindCell(cells, 256, 192)->objects = {BlendInstance(0, 1090, 1000), BlendInstance(0, 1091, 1010)};
    FindCell(cells, 192, 256)->objects = {BlendInstance(0, 1000, 1090), BlendInstance(0, 1010, 1091)};
    FindCell(cells, 256, 256)->objects = {BlendInstance(1, 1030, 1030)};
    Load(cells);
    LookDownFrom({1000, 500, -1000});

    Map::CMapCellRender& main = CellAt(192, 192);
    const auto object = [&main](int i) { return main.GetObject(i); };
    EXPECT_EQ(main.GetMeshBlock(7 * 8 + 6).GetMapObjectList(), (Map::MapObjectList{object(0)}));
    EXPECT_EQ(main.GetMeshBlock(7 * 8 + 7).GetMapObjectList(), (Map::MapObjectList{object(0), object(1)}));
    // Layer 1 in block order: the class-7 object's block comes first.
    EXPECT_EQ(main.GetLayer(1), (Map::MapObjectList{object(3), object(0)}));
    EXPECT_EQ(main.GetLayer(2), (Map::MapObjectList{object(2)}));
    EXPECT_EQ(main.GetLayer(3), (Map::MapObjectList{object(1)}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(object(i)->IsRealized(), 1) << i;
    }
    // 0.7 of the range: x 1090 and depth 1090 are in, 1091 is out.
    EXPECT_EQ(CellAt(256, 192).GetLayer(1), (Map::MapObjectList{CellAt(256, 192).GetObject(0)}));
    EXPECT_EQ(CellAt(256, 192).GetObject(1)->IsRealized(), 0);
    EXPECT_EQ(CellAt(192, 256).GetLayer(1), (Map::MapObjectList{CellAt(192, 256).GetObject(0)}));
    EXPECT_EQ(CellAt(192, 256).GetObject(1)->IsRealized(), 0);
    EXPECT_EQ(CellAt(256, 256).GetLayer(3).size(), 1u);
    EXPECT_EQ(Map::g_MapRender.GetVisibleObjectCount(), 4 + 1 + 1 + 1);
}

TEST_F(MapRenderTest, EffectsShowWhileTheirObjectIsListed)
{
    std::vector<QuorTools::SectorCellDesc> cells = FlatCells();
    FindCell(cells, 192, 192)->objects = {BlendInstance(0, 990, 1000), BlendInstance(2, 980, 990)};
    Load(cells);
    LookDownFrom({1000, 500, -1000});
    Map::CMapCellRender& cell = CellAt(192, 192);
    cell.GetObject(0)->EffectPair() = TakePair();
    // A handle whose pair was taken again since: left alone.
    QuorGameEngine::sEffectPairHandle stale = TakePair();
    QuorGameEngine::EFFECTPACKAGEPAIR* other = stale.Get();
    ASSERT_NE(other, nullptr);
    ++stale.dwGeneration;
    cell.GetObject(1)->EffectPair() = stale;
    other->bShow = 9;

    LookDownFrom({1000, 500, -1000});
    QuorGameEngine::EFFECTPACKAGEPAIR* shown = cell.GetObject(0)->EffectPair().Get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->bShow, 1);
    EXPECT_EQ(other->bShow, 9);

    // Eye at x 1090: the object rectangle starts at 1001; both objects drop out, the cell stays.
    LookDownFrom({1090, 500, -1000});
    EXPECT_EQ(cell.IsValid(), 1);
    EXPECT_TRUE(cell.GetLayer(1).empty());
    EXPECT_EQ(shown->bShow, 0);
    EXPECT_EQ(other->bShow, 9);
    // Back in view, shown again.
    LookDownFrom({1000, 500, -1000});
    EXPECT_EQ(shown->bShow, 1);
}

TEST_F(MapRenderTest, DetailTextureUpToTheDetailRatioOfTheRange)
{
    Load(FlatCells());
    // Block 63 of cell (192, 192) has its centre at (1008, 0, -1008); range 128, ratio 0.5.
    struct Case {
        float height;
        int detail;
    };
    for (const Case& c : {Case{64.0f, 1}, Case{64.5f, 0}, Case{10.0f, 1}}) {
        LookDownFrom({1008, c.height, -1008});
        EXPECT_EQ(CellAt(192, 192).GetMeshBlock(63).GetDetail(), c.detail) << c.height;
    }
}

TEST_F(MapRenderTest, MeshBlockObjectListsAnswerWhetherVisibleOrNot)
{
    std::vector<QuorTools::SectorCellDesc> cells = FlatCells();
    FindCell(cells, 448, 448)->objects = {BlendInstance(0, 2040, 2040), BlendInstance(1, 1800, 1800)};
    Load(cells);
    Map::MapObjectList* list = nullptr;
    EXPECT_EQ(Map::g_MapRender.QueryMeshblockObjectList(2047, 2047, &list), 0) << "not created yet";
    LookDownFrom({1900, 500, -1900});
    struct Case {
        WORD x;
        WORD depth;
        int result;
        int cell;
        int block;
    };
    const Case cases[] = {
        {2048, 0, 0, 0, 0},     {0, 2048, 0, 0, 0},  {2047, 2047, 1, 63, 63},
        {1800, 1800, 1, 63, 0}, {100, 100, 0, 0, 0}, // a cell never taken
    };
    for (const Case& c : cases) {
        list = nullptr;
        EXPECT_EQ(Map::g_MapRender.QueryMeshblockObjectList(c.x, c.depth, &list), c.result) << c.x << ", " << c.depth;
        if (c.result == 1) {
            EXPECT_EQ(list, &Map::g_MapRender.GetCell(c.cell).GetMeshBlock(c.block).GetMapObjectList());
        }
    }
    ASSERT_EQ(Map::g_MapRender.QueryMeshblockObjectList(2047, 2047, &list), 1);
    EXPECT_EQ(*list, (Map::MapObjectList{CellAt(448, 448).GetObject(0)}));
    // The object at 1800 is outside the view's object rectangle but still listed.
    ASSERT_EQ(Map::g_MapRender.QueryMeshblockObjectList(1801, 1801, &list), 1);
    EXPECT_EQ(*list, (Map::MapObjectList{CellAt(448, 448).GetObject(1)}));
    EXPECT_EQ(CellAt(448, 448).GetObject(1)->IsRealized(), 0);
}

// The blocks the frustum sees, found through the tree of each cell's block groups, are those a
// test of every block's own box finds, in the same order: from every side, high and low, over
// cells of different heights.
TEST_F(MapRenderTest, TheBlockTreeSeesWhatATestOfEachBlockSees)
{
    std::vector<QuorTools::SectorCellDesc> cells;
    for (int z = 0; z < 8; ++z) {
        for (int x = 0; x < 8; ++x) {
            cells.push_back(MakeFlatCell(static_cast<std::uint16_t>(x * 64), static_cast<std::uint16_t>(z * 64),
                                         static_cast<std::uint8_t>((x + 2 * z) % 3 * 40)));
        }
    }
    Load(cells);
    // The game camera's view: 45 degrees, 300 deep.
    m_camera.SetProjection(0.785f, 1.333f, 1.0f, 300.0f);
    int seen = 0;
    int hidden = 0;
    for (int turn = 0; turn < 16; ++turn) {
        for (const float height : {19.0f, 90.0f}) {
            const float angle = static_cast<float>(turn) * kPi / 8.0f;
            const Vector3 target(900.0f + 37.0f * static_cast<float>(turn), 20.0f,
                                 -900.0f - 23.0f * static_cast<float>(turn));
            const Vector3 eye = target + Vector3(41.0f * std::sin(angle), height, 41.0f * std::cos(angle));
            m_camera.SetView(eye, target, {0.0f, 1.0f, 0.0f});
            Map::g_MapRender.Update();
            for (const Map::CMapCellRender* cell : Map::g_MapRender.GetVisibleCells()) {
                std::vector<Map::CMapCellRender_MeshBlock*> expected;
                for (Map::CMapCellRender_MeshBlock* block : cell->GetLevel1List()) {
                    if (m_camera.m_Frustum.Visible(block->GetBoundBox())) {
                        expected.push_back(block);
                    }
                }
                EXPECT_EQ(cell->GetLevel2List(), expected) << "turn " << turn << ", height " << height;
                seen += static_cast<int>(expected.size());
                hidden += static_cast<int>(cell->GetLevel1List().size() - expected.size());
            }
        }
    }
    // Both answers were given many times.
    EXPECT_GT(seen, 100);
    EXPECT_GT(hidden, 100);
}

} // namespace
} // namespace MapTest
