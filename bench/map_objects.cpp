// Map objects, decals and grass on the recording device: 200 realised objects in their layers
// (rigid ones and animated skinned ones), 100 terrain decals of which 50 move every frame, and
// 30 full grass sets updated and drawn; beside it the client's empty frame. A still decal is
// not rebuilt, and a steady frame must not allocate.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "IntroFrames.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/MapDecal.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "TempFolder.h"
#include "d3d9/RecordingDevice.h"
#include "win32/Random.h"
#include "writers/MapWriter.h"

namespace {

namespace Map = QuorGameEngine::Map;
using namespace QuorTools;

// Registered here as well, so the empty client frame is timed in this binary and reported next to
// the objects frame.
BENCHMARK(BM_EmptyFrameRecordingDevice);

constexpr int kObjects = 200;
// Only the first half of these decals move in Frame; the other 50 stay where they were created.
constexpr int kDecals = 100;
constexpr float kCentre = 640.0f; // the middle of cell (128, 128)

using bench::TempFolder;

// Builds frames * bones matrices that are identity except for one translation value, set to the
// running index f. For example, 8 frames of 12 bones give 96 matrices, with that value running
// from 0 to 95, so no two are alike.
std::vector<std::array<float, 16>> BoneMatrices(int frames, int bones)
{
    std::vector<std::array<float, 16>> matrices;
    for (int f = 0; f < frames * bones; ++f) {
        matrices.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, static_cast<float>(f), 0, 0, 1});
    }
    return matrices;
}

