// The personal store's messages on the demo windows: the own store's set-up, goods, prices,
// opening, sales and earnings, and other players' stores viewed and bought from.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TradeFixture.h"
#include "handlers/StoreHandlers.h"
#include "interface/WindowIds.h"
#include "net/Opcodes.h"

namespace quortest {
namespace {

using Lines = std::vector<std::pair<std::string, int>>;

// Feeds the personal-store handlers through TradeTest's dispatch and checks the demo windows:
// shown state, frame, text fields, the grids for the own and the visited store, the held item,
// texts and sounds. Setup builds the set-up header, to which Goods appends slot, item and price
// records, and UidAt reads a grid cell back as a uid, with 0 for an empty cell or a missing grid.
// Most tests run a case table in which state such as the open store or the held item carries from
// one case to the next. Other tests reset that state at the top of each pass.
class StoreHandlersTest : public TradeTest {
protected:
    // Writes the result, a u32 and a u8 of zero, the sign, the catch phrase "Cheap!", the sales
    // total, 95 and the goods count that Goods records follow.
    static MessageBuilder Setup(BYTE result, const std::string& name, DWORD sales, BYTE count)
    {
        MessageBuilder b;
        b.u8(result).u32(0).u8(0).str(name).str("Cheap!").u32(sales).u16(95).u8(count);
        return b;
    }
    bool Shown(int wnd) const { return ui->IsShow(wnd, -1); }
    // Returns 0 for a missing grid as well as for an empty slot, so callers need no null checks.
    static DWORD UidAt(int entry, int slot)
    {
        const sItem* item = Grid(entry) != nullptr ? Grid(entry)->GetItem(slot) : nullptr;
        return item != nullptr ? item->dwUid : 0;
    }
};

TEST_F(StoreHandlersTest, TheSetupOpensTheStoreWithItsSignSalesAndTheGoodsTheBodyHolds)
{
    // Two goods and one past the 36 cells (deleted); the count claims more than the body holds.
    MessageBuilder setup = Setup(0, "%s%n Shop", 3000000000u, 255);
    Goods(setup, 0, Wire(11, "Potion", 5), 500);
    // Slot 40 lies past the 36 cells, so this record is read and then dropped.
    Goods(setup, 40, Wire(12, "Lost"), 1);
    Goods(setup, 7, Wire(13, "Ring"), 2500000000u);
    DispatchToHandler(SC_STORE_SETUP, setup);
    EXPECT_TRUE(Shown(WND_PERSONAL_STORE));
    EXPECT_TRUE(Shown(WND_INVENTORY));
    RECT frame{};
    // The store window is expected at left 460 and top 0.
    ui->GetRegionData(WND_PERSONAL_STORE, -1, frame);
    EXPECT_EQ(frame.left, 460);
    EXPECT_EQ(frame.top, 0);
    EXPECT_EQ(Text(WND_PERSONAL_STORE, 7), "%s%n Shop");
    EXPECT_EQ(Text(WND_PERSONAL_STORE, 8), "Cheap!");
    EXPECT_EQ(Text(WND_PERSONAL_STORE, 53), "95");
    // The sales of 3,000,000,000 are above the signed 32-bit range yet print unsigned, with
    // thousand separators.
    EXPECT_EQ(Text(WND_PERSONAL_STORE, 54), "3,000,000,000");
    EXPECT_EQ(g_LocalPlayer.dwStoreSales, 3000000000u);
    ASSERT_NE(Grid(kOwnStore), nullptr);
    const sItem* potion = Grid(kOwnStore)->GetItem(0);
    ASSERT_NE(potion, nullptr);
    EXPECT_EQ(potion->dwUid, 11u);
    EXPECT_EQ(potion->dwPrice, 500u);
    EXPECT_EQ(potion->nCount, 5);
    EXPECT_EQ(potion->byContainerType, ITEMBOX_MY_STORE);
    EXPECT_EQ(UidAt(kOwnStore, 7), 13u);
    // A price of 2,500,000,000 is kept unsigned as well.
    EXPECT_EQ(Grid(kOwnStore)->GetItem(7)->dwPrice, 2500000000u);

    struct Case {
        const char* what;
        MessageBuilder body;
        const char* said; // null: nothing said
        DWORD uidAtSlot3;
    };
    // Result 4 offers uid 14 at slot 3, while result 1 offers uid 15 at the same slot.
    MessageBuilder later = Setup(4, "Other", 1, 1);
    Goods(later, 3, Wire(14, "Hat"), 7);
    MessageBuilder refused = Setup(1, "Other", 1, 1);
    Goods(refused, 3, Wire(15, "Hat"), 7);
    // Slot 3 holds 14 in every later case, which shows that result 1's goods are never read.
    const Case cases[] = {
        {"result 4 adds its goods to the store shown", later, nullptr, 14},
        {"result 1 reads nothing", refused, nullptr, 14},
        {"result 3", MessageBuilder().u8(3), "Can't open a shop due to bad man", 14},
        {"result 2", MessageBuilder().u8(2), nullptr, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Said().clear();
        DispatchToHandler(SC_STORE_SETUP, c.body);
        if (c.said != nullptr)
            EXPECT_EQ(Said(), (Lines{{c.said, 2}}));
        else
            EXPECT_TRUE(Said().empty());
        EXPECT_EQ(UidAt(kOwnStore, 3), c.uidAtSlot3);
        // The sign and slot 0 from the first set-up stay through every case.
        EXPECT_EQ(Text(WND_PERSONAL_STORE, 7), "%s%n Shop");
        EXPECT_EQ(UidAt(kOwnStore, 0), 11u);
    }
}

TEST_F(StoreHandlersTest, TheSellingTagWindowKeepsTheStoreShut)
{
    // The selling-tag grid, entry 16, must exist before the set-up arrives.
    g_LocalPlayer.OpenItemWindow(ITEMBOX_SELLING_TAG);
    ASSERT_NE(Grid(16), nullptr);
    MessageBuilder setup = Setup(0, "Shop", 10, 1);
    Goods(setup, 0, Wire(11, "Potion"), 500);
    DispatchToHandler(SC_STORE_SETUP, setup);
    EXPECT_EQ(Said(), (Lines{{"Can use Selling Tag", 2}}));
    EXPECT_FALSE(Shown(WND_PERSONAL_STORE));
    // The refused set-up leaves no store grid, keeps the sales at 0 and leaves the tag grid open.
    EXPECT_EQ(Grid(kOwnStore), nullptr);
    EXPECT_EQ(g_LocalPlayer.dwStoreSales, 0u);
    EXPECT_NE(Grid(16), nullptr);
}

TEST_F(StoreHandlersTest, AddedGoodsAreShelvedOnlyForTheirResultsAndWithAStore)
{
    // Builds a body of result, slot, price 900 and the item bytes.
    auto added = [](BYTE result, BYTE slot, DWORD uid) {
        MessageBuilder b;
        return b.u8(result).u8(slot).u32(900).raw(QuorTools::BuildItem(Wire(uid, "Gem")));
    };
    // No store: dropped whatever the result.
    DispatchToHandler(SC_STORE_ITEM_ADD, added(1, 0, 1));
    EXPECT_EQ(Grid(kOwnStore), nullptr);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_MY_STORE);
    struct Case {
        BYTE result;
        BYTE slot;
        bool stored;
    };
    // Only results 1 and 2 shelve; results 0 and 3 do not, and slot 36 lies past the last cell.
    const Case cases[] = {{0, 1, false}, {1, 2, true}, {2, 3, true}, {3, 4, false}, {1, 36, false}};
    DWORD uid = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        // The uid rises before each send, so each case checks its own item.
        DispatchToHandler(SC_STORE_ITEM_ADD, added(c.result, c.slot, ++uid));
        EXPECT_EQ(UidAt(kOwnStore, c.slot), c.stored ? uid : 0u);
        if (c.stored) {
            EXPECT_EQ(Grid(kOwnStore)->GetItem(c.slot)->dwPrice, 900u);
        }
    }
    MessageBuilder cut = added(1, 5, 99);
    // One byte short of the item, the goods are not shelved.
    DispatchToHandler(SC_STORE_ITEM_ADD, cut.Cut(cut.Size() - 1));
    EXPECT_EQ(UidAt(kOwnStore, 5), 0u);
}

TEST_F(StoreHandlersTest, ResultTextsAndTheHeldItemByResult)
{
    struct Case {
        WORD opcode;
        MessageBuilder body;
        const char* text; // null: nothing said
        int colour;
        bool putBack;
    };
    const Case cases[] = {
        {SC_STORE_SET_PHRASE, MessageBuilder().u8(0), "You have changed your catch phrase.", 0, false},
        {SC_STORE_SET_PHRASE, MessageBuilder().u8(2), "The catch phrase is too long to be changed.", 0, false},
        {SC_STORE_SET_PHRASE, MessageBuilder().u8(1), nullptr, 0, false},
        {SC_STORE_ADD_ITEM, MessageBuilder().u8(1), "Cannot find the item.", 0, true},
        {SC_STORE_ADD_ITEM, MessageBuilder().u8(2), "Cannot find the item.", 0, true},
        {SC_STORE_ADD_ITEM, MessageBuilder().u8(0), nullptr, 0, false},
        {SC_STORE_SET_PRICE, MessageBuilder().u8(0).u32(500), "You have set the price at 500 Jeon.", 0, false},
        {SC_STORE_SET_PRICE, MessageBuilder().u8(0).u32(3000000000u), "You have set the price at 3000000000 Jeon.", 0,
         false},
        {SC_STORE_SET_PRICE, MessageBuilder().u8(2), "Item does not exist", 0, false},
        {SC_STORE_SET_PRICE, MessageBuilder().u8(3), "Cannot register anymore because your store bag is full.", 0,
         true},
        {SC_STORE_SET_PRICE, MessageBuilder().u8(4), "This item cannot be sold.", 2, true},
        {SC_STORE_REMOVE_ITEM, MessageBuilder().u8(0), "You have retrieved the item.", 0, false},
        {SC_STORE_REMOVE_ITEM, MessageBuilder().u8(5), "Item does not exist", 0, false},
        {SC_STORE_REMOVE_ITEM, MessageBuilder().u8(3), "There is no space to move this item.", 0, true},
        {SC_STORE_REMOVE_ITEM, MessageBuilder().u8(4), "There is no space to move this item.", 0, true},
        {SC_STORE_BUY, MessageBuilder().u8(3), "You cannot buy anymore because your sack is full.", 0, true},
        {SC_STORE_BUY, MessageBuilder().u8(4), "There is no space to move this item.", 0, true},
        {SC_STORE_BUY, MessageBuilder().u8(5), "Not enough money", 0, true},
        {SC_STORE_BUY, MessageBuilder().u8(7), nullptr, 0, true},
        {SC_STORE_BUY, MessageBuilder().u8(9), nullptr, 0, false},
    };
    g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
    // The item sits at inventory slot 4 and is taken from there whenever the hand is empty.
    sItem* item = MakeItem(50, ITEMBOX_INVENTORY, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ServerMessageName(c.opcode)) + " " + std::to_string(c.body.Body()[0]));
        // A case that does not put the item back leaves it held, so the next case starts with the
        // item still in hand.
        if (Held().pItem == nullptr) {
            ASSERT_EQ(Grid(0)->RemoveItem(4, false), 1);
            Held().HoldItem(item, 1);
        }
        Said().clear();
        DispatchToHandler(c.opcode, c.body);
        if (c.text != nullptr)
            EXPECT_EQ(Said(), (Lines{{c.text, c.colour}}));
        else
            EXPECT_TRUE(Said().empty());
        // When the item is put back, it leaves the hand and returns to slot 4.
        EXPECT_EQ(Held().pItem == nullptr, c.putBack);
        EXPECT_EQ(Grid(0)->GetItem(4) == item, c.putBack);
    }
    Held().Cancel();
}

