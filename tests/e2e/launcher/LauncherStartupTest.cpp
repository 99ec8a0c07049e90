// The real Quor against the scripted launcher server on the virtual screen: the exchange
// enables Game Start, Game Start hands over to a recording client, and the start-up refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "ScopedTempDir.h"
#include "ScriptedServer.h"

namespace {

using namespace std::chrono_literals;

const std::string kLauncher = std::string(QUOR_BINARY_DIR) + "/bin/Quor";

// Game Start's centre in the dialog's client coordinates (560, 360, 130 by 47).
constexpr const char* kClickGameStart = "+200 WM_MOUSEMOVE 0 0x017F0271\n"
                                        "+50 WM_LBUTTONDOWN 1 0x017F0271\n"
                                        "+50 WM_LBUTTONUP 0 0x017F0271\n";
// Close (635, 5, 62 by 23).
constexpr const char* kClickClose = "+200 WM_MOUSEMOVE 0 0x00100290\n"
                                    "+50 WM_LBUTTONDOWN 1 0x00100290\n"
                                    "+50 WM_LBUTTONUP 0 0x00100290\n";

std::string Exchange(int gameStartResult)
{
    std::string steps = R"({"launcher": true, "steps": [
 {"expect": {"opcode": "0x2040", "fields": [["u32", 5]]}},
 {"send": [{"opcode": "0x2041", "fields": [["u8", 1], ["u32", 5]]},
           {"opcode": "0x2045", "fields": [["str", "p"], ["str", "u"], ["str", "w"], ["u8", 1]]},
           {"opcode": "0x2047", "fields": [["u32", 0], ["u8", 2], ["str", "alpha.example"], ["u32", 4000],
                                           ["str", "beta.example"], ["u32", 4001]]}]})";
    if (gameStartResult >= 0) {
        steps += R"(, {"expect": {"opcode": "0x2048", "fields": [["u32", 77]]}},
 {"send": [{"opcode": "0x2049", "fields": [["u8", )" +
                 std::to_string(gameStartResult) + "]]}]}";
    }
    return steps + ", {\"wait\": 1}]}";
}

// Where a person finds the captured dialog.
std::filesystem::path Artefacts()
{
    const std::filesystem::path folder = std::filesystem::path(QUOR_BINARY_DIR) / "e2e-artefacts";
    std::filesystem::create_directories(folder);
    return folder;
}

class LauncherRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        install_ = dir_.Path() / "install";
        std::filesystem::create_directories(install_);
        std::ofstream(dir_.Path() / "registry.ini")
            << "[HKLM\\Software\\Tolmera\\Quor Online]\nInstallDir=str:" << install_.string() << "\nVersion=dword:5\n";
    }

    // A client that records how it was started.
    void InstallRecordingClient()
    {
        const std::filesystem::path client = install_ / "QuorClient";
        std::ofstream(client) << "#!/bin/sh\n"
                                 "out="
                              << (dir_.Path() / "client.txt").string()
                              << "\n"
                                 "printf 'args=%s|count=%s\\n' \"$1\" \"$#\" > \"$out\"\n"
                                 "printf 'cwd=%s\\n' \"$(pwd)\" >> \"$out\"\n"
                                 "printf 'fds=%s\\n' \"$(ls /proc/$$/fd | sort -n | tr '\\n' ' ')\" >> \"$out\"\n"
                                 "env | grep '^QUOR_' | sort >> \"$out\"\n"
                                 "printf 'info:\\n' >> \"$out\"; cat [iI][nN][fF][oO].[dD][aA][tT] >> \"$out\"\n";
        std::filesystem::permissions(client, std::filesystem::perms::owner_all);
    }

    // Runs Quor with the script; its standard error.
    std::string Run(int port, const std::string& script, const std::vector<std::string>& arguments)
    {
        const std::string scriptPath = (dir_.Path() / "script.txt").string();
        std::ofstream(scriptPath) << script;
        const std::string errPath = (dir_.Path() / "stderr.txt").string();
        ChildProcess launcher(kLauncher, arguments,
                              {"QUOR_REGISTRY=" + (dir_.Path() / "registry.ini").string(), "QUOR_HEADLESS=1",
                               "QUOR_LOCK_DIR=" + dir_.Path().string(), "QUOR_LAUNCHER_PORT=" + std::to_string(port),
                               "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1", "QUOR_INPUT_SCRIPT=" + scriptPath,
                               "QUOR_CAPTURE_DIR=" + Artefacts().string()},
                              errPath);
        EXPECT_TRUE(launcher.Started());
        EXPECT_TRUE(launcher.Wait(30s).has_value()) << "Quor did not end";
        return ReadWholeFile(errPath);
    }

    ScopedTempDir dir_;
    std::filesystem::path install_;
};

TEST_F(LauncherRun, GameStartHandsOverToTheClient)
{
    InstallRecordingClient();
    scripted::Server server(Exchange(1));
    ASSERT_GT(server.Port(), 0);
    const std::string err =
        Run(server.Port(), std::string("wait enabled 1002 10000\n") + kClickGameStart, {"|alpha|beta|77|x", "y"});
    EXPECT_EQ(server.Wait(), 0) << server.Log();
    EXPECT_NE(server.Log().find("recv 0x2048, 4 body bytes: u32 77"), std::string::npos) << server.Log();
    // The client may still be writing: give it a moment.
    std::string record;
    for (int i = 0; i < 100 && record.find("info:") == std::string::npos; ++i) {
        std::this_thread::sleep_for(50ms);
        record = ReadWholeFile((dir_.Path() / "client.txt").string());
    }
    std::this_thread::sleep_for(100ms);
    record = ReadWholeFile((dir_.Path() / "client.txt").string());
    EXPECT_NE(record.find("args=alpha|beta|77|x|count=1\n"), std::string::npos) << record;
    EXPECT_NE(record.find("cwd=" + install_.string() + "\n"), std::string::npos) << record;
    EXPECT_EQ(record.find("QUOR_INPUT_SCRIPT"), std::string::npos) << record;
    // Two servers, hosts scrambled, CR LF lines.
    EXPECT_NE(record.find("info:\n2\r\n"), std::string::npos) << record;
    EXPECT_NE(record.find("\r\n4000\r\n"), std::string::npos) << record;
    EXPECT_NE(record.find("\r\n4001\r\n"), std::string::npos) << record;
    EXPECT_EQ(record.find("alpha.example"), std::string::npos) << "hosts are scrambled";
    EXPECT_EQ(err.find("Cannot execute"), std::string::npos) << err;
}

TEST_F(LauncherRun, MissingClientAndRefusedStartShowTheirBoxes)
{
    const struct {
        const char* name;
        int result;
        const char* box;
    } cases[] = {
        {"no client", 1, "Cannot execute QUOR. Please check \nQuorClient.exe."},
        {"result 0", 0, "Please visit to the www.quor.example and login in for game start"},
        {"result 2", 2, "Time out, please try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(install_ / "INFO.DAT") << "stale";
        scripted::Server server(Exchange(c.result));
        ASSERT_GT(server.Port(), 0);
        const std::string err =
            Run(server.Port(), std::string("wait enabled 1002 10000\n") + kClickGameStart, {"|a|b|77|x"});
        EXPECT_NE(err.find(c.box), std::string::npos) << err;
        if (c.result != 1) {
            EXPECT_FALSE(std::filesystem::exists(install_ / "INFO.DAT")) << "results 0 and 2 delete the list";
        }
        EXPECT_EQ(server.Wait(), 0) << server.Log();
    }
}

TEST_F(LauncherRun, EscapeEnterAndCloseRequestDoNothingCloseEnds)
{
    const std::filesystem::path capture = Artefacts() / "launcher-main.png";
    std::filesystem::remove(capture);
    scripted::Server server(Exchange(-1));
    ASSERT_GT(server.Port(), 0);
    // The capture runs only if the dialog outlived the keys and the close request.
    const std::string err = Run(server.Port(),
                                std::string("wait enabled 1002 10000\n+100 WM_KEYDOWN 0x1B 0\n+100 WM_KEYDOWN 0x0D 0\n"
                                            "+100 WM_CLOSE 0 0\n+300 capture launcher-main\n") +
                                    kClickClose,
                                {"|a|b|77|x"});
    EXPECT_EQ(err.find("timed out"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::exists(capture)) << err;
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

TEST_F(LauncherRun, StartRefusals)
{
    // A second launcher while the first runs.
    scripted::Server server(Exchange(-1));
    ASSERT_GT(server.Port(), 0);
    const std::string scriptPath = (dir_.Path() / "first.txt").string();
    std::ofstream(scriptPath) << "wait enabled 1002 10000\n";
    ChildProcess first(kLauncher, {"|a|b|77|x"},
                       {"QUOR_REGISTRY=" + (dir_.Path() / "registry.ini").string(), "QUOR_HEADLESS=1",
                        "QUOR_LOCK_DIR=" + dir_.Path().string(), "QUOR_LAUNCHER_PORT=" + std::to_string(server.Port()),
                        "ASAN_OPTIONS=detect_leaks=0", "QUOR_INPUT_SCRIPT=" + scriptPath},
                       (dir_.Path() / "first.txt.err").string());
    ASSERT_TRUE(first.Started());
    EXPECT_EQ(server.Wait(), 0) << server.Log(); // the first one is up and past the exchange
    EXPECT_NE(Run(1, "", {}).find("[Quor] Quor.exe  is running now"), std::string::npos);

    std::filesystem::remove(dir_.Path() / "registry.ini");
    EXPECT_NE(Run(1, "", {}).find("Quor is not installed. \nPlease install Quor."), std::string::npos);
}

} // namespace
