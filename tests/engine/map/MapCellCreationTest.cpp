// Cell renders made from cell resources: blocks with their index buffers, map objects placed
// with their collision boxes, and the light colour written into the terrain vertices.
#include <algorithm>

#include "MapRenderFixture.h"
#include "QuorGameEngine/QuorGameEngine.h"

namespace MapTest {
namespace {

using QuorTools::MakeFlatCell;

// The diffuse colour of every vertex of a block, read back from its vertex buffer.
std::vector<DWORD> VertexColours(const Map::CRes_MeshBlock& block)
{
    D3DVERTEXBUFFER_DESC desc{};
    const std::vector<std::uint8_t> bytes = ReadBuffer(block.pVertexBuffer, desc);
    std::vector<DWORD> colours;
    for (std::size_t offset = 12; offset + 4 <= bytes.size(); offset += 32) {
        DWORD colour = 0;
        std::memcpy(&colour, &bytes[offset], 4);
        colours.push_back(colour);
    }
    return colours;
}

std::vector<QuorTools::SectorCellDesc> CellsColoured(DWORD colour)
{
    std::vector<QuorTools::SectorCellDesc> cells = FlatCells();
    for (auto& cell : cells) {
        for (auto& block : cell.blocks) {
            for (auto& vertex : block.vertices) {
                vertex.color = colour;
            }
        }
    }
    return cells;
}

TEST_F(MapRenderTest, LightColourIsWrittenIntoTheVisibleBlocksWhenItChanges)
{
    constexpr DWORD kFileColour = 0xFF112233;
    Load(CellsColoured(kFileColour));
    LookDownFrom({1000, 500, -1000});
    Map::CRes_MapCell* visible = CellAt(192, 192).GetResource();
    ASSERT_NE(visible, nullptr);
    // White is where every block starts: the file's colours stay.
    EXPECT_EQ(VertexColours(visible->MeshBlocks[0]), std::vector<DWORD>(4, kFileColour));

    Map::sMapRenderInfo info = Map::g_MapRender.GetRenderInfo();
    info.dwLightColor = 0xFF808080;
    Map::g_MapRender.SetRenderInfo(&info);
    for (int i : {0, 37, 63}) {
        EXPECT_EQ(VertexColours(visible->MeshBlocks[i]), std::vector<DWORD>(4, 0xFF808080u)) << i;
    }
    EXPECT_EQ(CellAt(192, 192).GetLightColor(), 0xFF808080u);

    // Fog changes alone leave the vertices alone: mark them and change the fog.
    for (Map::CRes_MeshBlock& block : visible->MeshBlocks) {
        void* data = nullptr;
        ASSERT_EQ(block.pVertexBuffer->Lock(0, 0, &data, 0), D3D_OK);
        for (int v = 0; v < 4; ++v) {
            const DWORD mark = 0xFF0000FF;
            std::memcpy(static_cast<std::uint8_t*>(data) + v * 32 + 12, &mark, 4);
        }
        block.pVertexBuffer->Unlock();
    }
    info.dwFogColor = 0xFF445566;
    info.fFogDensity = 0.25f;
    info.bFogEnable = 1;
    Map::g_MapRender.SetRenderInfo(&info);
    EXPECT_EQ(VertexColours(visible->MeshBlocks[5]), std::vector<DWORD>(4, 0xFF0000FFu));
    EXPECT_EQ(Map::g_MapRender.GetRenderInfo().dwFogColor, 0xFF445566u);

    // A detail ratio change reaches the cells but rewrites nothing: their colour has not changed.
    info.fDetailRatio = 0.75f;
    Map::g_MapRender.SetRenderInfo(&info);
    EXPECT_FLOAT_EQ(CellAt(192, 192).GetDetailRatio(), 0.75f);
    EXPECT_EQ(VertexColours(visible->MeshBlocks[5]), std::vector<DWORD>(4, 0xFF0000FFu));

    // Back to white: now white is written, since the blocks hold grey.
    info.dwLightColor = 0xFFFFFFFF;
    Map::g_MapRender.SetRenderInfo(&info);
    EXPECT_EQ(VertexColours(visible->MeshBlocks[5]), std::vector<DWORD>(4, 0xFFFFFFFFu));

    // A cell coming into view takes the current colour.
    info.dwLightColor = 0xFF204060;
    Map::g_MapRender.SetRenderInfo(&info);
    LookDownFrom({1300, 500, -1000});
    Map::CRes_MapCell* entered = CellAt(320, 192).GetResource();
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(VertexColours(entered->MeshBlocks[9]), std::vector<DWORD>(4, 0xFF204060u));
}

TEST_F(MapRenderTest, AFailingBlockIndexBufferLeavesTheCellCreatedWithTheRestUnbuilt)
{
    Load(FlatCells());
    // Eye (127, -127): the rectangle -1..255 lies in cell (0, 0) alone.
    ASSERT_NE(Map::g_MapRes.GetMapCell(0, 0), nullptr);
    m_device.SetFailingFrom(D3DCall::CreateIndexBuffer, 10);
    LookDownFrom({127, 500, -127});
    m_device.SetFailing(D3DCall::CreateIndexBuffer, false);
    ASSERT_EQ(VisibleKeys(), (std::vector<std::pair<int, int>>{{0, 0}}));
    Map::CMapCellRender& cell = CellAt(0, 0);
    EXPECT_EQ(cell.IsValid(), 1);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(cell.GetMeshBlock(i).IsUsable(), i < 9) << i;
    }
    // Only the nine built blocks take part; the terrain pass draws those alone.
    EXPECT_EQ(cell.GetVisibleMeshblockCount_Level1(), 9);
    EXPECT_EQ(Map::g_MapRender.GetVisibleMeshBlockCount(), 9);
    m_device.ClearCalls();
    Map::g_MapRender.RenderTerrain();
    EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), 9u);
    // Taken again, the created cell is not made again.
    LookDownFrom({120, 500, -120});
    EXPECT_EQ(cell.GetMeshBlock(9).IsUsable(), false);
}

