// QuorClient on the demo installation against the scripted login and channel servers, on to the
// character select scene: the channel server's list shows the select window after the spin,
// the create view and its class arrow, back, a click on the first character turns the camera
// to it and shows its information, the delete button's confirmation is cancelled and then
// confirmed twice (the delete goes), Game Start sends the world entry, and closing the client
// sends the logout. A second run creates characters: a forbidden character, a taken name, a new
// one, which is then deleted.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ScriptedClientRun.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/DemoInstallWriter.h"

namespace {

using namespace std::chrono_literals;
using namespace scriptedclient;

// Two characters whose ids differ from their slots: a master of two rebirths with a graded
// weapon and a head, and a Hangul name (code page 949) busy at the auction wearing an item
// type no table has. A keep-alive may come at any point.
const std::string kScenario = std::string(R"({"listeners": [
)") + kAsterLogin + R"(,
  {"name": "channel",
   "tolerate": [{"opcode": "0x442B", "fields": [["u32", null], ["u8", null], ["u8", null]]}],
   "steps": [
)" + kTwoCharacterList + R"(,
      {"expect": {"opcode": "0x4425", "fields": [["u32", 7001]]}},
      {"expect": {"opcode": "0x4301", "fields": [["u32", 7001], ["u32", 168496141]]}},
      {"expect": {"opcode": "0x4303", "fields": [["u8", 1], ["u8", 0]]}},
      {"expect_close": true}]}
]})";

// The third character the create part makes: "Newbie2", a Mage (class 2), id 7003.
constexpr const char* kNewbie2 =
    R"(["u32", 3], ["u32", 7003], ["str", "Newbie2"], ["u8", 2], ["u16", 1], ["u16", 300], ["u16", 310],
        ["u16", 120], ["u16", 130], ["u16", 11], ["u16", 12], ["u16", 13], ["u16", 14], ["u32", 99], ["str", ""],
        ["str", ""], ["u16", 0], ["u8", 0], ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0],
        ["u16", 0], ["u8", 0], ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0],
        ["u16", 0], ["u8", 0], ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0],
        ["u16", 0], ["u8", 0], ["u8", 0], ["str", ""], ["u8", 0], ["u8", 0])";

// The two-character road, then a create part: "Newbie" is taken (2), "Newbie2" is made (0) and
// the list holds three; the third is deleted and the list holds two again; the client's close
// sends the logout.
std::string CreateAndDeleteScenario()
{
    const std::string list = kTwoCharacterList;
    // The list message of the two-character road, from its send step on.
    const std::size_t send = list.find(R"({"send": [{"opcode": "0x440A")");
    EXPECT_NE(send, std::string::npos);
    const std::string twoList = list.substr(send);
    std::string threeList = twoList;
    // After the second character, at the list's end.
    const std::string close = "]}]}";
    threeList.replace(threeList.rfind(close), close.size(), ",\n        " + std::string(kNewbie2) + close);
    const std::string count = R"({"opcode": "0x440A", "fields": [["u8", 2],)";
    threeList.replace(threeList.find(count), count.size(), R"({"opcode": "0x440A", "fields": [["u8", 3],)");
    return std::string(R"({"listeners": [
)") + kAsterLogin +
           R"(,
  {"name": "channel",
   "tolerate": [{"opcode": "0x442B", "fields": [["u32", null], ["u8", null], ["u8", null]]}],
   "steps": [
)" + list + R"(,
      {"expect": {"opcode": "0x440B", "fields": [["u8", 2], ["str", "Newbie"]]}},
      {"send": [{"opcode": "0x440C", "fields": [["u8", 2], ["u32", 0]]}]},
      {"expect": {"opcode": "0x440B", "fields": [["u8", 2], ["str", "Newbie2"]]}},
      {"send": [{"opcode": "0x440C", "fields": [["u8", 0], ["u32", 0]]}]},
      {"expect": {"opcode": "0x4409", "fields": []}},
)" + threeList +
           R"(,
      {"expect": {"opcode": "0x4425", "fields": [["u32", 7003]]}},
      {"send": [{"opcode": "0x4426", "fields": [["u8", 0]]}]},
      {"expect": {"opcode": "0x4409", "fields": []}},
)" + twoList +
           R"(,
      {"expect": {"opcode": "0x4303", "fields": [["u8", 1], ["u8", 0]]}},
      {"expect_close": true}]}
]})";
}

