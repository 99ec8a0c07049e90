// QuorClient on the demo installation against the scripted login and channel servers, on to the
// character select scene: the channel server's list shows the select window after the spin,
// the create view and its class arrow, back, a click on the first character turns the camera
// to it and shows its information, Game Start sends the world entry, and closing the client
// sends the logout.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ScriptedClientRun.h"
#include "d3d9/RecordingDevice.h"
#include "d3dx9/D3DX9Tex.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/DemoInstallWriter.h"

namespace {

using namespace std::chrono_literals;
using namespace scriptedclient;

// Two characters whose ids differ from their slots: a master of two rebirths with a graded
// weapon and a head, and a Hangul name (code page 949) busy at the auction wearing an item
// type no table has. A keep-alive may come at any point.
const char* const kScenario = R"({"listeners": [
  {"name": "login", "steps": [
      {"expect": {"opcode": "0x4401", "fields": [["str", "tester"], ["str", "0"], ["u32", 1],
                                                 ["str", "tester|a|b|"], ["str", "rest"]]}},
      {"send": [
        {"opcode": "0x4402", "fields": [["u8", 0], ["u32", 168496141], ["u8", 90]]},
        {"opcode": "0x4404", "fields": [["u8", 3], ["str", "Aster"], ["str", "The first world"], ["u8", 1],
            ["u8", 5], ["str", "Aster-1"], ["str", "Open to all"], ["u8", 0], ["u16", 100], ["str", "127.0.0.1"],
            ["u32", "$port:channel"]]},
        {"opcode": "0x4406", "fields": [["u16", 1], ["u8", 3], ["u8", 5], ["u8", 1], ["u16", 10]]}]},
      {"expect_close": true}]},
  {"name": "channel",
   "tolerate": [{"opcode": "0x442B", "fields": [["u32", null], ["u8", null], ["u8", null]]}],
   "steps": [
      {"expect": {"opcode": "0x4407", "fields": [["str", "tester"], ["u32", 168496141], ["u8", 5], ["u16", 357]]}},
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
        ["u16", 0], ["u8", 0], ["u8", 0], ["str", ""], ["u8", 7], ["u8", 0]]}]},
      {"expect": {"opcode": "0x4301", "fields": [["u32", 7001], ["u32", 168496141]]}},
      {"expect": {"opcode": "0x4303", "fields": [["u8", 1], ["u8", 0]]}},
      {"expect_close": true}]}
]})";

std::vector<std::string> ClickControl(int window, int control)
{
    QuorTools::DemoControlRect rect;
    EXPECT_TRUE(QuorTools::DemoControlPlace(window, control, rect)) << window << "/" << control;
    return Click(rect.CentreX(), rect.CentreY());
}

