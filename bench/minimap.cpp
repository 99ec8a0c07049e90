// The map window's local view on the recording device: one update (view, viewport, picture,
// compass and a marker for every character in view) and one render, with the own character and
// 299 others in view. Beside it a plain walk over the same registry reading each position, and
// the client's empty frame. A steady update must not allocate.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <numbers>

#include "AllocationCounter.h"
#include "BenchScene.h"
#include "IntroFrames.h"
#include "QuorGameEngine/UIManager.h"
#include "UiFromLayout.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/BigMapWindow.h"
#include "world/GameCamera.h"
#include "world/MapManager.h"
#include "world/Minimap.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

BENCHMARK(BM_EmptyFrameRecordingDevice);

// The map window: its region (control 0) and the compass (control 1).
constexpr const char* kLayout = "template 6 1 0 0 0 200 160 1 1 50000500\n"
                                "template 6 2 0 0 0 64 64 1 1 50000501\n"
                                "frame 66 100 50 255 0\n"
                                "control 1 10 20 0 6\n"
                                "control 2 0 0 1 6\n";
constexpr DWORD kOwnId = 400000001;
constexpr DWORD kFirstOther = 1000;
constexpr int kOthers = 299;

// Map 1 of 256 x 256 cells, the own character in its middle and the others around it, monsters,
// players and NPCs by turns; the map turns with the camera.
class MinimapBench {
public:
    MinimapBench()
    {
        m_ui = bench::LoadUiFromLayout(kLayout);
        if (!m_ui)
            std::abort();
        g_pUIManager = m_ui.get();
        g_MapManager.nMapId = 1;
        g_MapManager.wWidth = 256;
        g_MapManager.wHeight = 256;
        g_LocalPlayer.bMiniMapRotate = 1;
        g_LocalPlayer.bBigMapOpen = 1;
        g_GameCamera.fYaw = 0.5f;
        g_pMyCharEntry = Add(kOwnId, OBJ_PLAYER, 128.0f, -128.0f);
        constexpr BYTE kinds[] = {OBJ_MONSTER, OBJ_PLAYER, OBJ_NPC};
        for (int i = 0; i < kOthers; ++i)
            Add(kFirstOther + static_cast<DWORD>(i), kinds[i % 3], 100.0f + static_cast<float>(i % 20) * 3.0f,
                -100.0f - static_cast<float>(i / 20) * 3.0f);
        if (CreateMinimapBuffers() != 1)
            std::abort();
        g_Minimap.nView = MINIMAP_LOCAL;
        g_Minimap.nNextView = MINIMAP_LOCAL;
    }
    ~MinimapBench()
    {
        ReleaseMinimapBuffers();
        g_Minimap = sMinimapState{};
        g_pMyCharEntry = nullptr;
        g_WorldObjectTable.RemoveAll();
        g_MapManager.nMapId = 0;
        g_MapManager.wWidth = 0;
        g_MapManager.wHeight = 0;
        g_LocalPlayer.bBigMapOpen = 0;
        g_GameCamera.fYaw = 0.0f;
        g_pUIManager = nullptr;
    }
    MinimapBench(const MinimapBench&) = delete;
    MinimapBench& operator=(const MinimapBench&) = delete;

    [[gnu::noinline]] void Frame()
    {
        UpdateMinimap();
        RenderMinimap();
        m_engine.Device().ClearCalls();
    }

    // Every character in view has its marker, the own first.
    static bool DidTheWork() { return g_Minimap.nMarkers == kOthers + 1; }

private:
    static CWorldObjectEntry* Add(DWORD id, BYTE kind, float x, float z)
    {
        auto* object = new CCharacter;
        object->byKind = kind;
        object->vPos = {x, 0.0f, z};
        object->fFacing = std::numbers::pi_v<float>;
        CWorldObjectEntry* entry = g_WorldObjectTable.Add(id, kind, object);
        if (entry == nullptr)
            std::abort();
        return entry;
    }

    bench::RecordingEngineDevice m_engine;
    std::unique_ptr<QuorGameEngine::CUIManager> m_ui;
};

void BM_MinimapUpdateAndRender(benchmark::State& state)
{
    MinimapBench minimap;
    for (int i = 0; i < 10; ++i)
        minimap.Frame();
    if (!MinimapBench::DidTheWork()) {
        state.SkipWithError("not every character has its marker");
        return;
    }
    bench::MeasureSteadyFrames(state, [&minimap] { minimap.Frame(); });
}
BENCHMARK(BM_MinimapUpdateAndRender)->Unit(benchmark::kMicrosecond);

// The least a marker pass can do: visit every registry entry and read its position.
void BM_PlainRegistryWalk(benchmark::State& state)
{
    MinimapBench minimap;
    for (auto _ : state) {
        float sum = 0.0f;
        for (const auto& [key, entry] : g_WorldObjectTable.GetEntries()) {
            if (entry->pObject != nullptr)
                sum += entry->pObject->vPos.x + entry->pObject->vPos.z;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainRegistryWalk)->Unit(benchmark::kMicrosecond);

} // namespace
