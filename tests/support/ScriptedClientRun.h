// What the client's runs against the scripted servers share: the demo installation with the
// login server's port, the client started on it with an input script and a capture folder,
// the mouse clicks the script takes, and the checks that the client and the servers ended well.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "ScopedTempDir.h"
#include "ScriptedServer.h"
#include "d3d9/RecordingDevice.h"
#include "d3dx9/D3DX9Tex.h"
#include "data/IndexTable.h"
#include "writers/DemoInstallWriter.h"

namespace scriptedclient {

inline const std::string kClient = std::string(QUOR_BINARY_DIR) + "/bin/QuorClient";
// The captures' folder; QUOR_E2E_ARTEFACTS names another (two runs of one build side by side,
// each with its own, so that neither reads or removes the other's pictures).
inline std::filesystem::path ArtefactsFolder()
{
    const char* own = std::getenv("QUOR_E2E_ARTEFACTS");
    return own != nullptr && *own != '\0' ? std::filesystem::path(own)
                                          : std::filesystem::path(QUOR_BINARY_DIR) / "e2e-artefacts";
}
inline const std::filesystem::path kArtefacts = ArtefactsFolder();

inline std::string Point(int x, int y)
{
    return std::to_string(x | y << 16);
}

// The login listener's road: the login answer with world Aster (id 3) and its channel 5 on the
// channel listener, then the client's close.
inline constexpr const char* kAsterLogin = R"(  {"name": "login", "steps": [
      {"expect": {"opcode": "0x4401", "fields": [["str", "tester"], ["str", "0"], ["u32", 1],
                                                 ["str", "tester|a|b|"], ["str", "rest"]]}},
      {"send": [
        {"opcode": "0x4402", "fields": [["u8", 0], ["u32", 168496141], ["u8", 90]]},
        {"opcode": "0x4404", "fields": [["u8", 3], ["str", "Aster"], ["str", "The first world"], ["u8", 1],
            ["u8", 5], ["str", "Aster-1"], ["str", "Open to all"], ["u8", 0], ["u16", 100], ["str", "127.0.0.1"],
            ["u32", "$port:channel"]]},
        {"opcode": "0x4406", "fields": [["u16", 1], ["u8", 3], ["u8", 5], ["u8", 1], ["u16", 10]]}]},
      {"expect_close": true}]})";
// The channel's first steps: the entry, then a list of two characters whose ids differ from
// their slots: 7001 "Hero" (class 1) in slot 0, a master of two rebirths with a graded weapon and
// a head, and 7002 with a Hangul name (code page 949) busy at the auction wearing an item type no
// table has.
inline constexpr const char* kTwoCharacterList =
    R"(      {"expect": {"opcode": "0x4407", "fields": [["str", "tester"], ["u32", 168496141], ["u8", 5], ["u16", 357]]}},
      {"send": [{"opcode": "0x4408", "fields": [["u8", 0], ["u8", 0]]}]},
      {"expect": {"opcode": "0x4409", "fields": []}},
      {"send": [{"opcode": "0x440A", "fields": [["u8", 2],
        ["u32", 1], ["u32", 7001], ["str", "Hero"], ["u8", 1], ["u16", 100], ["u16", 300], ["u16", 310],
        ["u16", 120], ["u16", 130], ["u16", 11], ["u16", 12], ["u16", 13], ["u16", 14], ["u32", 99], ["str", ""],
        ["str", ""], ["u16", 1750], ["u8", 5], ["u8", 2], ["u16", 3000], ["u8", 0], ["u8", 0],
        ["u16", 0], ["u8", 0], ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0],
        ["u16", 0], ["u8", 0], ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0],
        ["u16", 0], ["u8", 0], ["u8", 0], ["str", ""], ["u8", 0], ["u8", 2],
        ["u32", 2], ["u32", 7002], ["strhex", "b0a1b3aa"], ["u8", 3], ["u16", 45], ["u16", 300], ["u16", 310],
        ["u16", 120], ["u16", 130], ["u16", 11], ["u16", 12], ["u16", 13], ["u16", 14], ["u32", 99], ["str", ""],
        ["str", ""], ["u16", 9999], ["u8", 0], ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0],
        ["u16", 0], ["u8", 0], ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0],
        ["u16", 0], ["u8", 0], ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0],
        ["u16", 0], ["u8", 0], ["u8", 0], ["str", ""], ["u8", 7], ["u8", 0]]}]})";

