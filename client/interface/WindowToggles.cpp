#include "interface/WindowToggles.h"

#include "QuorGameEngine/UIManager.h"
#include "interface/Cursors.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "requests/Requests.h"

namespace {

// The own trade offer's container index, and the trade action that cancels.
constexpr int kOwnTradeOffer = 5;
constexpr BYTE kTradeCancel = 9;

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

void CloseAllWindows()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    CLocalPlayer& player = g_LocalPlayer;
    if (!ui->IsShow(WND_GAME_TIME, -1))
        ui->Show(WND_GAME_TIME, -1);
    ui->DeletePopSubMenu();
    ui->DeletePopMenu();
    if (player.pHeldItem)
        player.pHeldItem->Cancel();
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