// The confirmation notice as it is shown, at (400, 300): a dark, translucent frame of 300 x 150
// with the text control at (20, 20) inside.
constexpr int kNoticeLeft = 400;
constexpr int kNoticeTop = 300;
constexpr int kNoticeWidth = 300;
constexpr int kNoticeHeight = 150;
// The first text line, inside the text control's rim.
constexpr int kFirstLineLeft = kNoticeLeft + 32;
constexpr int kFirstLineRight = kNoticeLeft + 268;
constexpr int kFirstLineTop = kNoticeTop + 42;
constexpr int kFirstLineBottom = kNoticeTop + 56;

// A button of the notice where it is shown, whatever place the layout gives the frame.
std::vector<std::string> ClickNotice(int button)
{
    QuorTools::DemoControlRect frame;
    QuorTools::DemoControlRect rect;
    EXPECT_TRUE(QuorTools::DemoFramePlace(55, frame));
    EXPECT_TRUE(QuorTools::DemoControlPlace(55, button, rect)) << button;
    return Click(kNoticeLeft + rect.left - frame.left + rect.width / 2,
                 kNoticeTop + rect.top - frame.top + rect.height / 2);
}

bool IsWhite(std::uint32_t p)
{
    return ((p >> 16) & 0xFF) >= 0xE0 && ((p >> 8) & 0xFF) >= 0xE0 && (p & 0xFF) >= 0xE0;
}

int WhiteCount(const Picture& picture)
{
    int count = 0;
    for (int y = kFirstLineTop; y < kFirstLineBottom; ++y)
        for (int x = kFirstLineLeft; x < kFirstLineRight; ++x)
            count += IsWhite(picture.At(x, y)) ? 1 : 0;
    return count;
}

int WhiteDifference(const Picture& a, const Picture& b)
{
    int count = 0;
    for (int y = kFirstLineTop; y < kFirstLineBottom; ++y)
        for (int x = kFirstLineLeft; x < kFirstLineRight; ++x)
            count += IsWhite(a.At(x, y)) != IsWhite(b.At(x, y)) ? 1 : 0;
    return count;
}

// The share of the band below the buttons, along the frame's whole width, that is dark.
double DarkShareBelowButtons(const Picture& picture)
{
    int dark = 0, all = 0;
    for (int y = kNoticeTop + kNoticeHeight - 10; y < kNoticeTop + kNoticeHeight - 2; ++y) {
        for (int x = kNoticeLeft + 4; x < kNoticeLeft + kNoticeWidth - 4; ++x, ++all) {
            const std::uint32_t p = picture.At(x, y);
            dark += ((p >> 16) & 0xFF) <= 64 && ((p >> 8) & 0xFF) <= 64 && (p & 0xFF) <= 64 ? 1 : 0;
        }
    }
    return static_cast<double>(dark) / all;
}

// The frame's panel darkens the scene below the buttons, and the text's first line is white. The
// panel is translucent: a flake of the scene's snow behind it shows through as grey, so the band
// is mostly dark, not wholly.
void ExpectNoticeAt(const Picture& before, const Picture& shown, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_GE(DarkShareBelowButtons(shown), 0.8);
    EXPECT_LT(DarkShareBelowButtons(before), 0.5);
    EXPECT_GT(WhiteCount(shown), 100);
}

using CharSelectTest = scriptedclient::ScriptedClientTest;

