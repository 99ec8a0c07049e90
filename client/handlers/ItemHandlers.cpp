/*
 * Handlers for item packets, each reading its fields through FieldReader or a Read overload and
 * always returning 1, whatever the outcome. They change the local player's containers, the held
 * item, or the world object table. Containers are reached through g_LocalPlayer.Container entries:
 * 0 and 1 are the bag pages, 2 the equipment, 7 the imbue list and 10 the pocket.
 * ContainerOfLocation maps the wire's location codes onto them. An sItem record passes to a
 * container only when SetItem returns 1; otherwise the caller keeps, restores or deletes it.
 * Ground items become CCharacter objects that carry their sItem as user data with FreeItemData,
 * registered in g_WorldObjectTable.
 */
#include "handlers/ItemHandlers.h"
#include "handlers/ItemMessages.h"

#include <iterator>
#include <span>
#include <string>

#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Effect.h"
#include "data/GameText.h"
#include "handlers/HandlerSupport.h"
#include "handlers/ResultTexts.h"
#include "interface/HeldItem.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/WindowToggles.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

// Sound ids: the first plays for refused pickups and moves, the second for a completed move.
constexpr int kSoundRefused = 50000552;
constexpr int kSoundMoved = 50000556;
// Equipment slots on the wire start at 36, so OnItemAdd turns wire slot 38 into equipment slot 2.
constexpr BYTE kEquipmentSlotBase = 36;
constexpr BYTE kEventItemClass = 8;
// Container entries passed to g_LocalPlayer.Container, as distinct from the wire's location codes
// below.
constexpr int kEquipmentEntry = 2;
constexpr int kImbueEntry = 7;
// Wire location codes: 0 is the equipment, 1 and 2 are the two bag pages, and 20 is the gathering
// pocket.
constexpr BYTE kLocationEquipment = 0;
constexpr BYTE kLocationPocket = 20;

// A non-owning view of g_LocalPlayer.pHeldItem; null when no held item object exists.
CHeldItem* HeldItem()
{
    return g_LocalPlayer.pHeldItem.get();
}

// The held item's record; null both when there is no held item and when it carries no record.
sItem* HeldRecord()
{
    CHeldItem* held = HeldItem();
    return held != nullptr ? held->pItem : nullptr;
}

// The held item was picked up from this location's slot.
bool HeldFrom(const sItem& item, BYTE location, BYTE slot)
{
    // The slot must match first; the location then picks the container type, and for the bag also
    // the page.
    if (item.bySlot != slot)
        return false;
    switch (location) {
    case kLocationEquipment: return item.byContainerType == ITEMBOX_EQUIP;
    case 1:
    // Bag locations 1 and 2 stand for pages 0 and 1, so location 2 matches only a record with
    // byPage 1.
    case 2: return item.byContainerType == ITEMBOX_INVENTORY && item.byPage == location - 1;
    case kLocationPocket: return item.byContainerType == ITEMBOX_GATHERING;
    default: return false;
    }
}

// The bag page currently displayed, whichever of the two it is.
CItemContainer* ShownPage()
{
    return g_LocalPlayer.Container(g_LocalPlayer.byInvenPage);
}

} // namespace

// Any code other than 0, 1, 2 and 20 yields null, and the callers then treat the location as
// having no container.
CItemContainer* ContainerOfLocation(BYTE location)
{
    switch (location) {
    case kLocationEquipment: return g_LocalPlayer.Container(kEquipmentEntry);
    case 1: return g_LocalPlayer.Container(0);
    case 2: return g_LocalPlayer.Container(1);
    case kLocationPocket: return g_LocalPlayer.Container(10);
    default: return nullptr;
    }
}

int OnItemPickup(CPacket* packet)
{
    // Codes 1 and 2 announce a refusal and play the refusal sound, 3 announces one without sound,
    // and any other code shows nothing.
    const BYTE result = ReadResult(*packet);
    if (result == 1 || result == 2) {
        Notify(result == 1 ? Notice::BagFull : Notice::OverTheLimit);
        g_LocalPlayer.PlaySound(kSoundRefused);
    } else if (result == 3) {
        Notify(Notice::NoRightToGetIt);
    }
    return 1;
}

int OnGroundItemRemove(CPacket* packet)
{
    DWORD id = 0;
    FieldReader read(*packet);
    read(id);
    // The id is used only when the whole field was read; a cut-short packet removes nothing.
    if (read.Whole())
        g_WorldObjectTable.RemoveByKey(MakeObjectKey(id, OBJ_ITEM));
    return 1;
}

int OnGroundItemRemoveList(CPacket* packet)
{
    GroundItemRemoveListMessage message;
    if (!Read(*packet, message))
        return 1;
    // The list form removes each id the same way OnGroundItemRemove removes a single one.
    for (DWORD id : message.objectIds)
        g_WorldObjectTable.RemoveByKey(MakeObjectKey(id, OBJ_ITEM));
    return 1;
}

