// UI layout files: the reader alone (both files into definitions, no frames made) beside
// reading the same bytes, and the manager's whole load on the recording device with fonts.
// A generated layout of 200 frames, 4,000 controls and 1,500 templates.
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "d3d9/RecordingDevice.h"
#include "ui/UIFileReader.h"
#include "writers/UiLayoutWriter.h"

#include <benchmark/benchmark.h>

#include "shared/FileCloser.h"
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace QuorGameEngine;

using Stream = QuorShared::UniqueFile;

// The bytes of one layout's frame file and template file, kept in memory.
struct Files {
    std::vector<std::uint8_t> frames;
    std::vector<std::uint8_t> templates;
};

const Files& LargeLayout()
{
    // Built once on the first call and kept for the run, so every benchmark reads identical bytes.
    static const Files files = [] {
        QuorTools::UiLayout layout;
        for (int t = 0; t < 1500; ++t) {
            // Template t takes kind kinds[t % 5]. Kind 1 gets three blocks and every other kind
            // gets one. Sizes vary with t: t = 100 gives 68 × 20.
            const std::uint8_t kinds[] = {6, 0, 1, 9, 5};
            const std::uint8_t kind = kinds[t % 5];
            QuorTools::UiTemplate tmpl{kind, t + 1, 0, {}, {}};
            const int blocks = kind == 1 ? 3 : 1;
            for (int b = 0; b < blocks; ++b)
                tmpl.blocks.push_back({0, 0, 32 + t % 64, 16 + t % 32, 1.0f, 1.0f, 0});
            layout.templates.push_back(tmpl);
        }
        for (int f = 0; f < 200; ++f) {
            QuorTools::UiFrame frame{f + 1, 300, 200, 0, 0, {}, {}};
            for (int c = 0; c < 20; ++c)
                frame.controls.push_back(
                    {1 + (f * 20 + c) % 1500, c * 10, c * 5, c + 1, (f * 20 + c) % 1500 % 5 == 1 ? 1 : 6});
            layout.frames.push_back(frame);
        }
        return Files{QuorTools::BuildUiFrameFile(layout), QuorTools::BuildUiTemplateFile(layout)};
    }();
    return files;
}

void BM_ReadLayoutBytesOnly(benchmark::State& state)
{
    // A copy, because fmemopen takes a non-const buffer.
    Files files = LargeLayout();
    // Sized to hold both files, so reading both into it cannot overrun.
    std::vector<std::uint8_t> sink(files.frames.size() + files.templates.size());
    for (auto _ : state) {
        Stream frames(fmemopen(files.frames.data(), files.frames.size(), "rb"));
        Stream templates(fmemopen(files.templates.data(), files.templates.size(), "rb"));
        // The template file in one read.
        std::size_t got = std::fread(sink.data(), 1, files.templates.size(), templates.get());
        // The frame file in record-sized reads, as the reader takes it.
        for (std::size_t n; (n = std::fread(sink.data() + got, 1, 20, frames.get())) != 0;)
            got += n;
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_ReadLayoutBytesOnly);

void BM_ReadLayoutDefinitions(benchmark::State& state)
{
    Files files = LargeLayout();
    for (auto _ : state) {
        Stream frames(fmemopen(files.frames.data(), files.frames.size(), "rb"));
        Stream templates(fmemopen(files.templates.data(), files.templates.size(), "rb"));
        CUIFileReader reader;
        reader.LoadTemplates(templates.get());
        // OpenFrameFile returns the number of frames. Each frame is then followed by its
        // nControlCount controls, in file order.
        const int count = reader.OpenFrameFile(frames.get());
        int controls = 0;
        for (int i = 0; i < count; ++i) {
            sUIFrameDef frame;
            // Reading stops at the first frame that fails.
            if (!reader.ReadFrame(frame))
                break;
            for (int j = 0; j < frame.nControlCount; ++j) {
                sUIControlDef def;
                // Only controls the reader reports as Made are counted.
                controls += reader.ReadControl(def) == CUIFileReader::ControlResult::Made;
            }
        }
        benchmark::DoNotOptimize(controls);
    }
}
BENCHMARK(BM_ReadLayoutDefinitions);

void BM_FileLoadOnRecordingDevice(benchmark::State& state)
{
    Files files = LargeLayout();
    RecordingDevice device;
    g_pDirect3DDevice = &device;
    g_Device.SetD3DDevice(&device);
    g_Device.Clear();
    InitializeFontSystem();
    for (auto _ : state) {
        Stream frames(fmemopen(files.frames.data(), files.frames.size(), "rb"));
        Stream templates(fmemopen(files.templates.data(), files.templates.size(), "rb"));
        CUIManager manager;
        benchmark::DoNotOptimize(manager.FileLoad(frames.get(), templates.get()));
        // Destroying the frames and clearing the call record are kept out of the timing, so only
        // the load is measured.
        state.PauseTiming();
        manager.Destroy(-1);
        device.ClearCalls();
        state.ResumeTiming();
    }
    // 4,000 = 200 frames × 20 controls.
    state.SetItemsProcessed(state.iterations() * 4000); // per control
    UninitializeFontSystem();
    g_Device.Clear();
    g_Device.SetD3DDevice(nullptr);
    g_pDirect3DDevice = nullptr;
}
BENCHMARK(BM_FileLoadOnRecordingDevice)->Unit(benchmark::kMillisecond);

} // namespace
