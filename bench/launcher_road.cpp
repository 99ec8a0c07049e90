// The real Quor's road, timed from its start: the dialog shown and Game Start enabled with
// nothing to patch, against a minimal SDL2 program showing one frame of the same size; and the
// whole road with a patch over loopback HTTP (to the client's start) against curl fetching the
// same files and unzip extracting the zips. Run under Xvfb. QUOR_BENCH_ROAD_MB sets the patch
// size (8 MB unless set; the notes used 50).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "DownloadServers.h"
#include "ScriptedServer.h"
#include "writers/LauncherFixtureWriter.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Programs are started from here, and the same folder is given to the launcher as LD_LIBRARY_PATH.
const std::string kBin = std::string(QUOR_BINARY_DIR) + "/bin/";

// Game Start's and Close's centres in the dialog.
constexpr const char* kClickGameStart = "+0 WM_LBUTTONDOWN 1 0x017F0271\n+0 WM_LBUTTONUP 0 0x017F0271\n";
// lParam packs x in the low word and y in the high word. For Close, 0x00100290 is x 0x290 = 656, y
// 0x10 = 16. For Game Start, 0x017F0271 is x 625, y 383.
constexpr const char* kClickClose = "+0 WM_LBUTTONDOWN 1 0x00100290\n+0 WM_LBUTTONUP 0 0x00100290\n";

// An unset, non-numeric, zero or negative value gives 8. For example, "abc" parses to 0 and falls
// back to 8, while "50" gives 50.
int RoadMegabytes()
{
    const char* text = std::getenv("QUOR_BENCH_ROAD_MB");
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value > 0 ? value : 8;
}

// In every 2048 bytes, the first 1024 come from the seeded generator and the next 1024 cycle
// through 'a'..'z'. The data is the same for the same seed and only partly compressible, so zip
// entries neither vanish nor stay at full size.
std::vector<std::uint8_t> Contents(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> out(size);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = i % 2048 < 1024 ? static_cast<std::uint8_t>(random()) : static_cast<std::uint8_t>('a' + i % 26);
    return out;
}

