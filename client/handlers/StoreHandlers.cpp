#include "handlers/StoreHandlers.h"
#include "handlers/StoreMessages.h"

#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "handlers/HandlerSupport.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/PersonalStoreWindow.h"
#include "net/Packet.h"

namespace {

constexpr int kSoundRefused = 50000552;
constexpr int kOwnStore = 11;
constexpr int kVisitedStore = 12;
constexpr int kSellingTag = 16;
constexpr BYTE kStoreClosed = 0;
constexpr BYTE kStoreOpened = 1;
constexpr BYTE kLicenceExpired = 2;

CHeldItem* Held()
{
    return g_LocalPlayer.pHeldItem.get();
}

void PutHeldBack()
{
    if (CHeldItem* held = Held())
        held->Cancel();
}

void DestroyHeld()
{
    if (CHeldItem* held = Held())
        held->DeleteItem();
}

// Puts goods into a store grid; a record the grid refuses, or one with no grid, is deleted.
void Shelve(int entry, BYTE containerType, std::unique_ptr<sItem> item)
{
    item->byContainerType = containerType;
    CItemContainer* grid = g_LocalPlayer.Container(entry);
    // mended: a record that is not stored is deleted instead of leaked.
    if (grid != nullptr && grid->SetItem(item->bySlot, item.get()) != 0)
        item.release();
}

// An existing store grid goes with its items.
void DeleteStore(int entry)
{
    CItemContainer*& grid = g_LocalPlayer.pContainer[entry];
    if (grid == nullptr)
        return;
    grid->Deactivate(0);
    delete grid;
    grid = nullptr;
}

} // namespace

int OnStoreSetup(CPacket* packet)
{
    StoreSetupMessage message;
    if (!Read(*packet, message))
        return 1;
    CLocalPlayer& player = g_LocalPlayer;
    switch (message.byResult) {
    case 0:
        if (player.Container(kSellingTag) != nullptr) {
            Notify(Notice::CanUseSellingTag);
            return 1;
        }
        CloseAllWindows();
        DeleteStore(kOwnStore);
        if (g_pUIManager != nullptr)
            g_pUIManager->SetPosition(WND_PERSONAL_STORE, 460, 0);
        player.OpenItemWindow(ITEMBOX_INVENTORY);
        player.OpenItemWindow(ITEMBOX_EQUIP);
        player.OpenItemWindow(ITEMBOX_MY_STORE);
        player.dwStoreSales = message.dwSales;
        ShowStoreSign(message.strName.c_str(), message.strPhrase.c_str());
        ShowStoreSales(message.dwSales, message.wTime);
        break;
    case 1:
    case 2: return 1;
    case 3: Notify(Notice::CannotOpenShopBadMan); return 1;
    default: break;
    }
    for (std::unique_ptr<sItem>& item : message.goods)
        Shelve(kOwnStore, ITEMBOX_MY_STORE, std::move(item));
    return 1;
}

int OnStoreSetPhrase(CPacket* packet)
{
    BYTE result = 0;
    // mended: a body without its result is none; read as 0 it reported the phrase changed.
    if (!FieldReader(*packet)(result).Whole())
        return 1;
    if (result == 0)
        Notify(Notice::CatchPhraseChanged);
    else if (result == 2)
        Notify(Notice::CatchPhraseTooLong);
    return 1;
}

int OnStoreAddItem(CPacket* packet)
{
    const BYTE result = ReadResult(*packet);
    if (result == 1 || result == 2) {
        Notify(Notice::CannotFindTheItem);
        PutHeldBack();
    }
    return 1;
}

int OnStoreItemAdd(CPacket* packet)
{
    StoreItemAddMessage message;
    if (!Read(*packet, message))
        return 1;
    if (message.byResult == 1 || message.byResult == 2)
        Shelve(kOwnStore, ITEMBOX_MY_STORE, std::move(message.item));
    return 1;
}

int OnStoreSetPrice(CPacket* packet)
{
    BYTE result = 0;
    DWORD price = 0;
    FieldReader reader(*packet);
    // mended: a body cut before its result, or a set price before the price, is no result; read
    // as zeros it reported a price of 0.
    if (!reader(result).Whole() || (result == 0 && !reader(price).Whole()))
        return 1;
    switch (result) {
    case 0: {
        // mended: the price is printed unsigned; above 2^31 it showed negative.
        Notify(Notice::PriceSet, price);
        break;
    }
    case 2: Notify(Notice::ItemDoesNotExist); break;
    case 3:
        Notify(Notice::StoreBagFull);
        PutHeldBack();
        break;
    case 4:
        Notify(Notice::ItemCannotBeSold);
        PutHeldBack();
        break;
    default: break;
    }
    return 1;
}

int OnStoreRemoveItem(CPacket* packet)
{
    BYTE result = 0;
    // mended: a body without its result is none; read as 0 it reported the item retrieved.
    if (!FieldReader(*packet)(result).Whole())
        return 1;
    switch (result) {
    case 0: Notify(Notice::ItemRetrieved); break;
    case 2:
    case 5: Notify(Notice::ItemDoesNotExist); break;
    case 3:
    case 4:
        Notify(Notice::NoSpaceToMoveItem);
        PutHeldBack();
        break;
    default: break;
    }
    return 1;
}

