// Frame updates with the cursor on a control whose tooltip has a title and three lines (the
// shared tooltip laid out again every update) beside the same updates with the cursor outside
// the frame, on the recording device with fonts. An unchanged tooltip renders no glyphs and
// allocates nothing: both are counted.
#include "AllocationCounter.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "d3d9/RecordingDevice.h"
#include "ui/UIFrame.h"
#include "writers/UiLayoutWriter.h"

#include <benchmark/benchmark.h>

#include "shared/FileCloser.h"
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace QuorGameEngine;

// Owns the recording device and a UI manager loaded from an in-memory layout with one frame and
// one control, and points the engine's device globals at that recording device for as long as it
// lives.
class ToolTipBench {
public:
    ToolTipBench()
    {
        // The globals must point at the recording device before the font system starts and the
        // layout loads, so any texture or draw those make is recorded.
        g_pDirect3DDevice = &device;
        g_Device.SetD3DDevice(&device);
        g_Device.Clear();
        InitializeFontSystem();
        QuorTools::UiLayout layout;
        // One template, id 6, with a single 40x20 rectangle; the frame below places control 7 on
        // it at (100,100).
        layout.templates = {{6, 1, 0, {{0, 0, 40, 20, 1.0f, 1.0f, 0}}, {}}};
        layout.frames.push_back({1, 300, 200, 1, 0, {{1, 100, 100, 7, 6}}, {}});
        std::vector<std::uint8_t> frames = QuorTools::BuildUiFrameFile(layout);
        std::vector<std::uint8_t> templates = QuorTools::BuildUiTemplateFile(layout);
        // fmemopen reads straight from the two vectors, so they must outlive both files; the files
        // close when the constructor ends, after FileLoad has read them.
        const QuorShared::UniqueFile frameFile(fmemopen(frames.data(), frames.size(), "rb"));
        const QuorShared::UniqueFile templateFile(fmemopen(templates.data(), templates.size(), "rb"));
        manager = std::make_unique<CUIManager>();
        manager->FileLoad(frameFile.get(), templateFile.get());
        frame = manager->FindFrame(1);
        const char* lines[] = {"Attack 12", "Defence 4", "Weight 3"};
        // Index 0 of UISET_TOOLTIP sets the title, and each UISET_TOOLTIP_ADD appends the line at
        // index i (0 to 2) to control 7's tooltip.
        Set(UISET_TOOLTIP, 0, "Long Sword");
        for (int i = 0; i < 3; ++i)
            Set(UISET_TOOLTIP_ADD, i, lines[i]);
    }
    // Teardown runs in the reverse order of setup: the manager goes while fonts and the device
    // still exist, and the globals are cleared last.
    ~ToolTipBench()
    {
        manager.reset();
        UninitializeFontSystem();
        g_Device.Clear();
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
    }
    ToolTipBench(const ToolTipBench&) = delete;
    ToolTipBench& operator=(const ToolTipBench&) = delete;

    // Every call targets control 7, the only control in the layout.
    void Set(int code, int a, const char* text)
    {
        sUISetData data;
        data.nControlId = 7;
        data.nCode = code;
        data.a = a;
        data.pText = text;
        frame->SetData(&data);
    }
    void Updates(benchmark::State& state, sPoint cursor)
    {
        sUIInput input;
        input.pos = cursor;
        frame->Input(&input, UI_INPUT_NORMAL); // the first layout renders the glyphs
        // Dropping the calls from the untimed first layout leaves only calls made by the timed
        // updates on the device.
        device.ClearCalls();
        long allocations = 0;
        for (auto _ : state) {
            const long before = AllocationCount();
            for (int i = 0; i < 1000; ++i) {
                sUIInput update;
                update.pos = cursor;
                // Reset before each update so no earlier press carries into this one.
                g_nPressedFrame = 0;
                frame->Input(&update, UI_INPUT_NORMAL);
                benchmark::DoNotOptimize(update.nState);
            }
            // Summed over all iterations; dividing by the iteration count gives allocations per
            // batch of 1000 updates.
            allocations += AllocationCount() - before;
            // Clearing after every batch keeps the recording from growing across iterations.
            device.ClearCalls();
        }
        state.counters["allocations_per_1000_updates"] =
            benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
        state.counters["glyph_textures_made"] = static_cast<double>(device.Count(D3DCall::CreateTexture));
    }

    RecordingDevice device;
    std::unique_ptr<CUIManager> manager;
    CUIFrameHandle* frame = nullptr;
};

void BM_ThousandUpdatesOverTooltipControl(benchmark::State& state)
{
    ToolTipBench bench;
    bench.Updates(state, {110, 105});
}
BENCHMARK(BM_ThousandUpdatesOverTooltipControl)->Unit(benchmark::kMicrosecond);

void BM_ThousandUpdatesOutsideTheFrame(benchmark::State& state)
{
    ToolTipBench bench;
    bench.Updates(state, {600, 600});
}
BENCHMARK(BM_ThousandUpdatesOutsideTheFrame)->Unit(benchmark::kMicrosecond);

} // namespace
