// The world frame's map and camera share on the recording device: the map manager's update
// (light transition, global light, renderer update) and its terrain and water passes, with the
// game camera orbiting its target a step each frame, over a writer-built sector loaded through
// the map file table; beside it the client's empty frame. A steady frame must not allocate.
// The sweep case moves the camera across the whole demo map, cells coming into view and leaving
// it, timed against the still camera in the same run; after its first pass it must not allocate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "writers/DemoInstallWriter.h"
#include "writers/MapWriter.h"

#include "BenchScene.h"
#include "FlatSectorMap.h"
#include "IntroFrames.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "data/IndexTable.h"
#include "world/GameCamera.h"
#include "world/MapManager.h"
#include "world/WorldGlobals.h"

namespace {

namespace Map = QuorGameEngine::Map;
using namespace QuorTools;
using QuorGameEngine::Vector3;

BENCHMARK(BM_EmptyFrameRecordingDevice);

constexpr float kCentre = 640.0f;
constexpr float kGround = kDemoGroundHeight;
// Where the sweep's camera stands from its target: behind and above, as the game's camera.
const Vector3 kEyeOffset{0.0f, 19.0f, 41.0f};

class CameraMapScene {
public:
    CameraMapScene()
    {
        bench::WriteFlatSectorMap(m_folder);
        g_MapRenderInfo = {0xFFC08040, 0xFFECEFFF, 1, 0.002f, 300, 0.5f, 0};
        if (g_MapManager.Load(3, "First Map", 0, 2048, 2048) != 1) {
            std::abort();
        }
        QuorGameEngine::g_fFrameScale = 1.0f;
        g_GameCamera.SetView({0, 0, 0}, {kCentre, 30.0f, -kCentre}, {0, 1, 0});
        g_GameCamera.bOrbitTarget = 1;
        g_GameCamera.fPitch = g_GameCamera.fTargetPitch = -0.436f;
        g_GameCamera.fDistance = g_GameCamera.fTargetDistance = 45.0f;
    }
    ~CameraMapScene()
    {
        g_MapManager.Release();
        g_idxMapFileName.Clear();
        g_GameCamera.bOrbitTarget = 0;
    }
    CameraMapScene(const CameraMapScene&) = delete;
    CameraMapScene& operator=(const CameraMapScene&) = delete;

