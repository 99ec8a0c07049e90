// The game window set-ups over the demo layout and the real UI manager: where the windows stand,
// what the character windows show, and the bounds of the texts they build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "UIManagerHarness.h"
#include "data/ClientApp.h"
#include "data/IndexTable.h"
#include "interface/GameWindowSetup.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/ExitMenu.h"
#include "interface/windows/InventoryWindow.h"
#include "interface/windows/MainBarWindow.h"
#include "interface/windows/MenuBarWindow.h"
#include "interface/windows/SetupRows.h"
#include "interface/windows/SkillWindow.h"
#include "interface/windows/StatusWindow.h"
#include "ui/UIFrame.h"
#include "win32/Window.h"
#include "writers/DemoInstallWriter.h"
#include "writers/IndexFileWriter.h"

namespace {

using QuorGameEngine::UI_FRAME_ITSELF;

// Loads the demo layout into the harness's manager and points g_pUIManager at it. TearDown clears
// that pointer and the player and channel fields the tests set.
class GameWindowSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        manager = harness.Load(QuorTools::kDemoLayoutText, error);
        ASSERT_NE(manager, nullptr) << error;
        g_pUIManager = manager;
    }
    void TearDown() override
    {
        g_pUIManager = nullptr;
        g_LocalPlayer.byClass = 0;
        g_LocalPlayer.byRebirthCount = 0;
        g_LocalPlayer.dwFame = 0;
        g_LocalPlayer.strName.clear();
        g_strChannelName.clear();
    }
    // The first line of a control's text.
    std::string Text(int wnd, int control)
    {
        QuorGameEngine::CUIFrameHandle* handle = manager->FindFrame(wnd);
        const QuorGameEngine::CUIControl* item = handle != nullptr ? handle->GetFrame()->FindControl(control) : nullptr;
        // Returns an empty string for a missing window, a missing control, or a control with no
        // lines, so a blank class name compares equal to "".
        if (item == nullptr || item->GetText().GetLineNum() == 0)
            return "";
        return item->GetText().GetLineText(0);
    }

    quortest::UIManagerHarness harness;
    QuorGameEngine::CUIManager* manager = nullptr;
};

TEST_F(GameWindowSetupTest, EveryWindowStandsWhereItsSetUpPutsIt)
{
    SetupGameWindows();
    SetupMainBar();
    SetupStatusWindow();
    SetupHardSkillWindow();
    SetupSoftSkillWindow();
    SetupRebirthSkillWindow();
    SetupFiveElementsWindow();
    struct Place {
        int wnd, x, y;
    };
    const Place places[] = {
        {WND_SELECT_PANEL, 415, 610},
        {WND_CHAR_INFO, 700, 250},
        {WND_CHAR_SELECT, 180, 680},
        {WND_CHAR_CREATE, 400, 680},
        {WND_BIG_MAP, 0, 32},
        {WND_GAME_TIME, 740, 0},
        {WND_MENU_BAR, 51, 681},
        {WND_CHARGE_READY, 4, 690},
        {WND_CHAT_INPUT, 570, 675},
        {WND_CHAT_LOG_SMALL, 570, 555},
        {WND_CHAT_LOG_LARGE, 570, 33},
        {WND_PET_COMMAND_BAR, 395, 681},
        {WND_INVENTORY, 740, 0},
        {WND_PARTY_LIST, 740, 0},
        {WND_GUILD, 740, 0},
        {WND_GUILD_NONE, 740, 0},
        {WND_PET, 460, 0},
        {WND_PET_INVENTORY, 460, 0},
        {WND_TRADE, 460, 0},
        {WND_NPC_TRADE, 460, 0},
        {WND_PANEL_47, 420, 30},
        {WND_PANEL_68, 420, 30},
        {WND_STORE_TABS, 420, 30},
        {WND_IMBUE, 460, 0},
        {WND_AMOUNT, 400, 300},
        {WND_GIVE_POSITION, 740, 0},
        {WND_GIVE_NAME, 545, 400},
        {WND_QUEST, 740, 0},
        {WND_OPTION_GAME, 740, 0},
        {WND_OPTION_ENVIRONMENT, 740, 0},
        {WND_OPTION_TRADE, 740, 0},
        {WND_EXIT_MENU, 420, 250},
        {WND_PERSONAL_STORE, 460, 0},
        {WND_ITEM_PRICE, 400, 300},
        {WND_HORNPIPE, 300, 300},
        {WND_PORTAL_CHARM, 420, 250},
        {WND_PARTY_FIGHT_BET, 400, 300},
        {WND_MONEY_INPUT, 400, 300},
        {WND_GUILD_BOARD, 738, 0},
        {WND_GUILD_BOARD_LIST, 738, 0},
        {WND_GUILD_BOARD_MESSAGE, 738, 0},
        {WND_GUILD_BOARD_WRITE, 738, 0},
        {WND_GUILD_FAME, 350, 250},
        {WND_GUILD_WAR_SETUP, 350, 250},
        {WND_MAILBOX, 740, 0},
        {WND_MAIL_RECIPIENTS, 460, 0},
        {WND_MAIL_RESULT, 460, 0},
        {WND_PET_PRICE, 400, 300},
        {WND_PET_TRADE_INFO, 350, 250},
        {WND_LUCKY_TAG, 350, 200},
        {WND_LUCKY_TAG_RESULT, 350, 200},
        {WND_GUILD_MARK_REGISTER, 350, 250},
        {WND_COMBINE, 460, 0},
        {WND_HELP_QUESTION, 640, 270},
        {WND_HELP_ANSWERS, 640, 270},
        {WND_ITEM_RECOVER, 740, -2},
        {WND_PARTY_OPTIONS, 740, 0},
        {WND_WARP_TARGET, 640, 240},
        {WND_GATHERING, 552, -2},
        {WND_CHEST_COMBAT, 458, 0},
        {WND_REFINE, 460, 0},
        {WND_MAIN_BAR, 173, 718},
        {WND_STATUS, 740, 0},
        {WND_SKILL_HARD, 740, 0},
        {WND_SKILL_SOFT, 740, 0},
        {WND_SKILL_REBIRTH, 740, 0},
        {WND_FIVE_ELEMENTS, 740, 0},
    };
    // Preset to -100 so a call that writes nothing fails the check, instead of a zeroed rectangle
    // passing for a window expected at x 0.
    for (const Place& place : places) {
        RECT rect{-100, -100, -100, -100};
        manager->GetRegionData(place.wnd, UI_FRAME_ITSELF, rect);
        EXPECT_EQ(rect.left, place.x) << "window " << place.wnd;
        EXPECT_EQ(rect.top, place.y) << "window " << place.wnd;
    }
}

