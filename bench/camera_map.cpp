// The world frame's map and camera share on the recording device: the map manager's update
// (light transition, global light, renderer update) and its terrain and water passes, with the
// game camera orbiting its target a step each frame, over a writer-built sector loaded through
// the map file table; beside it the client's empty frame. A steady frame must not allocate.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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

BENCHMARK(BM_EmptyFrameRecordingDevice);

constexpr float kCentre = 640.0f;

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

} // namespace
