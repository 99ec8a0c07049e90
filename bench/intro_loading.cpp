// The intro's two loading steps on the recording device, with the login server listening on
// loopback: on the least installation that loads (the tests' fixture), the time of each step;
// and on the demo installation, the client's road from start to the login screen (the logos
// skipped), timed against the work no load can avoid, in the same run: reading every file those
// steps open, whole, and decoding every picture those steps make a texture of with the decoder
// alone, into the plain buffer it allocates.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "DecodedPictures.h"
#include "DemoLoading.h"
#include "LoopbackPeer.h"
#include "OpenedFiles.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/HitEffect.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/RainSnow.h"
#include "QuorGameEngine/Sky.h"
#include "QuorGameEngine/Sound.h"
#include "QuorGameEngine/UIManager.h"
#include "d3d9/RecordingDevice.h"
#include "data/ClientApp.h"
#include "data/IndexTable.h"
#include "interface/Cursors.h"
#include "interface/Fade.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Music.h"
#include "interface/UIEventHandlers.h"
#include "net/ServerConnection.h"
#include "scenes/IntroScene.h"
#include "win32/Clock.h"
#include "win32/Window.h"
#include "writers/ClientInstallWriter.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

namespace {

using namespace QuorGameEngine;
using Clock = std::chrono::steady_clock;

// This is the time the scene's clock source returns. The loop moves it forward by hand, so timed
// waits elapse the same way on every run.
DWORD g_loadNow = 0;

void BM_LoadingStepsLeastInstallation(benchmark::State& state)
{
    std::filesystem::path const previous = std::filesystem::current_path();
    std::filesystem::path const folder =
        std::filesystem::temp_directory_path() / ("quor-loading-bench-" + std::to_string(::getpid()));
    ClientInstallDesc layout;
    layout.installDir = (folder / "install").string();
    layout.settingsPath = (folder / "registry.ini").string();
    // Every index file the client knows is listed, so the installation holds each table the
    // loading steps open.
    layout.withLoadingSet = true;
    for (const sIndexFileEntry& entry : g_IndexFiles)
        layout.indexFiles.emplace_back(entry.path);
    std::filesystem::create_directories(layout.installDir);
    if (!WriteClientInstallation(layout)) {
        state.SkipWithError("cannot write the installation");
        return;
    }
    // Relative paths the scene opens resolve inside the installation. The previous directory is
    // restored at the end.
    std::filesystem::current_path(layout.installDir);
    setenv("QUOR_HEADLESS", "1", 1);
    int port = 0;
    // The server list's only entry points at this loopback listener, so the scene has a login
    // server to reach.
    loopback::Socket listener(loopback::Listen(port));
    g_ClientApp.nServerCount = 1;
    g_ClientApp.ServerList[0] = {"127.0.0.1", port};

    RecordingDevice device;
    g_pDirect3DDevice = &device;
    g_Device.SetD3DDevice(&device);
    g_EngineInfo.wTextureQuality = 4;
    // The clock is switched to the fake time for the whole run and reset to the default source
    // during teardown.
    SetClockSource([] { return g_loadNow; });
    CreateFade();
    g_pfnIntroLoadingHook = nullptr;
    double totals[2] = {0, 0};
    for (auto _ : state) {
        // A fresh scene is made each iteration, so every run starts from the logo step.
        CIntroScene scene;
        g_loadNow = 100000;
        scene.LoadLogo();
        // Holding Esc skips the logos, as on the client's own road to login.
        Win32_SetKeyDown(VK_ESCAPE, true);
        // At most ten frames run, stopping at step 10. The first three frames advance the clock 16
        // ms and later ones 1000 ms. By frame 3 the clock has moved only 48 ms; after that each
        // frame jumps a second, letting any timed wait pass.
        for (int frame = 0; frame < 10 && scene.GetStep() != 10; ++frame) {
            g_loadNow += frame < 3 ? 16 : 1000;
            // The step is read before Update so each frame's time is charged to the step it ran
            // from. Steps 7 and 9 are the two loading steps.
            BYTE const step = scene.GetStep();
            Clock::time_point const start = Clock::now();
            int const updated = scene.Update();
            double const ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (step == 7)
                totals[0] += ms;
            if (step == 9)
                totals[1] += ms;
            // Update returning 0 marks a failed step. The run is flagged and that iteration stops.
            if (updated == 0) {
                state.SkipWithError("a loading step failed");
                break;
            }
            scene.Render();
        }
        Win32_SetKeyDown(VK_ESCAPE, false);
        // Accepting the pending connection (with a wait limit of 1000) and releasing what the
        // intro loaded happen with timing paused, so only the frames count.
        state.PauseTiming();
        loopback::Socket accepted(loopback::Accept(listener.get(), 1000));
        bench::ReleaseIntroLoading();
        state.ResumeTiming();
    }
    // Totals are averaged over the iterations; Iterations(5) fixes how many there are.
    double const runs = static_cast<double>(state.iterations());
    state.counters["step1_ms"] = totals[0] / runs;
    state.counters["step2_ms"] = totals[1] / runs;
    ReleaseFade();
    SetClockSource({});
    g_Device.SetD3DDevice(nullptr);
    g_pDirect3DDevice = nullptr;
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_LoadingStepsLeastInstallation)->Unit(benchmark::kMillisecond)->Iterations(5);

// Tallies of what the baseline actually read and decoded: bytes, decoded pictures and their
// pixels.
struct Unavoidable {
    long bytes = 0;
    long pictures = 0;
    long pixels = 0;
};

// Reads each file whole into one buffer kept between files, then decodes each picture into
// four-channel pixels, as the texture loader asks the decoder for them.
Unavoidable ReadAndDecode(const std::vector<std::string>& paths, const std::vector<std::vector<std::uint8_t>>& pictures,
                          std::vector<std::uint8_t>& buffer)
{
    Unavoidable done;
    for (const std::string& path : paths) {
        int const fd = ::open(path.c_str(), O_RDONLY);
        // Files that fail to open are skipped and not counted.
        if (fd < 0)
            continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_size > 0) {
            auto const size = static_cast<std::size_t>(info.st_size);
            // The buffer only grows, so after the largest file has been seen, reading allocates
            // nothing.
            if (buffer.size() < size)
                buffer.resize(size);
            std::size_t got = 0;
            while (got < size) {
                ssize_t const read = ::read(fd, buffer.data() + got, size - got);
                // A read error or end of file stops early. bytes counts only what was actually
                // read.
                if (read <= 0)
                    break;
                got += static_cast<std::size_t>(read);
            }
            done.bytes += static_cast<long>(got);
        }
        ::close(fd);
    }
    benchmark::DoNotOptimize(buffer.data());
    for (const std::vector<std::uint8_t>& picture : pictures) {
        int width = 0;
        int height = 0;
        int components = 0;
        stbi_uc* const pixels =
            stbi_load_from_memory(picture.data(), static_cast<int>(picture.size()), &width, &height, &components, 4);
        // Pictures the decoder rejects are skipped and not counted.
        if (pixels == nullptr)
            continue;
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
        ++done.pictures;
        // Widening to long before multiplying keeps large sizes from overflowing int: 4096 × 4096
        // is 16777216 pixels.
        done.pixels += static_cast<long>(width) * height;
    }
    return done;
}