TEST_F(GameWindowSetupTest, CaptionsAndStatesReachTheirControls)
{
    SetupGameWindows();
    EXPECT_EQ(Text(WND_GUILD_BOARD, 23), "Guild Name");
    EXPECT_EQ(Text(WND_PARTY_FIGHT_BET, 4), "Do you want to request");
    EXPECT_EQ(Text(WND_REFINE, 6), "0 jeon");
    // The charge-ready window starts hidden; the quest list pages by 9 rows and the environment
    // options scroll over a range of 10.
    EXPECT_FALSE(manager->IsShow(WND_CHARGE_READY, UI_FRAME_ITSELF));
    EXPECT_EQ(manager->GetData(WND_QUEST, 24, QuorGameEngine::UIGET_SCROLL_PAGE), 9);
    EXPECT_EQ(manager->GetData(WND_OPTION_ENVIRONMENT, 13, QuorGameEngine::UIGET_SCROLL_RANGE), 10);
}

// The limits and digits-only flags as a player meets them: keys typed into the emptied edit.
TEST_F(GameWindowSetupTest, EditsTakeTheirLimitsAndDigitsWhenTyped)
{
    SetupGameWindows();
    // Longer than any limit below, so each case shows where typing stops.
    const std::string letters(60, 'w');
    struct Case {
        int wnd, control;
        std::string keys, held;
    };
    // Digits-only edits drop letters and spaces. For example, "x9y12345678901234" keeps its digits
    // up to twelve, giving "912345678901". Chat control 0 takes letters and digits alike, up to 14
    // characters.
    const Case cases[] = {
        {WND_AMOUNT, 3, "x9y12345678901234", "912345678901"},
        {WND_ITEM_PRICE, 4, "a1234567890", "123456789"},
        {WND_MONEY_INPUT, 4, "12 345678901", "123456789"},
        {WND_GUILD_FAME, 11, "12x345", "123"},
        {WND_GUILD_BOARD_WRITE, 8, letters, std::string(22, 'w')},
        {WND_GUILD_BOARD_WRITE, 9, letters, std::string(26, 'w')},
        {WND_GUILD_BOARD_WRITE, 16, letters, std::string(26, 'w')},
        {WND_CHAT_INPUT, 6, letters, std::string(50, 'w')},
        {WND_CHAT_INPUT, 0, "a1b2" + letters, "a1b2" + std::string(10, 'w')},
        {WND_CHAR_CREATE, 4, letters, std::string(10, 'w')},
    };
    for (const Case& c : cases) {
        manager->Show(c.wnd, UI_FRAME_ITSELF);
        // Emptied first so the limit counts from zero rather than from a caption the set-up wrote.
        manager->SetString(c.wnd, c.control, "", QuorGameEngine::GetFont("Arial", 15));
        manager->SetFocus(c.wnd, c.control);
        // The keys reach the edit only while it has the focus, so a refused focus stops the case
        // here.
        ASSERT_TRUE(manager->IsFocus(c.wnd, c.control)) << c.wnd << " " << c.control;
        for (const char key : c.keys)
            manager->ProcessIME(nullptr, WM_CHAR, static_cast<unsigned char>(key), 0);
        EXPECT_EQ(std::string(manager->GetString(c.wnd, c.control, QuorGameEngine::UIGET_TEXT)), c.held)
            << c.wnd << " " << c.control;
        manager->Hide(c.wnd, UI_FRAME_ITSELF);
    }
}

