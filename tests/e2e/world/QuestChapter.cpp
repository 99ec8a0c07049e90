// The quest window: the server's list of five quests, the Q key opens the list sorted by state
// (the refused quest left out), a click selects the new quest and Start asks the server to begin
// it; the begin answer and the update with its progress move it among the started quests, and the
// Objectives tab shows its first objective with the amounts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "WorldRoad.h"
#include "writers/DemoInstallWriter.h"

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
          ["str", "Bring them back"], ["u32", 0], ["u32", 1], ["str", "Healing potion"], ["u32", 3]]}]})";

// The Q key, as the keyboard reports it (scan code 16).
constexpr const char* kKeyQ = "WM_KEYDOWN 81 1048577";

constexpr int kQuestWindow = 86;
constexpr int kListRegion = 11;
constexpr int kDetailRegion = 18;
constexpr int kStartButton = 6;
constexpr int kObjectivesTab = 21;
constexpr int kRowPitch = 20;

// The state texts' colours; the level column starts 60 and the state column 70 right of a row,
// the detail's amounts 70 right of its row.
constexpr std::uint32_t kStarted = 0xFFFFFF00;
constexpr std::uint32_t kStopped = 0xFFFFFF80;
constexpr std::uint32_t kNew = 0xFFC0C0C0;
constexpr std::uint32_t kCompleted = 0xFF0AFF0A;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kQuad = 0x55999999;
constexpr int kStateFrom = 70;
constexpr int kAmountFrom = 70;

QuorTools::DemoControlRect Row(int control, int row)
{
    QuorTools::DemoControlRect rect;
    QuorTools::DemoControlPlace(kQuestWindow, control, rect);
    rect.top += kRowPitch * row;
    return rect;
}

// The glyphs of `colour` in a list row's state column; the selection's grey lies over the
// selected row's texts.
int StateGlyphs(const worldroad::Picture& picture, int row, std::uint32_t colour, bool selected = false)
{
    const QuorTools::DemoControlRect r = Row(kListRegion, row);
    const int left = r.left + r.width + kStateFrom;
    return worldroad::CountNear(picture, selected ? worldroad::Blend(kQuad, colour) : colour, left, r.top, left + 70,
                                r.top + r.height);
}

// The pixels of a row's blank stretch between its title and its level column that show the
// selection's grey over what `unselected` shows there.
int QuadOver(const worldroad::Picture& selected, const worldroad::Picture& unselected, int row)
{
    const QuorTools::DemoControlRect r = Row(kListRegion, row);
    int matches = 0;
    for (int y = r.top + 2; y < r.top + r.height - 2; ++y)
        for (int x = r.left + r.width + 4; x < r.left + r.width + 56; x += 4)
            matches += worldroad::NearColour(selected.At(x, y), worldroad::Blend(kQuad, unselected.At(x, y))) &&
                               !worldroad::NearColour(selected.At(x, y), unselected.At(x, y))
                           ? 1
                           : 0;
    return matches;
}

const bool added = worldroad::AddChapter({
    850,
    "quest",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3204", 30));
        road.Script({"+300 " + std::string(kKeyQ), "wait shown 86 5000"});
        worldroad::Picture list;
        ASSERT_TRUE(road.Capture("quest-list", list, 300));
        // The new quest stands in the third row.
        const QuorTools::DemoControlRect row = Row(kListRegion, 2);
        road.Script(scriptedclient::Click(row.left + 20, row.CentreY()));
        worldroad::Picture selected;
        ASSERT_TRUE(road.Capture("quest-selected", selected, 300));
        road.Script(scriptedclient::ClickControl(kQuestWindow, kStartButton));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3202", 30));
        // The begin answer's notice among the system messages (the client ends the road if not).
        road.Script({worldroad::Wait("message 1 Begin%20Quest")});
        road.Script(scriptedclient::ClickControl(kQuestWindow, kObjectivesTab));
        worldroad::Picture accepted;
        ASSERT_TRUE(road.Capture("quest-accepted", accepted, 500));
        // Left as found: the window shut, the mouse off it.
        road.Script({"+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 300), "+100 " + std::string(kKeyQ)});
    },
    [](const worldroad::Road&) {
        worldroad::Picture list;
        worldroad::Picture selected;
        worldroad::Picture accepted;
        ASSERT_TRUE(worldroad::ReadCapture("quest-list", list));
        ASSERT_TRUE(worldroad::ReadCapture("quest-selected", selected));
        ASSERT_TRUE(worldroad::ReadCapture("quest-accepted", accepted));

        // Sorted by state: started, stopped, new, completed, the first row selected; the refused
        // quest is not listed.
        const std::uint32_t listed[] = {kStarted, kStopped, kNew, kCompleted};
        for (int row = 0; row < 4; ++row) {
            EXPECT_GE(StateGlyphs(list, row, listed[row], row == 0), 8) << "row " << row << "'s state";
            for (int other = 0; other < 4; ++other)
                if (other != row) {
                    EXPECT_LT(StateGlyphs(list, row, listed[other], row == 0), 4)
                        << "row " << row << " in state " << other;
                }
        }
        const QuorTools::DemoControlRect fifth = Row(kListRegion, 4);
        EXPECT_LT(worldroad::CountNear(list, kWhite, fifth.left, fifth.top, fifth.left + fifth.width + 140,
                                       fifth.top + fifth.height),
                  4)
            << "a fifth quest is listed";

        // The begun quest stands second among the started ones, the stopped one after them.
        EXPECT_GE(StateGlyphs(accepted, 0, kStarted, true), 8);
        EXPECT_GE(StateGlyphs(accepted, 1, kStarted), 8) << "the begun quest is not listed as started";
        EXPECT_GE(StateGlyphs(accepted, 2, kStopped), 8);
        EXPECT_GE(StateGlyphs(accepted, 3, kCompleted), 8);
        EXPECT_LT(StateGlyphs(accepted, 1, kNew), 4);

        // The selection: over the clicked row, then back on the first after the refresh.
        EXPECT_GE(QuadOver(selected, accepted, 2), 20) << "no selection over the clicked row";
        EXPECT_GE(QuadOver(accepted, selected, 0), 20) << "no selection over the first row after the update";
        EXPECT_LT(QuadOver(accepted, selected, 2), 5) << "the clicked row stayed selected";

        // The Objectives tab: the first objective's text and its amounts.
        const QuorTools::DemoControlRect detail = Row(kDetailRegion, 0);
        EXPECT_GE(worldroad::CountNear(accepted, kWhite, detail.left, detail.top, detail.left + detail.width,
                                       detail.top + detail.height),
                  8)
            << "no objective text";
        const int amount = detail.left + detail.width + kAmountFrom;
        EXPECT_GE(worldroad::CountNear(accepted, kWhite, amount, detail.top, amount + 60, detail.top + detail.height),
                  4)
            << "no objective amounts";
    },
});

} // namespace
