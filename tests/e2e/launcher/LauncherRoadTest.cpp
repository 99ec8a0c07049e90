// The whole road of the real Quor, as a player meets it: a copy of the launcher in a fixture
// installation checks its version with the scripted launcher server, patches from a local HTTP
// or FTP server, checks the installed files, writes INFO.DAT and starts the client; and what it
// refuses. The test process is a child subreaper, so the client the launcher starts and the
// launcher a self-update restarts stay its children and are awaited.
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DownloadServers.h"
#include "LauncherRun.h"
#include "LoopbackPeer.h"
#include "writers/LauncherFixtureWriter.h"

namespace {

using namespace launcher_e2e;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using QuorTools::FixturePatchFile;
using QuorTools::LauncherFixtureDesc;

std::vector<std::uint8_t> Pattern(std::size_t size, unsigned seed)
{
    std::vector<std::uint8_t> out(size);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<std::uint8_t>(((i + seed) * 2654435761u) >> 13);
    return out;
}

std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Every process this one has as a child, zombies included.
std::set<pid_t> Children()
{
    std::set<pid_t> pids;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/self/task", error)) {
        std::ifstream in(task.path() / "children");
        pid_t pid = 0;
        while (in >> pid)
            pids.insert(pid);
    }
    return pids;
}

std::string Comm(pid_t pid)
{
    std::string name = ReadWholeFile("/proc/" + std::to_string(pid) + "/comm");
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

// User and system time of a process in clock ticks.
long CpuTicks(pid_t pid)
{
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

// Every file below a folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadWholeFile(entry.path().string());
        else if (entry.is_directory())
            files[fs::relative(entry.path(), folder).string() + "/"] = "";
    }
    return files;
}

// The paths whose presence or bytes differ between two snapshots.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after)
{
    std::vector<std::string> paths;
    for (const auto& [path, bytes] : before) {
        const auto now = after.find(path);
        if (now == after.end() || now->second != bytes)
            paths.push_back(path);
    }
    for (const auto& [path, bytes] : after) {
        if (before.count(path) == 0)
            paths.push_back(path);
    }
    return paths;
}

// Lines of the log that begin with `command` and end with `name`.
int Requests(const std::string& log, const std::string& command, const std::string& name)
{
    int count = 0;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(command, 0) == 0 && line.size() >= name.size() &&
            line.compare(line.size() - name.size(), name.size(), name) == 0)
            ++count;
    }
    return count;
}

// The boxes the launcher showed: standard error's lines that begin with a caption.
bool ShowedABox(const std::string& err)
{
    return err.rfind('[', 0) == 0 || err.find("\n[") != std::string::npos;
}

