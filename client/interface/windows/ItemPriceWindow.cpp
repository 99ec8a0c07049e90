/*
 * Sets up and runs the price window, which has two uses told apart by its post value: pricing the
 * held item for the player's own open store, or entering prize money for a pending lucky tag.
 * OnItemPriceEvent splits each event into a control and a post value and checks the typed amount.
 * It then sends the amount through SetStorePrice or the prize claim request and closes the window.
 */
#include "interface/windows/ItemPriceWindow.h"

#include <cstdint>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/ParseAmount.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"

namespace {

using namespace setup_rows;
using Price = ItemPriceControl;

constexpr SetupRow kItemPrice[] = {
    At(400, 300),
    Caption(Price::Title, "Set a price for the item."),
    Caption(Price::Label, "Selling Price"),
    Caption(Price::Ok, "Ok"),
    Caption(Price::Cancel, "Cancel"),
    Limit(Price::Edit, 9),
    Digits(Price::Edit),
    Number(Price::Edit, 0),
};

// The window opens this many pixels left of the mouse pointer.
constexpr int kLeftOfMouse = 300;
constexpr std::uint64_t kHighestPrice = 2100000000;
// Index of the player's own store container; a price is only sent while it exists.
constexpr int kOwnStore = 11;
// An item that may not be sold in a personal store.
constexpr WORD kUnsellableCode = 20272;

// Only the edit and Ok events carry a price; any other control except Cancel is ignored.
bool PriceControl(int control)
{
    return control == ControlId(ItemPriceControl::Edit) || control == ControlId(ItemPriceControl::Ok);
}

// The held item's price goes to the store, when it is held over the open store.
void SetStorePrice(DWORD price)
{
    CLocalPlayer& player = g_LocalPlayer;
    CHeldItem* held = player.pHeldItem.get();
    // Every condition must hold or nothing is sent and the item keeps its old price: a held item,
    // the store window shown, the store container present and an item that may be sold there.
    if (held == nullptr || held->pItem == nullptr || g_pUIManager == nullptr ||
        !g_pUIManager->IsShow(WND_PERSONAL_STORE, -1) || player.Container(kOwnStore) == nullptr ||
        held->pItem->wItemId == kUnsellableCode)
        return;
    sItem& item = *held->pItem;
    item.dwPrice = price;
    // The page is sent one-based, so inventory page 0 goes as 1.
    SendStoreSetPrice(static_cast<BYTE>(player.byInvenPage + 1), item.bySlot, item.dwUid, held->byTargetSlot, price);
    held->bShow = 1;
}

} // namespace

void SetupItemPriceWindow()
{
    ApplySetup(WND_ITEM_PRICE, kItemPrice);
}

void OnOpenItemPrice()
{
    CUIManager& ui = *g_pUIManager;
    ui.SetPosition(WND_ITEM_PRICE, QuorGameEngine::QuorInput::g_ptMouse.x - kLeftOfMouse,
                   QuorGameEngine::QuorInput::g_ptMouse.y);
    ui.SetFocus(WND_ITEM_PRICE, -1);
    ui.SetFocus(WND_ITEM_PRICE, ControlId(Price::Edit));
}

void OnCloseItemPrice()
{
    g_pUIManager->SetString(WND_ITEM_PRICE, ControlId(Price::Edit), 0, 0);
}

void ShowPrizeClaimTexts()
{
    QuorGameEngine::sFont* const font = QuorGameEngine::GetFont("Arial", 15);
    g_pUIManager->SetString(WND_ITEM_PRICE, ControlId(Price::Title), "Receive the prize money.", font);
    g_pUIManager->SetString(WND_ITEM_PRICE, ControlId(Price::Label), "Prize money.", font);
}

void OnItemPriceEvent(int value)
{
    // The low 16 bits name the control and the high 16 bits the post value, so 0x10005 is Ok in
    // store use.
    const int control = value & 0xFFFF;
    const int post = (value >> 16) & 0xFFFF;
    CLocalPlayer& player = g_LocalPlayer;
    if (control == ControlId(ItemPriceControl::Cancel)) {
        player.CloseWindow(WND_ITEM_PRICE);
        // Cancelling a store price puts the held item back and makes it visible again.
        if (post == kPriceForStore && player.pHeldItem) {
            player.pHeldItem->Cancel();
            player.pHeldItem->bShow = 1;
        }
        return;
    }
    if (!PriceControl(control) || g_pUIManager == nullptr)
        return;
    if (post == kPriceForStore || post == kPriceForPrize) {
        char text[32] = {};
        g_pUIManager->GetString(WND_ITEM_PRICE, ControlId(ItemPriceControl::Edit), text, QuorGameEngine::UIGET_TEXT);
        // The amount is parsed as a 64-bit value, so a number above the DWORD range is caught
        // before the casts below.
        const std::uint64_t price = ParseAmount(text);
        if (price > kHighestPrice || price == 0) {
            Notify(price == 0 ? Notice::SetItemPrice : Notice::PriceTooHigh);
            // mended: the window stays for a price of 0 too, and keeps its use; without it
            // the next Ok only closed it and left the held item hidden on the mouse.
            g_pUIManager->SetPostMsg(post);
            return;
        }
        if (post == kPriceForStore)
            SetStorePrice(static_cast<DWORD>(price));
        else
            SendLuckyTagClaim(player.dwPendingItemUid, player.byPendingItemPage, player.byPendingItemSlot,
                              static_cast<DWORD>(price));
    }
    player.CloseWindow(WND_ITEM_PRICE);
}
