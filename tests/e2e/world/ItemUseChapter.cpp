// Handling the items of the bag, set up as the demo's at the start: the potions picked up ride at
// the mouse and move to another cell, the hat goes onto the equipment, the ring is dropped on the
// ground beside the character and lies there as a ground item, and a right press uses the
// potions; each step as the channel server expects its request and answers it, and the client's
// containers and ground items checked after each. At the end the ring leaves the ground.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/DemoBagItems.h"
#include "writers/DemoInstallWriter.h"

namespace {

using QuorTools::kDemoBagItems;
using scriptedclient::Point;

// The moves of the potions (cell 12 to 20) and of the hat (cell 0 to equipment slot 3), then the
// use of the potions in their new cell, each answered as the server would.
constexpr const char* kSteps = R"(
      {"expect": {"opcode": "0x420D", "fields": [["u8", 1], ["u8", 12], ["u32", 9005], ["u8", 1], ["u8", 20],
        ["u32", 0]]}},
      {"send": [{"opcode": "0x420E", "fields": [["u8", 0], ["u8", 1], ["u8", 12], ["u8", 1], ["u8", 20]]}]},
      {"expect": {"opcode": "0x420D", "fields": [["u8", 1], ["u8", 0], ["u32", 9002], ["u8", 0], ["u8", 3],
        ["u32", 0]]}},
      {"send": [{"opcode": "0x420E", "fields": [["u8", 0], ["u8", 1], ["u8", 0], ["u8", 0], ["u8", 3]]}]},
      {"expect": {"opcode": "0x4219", "fields": [["u8", 1], ["u8", 20], ["u32", 9005]]}},
      {"send": [{"opcode": "0x4216", "fields": [["u8", 1], ["u8", 20], ["u32", 0], ["u16", 19]]}]},
      {"gate": "{gates}/itemuse-used"},
      {"send": [{"opcode": "0x4206", "fields": [["u32", 70004]]}]})";

// The ring dropped: it lies three cells right of the keeper, in front of the own body and
// clear of the windows whatever cell the client asked for (up to five away on either side, where
// the own body may hide it), and its bag cell is confirmed empty.
constexpr const char* kRespond = R"({"when": {"opcode": "0x4203", "fields": [["u8", null], ["u8", null],
      ["u32", 9004], ["u16", null], ["u16", null], ["u8", null], ["u32", null]]},
     "send": [{"opcode": "0x420C", "fields": [["u8", 0], ["u16", 1], ["u32", 1], ["u16", 997],
        ["u16", 990], ["u8", 0], ["u32", 70004], ["u8", 7], ["u16", 8004], ["str", "Jade Ring"],
        ["u32", 9004], ["u32", 1], ["u32", 0], ["u8", 0], ["u8", 0], ["u8", 0]]},
      {"opcode": "0x4208", "fields": [["u8", {"echo": 0}], ["u8", {"echo": 1}], ["u8", 0]]}]})";

constexpr const char* kKeyI = "WM_KEYDOWN 73 1507329";

// The potions, the hat and the ring, and where they go: bag cells are the bag window's controls
// from 17 on; the equipment's weapon slot is its control 11.
constexpr int kPotions = 12;
constexpr int kPotionsTo = 20;
constexpr int kHat = 0;
constexpr int kRing = 5;
constexpr int kFirstCellControl = 17;
constexpr int kWeaponSlotControl = 11;
const std::uint32_t kPotionColour = kDemoBagItems[4].colour;
// The ring's ground object, as the channel places it.
constexpr unsigned kRingObject = 70004;

std::vector<std::string> RightClick(int x, int y)
{
    return {"+300 WM_MOUSEMOVE 0 " + Point(x, y), "+100 WM_RBUTTONDOWN 2 " + Point(x, y), "wait frames 2 10000",
            "+0 WM_RBUTTONUP 0 " + Point(x, y)};
}