int OnItemBroken(CPacket* packet)
{
    static const ResultText kReasons[] = {
        {7, "Item is broken by no Durability", kAlert},
        {13, "Item is broken by Strong thing", kAlert},
        {15, "The item which is broken can be recovered", kAlert},
        {20,
         "\xB3\xB6 \xBE\xC6\xC0\xCC\xC5\xDB\xC0\xCC \xBE\xC6\xC0\xCC\xC5\xDB \xB3\xBB\xB1\xB8\xB5\xB5 "
         "\xBC\xD2\xBD\xC7\xB7\xCE \xC6\xC4\xBC\xD5\xB5\xC7\xBE\xFA\xBD\xC0\xB4\xCF\xB4\xD9.",
         kAlert},
    };
    BYTE location = 0;
    BYTE slot = 0;
    BYTE reason = 0;
    FieldReader read(*packet);
    read(location)(slot)(reason);
    // Location, slot and reason must all be present; otherwise nothing is removed and nothing is
    // announced.
    if (!read.Whole())
        return 1;
    // there is null when the location names no container or when the slot is empty.
    CItemContainer* container = ContainerOfLocation(location);
    sItem* there = container != nullptr ? container->GetItem(slot) : nullptr;
    sItem* held = HeldRecord();
    // mended: the held item breaks only when it came from that slot (a ground drop's
    // confirmation names the dropped item's place) or the slot is empty; an unrelated dragged
    // item is not destroyed in place of a worn one.
    if (held != nullptr && (HeldFrom(*held, location, slot) || (container != nullptr && there == nullptr))) {
        HeldItem()->DeleteItem();
    } else if (there != nullptr) {
        // Losing a worn item of class 8 turns portals back on; this mirrors OnItemMove, which
        // turns them off when such an item is worn from the bag.
        if (location == kLocationEquipment && there->byClass == kEventItemClass)
            g_LocalPlayer.bPortalAllowed = 1;
        // The removal uses the record's own slot, so an item covering several cells leaves from
        // its anchor. It passes true, while the moves that keep the record pass false.
        container->RemoveItem(there->bySlot, true);
    }
    // The reason is announced whichever branch ran, even when nothing was found to remove.
    SayResult(kReasons, reason);
    return 1;
}

int OnItemAdd(CPacket* packet)
{
    ItemAddMessage message;
    if (!Read(*packet, message))
        return 1;
    CItemContainer* container = ContainerOfLocation(message.location);
    BYTE slot = message.slot;
    sItem* item = message.item.get();
    // Only the equipment and the two bag pages take an added item. The record's container type and
    // page are set before placement so they match where it lands.
    if (message.location == kLocationEquipment) {
        item->byContainerType = ITEMBOX_EQUIP;
        // The wire numbers the equipment slots after the bag's cells.
        slot = static_cast<BYTE>(message.slot - kEquipmentSlotBase);
        // A wire slot below 36 would wrap as a BYTE (10 - 36 gives 230), so such a slot places
        // nothing.
        if (message.slot < kEquipmentSlotBase)
            container = nullptr;
    } else if (message.location == 1 || message.location == 2) {
        item->byContainerType = ITEMBOX_INVENTORY;
        item->byPage = static_cast<BYTE>(message.location - 1);
    } else {
        // With container null the record stays with the message and is freed with it.
        container = nullptr;
    }
    // mended: a record no container takes is deleted with the message instead of leaking.
    if (container != nullptr && container->SetItem(slot, item) == 1)
        message.item.release();
    // The money text is refreshed whether or not the item was placed.
    g_LocalPlayer.UpdateMoneyText();
    return 1;
}

