// The held item or money released over a container: the pre-checks, each pair's rule with its
// request, refusal, notice or staging, and the money drops.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ItemRulesFixture.h"
#include "net/Opcodes.h"
#include "requests/Requests.h"

namespace item_windows_test {
namespace {

using Said_t = std::vector<std::pair<std::string, int>>;
using Sent = std::vector<std::pair<WORD, requests_test::Bytes>>;

// The held item always carries kUid and any item already lying in a target cell carries kOther, so
// expected requests can tell them apart: a swap onto an item names kOther as its last argument,
// while a move to an empty cell passes 0.
constexpr DWORD kUid = 0x12345678;
constexpr DWORD kOther = 0x0000ABCD;
// Type id shared by every item these tests create; the rules are steered by class, sub-class, item
// id and counts that each case sets instead.
constexpr WORD kLoose = 9001;
// Pet id that AddPet registers under the name "Rex"; every expected pet-sack and pet-equipment
// request names it, and without that pet the sack drops send nothing.
constexpr DWORD kPet = 42;
// Menu target that each case resets to, so NPC sell and buy requests and trade requests name this
// partner; the selling-tag and money cases show what changes when it is 0.
constexpr DWORD kPartner = requests_test::kMenuTargetId;
// Own id that the stash and item-mall requests carry as their first field.
constexpr DWORD kOwn = requests_test::kOwnId;

// Container table entries.
constexpr int kBag0 = 0;
// Indices into g_LocalPlayer's container table that Box passes on to Container; TypeOf gives the
// container type byte that matches each one.
constexpr int kBag1 = 1;
constexpr int kEquip = 2;
constexpr int kShop = 3;
constexpr int kStorage = 4;
constexpr int kOffer = 5;
constexpr int kImbue = 7;
constexpr int kMall = 8;
constexpr int kGathering = 10;
constexpr int kStore = 11;
constexpr int kVisited = 12;
constexpr int kCombine = 14;
constexpr int kRefine = 15;
constexpr int kTag = 16;
constexpr int kChest = 17;
// Not in the table: the active pet's sack page and equipment.
constexpr int kPetSack = -1;
constexpr int kPetEquip = -2;

// Where the held item ends up after a drop; the main loop checks Kept by the mouse still holding
// it, Back by its source slot, and Staged by the target slot plus the recorded source.
enum class After {
    // Still on the mouse.
    Kept,
    // Back in its own slot.
    Back,
    // Staged in the target slot, the mouse empty.
    Staged,
};

// Fixture that resolves container indices and resets every window and container between table
// rows, because all rows of a test share one player and one set of windows.
class ItemDropRulesTest : public ItemRulesTest {
public:
    // Resolves an index to a container: -1 and -2 give the pet's sack and equipment, and any other
    // index is looked up in the player's table; callers assert the result is not null.
    CItemContainer* Box(int index)
    {
        if (index == kPetSack)
            return &petSack;
        if (index == kPetEquip)
            return &petEquip;
        return g_LocalPlayer.Container(index);
    }
    // Type byte a held item claims as its origin when HoldNew creates it; both bag pages map to
    // ITEMBOX_INVENTORY and are told apart by the page argument, and every unlisted index, not
    // only kPetEquip, falls to ITEMBOX_PET.
    static BYTE TypeOf(int index)
    {
        switch (index) {
        case kBag0:
        case kBag1: return ITEMBOX_INVENTORY;
        case kEquip: return ITEMBOX_EQUIP;
        case kShop: return ITEMBOX_NPC_TRADE;
        case kStorage: return ITEMBOX_STORAGE;
        case kOffer: return ITEMBOX_TRADE_MINE;
        case kImbue: return ITEMBOX_IMBUE;
        case kMall: return ITEMBOX_ITEM_MALL;
        case kGathering: return ITEMBOX_GATHERING;
        case kStore: return ITEMBOX_MY_STORE;
        case kVisited: return ITEMBOX_STORE_VISIT;
        case kCombine: return ITEMBOX_COMBINE;
        case kRefine: return ITEMBOX_REFINE;
        case kTag: return ITEMBOX_SELLING_TAG;
        case kChest: return ITEMBOX_CHEST_COMBAT;
        case kPetSack: return ITEMBOX_PET_INVENTORY;
        default: return ITEMBOX_PET;
        }
    }
    // Every transient window closed and opened again empty, with the bag page 0 shown.
    void FreshWindows()
    {
        // Windows of these types are emptied by opening them again through the player.
        for (BYTE type : {ITEMBOX_NPC_TRADE, ITEMBOX_STORAGE, ITEMBOX_TRADE_MINE, ITEMBOX_ITEM_MALL, ITEMBOX_MY_STORE,
                          ITEMBOX_STORE_VISIT, ITEMBOX_COMBINE, ITEMBOX_REFINE, ITEMBOX_SELLING_TAG})
            g_LocalPlayer.OpenItemWindow(type);
        // These containers are not reopened, so each stored item is detached with RemoveItem
        // before it is deleted, leaving no pointer to freed memory, and the box is then activated.
        for (int index : {kBag0, kBag1, kEquip, kImbue, kGathering, kChest}) {
            CItemContainer* box = Box(index);
            for (BYTE slot = 0; slot < box->bySlotCount; ++slot) {
                if (sItem* item = box->vecItems[slot]) {
                    box->RemoveItem(slot, false);
                    delete item;
                }
            }
            box->Activate();
        }
        // The pet containers are emptied the same way but are not activated.
        for (CItemContainer* box : {static_cast<CItemContainer*>(&petSack), static_cast<CItemContainer*>(&petEquip)}) {
            for (BYTE slot = 0; slot < box->bySlotCount; ++slot) {
                if (sItem* item = box->vecItems[slot]) {
                    box->RemoveItem(slot, false);
                    delete item;
                }
            }
        }
        // An amount or price window, or a notice, left over from the previous row would make the
        // next drop answer "Enter the amount." or show a stale notice, so all three are hidden.
        ui->Hide(WND_AMOUNT, -1);
        ui->Hide(WND_ITEM_PRICE, -1);
        ui->HideNotice(WND_NOTICE);
    }
};

// Drives DropItemAt once for each row and checks its return value, the exact request bytes, the
// chat lines, where the held item ends up, and any confirmation notice.
TEST_F(ItemDropRulesTest, EachPairOfContainersHasItsRule)
{
    using Setup = std::function<void(ItemDropRulesTest&, sItem&)>;
    using Expect = std::function<void()>;
    // One drop: source and slot say where the held item claims to come from, target and dropSlot
    // where it is released; sends replays the expected requests, said lists the expected messages,
    // and notice is the expected g_nPostMsg, with 0 meaning no notice.
    struct Case {
        const char* what;
        int source;
        BYTE slot;
        int target;
        int dropSlot;
        Setup setup;
        int result;
        Expect sends;
        Said_t said;
        After after;
        int notice;
    };
    // Setup for rows that need nothing beyond the default held item.
    const Setup plain = [](ItemDropRulesTest&, sItem&) {};
    // Builds a setup that places an item in another container; its ASSERT fails inside the lambda,
    // and the loop's ASSERT_NO_FATAL_FAILURE then ends the row.
    auto putAt = [](int index, BYTE slot, WORD typeId, DWORD uid, BYTE cls = 0, BYTE sub = 0) {
        return [=](ItemDropRulesTest& t, sItem&) {
            sItem* there = Put(t.Box(index), slot, typeId, uid, cls, sub);
            ASSERT_NE(there, nullptr);
        };
    };
    // Gives the player the active pet; rows that use plain instead expect the pet's sack to refuse
    // silently.
    auto withPet = [](ItemDropRulesTest& t, sItem&) { t.AddPet(kPet, "Rex"); };
    const Said_t none;
    const std::vector<Case> cases = {
        // R1, R2
        {"equipment to a worn slot", kEquip, 3, kEquip, 5, putAt(kEquip, 5, kLoose, kOther), 1,
         [] { SendItemMove(0, 3, kUid, 0, 5, kOther); }, none, After::Kept, 0},
        {"equipment to the bag", kEquip, 3, kBag0, 9, plain, 1, [] { SendItemMove(0, 3, kUid, 1, 9, 0); }, none,
         After::Kept, 0},
        // R3
        {"bag page 2 to the shown page's same cell", kBag1, 4, kBag0, 4, plain, 1,
         [] { SendItemMove(2, 4, kUid, 1, 4, 0); }, none, After::Kept, 0},
        {"two different items swap", kBag0, 4, kBag0, 9,
         [](ItemDropRulesTest& t, sItem& i) {
             // Same class but item ids 5 and 6, so a move with kOther is expected; the next row
             // uses matching ids and expects a merge.
             i.byClass = 23;
             i.wItemId = 5;
             Put(t.Box(kBag0), 9, kLoose, kOther, 23)->wItemId = 6;
         },
         1, [] { SendItemMove(1, 4, kUid, 1, 9, kOther); }, none, After::Kept, 0},
        {"two potions of one kind merge", kBag0, 4, kBag0, 9,
         [](ItemDropRulesTest& t, sItem& i) {
             i.byClass = 23;
             i.wItemId = 5;
             Put(t.Box(kBag0), 9, kLoose, kOther, 23)->wItemId = 5;
         },
         1, [] { SendItemMerge(1, 4, kUid, 1, 9, kOther); }, none, After::Kept, 0},
        {"two rings of one kind swap", kBag0, 4, kBag0, 9,
         [](ItemDropRulesTest& t, sItem& i) {
             // Class 7 with matching item ids still swaps, so merging depends on the class as well
             // as on the item id.
             i.byClass = 7;
             i.wItemId = 5;
             Put(t.Box(kBag0), 9, kLoose, kOther, 7)->wItemId = 5;
         },
         1, [] { SendItemMove(1, 4, kUid, 1, 9, kOther); }, none, After::Kept, 0},
        {"a split of 10 from 30", kBag0, 4, kBag0, 9,
         [](ItemDropRulesTest&, sItem& i) {
             // A pending amount of 10 out of 30 sends a split and leaves the stack Back in cell 4;
             // the next row's amount of 30 equals the whole stack and sends a plain move instead.
             i.nCount = 30;
             g_LocalPlayer.dwPendingAmount = 10;
         },
         1, [] { SendItemSplit(1, 4, kUid, 1, 9, 10); }, none, After::Back, 0},
        {"an amount of the whole stack moves it", kBag0, 4, kBag0, 9,
         [](ItemDropRulesTest&, sItem& i) {
             // The amount equals nCount, so no split is made.
             i.nCount = 30;
             g_LocalPlayer.dwPendingAmount = 30;
         },
         1, [] { SendItemMove(1, 4, kUid, 1, 9, 0); }, none, After::Kept, 0},
        // R4
        {"a hat on any equipment slot", kBag0, 4, kEquip, 0,
         [](ItemDropRulesTest& t, sItem& i) {
             // The drop lands on slot 0, yet the expected move targets slot 3, where a class-4
             // item already sits; the following rows send class 7 to slot 6 and class 9 to the
             // slot hit, 8.
             i.byClass = 4;
             Put(t.Box(kEquip), 3, kLoose, kOther, 4);
         },
         1, [] { SendItemMove(1, 4, kUid, 0, 3, kOther); }, none, After::Kept, 0},
        {"a ring to its slot", kBag0, 4, kEquip, 1, [](ItemDropRulesTest&, sItem& i) { i.byClass = 7; }, 1,
         [] { SendItemMove(1, 4, kUid, 0, 6, 0); }, none, After::Kept, 0},
        {"another class to the slot hit", kBag0, 4, kEquip, 8, [](ItemDropRulesTest&, sItem& i) { i.byClass = 9; }, 1,
         [] { SendItemMove(1, 4, kUid, 0, 8, 0); }, none, After::Kept, 0},
        // R5, R15
        {"sold to the NPC", kBag0, 4, kShop, 7, plain, 1, [] { SendNpcSell(kPartner, kUid, 1, 4); }, none,
         After::Kept, 0},
        {"a protected grade asks first", kBag0, 4, kShop, 7,
         [](ItemDropRulesTest&, sItem& i) {
             // Grade 3 at a purchase limit of 3 sends nothing and shows
             // NOTICE_DROP_SELL_PROTECTED, with the item kept on the mouse.
             g_LocalPlayer.byPurchaseLimit = 3;
             i.byGrade = 3;
         },
         1, nullptr, none, After::Kept, NOTICE_DROP_SELL_PROTECTED},
        {"a look below the limit sells", kBag0, 4, kShop, 7,
         [](ItemDropRulesTest&, sItem& i) {
             // Look 2 under a sell limit of 3 still sells, while the tag row below with look 4 is
             // protected.
             g_LocalPlayer.bySellLimit = 3;
             i.byLook = 2;
         },
         1, [] { SendNpcSell(kPartner, kUid, 1, 4); }, none, After::Kept, 0},
        {"on the selling tag", kBag0, 4, kTag, 7, plain, 1, [] { SendNpcSell(0, kUid, 1, 4); }, none, After::Kept, 0},
        {"a protected look on the selling tag", kBag0, 4, kTag, 7,
         [](ItemDropRulesTest&, sItem& i) {
             // On the selling tag the sale names partner 0 instead of kPartner, and a protected
             // look asks in the same way as at the shop.
             g_LocalPlayer.bySellLimit = 3;
             i.byLook = 4;
         },
         1, nullptr, none, After::Kept, NOTICE_DROP_SELL_PROTECTED},
        // R6, R7, R9, R10
        {"into the own offer", kBag0, 4, kOffer, 7, [](ItemDropRulesTest&, sItem& i) { i.nCount = 3; }, 1,
         [] { SendTradeAddItem(1, 4, 3, 7, kUid, 3, kPartner); }, none, After::Kept, 0},
        {"into the storage", kBag0, 4, kStorage, 7, plain, 1, [] { SendStashPut(kOwn, kUid, 1, 4, 7, 1); }, none,
         After::Kept, 0},
        {"into the pet's sack", kBag0, 4, kPetSack, 6, withPet, 1,
         [] { SendPetSackEquip(kPet, kUid, 1, 4, 2, 6); }, none, After::Kept, 0},
        {"into the pet's sack without a pet", kBag0, 4, kPetSack, 6, plain, 1, nullptr, none, After::Kept, 0},
        {"onto the pet", kBag0, 4, kPetEquip, 2, withPet, 1, [] { SendPetSackEquip(kPet, kUid, 1, 4, 0, 2); }, none,
         After::Kept, 0},
        // R8
        {"to imbue at a weapon NPC", kBag0, 4, kImbue, 0,
         [](ItemDropRulesTest&, sItem& i) {
             // The NPC added decides which class may be imbued: NPC 1 accepts class 1 and refuses
             // class 2, NPC 2 refuses class 1, and with no NPC the item stays on the mouse and
             // nothing is sent or said.
             i.byClass = 1;
             AddNpc(1);
         },
         1, [] { SendImbuePut(kUid, 1, 4); }, none, After::Kept, 0},
        {"clothes at a weapon NPC", kBag0, 4, kImbue, 0,
         [](ItemDropRulesTest&, sItem& i) {
             i.byClass = 2;
             AddNpc(1);
         },
         1, nullptr, {{"Only weapons can be imbued.", 2}}, After::Back, 0},
        {"a weapon at an armour NPC", kBag0, 4, kImbue, 0,
         [](ItemDropRulesTest&, sItem& i) {
             i.byClass = 1;
             AddNpc(2);
         },
         1, nullptr, {{"Only clothes can be imbued.", 2}}, After::Back, 0},
        {"to imbue without an NPC", kBag0, 4, kImbue, 0, plain, 1, nullptr, none, After::Kept, 0},
        {"a material with nothing to imbue", kBag0, 4, kImbue, 1, plain, 1, nullptr,
         {{"Insert the item to be imbued.", 2}}, After::Back, 0},
        {"a material below an empty slot", kBag0, 4, kImbue, 2, putAt(kImbue, 0, kLoose, kOther, 1), 1, nullptr,
         {{"Upper slot is empty.", 2}}, After::Back, 0},
        {"a gem as the first material", kBag0, 4, kImbue, 1,
         [](ItemDropRulesTest& t, sItem& i) {
             // With slot 0 filled, a class-25 material is staged into slot 1 on the client alone,
             // with no request.
             Put(t.Box(kImbue), 0, kLoose, kOther, 1);
             i.byClass = 25;
         },
         1, nullptr, none, After::Staged, 0},
        {"a ticket as the first material", kBag0, 4, kImbue, 1,
         [](ItemDropRulesTest& t, sItem& i) {
             // Class 23 with sub-class 1 is staged as a material as well.
             Put(t.Box(kImbue), 0, kLoose, kOther, 1);
             i.byClass = 23;
             i.bySubClass = 1;
         },
         1, nullptr, none, After::Staged, 0},
        {"a refining stone cannot imbue", kBag0, 4, kImbue, 1,
         [](ItemDropRulesTest& t, sItem& i) {
             // Class 25 with sub-class 5 is refused here, while the refine rows below accept that
             // same pair.
             Put(t.Box(kImbue), 0, kLoose, kOther, 1);
             i.byClass = 25;
             i.bySubClass = 5;
         },
         1, nullptr, {{"Cannot imbue with this", 2}}, After::Back, 0},
        {"a second material unlike the first", kBag0, 4, kImbue, 2,
         [](ItemDropRulesTest& t, sItem& i) {
             // A second material must match the first in both wItemId and byOptionKind: 50 and 2
             // against 50 and 3 is refused, while the next row's 50 and 2 against 50 and 2 is
             // staged.
             Put(t.Box(kImbue), 0, kLoose, kOther, 1);
             sItem* first = Put(t.Box(kImbue), 1, kLoose, kOther + 1, 25);
             first->wItemId = 50;
             first->byOptionKind = 2;
             i.wItemId = 50;
             i.byOptionKind = 3;
         },
         1, nullptr, {{"You can only use identical items to imbue.", 2}}, After::Back, 0},
        {"a second material like the first", kBag0, 4, kImbue, 2,
         [](ItemDropRulesTest& t, sItem& i) {
             // Identical id and option kind, so the second material is staged without a message.
             Put(t.Box(kImbue), 0, kLoose, kOther, 1);
             sItem* first = Put(t.Box(kImbue), 1, kLoose, kOther + 1, 25);
             first->wItemId = 50;
             first->byOptionKind = 2;
             i.wItemId = 50;
             i.byOptionKind = 2;
         },
         1, nullptr, none, After::Staged, 0},
        // R11, R12
        {"into the own store asks the price", kBag0, 4, kStore, 5, plain, 1, nullptr, none, After::Kept, 0},
        {"into the item mall", kBag0, 4, kMall, 5, plain, 1, nullptr, none, After::Back, 0},
        // R13
        {"a small item on combine cell 5", kBag0, 4, kCombine, 5, plain, 1, nullptr, none, After::Staged, 0},
        {"a large item on combine cell 5", kBag0, 4, kCombine, 5,
         [](ItemDropRulesTest&, sItem& i) { i.byWidth = 2; }, 0, nullptr, none, After::Kept, 0},
        {"a large item on combine cell 20", kBag0, 4, kCombine, 20,
         [](ItemDropRulesTest&, sItem& i) { i.byHeight = 2; }, 0, nullptr, none, After::Kept, 0},
        {"a large item over a taken cell", kBag0, 4, kCombine, 0,
         [](ItemDropRulesTest& t, sItem& i) {
             // A 2 by 2 item at cell 0 is refused with 0 while cell 7 holds an item, and accepted
             // in the next row where nothing is in the way; cells 5 and 20 refuse an item that is
             // 2 wide or 2 tall.
             i.byWidth = 2;
             i.byHeight = 2;
             Put(t.Box(kCombine), 7, kLoose, kOther);
         },
         0, nullptr, none, After::Kept, 0},
        {"a large item where it fits", kBag0, 4, kCombine, 0,
         [](ItemDropRulesTest&, sItem& i) {
             // Nothing occupies the cells this item covers, so it is staged at cell 0.
             i.byWidth = 2;
             i.byHeight = 2;
         },
         1, nullptr, none, After::Staged, 0},
        {"onto a taken combine cell", kBag0, 4, kCombine, 3, putAt(kCombine, 3, kLoose, kOther), 0, nullptr, none,
         After::Kept, 0},
        // R14
        {"a forced weapon to refine", kBag0, 4, kRefine, 0,
         [](ItemDropRulesTest&, sItem& i) {
             // Refining accepts a class-1 item only when byForceCount is non-zero, and then sends
             // the same put request that imbuing uses.
             i.byClass = 1;
             i.byForceCount = 1;
         },
         1, [] { SendImbuePut(kUid, 1, 4); }, none, After::Kept, 0},
        {"a weapon without forces to refine", kBag0, 4, kRefine, 0, [](ItemDropRulesTest&, sItem& i) { i.byClass = 1; },
         1, nullptr, {{"Unable item to be refined", 2}}, After::Back, 0},
        {"a stone with nothing to refine", kBag0, 4, kRefine, 1, plain, 1, nullptr,
         {{"Put on an itme to be refined ", 2}}, After::Back, 0},
        {"a stone into refine slot 2 with slot 1 empty", kBag0, 4, kRefine, 2, putAt(kRefine, 0, kLoose, kOther, 1), 1,
         nullptr, {{"Upper slot is empty.", 2}}, After::Back, 0},
        {"a wrong resource", kBag0, 4, kRefine, 1,
         [](ItemDropRulesTest& t, sItem& i) {
             // Class 25 with sub-class 5 but byOptionKind 1 is refused as the wrong resource.
             Put(t.Box(kRefine), 0, kLoose, kOther, 1);
             i.byClass = 25;
             i.bySubClass = 5;
             i.byOptionKind = 1;
         },
         1, nullptr, {{"Incorrect resource for refining", 2}}, After::Back, 0},
        {"another material than the one above", kBag0, 4, kRefine, 2,
         [](ItemDropRulesTest& t, sItem& i) {
             Put(t.Box(kRefine), 0, kLoose, kOther, 1);
             // The material above is compared by wItemId, 60 against 61, so the drop is refused.
             Put(t.Box(kRefine), 1, kLoose, kOther + 1, 25, 5)->wItemId = 60;
             i.wItemId = 61;
         },
         1, nullptr, {{"Need Same type of material", 2}}, After::Back, 0},
        // R16, R17
        {"into the gathering pocket", kBag0, 4, kGathering, 3, plain, 1, [] { SendGatherPocket(1, 4, kUid, 3); }, none,
         After::Kept, 0},
        {"a chest item into the middle slot", kBag0, 4, kChest, 1,
         [](ItemDropRulesTest&, sItem& i) { i.bySubClass = 11; }, 1, nullptr, none, After::Staged, 0},
        {"the chest key into the middle slot", kBag0, 4, kChest, 1,
         [](ItemDropRulesTest&, sItem& i) {
             // Sub-class 11 is staged into middle slot 1 except for item id 21141, which goes back
             // from the middle and is staged only in a side slot, slot 2.
             i.bySubClass = 11;
             i.wItemId = 21141;
         },
         1, nullptr, none, After::Back, 0},
        {"the chest key into a side slot", kBag0, 4, kChest, 2,
         [](ItemDropRulesTest&, sItem& i) {
             // The same item that went back from the middle slot is staged here.
             i.bySubClass = 11;
             i.wItemId = 21141;
         },
         1, nullptr, none, After::Staged, 0},
        {"a chest item into a side slot", kBag0, 4, kChest, 0,
         [](ItemDropRulesTest&, sItem& i) { i.bySubClass = 11; }, 1, nullptr, none, After::Back, 0},
        {"no chest item", kBag0, 4, kChest, 1, plain, 1, nullptr, none, After::Back, 0},
        {"onto a taken chest slot", kBag0, 4, kChest, 1, putAt(kChest, 1, kLoose, kOther), 0, nullptr, none,
         After::Kept, 0},
        // R18 to R30
        {"out of the own offer", kOffer, 6, kBag0, 9, plain, 1, [] { SendTradeRemoveItem(1, 6, 1, 9, kUid, 1); }, none,
         After::Kept, 0},
        {"bought from the NPC", kShop, 6, kBag0, 9, plain, 1, [] { SendNpcBuy(kPartner, 0, 1, 2, 6, 1, 255); }, none,
         After::Kept, 0},
        {"5 potions bought", kShop, 6, kBag0, 9,
         [](ItemDropRulesTest&, sItem& i) {
             // Class 23 with a pending amount of 5 buys 5 and names item id 70; the next row's
             // class 7 buys 1 under id 0 for the same pending amount.
             i.byClass = 23;
             i.wItemId = 70;
             g_LocalPlayer.dwPendingAmount = 5;
         },
         1, [] { SendNpcBuy(kPartner, 70, 5, 2, 6, 1, 255); }, none, After::Kept, 0},
        {"5 rings bought as one", kShop, 6, kBag0, 9,
         [](ItemDropRulesTest&, sItem& i) {
             // The pending amount of 5 is ignored for this class.
             i.byClass = 7;
             g_LocalPlayer.dwPendingAmount = 5;
         },
         1, [] { SendNpcBuy(kPartner, 0, 1, 2, 6, 1, 255); }, none, After::Kept, 0},
        {"a purchase at exactly the limit asks first", kShop, 6, kBag0, 9,
         [](ItemDropRulesTest&, sItem& i) {
             // A price equal to the limit asks with NOTICE_SELL_PROTECTED, and one jeon less, in
             // the next row, buys at once, so the limit counts as reached at equality.
             g_LocalPlayer.dwTradePriceLimit = 1000000;
             i.dwPrice = 1000000;
         },
         1, nullptr, none, After::Kept, NOTICE_SELL_PROTECTED},
        {"a purchase below the limit", kShop, 6, kBag0, 9,
         [](ItemDropRulesTest&, sItem& i) {
             // 999999 is below the 1000000 limit.
             g_LocalPlayer.dwTradePriceLimit = 1000000;
             i.dwPrice = 999999;
         },
         1, [] { SendNpcBuy(kPartner, 0, 1, 2, 6, 1, 255); }, none, After::Kept, 0},
        {"a shop's goods within the shop", kShop, 6, kShop, 9, plain, 1, nullptr, none, After::Back, 0},
        {"taken from the storage", kStorage, 6, kBag0, 9, [](ItemDropRulesTest& t, sItem&) { t.Box(kStorage)->byStashKind = 1; },
         1, [] { SendStashTake(kOwn, kUid, 6, 1, 9, 1); }, none, After::Kept, 0},
        {"taken from a stash that is no storage", kStorage, 6, kBag0, 9, plain, 0, nullptr,
         {{"You can find items only at a store.", 2}}, After::Back, 0},
        {"moved within the storage", kStorage, 6, kStorage, 9, putAt(kStorage, 9, kLoose, kOther), 1,
         [] { SendStashMove(6, kUid, 9, kOther); }, none, After::Kept, 0},
        {"out of the pet's sack", kPetSack, 6, kBag0, 9, withPet, 1, [] { SendPetSackRemove(kPet, kUid, 2, 6, 1, 9); },
         none, After::Kept, 0},
        {"within the pet's sack", kPetSack, 6, kPetSack, 9, withPet, 1,
         [] { SendPetSackMove(kPet, kUid, 0, 6, 2, 9); }, none, After::Kept, 0},
        {"off the pet", kPetEquip, 2, kBag0, 9, withPet, 1, [] { SendPetSackRemove(kPet, kUid, 0, 2, 1, 9); }, none,
         After::Kept, 0},
        {"out of the own store", kStore, 6, kBag0, 9, plain, 1, [] { SendStoreRemoveItem(6, kUid, 1, 9); }, none,
         After::Kept, 0},
        {"within the own store onto an item", kStore, 6, kStore, 9, putAt(kStore, 9, kLoose, kOther), 1,
         [] { SendStoreAddItem(6, kUid, 9, kOther); }, none, After::Kept, 0},
        {"bought from a visited store", kVisited, 6, kBag0, 9, plain, 1, nullptr, none, After::Kept, NOTICE_STORE_BUY},
        {"taken from the item mall", kMall, 6, kBag0, 9, plain, 1, [] { SendItemMallTake(kOwn, kUid, 6, 1, 9, 1); },
         none, After::Kept, 0},
        {"moved within the item mall", kMall, 6, kMall, 9, plain, 1, [] { SendItemMallMove(6, kUid, 9, 0); }, none,
         After::Kept, 0},
        {"out of the gathering pocket", kGathering, 6, kBag0, 9, plain, 1, [] { SendItemExtract(6, kUid, 1, 9); },
         none, After::Kept, 0},
        {"a pair without a rule", kEquip, 3, kShop, 9, plain, 1, nullptr, none, After::Kept, 0},
        // The pre-checks.
        {"after the trade was accepted", kBag0, 4, kOffer, 7,
         [](ItemDropRulesTest&, sItem&) { g_LocalPlayer.bTradeAccepted = 1; }, 1, nullptr,
         {{"You cannot move the item after accepting it.", 2}}, After::Back, 0},
        {"a seal holding a monster, outside the bag", kBag0, 4, kStorage, 7,
         [](ItemDropRulesTest&, sItem& i) {
             // Class 9 with a non-zero dwSealedPetId is refused outside the bag; wState 2 in the
             // next row lets the same seal go to storage, and the equipment row accepts it with no
             // state set.
             i.byClass = 9;
             i.dwSealedPetId = 8;
         },
         1, nullptr, {{"Cannot trade because there are no sealed monsters.", 2}}, After::Back, 0},
        {"a seal in state 2 is traded", kBag0, 4, kStorage, 7,
         [](ItemDropRulesTest&, sItem& i) {
             // State 2 lifts the refusal shown in the previous row.
             i.byClass = 9;
             i.dwSealedPetId = 8;
             i.wState = 2;
         },
         1, [] { SendStashPut(kOwn, kUid, 1, 4, 7, 1); }, none, After::Kept, 0},
        {"a seal holding a monster into the equipment", kBag0, 4, kEquip, 8,
         [](ItemDropRulesTest&, sItem& i) {
             // Equipment does not apply the seal check that storage does.
             i.byClass = 9;
             i.dwSealedPetId = 8;
         },
         1, [] { SendItemMove(1, 4, kUid, 0, 8, 0); }, none, After::Kept, 0},
        {"while the amount window is up", kBag0, 4, kBag0, 9,
         [](ItemDropRulesTest& t, sItem&) { t.ui->Show(WND_AMOUNT, -1); }, 1, nullptr, {{"Enter the amount.", 0}},
         After::Kept, 0},
        {"while the price window is up", kBag0, 4, kBag0, 9,
         [](ItemDropRulesTest& t, sItem&) { t.ui->Show(WND_ITEM_PRICE, -1); }, 1, nullptr, {{"Enter the amount.", 0}},
         After::Kept, 0},
        {"on its own cell", kBag0, 4, kBag0, 4, [](ItemDropRulesTest& t, sItem&) { t.ui->Show(WND_AMOUNT, -1); }, 1,
         nullptr, none, After::Back, 0},
        {"on its own equipment slot", kEquip, 3, kEquip, 3, plain, 1, nullptr, none, After::Back, 0},
    };
    // Rows share one fixture, so the loop rebuilds every window and resets every player field a
    // rule reads or writes before each row runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshWindows();
        ForgetObjects();
        g_LocalPlayer.dwMenuTargetId = kPartner;
        g_LocalPlayer.dwPendingAmount = 0;
        g_LocalPlayer.bTradeAccepted = 0;
        g_LocalPlayer.byPurchaseLimit = 0;
        g_LocalPlayer.bySellLimit = 0;
        g_LocalPlayer.dwTradePriceLimit = 0;
        // Store and purchase rules record a target slot, so the value from the previous row is
        // cleared.
        Held().byTargetSlot = 0;
        // Only kBag1 holds the item on page 1; the Staged check expects this page as
        // bySrcContainer.
        const BYTE page = c.source == kBag1 ? 1 : 0;
        // HoldNew creates the item and puts it on the mouse, claiming the source type, slot and
        // page.
        sItem* item = HoldNew(TypeOf(c.source), c.slot, kLoose, kUid, 0, page);
        // A shop's goods stay in its grid while held.
        if (c.source == kShop) {
            // SetItem must return 1; without the item in the grid, the shop-within-shop row could
            // not find it Back.
            ASSERT_EQ(Box(kShop)->SetItem(c.slot, item), 1);
        }
        // Setup runs after HoldNew so that it can change the held item itself.
        ASSERT_NO_FATAL_FAILURE(c.setup(*this, *item));
        // Messages, window records and queued requests from the preparation are discarded, so only
        // the drop's own output is compared.
        Said().clear();
        windows().clear();
        TakeSent();
        CItemContainer* target = Box(c.target);
        ASSERT_NE(target, nullptr);
        // The drop under test; its return value must match result.
        EXPECT_EQ(target->DropItemAt(c.dropSlot), c.result);
        // The real requests are drained first, then the expected ones are produced by calling the
        // same senders, so both come through TakeSent and can be compared opcode by opcode and
        // byte by byte.
        const Sent sent = TakeSent();
        if (c.sends)
            c.sends();
        const Sent expected = TakeSent();
        ASSERT_EQ(sent.size(), expected.size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].first, expected[i].first);
            EXPECT_EQ(requests_test::HexText(sent[i].second), requests_test::HexText(expected[i].second));
        }
        EXPECT_EQ(Said(), c.said);
        // Back requires the source slot to hold the item again, and Staged requires the target
        // slot to hold it along with a record of its page and slot of origin.
        switch (c.after) {
        case After::Kept: EXPECT_EQ(Held().pItem, item); break;
        case After::Back:
            EXPECT_EQ(Held().pItem, nullptr);
            EXPECT_EQ(Box(c.source)->GetItem(c.slot), item);
            break;
        case After::Staged:
            EXPECT_EQ(Held().pItem, nullptr);
            ASSERT_EQ(target->GetItem(c.dropSlot), item);
            EXPECT_EQ(item->byContainerType, target->byType);
            // The staged item remembers its bag page and cell, which lets it return later, as the
            // staged-item test below relies on.
            EXPECT_EQ(item->bySrcContainer, page);
            EXPECT_EQ(item->bySrcSlot, c.slot);
            break;
        }
        // A confirmation notice also hides the held item by setting bShow to 0.
        if (c.notice != 0) {
            EXPECT_TRUE(Shown(WND_NOTICE));
            EXPECT_EQ(QuorGameEngine::g_nPostMsg, c.notice);
            EXPECT_EQ(Held().bShow, 0);
        } else {
            EXPECT_FALSE(Shown(WND_NOTICE));
        }
        // What is left on the mouse goes back or is freed.
        Held().bShow = 1;
        // Runs with bShow forced back to 1 so that whatever the row left on the mouse is cleared
        // before the next row.
        Held().DeleteItem();
    }
}

