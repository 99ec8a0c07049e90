// The intro's two loading steps on the least installation that loads (the tests' fixture), on
// the recording device: the time of each step, once per run, with the login server listening on
// loopback.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "LoopbackPeer.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/HitEffect.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/RainSnow.h"
#include "QuorGameEngine/Sky.h"
#include "QuorGameEngine/Sound.h"
#include "QuorGameEngine/UIManager.h"
#include "d3d9/RecordingDevice.h"
#include "data/ClientApp.h"
#include "data/IndexTable.h"
#include "interface/Cursors.h"
#include "interface/Fade.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Music.h"
#include "interface/UIEventHandlers.h"
#include "net/ServerConnection.h"
#include "scenes/IntroScene.h"
#include "win32/Clock.h"
#include "win32/Window.h"
#include "writers/ClientInstallWriter.h"

namespace {

using namespace QuorGameEngine;
using Clock = std::chrono::steady_clock;

DWORD g_loadNow = 0;

void ReleaseLoaded()
{
    DisconnectServer();
    StopNetwork();
    StopMusic();
    if (g_pUIManager != nullptr) {
        g_pUIManager->Destroy(-1);
        delete g_pUIManager;
        g_pUIManager = nullptr;
    }
    g_UIEventHandlerMap.clear();
    g_pfnOnServerKey = nullptr;
    g_RainSnow.Release();
    g_HitEffect.Release();
    g_Sky.DestroyData();
    Map::UninitializeQuorMap();
    g_EffectManager.Release();
    QuorSoundPak::UninitializeSoundPak();
    ReleaseCharacterAll();
    CloseCharacterPakFileAll();
    ReleaseIndexTables();
    ReleaseCursors();
    QuorPak::UninitializeQuorPak();
}

void BM_LoadingStepsLeastInstallation(benchmark::State& state)
{
    std::filesystem::path const previous = std::filesystem::current_path();
    std::filesystem::path const folder =
        std::filesystem::temp_directory_path() / ("quor-loading-bench-" + std::to_string(::getpid()));
    ClientInstallDesc layout;
    layout.installDir = (folder / "install").string();
    layout.settingsPath = (folder / "registry.ini").string();
    layout.withLoadingSet = true;
    for (const sIndexFileEntry& entry : g_IndexFiles)
        layout.indexFiles.emplace_back(entry.path);
    std::filesystem::create_directories(layout.installDir);
    if (!WriteClientInstallation(layout)) {
        state.SkipWithError("cannot write the installation");
        return;
    }
    std::filesystem::current_path(layout.installDir);
    setenv("QUOR_HEADLESS", "1", 1);
    int port = 0;
    loopback::Socket listener(loopback::Listen(port));
    g_ClientApp.nServerCount = 1;
    g_ClientApp.ServerList[0] = {"127.0.0.1", port};

    RecordingDevice device;
    g_pDirect3DDevice = &device;
    g_Device.SetD3DDevice(&device);
    g_EngineInfo.wTextureQuality = 4;
    SetClockSource([] { return g_loadNow; });
    CreateFade();
    g_pfnIntroLoadingHook = nullptr;
    double totals[2] = {0, 0};
    for (auto _ : state) {
        CIntroScene scene;
        g_loadNow = 100000;
        scene.LoadLogo();
        Win32_SetKeyDown(VK_ESCAPE, true);
        for (int frame = 0; frame < 10 && scene.GetStep() != 10; ++frame) {
            g_loadNow += frame < 3 ? 16 : 1000;
            BYTE const step = scene.GetStep();
            Clock::time_point const start = Clock::now();
            int const updated = scene.Update();
            double const ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (step == 7)
                totals[0] += ms;
            if (step == 9)
                totals[1] += ms;
            if (updated == 0) {
                state.SkipWithError("a loading step failed");
                break;
            }
            scene.Render();
        }
        Win32_SetKeyDown(VK_ESCAPE, false);
        state.PauseTiming();
        loopback::Socket accepted(loopback::Accept(listener.get(), 1000));
        ReleaseLoaded();
        state.ResumeTiming();
    }
    double const runs = static_cast<double>(state.iterations());
    state.counters["step1_ms"] = totals[0] / runs;
    state.counters["step2_ms"] = totals[1] / runs;
    ReleaseFade();
    SetClockSource({});
    g_Device.SetD3DDevice(nullptr);
    g_pDirect3DDevice = nullptr;
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_LoadingStepsLeastInstallation)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
