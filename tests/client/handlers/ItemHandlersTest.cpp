// The item replies: result texts, items added, moved, counted, broken and read again, the
// repair's warning reset and the ground item removal list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../interface/ItemWindowsFixture.h"
#include "CharacterFixture.h"
#include "MessageBuilder.h"
#include "handlers/ImbueHandlers.h"
#include "handlers/ItemHandlers.h"
#include "handlers/ItemMessages.h"
#include "net/Packet.h"
#include "world/NpcInfo.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/ItemWriter.h"

namespace item_windows_test {
namespace {

using quortest::MessageBuilder;
using Notes = std::vector<std::pair<std::string, int>>;

// Collects each system message as its text and colour. The hooks are lambdas without captures,
// converted to plain function pointers, so the storage has to be static.
Notes& notes()
{
    static Notes list;
    return list;
}
// Collects sound ids from the sound hook, kept static for the same reason as the message list.
std::vector<int>& sounds()
{
    static std::vector<int> list;
    return list;
}

// A type row with id 700, icon 5001, size 1 by 1, class 8 and subclass 0. The move test uses it to
// show that wearing an item of this type closes the portals.
constexpr ItemTypeRow kEventItem{700, 5001, 1, 1, 8, 0};

class ItemHandlersTest : public ItemWindowsTest {
protected:
    // Installs both hooks and rebuilds the item type table in memory from kTypes plus the event
    // row. A failed load stops the test at SetUp.
    void SetUp() override
    {
        ItemWindowsTest::SetUp();
        notes().clear();
        sounds().clear();
        g_pfnSystemMessageHook = [](const char* text, int colour) { notes().emplace_back(text, colour); };
        g_pfnPlaySoundHook = [](int id) { sounds().push_back(id); };
        // The fixture's types and an event item.
        IndexFileWriter types(14, 1);
        for (const ItemTypeRow& t : kTypes)
            types.AddRow({{t.id, t.icon, t.width, t.height, t.cls, t.subClass}, {"type " + std::to_string(t.id)}});
        types.AddRow({{kEventItem.id, kEventItem.icon, 1, 1, kEventItem.cls, 0}, {"event"}});
        const std::vector<std::uint8_t> bytes = types.Bytes();
        ASSERT_EQ(g_idxItemType.LoadFromMemory(bytes.data(), bytes.size()), 1);
    }
    // Removes the hooks and restores the player fields that the tests change, the portal flag and
    // the pending page and slot, before the base fixture tears down.
    void TearDown() override
    {
        g_pfnSystemMessageHook = nullptr;
        g_pfnPlaySoundHook = nullptr;
        g_LocalPlayer.bPortalAllowed = 1;
        g_LocalPlayer.byPendingItemPage = 0;
        g_LocalPlayer.byPendingItemSlot = 0;
        ItemWindowsTest::TearDown();
    }
    // Frames the body into a packet and calls the handler directly. Each handler must return 1,
    // even for cut, refused or empty bodies.
    static void Handle(int (*handler)(CPacket*), const MessageBuilder& body)
    {
        CPacket packet;
        body.Frame(packet, 0x4200);
        EXPECT_EQ(handler(&packet), 1);
    }
    // Puts the item into the container's slot and picks it up again, as a press does.
    static sItem* PickUp(CItemContainer* box, BYTE slot, sItem* item, BYTE page = 0)
    {
        // Sets the page before SetItem, so the item enters the container with the page already in
        // place.
        item->byPage = page;
        // If either step fails no container owns the item, so it is deleted and the caller gets
        // null. On success, RemoveItem with false keeps the item alive for the mouse to hold.
        if (box->SetItem(slot, item) != 1 || box->RemoveItem(slot, false) != 1) {
            delete item;
            return nullptr;
        }
        Held().HoldItem(item, 1);
        // Drops the pickup's own sounds, so later checks see only what the handler plays.
        sounds().clear();
        return item;
    }
    static std::vector<BYTE> Wire(const QuorTools::WireItem& item) { return QuorTools::BuildItem(item); }
};

// Builds the wire form of an item from a type row, with the given uid and count and the name
// "wire".
QuorTools::WireItem Wired(const ItemTypeRow& type, DWORD uid, WORD count = 1)
{
    QuorTools::WireItem item;
    item.dwUid = uid;
    item.byClass = static_cast<std::uint8_t>(type.cls);
    item.wTypeId = static_cast<std::uint16_t>(type.id);
    item.strName = "wire";
    item.wCount = count;
    return item;
}

TEST_F(ItemHandlersTest, ResultsAddTheirTextsInTheirColours)
{
    struct Case {
        int (*handler)(CPacket*);
        MessageBuilder body;
        Notes expected;
    };
    // Shows the deposited 1234567 written with thousands separators in the text.
    const std::string deposit = "You have deposited 1,234,567 Jeon into your money bag.";
    const std::string withdrawal = "You withdrew and put 5 Jeon in your sack.";
    const Case cases[] = {
        {OnItemPickup, MessageBuilder().u8(1), {{"Your bag is full.", 2}}},
        {OnItemPickup, MessageBuilder().u8(3), {{"You don't have a right to get it", 2}}},
        {OnItemPickup, MessageBuilder().u8(0), {}},
        {OnItemUseOn, MessageBuilder().u8(4), {{"error(4)", 2}}},
        {OnRecallPointSet, MessageBuilder().u8(0), {{"Current location has been recorded.", 0}}},
        {OnRecallPointSet, MessageBuilder(), {}}, // a missing result is no result
        {OnMoneyBag, MessageBuilder().u8(0).u8(1).u32(1234567), {{deposit, 0}}},
        {OnMoneyBag, MessageBuilder().u8(0).u8(2).u32(5), {{withdrawal, 0}}},
        {OnMoneyBag, MessageBuilder().u8(4), {{"Your money bag can hold up to 100 million Jeon.", 0}}},
        {OnMoneyBag, MessageBuilder(), {{"Error", 2}}},
        {OnItemRepairByItem, MessageBuilder(), {}},
        {OnItemRepairByItem, MessageBuilder().u8(10).u32(0), {{"Repar only in your bag ", 2}}},
        {OnItemRepair, MessageBuilder().u8(0).u32(250), {{"Completed the repairing. Paid repair fee 250 Jeon", 0}}},
        {OnGatherResult, MessageBuilder().u8(0).u8(0), {{"Gathering Resources ", 0}}},
        {OnItemRecover, MessageBuilder().u8(255), {{"Internal error.", 2}}},
        {OnItemRecover, MessageBuilder(), {}},
        {OnSpecialItemRefused,
         MessageBuilder().u8(2),
         {{"\xC1\xB6\xB0\xC7 \xBA\xCE\xC1\xB7\xC0\xB8\xB7\xCE \xBB\xE7\xBF\xEB \xBA\xD2\xB0\xA1.", 2}}},
        {OnSkillBook,
         MessageBuilder().u8(15).str("x"),
         {{"You already get one Dragon Attack.", 2}, {"Dragon Attack can be trained only one of four", 2}}},
        {OnSkillBook, MessageBuilder().u8(11).str(""), {{"Reduced 5 Notoriety level", 0}}},
        {OnItemMove,
         MessageBuilder().u8(11).u8(1).u8(0).u8(1).u8(1),
         {{"Today is the last day to use the event item.", 0}}},
        {OnItemBroken,
         MessageBuilder().u8(7).u8(0).u8(20),
         {{"\xB3\xB6 \xBE\xC6\xC0\xCC\xC5\xDB\xC0\xCC \xBE\xC6\xC0\xCC\xC5\xDB \xB3\xBB\xB1\xB8\xB5\xB5 "
           "\xBC\xD2\xBD\xC7\xB7\xCE \xC6\xC4\xBC\xD5\xB5\xC7\xBE\xFA\xBD\xC0\xB4\xCF\xB4\xD9.",
           2}}},
    };
    // Traces by index because the handler pointer has no name to print.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        notes().clear();
        Handle(cases[i].handler, cases[i].body);
        EXPECT_EQ(notes(), cases[i].expected);
    }
}

TEST_F(ItemHandlersTest, AddedItemsGoToTheirContainersAndOthersAreDeleted)
{
    struct Case {
        BYTE location;
        BYTE slot;
        int container; // -1: taken by none (deleted, which the sanitizer checks)
        BYTE containerSlot;
    };
    // Each case is location, slot, container index and slot there. For example, location 0 slot 38
    // lands in equipment slot 2, location 1 slot 3 in bag page 0 slot 3 and location 2 slot 7 in
    // page 1 slot 7. Location 0 slot 5, location 3 and slot 200 are taken by no container.
    const Case cases[] = {{0, 38, 2, 2}, {0, 5, -1, 0}, {1, 3, 0, 3}, {2, 7, 1, 7}, {3, 1, -1, 0}, {1, 200, -1, 0}};
    DWORD uid = 900;
    for (const Case& c : cases) {
        // Traces the location and slot as one number, so location 1 slot 3 shows as 1003.
        SCOPED_TRACE(int(c.location) * 1000 + c.slot);
        // A new uid for each case, so no item left by an earlier case can match the search.
        ++uid;
        Handle(OnItemAdd, MessageBuilder().u8(c.location).u8(c.slot).raw(Wire(Wired(kRing, uid))));
        for (int index : {0, 1, 2}) {
            const sItem* found = g_LocalPlayer.Container(index)->FindItemByUid(uid);
            if (index != c.container) {
                EXPECT_EQ(found, nullptr) << index;
                continue;
            }
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found, g_LocalPlayer.Container(index)->GetItem(c.containerSlot));
            // Container 2 holds equipment items. The bag pages hold inventory items whose page
            // equals the container index.
            EXPECT_EQ(found->byContainerType, index == 2 ? ITEMBOX_EQUIP : ITEMBOX_INVENTORY);
            if (index != 2) {
                EXPECT_EQ(found->byPage, index);
            }
        }
    }
}

