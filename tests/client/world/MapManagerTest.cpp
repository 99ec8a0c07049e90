// The map manager's release gives back the terrain renderer's cells and empties the engine's
// sector and tile caches.
#include <gtest/gtest.h>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/TileRes.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "world/MapManager.h"
#include "writers/MapWriter.h"

namespace {

namespace Map = QuorGameEngine::Map;

TEST(MapManager, ReleaseEmptiesTheSectorAndTheTileCaches)
{
    RecordingDevice device;
    IDirect3DDevice9* saved = QuorGameEngine::g_pDirect3DDevice;
    QuorGameEngine::g_pDirect3DDevice = &device;
    ScopedTempDir dir;
    const std::string base = dir.Str() + "/";
    QuorTools::TileDesc tile;
    tile.tileId = 1;
    tile.meshId = 4;
    ASSERT_TRUE(QuorTools::WriteTileFiles(base + "tile.idx", base + "tile.pac", {tile}));
    ASSERT_TRUE(QuorTools::WriteTileMeshFile(base + "mesh.qpm",
                                             {{.id = 4, .subMeshes = {QuorTools::MakeTileSubMesh(false, 3, 1)}}}));
    ASSERT_TRUE(QuorTools::WriteDetailTextures(base + "detail.tex", {}));
    ASSERT_TRUE(QuorTools::WriteSector(base + "sec.qmp", {QuorTools::MakeFlatCell(0, 0, 20)}));
    const std::string names[] = {base + "tile.idx", base + "tile.pac", base + "mesh.idx", base + "mesh.qpm",
                                 base + "detail.tex"};
    const char* pointers[] = {names[0].c_str(), names[1].c_str(), names[2].c_str(), names[3].c_str(), names[4].c_str()};
    ASSERT_EQ(Map::InitializeQuorMap(pointers), 1);
    ASSERT_EQ(Map::g_MapRes.LoadMapFile((base + "sec.qmp").c_str()), 1);
    EXPECT_FLOAT_EQ(Map::g_MapRes.GetHeight(10, -10), 20.0f);
    ASSERT_NE(Map::g_TileRes.GetTileObject(0, 0, 0, 0), nullptr);
    ASSERT_NE(Map::g_TileRes.GetTileMesh(4), nullptr);

    // The renderer makes the cells around a camera over the sector.
    QuorGameEngine::BuildSinTable();
    QuorGameEngine::CCamera camera;
    camera.SetProjection(1.5f, 1.0f, 1.0f, 3000.0f);
    camera.SetView({100, 300, -100}, {100, 0, -100}, {0, 0, 1});
    QuorGameEngine::CCamera* savedCamera = QuorGameEngine::g_pCurrentCamera;
    QuorGameEngine::g_pCurrentCamera = &camera;
    QuorGameEngine::g_Device.SetD3DDevice(&device);
    ASSERT_EQ(Map::g_MapRender.Update(), 1);
    ASSERT_EQ(Map::g_MapRender.GetVisibleMapCellCount(), 1);
    Map::CMapCellRender& cell = Map::g_MapRender.GetCell(0);
    ASSERT_EQ(cell.IsValid(), 1);
    ASSERT_NE(cell.GetMeshBlock(0).GetIndexBuffer(), nullptr);

    g_MapManager.Release();
    EXPECT_EQ(g_MapManager.IsLoaded(), 0);
    EXPECT_EQ(Map::g_MapRender.GetVisibleMapCellCount(), 0);
    EXPECT_EQ(cell.IsValid(), 0);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(cell.GetMeshBlock(i).GetIndexBuffer(), nullptr) << i;
    }
    QuorGameEngine::g_pCurrentCamera = savedCamera;
    QuorGameEngine::g_Device.SetD3DDevice(nullptr);
    EXPECT_EQ(Map::g_MapRes.GetHeight(10, -10), 0.0f);
    EXPECT_EQ(Map::g_MapRes.CellCount(), 0u);
    EXPECT_FALSE(Map::g_MapRes.IsFileOpen());
    EXPECT_EQ(Map::g_TileRes.TileObjectCount(), 0u);
    EXPECT_EQ(Map::g_TileRes.TileMeshCount(), 0u);
    // The indexes stay: the tile is read again.
    EXPECT_NE(Map::g_TileRes.GetTileObject(0, 0, 0, 0), nullptr);

    EXPECT_EQ(Map::UninitializeQuorMap(), 1);
    EXPECT_EQ(Map::g_TileRes.GetTileObject(0, 0, 0, 0), nullptr);
    QuorGameEngine::g_pDirect3DDevice = saved;
}

} // namespace