// INFO.DAT as the client reads it: lines ended by CR LF, the host lines unmasked.
std::vector<std::string> DecodeInfoDat(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const auto end = text.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(text.substr(from) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    for (std::size_t i = 1; i < lines.size(); i += 2) {
        for (char& c : lines[i]) {
            if (c != '\t' && c != '\n')
                c = static_cast<char>(static_cast<unsigned char>(c) ^ 0x1Fu);
        }
    }
    return lines;
}

class LauncherRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        download::ClearProxyVariables();
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        desc_.folder = dir_.Path().string();
        desc_.launcherProgram = kLauncher;
        desc_.clientProgram = std::string(QUOR_BINARY_DIR) + "/bin/recording_client";
        desc_.settings = {"LauncherServer=str:127.0.0.1"};
        desc_.files = {{"data/old.dat", Pattern(300, 1)}, {"index/keep.idx", Pattern(40, 2)}};
        desc_.loginServers = {{"alpha.example", 4000}, {"beta.example", 4001}};
        desc_.patch.user = download::kFtpUser;
        desc_.patch.password = download::kFtpPassword;
    }

    // Everything the case started must have ended by itself within a bounded time; what has
    // not is ended by its id and fails the case.
    void TearDown() override
    {
        downloads_.reset();
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        std::set<pid_t> left;
        for (;;) {
            left.clear();
            for (pid_t pid : Children()) {
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) != pid)
                    left.insert(pid);
            }
            if (left.empty() || std::chrono::steady_clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(50ms);
        }
        for (pid_t pid : left) {
            ADD_FAILURE() << "process " << pid << " (" << Comm(pid) << ") was left running";
            ::kill(pid, SIGTERM);
        }
        for (pid_t pid : left) {
            int status = 0;
            for (int i = 0; i < 40 && ::waitpid(pid, &status, WNOHANG) != pid; ++i)
                std::this_thread::sleep_for(50ms);
            if (::waitpid(pid, &status, WNOHANG) == 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
            }
        }
    }

    FixturePatchFile PatchFile(const std::string& name, std::uint8_t type, const std::string& localFolder,
                               std::vector<std::uint8_t> contents)
    {
        FixturePatchFile file;
        file.file.fileName = name;
        file.file.type = type;
        file.file.localFolder = localFolder;
        file.file.remoteFolder = "patch/";
        file.file.contents = std::move(contents);
        return file;
    }

    // The main road's list: a type-1 file into "data", a zip into "index", a type-8 file into
    // the installation folder itself and a type-5 file that is only downloaded.
    void MainRoadPatch()
    {
        desc_.versionResult = 0;
        desc_.serverVersion = 101;
        FixturePatchFile zip = PatchFile("table.idx.zip", 2, "index", {});
        ZipEntryDesc entry;
        entry.name = "table.idx";
        entry.data = Pattern(5000, 3);
        entry.year = 2021;
        entry.month = 6;
        entry.day = 7;
        entry.hour = 8;
        entry.minute = 9;
        entry.second = 10;
        zip.zipEntries = {entry};
        desc_.patchFiles = {PatchFile("table1.dat", 1, "data", Pattern(70000, 4)), zip,
                            PatchFile("root.dat", 8, "", Pattern(1234, 5)),
                            PatchFile("extra.bin", 5, "data", Pattern(99, 6))};
    }

    // Writes the fixture and starts the launcher server and, when the patch set needs one, the
    // download server of its transport.
    void Prepare(const std::vector<std::string>& downloadOptions = {})
    {
        ASSERT_TRUE(QuorTools::WriteLauncherFixture(desc_, paths_));
        before_ = Snapshot(paths_.install);
        server_ = std::make_unique<scripted::Server>(QuorTools::LauncherScenario(desc_));
        ASSERT_GT(server_->Port(), 0);
        launcherPort_ = server_->Port();
        if (!desc_.patchFiles.empty()) {
            std::vector<std::string> options = desc_.patch.http ? std::vector<std::string>{} : download::FtpLogin();
            options.insert(options.end(), downloadOptions.begin(), downloadOptions.end());
            downloads_ = std::make_unique<download::Server>(
                desc_.patch.http ? "patch_http_server.py" : "patch_ftp_server.py", paths_.serve, options);
            ASSERT_GT(downloads_->Port(), 0);
            downloadPort_ = downloads_->Port();
        }
    }

    void Append(const std::string& lines) const { std::ofstream(paths_.script, std::ios::app) << lines; }

    std::unique_ptr<ChildProcess> Start()
    {
        errPath_ = (dir_.Path() / "stderr.txt").string();
        return std::make_unique<ChildProcess>(
            paths_.launcher, std::vector<std::string>{"|alpha|beta|77|x", "y"},
            std::vector<std::string>{
                "QUOR_REGISTRY=" + paths_.settings, "QUOR_HEADLESS=1", "QUOR_LOCK_DIR=" + dir_.Path().string(),
                "QUOR_LAUNCHER_PORT=" + std::to_string(launcherPort_),
                "QUOR_PATCH_HTTP_PORT=" + std::to_string(downloadPort_),
                "QUOR_PATCH_FTP_PORT=" + std::to_string(downloadPort_), "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1",
                "QUOR_INPUT_SCRIPT=" + paths_.script, "QUOR_CAPTURE_DIR=" + Artefacts().string(),
                "QUOR_RECORDING_CLIENT_OUT=" + Record(), "LD_LIBRARY_PATH=" + std::string(QUOR_BINARY_DIR) + "/bin",
                "TZ=UTC"},
            errPath_);
    }

    // Runs the launcher to its end; its standard error.
    std::string Run()
    {
        auto launcher = Start();
        EXPECT_TRUE(launcher->Started());
        EXPECT_TRUE(launcher->Wait(60s).has_value()) << "Quor did not end\n" << ReadWholeFile(errPath_);
        return ReadWholeFile(errPath_);
    }

    std::string Record() const { return (dir_.Path() / "client.txt").string(); }

    std::string Settings() const { return ReadWholeFile(paths_.settings); }

    fs::path Install(const std::string& path) const { return fs::path(paths_.install) / path; }

    // What a refused run must leave: no game start asked, no client, the installation and the
    // version as they were.
    void ExpectRefused(const std::string& err)
    {
        EXPECT_EQ(server_->Log().find("recv 0x2048"), std::string::npos) << server_->Log();
        EXPECT_FALSE(fs::exists(Record())) << "a client was started";
        EXPECT_NE(Settings().find("Version=dword:100"), std::string::npos) << Settings();
        EXPECT_EQ(Changed(before_, Snapshot(paths_.install)), std::vector<std::string>{}) << err;
    }

    ScopedTempDir dir_;
    LauncherFixtureDesc desc_;
    QuorTools::LauncherFixturePaths paths_;
    std::map<std::string, std::string> before_;
    std::unique_ptr<scripted::Server> server_;
    std::unique_ptr<download::Server> downloads_;
    int launcherPort_ = 1;
    int downloadPort_ = 1;
    std::string errPath_;
};

