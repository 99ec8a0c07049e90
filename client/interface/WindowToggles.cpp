/*
 * Opens, closes and arranges the game windows for the keys, the bar buttons and other handlers,
 * through the global UI manager and the local player's window and item-window calls.
 * CloseAllWindows is the shared reset: most openers call it first and then open their own set, so
 * any IsShow check an opener makes afterwards sees only what the reset left. Windows that share
 * the screen with the inventory are placed in one of two columns: the right column when they stand
 * alone, the second column when they stand beside the inventory. Every entry point returns without
 * acting while the UI manager is absent, except ShrinkChatLog, which needs only the chat log.
 */
#include "interface/WindowToggles.h"

#include <span>

#include "QuorGameEngine/UIManager.h"
#include "data/ClientApp.h"
#include "interface/Cursors.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/ChatInputWindow.h"
#include "interface/windows/ChatLogWindow.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/MenuBarWindow.h"
#include "interface/windows/OptionWindows.h"
#include "requests/Requests.h"

namespace {

// The own trade offer's container index, and the trade action that cancels.
constexpr int kOwnTradeOffer = 5;
constexpr BYTE kTradeCancel = 9;
// The own personal store's and the selling tag's containers.
constexpr int kOwnStore = 11;
constexpr int kSellingTag = 16;
// The two columns a window takes on the right of the screen.
constexpr int kRightColumn = 740;
// The toggles below use kSecondColumn while the inventory is open or opening, and kRightColumn
// otherwise.
constexpr int kSecondColumn = 460;
// The y that the inventory toggle gives the pet window and the pet bag when it moves them between
// columns; their own openers place them at 0.
constexpr int kPetY = 17;
constexpr int kPetBagY = 8;
// The chat input's first control and its chat line.
constexpr int kChatInputFirst = ControlId(ChatInputControl::WhisperName);
constexpr int kChatLine = ControlId(ChatInputControl::Line);

// The item windows closed before the trade cancel, then those after it.
constexpr BYTE kItemWindowsBeforeTrade[] = {
    ITEMBOX_INVENTORY, ITEMBOX_EQUIP, ITEMBOX_NPC_TRADE, ITEMBOX_MY_STORE, ITEMBOX_STORE_VISIT, ITEMBOX_ITEM_MALL,
    ITEMBOX_STORAGE,   ITEMBOX_IMBUE, ITEMBOX_COMBINE,   ITEMBOX_REFINE,   ITEMBOX_CHEST_COMBAT};
constexpr BYTE kItemWindowsAfterTrade[] = {ITEMBOX_PET_INVENTORY, ITEMBOX_PET, ITEMBOX_SELLING_TAG, ITEMBOX_GATHERING};

// Every other window that closes, in closing order.
constexpr int kClosedWindows[] = {WND_STATUS,
                                  WND_SKILL_HARD,
                                  WND_SKILL_SOFT,
                                  WND_SKILL_REBIRTH,
                                  WND_PARTY_LIST,
                                  WND_PARTY_OPTIONS,
                                  WND_GUILD_NONE,
                                  WND_GUILD,
                                  WND_AMOUNT,
                                  WND_ITEM_PRICE,
                                  WND_MONEY_INPUT,
                                  WND_GUILD_RANKS,
                                  WND_QUEST,
                                  WND_OPTION_GAME,
                                  WND_OPTION_ENVIRONMENT,
                                  WND_OPTION_TRADE,
                                  WND_EXIT_MENU,
                                  WND_HORNPIPE,
                                  WND_PORTAL_CHARM,
                                  WND_GUILD_WAR_SETUP,
                                  WND_GUILD_FAME,
                                  WND_GUILD_BOARD_WRITE,
                                  WND_GUILD_BOARD,
                                  WND_GUILD_BOARD_MESSAGE,
                                  WND_GUILD_BOARD_LIST,
                                  WND_MAILBOX,
                                  WND_MAIL_RECIPIENTS,
                                  WND_MAIL_RESULT,
                                  WND_LUCKY_TAG,
                                  WND_LUCKY_TAG_RESULT,
                                  WND_GUILD_MARK_REGISTER,
                                  WND_COMBINE,
                                  WND_FIVE_ELEMENTS,
                                  WND_REFINE,
                                  WND_HELP_ANSWERS,
                                  WND_HELP_QUESTION,
                                  WND_ITEM_RECOVER,
                                  WND_WARP_TARGET,
                                  WND_HELP_GUIDE,
                                  WND_CHEST_COMBAT};

} // namespace