TEST_F(MapRenderTest, ObjectTableHoldsAThousandInstancesAndSkipsThoseWithoutATile)
{
    std::vector<QuorTools::SectorCellDesc> cells = {MakeFlatCell(0, 0, 0)};
    for (int i = 0; i < 1001; ++i) {
        cells[0].objects.push_back(BlendInstance(0, 10 + i % 200, 10 + i / 200));
    }
    cells[0].objects[3].kindKey = 99; // no such tile
    Load(cells);
    LookDownFrom({127, 500, -127});
    Map::CMapCellRender& cell = CellAt(0, 0);
    ASSERT_EQ(cell.GetObjectCount(), 1000);
    int made = 0;
    for (int i = 0; i < 1000; ++i) {
        made += cell.GetObject(i) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(made, 999);
    EXPECT_EQ(cell.GetObject(3), nullptr);
    EXPECT_NE(cell.GetObject(999), nullptr);
    EXPECT_EQ(cell.GetObject(999)->GetInstance(), &cell.GetResource()->pObjects[999]);
}

class MapObjectCreation : public MapRenderTest {
protected:
    static Map::sObjTileInstance Instance(int x, int y, int depth, int rotY, DWORD kindKey)
    {
        Map::sObjTileInstance instance{};
        instance.nX = x;
        instance.nY = y;
        instance.nDepth = depth;
        instance.nRotY = rotY;
        instance.dwGroupID = 1;
        instance.dwKindKey = kindKey;
        return instance;
    }
};

TEST_F(MapObjectCreation, CollisionBoxesComeFromTheFirstFiftyPartsHighestFirst)
{
    QuorTools::TileDesc many = BlendTile(0);
    many.tileId = 20;
    many.kindKey = 20;
    many.parts.clear();
    for (int i = 0; i < 60; ++i) {
        // Heights rise with the part number; every seventh part is not a box.
        many.parts.push_back({.kind = static_cast<std::uint8_t>(i % 7 == 6 ? 2 : 1),
                              .x = i,
                              .y = i,
                              .z = 0,
                              .sizeX = 2,
                              .sizeY = 2,
                              .sizeZ = 2});
    }
    QuorTools::TileDesc one = BlendTile(0);
    one.tileId = 21;
    one.kindKey = 21;
    one.parts = {{.kind = 1, .x = 1, .y = 2, .z = 3, .sizeX = 4, .sizeY = 6, .sizeZ = 8}};
    QuorTools::TileDesc none = BlendTile(2);
    none.tileId = 22;
    none.kindKey = 22;
    none.parts = {{.kind = 0, .x = 5, .y = 5, .z = 5, .sizeX = 9, .sizeY = 9, .sizeZ = 9}};
    ASSERT_EQ(Initialize(WriteStartupFiles({many, one, none})), 1);

    Map::CMapObjectRender object;
    Map::sObjTileInstance instance = Instance(100, 5, 200, 0, 20);
    ASSERT_EQ(object.Create(&instance), 1);
    // Parts 0..49 looked at, 7 of them not boxes: 43 boxes, the top one from part 49.
    ASSERT_EQ(object.GetCollideBoxCount(), 43);
    const QuorGameEngine::BBoxOBB3* boxes = object.GetCollideBoxList();
    for (int i = 1; i < object.GetCollideBoxCount(); ++i) {
        EXPECT_GE(boxes[i - 1].GetHeightMax().y, boxes[i].GetHeightMax().y) << i;
    }
    EXPECT_FLOAT_EQ(boxes[0].GetHeightMax().y, 5 + 49 + 2);
    EXPECT_FLOAT_EQ(object.GetObjectBound().max.y, 5 + 49 + 2);
    EXPECT_FLOAT_EQ(object.GetObjectBound().min.x, 100.0f);
    EXPECT_FLOAT_EQ(object.GetObjectBound().max.x, 100.0f + 49 + 2);
    EXPECT_EQ(object.IsRealized(), 0);

    // One box: centre (x + sx/2, y + sy/2, z - sz/2) placed at (100, 5, -200).
    instance = Instance(100, 5, 200, 0, 21);
    ASSERT_EQ(object.Create(&instance), 1);
    ASSERT_EQ(object.GetCollideBoxCount(), 1);
    EXPECT_EQ(object.GetObjectBound().min, Vector3(101, 7, -205));
    EXPECT_EQ(object.GetObjectBound().max, Vector3(105, 13, -197));
    // Drawn scaled, the boxes unscaled: S x M keeps M's place.
    const QuorGameEngine::Matrix4x4& scaled = object.GetScaledWorldMatrix();
    EXPECT_FLOAT_EQ(scaled.m[0][0], Map::kMapObjectScale);
    EXPECT_FLOAT_EQ(scaled.m[1][1], Map::kMapObjectScale);
    EXPECT_EQ(Vector3(scaled.m[3][0], scaled.m[3][1], scaled.m[3][2]), Vector3(100, 5, -200));

    // No box: the 2 x 2 x 2 box standing on the origin, turned a quarter about y.
    instance = Instance(100, 5, 200, 90, 22);
    ASSERT_EQ(object.Create(&instance), 1);
    EXPECT_EQ(object.GetCollideBoxCount(), 0);
    EXPECT_EQ(object.GetCollideBoxList(), nullptr);
    const QuorGameEngine::BBoxAABB3& bound = object.GetObjectBound();
    EXPECT_NEAR(bound.min.x, 99.0f, 1e-3f);
    EXPECT_NEAR(bound.max.x, 101.0f, 1e-3f);
    EXPECT_NEAR(bound.min.y, 5.0f, 1e-3f);
    EXPECT_NEAR(bound.max.y, 7.0f, 1e-3f);
    EXPECT_NEAR(bound.min.z, -201.0f, 1e-3f);
    EXPECT_NEAR(bound.max.z, -199.0f, 1e-3f);
    EXPECT_EQ(object.GetAlphaBlendType(), 2);

    // No tile: refused, and nothing of the last placement is kept.
    instance = Instance(100, 5, 200, 0, 23);
    EXPECT_EQ(object.Create(&instance), 0);
    EXPECT_EQ(object.GetCollideBoxCount(), 0);
    EXPECT_EQ(object.GetTileObject(), nullptr);
}

} // namespace
} // namespace MapTest