int OnItemMove(CPacket* packet)
{
    static const ResultText kRefusals[] = {
        {1, "Error : There is no such item", kAlert},
        {2, "There is no space to move this item.", kAlert},
        {3, "You do not have the skill to wear this.", kAlert},
        {4, "Internal error.", kAlert},
        {10, "You cannot take of the event item you are using.", kAlert},
        {11, "Today is the last day to use the event item.", kPlain},
        {12, "This item is already being used by another player.", kPlain},
        {13, "You must join a guild to use this event item.", kPlain},
        {14, "Error", kPlain},
        {15, "All events are in process.", kPlain},
        {16, "You cannot trade the event items you are wearing.", kPlain},
        {17, "Cannot move items in trade.", kAlert},
        {19, "put unusual clothes and hat to same type", kAlert},
        {20, "Put down clothes before hat", kAlert},
    };
    ItemMoveMessage m;
    if (!Read(*packet, m))
        return 1;
    const BYTE result = m.result;
    BYTE source = m.source;
    const BYTE sourceSlot = m.sourceSlot;
    BYTE target = m.target;
    const BYTE targetSlot = m.targetSlot;
    CHeldItem* held = HeldItem();
    // A refusal announces its reason and returns; the held item is put back when there is one,
    // otherwise only the sound plays.
    if (result != 0) {
        SayResult(kRefusals, result);
        // Putting an item back plays the refusal sound itself.
        if (held != nullptr && held->HasItem() != 0)
            held->Cancel();
        else
            g_LocalPlayer.PlaySound(kSoundRefused);
        return 1;
    }
    // Every bag move lands on the page shown.
    if (source == 2)
        source = 1;
    if (target == 2)
        target = 1;
    CItemContainer* equipment = g_LocalPlayer.Container(kEquipmentEntry);
    CItemContainer* shown = ShownPage();
    // Only target 0 (the equipment) and target 1 (the shown page) get a box; any other target
    // leaves it null and ends in the cancel further down.
    CItemContainer* targetBox = target == 0 ? equipment : target == 1 ? shown : nullptr;
    sItem* there = targetBox != nullptr ? targetBox->GetItem(targetSlot) : nullptr;
    // The move is carried out on the held record; with nothing held, the confirmation changes
    // nothing locally.
    sItem* item = held != nullptr ? held->pItem : nullptr;
    if (item == nullptr)
        return 1;
    // mended: goods that still belong to their container (a shop's) are never moved into
    // another; the message is ignored.
    if (held->BelongsToContainer())
        return 1;
    // The item the target held goes where the moved one came from.
    // mended: from the equipment onto an occupied bag cell the two change places too, as a wear
    // from the bag does; the bag cell's item was otherwise deleted by the placing, and the bag
    // no longer matched the server's.
    CItemContainer* sourceBox = nullptr;
    // A bag source is chosen by the item's own byPage, not by the page shown; a page of 2 or more
    // passes -1 instead.
    if (source == 0)
        sourceBox = equipment;
    else if (source == 1)
        sourceBox = g_LocalPlayer.Container(item->byPage < 2 ? item->byPage : -1);
    // mended: an item that only covers the target cell leaves from its own anchor; the target
    // cell itself holds nothing to remove, and the item would lie in two slots.
    if (there != nullptr &&
        (there->bySlot >= targetBox->vecItems.size() || targetBox->vecItems[there->bySlot] != there))
        there = nullptr;
    // Swap: the displaced record leaves the target without being deleted and takes the source's
    // type, the moved item's page and the source slot. It then goes where the moved item came
    // from, and is deleted if that container refuses it.
    if (there != nullptr && there != item && sourceBox != nullptr && targetBox != nullptr) {
        targetBox->RemoveItem(there->bySlot, false);
        there->byContainerType = source == 0 ? ITEMBOX_EQUIP : ITEMBOX_INVENTORY;
        there->byPage = item->byPage;
        there->bySlot = sourceSlot;
        if (sourceBox->SetItem(sourceSlot, there) != 1)
            delete there;
    } else if (there == nullptr && source == 1 && target == 1) {
        // The imbue list remembers where its items came from: the cell's item moved.
        CItemContainer* imbue = g_LocalPlayer.Container(kImbueEntry);
        // A staged imbue record whose source slot is the target slot gets the source slot and the
        // moved item's page.
        if (sItem* staged = imbue != nullptr ? imbue->FindItemBySrcSlot(targetSlot) : nullptr) {
            staged->bySrcSlot = sourceSlot;
            staged->byPage = item->byPage;
        }
    }
    // A target with no box, or a source other than the equipment or the bag, is not applied
    // locally; the held item goes back instead.
    if (targetBox == nullptr || (source != 0 && source != 1)) {
        held->Cancel();
        return 1;
    }
    // The old type and page are saved so that a refused placement can restore them before
    // cancelling.
    const BYTE fromType = item->byContainerType;
    const BYTE fromPage = item->byPage;
    item->byContainerType = target == 0 ? ITEMBOX_EQUIP : ITEMBOX_INVENTORY;
    // A bag target takes the page shown, in line with mapping location 2 onto 1 above.
    if (target == 1)
        item->byPage = g_LocalPlayer.byInvenPage;
    // mended: a target that refuses the item (a slot past its count) sends it back rather
    // than forgetting it.
    if (targetBox->SetItem(targetSlot, item) != 1) {
        item->byContainerType = fromType;
        item->byPage = fromPage;
        held->Cancel();
        return 1;
    }
    // Wearing a class 8 item from the bag turns portals off; OnItemBroken turns them back on when
    // such a worn item breaks.
    if (source == 1 && target == 0 && item->byClass == kEventItemClass)
        g_LocalPlayer.bPortalAllowed = 0;
    // The held item is released only after SetItem accepted the record; every failure path above
    // cancels instead.
    held->ReleaseItem();
    g_LocalPlayer.PlaySound(kSoundMoved);
    return 1;
}

int OnItemRefresh(CPacket* packet)
{
    BYTE location = 0;
    BYTE slot = 0;
    FieldReader read(*packet);
    read(location)(slot);
    if (!read.Whole())
        return 1;
    CItemContainer* container = ContainerOfLocation(location);
    sItem* item = container != nullptr ? container->GetItem(slot) : nullptr;
    sItem* held = HeldRecord();
    // mended: the held item is read again only when it came from that slot; an unrelated
    // dragged item is not overwritten.
    if (item == nullptr && held != nullptr && HeldFrom(*held, location, slot))
        item = held;
    // When there is no record to update, the item fields are still read into a throwaway record,
    // so they are consumed and dropped.
    sItem scratch;
    ReadItem(item != nullptr ? item : &scratch, *packet);
    if (container != nullptr)
        container->Refresh();
    // Both bag pages are refreshed besides the addressed container, and the addressed one is
    // skipped so it is not refreshed twice.
    for (int page = 0; page < 2; ++page) {
        CItemContainer* bag = g_LocalPlayer.Container(page);
        if (bag != nullptr && bag != container)
            bag->Refresh();
    }
    return 1;
}

int OnItemCount(CPacket* packet)
{
    BYTE number = 0;
    BYTE slot = 0;
    WORD count = 0;
    FieldReader read(*packet);
    // The DWORD between the slot and the count is skipped unread.
    read(number)(slot).Skip<DWORD>()(count);
    if (!read.Whole())
        return 1;
    // mended: numbers that name no container (0, the quick slots, the sales entry, past the
    // table) are ignored rather than read past the table.
    CItemContainer* container = g_LocalPlayer.Container(number - 1);
    sItem* item = container != nullptr ? container->GetItem(slot) : nullptr;
    if (item == nullptr)
        return 1;
    item->nCount = count;
    container->Refresh();
    return 1;
}

