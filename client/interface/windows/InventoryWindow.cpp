/*
 * Runs the bag window: its two page tabs, its close button and its money line with that line's
 * style. Closing the bag also closes the item windows opened alongside it, cancels an active own
 * trade offer, and moves a remaining side window to the right column. UpdateMoneyText calls the
 * optional hook, rewrites the money line, and marks the tooltips of the bag pages and the
 * equipment list as dirty.
 */
#include "interface/windows/InventoryWindow.h"

#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"

// Null means no hook. When one is set, it runs at the start of every UpdateMoneyText, before the
// UI text changes.
UpdateMoneyTextHook g_pfnUpdateMoneyTextHook = nullptr;

namespace {

using namespace setup_rows;
using C = InventoryControl;

// The first page tab starts in state 2, the same state ShowPage gives the chosen tab.
constexpr SetupRow kInventory[] = {At(740, 0), State(C::FirstPageTab, 2), Caption(C::Title, "Bag")};

// The lowest amount of each money style after the plain one.
struct MoneyStyle {
    DWORD from;
    int style;
};
// The rows run from highest to lowest, because GetMoneyColor takes the first row the money
// reaches.
constexpr MoneyStyle kMoneyStyles[] = {
    {1000000000, 13}, {100000000, 12}, {10000000, 11}, {1000000, 10}, {100000, 9},
};

// The item windows the close takes with it, in closing order.
constexpr BYTE kClosedWithBag[] = {ITEMBOX_INVENTORY, ITEMBOX_EQUIP,    ITEMBOX_NPC_TRADE,   ITEMBOX_STORAGE,
                                   ITEMBOX_IMBUE,     ITEMBOX_MY_STORE, ITEMBOX_STORE_VISIT, ITEMBOX_ITEM_MALL,
                                   ITEMBOX_COMBINE,   ITEMBOX_REFINE,   ITEMBOX_CHEST_COMBAT};
// The own trade offer's and the selling tag's container entries; the trade action that cancels.
constexpr int kOwnTradeOffer = 5;
constexpr int kSellingTag = 16;
constexpr BYTE kTradeCancel = 9;
constexpr int kRightColumn = 740;

void ShowPage(BYTE page)
{
    CLocalPlayer& player = g_LocalPlayer;
    // The page number is stored even when there is no UI manager.
    player.byInvenPage = page;
    if (g_pUIManager != nullptr) {
        const int chosen = page == 0 ? ControlId(C::FirstPageTab) : ControlId(C::SecondPageTab);
        const int other = page == 0 ? ControlId(C::SecondPageTab) : ControlId(C::FirstPageTab);
        // The chosen tab gets state 2 and the other tab gets -1.
        g_pUIManager->SetData(WND_INVENTORY, chosen, QuorGameEngine::UISET_STATE, 2, 0, 0);
        g_pUIManager->SetData(WND_INVENTORY, other, QuorGameEngine::UISET_STATE, -1, 0, 0);
    }
    player.OpenItemWindow(ITEMBOX_INVENTORY);
}

void CloseBag()
{
    CUIManager* ui = g_pUIManager;
    CLocalPlayer& player = g_LocalPlayer;
    // The selling tag window is closed only when its container entry exists, and before the fixed
    // list.
    if (player.Container(kSellingTag) != nullptr)
        player.CloseItemWindow(ITEMBOX_SELLING_TAG, 0);
    for (BYTE type : kClosedWithBag)
        player.CloseItemWindow(type, 0);
    const CItemContainer* offer = player.Container(kOwnTradeOffer);
    // An active own trade offer is cancelled with the server, naming the player who requested the
    // trade.
    if (offer != nullptr && offer->IsActive() != 0)
        SendTradeAction(kTradeCancel, player.dwRequesterId);
    // Without a UI manager, the item windows are still closed and the trade still cancelled; only
    // the repositioning is skipped.
    if (ui == nullptr)
        return;
    if (ui->IsShow(WND_STATUS, -1)) {
        ui->SetPosition(WND_STATUS, kRightColumn, 0);
    } else if (ui->IsShow(WND_PET, -1) || ui->IsShow(WND_PET_INVENTORY, -1)) {
        // Which pet window was shown is read before CloseAllWindows hides it. That window is then
        // placed at x 740 and its item window reopened.
        const bool pet = ui->IsShow(WND_PET, -1);
        CloseAllWindows();
        ui->SetPosition(pet ? WND_PET : WND_PET_INVENTORY, kRightColumn, 0);
        player.OpenItemWindow(pet ? ITEMBOX_PET : ITEMBOX_PET_INVENTORY);
    } else if (player.bStoreOpen != 0) {
        ReopenOwnStoreAt(kRightColumn);
    }
}

// The bag's pages and the equipment list, whose tooltips show prices against the money.
constexpr int kMoneyTooltipEntries[] = {0, 1, 2};

} // namespace

void SetupInventoryWindow()
{
    ApplySetup(WND_INVENTORY, kInventory);
    // The money caption is filled once at setup from the current money. Later changes go through
    // UpdateMoneyText.
    ApplySetup(WND_INVENTORY, Caption(C::Money, FormatNumberComma(g_LocalPlayer.dwMoney).c_str()));
}

void OnInventoryEvent(int value)
{
    const int control = value & 0xFFFF;
    if (control == ControlId(C::FirstPageTab))
        ShowPage(0);
    else if (control == ControlId(C::SecondPageTab))
        ShowPage(1);
    else if (control == ControlId(C::Close))
        CloseBag();
}

int CLocalPlayer::GetMoneyColor(DWORD money) const
{
    // For example, 250,000,000 falls short of 1,000,000,000 but reaches 100,000,000, so it gets
    // style 12. A sum of 99,999 reaches no row and gets the plain style 0.
    for (const MoneyStyle& row : kMoneyStyles) {
        if (money >= row.from)
            return row.style;
    }
    return 0;
}

void CLocalPlayer::UpdateMoneyText()
{
    if (g_pfnUpdateMoneyTextHook != nullptr)
        g_pfnUpdateMoneyTextHook();
    if (g_pUIManager != nullptr)
        g_pUIManager->SetString(WND_INVENTORY, ControlId(C::Money), FormatNumberComma(dwMoney).c_str(),
                                GetMoneyColor(dwMoney));
    for (int entry : kMoneyTooltipEntries) {
        // Marks each existing entry's tooltips as dirty; an entry not yet created is skipped.
        if (pContainer[entry] != nullptr)
            pContainer[entry]->bTooltipDirty = 1;
    }
}
