// The patch thread's download, CRC-32 check and install of forty files (half of them zips) over
// loopback HTTP, against curl fetching the same addresses, unzip extracting the zips and zlib's
// crc32 over the plain files; and CalcCrc32 against zlib's crc32. QUOR_BENCH_PATCH_MB sets the
// size of the patch set (4 MB unless set; the comparison in the notes used 100).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Crc32.h"
#include "DownloadServers.h"
#include "LauncherData.h"
#include "PatchThread.h"
#include "win32/Files.h"
#include "writers/PatchSetWriter.h"
#include "writers/ZipWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 40;

int PatchSetMegabytes()
{
    // Reads the set size in megabytes from the environment; an unset, non-numeric, zero or
    // negative value falls back to 4, so "abc" and "-3" both give 4.
    const char* text = std::getenv("QUOR_BENCH_PATCH_MB");
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value > 0 ? value : 4;
}

// Half random bytes, half text: zips that shrink a little, as real patches do.
std::vector<std::uint8_t> Contents(std::size_t size, unsigned seed)
{
    // The fixed seed makes every call with the same seed return the same bytes, so the set and its
    // CRCs are the same from run to run.
    std::mt19937 random(seed);
    std::vector<std::uint8_t> out(size);
    // Within each 2048-byte block the first 1024 bytes are random and the last 1024 cycle through
    // the alphabet; for example, byte 1030 is 'a' + 1030 % 26, which is 'q'.
    for (std::size_t i = 0; i < size; ++i)
        out[i] = i % 2048 < 1024 ? static_cast<std::uint8_t>(random()) : static_cast<std::uint8_t>('a' + i % 26);
    return out;
}

// Receives the patch thread's display calls and drops them, keeping only the last message text and
// the last value sent, so a failed patch can report why.
class NullView : public PatchView {
public:
    void ShowControl(int) override {}
    void SetBarRange(int, int, int) override {}
    void SetBarPos(int, int) override {}
    void SetLabel(int, const std::string&) override {}
    void ShowMessage(const char* text) override { message = text; }
    void Send(UINT sent) override { last = sent; }
    std::string message;
    UINT last = 0;
};

// The patch set, served once for every benchmark of the run.
struct PatchSet {
    fs::path root;
    fs::path serve;
    PatchSetDesc desc;
    std::size_t bytes = 0;
    std::unique_ptr<download::Server> server;