// The held item is cancelled before any item window closes, the trade cancel is sent between the
// two item-window lists, and the cursor is reset last.
void CloseAllWindows()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    CLocalPlayer& player = g_LocalPlayer;
    // The game time bar is the one window this reset shows; ToggleSkillWindow hides it again after
    // calling the reset.
    if (!ui->IsShow(WND_GAME_TIME, -1))
        ui->Show(WND_GAME_TIME, -1);
    ui->DeletePopSubMenu();
    ui->DeletePopMenu();
    if (player.pHeldItem)
        player.pHeldItem->Cancel();
    // Each type in the list is closed even if its window is not open.
    for (BYTE type : kItemWindowsBeforeTrade)
        player.CloseItemWindow(type, 1);
    // Whether or not the trade is under way yet: the offer's container is what counts.
    if (player.Container(kOwnTradeOffer) != nullptr)
        SendTradeAction(kTradeCancel, player.dwRequesterId);
    for (BYTE type : kItemWindowsAfterTrade)
        player.CloseItemWindow(type, 1);
    for (int wnd : kClosedWindows)
        player.CloseWindow(wnd);
    SetCursorKind(CURSOR_GENERAL);
}

namespace {

// The item windows the inventory's closing takes with it.
constexpr BYTE kInventoryCompanions[] = {ITEMBOX_INVENTORY,   ITEMBOX_EQUIP,   ITEMBOX_NPC_TRADE,   ITEMBOX_MY_STORE,
                                         ITEMBOX_STORE_VISIT, ITEMBOX_STORAGE, ITEMBOX_ITEM_MALL,   ITEMBOX_IMBUE,
                                         ITEMBOX_COMBINE,     ITEMBOX_REFINE,  ITEMBOX_CHEST_COMBAT};

constexpr int kOptionWindows[] = {WND_OPTION_GAME, WND_OPTION_ENVIRONMENT, WND_OPTION_TRADE};
constexpr int kCommunityWindows[] = {WND_GUILD, WND_GUILD_NONE, WND_PARTY_LIST, WND_PARTY_OPTIONS};

// Returns true as soon as one listed window is shown; an empty list gives false.
bool ShownIn(CUIManager* ui, std::span<const int> windows)
{
    for (int wnd : windows) {
        if (ui->IsShow(wnd, -1))
            return true;
    }
    return false;
}

// An index with no container does nothing.
void ActivateContainer(int index)
{
    if (CItemContainer* container = g_LocalPlayer.Container(index))
        container->Activate();
}

// Types 2 to 4 pick their own window; 1 and every other value fall to the hard-skill window.
int SkillWindowOf(BYTE type)
{
    switch (type) {
    case 2: return WND_SKILL_SOFT;
    case 3: return WND_FIVE_ELEMENTS;
    case 4: return WND_SKILL_REBIRTH;
    default: return WND_SKILL_HARD;
    }
}

} // namespace

// The reset comes first, so the store window is placed and its container activated on a bare
// screen; the inventory toggle uses this to return the store to a column.
void ReopenOwnStoreAt(int x)
{
    if (g_pUIManager == nullptr)
        return;
    CloseAllWindows();
    g_pUIManager->SetPosition(WND_PERSONAL_STORE, x, 0);
    ActivateContainer(kOwnStore);
}

void OnEscapeKey()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    CLocalPlayer& player = g_LocalPlayer;
    // This is checked before the reset because the reset also closes the amount window, so a
    // pending entry is dropped only when that window was really up.
    if (ui->IsShow(WND_AMOUNT, -1)) {
        player.byAmountKind = 0;
        player.dwPendingAmount = 0;
    }
    CloseAllWindows();
    // The selling tag is closed once more, with 0 where the reset passes 1, when its container is
    // still present after the reset.
    if (player.Container(kSellingTag) != nullptr)
        player.CloseItemWindow(ITEMBOX_SELLING_TAG, 0);
}

