// The martial arts: the skill lists arrive, the K key opens the Hard Force window with its
// tooltips, the first art goes onto quick slot 2 and is used from there, a learn button raises
// it; the semicolon key opens the Five Elements window, element 1 is trained, the full charge's
// button releases it; the C key opens the status window, whose first button raises a stat, and
// the status that answers it shows the strength one higher.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "WorldRoad.h"
#include "interface/WindowIds.h"
#include "writers/DemoBagItems.h"
#include "writers/DemoInstallWriter.h"

namespace {

using scriptedclient::ClickControl;

// A key's press and release: virtual key and scan code, as the keyboard gives them.
std::vector<std::string> Key(int virtualKey, int scanCode)
{
    const unsigned down = (static_cast<unsigned>(scanCode) << 16) | 1u;
    return {"+0 WM_KEYDOWN " + std::to_string(virtualKey) + " " + std::to_string(down),
            "+80 WM_KEYUP " + std::to_string(virtualKey) + " " + std::to_string(down | 0xC0000000u)};
}

QuorTools::DemoControlRect ControlOn(int window, int control);

std::vector<std::string> MoveOnto(int window, int control)
{
    const QuorTools::DemoControlRect rect = ControlOn(window, control);
    return {"+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(rect.CentreX(), rect.CentreY())};
}

QuorTools::DemoControlRect ControlOn(int window, int control)
{
    QuorTools::DemoControlRect rect;
    EXPECT_TRUE(QuorTools::DemoControlPlace(window, control, rect)) << window << "/" << control;
    return rect;
}

// Pixels of a control's rectangle that differ clearly between two captures.
int Changed(const worldroad::Picture& a, const worldroad::Picture& b, const QuorTools::DemoControlRect& rect)
{
    return worldroad::ChangedPixels(a, b, rect.left, rect.top, rect.left + rect.width, rect.top + rect.height, 90);
}

void Add(std::vector<std::string>& lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

// Where the held art is carried: open ground between the minimap and the windows.
constexpr int kHeldX = 420;
constexpr int kHeldY = 330;

// Class 1's outer arts 1 to 3 at level 1 and the Five Elements art 150; the red potion (item
// type 8005) on quick slot 1.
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
        {"opcode": "0x3B02", "fields": [["u16", 1], ["u16", 11]]}]})";

