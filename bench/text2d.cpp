// Screen text: laying out and uploading a 3-line text that changes every frame, drawing 200
// labels whose text does not change (which must cost no re-rendering), and making 1,000
// controls of one line each (the vertex buffers they make).
#include "QuorGameEngine/Text2D.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "d3d9/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace QuorGameEngine;

// The engine's device globals on a recording device for the benchmark's run.
class TextBench {
public:
    TextBench()
    {
        g_pDirect3DDevice = &device_;
        g_Device.SetD3DDevice(&device_);
        g_Device.Clear();
        InitializeFontSystem();
        font = GetFont("Arial", 16);
    }
    ~TextBench()
    {
        UninitializeFontSystem();
        g_Device.Clear();
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
    }
    TextBench(const TextBench&) = delete;
    TextBench& operator=(const TextBench&) = delete;

    RecordingDevice device_;
    sFont* font = nullptr;
};

void BM_ChangingThreeLineText(benchmark::State& state)
{
    TextBench bench;
    CText2D block;
    sRect rect{0, 0, 299, 79};
    char text[128];
    unsigned frame = 0;
    for (auto _ : state) {
        std::snprintf(text, sizeof text, "Buy? |Item: Sword %u|Price: %u Jeon", frame % 1000, 1000 + frame);
        ++frame;
        block.SetText(&rect, 0xF00F00, text, bench.font, 0xFFFFFFFF, 0);
        benchmark::DoNotOptimize(block.GetLineNum());
        bench.device_.ClearCalls();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChangingThreeLineText);

void BM_Draw200UnchangedLabels(benchmark::State& state)
{
    TextBench bench;
    constexpr int kLabels = 200;
    std::vector<std::unique_ptr<CText2D>> labels;
    std::vector<sRect> places(kLabels);
    char text[32];
    for (int i = 0; i < kLabels; ++i) {
        labels.push_back(std::make_unique<CText2D>());
        places[static_cast<std::size_t>(i)] = {(i % 10) * 100, (i / 10) * 20, (i % 10) * 100 + 99, (i / 10) * 20 + 19};
        labels.back()->SetParentRect(&places[static_cast<std::size_t>(i)]);
    }
    sRect box{0, 0, 99, 19};
    for (int i = 0; i < kLabels; ++i) {
        std::snprintf(text, sizeof text, "Label %d", i);
        labels[static_cast<std::size_t>(i)]->SetText(&box, 0xF00F00, text, bench.font, 0xFFFFFFFF, 0);
    }
    bench.device_.ClearCalls();
    for (auto _ : state) {
        g_Device.Clear();
        for (int i = 0; i < kLabels; ++i) {
            // The UI sets its texts every frame; an unchanged text is not drawn again.
            std::snprintf(text, sizeof text, "Label %d", i);
            labels[static_cast<std::size_t>(i)]->SetText(&box, 0xF00F00, text, bench.font, 0xFFFFFFFF, 0);
            labels[static_cast<std::size_t>(i)]->Render(0, 0);
        }
        bench.device_.ClearCalls();
    }
    state.SetItemsProcessed(state.iterations());
    // Textures made and texels written in the last frame: 0 when nothing was rendered again.
    state.counters["textures_made"] = static_cast<double>(bench.device_.Count(D3DCall::CreateTexture));
}
BENCHMARK(BM_Draw200UnchangedLabels);

void BM_ThousandOneLineControls(benchmark::State& state)
{
    TextBench bench;
    constexpr int kControls = 1000;
    std::vector<sRect> places(kControls);
    sRect box{0, 0, 99, 19};
    char text[32];
    std::size_t buffersMade = 0;
    for (auto _ : state) {
        bench.device_.ClearCalls();
        std::vector<std::unique_ptr<CText2D>> controls;
        controls.reserve(kControls);
        for (int i = 0; i < kControls; ++i) {
            // As a control sets its text: clear, parent rectangle, rectangle form.
            controls.push_back(std::make_unique<CText2D>());
            CText2D& control = *controls.back();
            places[static_cast<std::size_t>(i)] = {(i % 10) * 100, (i / 10) * 20, (i % 10) * 100 + 99,
                                                   (i / 10) * 20 + 19};
            control.Clear();
            control.SetParentRect(&places[static_cast<std::size_t>(i)]);
            std::snprintf(text, sizeof text, "Control %d", i);
            control.SetText(&box, 0xF00F00, text, bench.font, 0xFFFFFFFF, 0);
        }
        buffersMade = bench.device_.Count(D3DCall::CreateVertexBuffer);
        state.PauseTiming();
        controls.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kControls);
    state.counters["vertex_buffers_made"] = static_cast<double>(buffersMade);
}
BENCHMARK(BM_ThousandOneLineControls)->Unit(benchmark::kMillisecond);

} // namespace