TEST_F(ItemHandlersTest, AnAddCutShortAddsNothing)
{
    CItemContainer* bag = g_LocalPlayer.Container(0);
    MessageBuilder const whole = MessageBuilder().u8(1).u8(3).raw(Wire(Wired(kRing, 950)));
    // Cuts the body after one byte, after two bytes and one byte short of the end. None of these
    // adds an item, and the whole body then adds uid 950 to cell 3.
    for (std::size_t size : {std::size_t{1}, std::size_t{2}, whole.Size() - 1}) {
        SCOPED_TRACE(size);
        Handle(OnItemAdd, whole.Cut(size));
        EXPECT_EQ(bag->GetItem(3), nullptr);
    }
    Handle(OnItemAdd, whole);
    ASSERT_NE(bag->GetItem(3), nullptr);
    EXPECT_EQ(bag->GetItem(3)->dwUid, 950u);
}

TEST_F(ItemHandlersTest, MovesSwapWithTheTargetAndEndTheDrag)
{
    CItemContainer* bag = Bag();
    CItemContainer* equip = Equipment();
    // Bag to bag onto an occupied cell: the cell's item goes where the moved one came from.
    sItem* other = MakeItem(kRing, 2);
    ASSERT_EQ(bag->SetItem(9, other), 1);
    sItem* ring = PickUp(bag, 4, MakeItem(kRing, 1));
    ASSERT_NE(ring, nullptr);
    // Result 0 moves the held ring from bag slot 4 to cell 9. The item there goes to cell 4, the
    // drag ends and exactly one pickup sound plays.
    Handle(OnItemMove, MessageBuilder().u8(0).u8(1).u8(4).u8(2).u8(9));
    EXPECT_EQ(bag->GetItem(9), ring);
    EXPECT_EQ(bag->GetItem(4), other);
    EXPECT_EQ(Held().HasItem(), 0);
    EXPECT_EQ(sounds(), (std::vector<int>{kSoundPickedUp}));

    // An event item worn closes the portals; broken there, it opens them again.
    sItem* event = PickUp(bag, 5, MakeItem(kEventItem, 3));
    ASSERT_NE(event, nullptr);
    // Moving the event item into equipment slot 4 clears bPortalAllowed. The break message for
    // that slot removes the item and sets the flag back to 1.
    Handle(OnItemMove, MessageBuilder().u8(0).u8(1).u8(5).u8(0).u8(4));
    EXPECT_EQ(equip->GetItem(4), event);
    EXPECT_EQ(g_LocalPlayer.bPortalAllowed, 0);
    Handle(OnItemBroken, MessageBuilder().u8(0).u8(4).u8(0));
    EXPECT_EQ(equip->GetItem(4), nullptr);
    EXPECT_EQ(g_LocalPlayer.bPortalAllowed, 1);

    // Equipment to equipment swaps the two slots.
    sItem* worn = MakeItem(kRing, 4);
    ASSERT_EQ(equip->SetItem(1, worn), 1);
    sItem* moved = PickUp(equip, 6, MakeItem(kRing, 5));
    ASSERT_NE(moved, nullptr);
    // Equipment slot 6 to slot 1 swaps the two items, and the one pushed out records slot 6 as its
    // new bySlot.
    Handle(OnItemMove, MessageBuilder().u8(0).u8(0).u8(6).u8(0).u8(1));
    EXPECT_EQ(equip->GetItem(1), moved);
    EXPECT_EQ(equip->GetItem(6), worn);
    EXPECT_EQ(worn->bySlot, 6);

    // Nothing held: nothing moves and no sound plays.
    sounds().clear();
    // With nothing held, the move leaves the ring in cell 9 and plays no sound.
    Handle(OnItemMove, MessageBuilder().u8(0).u8(1).u8(9).u8(1).u8(10));
    EXPECT_EQ(bag->GetItem(9), ring);
    EXPECT_TRUE(sounds().empty());
}

