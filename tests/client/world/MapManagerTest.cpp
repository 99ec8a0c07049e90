// The map manager's release gives back the terrain renderer's cells and empties the engine's
// sector and tile caches.
#include <gtest/gtest.h>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/Light.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/TileRes.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "data/IndexTable.h"
#include "world/MapManager.h"
#include "world/WorldGlobals.h"
#include "writers/IndexFileWriter.h"
#include "writers/MapAttributeWriter.h"
#include "writers/MapWriter.h"

namespace {

namespace Map = QuorGameEngine::Map;

TEST(MapManager, ReleaseEmptiesTheSectorAndTheTileCaches)
{
    RecordingDevice device;
    // The previous global device is kept and put back at the end.
    IDirect3DDevice9* saved = QuorGameEngine::g_pDirect3DDevice;
    QuorGameEngine::g_pDirect3DDevice = &device;
    ScopedTempDir dir;
    const std::string base = dir.Str() + "/";
    QuorTools::TileDesc tile;
    // Tile 1 uses mesh 4, the one id written to the mesh file.
    tile.tileId = 1;
    tile.meshId = 4;
    ASSERT_TRUE(QuorTools::WriteTileFiles(base + "tile.idx", base + "tile.pac", {tile}));
    ASSERT_TRUE(QuorTools::WriteTileMeshFile(base + "mesh.qpm",
                                             {{.id = 4, .subMeshes = {QuorTools::MakeTileSubMesh(false, 3, 1)}}}));
    ASSERT_TRUE(QuorTools::WriteDetailTextures(base + "detail.tex", {}));
    // One flat cell at ground height 20, read back at (10, -10) below.
    ASSERT_TRUE(QuorTools::WriteSector(base + "sec.qmp", {QuorTools::MakeFlatCell(0, 0, 20)}));
    const std::string names[] = {base + "tile.idx", base + "tile.pac", base + "mesh.idx", base + "mesh.qpm",
                                 base + "detail.tex"};
    // The pointers point into names, which lives to the end of the test.
    const char* pointers[] = {names[0].c_str(), names[1].c_str(), names[2].c_str(), names[3].c_str(), names[4].c_str()};
    ASSERT_EQ(Map::InitializeQuorMap(pointers), 1);
    ASSERT_EQ(Map::g_MapRes.LoadMapFile((base + "sec.qmp").c_str()), 1);
    EXPECT_FLOAT_EQ(Map::g_MapRes.GetHeight(10, -10), 20.0f);
    // These lookups come before Release, which must leave both tile caches empty.
    ASSERT_NE(Map::g_TileRes.GetTileObject(0, 0, 0, 0), nullptr);
    ASSERT_NE(Map::g_TileRes.GetTileMesh(4), nullptr);

    // The renderer makes the cells around a camera over the sector.
    QuorGameEngine::BuildSinTable();
    QuorGameEngine::CCamera camera;
    camera.SetProjection(1.5f, 1.0f, 1.0f, 3000.0f);
    // The camera sits 300 above (100, -100), looking straight down with +z as up.
    camera.SetView({100, 300, -100}, {100, 0, -100}, {0, 0, 1});
    QuorGameEngine::CCamera* savedCamera = QuorGameEngine::g_pCurrentCamera;
    QuorGameEngine::g_pCurrentCamera = &camera;
    QuorGameEngine::g_Device.SetD3DDevice(&device);
    // With one sector cell under the camera, the update makes exactly one visible cell whose first
    // mesh block has an index buffer.
    ASSERT_EQ(Map::g_MapRender.Update(), 1);
    ASSERT_EQ(Map::g_MapRender.GetVisibleMapCellCount(), 1);
    // A reference is kept so the same cell object can be checked after Release.
    Map::CMapCellRender& cell = Map::g_MapRender.GetCell(0);
    ASSERT_EQ(cell.IsValid(), 1);
    ASSERT_NE(cell.GetMeshBlock(0).GetIndexBuffer(), nullptr);

    // Release is called while the camera and device are still installed; the cell checks that
    // follow use the reference taken above.
    g_MapManager.Release();
    EXPECT_EQ(g_MapManager.IsLoaded(), 0);
    EXPECT_EQ(Map::g_MapRender.GetVisibleMapCellCount(), 0);
    EXPECT_EQ(cell.IsValid(), 0);
    // Each of the cell's 64 mesh blocks is checked, not only block 0, which was looked at before.
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(cell.GetMeshBlock(i).GetIndexBuffer(), nullptr) << i;
    }
    QuorGameEngine::g_pCurrentCamera = savedCamera;
    QuorGameEngine::g_Device.SetD3DDevice(nullptr);
    // After Release a height read finds no cell and gives 0, and the sector file is closed.
    EXPECT_EQ(Map::g_MapRes.GetHeight(10, -10), 0.0f);
    EXPECT_EQ(Map::g_MapRes.CellCount(), 0u);
    EXPECT_FALSE(Map::g_MapRes.IsFileOpen());
    EXPECT_EQ(Map::g_TileRes.TileObjectCount(), 0u);
    EXPECT_EQ(Map::g_TileRes.TileMeshCount(), 0u);
    // The indexes stay: the tile is read again.
    EXPECT_NE(Map::g_TileRes.GetTileObject(0, 0, 0, 0), nullptr);