TEST_F(GameWindowSetupTest, TheExitMenuCutsALongChannelNameAtSixtyThreeCharacters)
{
    // 100 characters cut to 63: the 21-character prefix "Connection Channel : " followed by 42 of
    // the name's characters.
    g_strChannelName.assign(100, 'c');
    SetupExitMenu();
    const std::string text = Text(WND_EXIT_MENU, 2);
    EXPECT_EQ(text.size(), 63u);
    EXPECT_EQ(text.rfind("Connection Channel : ccc", 0), 0u);
}

TEST_F(GameWindowSetupTest, TheInventoryShowsMoneyAboveTwoBillionWithSeparators)
{
    // 4294967295 is the largest DWORD, beyond a signed 32-bit value. It is reset at the end
    // because TearDown leaves the money alone.
    g_LocalPlayer.dwMoney = 4294967295u;
    SetupInventoryWindow();
    EXPECT_EQ(Text(WND_INVENTORY, 53), "4,294,967,295");
    g_LocalPlayer.dwMoney = 0;
}

TEST_F(GameWindowSetupTest, TheSystemBarFollowsTheMenuBarsSixthButton)
{
    SetupMenuBar();
    // SetupSystemBar runs again after each move, so the bar reads button 6's right edge as it
    // stands then, at both 51 and 200.
    for (const int x : {51, 200}) {
        manager->SetPosition(WND_MENU_BAR, x, 681);
        RECT button{0, 0, 0, 0};
        manager->GetRegionData(WND_MENU_BAR, 6, button);
        SetupSystemBar();
        RECT bar{0, 0, 0, 0};
        manager->GetRegionData(WND_SYSTEM_BAR, UI_FRAME_ITSELF, bar);
        EXPECT_EQ(bar.left, button.right) << x;
        EXPECT_EQ(bar.top, 681);
    }
}

TEST(MainBarGauges, LifeAndManaOfTheirMaximum)
{
    struct Case {
        int value, maximum, percent;
    };
    // Value over maximum as a percent, capped at 100: 120 of 100 gives 100, and a maximum of 0
    // gives 100 whatever the value.
    const Case cases[] = {{50, 100, 50}, {120, 100, 100}, {30, 0, 100}, {0, 0, 100}, {0, 300, 0}, {150, 300, 50}};
    for (const Case& c : cases)
        EXPECT_EQ(MainBarPercent(c.value, c.maximum), c.percent) << c.value << " of " << c.maximum;
}

