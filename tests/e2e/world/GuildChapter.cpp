// The guild window: the guild list arrives, G opens the guild window with seven names, the online
// marks and the own guild's name; the next page, a member chosen twice asks for its details and a
// third time shows its card; the nickname form gives it "Ace", and a guild announcement shows in
// the notice list. G closes the window again, and the guild is closed, so that no later chapter
// finds the own character in it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/DemoInstallWriter.h"

namespace {

using worldroad::Wait;

constexpr int kRows = 7;
constexpr int kFirstName = 27;
constexpr int kFirstMark = 41;
constexpr int kNextPage = 57;
constexpr int kGiveName = 59;
constexpr int kOwnGuildName = 13;
constexpr int kGiveNameOk = 8;
// The member card's name, level and class.
constexpr int kCardName = 8;
constexpr int kCardLevel = 9;

// The first page's names by rank, and which of them are online.
constexpr const char* kNames[kRows] = {"Hero", "Ann", "Cid", "Dee", "Eve", "Fay", "Gus"};
constexpr bool kOnline[kRows] = {true, true, false, true, false, true, false};

std::vector<std::string> PressG()
{
    return worldroad::KeyPress(71, 0x22);
}

// The first row on page 1 of each member by rank; members 1, 2, 4 and 6 of them online. Behind a
// gate at the end the guild is closed.
constexpr const char* kSteps =
    R"(      {"send": [{"opcode": "0x3A35", "fields": [["u32", 77], ["str", "Lantern"], ["u32", 9],
          ["u32", 1], ["str", "Master"], ["u32", 7001], ["str", "Hero"], ["str", ""], ["u8", 1], ["u8", 1],
          ["u32", 2], ["str", "Second"], ["u32", 7201], ["str", "Ann"], ["str", ""], ["u8", 1], ["u8", 2],
          ["u32", 3], ["str", "Elder"], ["u32", 7202], ["str", "Cid"], ["str", ""], ["u8", 0], ["u8", 3],
          ["u32", 4], ["str", "Manager"], ["u32", 7203], ["str", "Dee"], ["str", ""], ["u8", 1], ["u8", 4],
          ["u32", 5], ["str", "Party"], ["u32", 7204], ["str", "Eve"], ["str", ""], ["u8", 0], ["u8", 1],
          ["u32", 6], ["str", "Member"], ["u32", 7205], ["str", "Fay"], ["str", ""], ["u8", 1], ["u8", 2],
          ["u32", 6], ["str", "Member"], ["u32", 7206], ["str", "Gus"], ["str", ""], ["u8", 0], ["u8", 3],
          ["u32", 6], ["str", "Member"], ["u32", 7207], ["str", "Hal"], ["str", ""], ["u8", 0], ["u8", 4],
          ["u32", 6], ["str", "Member"], ["u32", 7208], ["str", "Ivy"], ["str", ""], ["u8", 0], ["u8", 1]]}]},
      {"expect": {"opcode": "0x3A36", "fields": [["u32", 7207]]}},
      {"send": [{"opcode": "0x3A37", "fields": [["u32", 7207], ["str", ""], ["u32", 6], ["str", "Member"],
          ["str", ""], ["u8", 0], ["u16", 45], ["u8", 2]]}]},
      {"expect": {"opcode": "0x3A3C", "fields": [["u32", 77], ["u32", 7207], ["str", "Ace"]]}},
      {"send": [{"opcode": "0x3A3D", "fields": [["u8", 0], ["u32", 77], ["u32", 7207], ["str", "Ace"]]},
        {"opcode": "0x3A39", "fields": [["u32", 7001], ["u8", 9], ["str", "Meet at noon"]]}]},
      {"gate": "{gates}/guild-over"},
      {"send": [{"opcode": "0x3A1C", "fields": [["u8", 0]]}]})";

const bool guild = worldroad::AddChapter({
    1100,
    "guild",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3a35", 30));
        road.Script({Wait("shown WND_MAIN_BAR")});
        road.Script(PressG());
        road.Script({Wait("shown WND_GUILD"), Wait("text WND_GUILD " + std::to_string(kOwnGuildName) + " Lantern")});
        for (int r = 0; r < kRows; ++r)
            road.Script({Wait("text WND_GUILD " + std::to_string(kFirstName + r) + " " + kNames[r])});
        road.Script({"wait frames 3 10000"});
        worldroad::Picture list;
        ASSERT_TRUE(road.Capture("guild", list));
        // The mark beside each name in the colour of its member's state.
        for (int r = 0; r < kRows; ++r) {
            SCOPED_TRACE(kNames[r]);
            worldroad::ControlRect mark;
            ASSERT_TRUE(worldroad::Rect(road, "WND_GUILD", kFirstMark + r, mark));
            const std::uint32_t hue =
                kOnline[r] ? QuorTools::kDemoGuildOnlineColour : QuorTools::kDemoGuildOfflineColour;
            const std::uint32_t other =
                kOnline[r] ? QuorTools::kDemoGuildOfflineColour : QuorTools::kDemoGuildOnlineColour;
            EXPECT_GE(worldroad::CountNear(list, hue, mark.left, mark.top, mark.right, mark.bottom), 40)
                << "no mark of its state";
            EXPECT_EQ(worldroad::CountNear(list, other, mark.left, mark.top, mark.right, mark.bottom), 0)
                << "the other state's mark";
        }

        // Page 2: Hal in its first row, chosen twice (the details asked for), then a third time
        // for its card.
        const std::string firstRow = std::to_string(kFirstName);
        road.Script(worldroad::ClickRect(road, "WND_GUILD", kNextPage));
        road.Script({Wait("text WND_GUILD " + firstRow + " Hal")});
        const std::vector<std::string> choose = worldroad::ClickRect(road, "WND_GUILD", kFirstName);
        road.Script(choose);
        road.Script(choose);
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3a37", 30));
        road.Script(choose);
        road.Script({Wait("shown WND_GIVE_POSITION"),
                     Wait("text WND_GIVE_POSITION " + std::to_string(kCardName) + " Hal"),
                     Wait("text WND_GIVE_POSITION " + std::to_string(kCardLevel) + " 45")});

        // The nickname form: its message among the system messages, the announcement among the
        // notices.
        road.Script(worldroad::ClickRect(road, "WND_GUILD", kGiveName));
        road.Script({Wait("shown WND_GIVE_NAME"), "+200 TEXTINPUT Ace"});
        road.Script(worldroad::ClickRect(road, "WND_GIVE_NAME", kGiveNameOk));
        road.Script({Wait("message 1 Hal's%20name%20has%20changed%20to%20Ace."), Wait("hidden WND_GIVE_NAME"),
                     Wait("message 2 [Lantern]%20Meet%20at%20noon")});
        road.Script(PressG());
        road.Script({Wait("hidden WND_GUILD"), Wait("hidden WND_GIVE_POSITION")});
        // The guild's close swaps an open guild window for the no-guild one: it comes once G has
        // shut the window.
        ASSERT_TRUE(worldroad::Sync(road));
        road.OpenGate("guild-over");
        road.Script({Wait("message 1 Your%20guild%20is%20closed")});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    // The play checked the client's side as it went; the channel's steps expect the requests.
    [](const worldroad::Road&) {},
});

} // namespace
