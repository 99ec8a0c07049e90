#include "handlers/TradeHandlers.h"
#include "handlers/TradeMessages.h"

#include <cstdint>
#include <string>

#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "handlers/HandlerSupport.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/TradeWindow.h"
#include "net/Packet.h"
#include "requests/Requests.h"

namespace {

constexpr BYTE kAsked = 0;
constexpr BYTE kRefused = 9;
constexpr BYTE kAccepted = 0;
constexpr BYTE kSackFull = 12;
// A missing action byte reads as a cancellation.
constexpr BYTE kNoAction = 100;
constexpr int kOwnOffer = 5;
constexpr int kPartnerOffer = 6;
constexpr BYTE kSellingTagOpens = 0;
constexpr BYTE kSellingTagOnly = 1;
constexpr BYTE kSellingTagError = 255;

CHeldItem* Held()
{
    return g_LocalPlayer.pHeldItem.get();
}

void SayName(int colour, const char* format, DWORD charId)
{
    QuorGameEngine::sString text;
    FormatString(&text, format, g_LocalPlayer.GetCharName(charId).c_str());
    g_LocalPlayer.AddSystemMessage(text.c_str(), colour);
}

void DeletePopMenus()
{
    if (g_pUIManager != nullptr) {
        g_pUIManager->DeletePopMenu();
        g_pUIManager->DeletePopSubMenu();
    }
}

// Both offers go; a held item goes back (the trade window's closing drops held money).
void CloseTrade()
{
    CLocalPlayer& player = g_LocalPlayer;
    player.CloseItemWindow(ITEMBOX_TRADE_MINE, 1);
    // kept: the partner's offer closes with the own one; its own closing does nothing.
    player.CloseItemWindow(ITEMBOX_TRADE_OTHER, 1);
}

} // namespace

DWORD AddTradeMoney(DWORD total, DWORD amount)
{
    // mended: a sum past the largest u32 stays there instead of wrapping to a small total.
    const std::uint64_t sum = static_cast<std::uint64_t>(total) + amount;
    return sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(sum);
}

int OnTradeRequest(CPacket* packet)
{
    BYTE step = 0;
    DWORD requester = 0;
    FieldReader reader(*packet);
    reader(step)(requester).Skip<DWORD>();
    CLocalPlayer& player = g_LocalPlayer;
    if (step == kAsked) {
        QuorGameEngine::sString text;
        FormatString(&text, NOTICE_TEXT_TRADE_REQUEST, player.GetCharName(requester).c_str());
        // mended: while a trade runs the partner is not overwritten by another asker; the
        // request is refused as one no notice can be shown for.
        const bool trading = player.Container(kOwnOffer) != nullptr;
        if (!trading && g_pUIManager != nullptr &&
            g_pUIManager->ShowNotice(text.c_str(), NOTICE_STYLE_OK_CANCEL, NOTICE_TRADE_REQUEST, kNoticeX, kNoticeY)) {
            // mended: the requester is stored only once its notice is up, so an open notice
            // keeps the request it was raised for.
            player.dwRequesterId = requester;
        } else {
            // mended: the refusal names the message's requester, not the stored one.
            SendTradeRequest(kRefused, requester, player.dwCharId);
        }
        return 1;
    }
    // mended: another asker's cancellation names that asker and leaves the stored requester,
    // with its trade or its notice, alone.
    SayName(kAlert, "%s has canceled trade.", requester);
    DeletePopMenus();
    if (requester == player.dwRequesterId)
        player.dwRequesterId = 0;
    return 1;
}

int OnTradeStart(CPacket* packet)
{
    DWORD partner = 0;
    FieldReader reader(*packet);
    // mended: a body cut before the partner id opens no trade; read as 0 it opened one with nobody.
    if (!reader.Skip<BYTE>()(partner).Whole())
        return 1;
    CloseAllWindows();
    CLocalPlayer& player = g_LocalPlayer;
    Notify(Notice::StartTrading);
    player.dwRequesterId = partner;
    // mended: the offers name the player last clicked; after a trade the other player asked
    // for that would be someone else.
    player.dwMenuTargetId = partner;
    player.OpenItemWindow(ITEMBOX_TRADE_MINE);
    ShowTradePartner(player.GetCharName(partner).c_str());
    const CItemContainer* page = player.Container(player.byInvenPage);
    if (page == nullptr || page->IsActive() == 0) {
        player.OpenItemWindow(ITEMBOX_INVENTORY);
        player.OpenItemWindow(ITEMBOX_EQUIP);
    }
    DeletePopMenus();
    return 1;
}

int OnTradeAddItem(CPacket* packet)
{
    TradeAddItemMessage message;
    if (!Read(*packet, message) || message.byResult != 0)
        return 1;
    CLocalPlayer& player = g_LocalPlayer;
    CItemContainer* offer = player.Container(message.dwCharId == player.dwCharId ? kOwnOffer : kPartnerOffer);
    // mended: a record no offer takes (no trade open, a slot past the grid) is deleted.
    if (offer != nullptr && offer->SetItem(message.bySlot, message.item.get()) != 0)
        message.item.release();
    return 1;
}

