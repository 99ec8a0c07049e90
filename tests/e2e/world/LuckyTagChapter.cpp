// A lucky tag in the bag: its right click opens its menu beside the cell; "Check the winner."
// asks the server about the tag, and the winning answer is read in the system message list.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "WorldRoad.h"
#include "writers/DemoBagItems.h"

namespace {

constexpr int kTagSlot = 32;

// The demo's bag, the tag (class 27, not yet checked, draw 12, numbers 3 9 17 25) into cell 32 of
// bag page 0; its right
// click uses it as well as opening its menu; the check names it by its page and slot, and the
// answer is a first prize of 1,000 thousand jeon.
const std::string kSteps = R"(
      {"send": [
        {"opcode": "0x420A", "fields": [["u8", 1], ["u8", 32], ["u32", 9014], ["u16", 8008], ["u8", 27],
          ["u8", 0], ["u16", 8008], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1],
          ["u8", 0], ["u32", 12], ["u8", 3], ["u8", 9], ["u8", 17], ["u8", 25], ["u32", 0]]}]},
      {"expect": {"opcode": "0x4219", "fields": [["u8", 1], ["u8", 32], ["u32", 9014]]}},
      {"expect": {"opcode": "0x3DB3", "fields": [["u32", 9014], ["u8", 1], ["u8", 32]]}},
      {"send": [{"opcode": "0x3DB4", "fields": [["u8", 0], ["u8", 1], ["u32", 1000]]}]})";

// The I key, as the keyboard reports it (scan code 23).
constexpr const char* kKeyI = "WM_KEYDOWN 73 1507329";

const bool added = worldroad::AddChapter({
    1450,
    "luckytag",
    "",
    "",
    worldroad::BagSetUpSteps() + "," + kSteps,
    [](worldroad::Road& road) {
        using worldroad::Wait;
        road.Script(worldroad::BagSetUpWaits());
        road.Script({Wait("item 0 32 9014"), "+0 " + std::string(kKeyI), Wait("shown WND_INVENTORY")});
        worldroad::ControlRect tag;
        ASSERT_TRUE(worldroad::Rect(road, "WND_INVENTORY", 17 + kTagSlot, tag));
        const std::string at = scriptedclient::Point(tag.CentreX(), tag.CentreY());
        road.Script({"+300 WM_MOUSEMOVE 0 " + at, "+200 WM_RBUTTONDOWN 2 " + at, "wait frames 2 10000",
                     "+0 WM_RBUTTONUP 0 " + at, Wait("shown WND_COMBO_PRIZE_MONEY"), "wait frames 3 10000",
                     "+0 capture lucky-menu"});
        // Its first row, "Check the winner.", closes the menu and asks the server.
        road.Script(worldroad::ClickRect(road, "WND_COMBO_PRIZE_MONEY", 0));
        road.Script({Wait("hidden WND_COMBO_PRIZE_MONEY")});
        ASSERT_TRUE(road.WaitForLog("recv 0x3db3", 30));
        road.Script({Wait("message 1 Congratulations!%20You%20have%20won"), "+300 " + std::string(kKeyI),
                     Wait("hidden WND_INVENTORY"), "+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 300)});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("luckytag");
        EXPECT_NE(log.find("recv 0x3db3"), std::string::npos) << log;
        worldroad::Picture menu;
        EXPECT_TRUE(worldroad::ReadCapture("lucky-menu", menu));
    },
});

} // namespace
