// The game window set-ups over the demo layout and the real UI manager: where the windows stand,
// what the character windows show, and the bounds of the texts they build.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "UIManagerHarness.h"
#include "data/ClientApp.h"
#include "interface/GameWindowSetup.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "ui/UIFrame.h"
#include "writers/DemoInstallWriter.h"

namespace {

using QuorGameEngine::UI_FRAME_ITSELF;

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
    EXPECT_FALSE(manager->IsShow(WND_CHARGE_READY, UI_FRAME_ITSELF));
    EXPECT_EQ(manager->GetData(WND_QUEST, 24, QuorGameEngine::UIGET_SCROLL_PAGE), 9);
    EXPECT_EQ(manager->GetData(WND_OPTION_ENVIRONMENT, 13, QuorGameEngine::UIGET_SCROLL_RANGE), 10);
}

TEST_F(GameWindowSetupTest, TheExitMenuCutsALongChannelNameAtSixtyThreeCharacters)
{
    g_strChannelName.assign(100, 'c');
    SetupExitMenu();
    const std::string text = Text(WND_EXIT_MENU, 2);
    EXPECT_EQ(text.size(), 63u);
    EXPECT_EQ(text.rfind("Connection Channel : ccc", 0), 0u);
}

TEST_F(GameWindowSetupTest, TheInventoryShowsMoneyAboveTwoBillionWithSeparators)
{
    g_LocalPlayer.dwMoney = 4294967295u;
    SetupInventoryWindow();
    EXPECT_EQ(Text(WND_INVENTORY, 53), "4,294,967,295");
    g_LocalPlayer.dwMoney = 0;
}

TEST_F(GameWindowSetupTest, TheSystemBarFollowsTheMenuBarsSixthButton)
{
    SetupMenuBar();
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
        SetupStatusWindow();
        EXPECT_EQ(Text(WND_STATUS, 32), c.fameCaption) << c.fame;
        EXPECT_EQ(Text(WND_STATUS, 40), c.fameLevel) << c.fame;
        EXPECT_EQ(Text(WND_STATUS, 41), c.name);
        EXPECT_EQ(Text(WND_STATUS, 42), c.className) << int{c.cls};
        EXPECT_EQ(Text(WND_STATUS, 33), c.damage);
    }
}

} // namespace
