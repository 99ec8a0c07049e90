// The manager's mouse routing over 40 shown windows of 20 controls each (800 controls) while
// the cursor moves, beside a plain loop that hit-tests the same rectangles in the same order;
// and the allocations of UpDate, Draw and SpecialDraw per frame on the recording device.
#include "AllocationCounter.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "d3d9/RecordingDevice.h"
#include "ui/UIBackground.h"
#include "ui/UIFrame.h"
#include "win32/Window.h"
#include "writers/UiLayoutWriter.h"

#include <benchmark/benchmark.h>

#include "shared/FileCloser.h"
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace QuorGameEngine;

// 40 frames of 20 controls give the 800 routed controls.
constexpr int kFrames = 40;
constexpr int kControlsPerFrame = 20;
constexpr int kPathPoints = 256;

// A cursor path across the whole screen.
sPoint PathPoint(int i)
{
    // x steps 37 pixels modulo 1024 and y steps 23 modulo 768, with 7 more added every 16 points,
    // so the path sweeps the screen. For example, i = 16 gives (592, 375).
    return {(i * 37) % 1024, (i * 23 + (i / 16) * 7) % 768};
}

// Builds 40 frames of 20 controls each, sets their positions and tooltips, and attaches the
// recording device to the engine globals. The destructor undoes this in reverse order.
class RoutingBench {
public:
    explicit RoutingBench(bool tooltips = true)
    {
        g_pDirect3DDevice = &device;
        g_Device.SetD3DDevice(&device);
        g_Device.Clear();
        InitializeFontSystem();
        QuorTools::UiLayout layout;
        // Template 1 has three 20x20 rectangles and template 6 has one. Even-numbered controls use
        // the first template and odd-numbered ones the second.
        layout.templates = {
            {1,
             1,
             0,
             {{0, 0, 20, 20, 1.0f, 1.0f, 0}, {0, 0, 20, 20, 1.0f, 1.0f, 0}, {0, 0, 20, 20, 1.0f, 1.0f, 0}},
             {}},
            {6, 2, 0, {{0, 0, 20, 20, 1.0f, 1.0f, 0}}, {}}};
        for (int f = 0; f < kFrames; ++f) {
            QuorTools::UiFrame frame{f + 1, 120, 150, 1, 0, {}, {}};
            for (int c = 0; c < kControlsPerFrame; ++c) {
                const int kind = c % 2 == 0 ? 1 : 6;
                // Four columns and five rows at a 28-pixel pitch from (5,5). The last control, c =
                // 19, sits at (89,117), which keeps its 20x20 rectangle inside the frame's
                // 120x150.
                frame.controls.push_back({kind == 1 ? 1 : 2, 5 + (c % 4) * 28, 5 + (c / 4) * 28, c + 1, kind});
            }
            layout.frames.push_back(frame);
        }
        std::vector<std::uint8_t> frames = QuorTools::BuildUiFrameFile(layout);
        std::vector<std::uint8_t> templates = QuorTools::BuildUiTemplateFile(layout);
        const QuorShared::UniqueFile frameFile(fmemopen(frames.data(), frames.size(), "rb"));
        const QuorShared::UniqueFile templateFile(fmemopen(templates.data(), templates.size(), "rb"));
        manager = std::make_unique<CUIManager>();
        manager->FileLoad(frameFile.get(), templateFile.get());
        for (int f = 0; f < kFrames; ++f) {
            // Eight columns 128 pixels apart and five rows 152 apart. Frame 40 lands at (896,608),
            // so its far corner (1016,758) stays on a 1024x768 screen.
            manager->SetPosition(f + 1, (f % 8) * 128, (f / 8) * 152);
            // Controls 1, 6, 11 and 16 get tooltips, four per frame and 160 in all, unless
            // tooltips is false.
            for (int c = 1; tooltips && c <= kControlsPerFrame; c += 5)
                manager->SetToolTip(f + 1, c, 0, "Tooltip", 0);
        }
        // Both buttons are released so routing sees only cursor movement.
        QuorInput::g_bLButtonOn = 0;
        QuorInput::g_bRButtonDown = 0;
    }
    ~RoutingBench()
    {
        manager.reset();
        UninitializeFontSystem();
        g_Device.Clear();
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
    }
    RoutingBench(const RoutingBench&) = delete;
    RoutingBench& operator=(const RoutingBench&) = delete;