class ObjectScene {
public:
    ObjectScene()
    {
        // The sine table and both device globals are set before the effect manager is initialised
        // with the same recording device. Engine calls made through the globals or the effect
        // manager then all land in m_device, which Frame counts and clears.
        QuorGameEngine::BuildSinTable();
        QuorGameEngine::g_pDirect3DDevice = &m_device;
        QuorGameEngine::g_Device.SetD3DDevice(&m_device);
        QuorGameEngine::g_EngineInfo.wTextureQuality = 4;
        QuorGameEngine::g_EffectManager.Initialize(&m_device, 0, 0);
        std::vector<TileDesc> tiles;
        // Four tile kinds, with ids 100 to 103 and kind keys 10 to 13. Their blend classes are 0,
        // 1, 2 and 0, so every class is used and class 0 by two kinds.
        for (std::uint32_t kind = 0; kind < 4; ++kind) {
            TileDesc tile;
            tile.tileId = 100 + kind;
            tile.groupId = 1;
            tile.kindKey = 10 + kind;
            tile.blendClass = kind % 3;
            tile.meshId = kind == 3 ? 2 : 1; // kind 3: the skinned mesh
            tile.frameTime = 50;
            tile.textureIds = {0, 0};
            tile.parts = {{.kind = 1, .x = 0, .y = 0, .z = 0, .sizeX = 6, .sizeY = 8, .sizeZ = 6}};
            tiles.push_back(tile);
        }
        // Mesh 2 is given frameCount * boneCount matrices, 8 * 12 = 96, which is exactly what
        // BoneMatrices(8, 12) returns.
        const std::vector<TileMeshDesc> meshes = {
            {.id = 1, .subMeshes = {MakeTileSubMesh(false, 24, 12, 1), MakeTileSubMesh(false, 12, 6, 2)}},
            {.id = 2,
             .subMeshes = {MakeTileSubMesh(true, 24, 12, 3)},
             .frameCount = 8,
             .boneCount = 12,
             .matrices = BoneMatrices(8, 12)},
        };
        // Cells are pushed with z in the outer loop, so the cell at column x, row z sits at index
        // z * 8 + x, with keys x * 64 and z * 64.
        std::vector<SectorCellDesc> cells;
        for (int z = 0; z < 8; ++z) {
            for (int x = 0; x < 8; ++x) {
                cells.push_back(
                    MakeFlatCell(static_cast<std::uint16_t>(x * 64), static_cast<std::uint16_t>(z * 64), 3));
            }
        }
        // Index 2 * 8 + 2 is column 2, row 2, which has keys (128, 128): the middle cell named
        // beside kCentre.
        SectorCellDesc& middle = cells[2 * 8 + 2];
        for (int i = 0; i < kObjects; ++i) {
            ObjInstanceDesc instance;
            // x runs from 560 to 560 + 8 * 19 = 712 and depth from 560 to 560 + 16 * 9 = 704. Kind
            // keys cycle over the four tiles, so 50 of the 200 objects use the skinned mesh.
            instance.x = 560 + 8 * (i % 20);
            instance.depth = 560 + 16 * (i / 20);
            instance.groupId = 1;
            instance.kindKey = 10 + static_cast<std::uint32_t>(i % 4);
            middle.objects.push_back(instance);
        }
        // Three zones of 50 rows, enough to fill all 30 sets (11,970 blades).
        for (const float nearDepth : {520.0f, 580.0f, 640.0f}) {
            std::array<std::uint8_t, 24> grass{};
            // The four floats fill the first 16 of the record's 24 bytes; the other 8 stay zero
            // from the value-initialisation of grass. The three near depths 520, 580 and 640 give
            // three zones, each 60 deeper than its start.
            const float zone[4] = {520, nearDepth, 650, nearDepth + 60};
            std::memcpy(grass.data(), zone, sizeof zone);
            middle.grass.push_back(grass);
        }
        const std::string names[] = {m_folder.File("tile.idx"), m_folder.File("tile.pac"), m_folder.File("mesh.idx"),
                                     m_folder.File("mesh.qpm"), m_folder.File("detail.tex")};
        // A failed write or load aborts the process, so a broken setup cannot be timed as if it
        // worked. The names array holds the strings whose c_str pointers InitializeQuorMap
        // receives.
        if (!WriteTileFiles(names[0], names[1], tiles) || !WriteTileMeshFile(names[3], meshes) ||
            !WriteDetailTextures(names[4], {}) || !WriteSector(m_folder.File("sec.qmp"), cells)) {
            std::abort();
        }
        const char* pointers[] = {names[0].c_str(), names[1].c_str(), names[2].c_str(), names[3].c_str(),
                                  names[4].c_str()};
        if (Map::InitializeQuorMap(pointers) != 1 || Map::g_MapRes.LoadMapFile(m_folder.File("sec.qmp").c_str()) != 1) {
            std::abort();
        }
        Map::sMapRenderInfo info{0xFFC08040, 0xFFECEFFF, 1, 0.002f, 300, 0.5f, 0};
        Map::g_MapRender.SetRenderInfo(&info);
        // The grass zone array is created after the render info is set and before the first
        // UpdateGrassZone.
        Map::g_MapRender.CreateGrassZoneArray();
        m_camera.SetProjection(1.0f, 0.75f, 1.0f, 2000.0f);
        // The camera never moves. It sits 300 above the middle and looks at a point 10 further
        // along negative z, where world z is the negated depth.
        m_camera.SetView({kCentre, 300.0f, -kCentre}, {kCentre, 0.0f, -kCentre - 10.0f}, {0.0f, 1.0f, 0.0f});
        QuorGameEngine::g_pCurrentCamera = &m_camera;
        QuorGameEngine::g_fFrameScale = 1.0f;
        // A fixed seed, so anything these calls draw from the engine's random source is the same
        // on every run.
        QuorSrand(1);
        Map::g_MapRender.Update();
        Map::g_MapRender.UpdateGrassZone();
        for (int i = 0; i < kDecals; ++i) {
            // Decals start on a 10 x 10 grid 16 apart, x from 560 to 704 and z from -560 to -704,
            // each of size 16, with i % 4 cycling the byte argument.
            m_decals[static_cast<std::size_t>(i)].Create(nullptr, DecalX(i, 0), DecalZ(i), 16, 0xFFFFFFFF, 1,
                                                         static_cast<BYTE>(i % 4), 0, 0, 0, 0);
        }
    }
    ~ObjectScene()
    {
        Map::g_MapRender.Release();
        Map::UninitializeQuorMap();
        QuorGameEngine::g_EffectManager.Release();
        QuorGameEngine::g_pCurrentCamera = nullptr;
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = nullptr;
    }
    ObjectScene(const ObjectScene&) = delete;
    ObjectScene& operator=(const ObjectScene&) = delete;