TEST_F(LauncherRoad, PatchesChecksWritesTheServerListAndStartsTheClient)
{
    const struct {
        const char* transport;
        bool http;
    } cases[] = {{"http", true}, {"ftp", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transport);
        ScopedTempDir caseDir;
        desc_.folder = caseDir.Path().string();
        desc_.patch.http = c.http;
        MainRoadPatch();
        desc_.script =
            std::string("wait enabled 1002 60000\n+200 capture launcher-road-") + c.transport + "\n" + kClickGameStart;
        Prepare();
        const std::string err = Run();

        // The exchange: the installed version first, the session after Game Start.
        EXPECT_EQ(server_->Wait(), 0) << server_->Log();
        const std::string log = server_->Log();
        const auto versionCheck = log.find("recv 0x2040, 4 body bytes: u32 100");
        const auto gameStart = log.find("recv 0x2048, 4 body bytes: u32 77");
        EXPECT_NE(versionCheck, std::string::npos) << log;
        EXPECT_NE(gameStart, std::string::npos) << log;
        EXPECT_LT(versionCheck, gameStart) << log;

        // Each file asked for once (by the agent "GO!" over HTTP), none again after the game start.
        const std::string requests = downloads_->Log();
        for (const FixturePatchFile& file : desc_.patchFiles) {
            if (c.http)
                EXPECT_EQ(Requests(requests, "GET /patch/", file.file.fileName + " GO!"), 1) << requests;
            else
                EXPECT_EQ(Requests(requests, "RETR ", "patch/" + file.file.fileName), 1) << requests;
        }

        // The installed files, the zip's entry with its time.
        EXPECT_EQ(ReadWholeFile(Install("data/table1.dat").string()), Text(desc_.patchFiles[0].file.contents));
        EXPECT_EQ(ReadWholeFile(Install("index/table.idx").string()), Text(desc_.patchFiles[1].zipEntries[0].data));
        EXPECT_EQ(ReadWholeFile(Install("root.dat").string()), Text(desc_.patchFiles[2].file.contents));
        EXPECT_EQ(ReadWholeFile(Install("data/old.dat").string()), Text(desc_.files[0].contents));
        struct stat info {};
        ASSERT_EQ(::stat(Install("index/table.idx").c_str(), &info), 0);
        std::tm when{};
        when.tm_year = 2021 - 1900;
        when.tm_mon = 5;
        when.tm_mday = 7;
        when.tm_hour = 8;
        when.tm_min = 9;
        when.tm_sec = 10;
        EXPECT_EQ(info.st_mtime, timegm(&when));
        // The type-5 file stays in the temporary folder, alone.
        std::vector<std::string> temp;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(Install("temp"), error))
            temp.push_back(entry.path().filename().string());
        EXPECT_EQ(temp, std::vector<std::string>{"extra.bin"});
        EXPECT_EQ(ReadWholeFile(Install("temp/extra.bin").string()), Text(desc_.patchFiles[3].file.contents));
        EXPECT_NE(Settings().find("Version=dword:101"), std::string::npos) << Settings();

        // The lists matched the patched installation: no bad-file dialog, no missing-list box.
        EXPECT_FALSE(ShowedABox(err)) << err;

        // The client: its command line, folder, descriptors, environment and server list.
        const std::string record = ReadWholeFile(Record());
        EXPECT_NE(record.find("args=alpha|beta|77|x|count=1\n"), std::string::npos) << record;
        EXPECT_NE(record.find("cwd=" + fs::canonical(paths_.install).string() + "\n"), std::string::npos) << record;
        EXPECT_NE(record.find("fds=0 1 2 \n"), std::string::npos) << record;
        EXPECT_EQ(record.find("QUOR_INPUT_SCRIPT"), std::string::npos) << record;
        const auto info_at = record.find("info:\n");
        ASSERT_NE(info_at, std::string::npos) << record;
        EXPECT_EQ(DecodeInfoDat(record.substr(info_at + 6)),
                  (std::vector<std::string>{"2", "alpha.example", "4000", "beta.example", "4001"}));
        fs::remove(Record());
    }
}