int OnStoreItemRemove(CPacket* packet)
{
    BYTE slot = 0;
    if (!FieldReader(*packet)(slot).Skip<DWORD>().Skip<DWORD>().Whole())
        return 1;
    // mended: the message also comes unasked when a customer buys. Only the item dragged out
    // of that same store slot is destroyed; otherwise the slot's item is the one that left.
    CHeldItem* held = Held();
    if (held != nullptr && held->pItem != nullptr && held->pItem->byContainerType == ITEMBOX_MY_STORE &&
        held->pItem->bySlot == slot) {
        held->DeleteItem();
        return 1;
    }
    if (CItemContainer* store = g_LocalPlayer.Container(kOwnStore))
        store->RemoveItem(slot, true);
    return 1;
}

int OnStoreOpen(CPacket* packet)
{
    BYTE result = 0;
    BYTE state = 0;
    FieldReader reader(*packet);
    // mended: a body cut before its result, or result 0 before the state, is no result; read as
    // zeros it closed the store.
    if (!reader(result).Whole() || (result == 0 && !reader(state).Whole()))
        return 1;
    CLocalPlayer& player = g_LocalPlayer;
    if (result == 0) {
        switch (state) {
        case kStoreClosed:
            player.bStoreOpen = 0;
            ShowStoreSelling(false);
            Notify(Notice::CloseMyStore);
            break;
        case kStoreOpened:
            player.bStoreOpen = 1;
            ShowStoreSelling(true);
            Notify(Notice::OpenMyStore);
            break;
        case kLicenceExpired:
            PutHeldBack();
            player.CloseWindow(WND_ITEM_PRICE);
            player.bStoreOpen = 0;
            player.CloseItemWindow(ITEMBOX_MY_STORE, 1);
            ShowStoreSelling(false);
            Notify(Notice::StoreLicenseExpired);
            break;
        default: break;
        }
    } else if (result == 3) {
        player.bStoreOpen = 0;
        Notify(Notice::NoStoreLicense);
    } else if (result == 6) {
        Notify(Notice::CannotOpenShopBadMan);
    }
    return 1;
}

int OnStoreSales(CPacket* packet)
{
    DWORD sales = 0;
    WORD time = 0;
    if (!FieldReader(*packet)(sales)(time).Whole())
        return 1;
    g_LocalPlayer.dwStoreSales = sales;
    ShowStoreSales(sales, time);
    return 1;
}

int OnStoreWithdraw(CPacket* packet)
{
    StoreWithdrawMessage m;
    // mended: a body cut before what its result reports is no result; read as zeros it reported
    // takings of 0.
    if (!Read(*packet, m))
        return 1;
    CLocalPlayer& player = g_LocalPlayer;
    switch (m.result) {
    case 0: {
        // mended: the amounts are printed unsigned; above 2^31 they showed negative.
        Notify(Notice::SalesFeePaid, m.fee, m.earned);
        Notify(Notice::GuildShareTransferred, FormatNumberComma(m.guildShare).c_str(), m.guildName.c_str());
        break;
    }
    case 1: Notify(Notice::InternalError); break;
    case 4:
        Notify(Notice::OverTheLimit);
        player.PlaySound(kSoundRefused);
        break;
    default: break;
    }
    return 1;
}

int OnStoreView(CPacket* packet)
{
    StoreViewMessage message;
    if (!Read(*packet, message))
        return 1;
    CLocalPlayer& player = g_LocalPlayer;
    if (message.byResult == 1) {
        Notify(Notice::InternalError);
        return 1;
    }
    if (message.byResult != 0)
        return 1;
    CloseAllWindows();
    DeleteStore(kVisitedStore);
    player.OpenItemWindow(ITEMBOX_INVENTORY);
    player.OpenItemWindow(ITEMBOX_EQUIP);
    player.OpenItemWindow(ITEMBOX_STORE_VISIT);
    for (std::unique_ptr<sItem>& item : message.goods)
        Shelve(kVisitedStore, ITEMBOX_STORE_VISIT, std::move(item));
    return 1;
}

int OnStoreBuy(CPacket* packet)
{
    BYTE result = 0;
    // mended: a body without its result is none; read as 0 it destroyed the held goods.
    if (!FieldReader(*packet)(result).Whole())
        return 1;
    CLocalPlayer& player = g_LocalPlayer;
    switch (result) {
    case 0:
    case 2:
        // The bought item reaches the bag through the item messages.
        Notify(result == 0 ? Notice::Purchased : Notice::StoreItemChanged);
        DestroyHeld();
        break;
    case 1:
        Notify(Notice::StoreOwnerNotFound);
        DestroyHeld();
        player.CloseItemWindow(ITEMBOX_STORE_VISIT, 1);
        break;
    case 3:
    case 4:
    case 5:
        Notify(result == 3   ? Notice::SackFullCannotBuy
               : result == 4 ? Notice::NoSpaceToMoveItem
                             : Notice::NotEnoughMoneyPlain);
        PutHeldBack();
        break;
    case 7: PutHeldBack(); break;
    default: break;
    }
    return 1;
}
