// The ground pick under the mouse with 100 single-box map objects in the mesh blocks its ray
// crosses, beside the same pick over the same map without them; and one step of the own
// character with every map test, beside the step of an object that skips them. Each reports
// its allocations per call, which must stay 0.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "AllocationCounter.h"
#include "ObjectMapFixture.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "TempFolder.h"
#include "d3d9/RecordingDevice.h"
#include "interface/LocalPlayer.h"
#include "world/MapManager.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using namespace ObjectMap;

constexpr int kObjects = 100;
constexpr DWORD kOwnId = 400000001;

// The map, an own character standing on it and a camera looking down the line x = 150 from
// depth 20 to 80; with objects, 100 low boxes stand beside that line in the blocks it crosses.
class PickScene {
public:
    explicit PickScene(bool objects)
    {
        QuorGameEngine::BuildSinTable();
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        QuorGameEngine::g_EngineInfo.wWidth = 1024;
        QuorGameEngine::g_EngineInfo.wHeight = 768;
        g_fCameraClearance = 4.0f;
        std::vector<QuorTools::ObjInstanceDesc> extra;
        for (int i = 0; objects && i < kObjects; ++i)
            extra.push_back(Instance(130 + (i % 2) * 22, 10 + (i * 80) / kObjects, kLowBox));
        if (!map.Load(folder.File(""), extra))
            std::abort();
        own = new CCharacter;
        own->byKind = OBJ_PLAYER;
        own->nAction = 2;
        own->bCollisionCheck = 1;
        own->bbLocal = BBoxAABB3({-1.0f, 0.0f, -1.0f}, {1.0f, 3.0f, 1.0f});
        own->vPos = {150.0f, kGround, -120.0f};
        own->UpdateTransform();
        g_pMyCharEntry = g_WorldObjectTable.Add(kOwnId, OBJ_PLAYER, own);
        const Vector3 at{150.0f, kGround, -80.0f};
        camera.SetProjection(1.0f, 0.75f, 1.0f, 2000.0f);
        camera.SetView(at + Vector3{0.0f, 80.0f, 60.0f}, at, {0.0f, 1.0f, 0.0f});
        QuorGameEngine::g_pCurrentCamera = &camera;
        const Vector3 screen = camera.WorldToScreen(at);
        QuorGameEngine::QuorInput::g_ptMouse = {static_cast<LONG>(screen.x), static_cast<LONG>(screen.y)};
    }
    ~PickScene()
    {
        QuorGameEngine::g_pCurrentCamera = nullptr;
        g_pMyCharEntry = nullptr;
        g_WorldObjectTable.RemoveAll();
        map.Unload();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = nullptr;
    }
    PickScene(const PickScene&) = delete;
    PickScene& operator=(const PickScene&) = delete;

    bench::TempFolder folder;
    RecordingDevice device;
    Scene map;
    QuorGameEngine::CCamera camera;
    CCharacter* own = nullptr;
};

void Pick(benchmark::State& state, bool objects)
{
    PickScene scene(objects);
    Vector3 out;
    if (g_MapManager.PickGroundPoint(&out) != 1)
        std::abort();
    const long before = AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_MapManager.PickGroundPoint(&out));
        benchmark::DoNotOptimize(out);
    }
    state.counters["allocs"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}

void BM_PickWithObjects(benchmark::State& state)
{
    Pick(state, true);
}
BENCHMARK(BM_PickWithObjects)->Unit(benchmark::kMicrosecond);

void BM_PickWithoutObjects(benchmark::State& state)
{
    Pick(state, false);
}
BENCHMARK(BM_PickWithoutObjects)->Unit(benchmark::kMicrosecond);

// A step onto the low box beside a map cell's edge, past two guild-war NPC ids, for the own
// character (every test) or an object without collision checks.
void Step(benchmark::State& state, int collisionCheck)
{
    PickScene scene(false);
    g_LocalPlayer.lstGuildWarNpcIds = {76, 77};
    CCharacter& c = *scene.own;
    c.bCollisionCheck = collisionCheck;
    c.vPos = {101.5f, kLowTop - 1.0f, -102.0f};
    c.UpdateTransform();
    const long before = AllocationCount();
    for (auto _ : state) {
        Matrix4x4 motion;
        motion.m[3][0] = 0.5f;
        benchmark::DoNotOptimize(c.OnStepTrigger(&motion));
        c.matWorld.m[3][1] = kLowTop - 1.0f;
    }
    state.counters["allocs"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
    if (collisionCheck != 0 && c.bStandOnObject != 1)
        std::abort();
    g_LocalPlayer.lstGuildWarNpcIds.clear();
}

void BM_OwnStepAllTests(benchmark::State& state)
{
    Step(state, 1);
}
BENCHMARK(BM_OwnStepAllTests);

void BM_StepWithoutCollisionCheck(benchmark::State& state)
{
    Step(state, 0);
}
BENCHMARK(BM_StepWithoutCollisionCheck);

} // namespace