TEST_F(StoreHandlersTest, BoughtItemsLeaveTheMouseAndAVanishedSellerClosesTheStore)
{
    struct Case {
        BYTE result;
        const char* text;
        bool storeStays;
    };
    const Case cases[] = {
        {0, "Successfully purchased.", true},
        {2, "The item information has been changed.", true},
        {1, "Cannot find the character who has opened the store.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        // The visited store is reopened in each case because result 1 closes it.
        g_LocalPlayer.OpenItemWindow(ITEMBOX_STORE_VISIT);
        Held().HoldItem(MakeItem(60, ITEMBOX_INVENTORY, 2), 0);
        Said().clear();
        DispatchToHandler(SC_STORE_BUY, MessageBuilder().u8(c.result));
        EXPECT_EQ(Said(), (Lines{{c.text, 0}}));
        // Whatever the result, the hand is emptied.
        EXPECT_EQ(Held().pItem, nullptr);
        EXPECT_EQ(Grid(kVisitedStore) != nullptr, c.storeStays);
    }
}

TEST_F(StoreHandlersTest, AnItemLeavingTheStoreDestroysOnlyTheItemDraggedFromItsSlot)
{
    g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_MY_STORE);
    ASSERT_EQ(Grid(kOwnStore)->SetItem(2, MakeItem(70)), 1);
    ASSERT_EQ(Grid(kOwnStore)->SetItem(3, MakeItem(71)), 1);
    // Each body holds the slot and then two u32 values.
    const MessageBuilder slot2 = MessageBuilder().u8(2).u32(0).u32(0);
    const MessageBuilder slot3 = MessageBuilder().u8(3).u32(0).u32(0);

    // Sold while nothing is held: the slot empties.
    DispatchToHandler(SC_STORE_ITEM_REMOVE, slot2);
    EXPECT_EQ(Grid(kOwnStore)->GetItem(2), nullptr);
    // Sold while an unrelated bag item is dragged: it stays held, the sold item goes.
    sItem* bagItem = MakeItem(72, ITEMBOX_INVENTORY, 3);
    Held().HoldItem(bagItem, 1);
    DispatchToHandler(SC_STORE_ITEM_REMOVE, slot3);
    EXPECT_EQ(Held().pItem, bagItem);
    EXPECT_EQ(Grid(kOwnStore)->GetItem(3), nullptr);
    Held().Cancel();
    // Taken back to the bag: the item dragged out of that slot is destroyed.
    ASSERT_EQ(Grid(kOwnStore)->SetItem(3, MakeItem(73)), 1);
    sItem* dragged = Grid(kOwnStore)->GetItem(3);
    ASSERT_EQ(Grid(kOwnStore)->RemoveItem(3, false), 1);
    Held().HoldItem(dragged, 1);
    DispatchToHandler(SC_STORE_ITEM_REMOVE, slot3);
    EXPECT_EQ(Held().pItem, nullptr);
    // Cut short: ignored.
    ASSERT_EQ(Grid(kOwnStore)->SetItem(2, MakeItem(74)), 1);
    // Missing the last u32, the message is ignored and slot 2 keeps its item.
    DispatchToHandler(SC_STORE_ITEM_REMOVE, MessageBuilder().u8(2).u32(0));
    EXPECT_NE(Grid(kOwnStore)->GetItem(2), nullptr);
}

