// The window toggles and the bars' handlers on the real UI manager over the demo layout: where
// the windows go, what stays shut while the own store is open, the trade cancel, the chat log's
// modes and the option copy.
#include <gtest/gtest.h>

#include <string>

#include "GameWindowsFixture.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/ClientApp.h"
#include "handlers/BarWindowEvents.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/ChatLogWindow.h"
#include "interface/windows/MainBarWindow.h"
#include "net/Opcodes.h"
#include "win32/Window.h"

namespace {

using QuorGameEngine::UI_FRAME_ITSELF;
using requests_test::Hex;

struct Place {
    int x, y;
    bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Place& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}

class GameWindowTogglesTest : public GameWindowsTest {
protected:
    // The rect starts at -100 on every side, so a call that leaves it unwritten shows up as (-100,
    // -100) and never as a real (0, 0) position.
    Place At(int wnd)
    {
        RECT rect{-100, -100, -100, -100};
        ui->GetRegionData(wnd, UI_FRAME_ITSELF, rect);
        return {rect.left, rect.top};
    }
    // This dereferences pChatLog without a check, so it relies on the fixture's SetUp having run
    // CreateWindows first.
    CChatLog& Log() { return *g_LocalPlayer.pChatLog; }
};

TEST_F(GameWindowTogglesTest, TheInventoryPushesTheOpenPanelToTheSecondColumnAndBack)
{
    struct Case {
        int wnd;
        int y;
    };
    // Each panel that can sit beside the inventory comes with its own y, which must survive both
    // toggles. Only x moves: 460 in the second column while the inventory is open, and 740 in the
    // right column once it shuts. For example, WND_PET goes to (460, 17) and then back to (740,
    // 17).
    for (const Case c : {Case{WND_STATUS, 0}, Case{WND_PET, 17}, Case{WND_PET_INVENTORY, 8}}) {
        // Closing everything each round keeps the previous case's panel from counting as the open
        // panel.
        ui->CloseAll();
        ui->Show(c.wnd, UI_FRAME_ITSELF);
        ToggleInventoryWindow();
        EXPECT_TRUE(Shown(WND_INVENTORY)) << c.wnd;
        EXPECT_TRUE(Shown(c.wnd)) << c.wnd;
        EXPECT_EQ(At(c.wnd), (Place{460, c.y})) << c.wnd;
        ToggleInventoryWindow();
        EXPECT_FALSE(Shown(WND_INVENTORY)) << c.wnd;
        EXPECT_TRUE(Shown(c.wnd)) << c.wnd;
        EXPECT_EQ(At(c.wnd), (Place{740, c.y})) << c.wnd;
    }
    // Nothing beside it: the other windows close.
    ui->CloseAll();
    // The quest window is not one of the panels that can stand beside the inventory, so opening
    // the inventory closes it instead of moving it.
    ui->Show(WND_QUEST, UI_FRAME_ITSELF);
    ToggleInventoryWindow();
    EXPECT_TRUE(Shown(WND_INVENTORY));
    EXPECT_FALSE(Shown(WND_QUEST));
}

TEST_F(GameWindowTogglesTest, StatusOpensBesideAnOpenInventoryElseInTheRightColumn)
{
    // With no inventory open, the status window takes the right column at x 740.
    ToggleStatusWindow();
    EXPECT_TRUE(Shown(WND_STATUS));
    EXPECT_EQ(At(WND_STATUS), (Place{740, 0}));
    ToggleStatusWindow();
    EXPECT_FALSE(Shown(WND_STATUS));
    // The inventory survives the reset only while a selling tag is set.
    g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
    // The inventory is shown here with no selling tag opened, so the status toggle hides it and
    // places status at 740, not beside it at 460.
    ui->Show(WND_INVENTORY, UI_FRAME_ITSELF);
    ToggleStatusWindow();
    EXPECT_FALSE(Shown(WND_INVENTORY));
    EXPECT_EQ(At(WND_STATUS), (Place{740, 0}));
}

TEST_F(GameWindowTogglesTest, TheMainBarTogglesMoveEveryBarBy48AndBack)
{
    // The order matters, because before[i] and the checks below index the same array.
    const int moved[] = {WND_CHAT_LOG_SMALL, WND_CHAT_LOG_LARGE, WND_CHAT_INPUT,
                         WND_MENU_BAR,       WND_SYSTEM_BAR,     WND_PET_COMMAND_BAR};
    ui->Show(WND_MAIN_BAR, UI_FRAME_ITSELF);
    // Two toggles run a full hide and show cycle first, so the baseline is the layout that the
    // toggle code itself produces.
    ToggleMainBar();
    ToggleMainBar();
    Place before[std::size(moved)];
    for (std::size_t i = 0; i < std::size(moved); ++i)
        before[i] = At(moved[i]);
    EXPECT_EQ(before[0], (Place{570, 555}));
    EXPECT_EQ(before[1], (Place{570, 33}));
    EXPECT_EQ(before[2], (Place{570, 675}));
    EXPECT_EQ(before[3], (Place{51, 681}));
    EXPECT_EQ(before[5], (Place{395, 681}));
    RECT lastButton{};
    // Control 6 is taken as the menu bar's last button, and the system bar's x must equal that
    // button's right edge.
    ui->GetRegionData(WND_MENU_BAR, 6, lastButton);
    EXPECT_EQ(before[4], (Place{lastButton.right, 681})) << "the system bar follows the menu bar";

    // Hiding the main bar lowers each of the six bars by exactly 48, so the chat input goes from
    // (570, 675) to (570, 723). Showing it again must return every bar to its baseline.
    ToggleMainBar();
    EXPECT_FALSE(Shown(WND_MAIN_BAR));
    for (std::size_t i = 0; i < std::size(moved); ++i)
        EXPECT_EQ(At(moved[i]), (Place{before[i].x, before[i].y + 48})) << moved[i];
    ToggleMainBar();
    EXPECT_TRUE(Shown(WND_MAIN_BAR));
    for (std::size_t i = 0; i < std::size(moved); ++i)
        EXPECT_EQ(At(moved[i]), before[i]) << moved[i];
}

TEST_F(GameWindowTogglesTest, TheMenuBarKeepsOnlyTheBagWhileTheOwnStoreIsOpen)
{
    struct Case {
        int button;
        int wnd;
    };
    // Each menu button is paired with the window it opens. Button 1, the bag, is checked on its
    // own at the end because it behaves differently.
    const Case cases[] = {{2, WND_STATUS}, {3, WND_SKILL_HARD}, {5, WND_QUEST}, {6, WND_GATHERING}};
    // The store is open for the first pass (1) and shut for the second (0). While it is open, none
    // of these four windows may open.
    for (const BYTE store : {1, 0}) {
        for (const Case c : cases) {
            ui->CloseAll();
            g_LocalPlayer.bStoreOpen = store;
            // The large mode is set before every event, so the check below proves that each button
            // puts the log back to small.
            Log().SetMode(CChatLog::MODE_LARGE);
            OnMenuBarEvent(c.button);
            EXPECT_EQ(Shown(c.wnd), store == 0) << c.button << " store " << int{store};
            EXPECT_EQ(Log().byMode, CChatLog::MODE_SMALL) << "the large log goes back after any event";
        }
    }
    ui->CloseAll();
    g_LocalPlayer.bStoreOpen = 1;
    // The bag is the one button that still opens its window while the own store is open.
    OnMenuBarEvent(1);
    EXPECT_TRUE(Shown(WND_INVENTORY));
}

TEST_F(GameWindowTogglesTest, ClosingASkillWindowBringsBackTheGameTime)
{
    // Type 2 opens the soft skill window, and the game time is hidden while it is open.
    ToggleSkillWindow(2);
    EXPECT_TRUE(Shown(WND_SKILL_SOFT));
    EXPECT_FALSE(Shown(WND_GAME_TIME));
    ui->Show(WND_STATUS, UI_FRAME_ITSELF);
    // Status is moved to the second column here, so the next check proves that closing the skill
    // window sends it back to 740.
    ui->SetPosition(WND_STATUS, 460, 0);
    ToggleSkillWindow(2);
    EXPECT_FALSE(Shown(WND_SKILL_SOFT));
    EXPECT_TRUE(Shown(WND_GAME_TIME));
    EXPECT_EQ(At(WND_STATUS), (Place{740, 0}));
    // Unknown types act as the hard arts.
    ToggleSkillWindow(9);
    EXPECT_TRUE(Shown(WND_SKILL_HARD));
}

TEST_F(GameWindowTogglesTest, ClosingTheInventoryCancelsOnlyATradeUnderWay)
{
    // The first round runs with the trade offer active (1) and the second with it deactivated (0).
    // The capture is cleared each round, so only this round's sends are counted.
    for (const int active : {1, 0}) {
        messages().clear();
        ui->CloseAll();
        g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
        g_LocalPlayer.OpenItemWindow(ITEMBOX_TRADE_MINE);
        // Container 5 is the one that opening ITEMBOX_TRADE_MINE produced. Deactivating it stands
        // for a trade that is not under way.
        CItemContainer* offer = g_LocalPlayer.Container(5);
        ASSERT_NE(offer, nullptr);
        if (active == 0)
            offer->Deactivate();
        ToggleInventoryWindow();
        // Only the active trade sends exactly one CS_TRADE_ACTION with this body. The inactive one
        // sends nothing.
        if (active == 1)
            ExpectOneMessage(CS_TRADE_ACTION, Hex("09 74 73 72 71"));
        else
            EXPECT_TRUE(messages().empty());
        // Closing the trade window resets the containers for the next round.
        g_LocalPlayer.CloseItemWindow(ITEMBOX_TRADE_MINE, 1);
    }
}

TEST_F(GameWindowTogglesTest, TheChatButtonCyclesTheLogModes)
{
    struct Case {
        BYTE from, to;
    };
    // The button cycles the modes 0 → 1 → 3 → 0. A log in mode 2 stays in mode 2.
    for (const Case c : {Case{0, 1}, Case{1, 3}, Case{3, 0}, Case{2, 2}}) {
        ui->CloseAll();
        ui->Show(WND_QUEST, UI_FRAME_ITSELF);
        // The NPC shop's container (3) is opened so the test can see whether switching to mode 3
        // also closes the shop.
        g_LocalPlayer.OpenItemWindow(ITEMBOX_NPC_TRADE);
        Log().SetMode(c.from);
        // Button 18 is the chat button.
        OnMainBarEvent(18);
        EXPECT_EQ(Log().byMode, c.to) << int{c.from};
        // Only the large log clears the screen, the shop with it.
        EXPECT_EQ(Shown(WND_QUEST), c.to != 3) << int{c.from};
        EXPECT_EQ(g_LocalPlayer.Container(3) == nullptr, c.to == 3) << int{c.from};
        g_LocalPlayer.CloseItemWindow(ITEMBOX_NPC_TRADE, 1);
    }
    // Not while the own store is open.
    g_LocalPlayer.bStoreOpen = 1;
    Log().SetMode(0);
    OnMainBarEvent(18);
    // With the store open, the mode stays 0.
    EXPECT_EQ(Log().byMode, 0);
}

TEST_F(GameWindowTogglesTest, TheOptionWindowOpensOnACopyOfTheOptions)
{
    // Both option globals are restored from this copy at the end, because the test writes to both
    // of them.
    const sQuorGameEngine_CreateInfo saved = g_GameOption;
    // The live and edit values differ (3 against 1), so the check at the end can show that the
    // edit copy was refreshed from the live options.
    g_GameOption.wTextureQuality = 3;
    g_GameOptionEdit.wTextureQuality = 1;
    // The live options hold a sell limit of 9, while the edit copy is expected to end at 8. This
    // shows that the trade limits are taken from the local player, not from g_GameOption.
    g_GameOption.bySellLimit = 9;
    g_LocalPlayer.dwTradePriceLimit = 5000;
    g_LocalPlayer.byPurchaseLimit = 7;
    g_LocalPlayer.bySellLimit = 8;
    ui->Show(WND_QUEST, UI_FRAME_ITSELF);
    for (int tab : {4, 5, 6})
        ui->SetData(WND_OPTION_GAME, tab, QuorGameEngine::UISET_STATE, tab == 4 ? -1 : 2, 0, 0);
    ToggleOptionWindow();
    // The Game page's own tab pressed, the other two released.
    EXPECT_EQ(Forced(WND_OPTION_GAME, 4), 2);
    EXPECT_EQ(Forced(WND_OPTION_GAME, 5), -1);
    EXPECT_EQ(Forced(WND_OPTION_GAME, 6), -1);
    EXPECT_EQ(g_GameOptionEdit.wTextureQuality, 3);
    // The trade price limit of 5000 on the player becomes dwTradeMoneyLimit in the edit copy.
    EXPECT_EQ(g_GameOptionEdit.dwTradeMoneyLimit, 5000u);
    EXPECT_EQ(g_GameOptionEdit.byPurchaseLimit, 7);
    EXPECT_EQ(g_GameOptionEdit.bySellLimit, 8);
    EXPECT_TRUE(Shown(WND_OPTION_GAME));
    EXPECT_FALSE(Shown(WND_QUEST));
    // Any of the three shown closes all three.
    ui->Hide(WND_OPTION_GAME, UI_FRAME_ITSELF);
    ui->Show(WND_OPTION_TRADE, UI_FRAME_ITSELF);
    // Opening on the Trade page still counts as the option window being shown, so the toggle
    // closes the Game page as well.
    ToggleOptionWindow();
    EXPECT_FALSE(Shown(WND_OPTION_TRADE));
    EXPECT_FALSE(Shown(WND_OPTION_GAME));
    g_GameOption = saved;
    g_GameOptionEdit = saved;
    g_LocalPlayer.dwTradePriceLimit = 0;
    g_LocalPlayer.byPurchaseLimit = 0;
    g_LocalPlayer.bySellLimit = 0;
}

TEST_F(GameWindowTogglesTest, TheBarsButtons)
{
    // Button 14 turns the quick slot bar to page 1, and button 15 turns it back to 0.
    OnMainBarEvent(14);
    EXPECT_EQ(g_LocalPlayer.pQuickSlotBar->byPage, 1);
    OnMainBarEvent(15);
    EXPECT_EQ(g_LocalPlayer.pQuickSlotBar->byPage, 0);
    // Button 3 opens and closes the menu bar.
    OnMainBarEvent(3);
    EXPECT_TRUE(Shown(WND_MENU_BAR));
    OnMainBarEvent(3);
    EXPECT_FALSE(Shown(WND_MENU_BAR));
    // Button 2 of the system bar opens the help guide, and button 4 opens the exit menu, which
    // ToggleExitMenu then closes.
    OnSystemBarEvent(2);
    EXPECT_TRUE(Shown(WND_HELP_GUIDE));
    OnSystemBarEvent(4);
    EXPECT_TRUE(Shown(WND_EXIT_MENU));
    ToggleExitMenu();
    EXPECT_FALSE(Shown(WND_EXIT_MENU));
}

TEST_F(GameWindowTogglesTest, EscapeDropsTheAmountEntryAndTheSellingTag)
{
    ui->Show(WND_AMOUNT, UI_FRAME_ITSELF);
    // These are arbitrary non-zero values, so the checks below can show that Escape cleared them.
    g_LocalPlayer.byAmountKind = 4;
    g_LocalPlayer.dwPendingAmount = 12;
    g_LocalPlayer.OpenItemWindow(ITEMBOX_SELLING_TAG);
    // Container 16 is the one that opening the selling tag made. Escape must remove it.
    ASSERT_NE(g_LocalPlayer.Container(16), nullptr);
    OnEscapeKey();
    EXPECT_FALSE(Shown(WND_AMOUNT));
    EXPECT_EQ(g_LocalPlayer.byAmountKind, 0);
    EXPECT_EQ(g_LocalPlayer.dwPendingAmount, 0u);
    EXPECT_EQ(g_LocalPlayer.Container(16), nullptr);
    // Dropping the selling tag leaves the NPC trade window shut.
    EXPECT_FALSE(Shown(WND_NPC_TRADE));
}

} // namespace