// A move there, then the button held for two frames: the game polls the button once a frame, so
// a press shorter than a slow frame would go unseen.
inline std::vector<std::string> Click(int x, int y)
{
    // A frame sees the cursor over the point before the press: a ring menu's entry counts a press
    // that comes in the same frame as the cursor's arrival as one of the two it ignores, and
    // the world then takes the press.
    return {"+300 WM_MOUSEMOVE 0 " + Point(x, y), "wait frames 2 10000", "+100 WM_LBUTTONDOWN 1 " + Point(x, y),
            "wait frames 2 10000", "+0 WM_LBUTTONUP 0 " + Point(x, y)};
}

inline std::vector<std::string> ClickControl(int window, int control)
{
    QuorTools::DemoControlRect rect;
    EXPECT_TRUE(QuorTools::DemoControlPlace(window, control, rect)) << window << "/" << control;
    return Click(rect.CentreX(), rect.CentreY());
}

// The answers the client wrote to query lines ("where <id>", "rect <window> <control>"): the text
// after "input script: <asked>: " of each, in the order written.
inline std::vector<std::string> QueryAnswers(const std::string& errors, const std::string& asked)
{
    std::vector<std::string> answers;
    const std::string prefix = "input script: " + asked + ": ";
    for (std::size_t at = errors.find(prefix); at != std::string::npos; at = errors.find(prefix, at + 1)) {
        const std::size_t begin = at + prefix.size();
        const std::size_t end = errors.find('\n', begin);
        if (end == std::string::npos)
            break; // still being written
        answers.push_back(errors.substr(begin, end - begin));
    }
    return answers;
}

// The line a timed-out wait wrote, with what its condition saw; empty when none did.
inline std::string TimedOutWait(const std::string& errors)
{
    const std::size_t at = errors.find("input script: timed out: ");
    return at == std::string::npos ? std::string() : errors.substr(at, errors.find('\n', at) - at);
}

// A capture's pixels as 0xAARRGGBB rows of 1024.
struct Picture {
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline bool ReadPicture(const std::string& path, Picture& out)
{
    const std::string png = ReadWholeFile(path);
    RecordingDevice device;
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    if (png.empty() ||
        D3DXCreateTextureFromFileInMemoryEx(&device, png.data(), static_cast<UINT>(png.size()), D3DX_DEFAULT_NONPOW2,
                                            D3DX_DEFAULT_NONPOW2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                            D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, &info, nullptr, &texture) != D3D_OK)
        return false;
    D3DLOCKED_RECT locked{};
    if (texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK) {
        texture->Release();
        return false;
    }
    out.width = static_cast<int>(info.Width);
    out.height = static_cast<int>(info.Height);
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels[static_cast<std::size_t>(y) * out.width + x] =
                static_cast<const std::uint32_t*>(locked.pBits)[y * (locked.Pitch / 4) + x];
    texture->UnlockRect(0);
    texture->Release();
    return true;
}

// The centre of the pixels at (x, y) for which `wanted(x, y)` holds, in rows above `bottom`;
// false when there are fewer than 30.
template<typename Wanted> bool FindPixels(const Picture& picture, Wanted wanted, int& x, int& y, int bottom)
{
    long sumX = 0, sumY = 0, count = 0;
    for (int py = 0; py < bottom && py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px)
            if (wanted(px, py)) {
                sumX += px;
                sumY += py;
                ++count;
            }
    if (count < 30)
        return false;
    x = static_cast<int>(sumX / count);
    y = static_cast<int>(sumY / count);
    return true;
}

// The centre of the pixels above `bottom` (above the windows), whose leading channel is the colour's and leads
// the other two by 50 (the lit and fogged body keeps its hue); false when there are too few.
inline bool FindHue(const Picture& picture, std::uint32_t colour, int& x, int& y, int bottom = 600)
{
    const auto channels = [](std::uint32_t c) {
        return std::array<int, 3>{static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                  static_cast<int>(c & 0xFF)};
    };
    const std::array<int, 3> want = channels(colour);
    int lead = 0;
    for (int i = 1; i < 3; ++i)
        if (want[i] > want[lead])
            lead = i;
    const auto hue = [&](int px, int py) {
        const std::array<int, 3> c = channels(picture.At(px, py));
        return c[lead] > c[(lead + 1) % 3] + 50 && c[lead] > c[(lead + 2) % 3] + 50;
    };
    return FindPixels(picture, hue, x, y, bottom);
}

class ScriptedClientTest : public ::testing::Test {
protected:
    // How long a loaded machine may take, under the sanitizers, for one of the client's loading
    // steps: from its start through the logos to the login, on to the character list, or into a
    // map. A client that ends on the way ends the wait at once.
    static constexpr int kLoadingSeconds = 240;