    explicit PatchSet(int megabytes)
    {
        char pattern[] = "/tmp/quor-bench-patch-XXXXXX";
        root = ::mkdtemp(pattern);
        serve = root / "serve";
        // Integer division spreads the set evenly over the files; 4 MB gives 4194304 / 40 = 104857
        // bytes of content per file.
        const std::size_t each = static_cast<std::size_t>(megabytes) * 1024 * 1024 / kFiles;
        for (int i = 0; i < kFiles; ++i) {
            PatchFileDesc file;
            const std::vector<std::uint8_t> data = Contents(each, static_cast<unsigned>(i));
            // Even indices are served as plain files of type 1 and odd ones as single-entry zips
            // of type 2, so the forty files split twenty and twenty.
            if (i % 2 == 0) {
                file.fileName = "plain" + std::to_string(i) + ".bin";
                file.type = 1;
                file.contents = data;
            } else {
                file.fileName = "packed" + std::to_string(i) + ".bin.zip";
                file.type = 2;
                ZipEntryDesc entry;
                entry.name = "packed" + std::to_string(i) + ".bin";
                entry.data = data;
                file.contents = MakeZip({entry});
            }
            file.remoteFolder = "patch/";
            bytes += file.contents.size();
            desc.files.push_back(std::move(file));
        }
        WritePatchFiles(desc, serve.string());
        // Proxy variables are cleared before the server starts, so nothing in the run is routed
        // through a proxy.
        download::ClearProxyVariables();
        server = std::make_unique<download::Server>("patch_http_server.py", serve.string(), std::vector<std::string>{},
                                                    3600);
        ::setenv("QUOR_PATCH_HTTP_PORT", std::to_string(server->Port()).c_str(), 1);
    }
    ~PatchSet()
    {
        // Stops the server before its served folder is removed.
        server.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string Url(const PatchFileDesc& file) const
    {
        return "http://127.0.0.1:" + std::to_string(server->Port()) + "/patch/" + file.fileName;
    }
};

PatchSet& Set()
{
    // A function-local static, so the files are written and the server started once for the whole
    // run, and torn down at program exit.
    static PatchSet set(PatchSetMegabytes());
    return set;
}

// Empties and recreates the folder, then clears the path cache, so each iteration starts from an
// empty target folder.
fs::path FreshFolder(const fs::path& folder)
{
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    ClearPathCache();
    return folder;
}

// Runs a program and waits for it; true only if the fork worked and the child exited normally with
// status 0.
bool Run(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv.data());
        // Reached only when exec fails; the child leaves with 127 and skips the parent's exit
        // handlers.
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_PatchThread(benchmark::State& state)
{
    PatchSet& set = Set();
    if (set.server->Port() <= 0) {
        state.SkipWithError("no download server");
        return;
    }
    for (auto _ : state) {
        // Resetting the install folder and filling the patch file table stays outside the timed
        // part, so only RunPatch is measured.
        state.PauseTiming();
        const fs::path install = FreshFolder(set.root / "install");
        ResetLauncherData();
        ResetPatchControl();
        g_strInstallDir = install.string();
        g_strPatchHost = "127.0.0.1";
        g_bPatchByHttp = 1;
        g_nPatchFileCount = kFiles;
        for (int i = 0; i < kFiles; ++i) {
            const PatchFileDesc& f = set.desc.files[static_cast<std::size_t>(i)];
            g_PatchFiles[i].byType = f.type;
            // Each entry's expected CRC comes from PatchFileCrc, the same value the curl benchmark
            // checks the plain files against.
            g_PatchFiles[i].nCrc = static_cast<std::int32_t>(PatchFileCrc(f));
            g_PatchFiles[i].strFileName = f.fileName;
            g_PatchFiles[i].strRemoteFolder = f.remoteFolder;
        }
        state.ResumeTiming();
        NullView view;
        if (RunPatch(view) != 1) {
            state.SkipWithError(("patch failed: " + view.message).c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(set.bytes));
}
// The argument only labels the run with the set size; the body takes its files from Set().
BENCHMARK(BM_PatchThread)->Arg(PatchSetMegabytes())->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlUnzipZlib(benchmark::State& state)
{
    PatchSet& set = Set();
    if (set.server->Port() <= 0) {
        state.SkipWithError("no download server");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path fetched = FreshFolder(set.root / "fetched");
        const fs::path unpacked = FreshFolder(set.root / "unpacked");
        // A single curl process fetches all forty addresses into the folder; -f makes HTTP errors
        // fail the run, and --noproxy "*" bypasses every proxy.
        std::vector<std::string> curl{
            "curl", "-s", "-f", "--noproxy", "*", "--output-dir", fetched.string(), "--remote-name-all"};
        for (const PatchFileDesc& file : set.desc.files)
            curl.push_back(set.Url(file));
        state.ResumeTiming();
        bool ok = Run(curl);
        std::vector<char> buffer(64 * 1024);
        for (const PatchFileDesc& file : set.desc.files) {
            const std::string path = (fetched / file.fileName).string();
            if (file.type == 2) {
                // Each zip gets its own unzip process; because ok is tested first, nothing more is
                // started once a step has failed.
                ok = ok && Run({"unzip", "-o", "-q", path, "-d", unpacked.string()});
                continue;
            }
            std::FILE* in = std::fopen(path.c_str(), "rb");
            // Starts from zlib's initial CRC value and folds in 64 KiB chunks until fread returns
            // 0.
            uLong crc = crc32(0L, nullptr, 0);
            std::size_t got = 0;
            while (in != nullptr && (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
                crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(got));
            if (in != nullptr)
                std::fclose(in);
            ok = ok && in != nullptr && static_cast<std::uint32_t>(crc) == PatchFileCrc(file);
        }
        if (!ok) {
            state.SkipWithError("curl, unzip or the check failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(set.bytes));
}
BENCHMARK(BM_CurlUnzipZlib)->Arg(PatchSetMegabytes())->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<std::uint8_t>& CrcInput()
{
    // 64 MiB (67108864 bytes) built once with seed 99 and shared by both CRC benchmarks, so they
    // hash identical input.
    static std::vector<std::uint8_t> input = Contents(64u << 20, 99);
    return input;
}

void BM_CalcCrc32(benchmark::State& state)
{
    const std::vector<std::uint8_t>& input = CrcInput();
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcCrc32(0, input.data(), input.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}
BENCHMARK(BM_CalcCrc32)->Unit(benchmark::kMillisecond);

void BM_ZlibCrc32(benchmark::State& state)
{
    const std::vector<std::uint8_t>& input = CrcInput();
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0L, input.data(), static_cast<uInt>(input.size())));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}
BENCHMARK(BM_ZlibCrc32)->Unit(benchmark::kMillisecond);

} // namespace