int OnItemUseOn(CPacket* packet)
{
    static const ResultText kResults[] = {
        {1, "Item does not exist", kAlert},    {2, "Who did you give to?", kAlert},
        {3, "Invalid item", kAlert},           {4, "error(4)", kAlert},
        {5, "Cannot reduce anymore.", kAlert}, {6, "You do not have to regenerate anymore.", kAlert},
    };
    const BYTE result = ReadResult(*packet);
    SayResult(kResults, result);
    // Only results 5 and 6 put a held item back; other results leave it in hand.
    if ((result == 5 || result == 6) && HeldItem() != nullptr)
        HeldItem()->Cancel();
    return 1;
}

int OnSkillBook(CPacket* packet)
{
    static const ResultText kResults[] = {
        {1, "You need more dexterity to train.", kAlert},
        {2, "You need more strength to train.", kAlert},
        {3, "You need more stamina to train.", kAlert},
        {4, "You need more energy to train.", kAlert},
        {5, "Your Level is too low to train.", kAlert},
        {6, "You have already learned this martial art.", kAlert},
        {7, "You need to learn more martial arts to train.", kAlert},
        {8, "Your Character Class cannot learn this.", kAlert},
        {9, "You need more training experience to train.", kAlert},
        {10, "Can't read Martial Arts book due to lack of training", kAlert},
        {11, "Reduced 5 Notoriety level", kPlain},
        {12, "Can't use a Fame Level", kAlert},
        {13, "Only use in Adult Sever", kAlert},
        {14, "Only for Rebirthed charater", kAlert},
        {15, "You already get one Dragon Attack.", kAlert},
        {15, "Dragon Attack can be trained only one of four", kAlert},
        {16, "You already get one Rising Dragon.", kAlert},
        {16, "Rising Dragon can be trained only one of four", kAlert},
    };
    BYTE result = 0;
    std::string unused;
    FieldReader read(*packet);
    // A trailing string is read and discarded; the result is announced without checking that the
    // packet was whole.
    read(result)(unused);
    SayResult(kResults, result);
    // Skill points are updated after every reply, success or refusal.
    g_LocalPlayer.UpdateSkillPoints(0);
    return 1;
}

int OnItemDurability(CPacket* packet)
{
    ItemDurabilityMessage m;
    if (!Read(*packet, m))
        return 1;
    const DWORD uid = m.uid;
    const BYTE location = m.location;
    // kept: a bag item is looked for on the page shown, whichever page the message names.
    CItemContainer* container = location == kLocationEquipment   ? g_LocalPlayer.Container(kEquipmentEntry)
                                : location == 1 || location == 2 ? ShownPage()
                                                                 : nullptr;
    // The item is found by unique id rather than by slot, so its position in the container does
    // not matter.
    sItem* item = container != nullptr ? container->FindItemByUid(uid) : nullptr;
    if (item == nullptr)
        return 1;
    item->wDurability = m.durability;
    container->Refresh();
    return 1;
}

namespace {

// Shared by both repair handlers to announce the fee paid.
void AddRepairDone(DWORD fee)
{
    Notify(Notice::RepairFeePaid, static_cast<unsigned>(fee));
}

// Codes 9 to 11, which both repair replies can send. Each handler looks a code up in its own table
// and in this one, and the codes in these tables do not overlap.
const ResultText kRepairLimits[] = {
    {9, "Can't repair", kAlert},
    {10, "Repar only in your bag ", kAlert},
    {11, "Returned to an original item due to exceed the reparing number of unusual items ", kAlert},
};

} // namespace

int OnItemRepair(CPacket* packet)
{
    static const ResultText kResults[] = {
        {1, "Error : No Item", kAlert},
        {2, "Not enough money", kAlert},
        {3, "Repair Complete", kAlert},
        {4, "error(4)", kAlert},
        {5, "Ice Crystal item cannot be repaired.", kAlert},
    };
    BYTE result = 0;
    DWORD fee = 0;
    FieldReader read(*packet);
    read(result)(fee);
    if (result == 0) {
        AddRepairDone(fee);
        CItemContainer* equipment = g_LocalPlayer.Container(kEquipmentEntry);
        // On success, the pending item's warning level goes to 100, but only when the pending page
        // is 0 and that equipment slot holds an item.
        sItem* item = g_LocalPlayer.byPendingItemPage == 0 && equipment != nullptr
                          ? equipment->GetItem(g_LocalPlayer.byPendingItemSlot)
                          : nullptr;
        if (item != nullptr)
            item->wDurabilityWarnLevel = 100;
        return 1;
    }
    SayResult(kResults, result);
    SayResult(kRepairLimits, result);
    // Code 4 also closes the imbue item window.
    if (result == 4)
        g_LocalPlayer.CloseItemWindow(ITEMBOX_IMBUE, 0);
    // Codes 1, 2 and 4 clear the pending slot; the other failure codes leave it set.
    if (result == 1 || result == 2 || result == 4)
        g_LocalPlayer.byPendingItemSlot = 0;
    return 1;
}