    void AppendScript(const std::vector<std::string>& lines)
    {
        std::ofstream out(ScriptPath(), std::ios::app);
        for (const std::string& line : lines)
            out << line << '\n';
    }
    std::string ScriptPath() const { return (dir.Path() / "run.script").string(); }
    std::string StderrPath() const { return (dir.Path() / "run.stderr").string(); }

    // Waits until the predicate holds while the client runs; false on time-out or exit.
    template<typename Predicate> bool WaitFor(ChildProcess& client, Predicate done, int seconds)
    {
        for (int wait = 0; wait < seconds * 10; ++wait) {
            if (done())
                return true;
            if (!client.Running())
                return done();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return done();
    }

    // The demo installation in the test's folder, its server the login listener on `loginPort`;
    // the capture folder made.
    void WriteInstallation(int loginPort)
    {
        desc.installDir = (dir.Path() / "install").string();
        desc.settingsPath = (dir.Path() / "registry.ini").string();
        desc.version = 1;
        desc.server = {"127.0.0.1", loginPort};
        for (const sIndexFileEntry& entry : g_IndexFiles)
            desc.indexFiles.emplace_back(entry.path);
        std::string error;
        ASSERT_TRUE(QuorTools::WriteDemoInstallation(desc, error)) << error;
        std::filesystem::create_directories(kArtefacts);
    }

    // The client's environment on that installation: headless, the script read as it grows,
    // captures into the artefacts folder.
    std::vector<std::string> ClientEnvironment() const
    {
        return {"QUOR_REGISTRY=" + desc.settingsPath,   "QUOR_HEADLESS=1",
                "QUOR_LOCK_DIR=" + dir.Path().string(), "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1",
                "QUOR_INPUT_SCRIPT=" + ScriptPath(),    "QUOR_CAPTURE_DIR=" + kArtefacts.string()};
    }

    // From the login, whose Esc closes the notice, through the server window to the channel:
    // `then` follows the picks in the script.
    void OnToTheChannel(ChildProcess& client, scripted::Server& server, const std::vector<std::string>& then = {})
    {
        const auto logged = [&](const char* text) { return server.Log().find(text) != std::string::npos; };
        ASSERT_TRUE(WaitFor(
            client, [&] { return logged("login: the client closed the connection"); }, kLoadingSeconds))
            << ReadWholeFile(StderrPath()) << server.Log();
        AppendScript({"+0 WM_KEYUP 27 0"});
        // World row 0, channel row 0, then the server window's OK.
        std::vector<std::string> picks;
        for (const auto& lines : {Click(440, 242), Click(540, 242), Click(574 + 48, 640 + 14), then})
            picks.insert(picks.end(), lines.begin(), lines.end());
        AppendScript(picks);
    }

    // On through the channel to its character list.
    void OnToTheCharacterList(ChildProcess& client, scripted::Server& server)
    {
        const auto logged = [&](const char* text) { return server.Log().find(text) != std::string::npos; };
        ASSERT_NO_FATAL_FAILURE(OnToTheChannel(client, server));
        ASSERT_TRUE(WaitFor(
            client, [&] { return logged("channel: sent 0x440a"); }, kLoadingSeconds))
            << ReadWholeFile(StderrPath()) << server.Log();
    }

    // Closes the client's window, then: it exits with 0 and no sanitizer report.
    void CloseAndExpectCleanClientEnd(ChildProcess& client)
    {
        AppendScript({"+100 WM_CLOSE 0 0"});
        const auto code = client.Wait(std::chrono::seconds(90));
        ASSERT_TRUE(code.has_value()) << "still running";
        EXPECT_EQ(*code, 0) << ReadWholeFile(StderrPath());
        const std::string errors = ReadWholeFile(StderrPath());
        EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("ERROR: AddressSanitizer"), std::string::npos) << errors;
    }

    // The clean end of the client, and the servers played their scenario to the end.
    void CloseAndExpectCleanEnd(ChildProcess& client, scripted::Server& server)
    {
        ASSERT_NO_FATAL_FAILURE(CloseAndExpectCleanClientEnd(client));
        EXPECT_EQ(server.Wait(), 0) << server.Log();
        EXPECT_NE(server.Log().find("scenario complete"), std::string::npos) << server.Log();
    }

    ScopedTempDir dir;
    QuorTools::DemoInstallDesc desc;
};

} // namespace scriptedclient