    void Frame()
    {
        QuorGameEngine::g_Device.Clear();
        g_GameCamera.Rotate(1, 0.2f);
        g_GameCamera.Update();
        g_MapManager.Update();
        g_MapManager.RenderTerrain();
        g_MapManager.RenderWater();
        g_GameCamera.m_bUpdate = 0;
        m_device.Device().ClearCalls();
    }

private:
    bench::TempFolder m_folder;
    bench::RecordingEngineDevice m_device;
};

void BM_CameraMapFrameRecordingDevice(benchmark::State& state)
{
    CameraMapScene scene;
    for (int i = 0; i < 200; ++i) {
        scene.Frame();
    }
    state.counters["visible_cells"] = Map::g_MapRender.GetVisibleMapCellCount();
    state.counters["visible_blocks"] = Map::g_MapRender.GetVisibleMeshBlockCount();
    bench::MeasureSteadyFrames(state, [&scene] { scene.Frame(); });
}
BENCHMARK(BM_CameraMapFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

// The demo map with its tiles, meshes and detail textures; the camera's target is led along a
// path across every cell and back, one step a frame.
class CameraSweepScene {
public:
    CameraSweepScene()
    {
        const DemoMap map = BuildDemoMap();
        const std::string names[] = {m_folder.File("tile.idx"), m_folder.File("tile.pac"), m_folder.File("mesh.idx"),
                                     m_folder.File("mesh.qpm"), m_folder.File("detail.tex")};
        IndexFileWriter table(1, 2);
        table.AddRow({{kDemoMapId}, {m_folder.File("sec.qmp"), m_folder.File("attr.bmp")}});
        const std::vector<std::uint8_t> bytes = table.Bytes();
        if (!WriteTileFiles(names[0], names[1], map.tiles) || !WriteTileMeshFile(names[3], map.meshes) ||
            !WriteDetailTextures(names[4], map.details) || !WriteSector(m_folder.File("sec.qmp"), map.cells) ||
            !WriteMapAttributeBitmap(m_folder.File("attr.bmp"), {.width = 2048, .height = 2048}) ||
            g_idxMapFileName.LoadFromMemory(bytes.data(), bytes.size()) != 1) {
            std::abort();
        }
        const char* pointers[] = {names[0].c_str(), names[1].c_str(), names[2].c_str(), names[3].c_str(),
                                  names[4].c_str()};
        g_MapRenderInfo = {0xFFC08040, 0xFFECEFFF, 1, 0.002f, 300, 0.5f, 0};
        if (Map::InitializeQuorMap(pointers) != 1 || g_MapManager.Load(kDemoMapId, "Demo", 0, 2048, 2048) != 1) {
            std::abort();
        }
        QuorGameEngine::g_fFrameScale = 1.0f;
        g_GameCamera.bOrbitTarget = 0;
        g_GameCamera.SetProjection(0.785f, 1.333f, 1.0f, 300.0f);
        BuildPath();
    }
    ~CameraSweepScene()
    {
        g_MapManager.Release();
        Map::UninitializeQuorMap();
        g_idxMapFileName.Clear();
    }
    CameraSweepScene(const CameraSweepScene&) = delete;
    CameraSweepScene& operator=(const CameraSweepScene&) = delete;

    std::size_t PathLength() const { return m_path.size(); }

    // The three kinds of frame are kept out of line, so that callgrind counts each apart.
    // One frame with the target at path step `step`; the camera looks on it from behind and above.
    [[gnu::noinline]] void SweepFrame(std::size_t step)
    {
        const Vector3& target = m_path[step % m_path.size()];
        g_GameCamera.SetView(target + kEyeOffset, target, {0, 1, 0});
        Frame();
    }
    // One frame of a camera standing where the last frame left it.
    [[gnu::noinline]] void StillFrame() { Frame(); }
    // One frame of the camera turning round its target where it stands: visibility is queried
    // again, but no cell comes or goes.
    [[gnu::noinline]] void TurnFrame(std::size_t step)
    {
        const float angle = 0.01f * static_cast<float>(step);
        const Vector3 eye{m_target.x + 41.0f * std::sin(angle), m_target.y + 19.0f,
                          m_target.z + 41.0f * std::cos(angle)};
        g_GameCamera.SetView(eye, m_target, {0, 1, 0});
        Frame();
    }
    // Sets the camera on the map's middle.
    void MoveToMiddle()
    {
        m_target = {1024.0f, kGround, -1024.0f};
        g_GameCamera.SetView(m_target + kEyeOffset, m_target, {0, 1, 0});
        Frame();
    }

private:
    // Rows 512 apart across the map, the view's three cells each covering the rows between;
    // then the same way back, so that a pass ends where the next begins.
    void BuildPath()
    {
        constexpr float kStep = 16.0f;
        bool forward = true;
        for (float depth = 128.0f; depth <= 1920.0f; depth += 448.0f) {
            for (float x = 128.0f; x <= 1920.0f; x += kStep) {
                m_path.push_back({forward ? x : 2048.0f - x, kGround, -depth});
            }
            for (float d = depth + kStep; d < depth + 448.0f && d <= 1920.0f; d += kStep) {
                m_path.push_back({forward ? 1920.0f : 128.0f, kGround, -d});
            }
            forward = !forward;
        }
        for (std::size_t i = m_path.size(); i-- > 1;) {
            m_path.push_back(m_path[i]);
        }
    }

    void Frame()
    {
        QuorGameEngine::g_Device.Clear();
        g_GameCamera.Update();
        g_MapManager.Update();
        g_MapManager.RenderTerrain();
        g_MapManager.RenderObject(1);
        g_MapManager.RenderObject(3);
        g_MapManager.RenderObject(2);
        g_MapManager.RenderWater();
        g_GameCamera.m_bUpdate = 0;
        m_device.Device().ClearCalls();
    }
    bench::TempFolder m_folder;
    bench::RecordingEngineDevice m_device;
    std::vector<Vector3> m_path;
    Vector3 m_target;
};

// An iteration is one pass of the sweep, then as many frames of the still camera and of the
// camera turning where it stands (what a moving camera costs without cells coming into view);
// the time is the sweep's. The first pass, made before, fills what the later ones reuse.
void BM_CameraSweepVersusStill(benchmark::State& state)
{
    CameraSweepScene scene;
    const std::size_t frames = scene.PathLength();
    for (std::size_t i = 0; i < frames; ++i) {
        scene.SweepFrame(i);
    }
    double sweepSeconds = 0;
    double stillSeconds = 0;
    double turnSeconds = 0;
    long allocations = 0;
    for (auto _ : state) {
        const long before = AllocationCount();
        const double start = bench::ThreadSeconds();
        for (std::size_t i = 0; i < frames; ++i) {
            scene.SweepFrame(i);
        }
        const double end = bench::ThreadSeconds();
        allocations += AllocationCount() - before;
        // The jump to the middle is not timed.
        scene.MoveToMiddle();
        const double stillStart = bench::ThreadSeconds();
        for (std::size_t i = 0; i < frames; ++i) {
            scene.StillFrame();
        }
        stillSeconds += bench::ThreadSeconds() - stillStart;
        const double turnStart = bench::ThreadSeconds();
        for (std::size_t i = 0; i < frames; ++i) {
            scene.TurnFrame(i);
        }
        turnSeconds += bench::ThreadSeconds() - turnStart;
        sweepSeconds += end - start;
        state.SetIterationTime(end - start);
    }
    const double total = static_cast<double>(state.iterations()) * static_cast<double>(frames);
    if (total == 0 || sweepSeconds <= 0 || stillSeconds <= 0 || turnSeconds <= 0) {
        return;
    }
    state.counters["sweep_frames_per_pass"] = static_cast<double>(frames);
    state.counters["sweep_fps"] = total / sweepSeconds;
    state.counters["still_fps"] = total / stillSeconds;
    state.counters["turn_fps"] = total / turnSeconds;
    state.counters["sweep_over_still_fps"] = stillSeconds / sweepSeconds;
    state.counters["sweep_over_turn_fps"] = turnSeconds / sweepSeconds;
    state.counters["sweep_allocs_per_frame"] = static_cast<double>(allocations) / total;
}
BENCHMARK(BM_CameraSweepVersusStill)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