TEST(MainBarGauges, ExperienceBetweenAGaugesStartAndEnd)
{
    constexpr std::uint64_t kBig = 1ull << 32;
    struct Case {
        std::uint64_t current, start, end;
        int percent;
    };
    // Percent of the way from start to end, truncated: 2^62 of 3 * 2^61 is two thirds, shown as
    // 66. kBig is 2^32, so some cases hold values that do not fit 32 bits.
    const Case cases[] = {
        {50, 0, 100, 50},
        {100, 0, 100, 0}, // the end itself shows empty
        {10, 20, 100, 0}, // below the start
        {50, 20, 20, 0}, // no span: 100, shown as 0
        {50, 30, 20, 0}, // end below start
        {kBig + 25, kBig, kBig + 100, 25}, // beyond 32 bits
        {3 * kBig, kBig, 5 * kBig, 50},
        {1ull << 62, 0, 3ull << 61, 66}, // the product passes 64 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExperiencePercent(c.current, c.start, c.end), c.percent)
            << c.current << " " << c.start << " " << c.end;
}

TEST_F(GameWindowSetupTest, TheStatusWindowShowsFameClassAndTotals)
{
    struct Case {
        DWORD fame;
        BYTE rebirths;
        BYTE cls;
        DWORD damageTotal;
        const char* fameCaption;
        const char* fameLevel;
        const char* name;
        const char* className;
        const char* damage;
    };
    // Fame at or above 127 reads "Fame Level" with fame minus 127, e.g. 200 gives 73. Below 127 it
    // reads "Notoriety" with 127 minus fame, e.g. 120 gives 7. Damage shows the base 40, plus the
    // total's excess when there is one: 55 gives "40 + 15".
    const Case cases[] = {
        {127, 0, 1, 40, "Fame Level", "Level 0", "Hero", "Sword Man", "40"},
        {120, 2, 4, 55, "Notoriety", "Level 7", "Hero(2 time(s) rebirthed)", "Ghost Fighter", "40 + 15"},
        {0, 0, 0, 40, "Notoriety", "Level 127", "Hero", "", "40"},
        {200, 0, 5, 40, "Fame Level", "Level 73", "Hero", "", "40"},
    };
    for (const Case& c : cases) {
        g_LocalPlayer.strName = "Hero";
        g_LocalPlayer.dwFame = c.fame;
        g_LocalPlayer.byRebirthCount = c.rebirths;
        g_LocalPlayer.byClass = c.cls;
        g_LocalPlayer.wDamage = 40;
        g_LocalPlayer.dwDamageTotal = c.damageTotal;
        // Controls 32 and 40 hold the fame caption and level, 41 the name with any rebirths, 42
        // the class name, and 33 the damage.
        SetupStatusWindow();
        EXPECT_EQ(Text(WND_STATUS, 32), c.fameCaption) << c.fame;
        EXPECT_EQ(Text(WND_STATUS, 40), c.fameLevel) << c.fame;
        EXPECT_EQ(Text(WND_STATUS, 41), c.name);
        EXPECT_EQ(Text(WND_STATUS, 42), c.className) << int{c.cls};
        EXPECT_EQ(Text(WND_STATUS, 33), c.damage);
    }
}

using Step = std::tuple<int, int, SetupSetting, int>;
std::vector<Step> g_steps;

void Load(CIndexTable& table, const IndexFileWriter& writer)
{
    const std::vector<std::uint8_t> bytes = writer.Bytes();
    ASSERT_EQ(table.LoadFromMemory(bytes.data(), bytes.size()), 1);
}

// The martial-art windows over small written tables: class 1's outer slots 1 (art 5), 2 (art 6,
// no template) and 12 (art 7), inner slots 1 and 8, and the rebirth arts 161, 181 and 172.
class SkillWindowSetupTest : public GameWindowSetupTest {
protected:
    void SetUp() override
    {
        GameWindowSetupTest::SetUp();
        // Each row holds two ints, slot then art: slots 1, 2 and 12 name arts 5, 6 and 7. The
        // template table maps art 5 to icon 1000 and art 7 to icon 2000.
        Load(g_idxOutMugongGum, IndexFileWriter(2, 0).AddRow({{1, 5}, {}}).AddRow({{2, 6}, {}}).AddRow({{12, 7}, {}}));
        Load(g_idxInMugongGum, IndexFileWriter(2, 0).AddRow({{1, 5}, {}}).AddRow({{8, 7}, {}}));
        Load(g_idxMugongTemplate, IndexFileWriter(2, 0).AddRow({{5, 1000}, {}}).AddRow({{7, 2000}, {}}));
        // Rebirth rows are 56 ints wide, with the art id at index 0, the icon at 2 and the slot at
        // 55.
        IndexFileWriter rebirth(56, 0);
        for (const auto& [id, slot, icon] :
             {std::tuple{161, 1, 3000}, std::tuple{181, 2, 3001}, std::tuple{172, 4, 3002}}) {
            std::vector<std::int32_t> ints(56, 0);
            ints[0] = id;
            ints[2] = icon;
            ints[55] = slot;
            rebirth.AddRow({ints, {}});
        }
        Load(g_idxRebirthMugong, rebirth);
        // A fresh skill list, under which every slot's level text reads "0".
        g_LocalPlayer.pSkillList = std::make_unique<CSkillList>();
        g_steps.clear();
        // Records every setting the set-ups apply, so Took and Touched can check icons and
        // tooltips that leave no text behind.
        g_pfnSetupSettingHook = [](int wnd, int control, SetupSetting setting, int value) {
            g_steps.emplace_back(wnd, control, setting, value);
        };
    }
    void TearDown() override
    {
        g_pfnSetupSettingHook = nullptr;
        g_LocalPlayer.pSkillList.reset();
        for (CIndexTable* table : {&g_idxOutMugongGum, &g_idxInMugongGum, &g_idxMugongTemplate, &g_idxRebirthMugong})
            table->Clear();
        GameWindowSetupTest::TearDown();
    }
    // The class is set before the three set-ups, which fill slots by it.
    static void Fill(BYTE cls)
    {
        g_LocalPlayer.byClass = cls;
        SetupHardSkillWindow();
        SetupSoftSkillWindow();
        SetupRebirthSkillWindow();
    }
    // Matches window, control, setting and value exactly; Touched instead accepts any setting on
    // the control.
    static bool Took(int wnd, int control, SetupSetting setting, int value)
    {
        return std::find(g_steps.begin(), g_steps.end(), Step{wnd, control, setting, value}) != g_steps.end();
    }
    static bool Touched(int wnd, int control)
    {
        return std::any_of(g_steps.begin(), g_steps.end(),
                           [&](const Step& step) { return std::get<0>(step) == wnd && std::get<1>(step) == control; });
    }
};

TEST_F(SkillWindowSetupTest, SlotsWithATemplateGetTheirNumberIconAndToolTip)
{
    // Class 1 with slot 1 in the hard window puts the level at 24 and icon 1000 + 2 at 36. Slot 12
    // puts them at 35 and 47 with icon 2002.
    Fill(1);
    // The hard window: level at slot + 23, the not-learned icon (+ 2) at slot + 35.
    EXPECT_EQ(Text(WND_SKILL_HARD, 24), "0");
    EXPECT_TRUE(Took(WND_SKILL_HARD, 36, SetupSetting::Texture, 1002));
    EXPECT_TRUE(Took(WND_SKILL_HARD, 36, SetupSetting::SkillToolTip, 5));
    EXPECT_EQ(Text(WND_SKILL_HARD, 35), "0");
    EXPECT_TRUE(Took(WND_SKILL_HARD, 47, SetupSetting::Texture, 2002));
    EXPECT_FALSE(Touched(WND_SKILL_HARD, 25)) << "a slot without a template row stays untouched";
    EXPECT_FALSE(Touched(WND_SKILL_HARD, 37));
    // The soft window: level at slot + 28; slots up to 7 are buttons, 8 and 9 icons (+ 1).
    EXPECT_EQ(Text(WND_SKILL_SOFT, 29), "0");
    EXPECT_TRUE(Took(WND_SKILL_SOFT, 8, SetupSetting::State, 1));
    EXPECT_TRUE(Took(WND_SKILL_SOFT, 8, SetupSetting::SkillToolTip, 5));
    EXPECT_EQ(Text(WND_SKILL_SOFT, 36), "0");
    EXPECT_TRUE(Took(WND_SKILL_SOFT, 15, SetupSetting::Texture, 2001));
    // The rebirth window: level at s + 26 for 161 to 163, s + 29 for the others; icon at s + 19.
    EXPECT_EQ(Text(WND_SKILL_REBIRTH, 27), "0");
    EXPECT_TRUE(Took(WND_SKILL_REBIRTH, 20, SetupSetting::Texture, 3000));
    EXPECT_TRUE(Took(WND_SKILL_REBIRTH, 20, SetupSetting::SkillToolTip, 161));
    EXPECT_EQ(Text(WND_SKILL_REBIRTH, 31), "0");
    EXPECT_TRUE(Took(WND_SKILL_REBIRTH, 21, SetupSetting::Texture, 3001));
    EXPECT_EQ(Text(WND_SKILL_REBIRTH, 33), "0") << "172 is class 1's";
    EXPECT_TRUE(Took(WND_SKILL_REBIRTH, 23, SetupSetting::Texture, 3002));
}

TEST_F(SkillWindowSetupTest, AClassOutsideOneToFourFillsNoSlot)
{
    for (const BYTE cls : {BYTE{0}, BYTE{5}}) {
        // Cleared per class so the first run's steps cannot satisfy the second run's checks.
        g_steps.clear();
        Fill(cls);
        for (const int control : {24, 35, 36, 47})
            EXPECT_FALSE(Touched(WND_SKILL_HARD, control)) << int{cls} << " " << control;
        for (const int control : {8, 15, 29, 36})
            EXPECT_FALSE(Touched(WND_SKILL_SOFT, control)) << int{cls} << " " << control;
        // The class-free rebirth arts still fill; 172 is class 1's only.
        EXPECT_TRUE(Touched(WND_SKILL_REBIRTH, 20));
        EXPECT_FALSE(Touched(WND_SKILL_REBIRTH, 23)) << int{cls};
    }
}

} // namespace
