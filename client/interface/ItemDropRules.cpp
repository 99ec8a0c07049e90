// The held item or money released over a container: by the pair of the container it came from
// and this one, a refusal, a notice, a staging inside the client or a request to the server.
#include <cstdint>

#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/ItemRuleSupport.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "requests/Requests.h"
#include "world/NpcInfo.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

using namespace item_rules;

namespace {

// Edit controls that get the focus when a drop arrives while the amount or the price window is
// open. The drop is then refused and the item stays on the mouse.
constexpr int kAmountEdit = 3;
constexpr int kPriceEdit = 4;
// Title and label controls of the price window. They are filled in just before the window opens to
// price an item placed in the own store.
constexpr int kPriceTitle = 1;
constexpr int kPriceLabel = 2;
// The refine window control that shows the fee computed when a material is staged.
constexpr int kRefineFee = 6;
// Item class and subclass values that the drop rules below test against.
constexpr BYTE kSealClass = 9;
constexpr BYTE kPotionClass = 23;
constexpr BYTE kPortalClass = 22;
constexpr BYTE kGemClass = 25;
constexpr BYTE kTicketSubClass = 1;
constexpr BYTE kChestSubClass = 11;
// Item id that decides which chest combat slot a chest-subclass item may take (see the chest
// case).
constexpr WORD kChestKey = 21141;
// Passed as the last argument of every NPC buy request.
constexpr BYTE kAnySlot = 255;
// Width of the combine grid, so slot + 6 is the cell below slot.
constexpr int kCombineColumns = 6;

// Who the own offer's requests name: the player dealt with, else the requester.
DWORD TradePartner()
{
    // A menu target id of 0 means none is set; the requester's id is used instead.
    const CLocalPlayer& player = g_LocalPlayer;
    return player.dwMenuTargetId != 0 ? player.dwMenuTargetId : player.dwRequesterId;
}

BYTE ShownPage()
{
    // byInvenPage counts from 0, while the requests take pages from 1. For example, page 0 is sent
    // as 1.
    return static_cast<BYTE>(g_LocalPlayer.byInvenPage + 1);
}

DWORD UidOf(const sItem* item)
{
    // An empty slot gives uid 0, so the move and stash requests name no occupant.
    return item != nullptr ? item->dwUid : 0;
}

CHeldItem& Held()
{
    // Dereferenced without a check, so callers must already know pHeldItem is set, as both drop
    // handlers check first.
    return *g_LocalPlayer.pHeldItem;
}

// A refusal in the alert colour; the item goes back.
int Refuse(const char* text, int result = 1)
{
    // The result defaults to 1, so the drop counts as used. Only the storage refusal passes 0.
    g_LocalPlayer.AddSystemMessage(text, kAlert);
    Held().Cancel();
    return result;
}

// The trade options forbid selling this item without asking.
bool SaleProtected(const sItem& item)
{
    const CLocalPlayer& player = g_LocalPlayer;
    // A limit of 0 turns that check off. With a purchase limit of 3, an item of grade 3 fails the
    // grade test and so is protected; the same holds for its look against the sell limit.
    const bool grade = player.byPurchaseLimit == 0 || item.byGrade < player.byPurchaseLimit;
    const bool look = player.bySellLimit == 0 || item.byLook < player.bySellLimit;
    return !(grade && look);
}

void AskBeforeSelling()
{
    // The held item is only hidden, not cancelled, while the notice at the mouse asks.
    Held().bShow = 0;
    NoticeAtMouse(NOTICE_TEXT_SELL_PROTECTED, NOTICE_DROP_SELL_PROTECTED);
}

// The equipment slot an item class goes to whatever slot was hit; -1 for the slot hit.
int EquipSlotOfClass(BYTE cls)
{
    // Classes 1 to 7 always go to their own fixed equipment slot. Any other class goes to the slot
    // that was hit.
    switch (cls) {
    case 1: return 0;
    case 2: return 2;
    case 3: return 1;
    case 4: return 3;
    case 5: return 7;
    case 6: return 5;
    case 7: return 6;
    default: return -1;
    }
}

const char* ImbueRefusal(BYTE npcType)
{
    // NPC types 1 to 3 have their own message; every other type gets the accessories text.
    switch (npcType) {
    case 1: return "Only weapons can be imbued.";
    case 2: return "Only clothes can be imbued.";
    case 3: return "Imbue shoes and hats.";
    default: return "Imbue accessories.";
    }
}

bool ImbueMaterial(const sItem& item)
{
    // Imbue materials are gems with option kind other than 1 and subclass other than 5 or 6, plus
    // potions of the ticket subclass.
    return (item.byClass == kGemClass && item.byOptionKind != 1 && item.bySubClass != 5 && item.bySubClass != 6) ||
           (item.byClass == kPotionClass && item.bySubClass == kTicketSubClass);
}

bool RefineMaterial(const sItem& item)
{
    // Refine materials are exactly the gems of subclass 5 or 6 with option kind 0, which the imbue
    // rule leaves out.
    return item.byClass == kGemClass && item.byOptionKind == 0 && (item.bySubClass == 5 || item.bySubClass == 6);
}

// Combine cells an item of two cells does not fit at: the last column and the last row.
bool CombineEdgeCell(int slot)
{
    // In the 6 x 4 grid, 5, 11 and 17 end their rows, and 18 to 23 form the last row. A two-cell
    // item placed there would reach past the grid.
    return slot == 5 || slot == 11 || (slot >= 17 && slot <= 23);
}

} // namespace