std::vector<std::string> Join(std::vector<std::string> lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

const bool added = worldroad::AddChapter({
    8500,
    "itemuse",
    "",
    kRespond,
    worldroad::BagSetUpSteps() + "," + kSteps,
    [](worldroad::Road& road) {
        road.Script(worldroad::BagSetUpWaits());
        road.Script({"+0 " + std::string(kKeyI), worldroad::Wait("shown WND_INVENTORY")});
        worldroad::ControlRect to;
        ASSERT_TRUE(worldroad::Rect(road, "WND_INVENTORY", kFirstCellControl + kPotionsTo, to));
        // Picked up, the potions ride at the mouse: their icon's corner at it.
        road.Script(Join(worldroad::ClickRect(road, "WND_INVENTORY", kFirstCellControl + kPotions),
                         {"+300 WM_MOUSEMOVE 0 " + Point(to.CentreX(), to.CentreY()), worldroad::Wait("item 0 12 0"),
                          "wait frames 3 10000"}));
        worldroad::Picture held;
        ASSERT_TRUE(road.Capture("itemuse-held", held));
        EXPECT_TRUE(worldroad::NearColour(held.At(to.CentreX() + 19, to.CentreY() + 19), kPotionColour))
            << std::hex << held.At(to.CentreX() + 19, to.CentreY() + 19);
        road.Script(Join(scriptedclient::Click(to.CentreX(), to.CentreY()),
                         {worldroad::Wait("item 0 20 9005"), worldroad::Wait("item 0 12 0")}));

        // The hat onto the equipment: worn in its slot 3, gone from the bag.
        road.Script(Join(worldroad::ClickRect(road, "WND_INVENTORY", kFirstCellControl + kHat),
                         worldroad::ClickRect(road, "WND_INVENTORY", kWeaponSlotControl)));
        road.Script({worldroad::Wait("item 2 3 9002"), worldroad::Wait("item 0 0 0")});

        // The ring onto open ground beside the own body, which `where` places.
        worldroad::ScreenPoints own;
        ASSERT_TRUE(worldroad::Where(road, 7001, own));
        int groundX = 0, groundY = 0;
        ASSERT_TRUE(worldroad::AimBetween(own.feetX, own.feetY, own.feetX - 300, own.feetY + 40, {0.4, 0.6, 0.8},
                                          groundX, groundY));
        road.Script(Join(worldroad::ClickRect(road, "WND_INVENTORY", kFirstCellControl + kRing),
                         scriptedclient::Click(groundX, groundY)));
        road.Script({worldroad::Wait("ground 9004"), worldroad::Wait("object item:" + std::to_string(kRingObject)),
                     worldroad::Wait("item 0 5 0"), "wait frames 3 10000"});
        worldroad::Picture dropped;
        ASSERT_TRUE(road.Capture("itemuse-dropped", dropped));

        road.Script(RightClick(to.CentreX(), to.CentreY()));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x4216", 20));
        road.OpenGate("itemuse-used");
        road.Script({"+300 " + std::string(kKeyI), worldroad::Wait("hidden WND_INVENTORY"),
                     "+300 WM_MOUSEMOVE 0 " + Point(600, 300),
                     worldroad::Wait("gone item:" + std::to_string(kRingObject))});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("itemuse");
        // The ring went down next to the character: its place, the cell it asked for.
        std::vector<std::uint8_t> drop;
        std::size_t from = 0;
        ASSERT_TRUE(worldroad::NextRequest(log, "0x4203", drop, from)) << log;
        ASSERT_EQ(drop.size(), 15u);
        EXPECT_EQ(drop[0], 1);
        EXPECT_EQ(drop[1], kRing);
        EXPECT_EQ(worldroad::LittleEndian(drop, 2, 4), 9004u);
        EXPECT_EQ(drop[10], 0);
        EXPECT_EQ(worldroad::LittleEndian(drop, 11, 4), 1u);
        // The potions' use named their new cell.
        EXPECT_NE(log.find("channel: recv 0x4219"), std::string::npos) << log;
    },
});

} // namespace