TEST_F(StoreHandlersTest, OpeningAndClosingSetTheButtonTheFlagAndTheWindows)
{
    struct Case {
        const char* what;
        BYTE result;
        BYTE state;
        const char* said;
        int colour;
        BYTE open;
        const char* button;
        bool storeShown;
    };
    const Case cases[] = {
        {"opened", 0, 1, "Open My Store", 0, 1, "Stop Selling", true},
        {"closed", 0, 0, "Close My Store", 0, 0, "Start Selling", true},
        {"no licence", 3, 0, "Cannot open a store because you do not have a store license.", 2, 0, "", true},
        {"bad man", 6, 0, "Can't open a shop due to bad man", 2, 1, "", true},
        {"licence expired", 0, 2, "Your store license has expired.", 0, 0, "Start Selling", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens the inventory, the store and the price window, blanks button field 13,
        // sets the open flag and holds an inventory item.
        g_LocalPlayer.bStoreOpen = 0;
        g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
        g_LocalPlayer.OpenItemWindow(ITEMBOX_MY_STORE);
        g_LocalPlayer.OpenWindow(WND_ITEM_PRICE, 0);
        ui->SetString(WND_PERSONAL_STORE, 13, "", 0);
        g_LocalPlayer.bStoreOpen = 1;
        sItem* item = MakeItem(80, ITEMBOX_INVENTORY, 6);
        Held().HoldItem(item, 0);
        Said().clear();
        DispatchToHandler(SC_STORE_OPEN, MessageBuilder().u8(c.result).u8(c.state));
        EXPECT_EQ(Said(), (Lines{{c.said, c.colour}}));
        // No licence clears the flag, while the bad-man result leaves the 1 set before the send.
        EXPECT_EQ(g_LocalPlayer.bStoreOpen, c.open);
        EXPECT_EQ(Text(WND_PERSONAL_STORE, 13), c.button);
        EXPECT_EQ(Shown(WND_PERSONAL_STORE), c.storeShown);
        EXPECT_EQ(Grid(kOwnStore) != nullptr, c.storeShown);
        // Only the expired licence puts the held item back and shuts the price window.
        EXPECT_EQ(Held().pItem == nullptr, !c.storeShown);
        EXPECT_EQ(Shown(WND_ITEM_PRICE), c.storeShown);
        Held().Cancel();
        // The held item is cancelled and slot 6 is emptied, so the next case can place its own
        // item there.
        Grid(0)->RemoveItem(6, true);
    }
}

TEST_F(StoreHandlersTest, SalesAndEarningsArePrintedUnsigned)
{
    g_LocalPlayer.OpenItemWindow(ITEMBOX_MY_STORE);
    // The body holds the sales total as a u32 and then the count shown in field 53.
    DispatchToHandler(SC_STORE_SALES, MessageBuilder().u32(3500000000u).u16(12));
    EXPECT_EQ(g_LocalPlayer.dwStoreSales, 3500000000u);
    EXPECT_EQ(Text(WND_PERSONAL_STORE, 54), "3,500,000,000");
    EXPECT_EQ(Text(WND_PERSONAL_STORE, 53), "12");

    struct Case {
        MessageBuilder body;
        Lines said;
        bool refusedSound;
    };
    // The fee and the earnings print without separators, but the guild transfer prints with them,
    // and a "%s" guild name appears as plain text. Result 2 says nothing.
    const Case cases[] = {
        {MessageBuilder().u8(0).u32(9000).u32(1000).u32(500).str("G"),
         {{"You have paid a sales fee of 1000 Jeon and earned 9000 Jun.", 0},
          {"500 jeon is tranferred to G guild.", 0}},
         false},
        {MessageBuilder().u8(0).u32(4000000000u).u32(3000000000u).u32(2500000000u).str("%s"),
         {{"You have paid a sales fee of 3000000000 Jeon and earned 4000000000 Jun.", 0},
          {"2,500,000,000 jeon is tranferred to %s guild.", 0}},
         false},
        {MessageBuilder().u8(1), {{"Internal Error", 0}}, false},
        {MessageBuilder().u8(4), {{"Over the limit", 2}}, true},
        {MessageBuilder().u8(2), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.body.Body()[0]));
        Said().clear();
        Sounds().clear();
        DispatchToHandler(SC_STORE_WITHDRAW, c.body);
        EXPECT_EQ(Said(), c.said);
        // The sound with this id plays only for result 4, which is the refusal.
        EXPECT_EQ(SoundPlayed(50000552), c.refusedSound);
    }
}