// How many slots of the container hold the record.
long SlotsHolding(const CItemContainer* box, const sItem* item)
{
    // Counts the raw vecItems entries equal to the pointer. GetItem differs here, because it also
    // returns an item for a cell it only covers.
    return std::count(box->vecItems.begin(), box->vecItems.end(), item);
}

TEST_F(ItemHandlersTest, MovesOntoOccupiedCellsLeaveEveryRecordInOneSlot)
{
    CItemContainer* bag = Bag();
    CItemSlotList* equip = Equipment();
    // Onto a cell that a two-wide item only covers: that item leaves from its own anchor.
    sItem* sword = MakeItem(kSword, 1);
    // The sword is anchored at 0 but GetItem also finds it at cell 7, so cell 7 is one the sword
    // covers without being its anchor.
    ASSERT_EQ(bag->SetItem(0, sword), 1);
    ASSERT_EQ(bag->GetItem(7), sword);
    sItem* ring = PickUp(bag, 20, MakeItem(kRing, 2));
    ASSERT_NE(ring, nullptr);
    // Dropping the ring on cell 7 sends the sword to cell 20, where the ring came from. Each of
    // the two items then sits in exactly one entry.
    Handle(OnItemMove, MessageBuilder().u8(0).u8(1).u8(20).u8(1).u8(7));
    EXPECT_EQ(SlotsHolding(bag, sword), 1);
    EXPECT_EQ(bag->vecItems[20], sword);
    EXPECT_EQ(sword->bySlot, 20);
    EXPECT_EQ(bag->vecItems[7], ring);
    EXPECT_EQ(SlotsHolding(bag, ring), 1);
    EXPECT_EQ(Held().HasItem(), 0);

    // From the equipment onto an occupied bag cell: the two change places, as a wear from the
    // bag does; the bag's item is neither deleted nor lost.
    sItem* hat = PickUp(equip, 3, MakeItem(kHat, 3));
    ASSERT_NE(hat, nullptr);
    // The hat from equipment slot 3 takes bag cell 7. The ring there moves to equipment slot 3 as
    // an equipment item, and no bag entry still points at it.
    Handle(OnItemMove, MessageBuilder().u8(0).u8(0).u8(3).u8(1).u8(7));
    EXPECT_EQ(bag->vecItems[7], hat);
    EXPECT_EQ(hat->byContainerType, ITEMBOX_INVENTORY);
    ASSERT_EQ(equip->GetItem(3), ring);
    EXPECT_EQ(ring->byContainerType, ITEMBOX_EQUIP);
    EXPECT_EQ(ring->bySlot, 3);
    EXPECT_EQ(SlotsHolding(bag, ring), 0);
    EXPECT_EQ(Held().HasItem(), 0);
}

