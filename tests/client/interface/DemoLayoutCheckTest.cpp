// The demo layout as a player reads it: the game's own set-ups over the demo layout and the real
// UI manager and fonts, then every window on the 1024 x 768 screen, every control inside its
// window, every text inside its control as the toolkit lays it out, and no two texts of windows
// shown together on top of one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/Text2D.h"
#include "QuorGameEngine/UIControl.h"
#include "QuorGameEngine/UIManager.h"
#include "UIManagerHarness.h"
#include "interface/GameWindowSetup.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/CharacterWindows.h"
#include "interface/windows/HelpWindow.h"
#include "interface/windows/LoginWindow.h"
#include "interface/windows/MainBarWindow.h"
#include "interface/windows/MinimapWindow.h"
#include "interface/windows/StatusWindow.h"
#include "ui/UIFrame.h"
#include "writers/DemoInstallWriter.h"

namespace {

using QuorGameEngine::CUIControl;
using QuorGameEngine::UI_FRAME_ITSELF;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Inside(const Box& outer) const
    {
        return left >= outer.left && top >= outer.top && right <= outer.right && bottom <= outer.bottom;
    }
    bool Overlaps(const Box& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << "(" << box.left << ", " << box.top << ")-(" << box.right << ", " << box.bottom << ")";
}

// One line of text as the toolkit lays it out in its control, on the screen.
struct ShownLine {
    int wnd = 0;
    int control = 0;
    std::string text;
    Box box;
};

std::string Name(const ShownLine& line)
{
    std::ostringstream out;
    out << "window " << line.wnd << " control " << line.control << " \"" << line.text << "\" at " << line.box;
    return out.str();
}

// The windows a player has open together in the world: the bars and lists that stay up, with
// each window a key or a keeper opens (and what it opens beside itself).
const std::vector<int> kWorldScreen = {WND_MAIN_BAR,   WND_MENU_BAR,        WND_SYSTEM_BAR,
                                       WND_CHAT_INPUT, WND_CHAT_LOG_SMALL,  WND_GAME_TIME,
                                       WND_MINIMAP,    WND_PET_COMMAND_BAR, WND_CHARGE_READY};
const std::vector<std::vector<int>> kOpenedTogether = {
    {WND_STATUS},
    {WND_INVENTORY},
    {WND_BIG_MAP},
    {WND_QUEST},
    {WND_TRADE, WND_INVENTORY},
    {WND_NPC_TRADE, WND_STORE_TABS, WND_INVENTORY},
    {WND_PERSONAL_STORE, WND_INVENTORY},
    {WND_IMBUE, WND_INVENTORY},
    {WND_COMBINE, WND_INVENTORY},
    {WND_REFINE, WND_INVENTORY},
    {WND_PET, WND_PET_INVENTORY},
    {WND_MAILBOX, WND_MAIL_RECIPIENTS},
    {WND_GUILD},
    {WND_GUILD_BOARD},
    {WND_LUCKY_TAG},
    {WND_LUCKY_TAG_RESULT},
    {WND_GUILD_WAR_SETUP},
    {WND_GUILD_FAME},
    {WND_HELP_QUESTION},
    {WND_HELP_ANSWERS},
    {WND_WARP_TARGET},
    {WND_OPTION_GAME},
    {WND_SKILL_HARD},
    {WND_FIVE_ELEMENTS},
    {WND_EXIT_MENU},
};

class DemoLayoutCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        manager = harness.Load(QuorTools::kDemoLayoutText, error);
        ASSERT_NE(manager, nullptr) << error;
        g_pUIManager = manager;
        // The own character's texts at their longest in the demo: a rebirthed master.
        g_LocalPlayer.strName = "Hero";
        g_LocalPlayer.byClass = 4;
        g_LocalPlayer.byRebirthCount = 2;
        SetupGameWindows();
        SetupMainBar();
        SetupStatusWindow();
        SetupHardSkillWindow();
        SetupSoftSkillWindow();
        SetupRebirthSkillWindow();
        SetupFiveElementsWindow();
        SetupCharSelectWindow();
        SetupCharCreateWindow();
        SetupCharInfoPanel();
        SetupHelpQuestionWindow();
        SetupHelpAnswersWindow();
        // The place the game writes every frame, at its longest on the demo's first map.
        manager->SetString(WND_MINIMAP, ControlId(MinimapControl::Location), " Bizzare Rock 511,511",
                           QuorGameEngine::GetFont("Arial", 15));
    }
    void TearDown() override
    {
        g_pUIManager = nullptr;
        g_LocalPlayer.strName.clear();
        g_LocalPlayer.byClass = 0;
        g_LocalPlayer.byRebirthCount = 0;
    }

    Box WindowBox(int wnd)
    {
        RECT rect{};
        manager->GetRegionData(wnd, UI_FRAME_ITSELF, rect);
        return {rect.left, rect.top, rect.right, rect.bottom};
    }

    std::vector<const CUIControl*> Controls(int wnd)
    {
        std::vector<const CUIControl*> controls;
        QuorGameEngine::CUIFrameHandle* handle = manager->FindFrame(wnd);
        if (handle == nullptr)
            return controls;
        for (const auto* list : {&handle->GetFrame()->GetPassiveList(), &handle->GetFrame()->GetInteractiveList()})
            controls.insert(controls.end(), list->begin(), list->end());
        return controls;
    }

    // A control's rectangle keeps its last column and row; the box ends past them.
    static Box ControlBox(const CUIControl& control)
    {
        const QuorGameEngine::sRect& rect = control.GetRect();
        return {rect.left, rect.top, rect.right + 1, rect.bottom + 1};
    }

    // The laid-out lines of a control's text, on the screen.
    static std::vector<ShownLine> Lines(int wnd, const CUIControl& control)
    {
        std::vector<ShownLine> lines;
        const QuorGameEngine::CText2D& text = control.GetText();
        const Box at = ControlBox(control);
        for (int i = 0; i < static_cast<int>(text.GetLineNum()); ++i) {
            const std::string shown = text.GetLineText(i);
            if (shown.find_first_not_of(' ') == std::string::npos)
                continue;
            // A line's rectangle is a pixel wider and taller than its text's extent.
            const QuorGameEngine::sRect& line = text.GetLine(i).GetLineRect();
            lines.push_back(
                {wnd,
                 control.GetControlId(),
                 shown,
                 {at.left + line.left, at.top + line.top, at.left + line.right - 1, at.top + line.bottom - 1}});
        }
        return lines;
    }

    // The lines of the shown controls of the window.
    std::vector<ShownLine> ShownLines(int wnd)
    {
        std::vector<ShownLine> lines;
        for (const CUIControl* control : Controls(wnd)) {
            if (!control->IsVisible())
                continue;
            const std::vector<ShownLine> own = Lines(wnd, *control);
            lines.insert(lines.end(), own.begin(), own.end());
        }
        return lines;
    }

    quortest::UIManagerHarness harness;
    QuorGameEngine::CUIManager* manager = nullptr;
};