int OnItemRepairByItem(CPacket* packet)
{
    static const ResultText kResults[] = {
        {1, "Error : No Item", kAlert},
        {2, "Error : No Item", kAlert},
        {4, "Not enough money", kAlert},
        {8, "Ice Crystal item cannot be repaired.", kAlert},
    };
    // Starting at 255 means a packet without a result does not take the success path.
    BYTE result = 255;
    DWORD fee = 0;
    FieldReader read(*packet);
    read(result)(fee);
    if (result == 0) {
        AddRepairDone(fee);
        return 1;
    }
    SayResult(kResults, result);
    SayResult(kRepairLimits, result);
    return 1;
}

int OnRecallPointSet(CPacket* packet)
{
    static const ResultText kResults[] = {
        {0, "Current location has been recorded.", kPlain},
        {1, "Error : No Item", kAlert},
        {2, "Error : No Item", kAlert},
        {3, "Failed to record current location.", kAlert},
        {4, "Failed to record current location.", kAlert},
    };
    SayResult(kResults, ReadResult(*packet, 255));
    return 1;
}

int OnMoneyBag(CPacket* packet)
{
    static const ResultText kResults[] = {
        {1, "Error : No Item", kAlert},
        {2, "Error : No Item", kAlert},
        {3, "You don't have enough money in your sack.", kPlain},
        {4, "Your money bag can hold up to 100 million Jeon.", kPlain},
        {5, "You don't have enough money in your money bag.", kPlain},
        {6, "You cannot withdraw the money because you have exceeded the limit of your sack.", kPlain},
        {7, "The sack will disappear. Withdraw all your money.", kPlain},
    };
    BYTE result = 255;
    BYTE direction = 0;
    DWORD amount = 0;
    FieldReader read(*packet);
    read(result)(direction)(amount);
    if (result == 0) {
        std::string text;
        // Direction 1 is a deposit; any other value is reported as a withdrawal into the sack. The
        // amount is formatted by FormatNumberComma.
        FormatString(&text,
                     direction == 1 ? "You have deposited %s Jeon into your money bag."
                                    : "You withdrew and put %s Jeon in your sack.",
                     FormatNumberComma(amount).c_str());
        g_LocalPlayer.AddSystemMessage(text.c_str(), kPlain);
    } else if (result >= 8) {
        Notify(Notice::Error);
    } else {
        SayResult(kResults, result);
    }
    return 1;
}

int OnDurabilityWarning(CPacket* packet)
{
    BYTE slot = 0;
    WORD durability = 0;
    FieldReader read(*packet);
    // A WORD between the slot and the durability is skipped.
    read(slot).Skip<WORD>()(durability);
    if (!read.Whole())
        return 1;
    CItemContainer* equipment = g_LocalPlayer.Container(kEquipmentEntry);
    const sItem* item = equipment != nullptr ? equipment->GetItem(slot) : nullptr;
    if (item == nullptr)
        return 1;
    // The notice names the worn item; an empty equipment slot shows nothing.
    Notify(Notice::DurabilityRemaining, item->strName.c_str(), durability);
    return 1;
}

int OnGatherResult(CPacket* packet)
{
    static const ResultText kResults[] = {
        {0, "Gathering Resources ", kPlain}, {2, "No ability to mine", kAlert}, {3, "No Mining Tools", kAlert},
        {4, "Can't Mining", kAlert},         {9, "Internal error.", kAlert},
    };
    BYTE result = 0;
    FieldReader read(*packet);
    // The byte after the result is skipped unread.
    read(result).Skip<BYTE>();
    SayResult(kResults, result);
    return 1;
}

int OnItemRecover(CPacket* packet)
{
    static const ResultText kResults[] = {
        {0, "The item is recovered. Check your item in the bag", kPlain},
        {1, "The item is deleted.", kPlain},
        {2, "Item does not exist", kAlert},
        {3, "No space in your bag", kAlert},
        {255, "Internal error.", kAlert},
    };
    BYTE result = 0;
    FieldReader read(*packet);
    read(result);
    // Nothing is announced when the result byte is missing.
    if (read.Whole())
        SayResult(kResults, result);
    return 1;
}

int OnSpecialItemRefused(CPacket* packet)
{
    static const ResultText kResults[] = {
        {1,
         "\xB5\xBF\xC0\xCF\xC7\xD1 \xB1\xE2\xBF\xAC\xC0\xCC \xC1\xB8\xC0\xE7\xC7\xCF\xBF\xA9 \xBB\xE7\xBF\xEB "
         "\xBA\xD2\xB0\xA1.",
         kAlert},
        {2, "\xC1\xB6\xB0\xC7 \xBA\xCE\xC1\xB7\xC0\xB8\xB7\xCE \xBB\xE7\xBF\xEB \xBA\xD2\xB0\xA1.", kAlert},
        {3, "Internal Error", kAlert},
    };
    SayResult(kResults, ReadResult(*packet));
    return 1;
}

namespace {

// Class 24 items with a subclass other than 1 are labelled as money amounts.
constexpr BYTE kMoneyClass = 24;
constexpr DWORD kHighlightColour = 0xFF64FFFF;

} // namespace

// Money shows as its count with the currency word, so a count of 500 gives "500Jeon". Single
// items, class 27 and, when dropped, class 19 show just the name; anything else shows the name and
// the count, such as "name 30".
std::string GroundItemLabel(const sItem& item, bool dropped)
{
    std::string text;
    if (item.byClass == kMoneyClass && item.bySubClass != 1)
        FormatString(&text, "%dJeon", item.nCount);
    else if (item.nCount < 2 || item.byClass == 27 || (dropped && item.byClass == 19))
        text = item.strName;
    else
        FormatString(&text, "%s %d", item.strName.c_str(), item.nCount);
    return text;
}