    // Uninitializing drops the indexes too, so the same lookup now finds nothing.
    EXPECT_EQ(Map::UninitializeQuorMap(), 1);
    EXPECT_EQ(Map::g_TileRes.GetTileObject(0, 0, 0, 0), nullptr);
    QuorGameEngine::g_pDirect3DDevice = saved;
}

// A map whose table row names a sector and an attribute bitmap in a temporary folder.
class MapManagerLoadTest : public ::testing::Test {
protected:
    // SetUp writes a sector whose ground is 81 and an 8 x 8 attribute bitmap with cell (3, 2)
    // blocked, then a table where id 3 names these files and id 4 names files never written.
    void SetUp() override
    {
        savedCamera = QuorGameEngine::g_pCurrentCamera;
        // No camera: the renderer's update changes nothing and reports 1.
        QuorGameEngine::g_pCurrentCamera = nullptr;
        QuorGameEngine::g_fFrameScale = 1.0f;
        savedDevice = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        const std::string base = dir.Str() + "/";
        ASSERT_TRUE(QuorTools::WriteSector(base + "first.qmp", {QuorTools::MakeFlatCell(0, 0, 81)}));
        QuorTools::MapAttributeDesc attributes;
        attributes.width = attributes.height = 8;
        attributes.cells.assign(64, 0);
        // Cells run z * width + x, so index 3 + 2 * 8 is cell (3, 2).
        attributes.cells[3 + 2 * 8] = MAPATTR_BLOCKED;
        ASSERT_TRUE(QuorTools::WriteMapAttributeBitmap(base + "first.bmp", attributes));
        IndexFileWriter table(1, 2);
        table.AddRow({{3}, {base + "first.qmp", base + "first.bmp"}});
        table.AddRow({{4}, {base + "none.qmp", base + "none.bmp"}});
        const std::vector<std::uint8_t> bytes = table.Bytes();
        ASSERT_EQ(g_idxMapFileName.LoadFromMemory(bytes.data(), bytes.size()), 1);
        // The render info and the light transition are globals, so each test starts from zeroed
        // values.
        g_MapRenderInfo = {};
        g_MapLightTransition = {};
    }

    void TearDown() override
    {
        // TearDown releases the map and empties the table and the grid, then puts back the camera
        // and device that SetUp replaced.
        g_MapManager.Release();
        g_idxMapFileName.Clear();
        g_MapAttribute.Load(nullptr);
        g_MapLightTransition = {};
        g_MapRenderInfo = {};
        QuorGameEngine::g_pCurrentCamera = savedCamera;
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = savedDevice;
    }

    // Every colour of the transition from `from` toward `to`, the density already there.
    static void StartTransition(DWORD from, int to)
    {
        g_MapRenderInfo.dwLightColor = g_MapRenderInfo.dwFogColor = from;
        for (DWORD& extra : g_dwMapExtraColor)
            extra = from;
        sMapLightTransition& t = g_MapLightTransition;
        for (int i = 0; i < MAP_LIGHT_COLOR_COUNT; ++i) {
            t.nTargetRed[i] = t.nTargetGreen[i] = t.nTargetBlue[i] = to;
            // Steps are left unset so the first Update computes them, as the next test shows.
            t.fStepRed[i] = t.fStepGreen[i] = t.fStepBlue[i] = MAP_LIGHT_STEP_UNSET;
        }
        t.fTargetFogDensity = g_MapRenderInfo.fFogDensity;
        t.fFogDensityStep = MAP_LIGHT_STEP_UNSET;
        t.bActive = 1;
    }

    RecordingDevice device;
    ScopedTempDir dir;
    QuorGameEngine::CCamera* savedCamera = nullptr;
    IDirect3DDevice9* savedDevice = nullptr;
};

