// A frame of the login scene on the recording device beside the empty frame: the demo's
// interface layout, 5 worlds of 20 channels listed, a world and a channel selected, every
// sprite falling and the cursor on a channel row with its tooltip up. A steady frame allocates
// nothing and, with nothing changed, renders no glyphs (the device makes no texture): both are
// counted.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "IntroFrames.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "UiFromLayout.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "scenes/LoginScene.h"
#include "win32/Window.h"
#include "writers/DemoInstallWriter.h"
#include "writers/UiLayoutWriter.h"

namespace {

BENCHMARK(BM_EmptyFrameRecordingDevice);

class LoginFrames {
public:
    explicit LoginFrames(RecordingDevice& device) : m_intro(&device)
    {
        QuorGameEngine::InitializeFontSystem();
        m_manager = bench::LoadUiFromLayout(QuorTools::kDemoLayoutText);
        if (m_manager) {
            m_manager->CloseAll();
            m_manager->Show(WND_SERVER_LIST, -1);
            g_pUIManager = m_manager.get();
        }
        g_LocalPlayer.CreateWindows();
        m_scene = dynamic_cast<CLoginScene*>(g_vecScene[SCENE_LOGIN]);
        if (m_scene == nullptr)
            return;
        for (int w = 0; w < kLoginWorldRows; ++w) {
            const auto world = static_cast<BYTE>(10 + w);
            m_scene->AddWorld(world, ("World " + std::to_string(w)).c_str(), "");
            for (int c = 0; c < kLoginChannelRows; ++c) {
                const auto channel = static_cast<BYTE>(40 + c);
                m_scene->AddChannel(world, channel, ("Channel " + std::to_string(c)).c_str(), "Open to all", 0, 100,
                                    5000, "127.0.0.1");
                m_scene->SetChannelStatus(world, channel, c % 7 == 0 ? 0 : 1, static_cast<WORD>(c * 5));
            }
        }
        m_scene->nListState = 1;
        m_scene->bySelWorld = 10;
        m_scene->bySelChannel = 0;
        m_scene->RefreshList();
        const QuorGameEngine::sRect& world = m_scene->aWorldRects[0];
        m_scene->SetHighlight(1, world.left, world.top, world.right, world.bottom);
        const QuorGameEngine::sRect& channel = m_scene->aChannelRects[0];
        m_scene->SetHighlight(0, channel.left, channel.top, channel.right, channel.bottom);
        for (sLoginSprite& sprite : m_scene->aSprites)
            sprite.bRunning = 1;
        g_nCurScene = SCENE_LOGIN;
        // Over channel row 1: its tooltip comes up in the first frame and stays.
        SetCursorPos(540, 262);
    }
    ~LoginFrames()
    {
        g_LocalPlayer.DestroyWindows();
        g_pUIManager = nullptr;
        m_manager.reset();
        QuorGameEngine::UninitializeFontSystem();
    }
    LoginFrames(const LoginFrames&) = delete;
    LoginFrames& operator=(const LoginFrames&) = delete;

    bool Ready() const { return m_scene != nullptr && g_pUIManager != nullptr; }
    int HoveredRow() const { return m_scene->nHoverChannel; }

private:
    IntroFrames m_intro;
    std::unique_ptr<QuorGameEngine::CUIManager> m_manager;
    CLoginScene* m_scene = nullptr;
};

void BM_LoginFrameRecordingDevice(benchmark::State& state)
{
    RecordingDevice device;
    LoginFrames frames(device);
    if (!frames.Ready()) {
        state.SkipWithError("the login scene or the layout is missing");
        return;
    }
    // Warm up: the dialogs' captions, the tooltip and the recording's buffer made once.
    for (int i = 0; i < 50; ++i) {
        ProcessFrame();
        device.ClearCalls();
    }
    long allocations = 0;
    std::size_t texturesMade = 0;
    for (auto _ : state) {
        long const before = AllocationCount();
        ProcessFrame();
        allocations += AllocationCount() - before;
        texturesMade += device.Count(D3DCall::CreateTexture);
        device.ClearCalls();
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["glyph_textures_made"] = static_cast<double>(texturesMade);
    state.counters["hovered_row"] = frames.HoveredRow();
}
BENCHMARK(BM_LoginFrameRecordingDevice);

} // namespace
