// One frame of the game interface controller on the recording device: its update (keep-alive,
// window updates, the mouse through the UI manager and the containers) and its drawing, with
// every interface object made, every item container active, twenty windows of a writer-made
// layout shown and the mouse moving with no button down; beside it the client's empty frame.
// Then the same frame over the demo layout after the game windows' set-up, with every game
// window shown, with the in-game bars alone and with the quest window over them. A steady frame
// allocates nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "BenchScene.h"
#include "IntroFrames.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "UiFromLayout.h"
#include "interface/GameWindowSetup.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/MainBarWindow.h"
#include "interface/windows/MenuBarWindow.h"
#include "interface/windows/QuestWindow.h"
#include "interface/windows/StatusWindow.h"
#include "win32/Window.h"
#include "writers/DemoInstallWriter.h"

namespace {

BENCHMARK(BM_EmptyFrameRecordingDevice);

constexpr int kWindows = 20;
constexpr int kButtonsPerWindow = 4;

// Twenty windows of 180 x 120, each with four buttons, laid over the screen in a 5 x 4 grid.
std::string Layout()
{
    std::string text = "template 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0\n";
    for (int w = 0; w < kWindows; ++w) {
        text += "frame " + std::to_string(1000 + w) + " 180 120 200 0\n";
        for (int b = 0; b < kButtonsPerWindow; ++b)
            text += "control 1 " + std::to_string(10 + 42 * b) + " 50 " + std::to_string(b + 1) + " 1\n";
    }
    return text;
}

class InterfaceFrames {
public:
    explicit InterfaceFrames(std::string_view layout)
    {
        if (QuorGameEngine::InitializeFontSystem() != 1)
            std::abort();
        m_ui = bench::LoadUiFromLayout(layout);
        if (!m_ui)
            std::abort();
        g_pUIManager = m_ui.get();

        g_LocalPlayer.CreateWindows();
        struct Transient {
            int index;
            BYTE type;
            BYTE columns;
            BYTE rows;
        };
        const Transient transient[] = {
            {3, ITEMBOX_NPC_TRADE, 6, 11},   {4, ITEMBOX_STORAGE, 6, 11},   {5, ITEMBOX_TRADE_MINE, 6, 4},
            {6, ITEMBOX_TRADE_OTHER, 6, 4},  {8, ITEMBOX_ITEM_MALL, 6, 11}, {11, ITEMBOX_MY_STORE, 6, 6},
            {12, ITEMBOX_STORE_VISIT, 6, 6}, {14, ITEMBOX_COMBINE, 6, 4},   {16, ITEMBOX_SELLING_TAG, 6, 11}};
        for (const Transient& t : transient)
            g_LocalPlayer.pContainer[t.index] = new CItemGrid(t.type, t.columns, t.rows);
        g_LocalPlayer.pContainer[15] = new CItemSlotList(ITEMBOX_REFINE, 4);
        for (CItemContainer* container : g_LocalPlayer.pContainer) {
            if (container != nullptr)
                container->Activate();
        }
    }
    ~InterfaceFrames()
    {
        g_LocalPlayer.DestroyWindows();
        g_pUIManager = nullptr;
        m_ui.reset();
        QuorGameEngine::UninitializeFontSystem();
    }
    InterfaceFrames(const InterfaceFrames&) = delete;
    InterfaceFrames& operator=(const InterfaceFrames&) = delete;

    QuorGameEngine::CUIManager& Ui() { return *m_ui; }