TEST_F(MapManagerLoadTest, LoadsTheFilesItsTableNamesAndNothingForAnUnknownId)
{
    struct Case {
        int mapId;
        int result;
        float height; // of the sector's ground at (10, -10)
        BYTE blocked; // the attribute of cell (3, 2)
    };
    // An unknown id releases the sector but not the attribute grid, which only the next
    // bitmap load clears.
    const Case cases[] = {
        {3, 1, 81.0f, MAPATTR_BLOCKED}, {5, 0, 0.0f, MAPATTR_BLOCKED}, {4, 1, 0.0f, 0}, {3, 1, 81.0f, 1}};
    // Id 3 loads ground 81 and the blocked cell; unknown id 5 returns 0, leaving height 0 but the
    // old grid; id 4's row names missing files, yet Load returns 1 with ground 0 and an empty
    // grid; id 3 again reloads both.
    for (const Case& c : cases) {
        // The id, name, type and size are stored whatever the result.
        EXPECT_EQ(g_MapManager.Load(c.mapId, "First Map", 2, 2048, 1024), c.result) << c.mapId;
        EXPECT_EQ(g_MapManager.IsLoaded(), c.result) << c.mapId;
        EXPECT_EQ(g_MapManager.nMapId, static_cast<DWORD>(c.mapId));
        EXPECT_EQ(g_MapManager.strName, "First Map");
        EXPECT_EQ(g_MapManager.byType, 2);
        EXPECT_EQ(g_MapManager.wWidth, 2048);
        EXPECT_EQ(g_MapManager.wHeight, 1024);
        EXPECT_EQ(Map::g_MapRes.GetHeight(10, -10), c.height) << c.mapId;
        EXPECT_EQ(g_MapAttribute.GetAttribute(3, 2), c.blocked) << c.mapId;
    }
    // The passes do nothing without a map.
    g_MapManager.Release();
    g_MapRenderInfo.dwLightColor = 0xFF102030;
    EXPECT_EQ(g_MapManager.Update(), 1);
    // Update still returns 1 but does not copy the light colour into the global light.
    EXPECT_NE(QuorGameEngine::Light::g_LightManager.GetGlobalLight()->m_Light.Diffuse.r, 0x10 / 255.0f);
}

TEST_F(MapManagerLoadTest, ATransitionStepsEveryChannelByItsFirstFramesStep)
{
    ASSERT_EQ(g_MapManager.Load(3, "", 0, 2048, 2048), 1);
    StartTransition(0xFF000000, 255);
    // Frames run until the channels reach 255: 303 x 0.8415 = 254.97 truncates to 254, and 304 x
    // 0.8415 = 255.8 passes 255, so frame 304 ends the transition.
    for (int frame = 1; frame <= 304; ++frame) {
        if (frame == 2)
            QuorGameEngine::g_fFrameScale = 3.0f; // the step was fixed on the first frame
        ASSERT_EQ(g_MapManager.Update(), 1);
        EXPECT_FLOAT_EQ(g_MapLightTransition.fStepRed[0], 0.8415f);
        EXPECT_FLOAT_EQ(g_MapLightTransition.fStepBlue[4], 0.8415f);
        // The channel value is the truncated running total: frame 10 gives 8.415, byte 8, so the
        // light is 0xFF080808.
        const auto byte = static_cast<DWORD>(static_cast<int>(static_cast<float>(frame) * 0.8415f));
        // The last frame is checked after the loop, where the colour must be exactly white.
        if (frame < 304) {
            ASSERT_EQ(g_MapRenderInfo.dwLightColor, 0xFF000000 | byte << 16 | byte << 8 | byte) << frame;
            ASSERT_EQ(g_MapRenderInfo.dwFogColor, g_MapRenderInfo.dwLightColor) << frame;
            ASSERT_EQ(g_dwMapExtraColor[2], g_MapRenderInfo.dwLightColor) << frame;
            ASSERT_EQ(g_MapLightTransition.bActive, 1) << frame;
        }
    }
    EXPECT_EQ(g_MapRenderInfo.dwLightColor, 0xFFFFFFFFu);
    EXPECT_EQ(g_MapLightTransition.bActive, 0);
}