const bool added = worldroad::AddChapter({
    800,
    "arts",
    "",
    "",
    // The demo's bag first: the quick slot names its potions.
    worldroad::BagSetUpSteps() + "," + kSteps,
    [](worldroad::Road& road) {
        road.Script(worldroad::BagSetUpWaits());
        // The lists went out at the chapter's start, as the last chapter ended.
        std::vector<std::string> lines = {"wait frames 10 10000"};
        Add(lines, Key(0x4B, 37)); // K
        lines.push_back("wait shown 42 5000");
        Add(lines, MoveOnto(WND_SKILL_HARD, 36));
        lines.push_back("+600 capture skill-window");
        // The art picked up and drawn at the mouse over the world, then onto quick slot 2
        // (control 23).
        Add(lines, ClickControl(WND_SKILL_HARD, 36));
        lines.push_back("+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(kHeldX, kHeldY));
        lines.push_back("+400 capture art-held");
        Add(lines, ClickControl(WND_MAIN_BAR, 23));
        road.Script(lines);
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x4432", 60)) << road.ServerLog();
        lines = ClickControl(WND_MAIN_BAR, 23);
        lines.push_back("+500 capture quick-slot");
        road.Script(lines);
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x4018", 60)) << road.ServerLog();
        lines = ClickControl(WND_SKILL_HARD, 48);
        lines.push_back("+500 capture learned");
        road.Script(lines);
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x4024", 60)) << road.ServerLog();
        lines = Key(0xBA, 39); // ;
        lines.push_back("wait shown 129 5000");
        Add(lines, ClickControl(WND_FIVE_ELEMENTS, 25));
        lines.push_back("wait shown 147 5000");
        lines.push_back("+300 capture charge-ready");
        Add(lines, ClickControl(WND_CHARGE_READY, 0));
        road.Script(lines);
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3b79", 60)) << road.ServerLog();
        lines = Key(0x43, 46); // C
        lines.push_back("wait shown 17 5000");
        lines.push_back("+300 capture stat-window");
        Add(lines, ClickControl(WND_STATUS, 18));
        road.Script(lines);
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3b02", 60)) << road.ServerLog();
        worldroad::Picture raised;
        ASSERT_TRUE(road.Capture("stat-raised", raised, 500));
        road.Script(Key(0x43, 46)); // the status window closed again
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("arts");
        for (const char* request : {"0x4431", "0x4017", "0x4023", "0x3b70", "0x3b78", "0x401d"})
            EXPECT_NE(log.find(std::string("recv ") + request), std::string::npos) << request << "\n" << log;
        worldroad::Picture window, slots, learned, charge, raised;
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("skill-window").string(), window));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("quick-slot").string(), slots));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("learned").string(), learned));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("charge-ready").string(), charge));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("stat-raised").string(), raised));
        worldroad::Picture statWindow;
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("stat-window").string(), statWindow));
        worldroad::Picture held;
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("art-held").string(), held));
        // The hovered art's tooltip: its yellow description lines beside the window.
        EXPECT_GE(worldroad::CountNear(window, 0xFFFFFF00, 707, 330, 1020, 640, 40), 200) << "no art tooltip";
        EXPECT_LT(worldroad::CountNear(slots, 0xFFFFFF00, 707, 330, 1020, 640, 40), 20) << "the tooltip stayed";
        // The art on quick slot 2 (control 23) and as the selected slot (control 21), where the
        // skill window's capture had empty slots; the potion on slot 1 (control 22) in its red.
        for (int control : {21, 23}) {
            const QuorTools::DemoControlRect rect = ControlOn(WND_MAIN_BAR, control);
            EXPECT_GE(Changed(window, slots, rect), rect.width * rect.height / 2) << "no art on control " << control;
        }
        const QuorTools::DemoControlRect potion = ControlOn(WND_MAIN_BAR, 22);
        EXPECT_TRUE(
            worldroad::NearColour(slots.At(potion.CentreX(), potion.CentreY()), QuorTools::kDemoBagItems[4].colour))
            << "no potion on control 22: " << std::hex << slots.At(potion.CentreX(), potion.CentreY());
        // The held art's icon hanging from the mouse, where the skill window's capture had the
        // world.
        const QuorTools::DemoControlRect atMouse{kHeldX + 2, kHeldY + 2, 32, 32};
        EXPECT_GE(Changed(window, held, atMouse), 32 * 32 / 2) << "no held art at the mouse";
        // The learn raised the first art's level text from 1 to 2.
        EXPECT_GE(Changed(window, learned, ControlOn(WND_SKILL_HARD, 24)), 10) << "the level text did not change";
        // The status after the raise (a block cut after strength, which keeps the rest): the
        // strength text changed from 10 to 11, the stamina text beside it not.
        EXPECT_GE(Changed(statWindow, raised, ControlOn(WND_STATUS, 14)), 5) << "the strength text did not change";
        EXPECT_EQ(Changed(statWindow, raised, ControlOn(WND_STATUS, 15)), 0) << "the stamina text changed";
        // The full charge's markers 27 to 31 lit in their red.
        for (int control = 27; control <= 31; ++control) {
            const QuorTools::DemoControlRect marker = ControlOn(WND_MAIN_BAR, control);
            EXPECT_TRUE(
                worldroad::NearColour(charge.At(marker.CentreX(), marker.CentreY()), QuorTools::kDemoLifeColour))
                << "marker " << control << " is not lit";
        }
    },
});

} // namespace