TEST_F(DemoLayoutCheckTest, EveryWindowLiesOnTheScreen)
{
    // kept: the recovery and gathering windows stand two pixels above the screen, where their
    // set-ups put them; only their frames' top rows are out of sight.
    const Box screen{0, 0, kScreenWidth, kScreenHeight};
    const Box twoAbove{0, -2, kScreenWidth, kScreenHeight};
    ASSERT_GT(manager->Frames().size(), 50u);
    for (const auto& [wnd, handle] : manager->Frames()) {
        const Box box = WindowBox(wnd);
        const bool setUpAbove = wnd == WND_ITEM_RECOVER || wnd == WND_GATHERING;
        EXPECT_TRUE(box.Inside(setUpAbove ? twoAbove : screen)) << "window " << wnd << " at " << box;
    }
}

TEST_F(DemoLayoutCheckTest, EveryControlLiesInsideItsWindow)
{
    for (const auto& [wnd, handle] : manager->Frames()) {
        const Box window = WindowBox(wnd);
        for (const CUIControl* control : Controls(wnd)) {
            const Box box = ControlBox(*control);
            EXPECT_TRUE(box.Inside(window))
                << "window " << wnd << " at " << window << ": control " << control->GetControlId() << " at " << box;
        }
    }
}

TEST_F(DemoLayoutCheckTest, EveryTextFitsItsControl)
{
    int texts = 0;
    for (const auto& [wnd, handle] : manager->Frames()) {
        for (const CUIControl* control : Controls(wnd)) {
            const Box box = ControlBox(*control);
            for (const ShownLine& line : Lines(wnd, *control)) {
                ++texts;
                EXPECT_TRUE(line.box.Inside(box)) << Name(line) << " runs out of its control at " << box;
            }
        }
    }
    // The set-ups gave the windows their captions.
    EXPECT_GT(texts, 100);
}