    void Frame()
    {
        // The mouse sweeps over the windows, no button down.
        m_step = (m_step + 7) % 1000;
        SetCursorPos(m_step, (m_step * 3) % 760);
        QuorGameEngine::QuorInput::UpdateInput();
        QuorGameEngine::g_Device.Clear();
        g_LocalPlayer.Update();
        g_LocalPlayer.Draw();
        m_textures += static_cast<long>(m_device.Device().Count(D3DCall::CreateTexture));
        m_device.Device().ClearCalls();
    }
    // Textures made since the last call: a glyph rendered anew makes one.
    long TakeTextureCount()
    {
        const long count = m_textures;
        m_textures = 0;
        return count;
    }

private:
    bench::RecordingEngineDevice m_device;
    std::unique_ptr<QuorGameEngine::CUIManager> m_ui;
    int m_step = 0;
    long m_textures = 0;
};

void MeasureFrames(benchmark::State& state, InterfaceFrames& frames)
{
    // Warm up: the recording's buffer grown, the buttons' hover states reached, the captions laid
    // out.
    for (int i = 0; i < 300; ++i)
        frames.Frame();
    frames.TakeTextureCount();
    long count = 0;
    bench::MeasureSteadyFrames(state, [&frames, &count] {
        frames.Frame();
        ++count;
    });
    state.counters["textures_per_frame"] =
        static_cast<double>(frames.TakeTextureCount()) / static_cast<double>(count > 0 ? count : 1);
}

void BM_InterfaceFrameRecordingDevice(benchmark::State& state)
{
    InterfaceFrames frames(Layout());
    for (int w = 0; w < kWindows; ++w) {
        frames.Ui().SetPosition(1000 + w, 10 + (w % 5) * 200, 10 + (w / 5) * 180);
        frames.Ui().Show(1000 + w, -1);
    }
    MeasureFrames(state, frames);
}
BENCHMARK(BM_InterfaceFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

// The demo layout's windows placed, captioned and filled by their set-ups.
void SetUpGameWindows()
{
    SetupGameWindows();
    SetupMainBar();
    SetupSystemBar();
    SetupStatusWindow();
    SetupHardSkillWindow();
    SetupSoftSkillWindow();
    SetupRebirthSkillWindow();
    SetupFiveElementsWindow();
}

void BM_EveryGameWindowFrameRecordingDevice(benchmark::State& state)
{
    InterfaceFrames frames(QuorTools::kDemoLayoutText);
    SetUpGameWindows();
    QuorTools::UiLayout layout;
    std::string error;
    if (!QuorTools::DemoLayout(layout, error))
        std::abort();
    // Every window but those of the loading, login and character screens.
    const int notInGame[] = {WND_LOADING,     WND_LOGIN,       WND_SERVER_LIST, WND_NOTICE,      WND_NOTICE_OK,
                             WND_CHAR_SELECT, WND_CHAR_CREATE, WND_CHAR_INFO,   WND_SELECT_PANEL};
    for (const QuorTools::UiFrame& frame : layout.frames) {
        if (std::find(std::begin(notInGame), std::end(notInGame), frame.id) == std::end(notInGame))
            frames.Ui().Show(frame.id, -1);
    }
    MeasureFrames(state, frames);
}
BENCHMARK(BM_EveryGameWindowFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

void BM_InGameBarsFrameRecordingDevice(benchmark::State& state)
{
    InterfaceFrames frames(QuorTools::kDemoLayoutText);
    SetUpGameWindows();
    for (const int wnd : {WND_MAIN_BAR, WND_CHAT_INPUT, WND_CHAT_LOG_SMALL, WND_MINIMAP, WND_GAME_TIME})
        frames.Ui().Show(wnd, -1);
    MeasureFrames(state, frames);
}
BENCHMARK(BM_InGameBarsFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

// The in-game bars with the quest window shown: nine quests in its rows, the first selected,
// its Objectives tab with two lines.
void BM_QuestWindowFrameRecordingDevice(benchmark::State& state)
{
    InterfaceFrames frames(QuorTools::kDemoLayoutText);
    SetUpGameWindows();
    SetupQuestWindow();
    for (const int wnd : {WND_MAIN_BAR, WND_CHAT_INPUT, WND_CHAT_LOG_SMALL, WND_MINIMAP, WND_GAME_TIME, WND_QUEST})
        frames.Ui().Show(wnd, -1);
    CQuestWindow& quests = *g_LocalPlayer.pQuestWindow;
    for (int i = 0; i < 9; ++i) {
        const int id = 1001 + i;
        if (!quests.AddQuest(id, i % 4, "Quest " + std::to_string(id), "The quest's message.",
                             static_cast<BYTE>(10 + i), 2, 1, 0))
            std::abort();
        quests.SetObjective(id, 0, "Wolves", i, 10);
        quests.SetObjective(id, 1, "Pelts", 0, 5);
    }
    quests.Refresh();
    quests.SetDetailTab(1);
    MeasureFrames(state, frames);
}
BENCHMARK(BM_QuestWindowFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

} // namespace