    // The objects, decals and grass of one frame; the moves' own time is added to `moves`.
    void Frame(std::chrono::nanoseconds& moves)
    {
        // m_frame feeds DecalX, whose offset 0.5 * (frame % 8) differs between any two consecutive
        // frames, so every moving decal gets a new x each frame.
        ++m_frame;
        // The engine clock moves 33 per frame, so anything the frame reads from g_dwCurTime moves
        // on.
        QuorGameEngine::g_dwCurTime += 33;
        QuorGameEngine::g_Device.Clear();
        // Only the Move loop is timed into moves; adding and drawing the decals fall outside it.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kDecals / 2; ++i) {
            m_decals[static_cast<std::size_t>(i)].Move(DecalX(i, m_frame), DecalZ(i));
        }
        moves += std::chrono::steady_clock::now() - start;
        // All 100 decals are added every frame, the still ones included.
        for (Map::CMapDecal& decal : m_decals) {
            Map::g_MapRender.AddVisibalMapDecal(&decal);
        }
        Map::g_MapRender.Update();
        Map::g_MapRender.UpdateGrassZone();
        Map::g_MapRender.RenderTerrain();
        Map::g_MapRender.RenderObject(1);
        Map::g_MapRender.RenderObject(3);
        Map::g_MapRender.RenderObject(2);
        Map::g_MapRender.RenderGrassZone();
        // Read before ClearCalls, which drops the recorded calls of this frame.
        m_userMemoryDraws += static_cast<long>(m_device.Count(D3DCall::DrawIndexedPrimitiveUP));
        m_device.ClearCalls();
    }

    // The recording device copies the vertices and indices of every draw from memory (two
    // allocations each); those are the recorder's, not the frame's.
    long TakeUserMemoryDraws()
    {
        const long draws = m_userMemoryDraws;
        m_userMemoryDraws = 0;
        return draws;
    }

    int VisibleObjects() const { return Map::g_MapRender.GetVisibleObjectCount(); }
    int GrassBlades()
    {
        int blades = 0;
        for (int i = 0; i < Map::kGrassSetCount; ++i) {
            blades += Map::g_MapRender.GetGrassSet(i).GetBladeCount();
        }
        return blades;
    }

private:
    // For example, i = 13 at frame 5 gives x = 560 + 48 + 2.5 = 610.5, and DecalZ(13) = -560 - 16
    // = -576.
    static float DecalX(int i, int frame) { return 560.0f + 16.0f * static_cast<float>(i % 10) + 0.5f * (frame % 8); }
    static float DecalZ(int i) { return -560.0f - 16.0f * static_cast<float>(i / 10); }

    TempFolder m_folder;
    RecordingDevice m_device;
    QuorGameEngine::CCamera m_camera;
    // A fixed array, so the decal addresses handed to AddVisibalMapDecal stay the same from frame
    // to frame.
    std::array<Map::CMapDecal, kDecals> m_decals;
    int m_frame = 0;
    long m_userMemoryDraws = 0;
};

void BM_MapObjectsFrameRecordingDevice(benchmark::State& state)
{
    auto scene = std::make_unique<ObjectScene>();
    std::chrono::nanoseconds moves{0};
    // One hundred warm-up frames come before the counters are read.
    for (int i = 0; i < 100; ++i) {
        scene->Frame(moves);
    }
    state.counters["visible_objects"] = scene->VisibleObjects();
    state.counters["grass_blades"] = scene->GrassBlades();
    // The decal time and the user-memory draw count from the warm-up are discarded, so both cover
    // only the measured frames.
    moves = {};
    scene->TakeUserMemoryDraws();
    long frames = 0;
    const long before = AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene->Frame(moves);
        ++frames;
    }
    const auto total = std::chrono::steady_clock::now() - start;
    // Each user-memory draw costs the recorder two allocations. For example, 20 such draws per
    // frame over 1,000 frames take 40,000 off the count.
    const long allocations = AllocationCount() - before - 2 * scene->TakeUserMemoryDraws();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // Measured against the whole timed loop, the benchmark's own loop overhead included.
    state.counters["decal_rebuild_share"] = static_cast<double>(moves.count()) / static_cast<double>(total.count());
}
BENCHMARK(BM_MapObjectsFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

} // namespace
