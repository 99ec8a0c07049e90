// The player control's frame with the own character made as on entering a map (the demo's
// class-1 body and action table on the recording device, the map's terrain left empty): standing, and walking with the
// click marker drawn and the walk reported every 1400 ms. Time advances 33 ms a frame. Counter:
// heap allocations per frame, which must be 0.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "d3d9/RecordingDevice.h"
#include "data/IndexTable.h"
#include "interface/LocalPlayer.h"
#include "scenes/PlayerControl.h"
#include "world/PlayerControlState.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/IndexFileWriter.h"
#include "writers/QpcWriter.h"

namespace {

class World {
public:
    World()
    {
        // The effect volume is saved and set to zero for the benchmark, and the destructor
        // restores it.
        savedVolume = QuorGameEngine::g_EngineInfo.dwEffectVolume;
        QuorGameEngine::g_EngineInfo.dwEffectVolume = 0; // sounds off
        // The recording device is installed both as the global device pointer and in g_Device, so
        // the engine draws into it.
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        QuorGameEngine::g_Device.Clear();
        const std::string path = (std::filesystem::temp_directory_path() / "bench_player_control.qpc").string();
        QuorTools::QpcCharacter intro;
        // If the package cannot be written, ready stays false and the benchmark skips instead of
        // running.
        if (!QuorTools::WriteQpc(path, QuorTools::DemoPlayerCharacters(intro)))
            return;
        const char* names[] = {path.c_str()};
        QuorGameEngine::InitializeCharacter(names, 1);
        // The temporary package is removed right after InitializeCharacter, so no file is left in
        // the temp folder.
        std::remove(path.c_str());
        const std::vector<std::uint8_t> classes = QuorTools::DemoMainCharTypeTable().Bytes();
        g_idxMainCharType.LoadFromMemory(classes.data(), classes.size());
        const std::vector<std::uint8_t> actions = QuorTools::DemoPlayerAniTypeTable().Bytes();
        actionIndex.LoadFromMemory(actions.data(), actions.size());
        g_AniTypeMainChar.Build(&actionIndex);
        // The class, id, move speed and entry cell must be set before CreateMyCharacter builds the
        // own character from them.
        CLocalPlayer& player = g_LocalPlayer;
        player.byClass = 1;
        player.dwCharId = 400000001;
        player.byMoveSpeed = 11;
        player.fEntryCellX = 130;
        player.fEntryCellZ = 100;
        CreateCharacterHooks();
        ready = CreateMyCharacter() == 1;
    }
    ~World()
    {
        // Teardown runs roughly in reverse of setup, ending with the device pointers cleared and
        // the saved volume restored.
        g_WorldObjectTable.RemoveAll();
        DeleteCharacterHooks();
        g_AniTypeMainChar.Clear();
        g_idxMainCharType.Clear();
        QuorGameEngine::ReleaseCharacterAll();
        QuorGameEngine::CloseCharacterPakFileAll();
        QuorGameEngine::g_Device.Clear();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = nullptr;
        QuorGameEngine::g_EngineInfo.dwEffectVolume = savedVolume;
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    RecordingDevice device;
    DWORD savedVolume = 0;
    CIndexTable actionIndex;
    bool ready = false;
};

void RunFrames(benchmark::State& state, bool walking)
{
    World world;
    if (!world.ready) {
        state.SkipWithError("no own character");
        return;
    }
    // Relies on CreateMyCharacter having filled g_pMyCharEntry; ready being true is the only check
    // made.
    CCharacter& me = *g_pMyCharEntry->pObject;
    if (walking) {
        me.SetAction(3, 1, 1.0f);
        me.MoveToCell(1000, 100, 0, 0);
        // The click marker and click point both sit at x 1000, z -100, the target of the walk
        // started just above.
        g_ClickMarkerDecal.Create(nullptr, 1000.0f, -100.0f, 6.0f, 0xFFFFFF80, 1, 0, 1, 0.0f, 0.0f, 0.0f);
        g_vClickPoint = {1000.0f, 0.0f, -100.0f};
    }
    // The first frames size what the later ones reuse.
    for (int i = 0; i < 3; ++i) {
        QuorGameEngine::g_dwCurTime += 33;
        UpdatePlayerControl();
        // The visible decal list is emptied after each frame so the next frame starts from an
        // empty list.
        QuorGameEngine::Map::g_MapRender.ClearVisibleMapDecalList();
    }
    long allocations = 0;
    for (auto _ : state) {
        QuorGameEngine::g_dwCurTime += 33;
        // The walk is kept going: the still terrain lets no step arrive.
        me.bMoving = walking ? 1 : 0;
        const long before = AllocationCount();
        UpdatePlayerControl();
        allocations += AllocationCount() - before;
        QuorGameEngine::Map::g_MapRender.ClearVisibleMapDecalList();
    }
    // kAvgIterations divides the total by the iteration count, giving allocations per frame; for
    // example, 0 allocations over 5000 frames reads as 0.
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_PlayerControlStanding(benchmark::State& state)
{
    RunFrames(state, false);
}
BENCHMARK(BM_PlayerControlStanding)->Unit(benchmark::kMicrosecond);

void BM_PlayerControlWalking(benchmark::State& state)
{
    RunFrames(state, true);
}
BENCHMARK(BM_PlayerControlWalking)->Unit(benchmark::kMicrosecond);

} // namespace
