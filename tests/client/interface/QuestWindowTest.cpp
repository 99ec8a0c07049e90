// The quest window on the demo layout: the list's order and looks, the message's line breaking,
// the objectives and rewards, the fame line, the selection and the window's buttons.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../../support/QuestFixture.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIRecords.h"
#include "d3d9/D3D9.h"
#include "d3d9/RecordingDevice.h"
#include "handlers/NoticeActions.h"
#include "interface/NoticeKinds.h"
#include "interface/windows/NoticeWindow.h"
#include "net/Opcodes.h"
#include "requests/Requests.h"
#include "ui/UIButton.h"

namespace {

using quortest::QuestTest;
using requests_test::Bytes;
using C = QuestControl;
using QuorGameEngine::UIGET_SCROLL_POS;
using QuorGameEngine::UIGET_SCROLL_RANGE;

// Extends the shared quest fixture with three helpers: one adds quests with predictable titles and
// levels, one reads the ids back in list order, and one builds the id bytes a request should
// carry.
class QuestWindowTest : public QuestTest {
protected:
    // Builds the title as "Q" plus the id and passes id % 100 as the byte the list shows after the
    // title, so id 17 gives the row "Q17 17 ...". Returns whatever AddQuest returns, which is
    // false for the states and counts it refuses.
    static bool Add(int id, int state, const std::string& message = "m", BYTE objectives = 0, BYTE rewards = 0)
    {
        return Quests().AddQuest(id, state, "Q" + std::to_string(id), message, static_cast<BYTE>(id % 100), objectives,
                                 rewards, 0);
    }
    // Reads vecQuests in its stored order. After Refresh that is the sorted order the list shows,
    // so the result checks the sort.
    static std::vector<int> Ids()
    {
        std::vector<int> ids;
        for (const auto& quest : Quests().vecQuests)
            ids.push_back(quest->nId);
        return ids;
    }
    // Packs the id least significant byte first. For example, 0x01020304 becomes 04 03 02 01, the
    // body the start, stop and delete requests are expected to carry.
    static Bytes IdBody(int id)
    {
        return {static_cast<BYTE>(id), static_cast<BYTE>(id >> 8), static_cast<BYTE>(id >> 16),
                static_cast<BYTE>(id >> 24)};
    }
};

// Concatenates the piece the given number of times. Zero times gives an empty string.
std::string Repeat(const std::string& piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Each case sets the detail scroll position, refreshes, and compares the visible rows and the
// scroll range. A line that breaks inside a run of text gets a "-" appended. The 100 digits split
// into 45, 44 and 11 bytes. "|" starts a new line, and the cases show that an empty line is not a
// row but still counts in the range. A blank at the break is dropped.
TEST_F(QuestWindowTest, MessageBreaksIntoLinesOfFortyFiveThenFortyFourBytes)
{
    std::string const digits = Repeat("0123456789", 10);
    // 3000 bytes, longer than a message may be stored, so the "cut at 2047" cases see at most 2047
    // bytes. After the 45-byte first line, 44-byte lines follow, and the range comes out as 2047 /
    // 44 = 46.
    std::string const longText = Repeat("x", 3000);
    // first is the detail scroll position set before the refresh, rows are the visible rows from
    // that line on, and range is the expected detail scroll range.
    struct Case {
        const char* name;
        std::string message;
        int first;
        std::vector<std::string> rows;
        int range;
    };
    std::vector<Case> const cases = {
        {"100 bytes", digits, 0, {digits.substr(0, 45) + "-", digits.substr(45, 44) + "-", digits.substr(89)}, 2},
        {"blank at the break", Repeat("a", 45) + " bc", 0, {Repeat("a", 45), "bc"}, 1},
        {"one bar", "A|B", 0, {"A", "B"}, 1},
        {"two bars", "A||B", 0, {"A", "B"}, 2},
        {"leading bar", "|A", 0, {"A"}, 1},
        {"exactly 45", Repeat("y", 45), 0, {Repeat("y", 45)}, 1},
        {"cut at 2047", longText, 0, std::vector<std::string>(9, Repeat("x", 44) + "-"), 2047 / 44},
        {"third line first", longText, 2, std::vector<std::string>(9, Repeat("x", 44) + "-"), 2047 / 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty list, so quest 5 is the only row and is the one whose
        // detail is shown.
        Quests().vecQuests.clear();
        ASSERT_TRUE(Add(5, QUEST_STARTED, c.message));
        Quests().Refresh();
        ui->SetData(WND_QUEST, ControlId(C::DetailScroll), QuorGameEngine::UISET_SCROLL_POS, c.first, 0, 0);
        Quests().RefreshDetail();
        std::vector<std::string> expected = c.rows;
        // The shared long-text rows assume 44-byte lines. Only at position 0 does the first
        // visible line hold the 45-byte first line.
        if (c.message == longText && c.first == 0)
            expected[0] = Repeat("x", 45) + "-";
        EXPECT_EQ(DetailRows(), expected);
        EXPECT_EQ(Scroll(C::DetailScroll, UIGET_SCROLL_RANGE), c.range);
        // Holds for every case, including the 3000-byte one, which must have been cut on the way
        // in.
        EXPECT_LE(Quests().vecQuests[0]->strMessage.size(), sQuest::MAX_MESSAGE);
    }
}

TEST_F(QuestWindowTest, ListSortsByStateAndShowsEachStatesLook)
{
    // Added out of order (ids 13, 10, 12, 11), so only the sort can put them in the order 10 to 13
    // that the test expects.
    for (int state : {3, 0, 2, 1})
        ASSERT_TRUE(Add(10 + state, state));
    // States 4 and 5 are refused, while state 7 is accepted and is shown with the word "XX" and
    // completed's green.
    EXPECT_FALSE(Add(14, 4));
    EXPECT_FALSE(Add(15, 5));
    ASSERT_TRUE(Add(17, 7));
    Quests().Refresh();
    EXPECT_EQ(Ids(), (std::vector<int>{10, 11, 12, 13, 17}));
    EXPECT_EQ(ListRows(),
              (std::vector<std::string>{"Q10 10 Start", "Q11 11 Stop", "Q12 12 New", "Q13 13 Completed", "Q17 17 XX"}));
    DWORD const colours[] = {0xFFFFFF00, 0xFFFFFF80, 0xFFC0C0C0, 0xFF0AFF0A, 0xFF0AFF0A};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(Colour(Quests().txtTitle[r]), colours[r]) << r;
        EXPECT_EQ(Colour(Quests().txtState[r]), colours[r]) << r;
    }
    // Refresh selects the first sorted row.
    EXPECT_EQ(Quests().GetSelectedQuestId(), 10);
    // A quest of the table takes the table's message.
    ASSERT_TRUE(Add(kTableQuest, QUEST_NEW, "wire text"));
    // The wire text "wire text" is replaced by the table's message.
    EXPECT_EQ(Quests().FindQuest(kTableQuest)->strMessage, kTableMessage);
}

TEST_F(QuestWindowTest, ListHoldsNoMoreThan255Quests)
{
    for (int id = 1; id <= 255; ++id)
        ASSERT_TRUE(Add(id, QUEST_STARTED));
    // The 256th quest is refused and never stored, while the 255th stays.
    EXPECT_FALSE(Add(256, QUEST_STARTED));
    EXPECT_EQ(Quests().FindQuest(256), nullptr);
    EXPECT_NE(Quests().FindQuest(255), nullptr);
}

TEST_F(QuestWindowTest, ScrollingTheListMovesTheFirstRowAndReselects)
{
    // Quest 1 is new and the rest are started. Started rows sort first, so Q2 heads the list and
    // Q1 comes last, and only nine of the twelve rows fit a page.
    for (int id = 1; id <= 12; ++id)
        ASSERT_TRUE(Add(id, id == 1 ? QUEST_NEW : QUEST_STARTED));
    Quests().Refresh();
    EXPECT_EQ(ListRows().size(), 9u);
    EXPECT_EQ(ListRows().front(), "Q2 2 Start");
    OnQuestEvent(ControlId(C::ListDown));
    EXPECT_EQ(ListRows().front(), "Q3 3 Start");
    EXPECT_EQ(Quests().GetSelectedQuestId(), 2) << "the button alone only redraws";
    // Changing the state in place reorders nothing until an event refreshes the list.
    Quests().FindQuest(2)->nState = QUEST_STOPPED;
    // The scroll event re-sorts the list: the ten started quests 3 to 12 take indices 0 to 9,
    // stopped quest 2 takes index 10 and new quest 1 takes index 11. With the list scrolled down
    // one row, the first visible row is index 1, which is id 4.
    OnQuestEvent(ControlId(C::ListScroll));
    EXPECT_EQ(Ids()[10], 2);
    EXPECT_EQ(Ids()[11], 1);
    EXPECT_EQ(Quests().GetSelectedQuestId(), 4) << "the first visible row";

    // A row past the list's end changes nothing but the index.
    std::string const before = Line(Quests().txtDetailText[0]);
    // Index 20 lies past the twelve quests, so the selected id becomes 0 and the detail keeps its
    // text.
    Quests().SelectRow(20, Quests().rcTitle[0]);
    EXPECT_EQ(Quests().GetSelectedQuestId(), 0);
    EXPECT_EQ(Line(Quests().txtDetailText[0]), before);
}

TEST_F(QuestWindowTest, LinesPastTheRecordAreIgnored)
{
    // Asks for 25 objectives and 16 rewards. The record keeps 20 and 15, and the lines past them
    // are dropped.
    ASSERT_TRUE(Add(9, QUEST_STARTED, "m", 25, 16));
    for (int i = 0; i < 25; ++i)
        Quests().SetObjective(9, i, "o" + std::to_string(i), i, 100 + i);
    for (int i = 0; i < 16; ++i)
        Quests().SetReward(9, i, "r" + std::to_string(i), 1000 + i);
    // Quest 1234 was never added, so these calls must leave quest 9 and the list as they were.
    Quests().SetObjective(1234, 0, "unknown", 1, 1);
    Quests().SetReward(1234, 0, "unknown", 1);
    Quests().LoadQuestMessage(1234);
    const sQuest& quest = *Quests().FindQuest(9);
    EXPECT_EQ(quest.byObjectiveCount, 20);
    EXPECT_EQ(quest.byRewardCount, 15);
    EXPECT_EQ(quest.strObjective[19], "o19");
    EXPECT_EQ(quest.nRewardAmount[14], 1014);

    Quests().Refresh();
    Quests().SetDetailTab(CQuestWindow::TAB_OBJECTIVES);
    EXPECT_EQ(Scroll(C::DetailScroll, UIGET_SCROLL_RANGE), 20);
    // Objective rows read "name|done / total", and reward rows read "name|amount".
    EXPECT_EQ(DetailRows().front(), "o0|0 / 100");
    // At position 11 the nine visible rows are objectives 11 to 19, so the last row is the
    // twentieth objective.
    ui->SetData(WND_QUEST, ControlId(C::DetailScroll), QuorGameEngine::UISET_SCROLL_POS, 11, 0, 0);
    Quests().RefreshDetail();
    EXPECT_EQ(DetailRows().back(), "o19|19 / 119");
    Quests().SetDetailTab(CQuestWindow::TAB_REWARD);
    EXPECT_EQ(Scroll(C::DetailScroll, UIGET_SCROLL_RANGE), 15);
    // Switching tabs puts the detail scroll back at the top.
    EXPECT_EQ(Scroll(C::DetailScroll, UIGET_SCROLL_POS), 0);
    EXPECT_EQ(DetailRows().front(), "r0|1000");
    EXPECT_EQ(DetailRows().size(), 9u);
}

TEST_F(QuestWindowTest, FameLineShowsNotorietyBelow127)
{
    // The colour each text style gives a label.
    ui->SetString(WND_QUEST, ControlId(C::FameLabel), "s", 0);
    DWORD const style0 = ControlColour(ControlId(C::FameLabel));
    ui->SetString(WND_QUEST, ControlId(C::FameLabel), "s", 1);
    DWORD const style1 = ControlColour(ControlId(C::FameLabel));
    ASSERT_NE(style0, style1);
    struct Case {
        DWORD fame;
        const char* label;
        const char* value;
        DWORD colour;
    };
    // Below 127 the line reads Notoriety with 127 minus fame, so 126 gives 1 and 0 gives 127. From
    // 127 up it reads Fame Level with fame minus 127. 0x80000000 falls on the Notoriety side and
    // yields 127 + 2147483648 = 2147483775, so the value is treated as signed and the subtraction
    // does not wrap.
    for (const Case& c : {Case{126, "Notoriety", "Level 1", style1}, Case{127, "Fame Level", "Level 0", style0},
                          Case{128, "Fame Level", "Level 1", style0}, Case{0, "Notoriety", "Level 127", style1},
                          Case{0x80000000u, "Notoriety", "Level 2147483775", style1}}) {
        SCOPED_TRACE(c.fame);
        g_LocalPlayer.dwFame = c.fame;
        Quests().RefreshDetail();
        EXPECT_EQ(ControlText(ControlId(C::FameLabel)), c.label);
        EXPECT_EQ(ControlText(ControlId(C::FameValue)), c.value);
        EXPECT_EQ(ControlColour(ControlId(C::FameValue)), c.colour);
    }
}

TEST_F(QuestWindowTest, ButtonsActOnTheSelectedQuest)
{
    struct Case {
        C control;
        bool withQuest;
        WORD opcode; // 0: nothing sent
        bool notice;
    };
    Case const cases[] = {
        {C::Start, true, CS_QUEST_BEGIN, false},
        {C::Stop, true, CS_QUEST_END, false},
        {C::Delete, true, 0, true},
        {C::Start, false, 0, false},
        {C::Stop, false, 0, false},
        {C::Delete, false, 0, false},
    };
    for (const Case& c : cases) {
        // The trace shows the control id times ten plus 1 when a quest is present, telling the six
        // cases apart.
        SCOPED_TRACE(ControlId(c.control) * 10 + c.withQuest);
        // The list and the notice are reset so that no case sees the previous case's quest or
        // notice.
        Quests().vecQuests.clear();
        ui->HideNotice(WND_NOTICE);
        if (c.withQuest) {
            ASSERT_TRUE(Add(0x01020304, QUEST_NEW));
            Quests().Refresh();
        }
        messages().clear();
        // Start and stop send the quest id straight away, while delete only opens the notice. With
        // no quest, none of the three buttons sends anything or opens a notice.
        OnQuestEvent(ControlId(c.control));
        if (c.opcode != 0)
            ExpectOneMessage(c.opcode, IdBody(0x01020304));
        else
            EXPECT_TRUE(messages().empty());
        EXPECT_EQ(Shown(WND_NOTICE), c.notice);
    }
}

TEST_F(QuestWindowTest, TabsPressOneButtonAndSwitchTheDetail)
{
    ASSERT_TRUE(Add(3, QUEST_STARTED, "message", 1, 1));
    Quests().SetObjective(3, 0, "kill", 1, 3);
    Quests().SetReward(3, 0, "gold", 50);
    Quests().Refresh();
    struct Case {
        C tab;
        int detailTab;
        std::string first;
    };
    // The order objectives, reward, message makes every case switch away from the tab the previous
    // case left pressed.
    for (const Case& c : {Case{C::ObjectivesTab, 1, "kill|1 / 3"}, Case{C::RewardTab, 2, "gold|50"},
                          Case{C::MessageTab, 0, "message"}}) {
        SCOPED_TRACE(ControlId(c.tab));
        OnQuestEvent(ControlId(c.tab));
        EXPECT_EQ(Quests().nDetailTab, c.detailTab);
        EXPECT_EQ(DetailRows().front(), c.first);
        for (C tab : {C::MessageTab, C::ObjectivesTab, C::RewardTab}) {
            auto* button = dynamic_cast<QuorGameEngine::CUIButton*>(
                ui->FindFrame(WND_QUEST)->GetFrame()->FindControl(ControlId(tab)));
            ASSERT_NE(button, nullptr);
            // The pressed tab is forced to state 2, and the other two return to -1.
            EXPECT_EQ(button->GetForcedState(), tab == c.tab ? 2 : -1) << ControlId(tab);
        }
    }
}

TEST_F(QuestWindowTest, DeleteNoticeDeletesTheQuestSelectedWhenAsked)
{
    ASSERT_TRUE(Add(21, QUEST_NEW));
    ASSERT_TRUE(Add(22, QUEST_COMPLETED));
    Quests().Refresh();
    // Selects quest 22 by its row.
    Quests().SelectRow(1, Quests().rcTitle[1]);
    ASSERT_EQ(Quests().GetSelectedQuestId(), 22);
    OnQuestEvent(ControlId(C::Delete));
    ASSERT_TRUE(Shown(WND_NOTICE));
    // An update re-sorts and selects the first row while the notice is up.
    Quests().Refresh();
    ASSERT_EQ(Quests().GetSelectedQuestId(), 21);
    messages().clear();
    // The notice event packs the notice kind in the high 16 bits and the button id in the low
    // bits. The request names 22, the quest selected when delete was pressed, not 21, the quest
    // selected now.
    OnNoticeEvent(NOTICE_QUEST_DELETE << 16 | ControlId(NoticeControl::Ok));
    ExpectOneMessage(CS_QUEST_DELETE, IdBody(22));

    // Cancel sends nothing; a quest gone meanwhile is not asked for.
    for (int button : {ControlId(NoticeControl::Cancel), ControlId(NoticeControl::Ok)}) {
        // After the update above, quest 21 is the one selected when delete is pressed in both
        // rounds.
        OnQuestEvent(ControlId(C::Delete));
        if (button == ControlId(NoticeControl::Ok))
            Quests().RemoveQuest(21);
        messages().clear();
        OnNoticeEvent(NOTICE_QUEST_DELETE << 16 | button);
        EXPECT_TRUE(messages().empty());
    }
}

TEST_F(QuestWindowTest, SelectionQuadCoversTheRowAndReachesPastIt)
{
    // The row runs from x 10 to 110 and from y 20 to 40.
    Quests().SetSelectionQuad(10, 20, 110, 40);
    ASSERT_TRUE(Quests().quad.Created());
    void* data = nullptr;
    ASSERT_EQ(Quests().quad.Buffer()->Lock(0, 4 * sizeof(sScreenVertex), &data, 0), D3D_OK);
    sScreenVertex v[4];
    std::memcpy(v, data, sizeof v);
    Quests().quad.Buffer()->Unlock();
    // The vertices form a triangle strip in the order top-left, top-right, bottom-left,
    // bottom-right. The right edge lies at 210, 100 past the row's right. The colour's alpha,
    // 0x55, lays about a third of grey over what lies beneath.
    float const expected[4][2] = {{10, 20}, {210, 20}, {10, 40}, {210, 40}};
    float const uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_EQ(v[i].color, 0x55999999u) << i;
        EXPECT_EQ(v[i].u, uv[i][0]) << i;
        EXPECT_EQ(v[i].v, uv[i][1]) << i;
    }
}

TEST_F(QuestWindowTest, ClickOnAVisibleTitleSelectsItsRow)
{
    for (int id = 1; id <= 3; ++id)
        ASSERT_TRUE(Add(id, QUEST_STARTED));
    Quests().Refresh();
    QuorGameEngine::sRect const row = Quests().rcTitle[1];
    // The mouse sits on the bottom-right corner of the second row.
    QuorGameEngine::QuorInput::g_ptMouse = {row.right, row.bottom};
    QuorGameEngine::QuorInput::g_bLButtonDown = true;
    Quests().ProcessMouse();
    // While the window is hidden, the click is ignored and the selection stays on the first quest.
    EXPECT_EQ(Quests().GetSelectedQuestId(), 1) << "hidden window";
    ui->Show(WND_QUEST, -1);
    Quests().ProcessMouse();
    EXPECT_EQ(Quests().GetSelectedQuestId(), 2) << "edges count, the first row holding the mouse wins";
    QuorGameEngine::QuorInput::g_ptMouse = {row.right, row.bottom + 1};
    Quests().ProcessMouse();
    // One pixel lower, the mouse lies only in the third row.
    EXPECT_EQ(Quests().GetSelectedQuestId(), 3);
    // The button is released so that the global input state does not carry over into later tests.
    QuorGameEngine::QuorInput::g_bLButtonDown = false;
}

TEST_F(QuestWindowTest, SelectionIsBlendedWithoutTextureOrDepthOnlyWhileShown)
{
    ASSERT_TRUE(Add(1, QUEST_STARTED));
    Quests().Refresh();
    RecordingDevice& device = harness.Device();
    device.ClearCalls();
    // With the window hidden, nothing is drawn.
    Quests().Render();
    EXPECT_EQ(device.Count(D3DCall::DrawPrimitive), 0u);
    ui->Show(WND_QUEST, -1);
    device.ClearCalls();
    Quests().Render();
    const RecordedCall* draw = device.Last(D3DCall::DrawPrimitive);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->args[0], static_cast<DWORD>(D3DPT_TRIANGLESTRIP));
    // Two triangles of a strip make up the quad.
    EXPECT_EQ(draw->args[2], 2u);
    // The states in force at the quad's draw, which comes last.
    std::map<DWORD, DWORD> states;
    const RecordedCall* texture = nullptr;
    // Keeps the last value of each render state and the last texture set on stage 0, which are the
    // values in force when the final draw happens.
    for (const RecordedCall& call : device.Calls()) {
        if (call.call == D3DCall::SetRenderState)
            states[call.args[0]] = call.args[1];
        if (call.call == D3DCall::SetTexture && call.args[0] == 0)
            texture = &call;
    }
    EXPECT_EQ(&device.Calls().back(), draw);
    EXPECT_EQ(states[D3DRS_ALPHABLENDENABLE], static_cast<DWORD>(TRUE));
    EXPECT_EQ(states[D3DRS_SRCBLEND], static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(states[D3DRS_DESTBLEND], static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(states[D3DRS_ZENABLE], static_cast<DWORD>(FALSE));
    if (texture != nullptr) {
        EXPECT_EQ(texture->object, nullptr);
    }
}

} // namespace
