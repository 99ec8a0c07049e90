// The intro's frames on the recording device, beside the empty frame: a frame of the first logo
// (its quad over the fade) and a frame of the loading window (the UI manager's front window over
// the fade). Neither may allocate.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "AllocationCounter.h"
#include "IntroFrames.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "win32/Window.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"
#include "writers/UiLayoutWriter.h"

namespace {

BENCHMARK(BM_EmptyFrameRecordingDevice);

DWORD g_benchNow = 0;

// A folder of its own with the logo package and a layout holding the loading window (96), made
// current for the life of the object.
class IntroData {
public:
    IntroData()
    {
        m_folder = std::filesystem::temp_directory_path() / ("quor-intro-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        std::filesystem::current_path(m_folder);
        std::vector<QuorTools::QpkEntry> logos(2);
        logos[0].id = 50001038;
        logos[0].data = QuorTools::EncodePng(QuorTools::ColourBars(128, 64), QuorTools::PngLayout::Rgb);
        logos[1].id = 50001039;
        logos[1].data = logos[0].data;
        QuorTools::WriteQpk((m_folder / "logo.QPK").string(), logos);
        QuorTools::UiLayout layout;
        QuorTools::UiTemplate picture;
        picture.kind = 6;
        picture.id = 1;
        picture.blocks.push_back(QuorTools::UiBlock{0, 0, 1024, 768, 1.0f, 1.0f, 0});
        layout.templates.push_back(picture);
        QuorTools::UiFrame loading;
        loading.id = 96;
        loading.width = 1024;
        loading.height = 768;
        loading.alpha = 255;
        loading.controls.push_back(QuorTools::UiControl{1, 0, 0, 1, 6});
        layout.frames.push_back(loading);
        QuorTools::WriteUiLayout(layout, (m_folder / "quor.fmr").string(), (m_folder / "quor.cmr").string());
        SetClockSource([] { return g_benchNow; });
        g_benchNow = 100000;
    }
    ~IntroData()
    {
        SetClockSource({});
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
        std::filesystem::remove_all(m_folder, ignored);
    }
    IntroData(const IntroData&) = delete;
    IntroData& operator=(const IntroData&) = delete;

private:
    std::filesystem::path m_previous = std::filesystem::current_path();
    std::filesystem::path m_folder;
};

void MeasureFrames(benchmark::State& state, RecordingDevice& device)
{
    long allocations = 0;
    for (auto _ : state) {
        long const before = AllocationCount();
        ProcessFrame();
        allocations += AllocationCount() - before;
        device.ClearCalls();
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_LogoFrameRecordingDevice(benchmark::State& state)
{
    IntroData data;
    RecordingDevice device;
    IntroFrames frames(&device);
    g_pIntroScene->LoadLogo();
    // The clock stands still: the first logo stays up (its sound plays in the second frame).
    ProcessFrame();
    ProcessFrame();
    MeasureFrames(state, device);
    QuorGameEngine::QuorPak::UninitializeQuorPak();
}
BENCHMARK(BM_LogoFrameRecordingDevice);

void BM_LoadingWindowFrameRecordingDevice(benchmark::State& state)
{
    IntroData data;
    RecordingDevice device;
    IntroFrames frames(&device);
    g_pUIManager = new QuorGameEngine::CUIManager();
    g_pUIManager->FileLoad("quor.fmr", "quor.cmr");
    g_pIntroScene->LoadLogo();
    // Esc skips the logos; the loading steps are left out; the loading window's 2000 ms pass.
    Win32_SetKeyDown(VK_ESCAPE, true);
    for (int frame = 0; frame < 4; ++frame)
        ProcessFrame();
    Win32_SetKeyDown(VK_ESCAPE, false);
    g_benchNow += 2000;
    ProcessFrame();
    ProcessFrame();
    if (g_pIntroScene->GetStep() != 10)
        state.SkipWithError("the intro did not reach the loading window");
    MeasureFrames(state, device);
    g_pUIManager->Destroy(-1);
    delete g_pUIManager;
    g_pUIManager = nullptr;
    QuorGameEngine::QuorPak::UninitializeQuorPak();
}
BENCHMARK(BM_LoadingWindowFrameRecordingDevice);

} // namespace