namespace {

TEST_F(GameWindowTogglesTest, TheChatFocusAlternatesBetweenTheTargetAndTheChatLine)
{
    ui->Show(WND_CHAT_INPUT, UI_FRAME_ITSELF);
    // From neither, as from the chat line, the keys go to the whisper target (control 0).
    for (const int expected : {0, 6, 0}) {
        ToggleChatFocus();
        EXPECT_TRUE(ui->IsFocus(WND_CHAT_INPUT, expected)) << expected;
        // 6 - expected names the other control, mapping 0 to 6 and 6 to 0, so exactly one of the
        // two holds the focus each step.
        EXPECT_FALSE(ui->IsFocus(WND_CHAT_INPUT, 6 - expected)) << expected;
    }
    // Enter gives the chat line the keys, unless a box is already being edited.
    ui->SetReleaseFocus(WND_CHAT_INPUT, 0);
    // When not edited, the chat line is released, so Enter focuses control 6 and sets bChatFocus
    // to 1. When edited, the target box already has the keys, so focus stays on it and bChatFocus
    // stays 0.
    for (const bool edited : {false, true}) {
        if (edited)
            ui->SetFocus(WND_CHAT_INPUT, 0);
        else
            ui->SetReleaseFocus(WND_CHAT_INPUT, 6);
        g_LocalPlayer.bChatFocus = 0;
        FocusChatInput();
        EXPECT_EQ(ui->IsFocus(WND_CHAT_INPUT, 6), !edited);
        EXPECT_EQ(g_LocalPlayer.bChatFocus, edited ? 0 : 1);
    }
    // The focus is released so the next test starts with nothing focused.
    ui->SetReleaseFocus(WND_CHAT_INPUT, 0);
}

TEST_F(GameWindowTogglesTest, TheChatLineFocusedStaysInOneListSoThatAHideTakesItDown)
{
    // In front as the world entry shows it; Enter focuses it; the way back to the select screen
    // hides it; the next entry shows it again.
    ui->ForwardShow(WND_CHAT_INPUT);
    g_LocalPlayer.bChatFocus = 0;
    FocusChatInput();
    // Focusing must not copy the chat line into the shown list. Only then does the single Hide
    // below take it down.
    EXPECT_TRUE(ui->IsInFrontList(WND_CHAT_INPUT));
    EXPECT_FALSE(ui->IsInShownList(WND_CHAT_INPUT));
    ui->Hide(WND_CHAT_INPUT, UI_FRAME_ITSELF);
    EXPECT_FALSE(ui->IsShow(WND_CHAT_INPUT, UI_FRAME_ITSELF));
    // A later world entry must be able to show it again.
    ui->ForwardShow(WND_CHAT_INPUT);
    EXPECT_TRUE(ui->IsShow(WND_CHAT_INPUT, UI_FRAME_ITSELF));
    // The focus is released so the next test starts with nothing focused.
    ui->SetReleaseFocus(WND_CHAT_INPUT, 6);
}

} // namespace
