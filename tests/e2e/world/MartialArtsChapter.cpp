// The martial arts: the skill lists arrive, the K key opens the Hard Force window with its
// tooltips, the first art goes onto quick slot 2 and is used from there, a learn button raises
// it; the semicolon key opens the Five Elements window, element 1 is trained, the full charge's
// button releases it; the C key opens the status window, whose first button raises a stat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldRoad.h"
#include "interface/WindowIds.h"

namespace {

using scriptedclient::ClickControl;

// A key's press and release: virtual key and scan code, as the keyboard gives them.
std::vector<std::string> Key(int virtualKey, int scanCode)
{
    const unsigned down = (static_cast<unsigned>(scanCode) << 16) | 1u;
    return {"+0 WM_KEYDOWN " + std::to_string(virtualKey) + " " + std::to_string(down),
            "+80 WM_KEYUP " + std::to_string(virtualKey) + " " + std::to_string(down | 0xC0000000u)};
}

std::vector<std::string> MoveOnto(int window, int control)
{
    QuorTools::DemoControlRect rect;
    EXPECT_TRUE(QuorTools::DemoControlPlace(window, control, rect)) << window << "/" << control;
    return {"+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(rect.CentreX(), rect.CentreY())};
}

void Add(std::vector<std::string>& lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

// Class 1's outer arts 1 to 3 at level 1 and the Five Elements art 150; no quick slot yet.
const std::string kSteps =
    R"(      {"send": [{"opcode": "0x441A", "fields": [["u8", 3],
        ["u32", 1], ["str", "Demo Art 1"], ["u8", 0], ["u8", 1], ["u8", 0],
        ["u32", 2], ["str", "Demo Art 2"], ["u8", 0], ["u8", 1], ["u8", 0],
        ["u32", 3], ["str", "Demo Art 3"], ["u8", 0], ["u8", 1], ["u8", 0]]},
        {"opcode": "0x441C", "fields": [["u8", 1], ["u32", 150], ["u8", 80], ["u8", 1], ["u8", 0]]},
        {"opcode": "0x442E", "fields": [["u32", 0], ["u32", 0], ["u32", 0], ["u32", 0], ["u32", 0],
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
      {"send": [{"opcode": "0x401E", "fields": [["u8", 0], ["u8", 0], ["u8", 0], ["u16", 0], ["u16", 0]]}]})";

const bool added = worldroad::AddChapter({
    800,
    "arts",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        // The lists went out at the chapter's start, as the last chapter ended.
        std::vector<std::string> lines = {"wait frames 10 10000"};
        Add(lines, Key(0x4B, 37)); // K
        lines.push_back("wait shown 42 5000");
        Add(lines, MoveOnto(WND_SKILL_HARD, 36));
        lines.push_back("+600 capture skill-window");
        // The art onto quick slot 2 (control 23).
        Add(lines, ClickControl(WND_SKILL_HARD, 36));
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
        Add(lines, ClickControl(WND_STATUS, 18));
        road.Script(lines);
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x401e", 60)) << road.ServerLog();
        lines = {"+500 capture stat-raised"};
        Add(lines, Key(0x43, 46)); // the status window closed again
        road.Script(lines);
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("arts");
        for (const char* request : {"0x4431", "0x4017", "0x4023", "0x3b70", "0x3b78", "0x401d"})
            EXPECT_NE(log.find(std::string("recv ") + request), std::string::npos) << request << "\n" << log;
        for (const char* name : {"skill-window", "quick-slot", "learned", "charge-ready", "stat-raised"}) {
            worldroad::Picture picture;
            EXPECT_TRUE(scriptedclient::ReadPicture(road.CapturePath(name).string(), picture)) << name;
        }
    },
});

} // namespace