// Picks a sound id by item class, then by subclass for class 25 and by type id range for class 19.
// Anything unmatched, including class 19 types outside 400 to 408 and 410 to 416, gets the last
// id.
int GroundItemDropSound(BYTE itemClass, BYTE subClass, WORD typeId)
{
    if (itemClass >= 1 && itemClass <= 4)
        return 50001222;
    if (itemClass == 6 || itemClass == 7)
        return 50001223;
    if (itemClass == 21)
        return 50001225;
    if (itemClass == kMoneyClass)
        return 50001229;
    if (itemClass == 25)
        return subClass >= 4 && subClass <= 6 ? 50002231 : 50001224;
    if (itemClass == 19) {
        if (typeId >= 400 && typeId <= 408)
            return 50001225;
        if (typeId >= 410 && typeId <= 416)
            return 50001224;
    }
    return 50001226;
}

namespace {

// Appear effects 9 to 14 for the six items that announce themselves.
void PlayItemAppearEffect(BYTE itemClass, WORD typeId, CCharacter* object)
{
    constexpr WORD kFirst = 8650;
    constexpr WORD kLast = 8655;
    constexpr int kFirstEffect = 9;
    if (itemClass != 31 || typeId < kFirst || typeId > kLast)
        return;
    QuorGameEngine::EFFECTPACKAGE* package =
        QuorGameEngine::g_EffectManager.EnqAppearEffectImmediately(kFirstEffect + (typeId - kFirst), 0, 0, 0, 0, -1);
    if (package == nullptr || package->pInstance == nullptr)
        return;
    // The transform is updated first so the effect copies the object's current world matrix.
    object->UpdateTransform();
    const QuorGameEngine::sEffectPairHandle handle = QuorGameEngine::CEffect::MakePairHandle(package->pInstance->pPair);
    if (QuorGameEngine::EFFECTPACKAGEPAIR* pair = handle.Get()) {
        pair->matWorld = object->matWorld;
        // The effect is placed one unit higher on the y axis than the object.
        pair->matWorld.m[3][1] += 1.0f;
        object->pAppearEffectTM = handle;
    }
}

// True only when the character, its mesh and the mesh's texture all exist for the record's ground
// model ids; both ground handlers skip items for which it is false.
bool HasGroundModel(const sItem& item)
{
    QuorGameEngine::CRes_Character* character = QuorGameEngine::GetCharacter(item.nGroundCharId);
    QuorGameEngine::Res_Mesh* mesh = character != nullptr ? character->GetMesh(item.nGroundMeshType) : nullptr;
    return mesh != nullptr && mesh->GetTexture(item.nGroundTextureType) != nullptr;
}

} // namespace

int OnGroundItemDrop(CPacket* packet)
{
    GroundItemDropMessage message;
    if (!Read(*packet, message))
        return 1;
    for (const GroundItemDropRecord& r : message.records) {
        // Each record gets its own sItem. LoadItemTypeInfo runs after the message fields are set,
        // and the ground model ids checked next are not taken from the message.
        auto item = std::make_unique<sItem>();
        item->dwMapId = r.mapId;
        item->dwObjectId = r.objectId;
        item->byClass = r.itemClass;
        item->wTypeId = r.typeId;
        item->dwUid = r.uid;
        item->nCount = static_cast<int>(r.count);
        item->strName = r.name;
        LoadItemTypeInfo(item.get());
        // mended: an item without its model is skipped; the later ones are still shown.
        if (!HasGroundModel(*item))
            continue;
        auto object = std::make_unique<CCharacter>();
        object->SetModel(item->nGroundCharId, item->nGroundMeshType, item->nGroundTextureType, -1);
        object->model.MakeMeshEffect(0);
        object->byNameMark = r.nameMark;
        object->SetCell(r.x, r.z);
        object->strName = GroundItemLabel(*item, true);
        object->byKind = OBJ_ITEM;
        object->bGroundEffect = 1;
        // Owner kind 4 takes the active pet's id and kind 1 the id in the message; other kinds
        // leave dwOwnerId as the object was built.
        if (r.ownerKind == 4) {
            if (const CPetInfo* pet = g_PetManager.GetActivePetInfo())
                object->dwOwnerId = pet->dwPetId;
        } else if (r.ownerKind == 1) {
            object->dwOwnerId = r.ownerId;
        }
        if (r.highlight != 0)
            object->dwNameColor = kHighlightColour;
        // Class, subclass and type id are copied out because the record belongs to the object from
        // the next line on, and item must not be used after it.
        const BYTE itemClass = item->byClass;
        const BYTE subClass = item->bySubClass;
        const WORD typeId = item->wTypeId;
        object->pUserData = item.release();
        object->pfnFreeUserData = FreeItemData;
        // mended: a refused registration (key taken, no free handle) frees the object and its record.
        if (g_WorldObjectTable.Add(r.objectId, OBJ_ITEM, object.get()) == nullptr)
            continue;
        CCharacter* placed = object.release();
        // The sound plays at the object's cell, with the z cell negated for the position.
        g_LocalPlayer.PlaySoundAt(GroundItemDropSound(itemClass, subClass, typeId),
                                  QuorGameEngine::Vector3(static_cast<float>(r.x), 0.0f, -static_cast<float>(r.z)));
        // The appear effect plays only for objects that the table accepted.
        PlayItemAppearEffect(itemClass, typeId, placed);
    }
    return 1;
}