TEST_F(CharSelectTest, SelectCreateReturnPickAndGameStart)
{
    scripted::Server server(kScenario.c_str(), 90);
    ASSERT_GT(server.Port("login"), 0);
    ASSERT_GT(server.Port("channel"), 0);
    ASSERT_NO_FATAL_FAILURE(WriteInstallation(server.Port("login")));
    const std::filesystem::path capture = kArtefacts / "select-view.png";
    std::filesystem::remove(capture);

    AppendScript({"500 WM_KEYDOWN 27 0"});
    ChildProcess client(kClient, {"tester|a|b|rest"}, ClientEnvironment(), StderrPath());
    ASSERT_TRUE(client.Started());
    ASSERT_NO_FATAL_FAILURE(OnToTheCharacterList(client, server));
    const auto logged = [&](const char* text) { return server.Log().find(text) != std::string::npos; };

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

    // Slot 0's body (class 1) by its hue; a click there turns the camera to it. The idle camera
    // circles the characters without pause, so the body comes back under the mouse once a turn:
    // the button goes down once the body lies under the mouse as the next frame tests the press,
    // whatever the frame rate; the capture waits for the information window the turn's end opens.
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
    // The hover goes to the last slot the mouse's ray meets, so the point must be one where
    // slot 1's body (class 3) stands clear of slot 0's.
    Picture picture;
    int bodyX = 0;
    int bodyY = 0;
    for (int attempt = 0;; ++attempt) {
        ASSERT_LT(attempt, 20) << "slot 0's body never stood clear of slot 1's";
        const std::string name = "select-clear-" + std::to_string(attempt);
        const std::filesystem::path clear = kArtefacts / (name + ".png");
        std::filesystem::remove(clear);
        AppendScript({"+1000 capture " + name});
        ASSERT_TRUE(WaitFor(
            client, [&] { return std::filesystem::exists(clear) && std::filesystem::file_size(clear) > 0; }, 60))
            << ReadWholeFile(StderrPath());
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(ReadPicture(clear.string(), picture));
        std::filesystem::remove(clear);
        ASSERT_TRUE(FindHue(picture, QuorTools::kDemoBodyColours[0], bodyX, bodyY)) << "slot 0's body not in " << name;
        int otherX = 0;
        int otherY = 0;
        if (!FindHue(picture, QuorTools::kDemoBodyColours[2], otherX, otherY) || std::abs(otherX - bodyX) > 90 ||
            std::abs(otherY - bodyY) > 110)
            break;
    }
    const std::filesystem::path info = kArtefacts / "select-info.png";
    std::filesystem::remove(info);
    AppendScript({"+300 WM_MOUSEMOVE 0 " + Point(bodyX, bodyY), "wait under 0 120000",
                  "+0 WM_LBUTTONDOWN 1 " + Point(bodyX, bodyY), "wait frames 2 10000",
                  "+0 WM_LBUTTONUP 0 " + Point(bodyX, bodyY), "wait shown 38 60000", "+0 capture select-info"});
    ASSERT_TRUE(WaitFor(
        client, [&] { return std::filesystem::exists(info) && std::filesystem::file_size(info) > 0; }, 150))
        << ReadWholeFile(StderrPath());
    std::this_thread::sleep_for(300ms);
    Picture infoPicture;
    ASSERT_TRUE(ReadPicture(info.string(), infoPicture));
    // The information window is up: its panel's colour where it stands; before the pick it was
    // not there.
    EXPECT_TRUE(nearPanel(infoPicture.At(probeX, probeY))) << std::hex << infoPicture.At(probeX, probeY);
    EXPECT_FALSE(nearPanel(picture.At(probeX, probeY))) << std::hex << picture.At(probeX, probeY);

    // Delete: the confirmation comes up over the scene; Cancel closes it and sends nothing.
    const std::filesystem::path deleteNotice = kArtefacts / "delete-notice.png";
    const std::filesystem::path deleteFinal = kArtefacts / "delete-final.png";
    std::filesystem::remove(deleteNotice);
    std::filesystem::remove(deleteFinal);
    std::vector<std::string> ask = ClickControl(61, 3);
    ask.push_back("wait shown 55 5000");
    ask.push_back("+300 capture delete-notice");
    for (const auto& lines : {ClickNotice(2)})
        ask.insert(ask.end(), lines.begin(), lines.end());
    AppendScript(ask);
    ASSERT_TRUE(WaitFor(
        client, [&] { return std::filesystem::exists(deleteNotice) && std::filesystem::file_size(deleteNotice) > 0; },
        60))
        << ReadWholeFile(StderrPath());
    // Delete again, Ok: the final warning in its place.
    std::vector<std::string> confirm = ClickControl(61, 3);
    confirm.push_back("wait shown 55 5000");
    for (const auto& lines : {ClickNotice(1)})
        confirm.insert(confirm.end(), lines.begin(), lines.end());
    confirm.push_back("+300 capture delete-final");
    AppendScript(confirm);
    ASSERT_TRUE(WaitFor(
        client, [&] { return std::filesystem::exists(deleteFinal) && std::filesystem::file_size(deleteFinal) > 0; },
        60))
        << ReadWholeFile(StderrPath());
    std::this_thread::sleep_for(300ms);
    Picture noticePicture;
    Picture finalPicture;
    ASSERT_TRUE(ReadPicture(deleteNotice.string(), noticePicture));
    ASSERT_TRUE(ReadPicture(deleteFinal.string(), finalPicture));
    ExpectNoticeAt(infoPicture, noticePicture, "delete-notice");
    ExpectNoticeAt(infoPicture, finalPicture, "delete-final");
    // Another first line: the two texts' white pixels differ.
    EXPECT_GT(WhiteDifference(noticePicture, finalPicture), 20);
    // Ok on the final warning: the delete goes before the world entry.
    AppendScript(ClickNotice(1));
    ASSERT_TRUE(WaitFor(
        client, [&] { return logged("channel: recv 0x4425"); }, 60))
        << ReadWholeFile(StderrPath()) << server.Log();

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

// Pixels of the system message list's lines (10, 550 on, 20 high each) that `wanted` takes.
template<typename Wanted> int ListPixels(const Picture& picture, int firstLine, int lines, Wanted wanted)
{
    int count = 0;
    for (int y = 550 + 20 * firstLine; y < 550 + 20 * (firstLine + lines); ++y)
        for (int x = 10; x < 200; ++x)
            count += wanted(picture.At(x, y)) ? 1 : 0;
    return count;
}

bool IsRed(std::uint32_t p)
{
    return ((p >> 16) & 0xFF) >= 0xE0 && ((p >> 8) & 0xFF) <= 0x40 && (p & 0xFF) <= 0x40;
}

// The create view: a name with a forbidden character is refused on the spot, a taken one by the
// server, a free one is made and the list holds three; at three "Create a Character" is hidden
// and its event refused; the new character is picked by its body and deleted.
TEST_F(CharSelectTest, CreateRefusedTakenMadeAndDeleted)
{
    const std::string scenario = CreateAndDeleteScenario();
    scripted::Server server(scenario.c_str(), 90);
    ASSERT_GT(server.Port("login"), 0);
    ASSERT_GT(server.Port("channel"), 0);
    ASSERT_NO_FATAL_FAILURE(WriteInstallation(server.Port("login")));
    for (const char* name : {"name-refused", "name-taken", "three-characters", "select-refusal"})
        std::filesystem::remove(kArtefacts / (std::string(name) + ".png"));
    const auto times = [&server](const char* text) {
        const std::string log = server.Log();
        int count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    };
    const auto append = [](std::vector<std::string>& to, const std::vector<std::string>& lines) {
        to.insert(to.end(), lines.begin(), lines.end());
    };

    AppendScript({"500 WM_KEYDOWN 27 0"});
    ChildProcess client(kClient, {"tester|a|b|rest"}, ClientEnvironment(), StderrPath());
    ASSERT_TRUE(client.Started());
    ASSERT_NO_FATAL_FAILURE(OnToTheCharacterList(client, server));
    // Waits for the capture the script takes and reads it.
    const auto awaitCapture = [&](const char* name, Picture& picture) {
        const std::filesystem::path path = kArtefacts / (std::string(name) + ".png");
        const bool taken = WaitFor(
            client, [&] { return std::filesystem::exists(path) && std::filesystem::file_size(path) > 0; }, 60);
        std::this_thread::sleep_for(300ms);
        return taken && ReadPicture(path.string(), picture);
    };

    // The create view, the next class (Mage), "ab cd" typed: refused before anything is sent.
    std::vector<std::string> steps = {"wait shown 61 20000"};
    append(steps, ClickControl(61, 0));
    steps.push_back("wait shown 62 10000");
    append(steps, ClickControl(35, 1));
    append(steps, ClickControl(62, 4));
    steps.push_back("+100 TEXTINPUT ab cd");
    append(steps, ClickControl(62, 2));
    steps.push_back("+500 capture name-refused");
    AppendScript(steps);
    Picture refused;
    ASSERT_TRUE(awaitCapture("name-refused", refused)) << ReadWholeFile(StderrPath());
    EXPECT_GT(ListPixels(refused, 0, 1, IsRed), 40);

    // The edit and the button are back: the text cleared, "Newbie" typed and sent; taken.
    steps = ClickControl(62, 4);
    for (int i = 0; i < 5; ++i)
        steps.push_back("+50 WM_KEYDOWN 8 0");
    steps.push_back("+100 TEXTINPUT Newbie");
    append(steps, ClickControl(62, 2));
    AppendScript(steps);
    ASSERT_TRUE(WaitFor(
        client, [&] { return times("channel: sent 0x440c") == 1; }, 60))
        << ReadWholeFile(StderrPath()) << server.Log();
    AppendScript({"+500 capture name-taken"});
    Picture taken;
    ASSERT_TRUE(awaitCapture("name-taken", taken)) << ReadWholeFile(StderrPath());
    EXPECT_GT(ListPixels(taken, 1, 1, IsRed), 40);
    EXPECT_EQ(ListPixels(refused, 1, 1, IsRed), 0);

    // "Newbie2" is made; the list of three comes and the select view shows them.
    steps = {"+100 TEXTINPUT 2"};
    append(steps, ClickControl(62, 2));
    AppendScript(steps);
    ASSERT_TRUE(WaitFor(
        client, [&] { return times("channel: sent 0x440a") == 2; }, 60))
        << ReadWholeFile(StderrPath()) << server.Log();
    AppendScript({"wait shown 61 10000", "+3000 capture three-characters", "+500 WM_UI_EVENT 61 0",
                  "+500 capture select-refusal"});
    Picture three;
    Picture refusal;
    ASSERT_TRUE(awaitCapture("three-characters", three)) << ReadWholeFile(StderrPath());
    ASSERT_TRUE(awaitCapture("select-refusal", refusal)) << ReadWholeFile(StderrPath());
    for (std::size_t slot : {0u, 1u, 2u}) {
        int x = 0;
        int y = 0;
        EXPECT_TRUE(FindHue(three, QuorTools::kDemoBodyColours[slot == 2 ? 1 : slot * 2], x, y)) << slot;
    }
    // "Create a Character" is hidden at three; its event is refused with a white line (the
    // select view came with the lists cleared).
    const auto white = [](std::uint32_t p) { return (p & 0xF0F0F0) == 0xF0F0F0; };
    EXPECT_GE(ListPixels(refusal, 0, 4, white), ListPixels(three, 0, 4, white) + 40);

    // The new character, picked by its body's hue, deleted after the two confirmations.
    int bodyX = 0;
    int bodyY = 0;
    ASSERT_TRUE(FindHue(three, QuorTools::kDemoBodyColours[1], bodyX, bodyY));
    steps = {"+300 WM_MOUSEMOVE 0 " + Point(bodyX, bodyY), "wait under 2 120000",
             "+0 WM_LBUTTONDOWN 1 " + Point(bodyX, bodyY), "wait frames 2 10000",
             "+0 WM_LBUTTONUP 0 " + Point(bodyX, bodyY),   "+2500 WM_MOUSEMOVE 0 0"};
    append(steps, ClickControl(61, 3));
    steps.push_back("wait shown 55 5000");
    append(steps, ClickNotice(1));
    steps.push_back("+300 WM_MOUSEMOVE 0 0");
    append(steps, ClickNotice(1));
    AppendScript(steps);
    ASSERT_TRUE(WaitFor(
        client, [&] { return times("channel: sent 0x440a") == 3; }, 150))
        << ReadWholeFile(StderrPath()) << server.Log();

    AppendScript({"wait shown 61 10000"});
    ASSERT_NO_FATAL_FAILURE(CloseAndExpectCleanEnd(client, server));
    const std::string errors = ReadWholeFile(StderrPath());
    EXPECT_EQ(errors.find("input script: timed out"), std::string::npos) << errors;
}

} // namespace
