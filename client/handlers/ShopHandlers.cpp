/*
 * Handles the NPC shop, storage and item mall messages. Buy and sell answers, and the storage put,
 * take and move answers, show a notice by result and settle the item held on the mouse, which a
 * failure puts back with Cancel. Opening the storage or the mall closes every window, opens the
 * grid beside the bag and equipment, and hands each record to Store, which either gives ownership
 * to the grid or deletes the record. StorageFee works out the fee shown when a storage record
 * arrives with the fee flag, and the item choice message fills the recover window's list.
 */
#include "handlers/ShopHandlers.h"
#include "handlers/ShopMessages.h"

#include <cstdint>
#include <limits>

#include "handlers/HandlerSupport.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/ItemRecoverWindow.h"
#include "interface/windows/NpcTradeWindow.h"
#include "net/Packet.h"

namespace {

constexpr int kSoundRefused = 50000552;
// The player's container indices of the storage and item mall grids, as Container takes them.
constexpr int kStorageEntry = 4;
constexpr int kItemMallEntry = 8;
constexpr BYTE kAccountBook = 2;
constexpr BYTE kStashFeeShown = 1;

CHeldItem* Held()
{
    return g_LocalPlayer.pHeldItem.get();
}

void PutHeldBack()
{
    if (CHeldItem* held = Held())
        held->Cancel();
}

// Puts a record into a storage grid; one the grid refuses (or a grid not made) is deleted.
void Store(int entry, BYTE containerType, std::unique_ptr<sItem> item)
{
    item->byContainerType = containerType;
    // A non-zero SetItem means the grid kept the pointer, so ownership is released; otherwise the
    // unique_ptr deletes the record when Store returns.
    CItemContainer* grid = g_LocalPlayer.Container(entry);
    // mended: a record at a slot past the grid is deleted instead of leaked.
    if (grid != nullptr && grid->SetItem(item->bySlot, item.get()) != 0)
        item.release();
}

// Every game window closes; a storage grid opens beside the bag and the equipment.
void OpenBeside(BYTE containerType)
{
    CloseAllWindows();
    CLocalPlayer& player = g_LocalPlayer;
    player.OpenItemWindow(containerType);
    player.OpenItemWindow(ITEMBOX_INVENTORY);
    player.OpenItemWindow(ITEMBOX_EQUIP);
}

} // namespace

std::uint64_t StorageFee(const sItem& item)
{
    // mended: worked out in 64 bits; a dear stack overflowed 32 and showed a negative fee.
    const std::int64_t count = item.nCount < 0 ? 0 : item.nCount;
    const std::uint64_t fee = static_cast<std::uint64_t>(item.dwPrice / 100) * static_cast<std::uint64_t>(count);
    return fee == 0 ? 1 : fee;
}

int OnNpcBuy(CPacket* packet)
{
    const BYTE result = ReadResult(*packet);
    CHeldItem* held = Held();
    CLocalPlayer& player = g_LocalPlayer;
    switch (result) {
    case 0:
        if (held != nullptr && held->pItem != nullptr) {
            // The name and buy amount come from the held record, so they are read before the
            // record is released below.
            const sItem& item = *held->pItem;
            if (item.nBuyAmount > 1)
                Notify(Notice::PurchasedCount, item.strName.c_str(), static_cast<int>(item.nBuyAmount));
            else
                Notify(Notice::PurchasedItem, item.strName.c_str());
        }
        break;
    case 1: Notify(Notice::ErrorNoItem); break;
    case 2: Notify(Notice::NotEnoughMoney); break;
    case 3: Notify(Notice::ErrorFailedToBuy); break;
    case 4: Notify(Notice::ErrorCode, 4); break;
    // The bag page is shown one-based.
    case 6: Notify(Notice::BagFullCannotBuy, player.byInvenPage + 1); break;
    default: break;
    }
    // The held record is the shop grid's: it is only forgotten. The bought item comes with
    // its own message. mended: any other held item stays on the mouse; forgotten, it leaked.
    if (held != nullptr && held->pItem != nullptr && held->pItem->byContainerType == ITEMBOX_NPC_TRADE)
        held->ReleaseItem();
    // The pending flag is cleared whatever the result.
    player.bItemTransactionPending = 0;
    return 1;
}

int OnNpcSell(CPacket* packet)
{
    const BYTE result = ReadResult(*packet);
    CLocalPlayer& player = g_LocalPlayer;
    switch (result) {
    case 0: Notify(Notice::Sold); break;
    // kept: the held item stays on the mouse.
    case 1: Notify(Notice::ErrorNoItem); break;
    // Only 6 and 7 put the held item back and play the refusal sound.
    case 6:
    case 7:
        PutHeldBack();
        Notify(result == 6 ? Notice::CannotSell : Notice::OverTheLimit);
        player.PlaySound(kSoundRefused);
        break;
    default: Notify(Notice::ErrorCode, result); break;
    }
    return 1;
}