void FocusChatInput()
{
    CUIManager* ui = g_pUIManager;
    CLocalPlayer& player = g_LocalPlayer;
    // Without a chat log, or while an edit box is being edited, the focus stays where it is.
    if (ui == nullptr || !player.pChatLog || ui->IsOnEditing())
        return;
    player.bChatFocus = 1;
    // The window takes the focus first, then the control inside it; ToggleChatFocus uses the same
    // order.
    ui->SetFocus(WND_CHAT_INPUT, -1);
    ui->SetFocus(WND_CHAT_INPUT, kChatLine);
    // mended: in front, as the chat log and the world entry show it; shown into the other list
    // as well, a hide took it out of one only, and the next world entry never showed it again.
    if (player.pChatLog->byMode != CChatLog::MODE_HIDDEN)
        ui->ForwardShow(WND_CHAT_INPUT);
}

void ToggleChatFocus()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    g_LocalPlayer.PlaySound(kSoundButtonClick);
    ui->SetFocus(WND_CHAT_INPUT, -1);
    // If the focus is on the first control, that control releases it and the chat line takes it.
    // If the focus is on the chat line or on any other control, the chat line releases it and the
    // first control takes it.
    const bool onFirst = ui->IsFocus(WND_CHAT_INPUT, kChatInputFirst);
    const int from = onFirst ? kChatInputFirst : kChatLine;
    const int to = onFirst ? kChatLine : kChatInputFirst;
    ui->SetReleaseFocus(WND_CHAT_INPUT, from);
    ui->SetFocus(WND_CHAT_INPUT, to);
}

void ToggleMainBar()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    // shown holds the state after the toggle, not before.
    const bool shown = !ui->IsShow(WND_MAIN_BAR, -1);
    if (shown)
        ui->Show(WND_MAIN_BAR, -1);
    else
        ui->Hide(WND_MAIN_BAR, -1);
    // Every bar and chat window drops by the main bar's height while it is hidden.
    const int drop = shown ? 0 : 48;
    // With the bar hidden, drop is 48: the menu bar goes from y 681 to 729, and the chat windows
    // get the same drop.
    PlaceChatWindows(drop);
    ui->SetPosition(WND_MENU_BAR, 51, 681 + drop);
    RECT lastButton{};
    // The system bar starts where the menu bar's Gathering button ends; that region is read only
    // after the menu bar has been moved.
    ui->GetRegionData(WND_MENU_BAR, ControlId(MenuBarControl::Gathering), lastButton);
    ui->SetPosition(WND_SYSTEM_BAR, lastButton.right, 681 + drop);
    ui->SetPosition(WND_PET_COMMAND_BAR, 395, 681 + drop);
    // The log's lines are laid out again once the windows have moved.
    if (g_LocalPlayer.pChatLog)
        g_LocalPlayer.pChatLog->LayoutLines();
}

