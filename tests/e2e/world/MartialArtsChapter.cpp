// The martial arts: the skill lists arrive, the K key opens the Hard Force window with its
// tooltips, the first art goes onto quick slot 2 and is used from there, a learn button raises
// it; the semicolon key opens the Five Elements window, element 1 is trained, the full charge's
// button releases it; the C key opens the status window, whose first button raises a stat, and
// the status that answers it shows the strength one higher. The windows close again and the
// quick slots are emptied at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/DemoBagItems.h"
#include "writers/DemoInstallWriter.h"

namespace {

using scriptedclient::Point;
using worldroad::Wait;

// The first art's cell, its level text and its learn button in the Hard Force window.
constexpr int kFirstArt = 36;
constexpr int kFirstArtLevel = 24;
constexpr int kFirstArtLearn = 48;
// Quick slot 2 on the main bar, and the full charge's markers.
constexpr int kQuickSlot2 = 23;
constexpr int kFirstMarker = 27;
constexpr int kLastMarker = 31;
constexpr int kElementOne = 25;
constexpr int kStrengthRaise = 18;
constexpr int kStrength = 14;
constexpr int kStamina = 15;
constexpr std::uint32_t kTooltipYellow = 0xFFFFFF00;

// Yellow tooltip lines below the hovered art, over the Hard Force window and left of it.
int TooltipLines(const worldroad::Picture& picture, const worldroad::ControlRect& window,
                 const worldroad::ControlRect& art)
{
    return worldroad::CountNear(picture, kTooltipYellow, window.left - 100, art.bottom, window.right, window.bottom,
                                40);
}

// Class 1's outer arts 1 to 3 at level 1 and the Five Elements art 150; the red potion (item
// type 8005) on quick slot 1. At the end the quick slots are emptied.
const std::string kSteps =
    R"(      {"send": [{"opcode": "0x441A", "fields": [["u8", 3],
        ["u32", 1], ["str", "Demo Art 1"], ["u8", 0], ["u8", 1], ["u8", 0],
        ["u32", 2], ["str", "Demo Art 2"], ["u8", 0], ["u8", 1], ["u8", 0],
        ["u32", 3], ["str", "Demo Art 3"], ["u8", 0], ["u8", 1], ["u8", 0]]},
        {"opcode": "0x441C", "fields": [["u8", 1], ["u32", 150], ["u8", 80], ["u8", 1], ["u8", 0]]},
        {"opcode": "0x442E", "fields": [["u32", 8005], ["u32", 0], ["u32", 0], ["u32", 0], ["u32", 0],
          ["u32", 0], ["u32", 0], ["u32", 0], ["u32", 0], ["u32", 0]]}]},
      {"expect": {"opcode": "0x4431", "fields": [["u32", 1], ["u8", 2]]}},
      {"send": [{"opcode": "0x4432", "fields": [["u8", 0], ["u8", 2], ["u32", 1]]}]},
      {"expect": {"opcode": "0x4017", "fields": [["u8", 1], ["u32", 1], ["u8", 2]]}},
      {"send": [{"opcode": "0x4018", "fields": [["u8", 0], ["u8", 0], ["u32", 1], ["u8", 2]]}]},
      {"expect": {"opcode": "0x4023", "fields": [["u32", 1]]}},
      {"send": [{"opcode": "0x4024", "fields": [["u8", 0], ["u32", 1], ["u8", 2], ["u16", 0], ["u16", 4]]}]},
      {"expect": {"opcode": "0x3B70", "fields": [["u8", 1]]}},
      {"send": [{"opcode": "0x3B71", "fields": [["u8", 0], ["u8", 1], ["u16", 120], ["u16", 9]]},
        {"opcode": "0x3B77", "fields": [["u8", 5]]}]},
      {"expect": {"opcode": "0x3B78", "fields": []}},
      {"send": [{"opcode": "0x3B79", "fields": [["u8", 0]]}]},
      {"expect": {"opcode": "0x401D", "fields": [["u8", 2], ["u8", 1]]}},
      {"send": [{"opcode": "0x401E", "fields": [["u8", 0], ["u8", 0], ["u8", 0], ["u16", 0], ["u16", 0]]},
        {"opcode": "0x3B02", "fields": [["u16", 1], ["u16", 11]]}]},
      {"gate": "{gates}/arts-over"},
      {"send": [{"opcode": "0x442E", "fields": [["u32", 0], ["u32", 0], ["u32", 0], ["u32", 0], ["u32", 0],
          ["u32", 0], ["u32", 0], ["u32", 0], ["u32", 0], ["u32", 0]]}]})";