int OnStashOpen(CPacket* packet)
{
    StashOpenMessage message;
    if (!Read(*packet, message))
        return 1;
    OpenBeside(ITEMBOX_STORAGE);
    // Kind 2 titles the window "Account Book"; the kind is also stored on the grid after its
    // records are placed.
    if (message.byKind == kAccountBook)
        SetNpcTradeTitle("Account Book");
    for (std::unique_ptr<sItem>& item : message.items)
        Store(kStorageEntry, ITEMBOX_STORAGE, std::move(item));
    if (CItemContainer* storage = g_LocalPlayer.Container(kStorageEntry))
        storage->byStashKind = message.byKind;
    return 1;
}

int OnStashFee(CPacket* packet)
{
    ItemMallAddMessage message;
    if (!Read(*packet, message, true))
        return 1;
    // Only kind kStashFeeShown announces the fee; the record is stored in either case.
    if (message.byKind == kStashFeeShown) {
        Notify(Notice::StorageFeePaid, message.item->strName.c_str(),
               static_cast<unsigned long long>(StorageFee(*message.item)));
    }
    Store(kStorageEntry, ITEMBOX_STORAGE, std::move(message.item));
    return 1;
}

int OnItemMallOpen(CPacket* packet)
{
    ItemMallOpenMessage message;
    if (!Read(*packet, message))
        return 1;
    OpenBeside(ITEMBOX_ITEM_MALL);
    for (std::unique_ptr<sItem>& item : message.items)
        Store(kItemMallEntry, ITEMBOX_ITEM_MALL, std::move(item));
    return 1;
}

int OnItemMallAdd(CPacket* packet)
{
    ItemMallAddMessage message;
    if (Read(*packet, message, false))
        Store(kItemMallEntry, ITEMBOX_ITEM_MALL, std::move(message.item));
    return 1;
}

int OnStashResult(CPacket* packet)
{
    FieldReader reader(*packet);
    reader.Skip<BYTE>().Skip<DWORD>();
    // The body is read past unused; any held item is deleted rather than put back.
    if (CHeldItem* held = Held(); held != nullptr && held->HasItem())
        held->DeleteItem();
    return 1;
}

int OnStashPut(CPacket* packet)
{
    const BYTE result = ReadResult(*packet);
    switch (result) {
    case 0: break;
    case 1: Notify(Notice::NotEnoughMoneyInSack); break;
    case 2:
    case 4: Notify(Notice::CannotInsert); break;
    case 3: Notify(Notice::StashFull); break;
    case 5: Notify(Notice::ErrorCode, 5); break;
    default: break;
    }
    // The held item is put back whatever the result, success included.
    PutHeldBack();
    return 1;
}

int OnStashTake(CPacket* packet)
{
    const BYTE result = ReadResult(*packet);
    switch (result) {
    // Success returns before PutHeldBack, leaving the held item as it is.
    case 0: return 1;
    case 2: Notify(Notice::IncorrectLocation); break;
    case 3: Notify(Notice::BagFull); break;
    default: Notify(Notice::ErrorCodePlain, result); break;
    }
    PutHeldBack();
    return 1;
}

int OnStashMove(CPacket* packet)
{
    const BYTE result = ReadResult(*packet);
    if (result == 0)
        return 1;
    // Worked: 1 to 3 show the numeric code, 4 shows NotEnoughSpace, and 5 and up show the blank
    // alert.
    if (result <= 3)
        Notify(Notice::ErrorCode, result);
    else if (result == 4)
        Notify(Notice::NotEnoughSpace);
    else
        Notify(Notice::BlankAlert);
    PutHeldBack();
    return 1;
}

int OnItemChoice(CPacket* packet)
{
    ItemChoiceMessage message;
    if (!Read(*packet, message))
        return 1;
    CLocalPlayer& player = g_LocalPlayer;
    // The recover state is cleared first so the new list replaces the old, with no row selected
    // (-1).
    player.vecRecoverIds.clear();
    player.vecRecoverNames.clear();
    player.nRecoverRow = -1;
    player.dwPendingItemUid = 0;
    CloseAllWindows();
    player.OpenWindow(WND_ITEM_RECOVER);
    StartRecoverList(message.byCount, message.byA);
    // Ids and names are paired by index, so row i of the player's lists and of the window
    // describes the same entry.
    for (std::size_t i = 0; i < message.ids.size(); ++i) {
        player.vecRecoverIds.push_back(message.ids[i]);
        player.vecRecoverNames.push_back(message.names[i]);
        // mended: the window has six rows; further entries stay listed but are not written
        // into the controls after them.
        ShowRecoverRow(i, message.names[i]);
    }
    return 1;
}