TEST_F(MapManagerLoadTest, ATransitionWithALargeStepStillEndsOnItsTargets)
{
    ASSERT_EQ(g_MapManager.Load(3, "", 0, 2048, 2048), 1);
    struct Case {
        float frameScale;
        DWORD from;
        int to;
        DWORD result;
    };
    // The cases step up, down and part way with scales 2 and 1.7, plus one whose target is already
    // its colour; 200 is 0xC8, so the third ends on 0xFFC8C8C8.
    const Case cases[] = {{2.0f, 0xFF000000, 255, 0xFFFFFFFF},
                          {2.0f, 0xFFFFFFFF, 0, 0xFF000000},
                          {1.7f, 0xFF101010, 200, 0xFFC8C8C8},
                          {1.0f, 0xFF404040, 0x40, 0xFF404040}};
    for (const Case& c : cases) {
        QuorGameEngine::g_fFrameScale = c.frameScale;
        StartTransition(c.from, c.to);
        // The fog density also moves, from 0 to 0.5, and must land exactly on its target.
        g_MapLightTransition.fTargetFogDensity = 0.5f;
        g_MapRenderInfo.fFogDensity = 0.0f;
        int frames = 0;
        // The 1000-frame cap only keeps a transition that never ends from hanging the test.
        while (g_MapLightTransition.bActive != 0 && frames < 1000) {
            g_MapManager.Update();
            ++frames;
        }
        EXPECT_EQ(g_MapLightTransition.bActive, 0) << c.frameScale << " " << c.to;
        EXPECT_EQ(g_MapRenderInfo.dwLightColor, c.result) << c.frameScale << " " << c.to;
        EXPECT_EQ(g_dwMapExtraColor[0], c.result) << c.frameScale << " " << c.to;
        EXPECT_EQ(g_MapRenderInfo.fFogDensity, 0.5f);
        EXPECT_LT(frames, 400);
    }
}

TEST_F(MapManagerLoadTest, TheGlobalLightFollowsTheLightColour)
{
    ASSERT_EQ(g_MapManager.Load(3, "", 0, 2048, 2048), 1);
    QuorGameEngine::Light::CLight* light = QuorGameEngine::Light::g_LightManager.GetGlobalLight();
    ASSERT_NE(light, nullptr);
    // The second colour has alpha 0, yet the light's alpha stays 1.
    for (DWORD color : {0xFF336699u, 0x00FF0080u, 0xFF000000u}) {
        g_MapRenderInfo.dwLightColor = color;
        ASSERT_EQ(g_MapManager.Update(), 1);
        // For 0xFF336699, red is 0x33 / 255 = 0.2 and ambient red is 0.14.
        const float r = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
        const float g = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
        const float b = static_cast<float>(color & 0xFF) / 255.0f;
        const D3DLIGHT9& l = light->m_Light;
        EXPECT_NEAR(l.Diffuse.r, r, 1e-6f) << std::hex << color;
        EXPECT_NEAR(l.Diffuse.g, g, 1e-6f) << std::hex << color;
        EXPECT_NEAR(l.Diffuse.b, b, 1e-6f) << std::hex << color;
        EXPECT_EQ(l.Diffuse.a, 1.0f);
        EXPECT_NEAR(l.Ambient.r, 0.7f * r, 1e-6f) << std::hex << color;
        EXPECT_NEAR(l.Ambient.g, 0.7f * g, 1e-6f) << std::hex << color;
        EXPECT_NEAR(l.Ambient.b, 0.7f * b, 1e-6f) << std::hex << color;
        EXPECT_EQ(l.Ambient.a, 1.0f);
    }
}

} // namespace

namespace {

TEST(MapManagerPortals, ARegionHoldsItsFarEdgesAndTheFirstMatchWins)
{
    // The manager is the global one, so the test empties its regions before ending.
    CMapManager& manager = g_MapManager;
    // Region 1 has type 99 and covers every probe point, yet no case returns it.
    manager.PortalRegions = {
        {.dwPortalId = 1, .x = 90, .z = 190, .wWidth = 30, .wHeight = 30, .byType = 99},
        {.dwPortalId = 2, .x = 100, .z = 200, .wWidth = 4, .wHeight = 2, .byType = 6},
        {.dwPortalId = 3, .x = 103, .z = 201, .wWidth = 5, .wHeight = 5, .byType = 0},
    };
    struct Case {
        WORD x, z;
        DWORD portal; // 0: none
    };
    // A region covers x to x + wWidth and z to z + wHeight inclusive: region 2 spans x 100 to 104
    // and z 200 to 202, and region 3 spans x 103 to 108 and z 201 to 206.
    const Case cases[] = {
        // The four corners, the far ones included; the overlap goes to the first region.
        {100, 200, 2},
        {104, 200, 2},
        {100, 202, 2},
        {104, 202, 2},
        {103, 201, 2},
        // One past each side: the second region where it reaches, else none (type 99 never).
        {99, 200, 0},
        {105, 200, 0},
        {105, 201, 3},
        {100, 199, 0},
        {100, 203, 0},
        {105, 206, 3},
        {108, 207, 0},
    };
    for (const Case& c : cases) {
        const sPortalRegion* found = manager.FindPortalRegion(c.x, c.z);
        EXPECT_EQ(found != nullptr ? found->dwPortalId : 0u, c.portal) << c.x << " " << c.z;
    }
    // With no regions, every lookup returns nullptr.
    manager.PortalRegions.clear();
    EXPECT_EQ(manager.FindPortalRegion(100, 200), nullptr);
}

} // namespace
