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

#include "LauncherRun.h"

namespace {

using namespace launcher_e2e;
using namespace std::chrono_literals;

// Result 1 lets Game Start succeed, and the recording client is in place, so the launcher starts
// it. The script waits for control 1002 to become enabled before it clicks.
TEST_F(LauncherRun, GameStartHandsOverToTheClient)
{
    InstallRecordingClient();
    scripted::Server server(Exchange(1));
    ASSERT_GT(server.Port(), 0);
    // Game Start's centre: x 625 = 560 + 65 is the low word 0x0271 of the click's lParam, and y
    // 383 = 360 + 23 is the high word 0x017F.
    const std::string err =
        Run(server.Port(), std::string("wait enabled 1002 60000\n") + kClickGameStart, {"|alpha|beta|77|x", "y"});
    EXPECT_EQ(server.Wait(), 0) << server.Log();
    // The 77 from the third field of the first argument must reach the server in the 0x2048
    // message.
    EXPECT_NE(server.Log().find("recv 0x2048, 4 body bytes: u32 77"), std::string::npos) << server.Log();
    const std::string record = ClientRecord();
    EXPECT_NE(record.find("args=alpha|beta|77|x|count=1\n"), std::string::npos) << record;
    EXPECT_NE(record.find("cwd=" + install_.string() + "\n"), std::string::npos) << record;
    // The client must inherit only descriptors 0, 1 and 2.
    EXPECT_NE(record.find("fds=0 1 2 \n"), std::string::npos) << "only descriptors 0, 1 and 2\n" << record;
    // The input script variable must not be passed on to the client.
    EXPECT_EQ(record.find("QUOR_INPUT_SCRIPT"), std::string::npos) << record;
    // Two servers, hosts scrambled, CR LF lines.
    EXPECT_NE(record.find("info:\n2\r\n"), std::string::npos) << record;
    // The ports 4000 and 4001 from the 0x2047 server list must appear as CR LF lines.
    EXPECT_NE(record.find("\r\n4000\r\n"), std::string::npos) << record;
    EXPECT_NE(record.find("\r\n4001\r\n"), std::string::npos) << record;
    EXPECT_EQ(record.find("alpha.example"), std::string::npos) << "hosts are scrambled";
    EXPECT_EQ(err.find("Cannot execute"), std::string::npos) << err;
}

// No client is installed here. Result 1 therefore tries to run a missing client, while results 0
// and 2 are refused by the server. Each case checks the message box text on stderr.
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
        // Rewritten on every pass, since results 0 and 2 delete the file and later cases must
        // start with it present.
        std::ofstream(install_ / "INFO.DAT") << "stale";
        // Each case gets a new server, and so a new port, while the temp dir stays shared.
        scripted::Server server(Exchange(c.result));
        ASSERT_GT(server.Port(), 0);
        const std::string err =
            Run(server.Port(), std::string("wait enabled 1002 60000\n") + kClickGameStart, {"|a|b|77|x"});
        EXPECT_NE(err.find(c.box), std::string::npos) << err;
        if (c.result != 1) {
            EXPECT_FALSE(std::filesystem::exists(install_ / "INFO.DAT")) << "results 0 and 2 delete the list";
        }
        EXPECT_EQ(server.Wait(), 0) << server.Log();
    }
}

// Exchange(-1) answers only the opening exchange. The keys Escape (0x1B) and Enter (0x0D) and the
// WM_CLOSE must leave the dialog open, and only the Close click ends it.
TEST_F(LauncherRun, EscapeEnterAndCloseRequestDoNothingCloseEnds)
{
    const std::filesystem::path capture = Artefacts() / "launcher-main.png";
    // Removes an older capture, so the check below only sees one made by this run.
    std::filesystem::remove(capture);
    scripted::Server server(Exchange(-1));
    ASSERT_GT(server.Port(), 0);
    // The capture runs only if the dialog outlived the keys and the close request.
    const std::string err = Run(server.Port(),
                                std::string("wait enabled 1002 60000\n+100 WM_KEYDOWN 0x1B 0\n+100 WM_KEYDOWN 0x0D 0\n"
                                            "+100 WM_CLOSE 0 0\n+300 capture launcher-main\n") +
                                    kClickClose,
                                {"|a|b|77|x"});
    EXPECT_EQ(err.find("timed out"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::exists(capture)) << err;
    // The dialog took the size of its skin's background: 700 by 420 in the picture's header.
    const std::string png = ReadWholeFile(capture.string());
    // A PNG has an 8-byte signature and then the IHDR length and type (4 bytes each), so width
    // sits at offset 16 and height at 20. Both need 24 bytes.
    ASSERT_GE(png.size(), 24u);
    // Each byte goes through unsigned char first, so a char of 0x80 or above does not sign-extend
    // into the upper bits.
    auto bigEndian = [&](std::size_t at) {
        return (static_cast<unsigned>(static_cast<unsigned char>(png[at])) << 24) |
               (static_cast<unsigned>(static_cast<unsigned char>(png[at + 1])) << 16) |
               (static_cast<unsigned>(static_cast<unsigned char>(png[at + 2])) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(bigEndian(16), 700u);
    EXPECT_EQ(bigEndian(20), 420u);
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

// The first launcher has no arguments past its script and stays up. The second run, with port 1,
// no script and no arguments, must refuse with the already-running message.
TEST_F(LauncherRun, StartRefusals)
{
    // A second launcher while the first runs.
    scripted::Server server(Exchange(-1));
    ASSERT_GT(server.Port(), 0);
    const std::string scriptPath = (dir_.Path() / "first.txt").string();
    std::ofstream(scriptPath) << "wait enabled 1002 60000\n";
    ChildProcess first(kLauncher, {"|a|b|77|x"},
                       {"QUOR_REGISTRY=" + (dir_.Path() / "registry.ini").string(), "QUOR_HEADLESS=1",
                        "QUOR_LOCK_DIR=" + dir_.Path().string(), "QUOR_LAUNCHER_PORT=" + std::to_string(server.Port()),
                        "ASAN_OPTIONS=detect_leaks=0", "QUOR_INPUT_SCRIPT=" + scriptPath},
                       (dir_.Path() / "first.txt.err").string());
    ASSERT_TRUE(first.Started());
    // The completed exchange shows the first launcher is running before the second one is started.
    EXPECT_EQ(server.Wait(), 0) << server.Log(); // the first one is up and past the exchange
    EXPECT_NE(Run(1, "", {}).find("[Quor] Quor.exe  is running now"), std::string::npos);

    // Without registry.ini the install directory cannot be found, so the launcher must report that
    // Quor is not installed.
    std::filesystem::remove(dir_.Path() / "registry.ini");
    EXPECT_NE(Run(1, "", {}).find("Quor is not installed. \nPlease install Quor."), std::string::npos);
}

} // namespace