TEST_F(LauncherRoad, NothingToPatchStartsTheClientWithTheVersionKept)
{
    desc_.versionResult = 1;
    desc_.serverVersion = 100;
    desc_.script = std::string("wait enabled 1002 60000\n") + kClickGameStart;
    Prepare();
    const std::string err = Run();
    EXPECT_EQ(server_->Wait(), 0) << server_->Log();
    EXPECT_NE(ReadWholeFile(Record()).find("args=alpha|beta|77|x|count=1\n"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(Install("temp")));
    EXPECT_NE(Settings().find("Version=dword:100"), std::string::npos) << Settings();
    EXPECT_FALSE(ShowedABox(err)) << err;
}

TEST_F(LauncherRoad, SelfUpdateRestartsTheNewLauncherAfterTheOldOneEnded)
{
    // The new "launcher" records how it was started: its arguments, its parent (this process
    // once the old launcher has ended) and its folder.
    const fs::path restarted = dir_.Path() / "restarted.txt";
    const std::string newLauncher =
        "#!/bin/sh\nprintf 'count=%s\\nparent=%s\\ncwd=%s\\n' \"$#\" \"$PPID\" \"$(pwd)\" > " + restarted.string() +
        ".part\nmv " + restarted.string() + ".part " + restarted.string() + "\n";
    desc_.patchFiles = {PatchFile("table1.dat", 1, "data", Pattern(3000, 7)),
                        PatchFile("Quor.new", 9, "", BytesOf(newLauncher))};
    desc_.gameStartResult = -1;
    desc_.script = "# no input: the patch ends the launcher\n";
    Prepare();
    const std::string err = Run();
    EXPECT_NE(err.find("[] Restart Quor."), std::string::npos) << err;
    std::string record;
    for (int i = 0; i < 200 && record.empty(); ++i) {
        std::this_thread::sleep_for(50ms);
        record = ReadWholeFile(restarted.string());
    }
    EXPECT_EQ(record, "count=0\nparent=" + std::to_string(::getpid()) +
                          "\ncwd=" + fs::canonical(paths_.install).string() + "\n");
    EXPECT_EQ(ReadWholeFile(paths_.launcher), newLauncher);
    EXPECT_EQ(ReadWholeFile(Install("Cmd.ini").string()), "alpha|beta|77|x");
    EXPECT_EQ(ReadWholeFile(Install("data/table1.dat").string()), Text(desc_.patchFiles[0].file.contents));
    EXPECT_NE(Settings().find("Version=dword:101"), std::string::npos) << Settings();
    EXPECT_FALSE(fs::exists(Record())) << "no client before the restart";
}

TEST_F(LauncherRoad, TheServerGoingAwayLeavesTheDialogIdleUntilClose)
{
    const struct {
        const char* name;
        LauncherFixtureDesc::Leaves leaves;
        const char* before; // the script up to the idle time
    } cases[] = {
        {"after the version result", LauncherFixtureDesc::Leaves::AfterVersionResult,
         "+1500 capture launcher-connecting\n"},
        {"after the exchange, then Game Start", LauncherFixtureDesc::Leaves::AfterExchange, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTempDir caseDir;
        desc_.folder = caseDir.Path().string();
        desc_.versionResult = 1;
        desc_.serverVersion = 100;
        desc_.serverLeaves = c.leaves;
        desc_.script = c.before != nullptr ? c.before : std::string("wait enabled 1002 60000\n") + kClickGameStart;
        Prepare();
        auto launcher = Start();
        ASSERT_TRUE(launcher->Started());
        EXPECT_EQ(server_->Wait(), 0) << server_->Log();
        std::this_thread::sleep_for(2500ms);
        pid_t quor = 0;
        for (pid_t pid : Children()) {
            if (Comm(pid) == "Quor")
                quor = pid;
        }
        ASSERT_NE(quor, 0);
        // The loop blocks while nothing happens: under 5 % of a core over 2 s. On a loaded
        // machine the script's polls cost more and late work can spill into a window, so a few
        // windows are taken and the quietest counts; a loop that spins fills every one of them.
        long quietestMs = -1;
        for (int window = 0; window < 5 && (quietestMs < 0 || quietestMs >= 100); ++window) {
            const long ticks = CpuTicks(quor);
            std::this_thread::sleep_for(2s);
            const long usedMs = (CpuTicks(quor) - ticks) * 1000 / sysconf(_SC_CLK_TCK);
            quietestMs = quietestMs < 0 ? usedMs : std::min(quietestMs, usedMs);
        }
        EXPECT_LT(quietestMs, 100) << "ms of CPU in the quietest 2 s";
        EXPECT_TRUE(launcher->Running()) << "the launcher ended by itself";
        Append(kClickClose);
        EXPECT_TRUE(launcher->Wait(20s).has_value()) << "Close did not end the launcher";
        const std::string err = ReadWholeFile(errPath_);
        EXPECT_FALSE(ShowedABox(err)) << err;
        EXPECT_FALSE(fs::exists(Record())) << "a client was started";
        EXPECT_NE(Settings().find("Version=dword:100"), std::string::npos) << Settings();
    }
}

TEST_F(LauncherRoad, AGameStartAnswerNobodyAskedForIsIgnored)
{
    // The server answers "start" while a throttled download runs: the launcher patches on, and
    // the client starts only after Game Start, on the patched installation.
    desc_.patchFiles = {PatchFile("big.dat", 1, "data", Pattern(600000, 10))};
    desc_.script = "wait enabled 1002 60000\n+200 capture launcher-unasked-answer\n" + std::string(kClickGameStart);
    Prepare({"--throttle", "200000"});
    server_ = std::make_unique<scripted::Server>(
        R"({"launcher": true, "steps": [{"expect": {"opcode": "0x2040", "fields": [["u32", 100]]}},
 {"send": [{"opcode": "0x2041", "fields": [["u8", 0], ["u32", 101]]}, )" +
        PatchSetMessages(desc_.patch) + R"(,
           {"opcode": "0x2047", "fields": [["u32", 0], ["u8", 1], ["str", "alpha.example"], ["u32", 4000]]}]},
 {"wait": 1}, {"send": [{"opcode": "0x2049", "fields": [["u8", 1]]}]},
 {"expect": {"opcode": "0x2048", "fields": [["u32", 77]]}},
 {"send": [{"opcode": "0x2049", "fields": [["u8", 1]]}]}, {"wait": 1}]})");
    ASSERT_GT(server_->Port(), 0);
    launcherPort_ = server_->Port();
    const std::string err = Run();
    EXPECT_EQ(server_->Wait(), 0) << server_->Log();
    EXPECT_NE(err.find("game start answer without a request is ignored"), std::string::npos) << err;
    EXPECT_NE(server_->Log().find("recv 0x2048, 4 body bytes: u32 77"), std::string::npos) << server_->Log();
    const std::string record = ReadWholeFile(Record());
    EXPECT_NE(record.find("args=alpha|beta|77|x|count=1\n"), std::string::npos) << record << err;
    EXPECT_EQ(ReadWholeFile(Install("data/big.dat").string()), Text(desc_.patchFiles[0].file.contents));
    EXPECT_NE(Settings().find("Version=dword:101"), std::string::npos) << Settings();
}