TEST_F(DemoLayoutCheckTest, NoTwoTextsOfWindowsShownTogetherOverlap)
{
    for (const std::vector<int>& opened : kOpenedTogether) {
        std::vector<int> windows = kWorldScreen;
        windows.insert(windows.end(), opened.begin(), opened.end());
        std::vector<ShownLine> lines;
        for (int wnd : windows) {
            const std::vector<ShownLine> own = ShownLines(wnd);
            lines.insert(lines.end(), own.begin(), own.end());
        }
        for (std::size_t i = 0; i < lines.size(); ++i)
            for (std::size_t j = i + 1; j < lines.size(); ++j)
                EXPECT_FALSE(lines[i].box.Overlaps(lines[j].box))
                    << "with window " << opened.front() << " open: " << Name(lines[i]) << " and " << Name(lines[j]);
    }
}

// The character scene writes its buttons' other captions as the player picks and creates: each
// fits its button too.
TEST_F(DemoLayoutCheckTest, TheSelectWindowsLaterCaptionsFitTheirButtons)
{
    struct Case {
        CharSelectControl control;
        const char* caption;
    };
    const Case cases[] = {
        {CharSelectControl::Create, "Select Again"},     {CharSelectControl::Create, "Create a Character"},
        {CharSelectControl::Exit, "Delete a Character"}, {CharSelectControl::Exit, "Return"},
        {CharSelectControl::Exit, "Exit Game"},
    };
    QuorGameEngine::CUIFrameHandle* handle = manager->FindFrame(WND_CHAR_SELECT);
    ASSERT_NE(handle, nullptr);
    for (const Case& c : cases) {
        const int id = static_cast<int>(c.control);
        manager->SetString(WND_CHAR_SELECT, id, c.caption, QuorGameEngine::GetFont("Arial", 15));
        const CUIControl* control = handle->GetFrame()->FindControl(id);
        ASSERT_NE(control, nullptr);
        const std::vector<ShownLine> lines = Lines(WND_CHAR_SELECT, *control);
        ASSERT_EQ(lines.size(), 1u) << c.caption;
        EXPECT_TRUE(lines.front().box.Inside(ControlBox(*control))) << Name(lines.front());
    }
}

