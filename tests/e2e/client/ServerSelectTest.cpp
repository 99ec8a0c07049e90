// QuorClient on the demo installation against the scripted login and channel servers: the
// lists arrive with the login answer in one read, a world and a channel are picked with the
// mouse, the server window's OK connects, and the channel server sees the entry and the
// character list request.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ScriptedClientRun.h"
#include "d3d9/RecordingDevice.h"
#include "d3dx9/D3DX9Tex.h"

namespace {

using namespace scriptedclient;

// World ids and channel ids differ from their rows and arrive out of key order. The world of
// row 0 (id 3) lists its channels at 10, 45, 75 and 95 of 100, one offline and one of capacity
// 0; its row 0 (id 5) is online and not busy.
const char* const kScenario = R"({"listeners": [
  {"name": "login", "steps": [
      {"expect": {"opcode": "0x4401", "fields": [["str", "tester"], ["str", "0"], ["u32", 1],
                                                 ["str", "tester|a|b|"], ["str", "rest"]]}},
      {"send": [
        {"opcode": "0x4402", "fields": [["u8", 0], ["u32", 168496141], ["u8", 90]]},
        {"opcode": "0x4404", "fields": [["u8", 7], ["str", "Dawn"], ["str", "The eastern world"], ["u8", 2],
            ["u8", 4], ["str", "Dawn-2"], ["str", "Quiet nights"], ["u8", 0], ["u16", 100], ["str", "127.0.0.1"], ["u32", "$port:channel"],
            ["u8", 2], ["str", "Dawn-1"], ["str", "Open to all"], ["u8", 0], ["u16", 150], ["str", "127.0.0.1"], ["u32", "$port:channel"]]},
        {"opcode": "0x4404", "fields": [["u8", 3], ["str", "Aster"], ["str", "The first world"], ["u8", 6],
            ["u8", 12], ["str", "Aster-3"], ["str", "Market days"], ["u8", 0], ["u16", 100], ["str", "127.0.0.1"], ["u32", "$port:channel"],
            ["u8", 30], ["str", "Aster-6"], ["str", "Newcomers only"], ["u8", 0], ["u16", 0], ["str", "127.0.0.1"], ["u32", "$port:channel"],
            ["u8", 5], ["str", "Aster-1"], ["str", "Open to all"], ["u8", 0], ["u16", 100], ["str", "127.0.0.1"], ["u32", "$port:channel"],
            ["u8", 20], ["str", "Aster-5"], ["str", "Under repair"], ["u8", 0], ["u16", 100], ["str", "127.0.0.1"], ["u32", "$port:channel"],
            ["u8", 9], ["str", "Aster-2"], ["str", "Trading hours"], ["u8", 0], ["u16", 100], ["str", "127.0.0.1"], ["u32", "$port:channel"],
            ["u8", 14], ["str", "Aster-4"], ["str", "Events tonight"], ["u8", 0], ["u16", 100], ["str", "127.0.0.1"], ["u32", "$port:channel"]]},
        {"opcode": "0x4404", "fields": [["u8", 11], ["str", "Cinder"], ["str", "The western world"], ["u8", 1],
            ["u8", 1], ["str", "Cinder-1"], ["str", "Open to all"], ["u8", 0], ["u16", 200], ["str", "127.0.0.1"], ["u32", "$port:channel"]]},
        {"opcode": "0x4406", "fields": [["u16", 9],
            ["u8", 7], ["u8", 4], ["u8", 1], ["u16", 20],
            ["u8", 7], ["u8", 2], ["u8", 1], ["u16", 140],
            ["u8", 3], ["u8", 12], ["u8", 1], ["u16", 75],
            ["u8", 3], ["u8", 30], ["u8", 1], ["u16", 0],
            ["u8", 3], ["u8", 5], ["u8", 1], ["u16", 10],
            ["u8", 3], ["u8", 20], ["u8", 0], ["u16", 0],
            ["u8", 3], ["u8", 9], ["u8", 1], ["u16", 45],
            ["u8", 3], ["u8", 14], ["u8", 1], ["u16", 95],
            ["u8", 11], ["u8", 1], ["u8", 1], ["u16", 40]]}]},
      {"expect_close": true}]},
  {"name": "channel", "steps": [
      {"expect": {"opcode": "0x4407", "fields": [["str", "tester"], ["u32", 168496141], ["u8", 5], ["u16", 357]]}},
      {"send": [{"opcode": "0x4408", "fields": [["u8", 0], ["u8", 0]]}]},
      {"expect": {"opcode": "0x4409", "fields": []}},
      {"expect_close": true}]}
]})";

class ServerSelectTest : public scriptedclient::ScriptedClientTest {};

// A captured frame, 0xRRGGBB a pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF; }
};

Picture ReadCapture(const std::filesystem::path& path)
{
    Picture picture;
    const std::string png = ReadWholeFile(path.string());
    RecordingDevice device;
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    if (D3DXCreateTextureFromFileInMemoryEx(&device, png.data(), static_cast<UINT>(png.size()), D3DX_DEFAULT_NONPOW2,
                                            D3DX_DEFAULT_NONPOW2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                            D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, &info, nullptr, &texture) != D3D_OK)
        return picture;
    D3DLOCKED_RECT locked{};
    if (texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
        picture.width = static_cast<int>(info.Width);
        picture.height = static_cast<int>(info.Height);
        for (int y = 0; y < picture.height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(locked.pBits) +
                                                                     static_cast<std::size_t>(y) * locked.Pitch);
            picture.pixels.insert(picture.pixels.end(), row, row + picture.width);
        }
        texture->UnlockRect(0);
    }
    texture->Release();
    return picture;
}

