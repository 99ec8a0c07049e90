// One frame of the game interface controller on the recording device: its update (keep-alive,
// window updates, the mouse through the UI manager and the containers) and its drawing, with
// every interface object made, every item container active, twenty windows of a writer-made
// layout shown and the mouse moving with no button down; beside it the client's empty frame.
// A steady frame allocates nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "BenchScene.h"
#include "IntroFrames.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "UiFromLayout.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "win32/Window.h"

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
    InterfaceFrames()
    {
        if (QuorGameEngine::InitializeFontSystem() != 1)
            std::abort();
        m_ui = bench::LoadUiFromLayout(Layout());
        if (!m_ui)
            std::abort();
        for (int w = 0; w < kWindows; ++w) {
            m_ui->SetPosition(1000 + w, 10 + (w % 5) * 200, 10 + (w / 5) * 180);
            m_ui->Show(1000 + w, -1);
        }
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

    void Frame()
    {
        // The mouse sweeps over the windows, no button down.
        m_step = (m_step + 7) % 1000;
        SetCursorPos(m_step, (m_step * 3) % 760);
        QuorGameEngine::QuorInput::UpdateInput();
        QuorGameEngine::g_Device.Clear();
        g_LocalPlayer.Update();
        g_LocalPlayer.Draw();
        m_device.Device().ClearCalls();
    }

private:
    bench::RecordingEngineDevice m_device;
    std::unique_ptr<QuorGameEngine::CUIManager> m_ui;
    int m_step = 0;
};

void BM_InterfaceFrameRecordingDevice(benchmark::State& state)
{
    InterfaceFrames frames;
    // Warm up: the recording's buffer grown, the buttons' hover states reached.
    for (int i = 0; i < 300; ++i)
        frames.Frame();
    bench::MeasureSteadyFrames(state, [&frames] { frames.Frame(); });
}
BENCHMARK(BM_InterfaceFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

} // namespace
