// The terrain renderer's frame on the recording device: Update with a camera that moves every
// frame (so level 1 and level 2 both run), the terrain pass and the water pass, over a full
// sector with 9 cells in view and 300 map objects; beside it the client's empty frame. A
// steady frame must not allocate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "BenchScene.h"
#include "IntroFrames.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/TileRes.h"
#include "writers/MapWriter.h"

namespace {

namespace Map = QuorGameEngine::Map;
using namespace QuorTools;

BENCHMARK(BM_EmptyFrameRecordingDevice);

constexpr int kObjects = 300;
constexpr WORD kViewRange = 300;
// Cell (128, 128) in the middle: its centre is (640, -640).
constexpr float kCentre = 640.0f;

// A full sector: 64 cells, each of the nine around the middle with a lake, 300 objects of the
// three blend classes spread over the middle cells' object rectangle.
class MapScene {
public:
    MapScene()
    {
        QuorGameEngine::g_EngineInfo.wTextureQuality = 4;
        std::vector<TileDesc> tiles;
        for (std::uint32_t blend = 0; blend < 3; ++blend) {
            TileDesc tile;
            tile.tileId = 100 + blend;
            tile.groupId = 1;
            tile.kindKey = 10 + blend;
            tile.blendClass = blend;
            tile.parts = {{.kind = 1, .x = 0, .y = 0, .z = 0, .sizeX = 6, .sizeY = 8, .sizeZ = 6},
                          {.kind = 1, .x = 1, .y = 8, .z = -1, .sizeX = 4, .sizeY = 4, .sizeZ = 4}};
            tiles.push_back(tile);
        }
        std::vector<SectorCellDesc> cells;
        for (int z = 0; z < 8; ++z) {
            for (int x = 0; x < 8; ++x) {
                SectorCellDesc cell =
                    MakeFlatCell(static_cast<std::uint16_t>(x * 64), static_cast<std::uint16_t>(z * 64), 3);
                if (x >= 1 && x <= 3 && z >= 1 && z <= 3) {
                    const float x0 = 256.0f * static_cast<float>(x);
                    const float d0 = 256.0f * static_cast<float>(z);
                    for (int corner = 0; corner < 4; ++corner) {
                        const float dx = (corner & 1) != 0 ? 64.0f : 0.0f;
                        const float dd = (corner & 2) != 0 ? 64.0f : 0.0f;
                        cell.water.push_back({x0 + 96 + dx, 4.0f, -(d0 + 96 + dd), 0, dx / 64, dd / 64, 0, 0});
                    }
                    cell.waterIndices = {0, 1, 2, 2, 1, 3};
                }
                cells.push_back(std::move(cell));
            }
        }
        for (int i = 0; i < kObjects; ++i) {
            // A 20 x 15 grid 20 units apart around the middle, inside 0.7 of the view range.
            const int x = static_cast<int>(kCentre) - 190 + 20 * (i % 20);
            const int depth = static_cast<int>(kCentre) - 140 + 20 * (i / 20);
            ObjInstanceDesc instance;
            instance.x = x;
            instance.depth = depth;
            instance.rotY = (i * 37) % 360;
            instance.groupId = 1;
            instance.kindKey = 10 + static_cast<std::uint32_t>(i % 3);
            SectorCellDesc* cell = nullptr;
            for (SectorCellDesc& c : cells) {
                if (c.keyX == (x / 256) * 64 && c.keyZ == (depth / 256) * 64) {
                    cell = &c;
                }
            }
            cell->objects.push_back(instance);
        }
        const std::string names[] = {m_folder.File("tile.idx"), m_folder.File("tile.pac"), m_folder.File("mesh.idx"),
                                     m_folder.File("mesh.qpm"), m_folder.File("detail.tex")};
        if (!WriteTileFiles(names[0], names[1], tiles) || !WriteTileMeshFile(names[3], {}) ||
            !WriteDetailTextures(names[4], {}) || !WriteSector(m_folder.File("sec.qmp"), cells)) {
            std::abort();
        }
        const char* pointers[] = {names[0].c_str(), names[1].c_str(), names[2].c_str(), names[3].c_str(),
                                  names[4].c_str()};
        if (Map::InitializeQuorMap(pointers) != 1 || Map::g_MapRes.LoadMapFile(m_folder.File("sec.qmp").c_str()) != 1) {
            std::abort();
        }
        m_camera.SetProjection(1.0f, 0.75f, 1.0f, 2000.0f);
        QuorGameEngine::g_pCurrentCamera = &m_camera;
        Map::sMapRenderInfo info{0xFFC08040, 0xFFECEFFF, 1, 0.002f, kViewRange, 0.5f, 0};
        Map::g_MapRender.SetRenderInfo(&info);
        QuorGameEngine::g_fFrameScale = 1.0f;
    }
    ~MapScene()
    {
        Map::g_MapRender.Release();
        Map::UninitializeQuorMap();
        QuorGameEngine::g_pCurrentCamera = nullptr;
    }
    MapScene(const MapScene&) = delete;
    MapScene& operator=(const MapScene&) = delete;

    // One frame: the camera a step further round a small circle, then the map's share of the
    // client's frame.
    void Frame()
    {
        const float angle = 0.05f * static_cast<float>(m_frame++);
        const QuorGameEngine::Vector3 eye(kCentre + 6.0f * std::cos(angle), 300.0f, -kCentre + 6.0f * std::sin(angle));
        m_camera.SetView(eye, {kCentre, 0.0f, -kCentre - 10.0f}, {0.0f, 1.0f, 0.0f});
        QuorGameEngine::g_Device.Clear();
        Map::g_MapRender.Update();
        Map::g_MapRender.RenderTerrain();
        Map::g_MapRender.RenderWater();
        m_camera.m_bUpdate = 0;
        m_device.Device().ClearCalls();
    }

private:
    bench::TempFolder m_folder;
    bench::RecordingEngineDevice m_device;
    QuorGameEngine::CCamera m_camera;
    int m_frame = 0;
};

void BM_MapFrameRecordingDevice(benchmark::State& state)
{
    MapScene scene;
    // Warm up: the cells made, the recording's buffer grown.
    for (int i = 0; i < 200; ++i) {
        scene.Frame();
    }
    state.counters["visible_cells"] = Map::g_MapRender.GetVisibleMapCellCount();
    state.counters["visible_blocks"] = Map::g_MapRender.GetVisibleMeshBlockCount();
    state.counters["visible_objects"] = Map::g_MapRender.GetVisibleObjectCount();
    bench::MeasureSteadyFrames(state, [&scene] { scene.Frame(); });
}
BENCHMARK(BM_MapFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

} // namespace
