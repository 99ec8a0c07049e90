// The real Quor patching from a local HTTP download server on the virtual screen: a complete
// patch saves the version and enables Game Start; Close during the download asks, and No lets
// it finish while Yes leaves the installation as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "DownloadServers.h"
#include "ScopedTempDir.h"
#include "ScriptedServer.h"
#include "writers/PatchSetWriter.h"
#include "writers/ZipWriter.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kLauncher = std::string(QUOR_BINARY_DIR) + "/bin/Quor";

// Close (635, 5, 62 by 23) in the dialog's client coordinates.
constexpr const char* kClickClose = "+200 WM_MOUSEMOVE 0 0x00100290\n"
                                    "+50 WM_LBUTTONDOWN 1 0x00100290\n"
                                    "+50 WM_LBUTTONUP 0 0x00100290\n";

// Where a person finds the captured dialog.
fs::path Artefacts()
{
    // Creates the folder on every call, so a capture can be written to it even in the first case.
    const fs::path folder = fs::path(QUOR_BINARY_DIR) / "e2e-artefacts";
    fs::create_directories(folder);
    return folder;
}

// A fixed byte pattern, the same on every call; 600000 bytes keep the throttled server sending
// long enough for Close to come during the download.
std::vector<std::uint8_t> Bytes(std::size_t size)
{
    std::vector<std::uint8_t> out(size);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 11);
    return out;
}

class LauncherPatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        download::ClearProxyVariables();
        install_ = dir_.Path() / "install";
        serve_ = dir_.Path() / "serve";
        fs::create_directories(install_);
        // Version 5 here is the version the Exchange scenario expects the launcher to report in
        // 0x2040.
        std::ofstream(Registry()) << "[HKLM\\Software\\Tolmera\\Quor Online]\nInstallDir=str:" << install_.string()
                                  << "\nVersion=dword:5\n";
        PatchFileDesc big;
        big.fileName = "big.dat";
        big.type = 1;
        big.localFolder = "data";
        big.remoteFolder = "patch/";
        big.contents = Bytes(600000);
        PatchFileDesc packed;
        packed.fileName = "readme.txt.zip";
        packed.type = 2;
        packed.remoteFolder = "patch/";
        ZipEntryDesc entry;
        entry.name = "readme.txt";
        entry.data = BytesOf("unpacked");
        packed.contents = MakeZip({entry});
        // Version 6 is what a patch that completes writes to the registry; a cancelled patch must
        // leave 5.
        set_.version = 6;
        set_.files = {big, packed};
        ASSERT_TRUE(WritePatchFiles(set_, serve_.string()));
    }

    fs::path Registry() const { return dir_.Path() / "registry.ini"; }

    std::string Exchange() const
    {
        // Answers with 0x2041 naming version 6, then the patch set's messages, then 0x2047; the
        // final wait keeps the connection open.
        return R"({"launcher": true, "steps": [
 {"expect": {"opcode": "0x2040", "fields": [["u32", 5]]}},
 {"send": [{"opcode": "0x2041", "fields": [["u8", 1], ["u32", 6]]}, )" +
               PatchSetMessages(set_) + R"(,
           {"opcode": "0x2047", "fields": [["u32", 0], ["u8", 1], ["str", "alpha.example"], ["u32", 4000]]}]},
 {"wait": 1}]})";
    }

    // Starts Quor against both servers with an input script the test appends to.
    std::unique_ptr<ChildProcess> Start(int launcherPort, int downloadPort)
    {
        script_ = (dir_.Path() / "script.txt").string();
        // The script starts with only a comment, so Quor takes no input until the test calls
        // Append.
        std::ofstream(script_) << "# lines follow as the download goes\n";
        errPath_ = (dir_.Path() / "stderr.txt").string();
        return std::make_unique<ChildProcess>(
            kLauncher, std::vector<std::string>{"|a|b|77|x"},
            std::vector<std::string>{
                "QUOR_REGISTRY=" + Registry().string(), "QUOR_HEADLESS=1", "QUOR_LOCK_DIR=" + dir_.Path().string(),
                "QUOR_LAUNCHER_PORT=" + std::to_string(launcherPort),
                "QUOR_PATCH_HTTP_PORT=" + std::to_string(downloadPort), "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1",
                "QUOR_INPUT_SCRIPT=" + script_, "QUOR_CAPTURE_DIR=" + Artefacts().string()},
            errPath_);
    }

    // Opens in append mode on each call, so lines are added after those Quor may already have
    // read.
    void Append(const std::string& lines) const { std::ofstream(script_, std::ios::app) << lines; }

    // Waits until the download server was asked for the big file.
    static bool WaitForDownload(const download::Server& server)
    {
        // Polls up to 300 times at 50 ms, 15 s in all, for the request for big.dat.
        for (int i = 0; i < 300; ++i) {
            if (server.Log().find("GET /patch/big.dat") != std::string::npos)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    std::string ReadText(const fs::path& path) const { return ReadWholeFile(path.string()); }

    ScopedTempDir dir_;
    fs::path install_;
    fs::path serve_;
    PatchSetDesc set_;
    std::string script_;
    std::string errPath_;
};

TEST_F(LauncherPatch, CloseDuringTheDownloadAsksAndNoLetsItFinish)
{
    scripted::Server launcherServer(Exchange());
    download::Server downloads("patch_http_server.py", serve_.string(), {"--throttle", "200000"});
    ASSERT_GT(launcherServer.Port(), 0);
    ASSERT_GT(downloads.Port(), 0);
    auto launcher = Start(launcherServer.Port(), downloads.Port());
    ASSERT_TRUE(launcher->Started());
    ASSERT_TRUE(WaitForDownload(downloads));
    // The capture shows the bars and labels of a download under way.
    Append(std::string("+300 capture launcher-patching\n+0 answer IDNO\n") + kClickClose +
           "wait enabled 1002 60000\n+200 capture launcher-patched\n" + kClickClose);
    ASSERT_TRUE(launcher->Wait(60s).has_value()) << "Quor did not end";
    const std::string err = ReadText(errPath_);
    EXPECT_NE(err.find("Downloading...\nCancel?"), std::string::npos) << err;
    EXPECT_EQ(ReadText(install_ / "data" / "big.dat"),
              std::string(set_.files[0].contents.begin(), set_.files[0].contents.end()));
    EXPECT_EQ(ReadText(install_ / "readme.txt"), "unpacked");
    // After a complete patch the temp folder must be gone.
    EXPECT_FALSE(fs::exists(install_ / "temp"));
    EXPECT_NE(ReadText(Registry()).find("Version=dword:6"), std::string::npos) << ReadText(Registry());
    EXPECT_TRUE(fs::exists(Artefacts() / "launcher-patching.png")) << err;
}

TEST_F(LauncherPatch, CloseDuringTheDownloadWithYesLeavesTheInstallationAsItWas)
{
    scripted::Server launcherServer(Exchange());
    download::Server downloads("patch_http_server.py", serve_.string(), {"--throttle", "100000"});
    ASSERT_GT(launcherServer.Port(), 0);
    ASSERT_GT(downloads.Port(), 0);
    auto launcher = Start(launcherServer.Port(), downloads.Port());
    ASSERT_TRUE(launcher->Started());
    ASSERT_TRUE(WaitForDownload(downloads));
    // Yes cancels: the checks below require no data folder, no temp folder, no readme.txt and
    // version 5 still in the registry.
    Append(std::string("+0 answer IDYES\n") + kClickClose);
    ASSERT_TRUE(launcher->Wait(30s).has_value()) << "Quor did not end";
    const std::string err = ReadText(errPath_);
    EXPECT_NE(err.find("Downloading...\nCancel?"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(install_ / "data"));
    EXPECT_FALSE(fs::exists(install_ / "temp"));
    EXPECT_FALSE(fs::exists(install_ / "readme.txt"));
    EXPECT_NE(ReadText(Registry()).find("Version=dword:5"), std::string::npos) << ReadText(Registry());
    // The zip was never requested, so cancelling stopped the patch before the download reached
    // that file.
    EXPECT_EQ(downloads.Log().find("readme.txt.zip"), std::string::npos) << downloads.Log();
}

} // namespace
