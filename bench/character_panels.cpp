// What the character panels do every frame, on the recording device and the demo layout: the
// minimap's place line and the top bar's level, then the buff list with 20 shown entries and the
// mouse on the sixth icon, beside the client's empty frame. A steady frame allocates nothing and
// renders no glyph (no texture is made).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "BenchScene.h"
#include "IntroFrames.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/PopUp.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "UiFromLayout.h"
#include "interface/BuffList.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/DemoInstallWriter.h"

namespace {

BENCHMARK(BM_EmptyFrameRecordingDevice);

void BM_PanelTextsAndBuffIconsFrame(benchmark::State& state)
{
    if (QuorGameEngine::InitializeFontSystem() != 1)
        std::abort();
    bench::RecordingEngineDevice engine;
    std::unique_ptr<QuorGameEngine::CUIManager> ui = bench::LoadUiFromLayout(QuorTools::kDemoLayoutText);
    if (!ui)
        std::abort();
    g_pUIManager = ui.get();
    ui->Show(WND_GAME_TIME, -1);
    ui->Show(WND_MINIMAP, -1);
    CLocalPlayer& player = g_LocalPlayer;
    player.wLevel = 42;
    player.pItemToolTip = std::make_unique<QuorGameEngine::CIPopUp>();
    CWorldObjectEntry own;
    own.pObject = new CCharacter;
    own.pObject->vPos = {403.0f, 0.0f, -1027.0f};
    g_pMyCharEntry = &own;

    IDirect3DTexture9* icon = nullptr;
    engine.Device().CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &icon, nullptr);
    auto list = std::make_unique<CBuffList>();
    list->mapIcons[1116] = icon;
    for (int id = 1; id <= CBuffList::kCapacity; ++id) {
        list->Add(id, 1116, id);
        list->AddTimed(id, "Experience x" + std::to_string(id), 0);
        list->AddLine(id, "Target: All monsters");
        list->AddLine(id, "Experience +" + std::to_string(id) + "%");
        list->ShowEntry(id);
    }
    const QuorGameEngine::sRect sixth = list->GetIconRect(5);
    QuorGameEngine::QuorInput::g_ptMouse = {sixth.left + 5, sixth.top + 5};

    long textures = 0;
    long frames = 0;
    const auto frame = [&] {
        player.UpdateLocationText();
        player.UpdateLevelText();
        list->Draw();
        textures += static_cast<long>(engine.Device().Count(D3DCall::CreateTexture));
        engine.Device().ClearCalls();
        ++frames;
    };
    // Warm up: the first frames lay the texts out and build the tooltip.
    for (int i = 0; i < 10; ++i)
        frame();
    textures = 0;
    frames = 0;
    bench::MeasureSteadyFrames(state, frame);
    state.counters["textures_per_frame"] = static_cast<double>(textures) / static_cast<double>(frames);

    list.reset();
    icon->Release();
    g_pMyCharEntry = nullptr;
    player.pItemToolTip.reset();
    g_pUIManager = nullptr;
    ui.reset();
    QuorGameEngine::UninitializeFontSystem();
}
BENCHMARK(BM_PanelTextsAndBuffIconsFrame)->Unit(benchmark::kMicrosecond);

} // namespace
