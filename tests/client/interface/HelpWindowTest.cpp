// The help's question and answer windows on the demo layout, walked with the mouse over a help
// table written for the test.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "GameWindowsFixture.h"
#include "data/IndexTable.h"
#include "interface/WindowIds.h"
#include "interface/windows/HelpWindow.h"
#include "writers/IndexFileWriter.h"

namespace {

using Question = HelpQuestionControl;

constexpr int kNearTop = INT_MAX - 1;

// Columns: id, the node Continue lists from it, first child, child count; line, text.
IndexFileWriter HelpTable()
{
    IndexFileWriter table(4, 2);
    table.AddRow({{0, 0, 1, 4}, {"", "How can I help you?"}})
        .AddRow({{1, 1, 10, 2}, {"Items", "About items"}})
        .AddRow({{2, 0, 0, 0}, {"Money", "About money"}})
        // child 3 has no row
        .AddRow({{4, 0, 20, 12}, {"Many", "Many answers"}})
        .AddRow({{10, 1, 0, 0}, {"Sword", "A sword|cuts"}})
        .AddRow({{11, 1, 0, 0}, {"Shield", "A shield|blocks"}})
        .AddRow({{50, 0, kNearTop, 3}, {"Far", "Far ids"}})
        .AddRow({{kNearTop, 50, 0, 0}, {"Next to last", ""}})
        .AddRow({{INT_MAX, 50, 0, 0}, {"Last", ""}});
    for (int k = 0; k < 12; ++k)
        table.AddRow({{20 + k, 4, 0, 0}, {"Answer " + std::to_string(k), ""}});
    return table;
}

class HelpWindowTest : public GameWindowsTest {
protected:
    void SetUp() override
    {
        GameWindowsTest::SetUp();
        if (HasFatalFailure())
            return;
        Load(HelpTable());
        g_HelpWindow.Close();
    }
    void TearDown() override
    {
        g_HelpWindow.Close();
        g_idxHelpScript.Clear();
        GameWindowsTest::TearDown();
    }
    static void Load(const IndexFileWriter& writer)
    {
        const std::vector<std::uint8_t> bytes = writer.Bytes();
        ASSERT_EQ(g_idxHelpScript.LoadFromMemory(bytes.data(), bytes.size()), 1);
    }
    // The eleven lines of the answer window.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (int line = 1; line <= 11; ++line)
            lines.push_back(Text(WND_HELP_ANSWERS, line));
        return lines;
    }
    // The mouse over a line for a frame, the button held or not, as the controller's update runs it.
    void Frame(int line, bool held)
    {
        RECT rect{};
        ui->GetRegionData(WND_HELP_ANSWERS, line, rect);
        harness.Step(rect.left + 3, (rect.top + rect.bottom) / 2, held);
        g_HelpWindow.ProcessMouse();
    }
    void Click(int line)
    {
        Frame(line, true);
        Frame(line, false);
    }
    bool Buttons() { return ui->IsShow(WND_HELP_QUESTION, 1) && ui->IsShow(WND_HELP_QUESTION, 2); }
};

const std::string kBlank = " ";

