// A focused edit box holding 60 bytes of text, refreshed and drawn for 1,000 updates (the
// frame's hidden-mode input each update, 16 ms apart, so the caret flips every 19 updates),
// beside the same updates without time passing (an unchanged display) and beside drawing the
// same text as a static label, on the recording device with fonts. Glyph textures made and
// allocations are counted.
#include "AllocationCounter.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/Text2D.h"
#include "QuorGameEngine/UIManager.h"
#include "d3d9/RecordingDevice.h"
#include "ui/UIEditBox.h"
#include "ui/UIFrame.h"
#include "writers/UiLayoutWriter.h"

#include <benchmark/benchmark.h>

#include "shared/FileCloser.h"
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QuorGameEngine;

// Each measured iteration runs this many refresh-and-draw passes.
constexpr int kUpdates = 1000;

// 60 bytes: ASCII and Hangul pairs.
std::string SixtyBytes()
{
    // 22 bytes of ASCII, then the two-byte pair while it fits: 22 + 19 × 2 = 60, so the padding
    // loop below adds nothing for this prefix.
    std::string text = "Meet at the east gate ";
    while (text.size() + 2 <= 60) {
        text += "\xB0\xA1";
    }
    while (text.size() < 60) {
        text += 'x';
    }
    return text;
}

// Loads a one-frame layout from memory, fills its edit box with the 60 bytes and gives it focus.
// It then times the frame's hidden-mode input together with the box's draw. The recording device
// and font system stay set up for as long as the manager lives.
class EditBoxBench {
public:
    EditBoxBench()
    {
        g_pDirect3DDevice = &device;
        g_Device.SetD3DDevice(&device);
        g_Device.Clear();
        InitializeFontSystem();
        QuorTools::UiLayout layout;
        layout.templates = {{3, 1, 0, {{0, 0, 600, 20, 1.0f, 1.0f, 0}}, {}}};
        // Frame 63 holds control 6; the constructor finds both by these ids.
        layout.frames.push_back({63, 700, 40, 1, 0, {{1, 10, 10, 6, 3}}, {}});
        std::vector<std::uint8_t> frames = QuorTools::BuildUiFrameFile(layout);
        std::vector<std::uint8_t> templates = QuorTools::BuildUiTemplateFile(layout);
        const QuorShared::UniqueFile frameFile(fmemopen(frames.data(), frames.size(), "rb"));
        const QuorShared::UniqueFile templateFile(fmemopen(templates.data(), templates.size(), "rb"));
        manager = std::make_unique<CUIManager>();
        manager->FileLoad(frameFile.get(), templateFile.get());
        frame = manager->FindFrame(63);
        box = dynamic_cast<CUIEditBox*>(frame->GetFrame()->FindControl(6));
        text = SixtyBytes();
        sUISetData set;
        set.nControlId = 6;
        set.nCode = UISET_TEXT;
        set.pText = text.c_str();
        set.pFont = GetFont("Arial", 15);
        // The text is set before focus. The same struct is reused, with only nCode and a changed.
        frame->SetData(&set);
        set.nCode = UISET_FOCUS;
        set.a = 1;
        frame->SetData(&set);
    }
    ~EditBoxBench()
    {
        manager.reset();
        UninitializeFontSystem();
        g_Device.Clear();
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
        // Cleared so that nothing later points at the box the manager destroyed.
        g_pFocusEdit = nullptr;
    }
    EditBoxBench(const EditBoxBench&) = delete;
    EditBoxBench& operator=(const EditBoxBench&) = delete;

    // One update: the frame's hidden-mode input at the given time, then the box's draw.
    void Refresh(DWORD time)
    {
        sUIInput input;
        input.dwTime = time;
        frame->Input(&input, UI_INPUT_HIDDEN);
        box->Draw();
    }
    void Updates(benchmark::State& state, DWORD step)
    {
        DWORD time = 1000;
        // Both caret phases once, so that the lines' buffers have grown.
        Refresh(time);
        Refresh(time += 301);
        Refresh(time += 301);
        // One round before measuring: the device's call record has grown to a round's size.
        for (int i = 0; i < kUpdates; ++i) {
            Refresh(time += step);
        }
        // The warm-up calls are dropped, so the first measured round's counts start at zero.
        device.ClearCalls();
        long allocations = 0;
        std::size_t textures = 0;
        for (auto _ : state) {
            const long before = AllocationCount();
            for (int i = 0; i < kUpdates; ++i) {
                Refresh(time += step);
            }
            allocations += AllocationCount() - before;
            // Summed per round before the record is cleared, so dividing by iterations gives
            // textures per 1,000 updates.
            textures += device.Count(D3DCall::CreateTexture);
            device.ClearCalls();
        }
        const auto iterations = static_cast<double>(state.iterations());
        state.counters["allocations_per_1000_updates"] = static_cast<double>(allocations) / iterations;
        state.counters["glyph_textures_per_1000_updates"] = static_cast<double>(textures) / iterations;
    }

    RecordingDevice device;
    std::unique_ptr<CUIManager> manager;
    CUIFrameHandle* frame = nullptr;
    CUIEditBox* box = nullptr;
    std::string text;
};

void BM_FocusedBoxThousandUpdatesCaretBlinking(benchmark::State& state)
{
    EditBoxBench bench;
    // 16 ms per update, so time advances by 16 seconds each round and the caret flips within it.
    bench.Updates(state, 16);
}
BENCHMARK(BM_FocusedBoxThousandUpdatesCaretBlinking)->Unit(benchmark::kMicrosecond);

void BM_FocusedBoxThousandUpdatesUnchanged(benchmark::State& state)
{
    EditBoxBench bench;
    // A step of 0 keeps time still, so the caret never flips and each update finds nothing
    // changed.
    bench.Updates(state, 0);
}
BENCHMARK(BM_FocusedBoxThousandUpdatesUnchanged)->Unit(benchmark::kMicrosecond);

void BM_StaticLabelThousandDraws(benchmark::State& state)
{
    EditBoxBench bench;
    sRect parent{10, 10, 610, 30};
    CText2D label;
    label.SetParentRect(&parent);
    sRect layout{0, 0, 600, 20};
    // The same text and font as the box, set once; the loops below only render it.
    label.SetText(&layout, 0x0F, bench.text.c_str(), GetFont("Arial", 15), 0xFFFFFFFF, 0);
    // A warm-up round before measuring, as Updates does.
    for (int i = 0; i < kUpdates; ++i) {
        label.Render(0.0f, 0.0f);
    }
    bench.device.ClearCalls();
    long allocations = 0;
    for (auto _ : state) {
        const long before = AllocationCount();
        for (int i = 0; i < kUpdates; ++i) {
            label.Render(0.0f, 0.0f);
        }
        allocations += AllocationCount() - before;
        bench.device.ClearCalls();
    }
    state.counters["allocations_per_1000_updates"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StaticLabelThousandDraws)->Unit(benchmark::kMicrosecond);

} // namespace