// An amount typed for a stack that then goes back, or goes whole to the offer or the stash, is
// forgotten: a later plain drag of one potion from the shop buys one.
TEST_F(ItemDropRulesTest, AnAmountLeftBehindIsNotSpentByALaterPurchase)
{
    // Each row leaves the typed amount behind in a different way before a purchase is made.
    struct Case {
        const char* what;
        void (*leave)(ItemDropRulesTest&);
    };
    const Case cases[] = {
        {"back onto its own cell", [](ItemDropRulesTest& t) { t.Bag()->DropItemAt(4); }},
        {"Esc after Ok", [](ItemDropRulesTest&) { Held().Cancel(); }},
        {"into the trade offer", [](ItemDropRulesTest& t) { t.Box(kOffer)->DropItemAt(6); }},
        {"into the stash", [](ItemDropRulesTest& t) { t.Box(kStorage)->DropItemAt(6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshWindows();
        g_LocalPlayer.dwMenuTargetId = kPartner;
        g_LocalPlayer.bTradeAccepted = 0;
        g_LocalPlayer.dwTradePriceLimit = 0;
        // The stack is also set into bag cell 4, so the "own cell" row drops it onto itself.
        sItem* stack = HoldNew(ITEMBOX_INVENTORY, 4, kLoose, kUid, 23);
        stack->nCount = 30;
        ASSERT_EQ(Bag()->SetItem(4, stack), 1);
        // The amount a split or a purchase would use.
        g_LocalPlayer.dwPendingAmount = 5;
        c.leave(*this);
        // Each way of leaving must reset the amount to 0; if 5 remained, the later purchase would
        // ask for 5.
        EXPECT_EQ(g_LocalPlayer.dwPendingAmount, 0u);
        // What the server would answer: the stack leaves the mouse.
        Held().ReleaseItem();

        // A second item, class 23 with id 70, placed in shop cell 6 as the main table does for
        // held shop goods.
        sItem* potion = HoldNew(ITEMBOX_NPC_TRADE, 6, kLoose, kOther, 23);
        potion->wItemId = 70;
        ASSERT_EQ(Box(kShop)->SetItem(6, potion), 1);
        TakeSent();
        EXPECT_EQ(Bag()->DropItemAt(9), 1);
        const Sent sent = TakeSent();
        // The expected body buys one unit of id 70.
        SendNpcBuy(kPartner, 70, 1, 2, 6, 1, 255);
        const Sent expected = TakeSent();
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(expected.size(), 1u);
        EXPECT_EQ(requests_test::HexText(sent[0].second), requests_test::HexText(expected[0].second));
        Held().DeleteItem();
    }
}

TEST_F(ItemDropRulesTest, TheRulesLeaveTheirStateBehind)
{
    using QuorGameEngine::QuorInput::g_ptMouse;
    // Single walk through the state that drops leave behind, each step building on the windows and
    // items of the step before it.
    FreshWindows();
    // A split shows the rest of the stack in its cell and forgets the amount.
    sItem* stack = HoldNew(ITEMBOX_INVENTORY, 4, kLoose, kUid);
    stack->nCount = 30;
    g_LocalPlayer.dwPendingAmount = 10;
    // Pending 10 of 30 splits off 10, so cell 4 shows 30 - 10 = 20 and the amount returns to 0.
    Bag()->DropItemAt(9);
    EXPECT_EQ(Bag()->GetItem(4), stack);
    EXPECT_EQ(stack->nCount, 20);
    EXPECT_EQ(g_LocalPlayer.dwPendingAmount, 0u);

    // Dropping on the own cell closes the amount window.
    Bag()->RemoveItem(4, false);
    // The stack is taken out of cell 4 and held again, with the amount window open.
    Held().HoldItem(stack, 0);
    g_LocalPlayer.OpenWindow(WND_AMOUNT, 2);
    ASSERT_TRUE(Shown(WND_AMOUNT));
    Bag()->DropItemAt(4);
    EXPECT_FALSE(Shown(WND_AMOUNT));
    EXPECT_EQ(Bag()->GetItem(4), stack);

    // The own store's price window for the slot.
    g_ptMouse = {600, 500};
    HoldNew(ITEMBOX_INVENTORY, 5, kLoose, kUid + 1);
    windows().clear();
    // Dropping into the own store sends nothing yet: it records slot 8, hides the held item and
    // opens only the price window, in mode 0.
    EXPECT_EQ(Box(kStore)->DropItemAt(8), 1);
    EXPECT_EQ(Held().byTargetSlot, 8);
    EXPECT_EQ(Held().bShow, 0);
    EXPECT_EQ(windows(), (std::vector<std::pair<int, int>>{{WND_ITEM_PRICE, 0}}));
    EXPECT_EQ(Text(WND_ITEM_PRICE, 1), "Set a price for the item.");
    EXPECT_EQ(Text(WND_ITEM_PRICE, 2), "Selling Price");
    // g_nPostMsg is 1 for the price prompt, not one of the NOTICE_ values.
    EXPECT_EQ(QuorGameEngine::g_nPostMsg, 1);
    // The open price window holds every further drop.
    Said().clear();
    // While the price window is up, a drop into the bag is held back with "Enter the amount." and
    // still returns 1.
    EXPECT_EQ(Bag()->DropItemAt(9), 1);
    EXPECT_EQ(Said(), (Said_t{{"Enter the amount.", 0}}));
    ui->Hide(WND_ITEM_PRICE, -1);
    Held().bShow = 1;
    Held().Cancel();

    // A protected sale asks at the mouse and names no NPC on the selling tag.
    HoldNew(ITEMBOX_INVENTORY, 5, kLoose, kUid + 2)->byLook = 9;
    g_LocalPlayer.bySellLimit = 3;
    EXPECT_EQ(Box(kTag)->DropItemAt(8), 1);
    EXPECT_EQ(g_LocalPlayer.dwMenuTargetId, 0u);
    EXPECT_EQ(Text(WND_NOTICE, 3), NOTICE_TEXT_SELL_PROTECTED);
    ui->HideNotice(WND_NOTICE);
    Held().bShow = 1;
    Held().Cancel();
    g_LocalPlayer.bySellLimit = 0;
    g_LocalPlayer.dwMenuTargetId = kPartner;

    // Refining shows the fee of the materials filled, in 64 bits.
    Put(Box(kRefine), 0, kLoose, kOther, 1)->dwPrice = 4000000000u;
    sItem* stone = HoldNew(ITEMBOX_INVENTORY, 5, kLoose, kUid + 3, 25);
    stone->bySubClass = 5;
    EXPECT_EQ(Box(kRefine)->DropItemAt(1), 1);
    EXPECT_EQ(Text(WND_REFINE, 6), "1,600,000,000 jeon");
    // Sub-class 6 is still staged in slot 2 but leaves the fee at 1,600,000,000; the sub-class 5
    // stone in slot 3 then raises it to 4,800,000,000.
    sItem* second = HoldNew(ITEMBOX_INVENTORY, 6, kLoose, kUid + 4, 25);
    second->bySubClass = 6;
    EXPECT_EQ(Box(kRefine)->DropItemAt(2), 1);
    EXPECT_EQ(Box(kRefine)->GetItem(2), second);
    EXPECT_EQ(Text(WND_REFINE, 6), "1,600,000,000 jeon") << "a sub-class 6 stone leaves the fee";
    HoldNew(ITEMBOX_INVENTORY, 7, kLoose, kUid + 5, 25)->bySubClass = 5;
    EXPECT_EQ(Box(kRefine)->DropItemAt(3), 1);
    EXPECT_EQ(Text(WND_REFINE, 6), "4,800,000,000 jeon");

    // A visited store's goods ask with their name and price.
    sItem* goods = HoldNew(ITEMBOX_STORE_VISIT, 6, kLoose, kUid + 6);
    goods->strName = "Tonic";
    goods->dwPrice = 2500000;
    EXPECT_EQ(Bag()->DropItemAt(11), 1);
    EXPECT_EQ(Held().byTargetSlot, 11);
    EXPECT_EQ(Text(WND_NOTICE, 3), "Buy? |Item: Tonic|Price: 2,500,000 Jeon");
    ui->HideNotice(WND_NOTICE);
    Held().DeleteItem();

    // A shop purchase remembers its amount; a stack of 10 buys 10.
    sItem* potions = HoldNew(ITEMBOX_NPC_TRADE, 3, kLoose, kUid + 7, 23);
    potions->nCount = 10;
    g_LocalPlayer.dwPendingAmount = 4;
    Bag()->DropItemAt(11);
    EXPECT_EQ(potions->nBuyAmount, 10u);
    EXPECT_EQ(g_LocalPlayer.dwPendingAmount, 0u);
    potions->nCount = 1;
    g_LocalPlayer.dwPendingAmount = 4;
    Bag()->DropItemAt(11);
    EXPECT_EQ(potions->nBuyAmount, 4u);
    // The potions never sat in a container, so after ReleaseItem the test frees them itself.
    Held().ReleaseItem();
    delete potions;

    // An own-store item taken back remembers the cell it goes to.
    HoldNew(ITEMBOX_MY_STORE, 2, kLoose, kUid + 8);
    Bag()->DropItemAt(12);
    EXPECT_EQ(Held().byTargetSlot, 12);
    Held().DeleteItem();
    TakeSent();
}

// A drop onto an occupied imbue slot sends the staged item there back to its bag cell, or frees it
// when that cell is taken, and never overwrites the cell.
TEST_F(ItemDropRulesTest, AStagedItemInTheWayGoesBackOrIsFreed)
{
    FreshWindows();
    CItemContainer* imbue = Box(kImbue);
    Put(imbue, 0, kLoose, kOther, 1);
    // A material staged in slot 1 from bag cell 20, which meanwhile holds another item.
    sItem* staged = Put(imbue, 1, kLoose, kOther + 1, 25);
    // The staged material claims bag page 0, cell 20, which Put then fills with another item.
    staged->bySrcContainer = 0;
    staged->bySrcSlot = 20;
    sItem* occupant = Put(Bag(), 20, kLoose, kOther + 2);
    sItem* material = HoldNew(ITEMBOX_INVENTORY, 4, kLoose, kUid, 25);
    // The new material replaces the staged one in slot 1.
    EXPECT_EQ(imbue->DropItemAt(1), 1);
    EXPECT_EQ(imbue->GetItem(1), material);
    EXPECT_EQ(Bag()->GetItem(20), occupant) << "the staged copy is freed, not written over the cell";
    // With its cell free it goes back there.
    sItem* again = HoldNew(ITEMBOX_INVENTORY, 5, kLoose, kUid + 1, 25);
    EXPECT_EQ(imbue->DropItemAt(1), 1);
    EXPECT_EQ(imbue->GetItem(1), again);
    EXPECT_EQ(Bag()->GetItem(4), material);
    EXPECT_EQ(material->byContainerType, ITEMBOX_INVENTORY);
}

// Held money is dropped from the bag or the own offer into each target, and the test checks the
// trade requests sent and the amount left on the mouse.
TEST_F(ItemDropRulesTest, MoneyMovesBetweenTheBagAndTheOwnOffer)
{
    FreshWindows();
    struct Case {
        const char* what;
        BYTE source;
        int target;
        std::function<void()> sends;
        DWORD heldAfter;
    };
    const Case cases[] = {
        {"bag to bag", ITEMBOX_INVENTORY, kBag0, nullptr, 0},
        {"bag to the own offer", ITEMBOX_INVENTORY, kOffer, [] { SendTradeMoneyAdd(kPartner, 700); }, 700},
        {"own offer to the bag", ITEMBOX_TRADE_MINE, kBag0, [] { SendTradeMoneyRemove(kPartner, 700); }, 700},
        {"bag to the storage", ITEMBOX_INVENTORY, kStorage, nullptr, 700},
    };
    // Set for every row, yet the offer rows still expect their requests, so the accepted-trade
    // refusal seen for items is not applied to these money drops.
    g_LocalPlayer.bTradeAccepted = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row holds 700 from the given source and drops it at cell 3; bag to bag leaves 0
        // held, while the offer and storage rows keep 700.
        Held().HoldMoney(700);
        Held().SetMoneySource(c.source);
        TakeSent();
        EXPECT_EQ(Box(c.target)->DropMoneyAt(3), 1);
        const Sent sent = TakeSent();
        if (c.sends)
            c.sends();
        EXPECT_EQ(sent, TakeSent());
        EXPECT_EQ(Held().pMoney->dwAmount, c.heldAfter);
        Held().ClearMoney();
    }
    // Without a partner clicked, the requester is the partner.
    g_LocalPlayer.dwMenuTargetId = 0;
    Held().HoldMoney(5);
    Held().SetMoneySource(ITEMBOX_TRADE_MINE);
    Bag()->DropMoneyAt(255);
    const Sent sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(requests_test::HexText(sent[0].second),
              requests_test::HexText(Body().u32(requests_test::kRequesterId).u32(5).Body()));
    Held().ClearMoney();
}

} // namespace
} // namespace item_windows_test
