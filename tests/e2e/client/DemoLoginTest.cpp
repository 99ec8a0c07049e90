// QuorClient on the demo installation: the logos skipped with Esc, everything loaded behind the
// loading window, and the login request at the scripted server; and the loading failures as a
// player meets them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "LoopbackPeer.h"
#include "ScopedTempDir.h"
#include "ScriptedClientRun.h"
#include "ScriptedServer.h"
#include "d3d9/RecordingDevice.h"
#include "d3dx9/D3DX9Tex.h"
#include "data/IndexTable.h"
#include "writers/DemoInstallWriter.h"

namespace {

using namespace std::chrono_literals;

const std::string kClient = std::string(QUOR_BINARY_DIR) + "/bin/QuorClient";
// Beside another run of the build, its own folder (QUOR_E2E_ARTEFACTS), so that neither removes the
// other's capture.
const std::filesystem::path kArtefacts = scriptedclient::ArtefactsFolder();
constexpr std::uint32_t kVersion = 1;
constexpr auto kEndDeadline = 90s;

class DemoLoginTest : public ::testing::Test {
protected:
    void Install(int port)
    {
        desc.installDir = (dir.Path() / "install").string();
        desc.settingsPath = (dir.Path() / "registry.ini").string();
        desc.version = kVersion;
        desc.server = {"127.0.0.1", port};
        for (const sIndexFileEntry& entry : g_IndexFiles)
            desc.indexFiles.emplace_back(entry.path);
        std::string error;
        ASSERT_TRUE(QuorTools::WriteDemoInstallation(desc, error)) << error;
    }

    // Starts the client; the script file stays open for lines appended later.
    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& script)
    {
        std::filesystem::create_directories(kArtefacts);
        AppendScript(script);
        auto child = std::make_unique<ChildProcess>(
            kClient, std::vector<std::string>{"tester|a|b|rest"},
            std::vector<std::string>{"QUOR_REGISTRY=" + desc.settingsPath, "QUOR_HEADLESS=1",
                                     "QUOR_LOCK_DIR=" + dir.Path().string(),
                                     "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1", "QUOR_INPUT_SCRIPT=" + ScriptPath(),
                                     "QUOR_CAPTURE_DIR=" + kArtefacts.string()},
            StderrPath());
        EXPECT_TRUE(child->Started());
        return child;
    }

    void AppendScript(const std::vector<std::string>& lines)
    {
        std::ofstream out(ScriptPath(), std::ios::app);
        for (const std::string& line : lines)
            out << line << '\n';
    }

    std::string ScriptPath() const { return (dir.Path() / "run.script").string(); }
    std::string StderrPath() const { return (dir.Path() / "run.stderr").string(); }

    ScopedTempDir dir;
    QuorTools::DemoInstallDesc desc;
};

TEST_F(DemoLoginTest, TheClientLoadsBehindTheLoadingWindowAndLogsIn)
{
    // The client connects only after both loading steps, which take a while under the sanitizers.
    scripted::Server server(R"({"steps": [
        {"expect": {"opcode": "0x4401", "fields": [["str", "tester"], ["str", "0"], ["u32", 1],
                                                   ["str", "tester|a|b|"], ["str", "rest"]]}},
        {"expect_close": true}]})",
                            60);
    ASSERT_GT(server.Port(), 0);
    Install(server.Port());
    std::filesystem::remove(kArtefacts / "loading.png");
    // Esc stays down: only the logo steps read it, and a first poll may come late.
    // The capture is of the frame that runs the second loading step: the loading window's
    // minimum time is over, so its fade in has ended (both count from the frame that put the
    // window up), and the window is still drawn, for only that step connects to the server, whose
    // answer takes it down. The first loading step may take long on a loaded machine.
    auto client = Start({"500 WM_KEYDOWN 27 0", "wait intro 9 60000", "+0 capture loading"});

    bool loggedIn = false;
    for (int wait = 0; wait < 600 && !loggedIn && client->Running(); ++wait) {
        std::this_thread::sleep_for(100ms);
        loggedIn = server.Log().find("recv 0x4401") != std::string::npos;
    }
    ASSERT_TRUE(loggedIn) << ReadWholeFile(StderrPath()) << server.Log();
    AppendScript({"+0 WM_KEYUP 27 0", "+100 WM_CLOSE 0 0"});
    const auto code = client->Wait(kEndDeadline);
    ASSERT_TRUE(code.has_value()) << "still running";
    EXPECT_EQ(*code, 0) << ReadWholeFile(StderrPath());
    const std::string errors = ReadWholeFile(StderrPath());
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("ERROR: AddressSanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("[Error]"), std::string::npos) << errors;
    EXPECT_EQ(server.Wait(), 0) << server.Log();

    // The loading window's picture: the demo's checkered loading background over the whole
    // screen.
    const std::string png = ReadWholeFile((kArtefacts / "loading.png").string());
    ASSERT_FALSE(png.empty());
    RecordingDevice device;
    IDirect3DTexture9* picture = nullptr;
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(
                  &device, png.data(), static_cast<UINT>(png.size()), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, 0,
                  D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, &info, nullptr, &picture),
              D3D_OK);
    EXPECT_EQ(info.Width, 1024u);
    EXPECT_EQ(info.Height, 768u);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(picture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto pixel = [&locked](int x, int y) {
        return static_cast<const std::uint32_t*>(locked.pBits)[y * (locked.Pitch / 4) + x] & 0xFFFFFFu;
    };
    // Two neighbouring cells of the checkerboard (each 256 x 192 on screen).
    const std::uint32_t first = pixel(128, 96);
    const std::uint32_t second = pixel(384, 96);
    picture->UnlockRect(0);
    picture->Release();
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
}

TEST_F(DemoLoginTest, LoadingFailuresShowTheirBoxThenTheGeneralOneAndEnd)
{
    struct Case {
        const char* name;
        const char* box;
    };
    const Case cases[] = {
        {"a package removed", "[Error] Failed to load QPK files\n"},
        {"the server refuses", "[Error] Failed to connect to server\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int port = 0;
        loopback::Socket refusing(loopback::BoundNotListening(port));
        Install(port);
        if (std::string(c.box).find("QPK") != std::string::npos)
            std::filesystem::remove(std::filesystem::path(desc.installDir) / "map/Sky.qpk");
        std::filesystem::remove(ScriptPath());
        auto client = Start({"500 WM_KEYDOWN 27 0"});
        const auto code = client->Wait(kEndDeadline);
        ASSERT_TRUE(code.has_value()) << "still running";
        EXPECT_EQ(*code, 0);
        const std::string errors = ReadWholeFile(StderrPath());
        std::size_t const own = errors.find(c.box);
        ASSERT_NE(own, std::string::npos) << errors;
        EXPECT_NE(errors.find("[Error] Failed to initialize Quor\n", own), std::string::npos) << errors;
        std::filesystem::remove_all(desc.installDir);
    }
}

} // namespace
