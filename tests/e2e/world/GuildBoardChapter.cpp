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
using worldroad::CountNear;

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

int RowGlyphs(const worldroad::Picture& picture, int row)
{
    int const top = kRowTop + kRowHeight * row;
    return CountNear(picture, kWhite, kRowLeft, top, kRowRight, top + kRowHeight, 40);
}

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
        using worldroad::Wait;
        // The page's facts as the page holds them.
        road.Script({Wait("shown WND_GUILD_BOARD"), Wait("text WND_GUILD_BOARD 22 Lantern"),
                     Wait("text WND_GUILD_BOARD 20 Hero"), Wait("text WND_GUILD_BOARD 18 9"),
                     Wait("text WND_GUILD_BOARD 12 3"), "wait frames 3 10000", "+0 capture guild-page"});
        road.Script(worldroad::ClickRect(road, "WND_GUILD_BOARD", 29));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3a49", 30));
        road.Script({Wait("shown WND_GUILD_BOARD_LIST"), "wait frames 3 10000"});
        worldroad::Picture picture;
        ASSERT_TRUE(road.Capture("board-list", picture));

        // The second row twice: chosen, then read.
        int const x = kRowLeft + 40;
        int const y = kRowTop + kRowHeight + kRowHeight / 2;
        std::vector<std::string> clicks = Click(x, y);
        Append(clicks, Click(x, y));
        road.Script(clicks);
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3a4b", 30));
        road.Script({Wait("shown WND_GUILD_BOARD_MESSAGE"), Wait("text WND_GUILD_BOARD_MESSAGE 9 Twenty"),
                     Wait("text WND_GUILD_BOARD_MESSAGE 10 Meet%20at%20the%20gate"),
                     Wait("text WND_GUILD_BOARD_MESSAGE 11 Bring%20water")});

        road.Script(worldroad::ClickRect(road, "WND_GUILD_BOARD_MESSAGE", 7));
        road.Script(
            {Wait("shown WND_GUILD_BOARD_WRITE"), "+200 TEXTINPUT Hi", "+200 " + kEnter, "+200 TEXTINPUT See you"});
        road.Script(worldroad::ClickRect(road, "WND_GUILD_BOARD_WRITE", 19));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3a4d", 30));
        road.Script({Wait("message 1 Message%20Recorded")});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road&) {
        // The list's three rows in key order, and no fourth.
        worldroad::Picture list;
        ASSERT_TRUE(worldroad::ReadCapture("board-list", list));
        int const none = RowGlyphs(list, 3);
        for (int row = 0; row < 3; ++row)
            EXPECT_GE(RowGlyphs(list, row), none + 30) << "row " << row;
        EXPECT_LT(none, 10) << "a fourth row";
    },
});

} // namespace