namespace {

// Describes a ground item anew, or places it when it is not known yet.
void DescribeGroundItem(const GroundItemInfoEntry& e, DWORD mapId, bool fromList)
{
    // Object id 0 is ignored.
    if (e.objectId == 0)
        return;
    // known is the object already registered under this id; made holds a new object until the
    // table accepts it.
    CCharacter* known = FindObject(OBJ_ITEM, e.objectId);
    std::unique_ptr<CCharacter> made;
    CCharacter* object = known;
    // mended: an object under an item's key that carries another kind of record is not
    // described; it is not written as an item.
    if (known != nullptr && known->pUserData != nullptr && known->pfnFreeUserData != FreeItemData)
        return;
    // When the known object carries no item record, or there is no object, a fresh record is made
    // and given to the object below.
    auto* item = known != nullptr ? known->UserData<sItem>(FreeItemData) : nullptr;
    std::unique_ptr<sItem> fresh;
    if (item == nullptr) {
        fresh = std::make_unique<sItem>();
        item = fresh.get();
    }
    // An existing record is overwritten in place, so an object already shown keeps its record and
    // only the fields change.
    item->dwMapId = mapId;
    item->dwObjectId = e.objectId;
    item->byClass = e.itemClass;
    item->wTypeId = e.typeId;
    item->dwUid = e.uid;
    item->nCount = static_cast<int>(e.count);
    // The single description names the item by the type table, the list by the message.
    item->strName = fromList ? e.name : std::string();
    LoadItemTypeInfo(item);
    // Only an unknown item is checked for a model before an object is made for it; the unique_ptrs
    // free anything made so far on return.
    if (known == nullptr) {
        // mended: an item without its model is skipped; the later ones are still described.
        if (!HasGroundModel(*item))
            return;
        made = std::make_unique<CCharacter>();
        object = made.get();
    }
    object->SetModel(item->nGroundCharId, item->nGroundMeshType, item->nGroundTextureType, -1);
    // fresh is set only when no item record existed, and it then goes to the object, new or known.
    if (fresh != nullptr) {
        object->pUserData = fresh.release();
        object->pfnFreeUserData = FreeItemData;
    }
    object->byNameMark = e.nameMark;
    object->SetCell(e.x, e.z);
    // The list labels every item with its count; the single description uses the plain name,
    // except for money, which still shows its amount.
    const bool money = item->byClass == kMoneyClass && item->bySubClass != 1;
    object->strName = fromList || money ? GroundItemLabel(*item, false) : item->strName;
    object->byKind = OBJ_ITEM;
    // Only the list turns on the ground effect and plays the appear effect, as a drop does.
    if (fromList)
        object->bGroundEffect = 1;
    const BYTE itemClass = item->byClass;
    const WORD typeId = item->wTypeId;
    if (made != nullptr) {
        // mended: a refused registration frees the object and its record.
        if (g_WorldObjectTable.Add(e.objectId, OBJ_ITEM, made.get()) == nullptr)
            return;
        made.release();
    }
    if (fromList)
        PlayItemAppearEffect(itemClass, typeId, object);
}

} // namespace

int OnGroundItemInfo(CPacket* packet)
{
    GroundItemInfoMessage m;
    if (Read(*packet, m))
        DescribeGroundItem(m.entry, m.mapId, false);
    return 1;
}

int OnGroundItemInfoList(CPacket* packet)
{
    GroundItemInfoListMessage message;
    if (!Read(*packet, message))
        return 1;
    for (const GroundItemInfoEntry& e : message.entries)
        DescribeGroundItem(e, message.mapId, true);
    return 1;
}

int OnPetItem(CPacket* packet)
{
    DWORD petId = 0;
    BYTE box = 0;
    BYTE slot = 0;
    FieldReader read(*packet);
    read(petId)(box)(slot);
    if (!read.Whole())
        return 1;
    CPetInfo* pet = g_PetManager.GetPetInfo(petId);
    // Box 0 is the pet's equipment and boxes 1 to kSackPages are its sack pages, so box 1 is
    // pSack[0]; a larger box is ignored.
    if (pet == nullptr || box > CPetInfo::kSackPages)
        return 1;
    CItemContainer* container = box == 0 ? static_cast<CItemContainer*>(pet->pEquip.get()) : pet->pSack[box - 1].get();
    sItem* item = container != nullptr ? container->GetItem(slot) : nullptr;
    // Only items already there are read again.
    if (item == nullptr)
        return 1;
    ReadItem(item, *packet);
    // Type and page are set after ReadItem, so they hold the pet container's values whatever
    // ReadItem left in them.
    item->byContainerType = box == 0 ? ITEMBOX_PET : ITEMBOX_PET_INVENTORY;
    if (box != 0)
        item->byPage = static_cast<BYTE>(box - 1);
    container->Refresh();
    return 1;
}