int OnTradeRemoveItem(CPacket* packet)
{
    TradeRemoveItemMessage m;
    // mended: a body cut before the slot is no result; read as zeros it took an item out.
    if (!Read(*packet, m) || m.result != 0)
        return 1;
    CLocalPlayer& player = g_LocalPlayer;
    if (m.charId == player.dwCharId) {
        // mended: only the record of that offer slot goes, on the mouse or still in the slot;
        // whatever else the mouse holds (a store's goods, a bag item) stays. The server gives the
        // item back to the bag with its own message.
        CHeldItem* held = Held();
        if (held != nullptr && held->pItem != nullptr && held->pItem->byContainerType == ITEMBOX_TRADE_MINE &&
            held->pItem->bySlot == m.slot)
            held->DeleteItem();
        else if (CItemContainer* offer = player.Container(kOwnOffer))
            offer->RemoveItem(m.slot, true);
    } else if (m.charId == player.dwRequesterId) {
        // mended: only the partner's id empties a cell of the partner's offer.
        if (CItemContainer* offer = player.Container(kPartnerOffer))
            offer->RemoveItem(m.slot, true);
    }
    return 1;
}

int OnTradeMoneyAdd(CPacket* packet)
{
    BYTE result = 0;
    DWORD charId = 0;
    DWORD amount = 0;
    FieldReader reader(*packet);
    // mended: a body cut before its result, or an addition before its amount, is no result; read
    // as zeros it added 0 to the partner's offer and dropped the held money.
    if (!reader(result).Whole() || (result == 0 && !reader(charId)(amount).Whole()))
        return 1;
    CLocalPlayer& player = g_LocalPlayer;
    if (result != 0) {
        Notify(Notice::TradeItemLockedAfterAccept);
        return 1;
    }
    const bool mine = charId == player.dwCharId;
    DWORD& total = mine ? player.dwTradeMoneyMine : player.dwTradeMoneyOther;
    total = AddTradeMoney(total, amount);
    ShowTradeMoney(mine, total);
    // kept: the held money is dropped for the partner's addition too.
    if (CHeldItem* held = Held())
        held->ClearMoney();
    return 1;
}

int OnTradeMoneyRemove(CPacket* packet)
{
    BYTE result = 0;
    DWORD charId = 0;
    DWORD amount = 0;
    FieldReader reader(*packet);
    reader(result)(charId)(amount);
    // mended: money taken back leaves the shown offer of the side the message names; shown on,
    // a trade could be accepted for money no longer offered.
    if (!reader.Whole() || result != 0)
        return 1;
    CLocalPlayer& player = g_LocalPlayer;
    const bool mine = charId == player.dwCharId;
    DWORD& total = mine ? player.dwTradeMoneyMine : player.dwTradeMoneyOther;
    total = total > amount ? total - amount : 0;
    ShowTradeMoney(mine, total);
    // The own money taken back is answered: the mouse lets go of it.
    if (CHeldItem* held = Held(); mine && held != nullptr)
        held->ClearMoney();
    return 1;
}

int OnTradeAction(CPacket* packet)
{
    BYTE action = kNoAction;
    DWORD charId = 0;
    FieldReader reader(*packet);
    reader(action)(charId);
    CLocalPlayer& player = g_LocalPlayer;
    if (action == kAccepted) {
        if (charId == player.dwCharId) {
            player.bTradeAccepted = 1;
            Notify(Notice::Trade);
        } else if (charId == player.dwRequesterId) {
            player.bTradeAccepted = 1;
            SayName(kPlain, "%s has accepted to trade.", charId);
            ShowTradePartnerAgreed();
        }
    } else {
        player.bTradeAccepted = 0;
        player.dwRequesterId = 0;
        Notify(action == kSackFull ? Notice::TradeCancelledSackFull : Notice::TradeCancelled);
        CloseTrade();
        if (CHeldItem* held = Held())
            held->Cancel();
    }
    // The send gate reopens whatever the action and whoever sent it.
    player.bItemTransactionPending = 0;
    return 1;
}

int OnTradeComplete(CPacket* packet)
{
    FieldReader reader(*packet);
    reader.Skip<BYTE>().Skip<DWORD>();
    CLocalPlayer& player = g_LocalPlayer;
    Notify(Notice::TradeComplete);
    player.dwRequesterId = 0;
    player.bTradeAccepted = 0;
    // kept: the money totals stay until the next trade window resets them.
    CloseTrade();
    return 1;
}

int OnSellingTag(CPacket* packet)
{
    BYTE result = 0;
    // mended: a body without its result is none; read as 0 it closed every window and opened the
    // selling tag.
    if (!FieldReader(*packet)(result).Whole())
        return 1;
    CLocalPlayer& player = g_LocalPlayer;
    switch (result) {
    case kSellingTagOpens:
        CloseAllWindows();
        player.OpenItemWindow(ITEMBOX_INVENTORY);
        player.OpenItemWindow(ITEMBOX_EQUIP);
        player.OpenItemWindow(ITEMBOX_SELLING_TAG);
        break;
    case kSellingTagOnly: player.OpenItemWindow(ITEMBOX_SELLING_TAG); break;
    case kSellingTagError: Notify(Notice::InternalErrorAlert); break;
    default: break;
    }
    return 1;
}