TEST_F(ItemHandlersTest, ShopGoodsOnTheMouseAreNeverPlacedIntoAnotherContainer)
{
    // The goods stay the shop grid's while held: a second owner would free them twice.
    g_LocalPlayer.OpenItemWindow(ITEMBOX_NPC_TRADE);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_GATHERING);
    // Containers 3, 10 and 7 are the shop grid, the gathering pocket and the imbue list. Each must
    // exist for its case.
    CItemContainer* shop = g_LocalPlayer.Container(3);
    CItemContainer* pocket = g_LocalPlayer.Container(10);
    CItemContainer* imbue = g_LocalPlayer.Container(7);
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(pocket, nullptr);
    ASSERT_NE(imbue, nullptr);
    sItem* goods = MakeItem(kRing, 40);
    ASSERT_EQ(shop->SetItem(5, goods), 1);
    struct Case {
        const char* what;
        int (*handler)(CPacket*);
        MessageBuilder body;
        const CItemContainer* target;
        int slot;
    };
    // The extract and pocket bodies name uid 40, the goods' own id. Each handler therefore finds
    // the held goods and must still leave them in the shop.
    const Case cases[] = {
        {"move", OnItemMove, MessageBuilder().u8(0).u8(1).u8(5).u8(1).u8(10), Bag(), 10},
        {"extract", OnItemExtract, MessageBuilder().u8(0).u32(40).u8(1).u8(10).u8(0), Bag(), 10},
        {"pocket", OnGatherPocket, MessageBuilder().u8(0).u32(40).u8(2).u8(1).u8(5), pocket, 2},
        {"imbue", OnImbuePut, MessageBuilder().u8(0), imbue, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Holds the same goods for each case. ReleaseItem at the end drops them from the mouse
        // without freeing them, so the next case can hold them again.
        Held().HoldItem(goods, 1);
        Handle(c.handler, c.body);
        EXPECT_EQ(c.target->GetItem(c.slot), nullptr);
        EXPECT_EQ(shop->GetItem(5), goods);
        EXPECT_EQ(SlotsHolding(shop, goods), 1);
        Held().ReleaseItem();
    }
}

TEST_F(ItemHandlersTest, RefusedMovesPutTheItemBack)
{
    CItemContainer* bag = Bag();
    struct Case {
        BYTE result;
        BYTE target;
        BYTE targetSlot;
        Notes expected;
    };
    // Result 20 has a text in colour 2, and result 99 has none. Result 0 with target slot 200 is
    // refused by the client even though the server accepted the move.
    const Case cases[] = {
        {20, 0, 3, {{"Put down clothes before hat", 2}}},
        {99, 0, 3, {}},
        {0, 0, 200, {}}, // a slot past the list: accepted by the server, refused here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.result));
        notes().clear();
        sounds().clear();
        // A new hat for each case, because the previous case freed it with RemoveItem(2, true).
        sItem* hat = PickUp(bag, 2, MakeItem(kHat, 7));
        ASSERT_NE(hat, nullptr);
        Handle(OnItemMove, MessageBuilder().u8(c.result).u8(1).u8(2).u8(c.target).u8(c.targetSlot));
        EXPECT_EQ(notes(), c.expected);
        EXPECT_EQ(Held().HasItem(), 0);
        EXPECT_EQ(bag->GetItem(2), hat);
        // The alert colour sounds too.
        EXPECT_EQ(sounds(), std::vector<int>(c.expected.empty() ? 1 : 2, kSoundPutBack));
        bag->RemoveItem(2, true);
    }
}