void ToggleInventoryWindow()
{
    CUIManager* ui = g_pUIManager;
    CLocalPlayer& player = g_LocalPlayer;
    // Nothing happens while the container for the current inventory page is missing.
    if (ui == nullptr || player.Container(player.byInvenPage) == nullptr)
        return;
    // Closing: the inventory's companion windows go, and a trade is cancelled only if its offer
    // container is active.
    if (ui->IsShow(WND_INVENTORY, -1)) {
        for (BYTE type : kInventoryCompanions)
            player.CloseItemWindow(type, 1);
        // Only a trade under way is cancelled here, unlike the full reset.
        CItemContainer* offer = player.Container(kOwnTradeOffer);
        if (offer != nullptr && offer->IsActive())
            SendTradeAction(kTradeCancel, player.dwRequesterId);
        // Only the first shown window among status, pet, pet bag and own store moves back to the
        // right column, where it now stands alone.
        if (ui->IsShow(WND_STATUS, -1))
            ui->SetPosition(WND_STATUS, kRightColumn, 0);
        else if (ui->IsShow(WND_PET, -1))
            ui->SetPosition(WND_PET, kRightColumn, kPetY);
        else if (ui->IsShow(WND_PET_INVENTORY, -1))
            ui->SetPosition(WND_PET_INVENTORY, kRightColumn, kPetBagY);
        else if (player.bStoreOpen)
            ReopenOwnStoreAt(kRightColumn);
        // The hornpipe and portal charm windows, and the pop-up menus, close along with the
        // inventory.
        player.CloseWindow(WND_HORNPIPE);
        player.CloseWindow(WND_PORTAL_CHARM);
        ui->DeletePopSubMenu();
        ui->DeletePopMenu();
        return;
    }
    // Opening: the status window is closed by the reset, then opened again in the second column.
    // The pet windows are moved without a reset, so they stay open. The store is reopened after a
    // reset of its own. With none of these open, a plain reset runs.
    if (ui->IsShow(WND_STATUS, -1)) {
        CloseAllWindows();
        player.OpenWindow(WND_STATUS);
        ui->SetPosition(WND_STATUS, kSecondColumn, 0);
    } else if (ui->IsShow(WND_PET, -1)) {
        ui->SetPosition(WND_PET, kSecondColumn, kPetY);
    } else if (ui->IsShow(WND_PET_INVENTORY, -1)) {
        ui->SetPosition(WND_PET_INVENTORY, kSecondColumn, kPetBagY);
    } else if (player.bStoreOpen) {
        ReopenOwnStoreAt(kSecondColumn);
    } else {
        CloseAllWindows();
    }
    // Inventory and equipment open after whichever branch ran, so no reset in those branches can
    // close them again.
    player.OpenItemWindow(ITEMBOX_INVENTORY);
    player.OpenItemWindow(ITEMBOX_EQUIP);
}

void ToggleOptionWindow()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    // If any of the three option windows is shown, all three are closed.
    if (ShownIn(ui, kOptionWindows)) {
        for (int wnd : kOptionWindows)
            g_LocalPlayer.CloseWindow(wnd);
        return;
    }
    // The edit copy starts from the live options every time the window opens, so edits that were
    // never applied are dropped.
    g_GameOptionEdit = g_GameOption;
    // The trade limits the server last confirmed are the controller's.
    g_GameOptionEdit.dwTradeMoneyLimit = g_LocalPlayer.dwTradePriceLimit;
    g_GameOptionEdit.byPurchaseLimit = g_LocalPlayer.byPurchaseLimit;
    g_GameOptionEdit.bySellLimit = g_LocalPlayer.bySellLimit;
    CloseAllWindows();
    g_LocalPlayer.OpenWindow(WND_OPTION_GAME);
    // The game tab is pressed only after the window has opened.
    PressGameOptionTab();
}

void ToggleExitMenu()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    if (ui->IsShow(WND_EXIT_MENU, -1)) {
        g_LocalPlayer.CloseWindow(WND_EXIT_MENU);
        return;
    }
    // Only the hornpipe and portal charm close; the exit menu opens without a full reset.
    g_LocalPlayer.CloseWindow(WND_HORNPIPE);
    g_LocalPlayer.CloseWindow(WND_PORTAL_CHARM);
    g_LocalPlayer.OpenWindow(WND_EXIT_MENU);
}

void ToggleQuestWindow()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    if (ui->IsShow(WND_QUEST, -1)) {
        g_LocalPlayer.CloseWindow(WND_QUEST);
        return;
    }
    CloseAllWindows();
    g_LocalPlayer.OpenWindow(WND_QUEST);
}

void ToggleGatheringWindow()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    if (ui->IsShow(WND_GATHERING, -1)) {
        g_LocalPlayer.CloseItemWindow(ITEMBOX_GATHERING, 1);
        return;
    }
    // The gathering window opens together with the inventory and equipment.
    CloseAllWindows();
    g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_EQUIP);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_GATHERING);
}

void ToggleStatusWindow()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    CLocalPlayer& player = g_LocalPlayer;
    if (ui->IsShow(WND_STATUS, -1)) {
        player.CloseWindow(WND_STATUS);
        return;
    }
    // The reset runs first; the inventory test below sees whatever the reset leaves open.
    CloseAllWindows();
    // The inventory stays open while a selling tag is being set.
    if (ui->IsShow(WND_INVENTORY, -1)) {
        player.OpenWindow(WND_STATUS);
        ui->SetPosition(WND_STATUS, kSecondColumn, 0);
        player.OpenItemWindow(ITEMBOX_INVENTORY);
        player.OpenItemWindow(ITEMBOX_EQUIP);
    } else {
        player.OpenWindow(WND_STATUS);
        ui->SetPosition(WND_STATUS, kRightColumn, 0);
    }
}