TEST_F(LauncherRoad, AListSentDuringTheDownloadAddsNothing)
{
    // After the exchange, while a throttled download runs, the server names a file for the
    // folder above the installation, with its right checksum.
    desc_.patchFiles = {PatchFile("big.dat", 1, "data", Pattern(600000, 12))};
    desc_.gameStartResult = -1;
    desc_.script = std::string("wait enabled 1002 60000\n") + kClickClose;
    Prepare({"--throttle", "200000"});
    PatchSetDesc evil = desc_.patch;
    evil.version = 102;
    evil.files = {PatchFile("evil.txt", 1, "..", BytesOf("outside")).file};
    ASSERT_TRUE(WritePatchFiles(evil, paths_.serve));
    server_ = std::make_unique<scripted::Server>(
        R"({"launcher": true, "steps": [{"expect": {"opcode": "0x2040", "fields": [["u32", 100]]}},
 {"send": [{"opcode": "0x2041", "fields": [["u8", 0], ["u32", 101]]}, )" +
        PatchSetMessages(desc_.patch) + R"(,
           {"opcode": "0x2047", "fields": [["u32", 0], ["u8", 1], ["str", "alpha.example"], ["u32", 4000]]}]},
 {"wait": 1}, {"send": [)" +
        PatchSetMessages(evil) + R"(]}, {"wait": 1}]})");
    ASSERT_GT(server_->Port(), 0);
    launcherPort_ = server_->Port();
    const std::string err = Run();
    EXPECT_EQ(server_->Wait(), 0) << server_->Log();
    EXPECT_NE(err.find("patch file list after the start-up exchange is ignored"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(fs::path(paths_.install).parent_path() / "evil.txt"));
    EXPECT_EQ(downloads_->Log().find("evil.txt"), std::string::npos) << downloads_->Log();
    EXPECT_EQ(ReadWholeFile(Install("data/big.dat").string()), Text(desc_.patchFiles[0].file.contents));
    EXPECT_NE(Settings().find("Version=dword:101"), std::string::npos) << Settings();
    EXPECT_FALSE(ShowedABox(err)) << err;
}

TEST_F(LauncherRoad, AFileMissingOnTheServerLeavesOnlyClose)
{
    // Over HTTP the server answers 404 with a page; over FTP the file is not there.
    for (const bool http : {true, false}) {
        SCOPED_TRACE(http ? "http" : "ftp");
        ScopedTempDir caseDir;
        desc_.folder = caseDir.Path().string();
        desc_.patch.http = http;
        FixturePatchFile missing = PatchFile("gone.dat", 1, "data", Pattern(500, 13));
        missing.file.served = false;
        desc_.patchFiles = {PatchFile("first.dat", 1, "data", Pattern(700, 14)), missing};
        desc_.gameStartResult = -1;
        desc_.script = "# lines follow once the box was shown\n";
        Prepare();
        auto launcher = Start();
        ASSERT_TRUE(launcher->Started());
        std::string err;
        for (int i = 0; i < 200 && err.find("Cannot find file in Upgrade FTP.") == std::string::npos; ++i) {
            std::this_thread::sleep_for(50ms);
            err = ReadWholeFile(errPath_);
        }
        ASSERT_NE(err.find("[] Cannot find file in Upgrade FTP."), std::string::npos) << err;
        // Game Start stays disabled; Close asks, and Yes cleans up and ends.
        Append(std::string(kClickGameStart) + "+300 capture launcher-missing-file\n+0 answer IDYES\n" + kClickClose);
        EXPECT_TRUE(launcher->Wait(30s).has_value()) << "Close did not end the launcher";
        err = ReadWholeFile(errPath_);
        EXPECT_NE(err.find("Downloading...\nCancel?"), std::string::npos) << err;
        EXPECT_EQ(err.find("An error has occurred"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(Install("temp")));
        ExpectRefused(err);
        server_.reset();
        downloads_.reset();
    }
}

TEST_F(LauncherRoad, AWrongChecksumInstallsNothing)
{
    MainRoadPatch();
    desc_.patchFiles[2].file.wrongCrc = true;
    desc_.gameStartResult = -1;
    desc_.script = "# the patch fails by itself\n";
    Prepare();
    const std::string err = Run();
    EXPECT_NE(err.find("[] An error has occurred while downloading. \nPlease try again."), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(Install("temp")));
    ExpectRefused(err);
}

TEST_F(LauncherRoad, NamesLeavingTheInstallationAreRefusedBeforeAnyDownload)
{
    const struct {
        const char* name;
        const char* fileName;
        std::uint8_t type;
        const char* localFolder;
    } cases[] = {
        {"file name", "..\\..\\escape.txt", 1, "data"},
        {"sub-folder", "escape.txt", 1, "..\\outside"},
        {"absolute sub-folder", "escape.txt", 1, "/tmp/outside"},
        {"launcher name", "../Quor", 9, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTempDir caseDir;
        desc_.folder = caseDir.Path().string();
        // A sentinel beside the installation.
        const fs::path sentinel = caseDir.Path() / "outside";
        fs::create_directories(sentinel);
        std::ofstream(sentinel / "keep.txt") << "keep";
        desc_.patchFiles = {PatchFile("good.dat", 1, "data", Pattern(100, 8)),
                            PatchFile(c.fileName, c.type, c.localFolder, Pattern(100, 9))};
        desc_.gameStartResult = -1;
        desc_.script = "# the patch fails by itself\n";
        Prepare();
        const std::string err = Run();
        EXPECT_NE(err.find("[] An error has occurred while patching. \nPlease try again."), std::string::npos) << err;
        EXPECT_EQ(downloads_->Log(), "");
        EXPECT_EQ(Snapshot(sentinel), (std::map<std::string, std::string>{{"keep.txt", "keep"}}));
        EXPECT_FALSE(fs::exists("/tmp/outside/escape.txt"));
        EXPECT_FALSE(fs::exists(caseDir.Path() / "escape.txt"));
        ExpectRefused(err);
    }
}

TEST_F(LauncherRoad, AServerNotThereEndsTheLauncherWithItsBox)
{
    const struct {
        const char* name;
        bool launcherServer;
        const char* box;
    } cases[] = {
        {"launcher server", false, "[] Server under test or busy.\rPlease try again later."},
        {"download server", true, "[] Can't connect Upgrade server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTempDir caseDir;
        desc_.folder = caseDir.Path().string();
        MainRoadPatch();
        desc_.gameStartResult = -1;
        desc_.script = "# the launcher ends by itself\n";
        Prepare();
        // A port nothing listens on: bound, not listening, held for the run.
        int closedPort = 0;
        const loopback::Socket held(loopback::BoundNotListening(closedPort));
        ASSERT_GT(closedPort, 0);
        downloads_.reset();
        downloadPort_ = closedPort;
        if (!c.launcherServer)
            launcherPort_ = closedPort;
        const std::string err = Run();
        EXPECT_NE(err.find(c.box), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(Install("temp")));
        ExpectRefused(err);
        server_.reset();
    }
}

// How long a loaded machine may take to start the client under the sanitizers and play its logos
// to the login.
constexpr int kClientLoginSeconds = 240;

TEST_F(LauncherRoad, TheRealClientStartsReadsTheServerListAndLogsIn)
{
    // The game server of the demo installation expects the login the launcher's command line
    // and settings make.
    scripted::Server game(R"({"steps": [{"expect": {"opcode": "0x4401", "fields": [["str", "alpha"], ["str", "0"],
 ["u32", 1], ["str", "alpha|beta|77|"], ["str", "x"]]}}]})",
                          kClientLoginSeconds);
    ASSERT_GT(game.Port(), 0);
    const fs::path root = dir_.Path();
    {
        ChildProcess maker(std::string(QUOR_BINARY_DIR) + "/bin/make_demo_install",
                           {"--server", "127.0.0.1:9", root.string()}, {"ASAN_OPTIONS=detect_leaks=0"},
                           (root / "maker.err").string());
        ASSERT_EQ(maker.Wait(60s), 0) << ReadWholeFile((root / "maker.err").string());
    }
    // The launcher writes the server list itself: the demo's is removed, so the client can only
    // have read the launcher's.
    fs::remove(root / "install" / "INFO.DAT");
    // The demo's settings, to which the fixture adds the launcher's.
    fs::copy_file(root / "registry.ini", root / "settings.ini");
    desc_.clientProgram.clear();
    desc_.files.clear();
    desc_.checkLists = false; // the demo's own lists describe it
    desc_.version = 1; // the demo's
    desc_.clientVersionExpected = 1;
    desc_.versionResult = 1;
    desc_.serverVersion = 1;
    desc_.loginServers = {{"127.0.0.1", static_cast<std::uint32_t>(game.Port())}};
    desc_.script = std::string("wait enabled 1002 60000\n") + kClickGameStart;
    Prepare();
    fs::create_symlink(std::string(QUOR_BINARY_DIR) + "/bin/QuorClient", Install("QuorClient"));
    const std::string err = Run();
    EXPECT_EQ(server_->Wait(), 0) << server_->Log();
    // The logos run their full time: the client has no input script.
    EXPECT_EQ(game.Wait(kClientLoginSeconds * 1000), 0) << game.Log() << ReadWholeFile(errPath_);
    EXPECT_NE(game.Log().find("recv 0x4401"), std::string::npos) << game.Log();
    EXPECT_FALSE(fs::exists(Install("INFO.DAT"))) << "the client reads and deletes the list";
    EXPECT_FALSE(ShowedABox(ReadWholeFile(errPath_))) << ReadWholeFile(errPath_);
    // The client is ended by its id.
    pid_t client = 0;
    for (pid_t pid : Children()) {
        if (Comm(pid) == "QuorClient")
            client = pid;
    }
    ASSERT_NE(client, 0) << "the client ended by itself\n" << ReadWholeFile(errPath_);
    ::kill(client, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && ::waitpid(client, &status, WNOHANG) != client; ++i)
        std::this_thread::sleep_for(50ms);
    if (::waitpid(client, &status, WNOHANG) == 0) {
        ::kill(client, SIGKILL);
        ::waitpid(client, &status, 0);
    }
}

} // namespace