TEST_F(ItemHandlersTest, CountsReachOnlyNumberedContainers)
{
    sItem* first = MakeItem(kRing, 1);
    sItem* second = MakeItem(kRing, 2);
    sItem* worn = MakeItem(kRing, 3);
    ASSERT_EQ(Bag(0)->SetItem(1, first), 1);
    ASSERT_EQ(Bag(1)->SetItem(1, second), 1);
    ASSERT_EQ(Equipment()->SetItem(1, worn), 1);
    struct Case {
        int number;
        std::vector<int> counts; // first, second, worn
    };
    // The first byte picks the container whose slot 1 gets count 19. 1 reaches bag page 0, 2
    // reaches page 1 and 3 reaches the equipment. Every other number tried changes nothing.
    const Case cases[] = {
        {0, {1, 1, 1}},  {1, {19, 1, 1}}, {2, {1, 19, 1}}, {3, {1, 1, 19}}, {10, {1, 1, 1}},
        {14, {1, 1, 1}}, {19, {1, 1, 1}}, {20, {1, 1, 1}}, {21, {1, 1, 1}}, {255, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Resets all three counts to 1 so each case shows only the change its own number makes.
        first->nCount = second->nCount = worn->nCount = 1;
        Handle(OnItemCount, MessageBuilder().u8(c.number).u8(1).u32(0).u16(19));
        EXPECT_EQ((std::vector<int>{first->nCount, second->nCount, worn->nCount}), c.counts);
    }
}

TEST_F(ItemHandlersTest, BreaksAndRefreshesTouchTheHeldItemOnlyWhenItCameFromThatSlot)
{
    CItemContainer* bag = Bag();
    CItemContainer* equip = Equipment();
    // The drop's confirmation: the held item came from the named cell.
    ASSERT_NE(PickUp(bag, 8, MakeItem(kRing, 1)), nullptr);
    // The held item came from bag cell 8, so the break for cell 8 ends the drag.
    Handle(OnItemBroken, MessageBuilder().u8(1).u8(8).u8(0));
    EXPECT_EQ(Held().HasItem(), 0);

    // An unrelated dragged item survives a worn item breaking.
    sItem* worn = MakeItem(kRing, 2);
    ASSERT_EQ(equip->SetItem(3, worn), 1);
    sItem* dragged = PickUp(bag, 9, MakeItem(kRing, 3));
    ASSERT_NE(dragged, nullptr);
    // Breaking equipment slot 3 empties it and adds the durability line in colour 2. The ring
    // dragged from bag cell 9 stays on the mouse.
    Handle(OnItemBroken, MessageBuilder().u8(0).u8(3).u8(7));
    EXPECT_EQ(equip->GetItem(3), nullptr);
    EXPECT_EQ(Held().pItem, dragged);
    EXPECT_EQ(notes(), (Notes{{"Item is broken by no Durability", 2}}));

    // A refresh of another slot does not overwrite it; one of its own slot does.
    QuorTools::WireItem wire = Wired(kRing, 3, 4);
    wire.dwPrice = 77;
    // A refresh for cell 20 leaves the dragged item alone. The refresh for cell 9, its source,
    // rereads its price as 77 and its count as 4.
    Handle(OnItemRefresh, MessageBuilder().u8(1).u8(20).raw(Wire(wire)));
    EXPECT_EQ(dragged->dwPrice, 0u);
    Handle(OnItemRefresh, MessageBuilder().u8(1).u8(9).raw(Wire(wire)));
    EXPECT_EQ(dragged->dwPrice, 77u);
    EXPECT_EQ(dragged->nCount, 4);
    // A slot's own item is read again in place.
    sItem* lying = MakeItem(kRing, 4);
    ASSERT_EQ(bag->SetItem(12, lying), 1);
    wire.dwPrice = 88;
    // The item lying in cell 12 is rewritten in place, and the dragged item keeps its price of 77.
    Handle(OnItemRefresh, MessageBuilder().u8(1).u8(12).raw(Wire(wire)));
    EXPECT_EQ(lying->dwPrice, 88u);
    EXPECT_EQ(dragged->dwPrice, 77u);
    // Frees the dragged item, which no container owns.
    Held().DeleteItem();
}

TEST_F(ItemHandlersTest, DurabilityChangesReachTheShownPageAndTheRepairRearmsItsSlot)
{
    sItem* onFirst = MakeItem(kRing, 11);
    sItem* worn = MakeItem(kRing, 12);
    ASSERT_EQ(Bag(0)->SetItem(0, onFirst), 1);
    ASSERT_EQ(Equipment()->SetItem(5, worn), 1);
    g_LocalPlayer.byInvenPage = 1;
    // The item lies on bag page 0 while page 1 is shown, so this change does not reach it.
    Handle(OnItemDurability, MessageBuilder().u32(11).u8(0).u8(1).u8(0).u16(40));
    EXPECT_EQ(onFirst->wDurability, 0); // kept: the page shown is searched
    g_LocalPlayer.byInvenPage = 0;
    Handle(OnItemDurability, MessageBuilder().u32(11).u8(0).u8(2).u8(0).u16(40));
    EXPECT_EQ(onFirst->wDurability, 40);
    Handle(OnItemDurability, MessageBuilder().u32(12).u8(0).u8(0).u8(0).u16(41));
    EXPECT_EQ(worn->wDurability, 41);

    worn->wDurabilityWarnLevel = 20;
    // The pending page 0 and slot 5 name the worn ring. A successful repair raises its warning
    // level from 20 to 100, and result 2 clears the pending slot.
    g_LocalPlayer.byPendingItemPage = 0;
    g_LocalPlayer.byPendingItemSlot = 5;
    Handle(OnItemRepair, MessageBuilder().u8(0).u32(10));
    EXPECT_EQ(worn->wDurabilityWarnLevel, 100);
    Handle(OnItemRepair, MessageBuilder().u8(2).u32(0));
    EXPECT_EQ(g_LocalPlayer.byPendingItemSlot, 0);

    worn->strName = "Ring";
    notes().clear();
    // Slot 5 holds the named ring and gets a warning line that shows 9. Slot 6 is empty, so its
    // warning adds nothing.
    Handle(OnDurabilityWarning, MessageBuilder().u8(5).u16(0).u16(9));
    Handle(OnDurabilityWarning, MessageBuilder().u8(6).u16(0).u16(9));
    EXPECT_EQ(notes(), (Notes{{"'Ring' 9  durability remaining.", 0}}));
}

TEST(GroundItemRemoveList, ReadsNoMoreIdsThanTheBodyHolds)
{
    struct Case {
        MessageBuilder body;
        std::vector<DWORD> ids;
        bool read;
    };
    // A count of 0xFFFFFFFF still reads only the two ids present. A count of 1 reads one id. A
    // count of 3 with one whole id and two loose bytes keeps just that id. An empty body fails to
    // read.
    const Case cases[] = {
        {MessageBuilder().u32(0xFFFFFFFF).u32(7).u32(8), {7, 8}, true},
        {MessageBuilder().u32(1).u32(7).u32(8), {7}, true},
        {MessageBuilder().u32(3).u32(7).u16(8), {7}, true},
        {MessageBuilder(), {}, false},
    };
    for (const Case& c : cases) {
        CPacket packet;
        c.body.Frame(packet, 0x4207);
        GroundItemRemoveListMessage message;
        EXPECT_EQ(Read(packet, message), c.read);
        EXPECT_EQ(message.objectIds, c.ids);
    }
}

TEST_F(ItemHandlersTest, PocketMovesTakeTheBagItemOrTheHeldOneWithThatId)
{
    g_LocalPlayer.OpenItemWindow(ITEMBOX_GATHERING);
    CItemContainer* pocket = g_LocalPlayer.Container(10);
    ASSERT_NE(pocket, nullptr);
    CItemContainer* bag = Bag();
    // Nothing held: the bag item with the id goes into the pocket.
    sItem* ore = MakeItem(kRing, 31);
    ASSERT_EQ(bag->SetItem(6, ore), 1);
    // With nothing held, the bag item with id 31 from cell 6 goes into pocket slot 2.
    Handle(OnGatherPocket, MessageBuilder().u8(0).u32(31).u8(2).u8(1).u8(6));
    EXPECT_EQ(bag->GetItem(6), nullptr);
    EXPECT_EQ(pocket->GetItem(2), ore);
    // And back out into the second page.
    Handle(OnItemExtract, MessageBuilder().u8(0).u32(31).u8(2).u8(4).u8(2));
    EXPECT_EQ(pocket->GetItem(2), nullptr);
    EXPECT_EQ(Bag(1)->GetItem(4), ore);
    EXPECT_EQ(ore->byPage, 1);

    // A held item with another id stays held; the one with the id goes in.
    sItem* held = PickUp(bag, 7, MakeItem(kRing, 32));
    ASSERT_NE(held, nullptr);
    // The held item has id 32, so a message for id 99 leaves it on the mouse, and the one for 32
    // places it in pocket slot 3.
    Handle(OnGatherPocket, MessageBuilder().u8(0).u32(99).u8(3).u8(1).u8(7));
    EXPECT_EQ(Held().pItem, held);
    Handle(OnGatherPocket, MessageBuilder().u8(0).u32(32).u8(3).u8(1).u8(7));
    EXPECT_EQ(Held().HasItem(), 0);
    EXPECT_EQ(pocket->GetItem(3), held);

    // A refusal names its reason and puts a held item back.
    sItem* other = PickUp(bag, 8, MakeItem(kRing, 33));
    ASSERT_NE(other, nullptr);
    notes().clear();
    // A refusal alone, result 3, is enough to add the text and return the held item to cell 8.
    Handle(OnItemExtract, MessageBuilder().u8(3));
    EXPECT_EQ(notes(), (Notes{{"Your bag is full.", 2}}));
    EXPECT_EQ(Held().HasItem(), 0);
    EXPECT_EQ(bag->GetItem(8), other);
}

TEST_F(ItemHandlersTest, RebirthRefusalsAndTheOwnCharacterWithoutItsEntry)
{
    // Result 3 adds two lines in colour 2.
    Handle(OnRebirth, MessageBuilder().u8(3));
    EXPECT_EQ(notes(), (Notes{{"Can't Rebirth due to lack of space in your bag", 2},
                              {"Save enough space in your bag, then try again.", 2}}));
    notes().clear();
    g_LocalPlayer.dwCharId = 42;
    g_LocalPlayer.OpenItemWindow(ITEMBOX_GATHERING);
    // The reply for id 42, the local player's own id, adds no line and leaves the gathering
    // container active. Id 43 matches no player and changes nothing.
    Handle(OnRebirth, MessageBuilder().u8(0).u32(42).u8(1));
    Handle(OnRebirth, MessageBuilder().u8(0).u32(43).u8(1)); // no such player
    EXPECT_TRUE(notes().empty());
    EXPECT_NE(g_LocalPlayer.Container(10)->IsActive(), 0);
    // Restores the character id so later tests do not see 42.
    g_LocalPlayer.dwCharId = 0;
}

// Ground items: a character package with one model and item types that lie as it, or as a
// model the package does not have.
class GroundItemsTest : public ItemHandlersTest {
protected:
    // The model id of the only body in the package. Type rows naming it can lie on the ground, and
    // other models cannot.
    static constexpr int kModel = 790;
    void SetUp() override
    {
        ItemHandlersTest::SetUp();
        // Stops here if the base SetUp failed, because the steps below rely on its state.
        if (HasFatalFailure())
            return;
        // Writes a package holding one body of kModel into the test folder and loads it as the
        // only character package.
        const std::string path = dir.Str() + "/ground.qpc";
        ASSERT_TRUE(QuorTools::WriteQpc(path, {CharFixture::Body(kModel, 61000)}));
        const char* names[] = {path.c_str()};
        ASSERT_EQ(QuorGameEngine::InitializeCharacter(names, 1), 1);
        // Replaces the type table with four rows: a ring and a ring whose model the package lacks
        // (class 7), money (class 24) and a potion (class 19).
        IndexFileWriter types(14, 1);
        auto row = [&types](int id, int cls, int sub, int model) {
            types.AddRow({{id, 5001, 1, 1, cls, sub, 0, model, 1, 0, 0, 0, 0, 0}, {"table " + std::to_string(id)}});
        };
        row(10, 7, 0, kModel); // a ring
        row(11, 7, 0, 12345); // a ring without its model
        row(12, 24, 0, kModel); // money
        row(13, 19, 0, kModel); // a potion
        const std::vector<std::uint8_t> bytes = types.Bytes();
        ASSERT_EQ(g_idxItemType.LoadFromMemory(bytes.data(), bytes.size()), 1);
    }
    // Clears the world objects and pets first, then releases the characters and closes the package
    // files, before the base fixture tears down.
    void TearDown() override
    {
        g_WorldObjectTable.RemoveAll();
        g_PetManager.Clear();
        QuorGameEngine::ReleaseCharacterAll();
        QuorGameEngine::CloseCharacterPakFileAll();
        ItemHandlersTest::TearDown();
    }
    struct Drop {
        DWORD objectId;
        BYTE itemClass;
        WORD typeId;
        const char* name;
        DWORD count;
        DWORD ownerId = 0;
        BYTE ownerKind = 0;
        BYTE highlight = 0;
    };
    // Result 0 and a 16-bit count, then each record in turn. A record holds map 7, two 16-bit
    // values, a byte, the object id, class, type, name, uid (object id plus 1000), count, owner,
    // owner kind, highlight and a final 3. The final 3 comes back as byNameMark.
    static MessageBuilder DropBody(const std::vector<Drop>& drops)
    {
        MessageBuilder body;
        body.u8(0).u16(static_cast<std::uint32_t>(drops.size()));
        for (const Drop& d : drops)
            body.u32(7)
                .u16(100)
                .u16(200)
                .u8(0)
                .u32(d.objectId)
                .u8(d.itemClass)
                .u16(d.typeId)
                .str(d.name)
                .u32(d.objectId + 1000)
                .u32(d.count)
                .u32(d.ownerId)
                .u8(d.ownerKind)
                .u8(d.highlight)
                .u8(3);
        return body;
    }
    // Looks up the object under the item key of the id. It returns null when the object is absent,
    // for example because it was removed or never placed.
    static CCharacter* Ground(DWORD objectId)
    {
        CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(objectId, OBJ_ITEM));
        return entry != nullptr ? entry->pObject : nullptr;
    }
};

