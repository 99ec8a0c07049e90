// A small hornpipe in the bag: its right click opens the shout window with the line focused;
// each Ok shouts the typed line (kind 10) and leaves the window open for the next one.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "WorldRoad.h"

namespace {

constexpr int kHornSlot = 31;
constexpr int kLine = 2;
constexpr int kOk = 3;
constexpr int kCancel = 4;

// The demo's bag, the horn (class 32, use kind 2) into cell 31 of its first page, then the two
// shouts it sends, each naming the horn's page and slot.
const std::string kSteps = R"(
      {"send": [
        {"opcode": "0x420A", "fields": [["u8", 1], ["u8", 31], ["u32", 9013], ["u16", 8012], ["u8", 32],
          ["u8", 0], ["u16", 8012], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1],
          ["u16", 2], ["u16", 1], ["u16", 1], ["u32", 0]]}]},
      {"expect": {"opcode": "0x3E01", "fields": [["u8", 10], ["u32", 0], ["str", "hi all"], ["u8", 1], ["u8", 31]]}},
      {"expect": {"opcode": "0x3E01", "fields": [["u8", 10], ["u32", 0], ["str", "again"], ["u8", 1], ["u8", 31]]}})";

// The I key, as the keyboard reports it (scan code 23).
constexpr const char* kKeyI = "WM_KEYDOWN 73 1507329";

void Append(std::vector<std::string>& lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

const bool added = worldroad::AddChapter({
    1350,
    "horn",
    "",
    "",
    worldroad::BagSetUpSteps() + "," + kSteps,
    [](worldroad::Road& road) {
        road.Script(worldroad::BagSetUpWaits());
        road.Script(
            {worldroad::Wait("item 0 31 9013"), "+0 " + std::string(kKeyI), worldroad::Wait("shown WND_INVENTORY")});
        worldroad::ControlRect horn;
        ASSERT_TRUE(worldroad::Rect(road, "WND_INVENTORY", 17 + kHornSlot, horn));
        const std::string at = scriptedclient::Point(horn.CentreX(), horn.CentreY());
        std::vector<std::string> lines = {"+300 WM_MOUSEMOVE 0 " + at, "+200 WM_RBUTTONDOWN 2 " + at,
                                          "wait frames 2 10000", "+0 WM_RBUTTONUP 0 " + at,
                                          worldroad::Wait("shown WND_HORNPIPE")};
        road.Script(lines);
        worldroad::ControlRect ok;
        ASSERT_TRUE(worldroad::Rect(road, "WND_HORNPIPE", kOk, ok));
        // Each line is typed once the one before has gone: the Ok that sends a line empties it and
        // gives it the focus again, and text typed before that has run does not reach the line.
        for (const auto& [typed, word] : {std::pair{"hi all", "hi%20all"}, std::pair{"again", "again"}}) {
            road.WaitFromHere();
            lines = {"+200 TEXTINPUT " + std::string(typed),
                     worldroad::Wait("text WND_HORNPIPE " + std::to_string(kLine) + " " + word)};
            Append(lines, scriptedclient::Click(ok.CentreX(), ok.CentreY()));
            road.Script(lines);
            ASSERT_TRUE(road.WaitForLog("recv 0x3e01", 30)) << road.ServerLog();
        }
        // Both shouts leave the window open for the next; its Cancel closes it.
        road.Script({worldroad::Wait("shown WND_HORNPIPE"), "wait frames 3 10000", "+0 capture horn-shouted"});
        road.Script(worldroad::ClickRect(road, "WND_HORNPIPE", kCancel));
        road.Script({worldroad::Wait("hidden WND_HORNPIPE"), "+300 " + std::string(kKeyI),
                     worldroad::Wait("hidden WND_INVENTORY")});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("horn");
        const std::size_t first = log.find("recv 0x3e01");
        ASSERT_NE(first, std::string::npos) << log;
        EXPECT_NE(log.find("recv 0x3e01", first + 1), std::string::npos) << "one shout only:\n" << log;
        worldroad::Picture shouted;
        EXPECT_TRUE(worldroad::ReadCapture("horn-shouted", shouted));
    },
});

} // namespace
