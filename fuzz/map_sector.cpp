// The sector index and the cell block parser over arbitrary sector contents, on the recording
// device: a cell that realises has every index below its V and W, and heights stay finite.
// A sector that loads is then drawn as the game's frame draws it (terrain, water and the object
// layers) from cameras over its middle and its corners, with a few blend tiles and detail
// textures loaded once at start-up; the texture quality comes from the input's length.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "MapFuzzFiles.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "writers/MapWriter.h"

namespace {

namespace Map = QuorGameEngine::Map;

constexpr float kPi = 3.14159274f;
constexpr float kEyeHeight = 500.0f;
// Eyes (x, depth) over the sector's middle, two corners and a point outside it.
constexpr float kEyes[][2] = {{1000.0f, 1000.0f}, {127.0f, 127.0f}, {1900.0f, 1900.0f}, {-200.0f, 2300.0f}};

// Tiles of group 1, row 0 whose kind key names their blend class, each with a collision box.
QuorTools::TileDesc BlendTile(std::uint32_t blendClass)
{
    QuorTools::TileDesc tile;
    tile.tileId = 100 + blendClass;
    tile.groupId = 1;
    tile.kindKey = 10 + blendClass;
    tile.blendClass = blendClass;
    tile.parts = {{.kind = 1, .x = 0, .y = 0, .z = 0, .sizeX = 4, .sizeY = 4, .sizeZ = 4}};
    return tile;
}

// The tile, tile mesh and detail texture files, written and loaded once.
struct MapStartup {
    MapStartup()
    {
        QuorGameEngine::BuildSinTable();
        const std::vector<std::string> names = {MapFuzz::FileName("tile.idx"), MapFuzz::FileName("tile.pac"),
                                                MapFuzz::FileName("mesh.idx"), MapFuzz::FileName("mesh.qpm"),
                                                MapFuzz::FileName("detail.tex")};
        std::vector<QuorTools::DetailTextureDesc> details;
        for (std::int32_t id : {0, 1, 2}) {
            const std::int32_t side = 32 << id;
            details.push_back(
                {id, side, side, std::vector<std::uint16_t>(static_cast<std::size_t>(side * side), 0x07E0)});
        }
        const bool written =
            QuorTools::WriteTileFiles(names[0], names[1], {BlendTile(0), BlendTile(1), BlendTile(2), BlendTile(7)}) &&
            QuorTools::WriteTileMeshFile(names[3], {}) && QuorTools::WriteDetailTextures(names[4], details);
        std::vector<const char*> pointers;
        for (const std::string& name : names)
            pointers.push_back(name.c_str());
        MapFuzz::DeviceScope device(0);
        QuorGameEngine::g_Device.SetD3DDevice(&device.Device());
        loaded = written && Map::InitializeQuorMap(pointers.data()) == 1;
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        camera.SetProjection(kPi / 2, 1.0f, 1.0f, 5000.0f);
    }
    bool loaded = false;
    QuorGameEngine::CCamera camera;
};

void Draw(QuorGameEngine::CCamera& camera, RecordingDevice& device)
{
    QuorGameEngine::CCamera* const saved = QuorGameEngine::g_pCurrentCamera;
    QuorGameEngine::g_pCurrentCamera = &camera;
    QuorGameEngine::g_Device.SetD3DDevice(&device);
    QuorGameEngine::g_Device.Clear();
    Map::sMapRenderInfo info{};
    info.dwLightColor = 0xFFFFFFFF;
    info.wViewRange = 128;
    info.fDetailRatio = 0.5f;
    Map::g_MapRender.SetRenderInfo(&info);
    for (const auto& [x, depth] : kEyes) {
        const QuorGameEngine::Vector3 eye{x, kEyeHeight, -depth};
        camera.SetView(eye, {x, 0.0f, -depth}, {0.0f, 0.0f, 1.0f});
        Map::g_MapRender.Update();
        camera.m_bUpdate = 0;
        Map::g_MapRender.RenderTerrain();
        Map::g_MapRender.RenderWater();
        for (BYTE layer : {1, 3, 2})
            Map::g_MapRender.RenderObject(layer);
        device.ClearCalls();
    }
    Map::g_MapRender.Release();
    QuorGameEngine::g_Device.Clear();
    QuorGameEngine::g_Device.SetD3DDevice(nullptr);
    QuorGameEngine::g_pCurrentCamera = saved;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static MapStartup startup;
    static const std::string path = MapFuzz::FileName("sec.qmp");
    if (!MapFuzz::WriteFile(path, data, size)) {
        return 0;
    }
    MapFuzz::DeviceScope device(size);
    if (Map::g_MapRes.LoadMapFile(path.c_str()) == 0) {
        if (Map::g_MapRes.IsFileOpen() || Map::g_MapRes.CellCount() != 0) {
            std::abort();
        }
        return 0;
    }
    for (WORD keyZ = 0; keyZ < 512; keyZ += 64) {
        for (WORD keyX = 0; keyX < 512; keyX += 64) {
            const Map::CRes_MapCell* cell = Map::g_MapRes.GetMapCell(keyX, keyZ);
            if (cell == nullptr) {
                continue;
            }
            for (const Map::CRes_MeshBlock& block : cell->MeshBlocks) {
                for (std::uint64_t i = 0; i < std::uint64_t{block.dwTriangleCount} * 3; ++i) {
                    if (block.pIndices[i] >= block.dwVertexCount) {
                        std::abort();
                    }
                }
            }
            if (cell->dwWaterVertexCount != 0 &&
                !MapFuzz::IndicesBelow(cell->pWaterIndexBuffer, cell->dwWaterVertexCount)) {
                std::abort();
            }
            const float x = keyX * 4.0f + 100.5f;
            const float z = -(keyZ * 4.0f + 37.25f);
            if (!std::isfinite(Map::g_MapRes.GetHeight(x, z))) {
                std::abort();
            }
        }
    }
    if (startup.loaded)
        Draw(startup.camera, device.Device());
    Map::g_MapRes.Release();
    return 0;
}