TEST_F(StoreHandlersTest, AViewedStoreShowsTheGoodsItsMessageHolds)
{
    MessageBuilder view;
    // The header is result 0, a u32 and a count of 255, more records than follow.
    view.u8(0).u32(0).u8(255);
    Goods(view, 1, Wire(21, "Sword"), 100);
    // Slot 36 lies past the last cell, so these goods are dropped.
    Goods(view, 36, Wire(22, "Lost"), 100);
    Goods(view, 4, Wire(23, "Shield"), 4000000000u);
    Goods(view, 5, Wire(24, "Cut"), 1);
    // Two bytes are cut from the last record, so slot 5 stays empty while the earlier goods are
    // shown.
    DispatchToHandler(SC_STORE_VIEW, view.Cut(view.Size() - 2));
    EXPECT_TRUE(Shown(WND_NPC_TRADE));
    EXPECT_TRUE(Shown(WND_INVENTORY));
    ASSERT_NE(Grid(kVisitedStore), nullptr);
    EXPECT_EQ(UidAt(kVisitedStore, 1), 21u);
    EXPECT_EQ(Grid(kVisitedStore)->GetItem(1)->byContainerType, ITEMBOX_STORE_VISIT);
    EXPECT_EQ(UidAt(kVisitedStore, 4), 23u);
    EXPECT_EQ(Grid(kVisitedStore)->GetItem(4)->dwPrice, 4000000000u);
    EXPECT_EQ(UidAt(kVisitedStore, 5), 0u);
    // A second view replaces the first store's goods.
    MessageBuilder second;
    second.u8(0).u32(0).u8(1);
    Goods(second, 2, Wire(25, "Hat"), 9);
    // A second view clears the first store's goods before it shows its own.
    DispatchToHandler(SC_STORE_VIEW, second);
    EXPECT_EQ(UidAt(kVisitedStore, 1), 0u);
    EXPECT_EQ(UidAt(kVisitedStore, 2), 25u);
    // Result 1 only reports an error and leaves the shown goods in place.
    DispatchToHandler(SC_STORE_VIEW, MessageBuilder().u8(1));
    EXPECT_EQ(Said(), (Lines{{"Internal Error", 0}}));
    EXPECT_EQ(UidAt(kVisitedStore, 2), 25u);
}

} // namespace
} // namespace quortest
