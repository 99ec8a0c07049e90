// The terrain renderer's tests: map files written with the writers, a camera made current, the
// renderer released after each test.
#pragma once

#include <map>
#include <tuple>

#include "MapTestSupport.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/MapObjectRender.h"
#include "QuorGameEngine/MapRender.h"

namespace MapTest {

using QuorGameEngine::CCamera;
using QuorGameEngine::Vector3;

inline constexpr float kPi = 3.14159274f;

// Tiles of group 1, row 0 whose kind key names their blend class: key 10 + class, each with one
// 4 x 4 x 4 collision box standing on the origin.
inline QuorTools::TileDesc BlendTile(std::uint32_t blendClass)
{
    QuorTools::TileDesc tile;
    tile.tileId = 100 + blendClass;
    tile.groupId = 1;
    tile.kindKey = 10 + blendClass;
    tile.blendClass = blendClass;
    tile.parts = {{.kind = 1, .x = 0, .y = 0, .z = 0, .sizeX = 4, .sizeY = 4, .sizeZ = 4}};
    return tile;
}

// An instance of a BlendTile: its box covers x..x+4 and depth..depth+4.
inline QuorTools::ObjInstanceDesc BlendInstance(std::uint32_t blendClass, int x, int depth)
{
    QuorTools::ObjInstanceDesc instance;
    instance.x = x;
    instance.depth = depth;
    instance.groupId = 1;
    instance.kindKey = 10 + blendClass;
    return instance;
}

// Every cell of the sector, flat at height 0.
inline std::vector<QuorTools::SectorCellDesc> FlatCells()
{
    std::vector<QuorTools::SectorCellDesc> cells;
    for (int z = 0; z < 8; ++z) {
        for (int x = 0; x < 8; ++x) {
            cells.push_back(
                QuorTools::MakeFlatCell(static_cast<std::uint16_t>(x * 64), static_cast<std::uint16_t>(z * 64), 0));
        }
    }
    return cells;
}

inline QuorTools::SectorCellDesc* FindCell(std::vector<QuorTools::SectorCellDesc>& cells, int keyX, int keyZ)
{
    for (QuorTools::SectorCellDesc& cell : cells) {
        if (cell.keyX == keyX && cell.keyZ == keyZ) {
            return &cell;
        }
    }
    return nullptr;
}

class MapRenderTest : public MapFilesTest {
protected:
    void SetUp() override
    {
        MapFilesTest::SetUp();
        QuorGameEngine::BuildSinTable();
        m_savedCamera = QuorGameEngine::g_pCurrentCamera;
        QuorGameEngine::g_pCurrentCamera = &m_camera;
        QuorGameEngine::g_Device.SetD3DDevice(&m_device);
        QuorGameEngine::g_Device.Clear();
        m_camera.SetProjection(kPi / 2, 1.0f, 1.0f, 5000.0f);
        ASSERT_EQ(QuorGameEngine::g_EffectManager.Initialize(&m_device, 0, 0), 1);
        Map::sMapRenderInfo defaults{};
        defaults.dwLightColor = 0xFFFFFFFF;
        defaults.wViewRange = 128;
        defaults.fDetailRatio = 0.5f;
        Map::g_MapRender.SetRenderInfo(&defaults);
    }
    void TearDown() override
    {
        Map::g_MapRender.Release();
        QuorGameEngine::g_EffectManager.Release();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pCurrentCamera = m_savedCamera;
        MapFilesTest::TearDown();
    }

    // The tile files (the blend tiles unless given) and the sector, loaded.
    void Load(const std::vector<QuorTools::SectorCellDesc>& cells, std::vector<QuorTools::TileDesc> tiles = {})
    {
        if (tiles.empty()) {
            tiles = {BlendTile(0), BlendTile(1), BlendTile(2), BlendTile(7)};
        }
        ASSERT_EQ(Initialize(WriteStartupFiles(tiles)), 1);
        const std::string sector = PathOf("sec.qmp");
        ASSERT_TRUE(QuorTools::WriteSector(sector, cells));
        ASSERT_EQ(Map::g_MapRes.LoadMapFile(sector.c_str()), 1);
    }

    // The camera at the eye looking straight down (north up), then one update.
    void LookDownFrom(Vector3 eye)
    {
        m_camera.SetView(eye, {eye.x, 0.0f, eye.z}, {0.0f, 0.0f, 1.0f});
        Map::g_MapRender.Update();
        m_camera.m_bUpdate = 0;
    }

    // Keys (x, z) of the visible cells in their order.
    static std::vector<std::pair<int, int>> VisibleKeys()
    {
        std::vector<std::pair<int, int>> keys;
        for (const Map::CMapCellRender* cell : Map::g_MapRender.GetVisibleCells()) {
            keys.emplace_back(cell->GetResource()->wKeyX, cell->GetResource()->wKeyZ);
        }
        return keys;
    }

    static Map::CMapCellRender& CellAt(int keyX, int keyZ)
    {
        return Map::g_MapRender.GetCell((keyZ / 64) * 8 + keyX / 64);
    }

    CCamera m_camera;

private:
    CCamera* m_savedCamera = nullptr;
};

} // namespace MapTest