// Windows a player works with together stand side by side; the keeper's goods tabs lie over its
// window's top, clear of every goods cell.
TEST_F(DemoLayoutCheckTest, WindowsUsedTogetherDoNotCoverEachOther)
{
    const std::pair<int, int> besideEachOther[] = {
        {WND_BIG_MAP, WND_MINIMAP},  {WND_NPC_TRADE, WND_INVENTORY},      {WND_STORE_TABS, WND_INVENTORY},
        {WND_TRADE, WND_INVENTORY},  {WND_PERSONAL_STORE, WND_INVENTORY}, {WND_COMBINE, WND_INVENTORY},
        {WND_REFINE, WND_INVENTORY}, {WND_IMBUE, WND_INVENTORY},          {WND_STATUS, WND_MINIMAP},
    };
    for (const auto& [first, second] : besideEachOther)
        EXPECT_FALSE(WindowBox(first).Overlaps(WindowBox(second)))
            << "window " << first << " at " << WindowBox(first) << " and window " << second << " at "
            << WindowBox(second);
    const Box tabs = WindowBox(WND_STORE_TABS);
    for (const CUIControl* control : Controls(WND_NPC_TRADE)) {
        // The panel lies under the window's controls, wherever those are.
        if (control->GetControlId() < 0)
            continue;
        const Box box = ControlBox(*control);
        EXPECT_FALSE(box.Overlaps(tabs)) << "control " << control->GetControlId() << " at " << box
                                         << " under the tabs at " << tabs;
    }
}

// The login scene writes each channel's status from x 610 on, in its own font: the server list's
// panel holds the longest of them.
TEST_F(DemoLayoutCheckTest, TheServerListsStatusTextsEndOnItsPanel)
{
    RECT panel{};
    manager->GetRegionData(WND_SERVER_LIST, ControlId(ServerListControl::Panel), panel);
    ASSERT_GT(panel.right, panel.left);
    constexpr int kStatusLeft = 610;
    for (const char* status : {"Good", "Normal", "Busy", "Overcrowded", "Checking Server"}) {
        QuorGameEngine::CText2D_s text;
        QuorGameEngine::sRect row{0, 0, 60, 20};
        ASSERT_EQ(text.SetText(&row, 0, status, QuorGameEngine::GetFont("Tahoma", 12), 0xFFFFFFFF, 0), 1) << status;
        EXPECT_LE(kStatusLeft + text.GetLineRect().right - 1, panel.right + 1) << status;
    }
}

// The amount and price windows open at the point an item was dropped on: from every cell the
// demo drops on, they stay on the screen.
TEST_F(DemoLayoutCheckTest, WindowsOpenedAtTheDropPointLieOnTheScreen)
{
    struct Case {
        const char* what;
        int wnd;
        int value;
        // Shown first: the amount window opens further right while a keeper's goods are up.
        int alsoShown;
        int cellWindow;
        int firstCell, lastCell;
    };
    const Case cases[] = {
        {"a good bought into the bag", WND_AMOUNT, 2, WND_NPC_TRADE, WND_INVENTORY, 17, 52},
        {"a stack split in the bag", WND_AMOUNT, 2, -1, WND_INVENTORY, 17, 52},
        {"an item priced in the own store", WND_ITEM_PRICE, 0, -1, WND_PERSONAL_STORE, 15, 50},
    };
    const Box screen{0, 0, kScreenWidth, kScreenHeight};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager->Show(c.cellWindow, UI_FRAME_ITSELF);
        if (c.alsoShown >= 0)
            manager->Show(c.alsoShown, UI_FRAME_ITSELF);
        for (int cell = c.firstCell; cell <= c.lastCell; ++cell) {
            RECT at{};
            manager->GetRegionData(c.cellWindow, cell, at);
            ASSERT_GT(at.right, at.left) << "cell " << cell;
            QuorGameEngine::QuorInput::g_ptMouse = {(at.left + at.right) / 2, (at.top + at.bottom) / 2};
            g_LocalPlayer.OpenWindow(c.wnd, c.value);
            ASSERT_TRUE(manager->IsShow(c.wnd, UI_FRAME_ITSELF));
            const Box box = WindowBox(c.wnd);
            EXPECT_TRUE(box.Inside(screen)) << "window " << c.wnd << " at " << box << " from cell " << cell;
            g_LocalPlayer.CloseWindow(c.wnd);
        }
        if (c.alsoShown >= 0)
            manager->Hide(c.alsoShown, UI_FRAME_ITSELF);
        manager->Hide(c.cellWindow, UI_FRAME_ITSELF);
    }
}

} // namespace