TEST_F(GroundItemsTest, DropsLieAsLabelledObjectsAndAMissingModelSkipsOnlyItsRecord)
{
    // Record 2 uses the type without a model and is skipped, while the other four are placed.
    Handle(OnGroundItemDrop, DropBody({{1, 7, 10, "ring", 1, 55, 1, 1},
                                       {2, 7, 11, "lost", 1},
                                       {3, 24, 12, "money", 1500},
                                       {4, 19, 13, "potion", 5},
                                       {5, 7, 10, "rings", 5, 0, 4}}));
    EXPECT_EQ(Ground(2), nullptr);
    struct Case {
        DWORD id;
        const char* label;
        DWORD owner;
        DWORD nameColour;
    };
    // Money shows as "1500Jeon". The dropped potion shows its name without its count, and the
    // rings show their count of 5. Only record 1, with owner 55, kind 1 and highlight 1, gets
    // 0xFF64FFFF, and the others keep 0xFFFFFFC8.
    const Case cases[] = {{1, "ring", 55, 0xFF64FFFF},
                          {3, "1500Jeon", 0, 0xFFFFFFC8},
                          {4, "potion", 0, 0xFFFFFFC8},
                          {5, "rings 5", 0, 0xFFFFFFC8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CCharacter* object = Ground(c.id);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->strName, c.label);
        EXPECT_EQ(object->dwOwnerId, c.owner);
        EXPECT_EQ(object->dwNameColor, c.nameColour);
        EXPECT_EQ(object->byKind, OBJ_ITEM);
        EXPECT_EQ(object->bGroundEffect, 1);
        EXPECT_EQ(object->byNameMark, 3);
        const auto* item = static_cast<const sItem*>(object->pUserData);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->dwObjectId, c.id);
        EXPECT_EQ(item->dwMapId, 7u);
        EXPECT_EQ(item->dwUid, c.id + 1000);
    }
    // The same object again: refused by the registry, the new object and record freed.
    Handle(OnGroundItemDrop, DropBody({{1, 7, 10, "again", 1}}));
    EXPECT_EQ(Ground(1)->strName, "ring");

    // Removal, also by a list whose count exceeds its ids.
    Handle(OnGroundItemRemove, MessageBuilder().u32(1));
    EXPECT_EQ(Ground(1), nullptr);
    // The count of 0xFFFFFFFF exceeds the two ids, and both objects 3 and 4 are still removed
    // while 5 stays.
    Handle(OnGroundItemRemoveList, MessageBuilder().u32(0xFFFFFFFF).u32(3).u32(4));
    EXPECT_EQ(Ground(3), nullptr);
    EXPECT_EQ(Ground(4), nullptr);
    EXPECT_NE(Ground(5), nullptr);
}

