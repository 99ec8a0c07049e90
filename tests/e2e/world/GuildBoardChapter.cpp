// The guild's page and bulletin board: the own character becomes master of "Lantern" and the
// page arrives open with its facts; the bulletin tab lists three messages in key order, two
// clicks on the second row read it, and the record tab writes a message of a title and one line,
// which the channel records.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/DemoInstallWriter.h"

namespace {

using scriptedclient::Click;
using scriptedclient::ClickControl;
using worldroad::CountNear;

constexpr int kBoard = 111;
constexpr int kMessage = 112;
constexpr int kWrite = 113;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// The list's rows: 240 wide from (760, 80), 20 high.
constexpr int kRowLeft = 760;
constexpr int kRowRight = 1000;
constexpr int kRowTop = 80;
constexpr int kRowHeight = 20;

const std::string kEnter = "WM_KEYDOWN 13 " + std::to_string(28 << 16 | 1);

// Guild 77 with the own character as its master; its page with fame 250, 9 members, ranking 3,
// a war schedule and a fund of 1,234,000. Then the list of three, the message and the write.
const std::string kSteps = R"(
      {"send": [{"opcode": "0x3A35", "fields": [["u32", 77], ["str", "Lantern"], ["u32", 1],
          ["u32", 1], ["str", "Master"], ["u32", 7001], ["str", "Hero"], ["str", ""], ["u8", 1], ["u8", 1]]},
        {"opcode": "0x3A3B", "fields": [["u8", 1], ["u32", 77], ["str", "Lantern"], ["u32", 0], ["str", "Hero"],
          ["u32", 0], ["u8", 0], ["u32", 0], ["u32", 250], ["u8", 0], ["u32", 3], ["u32", 0], ["str", "Moth"],
          ["str", ""], ["u32", 19551], ["u8", 0], ["u32", 5], ["u32", 3], ["u32", 1], ["u32", 1], ["u32", 9],
          ["str", ""], ["u32", 0], ["u32", 1234000]]}]},
      {"expect": {"opcode": "0x3A48", "fields": [["u32", 77]]}},
      {"send": [{"opcode": "0x3A49", "fields": [["u8", 0], ["u8", 3],
          ["u32", 30], ["u32", 45000], ["str", "Thirty"],
          ["u32", 10], ["u32", 44000], ["str", "Ten"],
          ["u32", 20], ["u32", 44500], ["str", "Twenty"]]}]},
      {"expect": {"opcode": "0x3A4A", "fields": [["u32", 77], ["u32", 20]]}},
      {"send": [{"opcode": "0x3A4B", "fields": [["u8", 0], ["u32", 20], ["str", "Twenty"],
          ["str", "Meet at the gate|Bring water"]]}]},
      {"expect": {"opcode": "0x3A4C", "fields": [["u32", 77], ["str", "Hi"], ["str", "See you|||||||"]]}},
      {"send": [{"opcode": "0x3A4D", "fields": [["u8", 0]]}]})";

QuorTools::DemoControlRect Place(int window, int control)
{
    QuorTools::DemoControlRect rect;
    EXPECT_TRUE(QuorTools::DemoControlPlace(window, control, rect)) << window << "/" << control;
    return rect;
}

// White inside a cell, its light top line and the window's light sides left out.
int Glyphs(const worldroad::Picture& picture, const QuorTools::DemoControlRect& rect)
{
    constexpr int kSide = 10;
    constexpr int kTop = 3;
    return CountNear(picture, kWhite, rect.left + kSide, rect.top + kTop, rect.left + rect.width - kSide,
                     rect.top + rect.height - kTop, 40);
}

int RowGlyphs(const worldroad::Picture& picture, int row)
{
    int const top = kRowTop + kRowHeight * row;
    return CountNear(picture, kWhite, kRowLeft, top, kRowRight, top + kRowHeight, 40);
}

// White pixels new in the system message list at the bottom left, down to the main bar (the
// chapters before fill it, and a new line scrolls the others up).
int NewSystemPixels(const worldroad::Picture& before, const worldroad::Picture& after)
{
    const auto white = [](std::uint32_t p) { return worldroad::ColourDistance(p, kWhite) < 40; };
    int count = 0;
    for (int y = 545; y < 712; ++y)
        for (int x = 10; x < 330; ++x)
            count += white(after.At(x, y)) && !white(before.At(x, y)) ? 1 : 0;
    return count;
}
// A line of letters, not a few snowflakes drifting over the list.
constexpr int kNewLinePixels = 60;

void Append(std::vector<std::string>& lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

const bool added = worldroad::AddChapter({
    1900,
    "guildboard",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3a3b", 30));
        road.Script({"wait shown 111 20000"});
        worldroad::Picture picture;
        ASSERT_TRUE(road.Capture("guild-page", picture, 400));

        road.Script(ClickControl(kBoard, 29));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3a49", 30));
        road.Script({"wait shown 115 5000"});
        ASSERT_TRUE(road.Capture("board-list", picture, 400));

        // The second row twice: chosen, then read.
        int const x = kRowLeft + 40;
        int const y = kRowTop + kRowHeight + kRowHeight / 2;
        std::vector<std::string> clicks = Click(x, y);
        Append(clicks, Click(x, y));
        road.Script(clicks);
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3a4b", 30));
        road.Script({"wait shown 112 5000"});
        ASSERT_TRUE(road.Capture("board-message", picture, 400));

        road.Script(ClickControl(kMessage, 7));
        road.Script({"wait shown 113 5000", "+200 TEXTINPUT Hi", "+200 " + kEnter, "+200 TEXTINPUT See you"});
        road.Script(ClickControl(kWrite, 19));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3a4d", 30));
        // The answer's line may take a few slow frames: taken again until it shows.
        worldroad::Picture message;
        ASSERT_TRUE(worldroad::ReadCapture("board-message", message));
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(road.Capture("board-written", picture, 500));
            if (NewSystemPixels(message, picture) >= kNewLinePixels)
                break;
        }
    },
    [](const worldroad::Road&) {
        worldroad::Picture page;
        ASSERT_TRUE(worldroad::ReadCapture("guild-page", page));
        for (int control : {22, 20, 18, 16, 12, 27})
            EXPECT_GE(Glyphs(page, Place(kBoard, control)), 15) << "page control " << control;

        worldroad::Picture list;
        ASSERT_TRUE(worldroad::ReadCapture("board-list", list));
        int const none = RowGlyphs(list, 3);
        for (int row = 0; row < 3; ++row)
            EXPECT_GE(RowGlyphs(list, row), none + 30) << "row " << row;
        EXPECT_LT(none, 10) << "a fourth row";

        worldroad::Picture message;
        ASSERT_TRUE(worldroad::ReadCapture("board-message", message));
        for (int control : {9, 10, 11})
            EXPECT_GE(Glyphs(message, Place(kMessage, control)), 15) << "message control " << control;
        EXPECT_LT(Glyphs(message, Place(kMessage, 12)), 10) << "a third line";

        worldroad::Picture written;
        ASSERT_TRUE(worldroad::ReadCapture("board-written", written));
        EXPECT_GE(NewSystemPixels(message, written), kNewLinePixels) << "no \"Message Recorded\"";
    },
});

} // namespace