void ToggleSkillWindow(BYTE type)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    const int wnd = SkillWindowOf(type);
    // Closing: the status window returns to the right column, and the game time bar comes back
    // after being hidden on opening.
    if (ui->IsShow(wnd, -1)) {
        if (ui->IsShow(WND_STATUS, -1))
            ui->SetPosition(WND_STATUS, kRightColumn, 0);
        g_LocalPlayer.CloseWindow(wnd);
        ui->Show(WND_GAME_TIME, -1);
        return;
    }
    CloseAllWindows();
    // The bar is hidden after the reset, because the reset shows it.
    ui->Hide(WND_GAME_TIME, -1);
    g_LocalPlayer.OpenWindow(wnd, 0);
}

void ToggleCommunityWindow(BYTE tab)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    // If any party or guild window is shown, all four are closed; opening does no reset.
    if (ShownIn(ui, kCommunityWindows)) {
        for (int wnd : kCommunityWindows)
            g_LocalPlayer.CloseWindow(wnd);
        return;
    }
    // OpenTab opens the window for the given tab; without a community object nothing opens.
    if (g_LocalPlayer.pCommunity)
        g_LocalPlayer.pCommunity->OpenTab(tab, 1);
}

void OpenPetBagWindow()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    CloseAllWindows();
    g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_EQUIP);
    // The pet bag is placed before it opens, beside the inventory.
    ui->SetPosition(WND_PET_INVENTORY, kSecondColumn, 0);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_PET_INVENTORY);
}

void OpenPetWindow()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    CLocalPlayer& player = g_LocalPlayer;
    // The pet info is refreshed before the reset and before the pet window opens.
    player.UpdatePetInfoWindow();
    CloseAllWindows();
    // This test runs after the reset, so it sees only an inventory the reset left open.
    if (ui->IsShow(WND_INVENTORY, -1)) {
        ui->SetPosition(WND_PET, kSecondColumn, 0);
        player.OpenItemWindow(ITEMBOX_PET);
        player.OpenItemWindow(ITEMBOX_INVENTORY);
        player.OpenItemWindow(ITEMBOX_EQUIP);
    } else {
        ui->SetPosition(WND_PET, kRightColumn, 0);
        player.OpenItemWindow(ITEMBOX_PET);
    }
}

void OpenImbueWindow()
{
    if (g_pUIManager == nullptr)
        return;
    CloseAllWindows();
    g_LocalPlayer.OpenItemWindow(ITEMBOX_IMBUE);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_EQUIP);
}

void CycleChatLogMode()
{
    CLocalPlayer& player = g_LocalPlayer;
    if (g_pUIManager == nullptr || !player.pChatLog)
        return;
    CChatLog& log = *player.pChatLog;
    // The modes go hidden, small, large, then hidden again; any other mode is left unchanged.
    switch (log.byMode) {
    case CChatLog::MODE_HIDDEN: log.SetMode(CChatLog::MODE_SMALL); break;
    case CChatLog::MODE_SMALL:
        log.SetMode(CChatLog::MODE_LARGE);
        // The large log takes the screen: the trade and shop windows go too.
        CloseAllWindows();
        // The trade windows of both sides are not in the reset's lists, so they are closed here.
        player.CloseItemWindow(ITEMBOX_TRADE_MINE, 1);
        player.CloseItemWindow(ITEMBOX_TRADE_OTHER, 1);
        player.CloseItemWindow(ITEMBOX_NPC_TRADE, 1);
        break;
    case CChatLog::MODE_LARGE: log.SetMode(CChatLog::MODE_HIDDEN); break;
    default: break;
    }
}

void ShrinkChatLog()
{
    // Unlike the other operations this one needs no UI manager; the small and hidden modes are
    // left as they are.
    CChatLog* log = g_LocalPlayer.pChatLog.get();
    if (log != nullptr && log->byMode == CChatLog::MODE_LARGE)
        log->SetMode(CChatLog::MODE_SMALL);
}