TEST_F(HelpWindowTest, TheWalkFromTheRootToALeafAndBack)
{
    ui->Show(WND_QUEST, QuorGameEngine::UI_FRAME_ITSELF);
    g_HelpWindow.Open();
    EXPECT_FALSE(Shown(WND_QUEST));
    EXPECT_TRUE(Shown(WND_HELP_QUESTION));
    EXPECT_EQ(Text(WND_HELP_QUESTION, ControlId(Question::Text)), "How can I help you?");
    EXPECT_TRUE(Buttons());

    OnHelpQuestionEvent(ControlId(Question::Continue));
    EXPECT_EQ(Text(WND_HELP_QUESTION, ControlId(Question::Text)), "What is your qestion?");
    EXPECT_FALSE(ui->IsShow(WND_HELP_QUESTION, 1));
    EXPECT_FALSE(ui->IsShow(WND_HELP_QUESTION, 2));
    ASSERT_TRUE(Shown(WND_HELP_ANSWERS));
    std::vector<std::string> const root = {kBlank, kBlank, "Items", "Money", kBlank, "Many",
                                           kBlank, kBlank, kBlank,  kBlank,  kBlank};
    EXPECT_EQ(Lines(), root);

    // The child without a row: a blank line that takes no click.
    Click(5);
    EXPECT_EQ(g_HelpWindow.CurrentNode(), 0);
    EXPECT_EQ(Lines(), root);

    // A press held for three frames over "Items" takes one step: "Sword" comes under the
    // mouse and is not taken.
    for (int frame = 0; frame < 3; ++frame)
        Frame(3, true);
    EXPECT_EQ(g_HelpWindow.CurrentNode(), 1);
    ASSERT_TRUE(Shown(WND_HELP_ANSWERS));
    std::vector<std::string> const items = {kBlank, kBlank, "Sword", "Shield", kBlank, kBlank,
                                            kBlank, kBlank, kBlank,  kBlank,   kBlank};
    EXPECT_EQ(Lines(), items);
    Frame(3, false);

    // A leaf: its text on the question window, the list closed, the node kept.
    Click(4);
    EXPECT_FALSE(Shown(WND_HELP_ANSWERS));
    EXPECT_EQ(Text(WND_HELP_QUESTION, ControlId(Question::Text)), "A shieldblocks");
    EXPECT_TRUE(Buttons());
    EXPECT_EQ(g_HelpWindow.CurrentNode(), 1);
    OnHelpQuestionEvent(ControlId(Question::Continue));
    EXPECT_TRUE(Shown(WND_HELP_ANSWERS));
    EXPECT_EQ(Lines(), items);

    OnHelpQuestionEvent(ControlId(Question::Stop));
    EXPECT_FALSE(Shown(WND_HELP_ANSWERS));
    EXPECT_FALSE(Shown(WND_HELP_QUESTION));
    EXPECT_EQ(g_HelpWindow.CurrentNode(), 0);
    g_HelpWindow.Open();
    g_HelpWindow.Continue();
    EXPECT_EQ(Lines(), root);
}

TEST_F(HelpWindowTest, ListsAndClicksStayWithinTheLinesAndTheIds)
{
    g_HelpWindow.Open();
    // Twelve children: the first nine listed, the mouse below the last line ignored.
    ASSERT_TRUE(g_HelpWindow.ShowAnswers(4));
    std::vector<std::string> lines = Lines();
    EXPECT_EQ(lines[2], "Answer 0");
    EXPECT_EQ(lines[10], "Answer 8");
    RECT last{};
    RECT frame{};
    ui->GetRegionData(WND_HELP_ANSWERS, 11, last);
    ui->GetRegionData(WND_HELP_ANSWERS, QuorGameEngine::UI_FRAME_ITSELF, frame);
    ASSERT_LT(last.bottom + 1, frame.bottom);
    harness.Step(last.left + 3, last.bottom + 1, true);
    g_HelpWindow.ProcessMouse();
    EXPECT_TRUE(Shown(WND_HELP_ANSWERS));
    EXPECT_EQ(g_HelpWindow.CurrentNode(), 4);
    harness.Step(last.left + 3, last.bottom + 1);

    // Children counted from near the top of the int range: the id past it has no row.
    ASSERT_TRUE(g_HelpWindow.ShowAnswers(50));
    lines = Lines();
    EXPECT_EQ(lines[2], "Next to last");
    EXPECT_EQ(lines[3], "Last");
    EXPECT_EQ(lines[4], kBlank);
    Click(5);
    EXPECT_EQ(g_HelpWindow.CurrentNode(), 50);
    Click(4);
    EXPECT_FALSE(Shown(WND_HELP_ANSWERS));

    // Nodes that list nothing.
    EXPECT_FALSE(g_HelpWindow.ShowAnswers(2)) << "a leaf";
    EXPECT_EQ(g_HelpWindow.CurrentNode(), 2);
    EXPECT_FALSE(g_HelpWindow.ShowAnswers(3)) << "no row";
    EXPECT_FALSE(g_HelpWindow.ShowQuestion(3));
    EXPECT_EQ(g_HelpWindow.CurrentNode(), 2);

    // Rows of two int columns: no first child and no child count.
    Load(IndexFileWriter(2, 2).AddRow({{0, 0}, {"", "Short"}}).AddRow({{7, 7}, {"", "Short too"}}));
    g_HelpWindow.Close();
    g_HelpWindow.Open();
    EXPECT_EQ(Text(WND_HELP_QUESTION, ControlId(Question::Text)), "Short");
    g_HelpWindow.Continue();
    EXPECT_FALSE(Shown(WND_HELP_ANSWERS));
    EXPECT_FALSE(g_HelpWindow.ShowAnswers(7));
    EXPECT_EQ(g_HelpWindow.CurrentNode(), 7);
    EXPECT_EQ(Lines(), std::vector<std::string>(11, kBlank));
    g_HelpWindow.Continue();
    EXPECT_EQ(g_HelpWindow.CurrentNode(), 7);
    EXPECT_FALSE(Shown(WND_HELP_ANSWERS));
}

} // namespace