int CItemContainer::DropItemAt(int slot)
{
    CLocalPlayer& player = g_LocalPlayer;
    // With nothing held, the drop still counts as used.
    if (!player.pHeldItem || player.pHeldItem->pItem == nullptr)
        return 1;
    CHeldItem& held = Held();
    sItem& item = *held.pItem;
    // The container the item came from picks the outer case below, and this container's type
    // (byType) picks the rule within it.
    const BYTE source = item.byContainerType;

    // Dropping an item back on its own slot, and for the bag on the page it came from, just puts
    // it back and closes any pending amount window.
    if (source == byType && slot == item.bySlot && (byType != ITEMBOX_INVENTORY || item.byPage == player.byInvenPage)) {
        held.Cancel();
        if (Shows(WND_AMOUNT))
            player.CloseWindow(WND_AMOUNT);
        return 1;
    }
    // This check comes before every pair rule, so no request is sent while an amount or price is
    // still being entered.
    if (Shows(WND_AMOUNT) || Shows(WND_ITEM_PRICE)) {
        const bool amount = Shows(WND_AMOUNT);
        Notify(Notice::EnterAmountPlain);
        Focus(amount ? WND_AMOUNT : WND_ITEM_PRICE, amount ? kAmountEdit : kPriceEdit);
        return 1;
    }
    // Once the own offer is accepted, nothing more may be dropped into it.
    if (byType == ITEMBOX_TRADE_MINE && player.bTradeAccepted != 0)
        return Refuse("You cannot move the item after accepting it.");
    // Outside equipment and the bag, a seal item with a pet id is refused unless its state is 2 or
    // 3.
    if (byType != ITEMBOX_EQUIP && byType != ITEMBOX_INVENTORY && item.byClass == kSealClass &&
        item.dwSealedPetId != 0 && item.wState != 2 && item.wState != 3)
        return Refuse("Cannot trade because there are no sealed monsters.");

    const auto target = static_cast<BYTE>(slot);
    // For a grid, this can be the item covering the cell, not one whose own slot is the cell.
    const sItem* there = GetItem(slot);
    const BYTE location = Location(item);
    const DWORD count = static_cast<DWORD>(item.nCount);
    const CPetInfo* pet = g_PetManager.GetActivePetInfo();

    // Stages the item in this container; it remembers its bag slot for its way back.
    auto stage = [&]() {
        // The page is kept in bySrcContainer and the slot in bySrcSlot; ReturnStagedItem uses them
        // to put the item back.
        item.bySrcContainer = item.byPage;
        item.bySrcSlot = item.bySlot;
        // On refusal, the item is marked as a bag item again and goes back to the mouse's source.
        // On success, the mouse lets go and this container owns the record.
        if (SetItem(target, &item) == 0) {
            item.byContainerType = ITEMBOX_INVENTORY;
            held.Cancel();
            return false;
        }
        held.ReleaseItem();
        return true;
    };
    // Materials of the imbue and refine lists: slot 0 filled, every slot above the target too.
    auto upperSlotsFilled = [&](const char* noBase) {
        // A drop at slot 3 needs slot 0 (the base item) and slots 1 and 2 filled; a drop at slot 1
        // needs only slot 0.
        if (GetItem(0) == nullptr) {
            Refuse(noBase);
            return false;
        }
        for (int upper = 1; upper < slot; ++upper) {
            if (GetItem(upper) == nullptr) {
                Refuse("Upper slot is empty.");
                return false;
            }
        }
        return true;
    };
    // mended: an item already in the target slot goes back through the checked return.
    auto clearTarget = [&]() {
        // The occupant is taken out without deleting it, then returned to its bag slot or freed.
        if (sItem* occupant = HasSlot(slot) ? vecItems[target] : nullptr) {
            RemoveItem(target, false);
            ReturnStagedItem(occupant);
        }
    };

    switch (source) {
    case ITEMBOX_EQUIP:
        // From equipment, only equipment and bag targets send a move; other targets do nothing,
        // yet the drop counts as used. Equipment uses page 0 and names the occupant so the two
        // items swap.
        if (byType == ITEMBOX_EQUIP)
            SendItemMove(0, item.bySlot, item.dwUid, 0, target, UidOf(there));
        else if (byType == ITEMBOX_INVENTORY)
            SendItemMove(0, item.bySlot, item.dwUid, ShownPage(), target, 0);
        return 1;

    case ITEMBOX_INVENTORY:
        switch (byType) {
        case ITEMBOX_INVENTORY:
            // Potions and portals with the same id merge into the occupant. Any other item moves
            // to the occupant's own slot, because the cell hit may be only part of a larger item.
            if (there != nullptr) {
                const bool stack = (item.byClass == kPotionClass || item.byClass == kPortalClass) &&
                                   there->byClass == item.byClass && there->wItemId == item.wItemId;
                if (stack)
                    SendItemMerge(location, item.bySlot, item.dwUid, ShownPage(), target, there->dwUid);
                else
                    SendItemMove(location, item.bySlot, item.dwUid, ShownPage(), there->bySlot, there->dwUid);
            } else if (player.dwPendingAmount != 0 && player.dwPendingAmount < count) {
                // For a stack of 10 with a pending amount of 4, four are split off to the cell,
                // the local count drops to 6 and the rest goes back. An amount of 0, or one not
                // below the count, moves the whole stack.
                SendItemSplit(location, item.bySlot, item.dwUid, ShownPage(), target, player.dwPendingAmount);
                item.nCount -= static_cast<int>(player.dwPendingAmount);
                held.Cancel();
            } else {
                SendItemMove(location, item.bySlot, item.dwUid, ShownPage(), target, 0);
            }
            // Cleared in every bag-to-bag branch, so an old amount cannot apply to a later drop.
            player.dwPendingAmount = 0;
            return 1;
        case ITEMBOX_EQUIP: {
            const int chosen = EquipSlotOfClass(item.byClass);
            const auto equip = static_cast<BYTE>(chosen >= 0 ? chosen : slot);
            // The occupant of the chosen slot, not of the slot hit, is named for the swap.
            SendItemMove(location, item.bySlot, item.dwUid, 0, equip, UidOf(GetItem(equip)));
            return 1;
        }
        case ITEMBOX_NPC_TRADE:
            if (SaleProtected(item))
                AskBeforeSelling();
            else
                SendNpcSell(player.dwMenuTargetId, item.dwUid, location, item.bySlot);
            return 1;
        // mended: the whole stack goes to the offer or the stash, and the amount with it; kept,
        // it would split or buy later.
        case ITEMBOX_TRADE_MINE:
            SendTradeAddItem(location, item.bySlot, 3, target, item.dwUid, count, TradePartner());
            player.dwPendingAmount = 0;
            return 1;
        case ITEMBOX_STORAGE:
            SendStashPut(player.dwCharId, item.dwUid, location, item.bySlot, target, count);
            player.dwPendingAmount = 0;
            return 1;
        case ITEMBOX_IMBUE: {
            // The base item goes to the server instead of being staged. Without a record of the
            // NPC dealt with, nothing happens.
            if (slot == 0) {
                const sNpcInfo* npc = NpcRecord(DealtWithNpc());
                if (npc == nullptr)
                    return 1;
                const BYTE npcType = npc->byNpcType;
                if (!NpcTakesClass(npcType, item.byClass))
                    return Refuse(ImbueRefusal(npcType));
                SendImbuePut(item.dwUid, location, item.bySlot);
                return 1;
            }
            if (!upperSlotsFilled("Insert the item to be imbued."))
                return 1;
            const sItem* above = GetItem(slot - 1);
            // Past slot 1, a material must match the one above it in id and option kind. Slot 1,
            // or a slot whose upper item has id 0, takes any imbue material.
            if (slot > 1 && above != nullptr && above->wItemId != 0) {
                if (item.wItemId != above->wItemId || item.byOptionKind != above->byOptionKind)
                    return Refuse("You can only use identical items to imbue.");
            } else if (!ImbueMaterial(item)) {
                return Refuse("Cannot imbue with this");
            }
            clearTarget();
            stage();
            return 1;
        }
        case ITEMBOX_PET_INVENTORY:
            if (pet != nullptr)
                SendPetSackEquip(pet->dwPetId, item.dwUid, location, item.bySlot,
                                 static_cast<BYTE>(pet->bySackPage + 1), target);
            return 1;
        case ITEMBOX_PET:
            if (pet != nullptr)
                SendPetSackEquip(pet->dwPetId, item.dwUid, location, item.bySlot, 0, target);
            return 1;
        case ITEMBOX_MY_STORE:
            held.byTargetSlot = target;
            held.bShow = 0;
            SetText(WND_ITEM_PRICE, kPriceTitle, "Set a price for the item.");
            SetText(WND_ITEM_PRICE, kPriceLabel, "Selling Price");
            player.OpenWindow(WND_ITEM_PRICE);
            if (g_pUIManager != nullptr)
                g_pUIManager->SetPostMsg(1);
            return 1;
        case ITEMBOX_ITEM_MALL: held.Cancel(); return 1;
        case ITEMBOX_COMBINE: {
            // An occupied cell returns 0 without cancelling, and the item stays on the mouse.
            if (there != nullptr)
                return 0;
            const bool large = item.byWidth > 1 || item.byHeight > 1;
            // A two-cell item at slot 4 needs cells 5, 10 and 11 free, and slot 4 must not be an
            // edge cell.
            if (large && (CombineEdgeCell(slot) || GetItem(slot + 1) != nullptr ||
                          GetItem(slot + kCombineColumns) != nullptr || GetItem(slot + kCombineColumns + 1) != nullptr))
                return 0;
            stage();
            return 1;
        }
        case ITEMBOX_REFINE: {
            if (slot == 0) {
                // Only classes 1 to 4 with a force count can be the refined item; it goes to the
                // server, not into the list.
                if (item.byClass >= 1 && item.byClass <= 4 && item.byForceCount != 0)
                    SendImbuePut(item.dwUid, location, item.bySlot);
                else
                    Refuse("Unable item to be refined");
                return 1;
            }
            if (!upperSlotsFilled("Put on an itme to be refined "))
                return 1;
            const sItem* above = GetItem(slot - 1);
            // Past slot 1, the material must have the same id as the one above. Slot 1, or a slot
            // whose upper item has id 0, takes any refine material.
            if (slot > 1 && above != nullptr && above->wItemId != 0) {
                if (item.wItemId != above->wItemId)
                    return Refuse("Need Same type of material");
            } else if (!RefineMaterial(item)) {
                return Refuse("Incorrect resource for refining");
            }
            // Subclass 6 materials show no fee. The fee is the refined item's price times the slot
            // times 0.4; for example, a price of 1000 at slot 2 gives 800 jeon. It is shown only
            // when staging succeeded and slot 0 holds an item.
            const bool showsCost = item.bySubClass != 6;
            clearTarget();
            const sItem* refined = GetItem(0);
            if (stage() && showsCost && refined != nullptr) {
                // mended: computed in 64 bits; large prices no longer wrap.
                const auto cost =
                    static_cast<long long>(static_cast<double>(refined->dwPrice) * static_cast<double>(slot) * 0.4);
                QuorGameEngine::sString text;
                FormatString(&text, "%s jeon", FormatNumberComma(cost).c_str());
                SetText(WND_REFINE, kRefineFee, text.c_str());
            }
            return 1;
        }
        case ITEMBOX_SELLING_TAG:
            if (SaleProtected(item)) {
                // The menu target is cleared before asking, as a selling tag has no NPC, just as
                // the direct sale below names NPC 0.
                player.dwMenuTargetId = 0;
                AskBeforeSelling();
            } else {
                SendNpcSell(0, item.dwUid, location, item.bySlot);
            }
            return 1;
        case ITEMBOX_GATHERING: SendGatherPocket(location, item.bySlot, item.dwUid, target); return 1;
        case ITEMBOX_CHEST_COMBAT: {
            if (there != nullptr)
                return 0;
            // Only chest-subclass items fit. Slot 1 takes any of them except the key id, and every
            // other slot takes only the key. A mismatch puts the item back; an occupied cell
            // returns 0.
            const bool key = item.wItemId == kChestKey;
            if (item.bySubClass != kChestSubClass || (slot == 1 ? key : !key)) {
                held.Cancel();
                return 1;
            }
            stage();
            return 1;
        }
        default: return 1;
        }

    case ITEMBOX_TRADE_MINE:
        // byPage counts from 0 here too, hence the + 1. Only a drop into the bag takes an item
        // back out of the own offer.
        if (byType == ITEMBOX_INVENTORY)
            SendTradeRemoveItem(static_cast<BYTE>(item.byPage + 1), item.bySlot, 1, target, item.dwUid, count);
        return 1;

    case ITEMBOX_NPC_TRADE: {
        if (byType == ITEMBOX_NPC_TRADE) {
            held.Cancel();
            return 1;
        }
        if (byType != ITEMBOX_INVENTORY)
            return 1;
        // Without a pending amount, one is bought. A shop item with count 10 records 10 as its buy
        // amount. Items not counted as countable are always bought singly.
        const DWORD amount = player.dwPendingAmount != 0 ? player.dwPendingAmount : 1;
        item.nBuyAmount = item.nCount == 10 ? 10 : amount;
        // A price at or above a nonzero limit asks first instead of buying.
        if (player.dwTradePriceLimit != 0 && item.dwPrice >= player.dwTradePriceLimit) {
            held.bShow = 0;
            NoticeAtMouse(NOTICE_TEXT_SELL_PROTECTED, NOTICE_SELL_PROTECTED);
            return 1;
        }
        SendNpcBuy(player.dwMenuTargetId, item.wItemId, IsCountable(item) ? amount : 1, player.byShopTab, item.bySlot,
                   ShownPage(), kAnySlot);
        player.dwPendingAmount = 0;
        return 1;
    }

    case ITEMBOX_STORAGE:
        if (byType == ITEMBOX_INVENTORY) {
            // Taking from the stash needs container 4 to exist with stash kind 1. Otherwise, this
            // is the one refusal that returns 0.
            const CItemContainer* storage = player.Container(4);
            if (storage == nullptr || storage->byStashKind != 1)
                return Refuse("You can find items only at a store.", 0);
            SendStashTake(player.dwCharId, item.dwUid, item.bySlot, ShownPage(), target, count);
        } else if (byType == ITEMBOX_STORAGE) {
            // Moving within the stash names the occupant, so the two items can trade places.
            SendStashMove(item.bySlot, item.dwUid, target, UidOf(there));
        }
        return 1;

    case ITEMBOX_PET_INVENTORY:
        if (pet == nullptr)
            return 1;
        // The pet sack page is stored from 0 and sent from 1. Moving from the pet's own slots uses
        // page 0 instead.
        if (byType == ITEMBOX_INVENTORY)
            SendPetSackRemove(pet->dwPetId, item.dwUid, static_cast<BYTE>(pet->bySackPage + 1), item.bySlot,
                              ShownPage(), target);
        else if (byType == ITEMBOX_PET_INVENTORY)
            SendPetSackMove(pet->dwPetId, item.dwUid, item.byPage, item.bySlot, static_cast<BYTE>(pet->bySackPage + 1),
                            target);
        return 1;

    case ITEMBOX_PET:
        if (pet != nullptr && byType == ITEMBOX_INVENTORY)
            SendPetSackRemove(pet->dwPetId, item.dwUid, 0, item.bySlot, ShownPage(), target);
        return 1;

    case ITEMBOX_MY_STORE:
        if (byType == ITEMBOX_INVENTORY) {
            // The target slot is remembered in the held item for the bag slot the item returns to.
            held.byTargetSlot = target;
            SendStoreRemoveItem(item.bySlot, item.dwUid, ShownPage(), target);
        } else if (byType == ITEMBOX_MY_STORE) {
            // Within the store, an item dropped on another goes to that item's own slot and names
            // it.
            SendStoreAddItem(item.bySlot, item.dwUid, there != nullptr ? there->bySlot : target, UidOf(there));
        }
        return 1;

    case ITEMBOX_STORE_VISIT:
        if (byType == ITEMBOX_INVENTORY) {
            // Buying from a visited store is only asked at the mouse, with the item's name and
            // comma-formatted price. The target slot is kept for the answer.
            held.byTargetSlot = target;
            held.bShow = 0;
            QuorGameEngine::sString text;
            FormatString(&text, NOTICE_TEXT_STORE_BUY, item.strName.c_str(), FormatNumberComma(item.dwPrice).c_str());
            NoticeAtMouse(text.c_str(), NOTICE_STORE_BUY);
        }
        return 1;

    case ITEMBOX_ITEM_MALL:
        if (byType == ITEMBOX_INVENTORY)
            SendItemMallTake(player.dwCharId, item.dwUid, item.bySlot, ShownPage(), target, count);
        else if (byType == ITEMBOX_ITEM_MALL)
            SendItemMallMove(item.bySlot, item.dwUid, target, UidOf(there));
        return 1;

    case ITEMBOX_GATHERING:
        if (byType == ITEMBOX_INVENTORY)
            SendItemExtract(item.bySlot, item.dwUid, ShownPage(), target);
        return 1;

    default: return 1;
    }
}

int CItemContainer::DropMoneyAt(int slot)
{
    static_cast<void>(slot);
    CLocalPlayer& player = g_LocalPlayer;
    if (!player.pHeldItem)
        return 1;
    CHeldItem& held = Held();
    // Both values are read before any rule, which assumes money is held whenever the held record
    // exists.
    const BYTE source = held.pMoney->bySource;
    const DWORD amount = held.pMoney->dwAmount;
    // Money moves only between the bag and the own offer, or is put back within the bag; every
    // other pair does nothing, yet the drop counts as used.
    if (source == ITEMBOX_INVENTORY && byType == ITEMBOX_INVENTORY)
        held.ClearMoney();
    else if (source == ITEMBOX_INVENTORY && byType == ITEMBOX_TRADE_MINE)
        SendTradeMoneyAdd(TradePartner(), amount);
    else if (source == ITEMBOX_TRADE_MINE && byType == ITEMBOX_INVENTORY)
        SendTradeMoneyRemove(TradePartner(), amount);
    return 1;
}