TEST_F(GroundItemsTest, DescriptionsUpdateKnownObjectsAndPlaceNewOnes)
{
    Handle(OnGroundItemDrop, DropBody({{1, 7, 10, "ring", 1}}));
    ASSERT_NE(Ground(1), nullptr);
    // One item: the type table's name, the known object and its record updated in place.
    Handle(OnGroundItemInfo,
           MessageBuilder().u8(0).u32(1).u32(8).u16(5).u16(6).u8(0).u8(19).u16(13).str("sent").u32(77).u32(5).u8(2));
    EXPECT_EQ(Ground(1)->strName, "table 13");
    const auto* item = static_cast<const sItem*>(Ground(1)->pUserData);
    EXPECT_EQ(item->dwUid, 77u);
    EXPECT_EQ(item->dwMapId, 8u);
    EXPECT_EQ(Ground(1)->byNameMark, 2);
    // Counts the item objects in the table. There is still one, so the update placed nothing new.
    std::size_t items = 0;
    for (const auto& [key, entry] : g_WorldObjectTable.GetEntries())
        items += entry->pObject != nullptr && entry->pObject->byKind == OBJ_ITEM ? 1 : 0;
    EXPECT_EQ(items, 1u);

    // A list: the message's names with their counts, id 0 and a missing model skipped.
    MessageBuilder list;
    // Result 0, map 9 and a count of 4 entries, each ending in name mark 0.
    list.u8(0).u32(9).u16(4);
    auto entry = [&list](DWORD id, BYTE cls, WORD type, const char* name, DWORD count) {
        list.u32(id).u16(1).u16(2).u8(0).u8(cls).u16(type).str(name).u32(id + 500).u32(count).u8(0);
    };
    entry(0, 7, 10, "nobody", 1);
    entry(2, 7, 11, "lost", 1);
    entry(3, 19, 13, "potion", 5);
    entry(4, 24, 12, "money", 20);
    Handle(OnGroundItemInfoList, list);
    // Id 0 and the entry whose model is missing are not placed. The potion takes the message's
    // name with its count, and the money shows "20Jeon".
    EXPECT_EQ(Ground(0), nullptr);
    EXPECT_EQ(Ground(2), nullptr);
    ASSERT_NE(Ground(3), nullptr);
    EXPECT_EQ(Ground(3)->strName, "potion 5");
    EXPECT_EQ(Ground(3)->bGroundEffect, 1);
    EXPECT_EQ(static_cast<const sItem*>(Ground(3)->pUserData)->dwMapId, 9u);
    ASSERT_NE(Ground(4), nullptr);
    EXPECT_EQ(Ground(4)->strName, "20Jeon");

    // An object under an item's key that carries an NPC's record is not described: the record
    // is not written as an item (the sanitizer sees the overrun otherwise).
    auto* strange = new CCharacter;
    auto* npc = new sNpcInfo;
    npc->strName = "keeper";
    strange->pUserData = npc;
    strange->pfnFreeUserData = FreeNpcInfo;
    strange->strName = "keeper";
    // Registers under item key 6 an object whose user data is an NPC record freed by FreeNpcInfo.
    // The description below finds it by key.
    ASSERT_NE(g_WorldObjectTable.Add(6, OBJ_ITEM, strange), nullptr);
    Handle(OnGroundItemInfo,
           MessageBuilder().u8(0).u32(6).u32(8).u16(5).u16(6).u8(0).u8(19).u16(13).str("sent").u32(78).u32(5).u8(2));
    // The object, its record and both names are unchanged after the description.
    EXPECT_EQ(Ground(6), strange);
    EXPECT_EQ(strange->pUserData, npc);
    EXPECT_EQ(npc->strName, "keeper");
    EXPECT_EQ(strange->strName, "keeper");
}