// An iteration loads the demo installation (both steps timed) and then reads the files a first
// load opened and decodes their pictures (timed apart); the iteration's time is the loading's.
void BM_LoadingStepsDemoVersusReads(benchmark::State& state)
{
    // A first, untimed load records every file opened and every picture decoded. Those lists then
    // drive the baseline in each iteration.
    RecordingDevice device;
    bench::DemoLoading demo(&device);
    double first[2] = {0, 0};
    bench::StartNotingOpens();
    bench::StartNotingPictures();
    bool const loaded = demo.Load(first[0], first[1]);
    std::vector<std::vector<std::uint8_t>> const pictures = bench::StopNotingPictures();
    std::vector<std::string> const opened = bench::StopNotingOpens();
    demo.Release();
    device.ClearCalls();
    // With nothing loaded or no files recorded, there is no baseline to compare against.
    if (!loaded || opened.empty()) {
        state.SkipWithError("the demo installation did not load");
        return;
    }
    std::vector<std::uint8_t> buffer;
    double totals[2] = {0, 0};
    double readMs = 0;
    Unavoidable unavoidable;
    for (auto _ : state) {
        double steps[2] = {0, 0};
        if (!demo.Load(steps[0], steps[1])) {
            state.SkipWithError("a loading step failed");
            break;
        }
        Clock::time_point const start = Clock::now();
        // The tallies are overwritten each iteration; with the same inputs they come out the same
        // every time.
        unavoidable = ReadAndDecode(opened, pictures, buffer);
        readMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        totals[0] += steps[0];
        totals[1] += steps[1];
        // Manual time makes the iteration's time the two steps alone; the read-and-decode time is
        // kept apart.
        state.SetIterationTime((steps[0] + steps[1]) / 1000.0);
        demo.Release();
        device.ClearCalls();
    }
    // Comparison is case-insensitive, so ".IDX" counts as an index table too.
    auto const endsWith = [](const std::string& path, const char* end) {
        std::string lower = path;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        return lower.ends_with(end);
    };
    double const runs = static_cast<double>(state.iterations());
    // This guard avoids dividing by zero when no iteration finished or the baseline took no
    // measurable time.
    if (runs == 0 || readMs <= 0)
        return;
    state.counters["step1_ms"] = totals[0] / runs;
    state.counters["step2_ms"] = totals[1] / runs;
    state.counters["read_decode_ms"] = readMs / runs;
    // This is how many times the baseline the loading costs. For example, steps totalling 300 ms
    // against 60 ms of reading give 5.
    state.counters["steps_over_read_decode"] = (totals[0] + totals[1]) / readMs;
    state.counters["files"] = static_cast<double>(opened.size());
    state.counters["index_tables"] = static_cast<double>(
        std::count_if(opened.begin(), opened.end(), [&](const std::string& p) { return endsWith(p, ".idx"); }));
    state.counters["megabytes"] = static_cast<double>(unavoidable.bytes) / 1e6;
    state.counters["pictures"] = static_cast<double>(unavoidable.pictures);
    state.counters["megapixels"] = static_cast<double>(unavoidable.pixels) / 1e6;
}
// Three iterations per repetition, repeated five times, each timed manually.
BENCHMARK(BM_LoadingStepsDemoVersusReads)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(5);

} // namespace