namespace {

// Moves a found item between two containers: out of the first (not deleted), typed and
// numbered for the second; a record the second refuses is deleted.
void MoveBetween(CItemContainer* from, sItem* item, CItemContainer* to, BYTE type, BYTE slot, BYTE page)
{
    // The removal uses the record's old slot, so it must come before bySlot is overwritten.
    if (from != nullptr)
        from->RemoveItem(item->bySlot, false);
    item->byContainerType = type;
    item->bySlot = slot;
    item->byPage = page;
    // A null target also deletes the record, which has already left the source.
    if (to == nullptr || to->SetItem(slot, item) != 1)
        delete item;
}

// The held item with that unique id goes into the container; true when it did.
bool PlaceHeld(DWORD uid, CItemContainer* to, BYTE type, BYTE slot, BYTE page)
{
    CHeldItem* held = HeldItem();
    sItem* item = HeldRecord();
    // mended: goods that still belong to their container (a shop's) are never placed.
    if (item == nullptr || item->dwUid != uid || to == nullptr || held->BelongsToContainer())
        return false;
    // The record is renumbered before SetItem. If SetItem refuses, the record stays held with the
    // new fields and the caller gets false.
    item->byContainerType = type;
    item->bySlot = slot;
    item->byPage = page;
    if (to->SetItem(slot, item) != 1)
        return false;
    // Release only once the container owns the record.
    held->ReleaseItem();
    return true;
}

void PutHeldBack()
{
    if (CHeldItem* held = HeldItem())
        held->Cancel();
}

// A transfer's result: a refusal names its reason and puts a held item back; true then.
bool TransferRefused(BYTE result, std::span<const ResultText> table)
{
    // Result 0 is success, and the caller goes on to finish the transfer.
    if (result == 0)
        return false;
    SayResult(table, result);
    PutHeldBack();
    return true;
}

// The item with the id moves into the slot: from the container when nothing is held, else
// only when the mouse holds that very item.
void FinishTransfer(DWORD uid, CItemContainer* from, CItemContainer* to, BYTE type, BYTE slot, BYTE page)
{
    // With nothing held, the item is looked up by uid in the source and moved. When something is
    // held, only a held item with that uid is placed, and the source is not touched.
    if (HeldRecord() == nullptr) {
        if (sItem* item = from != nullptr ? from->FindItemByUid(uid) : nullptr)
            MoveBetween(from, item, to, type, slot, page);
        return;
    }
    PlaceHeld(uid, to, type, slot, page);
}

} // namespace

int OnGatherPocket(CPacket* packet)
{
    static const ResultText kResults[] = {
        {1, "Cannot find the item.", kAlert}, {2, "There is no gathering item", kAlert},
        {3, "Your bag is full.", kAlert},     {4, "Internal error.", kAlert},
        {5, "Only combined pocket", kAlert},
    };
    GatherPocketMessage m;
    if (!Read(*packet, m) || TransferRefused(m.result, kResults))
        return 1;
    // Only bag locations 1 and 2 can be the source. Any other code gives no source, so then only a
    // held item can complete the move.
    CItemContainer* page = m.source == 1 || m.source == 2 ? ContainerOfLocation(m.source) : nullptr;
    // Pocket items always take page 0 and type ITEMBOX_GATHERING.
    FinishTransfer(m.uid, page, ContainerOfLocation(kLocationPocket), ITEMBOX_GATHERING, m.pocketSlot, 0);
    return 1;
}

int OnItemExtract(CPacket* packet)
{
    static const ResultText kResults[] = {
        {1, "Cannot find the item.", kAlert},
        {2, "Item does not exist", kAlert},
        {3, "Your bag is full.", kAlert},
        {4, "Internal error.", kAlert},
    };
    ItemExtractMessage m;
    // The target must be a bag page; target 2 becomes page 1 in the call below.
    if (!Read(*packet, m) || TransferRefused(m.result, kResults) || (m.target != 1 && m.target != 2))
        return 1;
    FinishTransfer(m.uid, ContainerOfLocation(kLocationPocket), ContainerOfLocation(m.target), ITEMBOX_INVENTORY,
                   m.targetSlot, static_cast<BYTE>(m.target - 1));
    return 1;
}

int OnRebirth(CPacket* packet)
{
    static const ResultText kResults[] = {
        {1, "Can't Rebirth due to limit of level", kAlert},
        {2, "Unmatched item with current rebirth level", kAlert},
        {3, "Can't Rebirth due to lack of space in your bag", kAlert},
        {3, "Save enough space in your bag, then try again.", kAlert},
        {4, "Internal Error", kAlert},
        {5, "Unmatched Experience with current level", kAlert},
    };
    BYTE result = 0;
    DWORD charId = 0;
    BYTE rebirths = 0;
    FieldReader read(*packet);
    // The character id and rebirth count are read only on success; a refusal is announced and the
    // rest is ignored.
    read(result);
    if (result != 0) {
        SayResult(kResults, result);
        return 1;
    }
    read(charId)(rebirths);
    if (!read.Whole())
        return 1;
    // For the local player's own rebirth, every window closes and the character key is taken again
    // from the local entry's object; no action chain is set.
    if (charId == g_LocalPlayer.dwCharId) {
        if (g_pMyCharEntry == nullptr)
            return 1;
        CloseAllWindows();
        if (g_pMyCharEntry->pObject != nullptr)
            g_LocalPlayer.dwCharKey = g_pMyCharEntry->pObject->dwKey;
        return 1;
    }
    // For another player, the rebirth action chain plays with looping off and the new rebirth
    // count is stored; an unknown id does nothing.
    CCharacter* player = FindObject(OBJ_PLAYER, charId);
    if (player == nullptr)
        return 1;
    constexpr int kRebirthAction = 14;
    player->SetActionChain(kRebirthAction, kRebirthAction, 0, 1, 0.75f);
    player->model.SetLoopAnimation(false);
    player->byRebirthCount = rebirths;
    return 1;
}