TEST(GroundItemLabels, MoneyStacksAndSingleItems)
{
    struct Case {
        BYTE cls;
        BYTE sub;
        int count;
        bool dropped;
        const char* label;
    };
    // Class 24 with subclass 0 gives the count followed by "Jeon", while subclass 1 gives the name
    // and count. Class 7 shows the count only above 1. Class 19 with count 5 shows the count only
    // when not dropped, and class 27 never does here.
    const Case cases[] = {
        {24, 0, 1500, true, "1500Jeon"}, {24, 1, 3, true, "coin 3"}, {7, 0, 1, true, "coin"},
        {7, 0, 5, true, "coin 5"},       {19, 0, 5, true, "coin"},   {19, 0, 5, false, "coin 5"},
        {27, 0, 5, false, "coin"},
    };
    for (const Case& c : cases) {
        sItem item;
        item.byClass = c.cls;
        item.bySubClass = c.sub;
        item.nCount = c.count;
        item.strName = "coin";
        EXPECT_EQ(GroundItemLabel(item, c.dropped), c.label) << int(c.cls) << " " << c.count;
    }
}

TEST(GroundItemSounds, ByClassSubClassAndType)
{
    struct Case {
        BYTE cls;
        BYTE sub;
        WORD type;
        int sound;
    };
    // Class 25 gives one sound for subclass 4 and another for 7. Class 19 differs by type, so 400,
    // 409 and 416 each give a different id.
    const Case cases[] = {
        {1, 0, 0, 50001222},    {4, 0, 0, 50001222},    {6, 0, 0, 50001223},  {21, 0, 0, 50001225},
        {24, 0, 0, 50001229},   {25, 4, 0, 50002231},   {25, 7, 0, 50001224}, {19, 0, 400, 50001225},
        {19, 0, 409, 50001226}, {19, 0, 416, 50001224}, {5, 0, 0, 50001226},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroundItemDropSound(c.cls, c.sub, c.type), c.sound) << int(c.cls) << " " << c.type;
}

TEST(GroundItemDrop, RecordsCutShortAreNotKeptAndTheCountIsNotTrusted)
{
    MessageBuilder whole;
    // One whole drop record with object id 9 and name "x".
    whole.u32(7).u16(1).u16(2).u8(0).u32(9).u8(7).u16(10).str("x").u32(1).u32(1).u32(0).u8(0).u8(0).u8(0);
    MessageBuilder body;
    // The count says 300, but only two whole records follow, then a map id and one 16-bit value
    // that cut off a third.
    body.u8(0).u16(300).raw(whole.Body()).raw(whole.Body()).u32(7).u16(1);
    CPacket packet;
    body.Frame(packet, 0x420C);
    GroundItemDropMessage message;
    // The read still succeeds and keeps the two whole records. It neither keeps the cut one nor
    // tries to read on past it.
    ASSERT_TRUE(Read(packet, message));
    ASSERT_EQ(message.records.size(), 2u);
    EXPECT_EQ(message.records[1].objectId, 9u);
    EXPECT_EQ(message.records[1].name, "x");
}

} // namespace
} // namespace item_windows_test
