// The guild window: the guild list arrives, G opens the guild window with seven names, the online
// marks and the own guild's name; the next page, a member chosen twice asks for its details and a
// third time shows its card; the nickname form gives it "Ace", and a guild announcement shows in
// the notice list. G closes the window again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/DemoInstallWriter.h"

namespace {

using scriptedclient::ClickControl;
using worldroad::CountNear;

constexpr int kGuildWindow = 77;
constexpr int kGiveNameWindow = 83;
// The member card's place, as the second choice of a row puts it.
constexpr int kCardLeft = 458;
constexpr int kCardTop = 260;
constexpr int kRows = 7;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kAnnouncement = 0xFFFFAF60;

bool ReadCapture(const std::string& name, worldroad::Picture& picture)
{
    return scriptedclient::ReadPicture(worldroad::Road::CapturePath(name).string(), picture);
}

std::vector<std::string> PressG()
{
    const std::string down = std::to_string((0x22 << 16) | 1);
    const std::string up = std::to_string((0x22 << 16) | 1 | (3 << 30));
    return {"+200 WM_KEYDOWN 71 " + down, "+50 WM_KEYUP 71 " + up};
}

QuorTools::DemoControlRect Place(int window, int control)
{
    QuorTools::DemoControlRect rect;
    EXPECT_TRUE(QuorTools::DemoControlPlace(window, control, rect)) << window << "/" << control;
    return rect;
}

int Count(const worldroad::Picture& picture, std::uint32_t colour, const QuorTools::DemoControlRect& rect,
          int tolerance = 40)
{
    return CountNear(picture, colour, rect.left, rect.top, rect.left + rect.width, rect.top + rect.height, tolerance);
}

// The first row on page 1 of each member by rank; members 1, 2, 4 and 6 of them online.
const bool guild = worldroad::AddChapter({
    1100,
    "guild",
    "",
    "",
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
        {"opcode": "0x3A39", "fields": [["u32", 7001], ["u8", 9], ["str", "Meet at noon"]]}]})",
    [](worldroad::Road& road) {
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3a35", 30));
        road.Script({"wait shown 39 20000"});
        road.Script(PressG());
        road.Script({"wait shown 77 5000"});
        worldroad::Picture picture;
        ASSERT_TRUE(road.Capture("guild", picture, 400));

        // Page 2: Hal in its first row, chosen twice (the details asked for), then a third time.
        road.Script(ClickControl(kGuildWindow, 57));
        road.Script(ClickControl(kGuildWindow, 27));
        road.Script(ClickControl(kGuildWindow, 27));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3a37", 30));
        road.Script(ClickControl(kGuildWindow, 27));
        road.Script({"wait shown 82 5000"});
        ASSERT_TRUE(road.Capture("member-card", picture, 300));

        road.Script(ClickControl(kGuildWindow, 59));
        road.Script({"wait shown 83 5000", "+200 TEXTINPUT Ace"});
        road.Script(ClickControl(kGiveNameWindow, 8));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3a39", 30));
        ASSERT_TRUE(road.Capture("guild-news", picture, 500));
        road.Script(PressG());
        ASSERT_TRUE(road.Capture("guild-closed", picture, 400));
    },
    [](const worldroad::Road&) {
        worldroad::Picture list;
        ASSERT_TRUE(ReadCapture("guild", list));
        worldroad::Picture card;
        ASSERT_TRUE(ReadCapture("member-card", card));
        // Page 2 shows two members: its last row is empty, the baseline for a row's glyphs.
        const int empty = Count(card, kWhite, Place(kGuildWindow, 27 + kRows - 1));
        const bool online[kRows] = {true, true, false, true, false, true, false};
        for (int r = 0; r < kRows; ++r) {
            SCOPED_TRACE(r);
            EXPECT_GE(Count(list, kWhite, Place(kGuildWindow, 27 + r)), empty + 15) << "no name";
            const QuorTools::DemoControlRect mark = Place(kGuildWindow, 41 + r);
            const std::uint32_t hue =
                online[r] ? QuorTools::kDemoGuildOnlineColour : QuorTools::kDemoGuildOfflineColour;
            const std::uint32_t other =
                online[r] ? QuorTools::kDemoGuildOfflineColour : QuorTools::kDemoGuildOnlineColour;
            EXPECT_GE(Count(list, hue, mark, 24), 40) << "no mark of its state";
            EXPECT_EQ(Count(list, other, mark, 24), 0) << "the other state's mark";
        }
        EXPECT_GE(Count(list, kWhite, Place(kGuildWindow, 13)), 15) << "no guild name";
        // The card's name, level and class, beside the guild window.
        for (int control : {8, 9, 10}) {
            const QuorTools::DemoControlRect in = Place(82, control);
            const QuorTools::DemoControlRect at{kCardLeft + in.left - 740, kCardTop + in.top, in.width, in.height};
            EXPECT_GE(Count(card, kWhite, at), 15) << "card control " << control;
        }

        worldroad::Picture news;
        ASSERT_TRUE(ReadCapture("guild-news", news));
        // The nickname's message in the system list, the announcement in the notice list.
        EXPECT_GT(CountNear(news, kWhite, 10, 550, 200, 690, 40), CountNear(card, kWhite, 10, 550, 200, 690, 40) + 15)
            << "no nickname message";
        EXPECT_GE(CountNear(news, kAnnouncement, 220, 45, 600, 110), 40) << "no guild announcement";
        worldroad::Picture closed;
        ASSERT_TRUE(ReadCapture("guild-closed", closed));
        EXPECT_LT(Count(closed, QuorTools::kDemoGuildOnlineColour, Place(kGuildWindow, 41), 24), 10)
            << "the guild window stayed";
    },
});

} // namespace