// Waits for a file to appear; false after the deadline or when the process ended first.
bool WaitForFile(const fs::path& path, ChildProcess& process, std::chrono::seconds limit)
{
    // Polls every half millisecond. If the process has ended, the file is checked once more, since
    // it may have been written just before the exit.
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (fs::exists(path))
            return true;
        if (!process.Running())
            return fs::exists(path);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Owns one temporary fixture: a folder holding the launcher's files, the scripted launcher server
// and, when there is a patch, the HTTP server for its files. The destructor takes all of it down.
struct Road {
    fs::path root;
    QuorTools::LauncherFixtureDesc desc;
    QuorTools::LauncherFixturePaths paths;
    std::unique_ptr<scripted::Server> server;
    std::unique_ptr<download::Server> downloads;

    explicit Road(int megabytes, const std::string& script)
    {
        // mkdtemp replaces the XXXXXX in place with a unique name and creates the folder.
        char pattern[] = "/tmp/quor-bench-road-XXXXXX";
        root = ::mkdtemp(pattern);
        desc.folder = root.string();
        desc.launcherProgram = kBin + "Quor";
        desc.clientProgram = kBin + "recording_client";
        desc.settings = {"LauncherServer=str:127.0.0.1"};
        desc.files = {{"data/old.dat", Contents(100, 99)}};
        desc.loginServers = {{"alpha.example", 4000}};
        // These three values switch together. With megabytes 0 the fixture has nothing to patch;
        // any positive size changes the version reply, the server version and the game-start
        // result, and only then are patch files made.
        desc.versionResult = megabytes > 0 ? 0 : 1;
        desc.serverVersion = megabytes > 0 ? 101 : 100;
        desc.gameStartResult = megabytes > 0 ? 1 : -1;
        constexpr int kFiles = 20;
        // Integer division across 20 files. For example, 8 MB is 8388608 / 20 = 419430 bytes per
        // file, dropping the remainder.
        const std::size_t each = static_cast<std::size_t>(megabytes) * 1024 * 1024 / kFiles;
        for (int i = 0; megabytes > 0 && i < kFiles; ++i) {
            QuorTools::FixturePatchFile file;
            file.file.remoteFolder = "patch/";
            file.file.localFolder = "data";
            // Even indices are plain files of type 1. Odd indices are zips of type 2, each holding
            // one entry named without the .zip. That gives 10 of each.
            if (i % 2 == 0) {
                file.file.fileName = "plain" + std::to_string(i) + ".bin";
                file.file.type = 1;
                file.file.contents = Contents(each, static_cast<unsigned>(i));
            } else {
                file.file.fileName = "packed" + std::to_string(i) + ".bin.zip";
                file.file.type = 2;
                ZipEntryDesc entry;
                entry.name = "packed" + std::to_string(i) + ".bin";
                entry.data = Contents(each, static_cast<unsigned>(i));
                file.zipEntries = {entry};
            }
            desc.patchFiles.push_back(std::move(file));
        }
        desc.script = script;
        // On failure the constructor leaves server empty, so Ready() reports false.
        if (!QuorTools::WriteLauncherFixture(desc, paths))
            return;
        server = std::make_unique<scripted::Server>(QuorTools::LauncherScenario(desc));
        // Created only when there is a patch; Ready() and Start() both rely on that.
        if (megabytes > 0)
            downloads = std::make_unique<download::Server>("patch_http_server.py", paths.serve,
                                                           std::vector<std::string>{}, 600);
    }
    ~Road()
    {
        // The servers stop before their folder is removed. The error_code overload keeps a failed
        // removal from throwing out of the destructor.
        server.reset();
        downloads.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // downloads is dereferenced only when patchFiles is non-empty, which is exactly when the
    // constructor created it.
    bool Ready() const { return server && server->Port() > 0 && (desc.patchFiles.empty() || downloads->Port() > 0); }

    std::unique_ptr<ChildProcess> Start() const
    {
        // The launcher's registry, lock folder, ports, input script, capture folder and client
        // output file all point into this fixture. Without a download server, the patch port is
        // given as 1.
        return std::make_unique<ChildProcess>(
            paths.launcher, std::vector<std::string>{"|alpha|beta|77|x"},
            std::vector<std::string>{
                "QUOR_REGISTRY=" + paths.settings, "QUOR_HEADLESS=1", "QUOR_LOCK_DIR=" + root.string(),
                "QUOR_LAUNCHER_PORT=" + std::to_string(server->Port()),
                "QUOR_PATCH_HTTP_PORT=" + std::to_string(downloads ? downloads->Port() : 1),
                "QUOR_INPUT_SCRIPT=" + paths.script, "QUOR_CAPTURE_DIR=" + root.string(),
                "QUOR_RECORDING_CLIENT_OUT=" + (root / "client.txt").string(), "LD_LIBRARY_PATH=" + kBin},
            (root / "stderr.txt").string());
    }
};

void BM_SdlOneFrame(benchmark::State& state)
{
    // Each iteration starts the reference program and waits for it to exit. Real time is reported
    // because the work happens in the child process.
    for (auto _ : state) {
        ChildProcess reference(kBin + "sdl_one_frame", {}, {}, "/dev/null");
        if (reference.Wait(std::chrono::seconds(20)) != 0) {
            state.SkipWithError("the SDL2 program failed");
            break;
        }
    }
}
BENCHMARK(BM_SdlOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// arg 0: to the dialog shown (the script's first line captures it); arg 1: to Game Start enabled.
void BM_LauncherStart(benchmark::State& state)
{
    // Both scripts end by moving the mouse and clicking Close, so the launcher exits on its own
    // after the capture.
    const bool toGameStart = state.range(0) == 1;
    for (auto _ : state) {
        // One capture a run: a later request replaces one not yet taken.
        Road road(0, std::string(toGameStart ? "wait enabled 1002 20000\n+0 capture enabled\n" : "+0 capture shown\n") +
                         "+500 WM_MOUSEMOVE 0 0x00100290\n" + kClickClose);
        if (!road.Ready()) {
            state.SkipWithError("no fixture");
            break;
        }
        // Timing starts before the launcher is spawned and stops when the capture file appears.
        // The exit that follows is excluded from the reported time.
        const auto start = Clock::now();
        auto launcher = road.Start();
        const bool seen =
            WaitForFile(road.root / (toGameStart ? "enabled.png" : "shown.png"), *launcher, std::chrono::seconds(20));
        state.SetIterationTime(Seconds(start, Clock::now()));
        // Waiting for the exit before Road's destructor runs keeps the folder from being removed
        // under a running launcher.
        launcher->Wait(std::chrono::seconds(20));
        if (!seen) {
            state.SkipWithError(("no capture: " + ReadWholeFile((road.root / "stderr.txt").string())).c_str());
            break;
        }
    }
}
// UseManualTime makes the reported times the ones given to SetIterationTime.
BENCHMARK(BM_LauncherStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// Start to the client's start: version check, download, check, install, file check, INFO.DAT.
void BM_LauncherRoad(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh Road in each iteration, so every run patches from the old state up.
        Road road(RoadMegabytes(), "wait enabled 1002 120000\n" + std::string(kClickGameStart));
        if (!road.Ready()) {
            state.SkipWithError("no fixture");
            break;
        }
        const auto start = Clock::now();
        auto launcher = road.Start();
        // The recording client writes client.txt, so its appearance marks the moment the client
        // has started.
        const bool started = WaitForFile(road.root / "client.txt", *launcher, std::chrono::seconds(120));
        state.SetIterationTime(Seconds(start, Clock::now()));
        launcher->Wait(std::chrono::seconds(20));
        if (!started) {
            state.SkipWithError(("no client: " + ReadWholeFile((road.root / "stderr.txt").string())).c_str());
            break;
        }
    }
    state.counters["MB"] = RoadMegabytes();
}
BENCHMARK(BM_LauncherRoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The first argument is the program and the rest are its arguments. The result is true only for
// exit status 0 within 120 seconds.
bool Run(const std::vector<std::string>& arguments)
{
    ChildProcess process(arguments.front(), {arguments.begin() + 1, arguments.end()}, {}, "/dev/null");
    return process.Wait(std::chrono::seconds(120)) == 0;
}

// The same files fetched with curl and the zips extracted with unzip.
void BM_CurlUnzip(benchmark::State& state)
{
    // One fixture serves every iteration. The launcher is never started; only the download server
    // is used, and RoadMegabytes() is always positive, so that server exists.
    Road road(RoadMegabytes(), "");
    if (!road.Ready()) {
        state.SkipWithError("no fixture");
        return;
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(road.downloads->Port()) + "/patch/";
    for (auto _ : state) {
        // Clearing and recreating the fetch folder and building the command stay outside the
        // measured time.
        state.PauseTiming();
        const fs::path fetched = road.root / "fetched";
        std::error_code ignored;
        fs::remove_all(fetched, ignored);
        fs::create_directories(fetched / "data");
        // One curl call fetches every file. --remote-name-all saves each URL under its own name in
        // --output-dir, -f fails on HTTP errors, and --noproxy "*" bypasses any proxy.
        std::vector<std::string> curl{
            "/usr/bin/curl", "-s", "-f", "--noproxy", "*", "--output-dir", fetched.string(), "--remote-name-all"};
        for (const auto& file : road.desc.patchFiles)
            curl.push_back(base + file.file.fileName);
        state.ResumeTiming();
        bool ok = Run(curl);
        for (const auto& file : road.desc.patchFiles) {
            // Only type-2 files are extracted, overwriting into data. The && stops running unzip
            // after the first failure.
            if (file.file.type == 2)
                ok = ok && Run({"/usr/bin/unzip", "-o", "-q", (fetched / file.file.fileName).string(), "-d",
                                (fetched / "data").string()});
        }
        if (!ok) {
            state.SkipWithError("curl or unzip failed");
            break;
        }
    }
    state.counters["MB"] = RoadMegabytes();
}
BENCHMARK(BM_CurlUnzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
