// The quest window: the server's list of five quests, the Q key opens the list sorted by state
// (the refused quest left out), a click selects the new quest and Start asks the server to begin
// it; the begin answer and the update with its progress move it among the started quests, and the
// Objectives tab shows its first objective with the amounts. At the end the quests are deleted.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"

namespace {

// Fame 130 and the quests 1001 to 1005 of wire states 2, 1, 0, 4 and 3 (started, stopped, new,
// completed, refused); Start on 1003 begins it, its update puts its first objective at 1 of 3.
constexpr const char* kSteps = R"(
      {"send": [{"opcode": "0x3204", "fields": [["u32", 130], ["u8", 5],
        ["u32", 1001], ["u8", 2], ["str", "Wolves at the Gate"], ["str", ""], ["u8", 3], ["u8", 0], ["u8", 1], ["u8", 1],
        ["str", "Grey wolves"], ["u32", 2], ["u32", 5], ["str", "Gold"], ["u32", 200],
        ["u32", 1002], ["u8", 1], ["str", "The Lost Letter"], ["str", ""], ["u8", 5], ["u8", 0], ["u8", 1], ["u8", 2],
        ["str", "Letter found"], ["u32", 0], ["u32", 1], ["str", "Gold"], ["u32", 50], ["str", "Experience"], ["u32", 300],
        ["u32", 1003], ["u8", 0], ["str", "Herbs for the Healer"], ["str", ""], ["u8", 2], ["u8", 0], ["u8", 2], ["u8", 1],
        ["str", "Mountain herbs"], ["u32", 0], ["u32", 3], ["str", "Bring them back"], ["u32", 0], ["u32", 1],
        ["str", "Healing potion"], ["u32", 3],
        ["u32", 1004], ["u8", 4], ["str", "First Steps"], ["str", ""], ["u8", 1], ["u8", 0], ["u8", 1], ["u8", 1],
        ["str", "Talk to the guard"], ["u32", 1], ["u32", 1], ["str", "Gold"], ["u32", 10],
        ["u32", 1005], ["u8", 3], ["str", "Refused Errand"], ["str", ""], ["u8", 4], ["u8", 0], ["u8", 1], ["u8", 1],
        ["str", "Nothing"], ["u32", 0], ["u32", 1], ["str", "Gold"], ["u32", 1]]}]},
      {"expect": {"opcode": "0x3205", "fields": [["u32", 1003]]}},
      {"send": [{"opcode": "0x3206", "fields": [["u8", 0], ["u32", 1003]]},
        {"opcode": "0x3202", "fields": [["u32", 130], ["u32", 1003], ["u8", 2], ["str", "Herbs for the Healer"], ["str", ""],
          ["u8", 2], ["u8", 0], ["u8", 2], ["u8", 1], ["str", "Mountain herbs"], ["u32", 1], ["u32", 3],
          ["str", "Bring them back"], ["u32", 0], ["u32", 1], ["str", "Healing potion"], ["u32", 3]]}]},
      {"gate": "{gates}/quest-over"},
      {"send": [{"opcode": "0x320A", "fields": [["u8", 0], ["u32", 1001]]},
        {"opcode": "0x320A", "fields": [["u8", 0], ["u32", 1002]]},
        {"opcode": "0x320A", "fields": [["u8", 0], ["u32", 1003]]},
        {"opcode": "0x320A", "fields": [["u8", 0], ["u32", 1004]]}]})";

// The Q key, as the keyboard reports it (scan code 16).
constexpr const char* kKeyQ = "WM_KEYDOWN 81 1048577";

constexpr int kListRegion = 11;
constexpr int kDetailRegion = 18;
constexpr int kStartButton = 6;
constexpr int kObjectivesTab = 21;
constexpr int kRowPitch = 20;
// The detail's amounts stand this far right of its rows.
constexpr int kAmountFrom = 70;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// The list's entries from the top, the selected one, and where the list ends.
std::vector<std::string> Listed(const std::vector<int>& ids, int selected)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < ids.size(); ++i)
        lines.push_back(worldroad::Wait("quest " + std::to_string(i) + " " + std::to_string(ids[i])));
    lines.push_back(worldroad::Wait("quest " + std::to_string(ids.size()) + " 0"));
    lines.push_back(worldroad::Wait("quest selected " + std::to_string(selected)));
    return lines;
}

const bool added = worldroad::AddChapter({
    850,
    "quest",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        using worldroad::Wait;
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3204", 30));
        road.Script({"+300 " + std::string(kKeyQ), Wait("shown WND_QUEST")});
        // Sorted by state: started, stopped, new, completed, the first selected; the refused
        // quest is not listed.
        road.Script(Listed({1001, 1002, 1003, 1004}, 1001));
        // The new quest in the third row, chosen and begun with Start.
        worldroad::ControlRect list;
        ASSERT_TRUE(worldroad::Rect(road, "WND_QUEST", kListRegion, list));
        // The region is the first row; the others follow it down.
        road.Script(scriptedclient::Click(list.left + 20, list.CentreY() + 2 * kRowPitch));
        road.Script({Wait("quest selected 1003")});
        road.Script(worldroad::ClickRect(road, "WND_QUEST", kStartButton));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3202", 30));
        // The begin answer's notice among the system messages; the begun quest second among the
        // started ones, the stopped one after them, the selection back on the first.
        road.Script({Wait("message 1 Begin%20Quest")});
        road.Script(Listed({1001, 1003, 1002, 1004}, 1001));
        // The Objectives tab draws the first objective's text and its amounts in the detail.
        road.Script(worldroad::ClickRect(road, "WND_QUEST", kObjectivesTab));
        worldroad::ControlRect detail;
        ASSERT_TRUE(worldroad::Rect(road, "WND_QUEST", kDetailRegion, detail));
        road.Script({"wait frames 3 10000"});
        worldroad::Picture accepted;
        ASSERT_TRUE(road.Capture("quest-accepted", accepted));
        EXPECT_GE(worldroad::CountNear(accepted, kWhite, detail.left, detail.top, detail.right, detail.bottom), 8)
            << "no objective text";
        const int amount = detail.right + kAmountFrom;
        EXPECT_GE(worldroad::CountNear(accepted, kWhite, amount, detail.top, amount + 60, detail.bottom), 4)
            << "no objective amounts";
        // Left as found: the window shut, the mouse off it, the quests deleted.
        road.Script({"+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 300), "+100 " + std::string(kKeyQ),
                     Wait("hidden WND_QUEST")});
        road.OpenGate("quest-over");
        road.Script({Wait("quest 0 0")});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    // The play checked the client's side as it went; the channel's steps expect the request.
    [](const worldroad::Road&) {},
});

} // namespace