bool IsRed(std::uint32_t p)
{
    return ((p >> 16) & 0xFF) > 160 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
}

bool IsWhite(std::uint32_t p)
{
    return ((p >> 16) & 0xFF) >= 235 && ((p >> 8) & 0xFF) >= 235 && (p & 0xFF) >= 235;
}

int CountPixels(const Picture& picture, int left, int top, int right, int bottom, bool (*test)(std::uint32_t))
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += test(picture.At(x, y)) ? 1 : 0;
    return count;
}

TEST_F(ServerSelectTest, PickAWorldAndAChannelThenConnectWithOk)
{
    scripted::Server server(kScenario, 90);
    ASSERT_GT(server.Port("login"), 0);
    ASSERT_GT(server.Port("channel"), 0);
    ASSERT_NO_FATAL_FAILURE(WriteInstallation(server.Port("login")));
    const std::filesystem::path capture = kArtefacts / "login-scene.png";
    const std::filesystem::path later = kArtefacts / "login-scene-later.png";
    std::filesystem::remove(capture);
    std::filesystem::remove(later);

    // Esc stays down until the login: only the logo steps read it.
    AppendScript({"500 WM_KEYDOWN 27 0"});
    ChildProcess client(kClient, {"tester|a|b|rest"}, ClientEnvironment(), StderrPath());
    ASSERT_TRUE(client.Started());
    const auto logged = [&](const char* text) { return server.Log().find(text) != std::string::npos; };

    ASSERT_TRUE(WaitFor(
        client, [&] { return logged("login: recv 0x4401"); }, 60))
        << ReadWholeFile(StderrPath()) << server.Log();
    AppendScript({"+0 WM_KEYUP 27 0"});
    // The client closes the login connection once it has handled the answer.
    ASSERT_TRUE(WaitFor(
        client, [&] { return logged("login: the client closed the connection"); }, 30))
        << ReadWholeFile(StderrPath()) << server.Log();

    std::vector<std::string> picks;
    for (const auto& lines : {Click(440, 242), Click(540, 242)}) // world row 0, then channel row 0
        picks.insert(picks.end(), lines.begin(), lines.end());
    picks.push_back("+300 WM_MOUSEMOVE 0 " + Point(540, 262)); // over channel row 1: its tooltip
    picks.push_back("+2000 capture login-scene");
    // The falling sprites have moved on by more than their size in the second picture.
    picks.push_back("+700 capture login-scene-later");
    AppendScript(picks);
    ASSERT_TRUE(WaitFor(
        client,
        [&] {
            return std::filesystem::exists(later) && std::filesystem::file_size(later) > 0 &&
                   std::filesystem::exists(capture) && std::filesystem::file_size(capture) > 0;
        },
        60))
        << ReadWholeFile(StderrPath());

    // The server window's OK (control 13 of window 106, 96 x 28 at 574, 640).
    AppendScript(Click(574 + 48, 640 + 14));
    ASSERT_TRUE(WaitFor(
        client, [&] { return logged("channel: recv 0x4409"); }, 60))
        << ReadWholeFile(StderrPath()) << server.Log();
    // The channel server's answer to the character list request goes here once it is scripted.
    ASSERT_NO_FATAL_FAILURE(CloseAndExpectCleanEnd(client, server));

    // The offline channel (row 4 of the world) reads "Checking Server" in red.
    const Picture first = ReadCapture(capture);
    const Picture second = ReadCapture(later);
    ASSERT_EQ(first.width, 1024);
    ASSERT_EQ(second.width, 1024);
    EXPECT_GT(CountPixels(first, 610, 312, 700, 332, IsRed), 10);
    EXPECT_EQ(CountPixels(first, 610, 232, 700, 252, IsRed), 0);

    // Each column caption lies within its column (world x 414-467, channel 480-600, status
    // 610-670): white in both pictures is caption text, not a sprite passing by.
    const auto captionPixels = [&](int left, int right) {
        int count = 0;
        for (int y = 206; y < 226; ++y)
            for (int x = left; x < right; ++x)
                count += IsWhite(first.At(x, y)) && IsWhite(second.At(x, y)) ? 1 : 0;
        return count;
    };
    EXPECT_GT(captionPixels(414, 468), 20) << "World";
    EXPECT_GT(captionPixels(480, 601), 20) << "Channel";
    EXPECT_GT(captionPixels(610, 671), 20) << "Status";
    // The panel (x 392-691) is dark; outside it the clear colour is light.
    EXPECT_EQ(captionPixels(395, 414), 0) << "left of the world column";
    EXPECT_EQ(captionPixels(468, 480), 0) << "between world and channel";
    EXPECT_EQ(captionPixels(601, 610), 0) << "between channel and status";
    EXPECT_EQ(captionPixels(671, 690), 0) << "right of the status column, up to the panel's edge";
}

} // namespace