const bool added = worldroad::AddChapter({
    800,
    "arts",
    "",
    "",
    // The demo's bag first: the quick slot names its potions.
    worldroad::BagSetUpSteps() + "," + kSteps,
    [](worldroad::Road& road) {
        road.Script(worldroad::BagSetUpWaits());
        road.Script({Wait("quick 1 8005")});
        road.Script(worldroad::KeyPress(0x4B, 37)); // K
        road.Script(
            {Wait("shown WND_SKILL_HARD"), Wait("text WND_SKILL_HARD " + std::to_string(kFirstArtLevel) + " 0")});
        worldroad::ControlRect window, art;
        ASSERT_TRUE(worldroad::Rect(road, "WND_SKILL_HARD", -1, window));
        ASSERT_TRUE(worldroad::Rect(road, "WND_SKILL_HARD", kFirstArt, art));
        // The hovered art's tooltip: its yellow description lines beside the window.
        road.Script({"+300 WM_MOUSEMOVE 0 " + Point(art.CentreX(), art.CentreY()), "wait frames 3 10000"});
        worldroad::Picture hovered;
        EXPECT_TRUE(worldroad::CaptureUntil(
            road, "skill-window", hovered,
            [&window, &art](const worldroad::Picture& p) { return TooltipLines(p, window, art) >= 200; }))
            << "no art tooltip";

        // The art picked up and drawn at the mouse over open ground left of the own body, then
        // onto quick slot 2 and used from there.
        worldroad::ScreenPoints own;
        ASSERT_TRUE(worldroad::Where(road, 7001, own));
        int heldX = 0, heldY = 0;
        ASSERT_TRUE(worldroad::AimBetween(own.headX, own.headY, own.headX - 400, own.headY - 60, {0.5, 0.7, 0.3}, heldX,
                                          heldY));
        road.Script(worldroad::ClickRect(road, "WND_SKILL_HARD", kFirstArt));
        road.Script({"+300 WM_MOUSEMOVE 0 " + Point(heldX, heldY), "wait frames 3 10000"});
        worldroad::Picture held;
        ASSERT_TRUE(road.Capture("art-held", held));
        // The held icon is the art's, as its cell in the window shows it: a square of its hue at
        // the mouse, whatever the view behind it.
        const std::uint32_t icon = hovered.At(art.CentreX(), art.CentreY());
        EXPECT_GE(worldroad::CountNear(held, icon, heldX + 2, heldY + 2, heldX + 34, heldY + 34), 32 * 32 / 4)
            << "no held art at the mouse: " << std::hex << icon;
        EXPECT_LT(TooltipLines(held, window, art), 20) << "the tooltip stayed";
        road.Script(worldroad::ClickRect(road, "WND_MAIN_BAR", kQuickSlot2));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x4432", 60)) << road.ServerLog();
        road.Script({Wait("quick 2 1")});
        road.Script(worldroad::ClickRect(road, "WND_MAIN_BAR", kQuickSlot2));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x4018", 60)) << road.ServerLog();
        road.Script({Wait("quick selected 1"), Wait("quick 1 8005")});

        // The learn raises the first art's level.
        road.Script(worldroad::ClickRect(road, "WND_SKILL_HARD", kFirstArtLearn));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x4024", 60)) << road.ServerLog();
        road.Script({Wait("text WND_SKILL_HARD " + std::to_string(kFirstArtLevel) + " 2")});

        // Element 1 trained in the Five Elements window; the full charge lights its markers.
        road.Script(worldroad::KeyPress(0xBA, 39)); // ;
        road.Script({Wait("shown WND_FIVE_ELEMENTS")});
        road.Script(worldroad::ClickRect(road, "WND_FIVE_ELEMENTS", kElementOne));
        road.Script({Wait("shown WND_CHARGE_READY"), "wait frames 3 10000"});
        worldroad::Picture charge;
        ASSERT_TRUE(road.Capture("charge-ready", charge));
        for (int control = kFirstMarker; control <= kLastMarker; ++control) {
            worldroad::ControlRect marker;
            ASSERT_TRUE(worldroad::Rect(road, "WND_MAIN_BAR", control, marker));
            EXPECT_TRUE(
                worldroad::NearColour(charge.At(marker.CentreX(), marker.CentreY()), QuorTools::kDemoLifeColour))
                << "marker " << control << " is not lit";
        }
        road.Script(worldroad::ClickRect(road, "WND_CHARGE_READY", 0));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3b79", 60)) << road.ServerLog();
        road.Script({Wait("hidden WND_CHARGE_READY")});

        // The status window's first button raises the strength, the stamina beside it stays.
        road.Script(worldroad::KeyPress(0x43, 46)); // C
        road.Script({Wait("shown WND_STATUS"), Wait("text WND_STATUS " + std::to_string(kStrength) + " 10")});
        road.Script(worldroad::ClickRect(road, "WND_STATUS", kStrengthRaise));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3b02", 60)) << road.ServerLog();
        road.Script({Wait("text WND_STATUS " + std::to_string(kStrength) + " 11"),
                     Wait("text WND_STATUS " + std::to_string(kStamina) + " 10")});

        // Left as found: the windows closed, the quick slots emptied.
        road.Script(worldroad::KeyPress(0x43, 46));
        road.Script({Wait("hidden WND_STATUS")});
        // The status window took the place of the others.
        road.Script({Wait("hidden WND_FIVE_ELEMENTS"), Wait("hidden WND_SKILL_HARD")});
        road.OpenGate("arts-over");
        road.Script({Wait("quick 1 0"), Wait("quick 2 0")});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("arts");
        for (const char* request : {"0x4431", "0x4017", "0x4023", "0x3b70", "0x3b78", "0x401d"})
            EXPECT_NE(log.find(std::string("recv ") + request), std::string::npos) << request << "\n" << log;
    },
});

} // namespace