// A capture's pixels as 0xAARRGGBB rows of 1024.
struct Picture {
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

bool ReadPicture(const std::string& path, Picture& out)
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

// The centre of the pixels, above the windows, whose leading channel is the colour's and leads
// the other two by 50 (the lit and fogged body keeps its hue); false when there are too few.
bool FindHue(const Picture& picture, std::uint32_t colour, int& x, int& y)
{
    const auto channels = [](std::uint32_t c) {
        return std::array<int, 3>{static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                  static_cast<int>(c & 0xFF)};
    };
    const std::array<int, 3> wanted = channels(colour);
    int lead = 0;
    for (int i = 1; i < 3; ++i)
        if (wanted[i] > wanted[lead])
            lead = i;
    long sumX = 0, sumY = 0, count = 0;
    for (int py = 0; py < 600 && py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px) {
            const std::array<int, 3> c = channels(picture.At(px, py));
            if (c[lead] > c[(lead + 1) % 3] + 50 && c[lead] > c[(lead + 2) % 3] + 50) {
                sumX += px;
                sumY += py;
                ++count;
            }
        }
    if (count < 30)
        return false;
    x = static_cast<int>(sumX / count);
    y = static_cast<int>(sumY / count);
    return true;
}

class CharSelectTest : public scriptedclient::ScriptedClientTest {};

TEST_F(CharSelectTest, SelectCreateReturnPickAndGameStart)
{
    scripted::Server server(kScenario, 90);
    ASSERT_GT(server.Port("login"), 0);
    ASSERT_GT(server.Port("channel"), 0);
    ASSERT_NO_FATAL_FAILURE(WriteInstallation(server.Port("login")));
    const std::filesystem::path capture = kArtefacts / "select-view.png";
    std::filesystem::remove(capture);

    AppendScript({"500 WM_KEYDOWN 27 0"});
    ChildProcess client(kClient, {"tester|a|b|rest"}, ClientEnvironment(), StderrPath());
    ASSERT_TRUE(client.Started());
    const auto logged = [&](const char* text) { return server.Log().find(text) != std::string::npos; };
    ASSERT_TRUE(WaitFor(
        client, [&] { return logged("login: the client closed the connection"); }, 60))
        << ReadWholeFile(StderrPath()) << server.Log();
    AppendScript({"+0 WM_KEYUP 27 0"});

    // World row 0, channel row 0, then the server window's OK.
    std::vector<std::string> picks;
    for (const auto& lines : {Click(440, 242), Click(540, 242), Click(574 + 48, 640 + 14)})
        picks.insert(picks.end(), lines.begin(), lines.end());
    AppendScript(picks);
    ASSERT_TRUE(WaitFor(
        client, [&] { return logged("channel: sent 0x440a"); }, 60))
        << ReadWholeFile(StderrPath()) << server.Log();

    // The select window is shown by the frame after the list; the spin and its fade are over
    // three seconds later.
    AppendScript({"wait shown 61 20000", "+3000 capture select-view"});
    ASSERT_TRUE(WaitFor(
        client, [&] { return std::filesystem::exists(capture) && std::filesystem::file_size(capture) > 0; }, 60))
        << ReadWholeFile(StderrPath());

    // The create view with its previews, the next class, and back.
    std::vector<std::string> steps = ClickControl(61, 0);
    steps.push_back("+2500 capture create-view");
    for (const auto& lines : {ClickControl(35, 1)})
        steps.insert(steps.end(), lines.begin(), lines.end());
    steps.push_back("+500 capture create-view-2");
    for (const auto& lines : {ClickControl(61, 3)})
        steps.insert(steps.end(), lines.begin(), lines.end());
    steps.push_back("+1500 capture select-again");
    AppendScript(steps);
    const std::filesystem::path again = kArtefacts / "select-again.png";
    ASSERT_TRUE(WaitFor(
        client, [&] { return std::filesystem::exists(again) && std::filesystem::file_size(again) > 0; }, 60))
        << ReadWholeFile(StderrPath());
    std::this_thread::sleep_for(300ms);

    // Slot 0's body (class 1) by its hue; a click there turns the camera to it. The view may still
    // be spinning back into place: click only once two captures agree on where the body stands.
    Picture picture;
    ASSERT_TRUE(ReadPicture(again.string(), picture));
    int bodyX = 0;
    int bodyY = 0;
    ASSERT_TRUE(FindHue(picture, QuorTools::kDemoBodyColours[0], bodyX, bodyY)) << "slot 0's body not in the capture";
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::string name = "select-steady-" + std::to_string(attempt);
        const std::filesystem::path steady = kArtefacts / (name + ".png");
        std::filesystem::remove(steady);
        AppendScript({"+500 capture " + name});
        ASSERT_TRUE(WaitFor(
            client, [&] { return std::filesystem::exists(steady) && std::filesystem::file_size(steady) > 0; }, 60))
            << ReadWholeFile(StderrPath());
        std::this_thread::sleep_for(300ms);
        Picture next;
        ASSERT_TRUE(ReadPicture(steady.string(), next));
        int x = 0;
        int y = 0;
        ASSERT_TRUE(FindHue(next, QuorTools::kDemoBodyColours[0], x, y)) << "slot 0's body not in " << name;
        std::filesystem::remove(steady);
        const bool still = std::abs(x - bodyX) <= 2 && std::abs(y - bodyY) <= 2;
        picture = std::move(next);
        bodyX = x;
        bodyY = y;
        if (still)
            break;
    }
    const std::filesystem::path info = kArtefacts / "select-info.png";
    std::filesystem::remove(info);
    std::vector<std::string> pick = Click(bodyX, bodyY);
    pick.push_back("+2500 capture select-info");
    AppendScript(pick);
    ASSERT_TRUE(WaitFor(
        client, [&] { return std::filesystem::exists(info) && std::filesystem::file_size(info) > 0; }, 60))
        << ReadWholeFile(StderrPath());
    std::this_thread::sleep_for(300ms);
    // The information window is up: its panel's colour where it stands.
    Picture infoPicture;
    ASSERT_TRUE(ReadPicture(info.string(), infoPicture));
    QuorTools::DemoControlRect panel;
    ASSERT_TRUE(QuorTools::DemoFramePlace(38, panel));
    const auto nearPanel = [](std::uint32_t p) {
        const std::uint32_t q = QuorTools::kDemoInfoPanelColour;
        for (int shift : {16, 8, 0}) {
            const int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF);
            if (d < -24 || d > 24)
                return false;
        }
        return true;
    };
    const int probeX = panel.left + 4;
    const int probeY = panel.top + panel.height - 4;
    EXPECT_TRUE(nearPanel(infoPicture.At(probeX, probeY))) << std::hex << infoPicture.At(probeX, probeY);
    // Before the pick it was not there.
    EXPECT_FALSE(nearPanel(picture.At(probeX, probeY))) << std::hex << picture.At(probeX, probeY);

    // Game Start: the channel server sees the world entry with slot 0's id.
    AppendScript(ClickControl(61, 1));
    ASSERT_TRUE(WaitFor(
        client, [&] { return logged("channel: recv 0x4301"); }, 60))
        << ReadWholeFile(StderrPath()) << server.Log();
    ASSERT_NO_FATAL_FAILURE(CloseAndExpectCleanEnd(client, server));
    // The select window came: the wait for it did not run out.
    const std::string errors = ReadWholeFile(StderrPath());
    EXPECT_EQ(errors.find("input script: timed out"), std::string::npos) << errors;
}

} // namespace
