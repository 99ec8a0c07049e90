// The quest window drawn on the GL device under a virtual X screen: four quests of the four
// states, the second selected, the Objectives tab with two lines: each row's state in its colour
// and the selected quest's amounts. Saved as quest_window.png in artifacts/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "EngineFrame.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/UIManager.h"
#include "ScopedTempDir.h"
#include "UiLayoutFiles.h"
#include "interface/GameWindowSetup.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/QuestWindow.h"

namespace {

using namespace QuorGameEngine;
using C = QuestControl;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr D3DCOLOR kClear = 0xFF000000;
// The window at the screen's left edge: the list's first row at (8, 64), 128 wide; the detail's
// first row at (8, 300).
constexpr int kListLeft = 8;
constexpr int kListTop = 64;
constexpr int kRowWidth = 128;
constexpr int kDetailTop = 300;

std::string Control(int templ, int x, int y, C id, int kind)
{
    return "control " + std::to_string(templ) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(ControlId(id)) + " " + std::to_string(kind) + "\n";
}

// The two regions' first rows as labels without a picture (white), the tabs as buttons; a black
// window. The state and amount columns lie right of the regions, over the black.
std::string Layout()
{
    std::string text =
        "template 6 1 0  0 0 128 20 1 1 0\ntemplate 1 2 0  0 0 60 20 1 1 0  0 0 60 20 1 1 0  0 0 60 20 1 1 0\n"
        "template 5 3 0  0 0 12 180 1 1 0\n";
    text += "frame " + std::to_string(WND_QUEST) + " 280 660 255 0\n";
    text += Control(1, kListLeft, kListTop, C::ListRegion, 6);
    text += Control(1, kListLeft, kDetailTop, C::DetailRegion, 6);
    text += Control(2, 8, 270, C::MessageTab, 1) + Control(2, 72, 270, C::ObjectivesTab, 1) +
            Control(2, 136, 270, C::RewardTab, 1);
    // The scroll bars, which give the rows a page of nine, at the window's right edge.
    text += Control(3, 266, kListTop, C::ListScroll, 5) + Control(3, 266, kDetailTop, C::DetailScroll, 5);
    return text;
}

// Whether a glyph pixel within 8 of the colour on each channel lies inside the rectangle.
bool HasColour(const quortest::FrameImage& frame, int left, int top, int right, int bottom, std::uint32_t colour)
{
    for (int y = std::max(top, 0); y < bottom && y < frame.Height(); ++y)
        for (int x = std::max(left, 0); x < right && x < frame.Width(); ++x) {
            const std::uint32_t p = frame.At(x, y);
            bool near = true;
            for (int shift : {16, 8, 0})
                near = near && std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                        static_cast<int>((colour >> shift) & 0xFF)) <= 8;
            if (near)
                return true;
        }
    return false;
}

class QuestWindowFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_EngineInfo.wTextureQuality = 4;
        m_frame.Open("quest", kWidth, kHeight);
    }
    void TearDown() override
    {
        g_LocalPlayer.pQuestWindow.reset();
        g_pUIManager = nullptr;
        m_manager.reset();
        m_frame.Close();
    }

    quortest::EngineSdlFrame m_frame;
    std::unique_ptr<CUIManager> m_manager;
    ScopedTempDir m_dir;
};

TEST_F(QuestWindowFrameTest, StatesSelectionAndObjectiveLines)
{
    if (m_frame.Device() == nullptr)
        GTEST_SKIP() << "no display";
    m_manager = quortest::LoadUiLayoutFiles(Layout(), m_dir.Path());
    ASSERT_NE(m_manager, nullptr);
    g_pUIManager = m_manager.get();
    SetupQuestWindow();
    m_manager->SetPosition(WND_QUEST, 0, 0);
    m_manager->Show(WND_QUEST, -1);
    g_LocalPlayer.pQuestWindow = std::make_unique<CQuestWindow>();
    CQuestWindow& quests = *g_LocalPlayer.pQuestWindow;
    // Ids in the order the list sorts them: started, stopped, new, completed.
    const int states[] = {QUEST_STARTED, QUEST_STOPPED, QUEST_NEW, QUEST_COMPLETED};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(quests.AddQuest(101 + i, states[i], "Quest", "A message.", 10, 2, 0, 0));
        quests.SetObjective(101 + i, 0, "Wolves", 3, 10);
        quests.SetObjective(101 + i, 1, "Pelts", 1, 5);
    }
    quests.Refresh();
    quests.SelectRow(1, {kListLeft, kListTop + CQuestWindow::ROW_PITCH, kListLeft + kRowWidth,
                         kListTop + CQuestWindow::ROW_PITCH + 20});
    quests.SetDetailTab(CQuestWindow::TAB_OBJECTIVES);
    ASSERT_EQ(quests.GetSelectedQuestId(), 102);

    ASSERT_EQ(m_frame.Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_frame.Device()->BeginScene(), D3D_OK);
    m_manager->Draw();
    quests.Render();
    ASSERT_EQ(m_frame.Device()->EndScene(), D3D_OK);
    const quortest::FrameImage frame = m_frame.ReadBack();
    m_frame.Device()->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(frame.SavePng(quortest::ArtifactFile("quest_window.png")));

    // Each row's state word in its state's colour, right of the row; the selected row's under the
    // selection quad, which reaches over the state column and blends its third over the word.
    const int rowRight = kListLeft + kRowWidth;
    for (int r = 0; r < 4; ++r) {
        const int top = kListTop + CQuestWindow::ROW_PITCH * r;
        const std::uint32_t colour = QuestStateLook(states[r]).colour;
        EXPECT_EQ(HasColour(frame, rowRight + 70, top, rowRight + 160, top + 20, colour), r != 1) << "row " << r;
    }
    // The first objective's amount in white beside its line.
    EXPECT_TRUE(HasColour(frame, rowRight + 70, kDetailTop, rowRight + 160, kDetailTop + 20, 0xFFFFFFFF))
        << "no amount";
}

} // namespace