    RecordingDevice device;
    std::unique_ptr<CUIManager> manager;
};

// state.range(0): whether every fifth control has a tooltip, laid out again on every update
// the cursor spends over it.
void BM_UpDateOver800Controls(benchmark::State& state)
{
    RoutingBench bench(state.range(0) != 0);
    // One pass lays out every tooltip once.
    for (int i = 0; i < kPathPoints; ++i) {
        const sPoint at = PathPoint(i);
        SetCursorPos(at.x, at.y);
        bench.manager->UpDate();
    }
    bench.device.ClearCalls();
    long allocations = 0;
    int i = 0;
    for (auto _ : state) {
        const sPoint at = PathPoint(i++ % kPathPoints);
        SetCursorPos(at.x, at.y);
        const long before = AllocationCount();
        bench.manager->UpDate();
        allocations += AllocationCount() - before;
        benchmark::DoNotOptimize(g_nPressedFrame);
        // Clears the recording once per full lap of the path, so it stays bounded.
        if (i % kPathPoints == 0)
            bench.device.ClearCalls();
    }
    state.counters["allocations_per_update"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
// Runs once with tooltips (1) and once without (0).
BENCHMARK(BM_UpDateOver800Controls)->Arg(1)->Arg(0);

// The same rectangles, frame by frame from the highest id down: the background first, then the
// controls in creation order, stopping at the first frame under the cursor.
void BM_PlainHitTestOfTheSameRectangles(benchmark::State& state)
{
    RoutingBench bench;
    struct FrameRects {
        sRect background;
        std::vector<sRect> controls;
    };
    std::vector<FrameRects> frames;
    // Walks the shown list in reverse and copies each frame's background and interactive
    // rectangles up front, so the timed loop only compares numbers.
    for (auto it = bench.manager->ShownList().rbegin(); it != bench.manager->ShownList().rend(); ++it) {
        CUIFrame* frame = it->second->GetFrame();
        FrameRects rects{frame->GetBackground()->GetRect(), {}};
        for (CUIControl* control : frame->GetInteractiveList())
            rects.controls.push_back(control->GetRect());
        frames.push_back(std::move(rects));
    }
    const auto inside = [](const sRect& r, sPoint p) {
        // Left and top edges count as inside; right and bottom edges do not.
        return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
    };
    int i = 0;
    for (auto _ : state) {
        const sPoint at = PathPoint(i++ % kPathPoints);
        int hit = -1;
        for (const FrameRects& frame : frames) {
            if (!inside(frame.background, at))
                continue;
            for (std::size_t c = 0; c < frame.controls.size(); ++c) {
                if (inside(frame.controls[c], at))
                    hit = static_cast<int>(c);
            }
            // Only the first frame whose background contains the point is searched.
            break;
        }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_PlainHitTestOfTheSameRectangles);

void BM_DrawAndSpecialDraw(benchmark::State& state)
{
    RoutingBench bench;
    bench.manager->ForwardShow(kFrames);
    // (904,616) is 8 pixels into frame 40 at (896,608) on both axes, which falls inside control
    // 1's rectangle (5 to 25). Control 1 has a tooltip.
    SetCursorPos(5 + 128 * 7 + 3, 5 + 152 * 4 + 3);
    // One untimed update and draw first, so the tooltip is prepared and first-draw allocations
    // happen before timing.
    bench.manager->UpDate();
    bench.manager->Draw();
    bench.manager->SpecialDraw();
    bench.device.ClearCalls();
    long allocations = 0;
    for (auto _ : state) {
        const long before = AllocationCount();
        bench.manager->Draw();
        bench.manager->SpecialDraw();
        allocations += AllocationCount() - before;
        bench.device.ClearCalls();
    }
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    // Reports the tooltip flag as the last draw left it.
    state.counters["tooltip_shown"] = g_bUIToolTipShown;
}
BENCHMARK(BM_DrawAndSpecialDraw)->Unit(benchmark::kMicrosecond);

} // namespace
