// The NPC shop's results, the stash and account book, the item mall storage and the list of
// recoverable items, dispatched through their registered opcodes onto the real item windows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "HandlerTestSupport.h"
#include "ItemWindowsFixture.h"
#include "MessageBuilder.h"
#include "NpcObjects.h"
#include "handlers/ShopHandlers.h"
#include "interface/windows/NpcTradeWindow.h"
#include "net/Opcodes.h"
#include "ui/UIFrame.h"
#include "world/MapManager.h"
#include "world/NpcInfo.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/ItemWriter.h"

namespace item_windows_test {
namespace {

using quortest::MessageBuilder;
using Said = std::vector<std::pair<std::string, int>>;

// The hooks are set from captureless lambdas, so the system lines, sounds and opened windows they
// report are kept in these function-local statics, which SetUp and Clear empty between steps.
Said& Messages()
{
    static Said said;
    return said;
}

std::vector<int>& Sounds()
{
    static std::vector<int> sounds;
    return sounds;
}

std::vector<int>& Windows()
{
    static std::vector<int> windows;
    return windows;
}

// One line in the colour, or none for a null text.
void ExpectSaid(const char* text, int colour)
{
    // A non-null text demands exactly one line, so a handler that prints twice fails here just as
    // one that prints the wrong text or colour does.
    if (text == nullptr) {
        EXPECT_TRUE(Messages().empty());
        return;
    }
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], std::make_pair(std::string(text), colour));
}

constexpr int kSoundSold = 50000560;
constexpr int kAlertSound = 50000552;

// Class and type id are narrowed to byte and 16-bit fields and the count to 16 bits, so a count of
// 200 passes unchanged but one above 65535 would wrap.
QuorTools::WireItem Wire(const ItemTypeRow& type, DWORD uid, const std::string& name, DWORD price = 0, int count = 1)
{
    QuorTools::WireItem item;
    item.dwUid = uid;
    item.byClass = static_cast<std::uint8_t>(type.cls);
    item.wTypeId = static_cast<std::uint16_t>(type.id);
    item.strName = name;
    item.dwPrice = price;
    item.wCount = static_cast<std::uint16_t>(count);
    return item;
}

// A slot byte followed by the encoded item, the layout of each record in the stash, mall and fee
// messages.
MessageBuilder& Slotted(MessageBuilder& b, BYTE slot, const QuorTools::WireItem& item)
{
    return b.u8(slot).raw(QuorTools::BuildItem(item));
}

class ShopHandlersTest : public ItemWindowsTest {
protected:
    // The collections are emptied before the hooks go in, so no output from an earlier test is
    // taken for this one's; TearDown removes the hooks before the base fixture tears down.
    void SetUp() override
    {
        ItemWindowsTest::SetUp();
        Messages().clear();
        Sounds().clear();
        Windows().clear();
        g_pfnSystemMessageHook = [](const char* text, int colour) { Messages().emplace_back(text, colour); };
        g_pfnPlaySoundHook = [](int sound) { Sounds().push_back(sound); };
        g_pfnOpenWindowHook = [](int wnd, int) { Windows().push_back(wnd); };
    }
    void TearDown() override
    {
        g_pfnSystemMessageHook = nullptr;
        g_pfnPlaySoundHook = nullptr;
        g_pfnOpenWindowHook = nullptr;
        // The recovery lists and the pending flag live on the global player, so they are reset
        // here for the next test.
        g_LocalPlayer.vecRecoverIds.clear();
        g_LocalPlayer.vecRecoverNames.clear();
        g_LocalPlayer.bItemTransactionPending = 0;
        ItemWindowsTest::TearDown();
    }
    // The first line of a control's text.
    std::string Text(int wnd, int control) const
    {
        QuorGameEngine::CUIFrameHandle* handle = ui->FindFrame(wnd);
        const QuorGameEngine::CUIControl* item = handle != nullptr ? handle->GetFrame()->FindControl(control) : nullptr;
        // A missing window, a missing control and empty text all give "", so an empty expectation
        // cannot tell them apart.
        if (item == nullptr || item->GetText().GetLineNum() == 0)
            return "";
        return item->GetText().GetLineText(0);
    }
    // Only presence is checked, not order or how often the sound played.
    static bool SoundPlayed(int sound) { return std::find(Sounds().begin(), Sounds().end(), sound) != Sounds().end(); }
    static void Clear()
    {
        Messages().clear();
        Sounds().clear();
        Windows().clear();
    }
};

// Every result clears the pending flag and empties the mouse, yet shop slot 2 still holds the same
// record, so the shop's goods are never deleted. Result 0 names the item and appends the amount
// only when it exceeds one ("Purchased Potion 3"); 1 to 4 and 6 print in colour 2, with 4 as the
// generic "error(4)"; 5 and 200 print nothing. The pickup sound plays only on success.
TEST_F(ShopHandlersTest, EveryBuyResultReopensTheSendGateAndOnlyForgetsTheShopItem)
{
    struct Case {
        BYTE result;
        DWORD buyAmount;
        const char* text; // null: no line
        int colour;
    };
    const Case cases[] = {
        {0, 1, "Purchased Potion", 1},
        {0, 3, "Purchased Potion 3", 1},
        {1, 1, "Error : No Item", 2},
        {2, 1, "Not enough money", 2},
        {3, 1, "Error : Failed to buy the item.", 2},
        {4, 1, "error(4)", 2},
        {5, 1, nullptr, 0},
        {6, 1, " 2 Bag is full. Can't buy anymore", 2},
        {200, 1, nullptr, 0},
    };
    g_LocalPlayer.byInvenPage = 1;
    g_LocalPlayer.OpenItemWindow(ITEMBOX_NPC_TRADE);
    CItemContainer* shop = g_LocalPlayer.Container(3);
    ASSERT_NE(shop, nullptr);
    sItem* goods = MakeItem(kRing, 7);
    ASSERT_EQ(shop->SetItem(2, goods), 1);
    goods->strName = "Potion";
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        goods->nBuyAmount = c.buyAmount;
        // The previous round took the record off the mouse, so it is held again before each
        // result.
        Held().HoldItem(goods, 1);
        g_LocalPlayer.bItemTransactionPending = 1;
        Clear();
        quortest::DispatchToHandler(SC_NPC_BUY, MessageBuilder().u8(c.result));
        EXPECT_EQ(g_LocalPlayer.bItemTransactionPending, 0);
        EXPECT_EQ(Held().pItem, nullptr);
        EXPECT_EQ(shop->GetItem(2), goods);
        ExpectSaid(c.text, c.colour);
        EXPECT_EQ(SoundPlayed(kSoundPickedUp), c.result == 0);
    }
    // Bought with nothing on the mouse: no line, still the gate reopens.
    g_LocalPlayer.bItemTransactionPending = 1;
    Clear();
    quortest::DispatchToHandler(SC_NPC_BUY, MessageBuilder());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(g_LocalPlayer.bItemTransactionPending, 0);
    // An item of the bag on the mouse is not the shop's to forget: it stays there (under ASan,
    // not leaked).
    g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
    sItem* own = MakeItem(kHat, 8);
    ASSERT_NE(OpenWithItemHeld(ITEMBOX_INVENTORY, 1, 4, own), nullptr);
    quortest::DispatchToHandler(SC_NPC_BUY, MessageBuilder().u8(2));
    EXPECT_EQ(Held().pItem, own);
    Held().Cancel();
}

// Sold, no item and an unknown code such as 9 leave the record on the mouse; only refusals 6 and 7
// put it back into bag slot 5, its recorded container and slot, with the alert sound. The sold
// line is colour 0, all others colour 2.
TEST_F(ShopHandlersTest, SellResultsPutTheItemBackOnlyWhenTheShopRefusesIt)
{
    struct Case {
        BYTE result;
        const char* text;
        int colour;
        int sound;
        bool stillHeld;
    };
    const Case cases[] = {
        {0, "Sold", 0, kSoundSold, true},
        {1, "Error : No Item", 2, 0, true},
        {6, "Cannot sell.", 2, kAlertSound, false},
        {7, "Over the limit", 2, kAlertSound, false},
        {9, "error(9)", 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        sItem* item = MakeItem(kRing, 30);
        item->byContainerType = ITEMBOX_INVENTORY;
        item->bySlot = 5;
        Held().HoldItem(item, 1);
        Clear();
        quortest::DispatchToHandler(SC_NPC_SELL, MessageBuilder().u8(c.result));
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], std::make_pair(std::string(c.text), c.colour));
        if (c.sound != 0) {
            EXPECT_TRUE(SoundPlayed(c.sound));
        }
        EXPECT_EQ(Held().pItem != nullptr, c.stillHeld);
        if (!c.stillHeld) {
            EXPECT_EQ(Bag()->GetItem(5), item);
        }
        // Cancelling and then clearing slot 5 gives each round the same empty slot, however the
        // previous round ended.
        Held().Cancel();
        Bag()->RemoveItem(5, true);
    }
}

// The first byte is the stash kind and a 32-bit count follows. Kind 2 titles the window "Account
// Book", records are marked as storage items, and the one at slot 70, past the 66 cells, is not
// placed.
TEST_F(ShopHandlersTest, TheStashOpensItsWindowsAndKeepsOnlyTheRecordsItsGridHolds)
{
    // The account book: three records, one at a slot past the 66 cells (deleted, no leak).
    MessageBuilder book;
    book.u8(2).u32(3);
    Slotted(book, 0, Wire(kRing, 1, "Ring"));
    Slotted(book, 70, Wire(kRing, 2, "Lost"));
    Slotted(book, 12, Wire(kArmour, 3, "Armour"));
    quortest::DispatchToHandler(SC_STASH_OPEN, book);
    CItemContainer* storage = g_LocalPlayer.Container(4);
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->byStashKind, 2);
    ASSERT_NE(storage->GetItem(0), nullptr);
    EXPECT_EQ(storage->GetItem(0)->dwUid, 1u);
    EXPECT_EQ(storage->GetItem(0)->byContainerType, ITEMBOX_STORAGE);
    ASSERT_NE(storage->GetItem(12), nullptr);
    EXPECT_EQ(storage->GetItem(12)->dwUid, 3u);
    EXPECT_EQ(Text(WND_NPC_TRADE, 0), "Account Book");
    // The storage's window, then the bag's, then the equipment's.
    const auto shown = std::find(Windows().begin(), Windows().end(), WND_NPC_TRADE);
    ASSERT_NE(shown, Windows().end());
    EXPECT_NE(std::find(shown, Windows().end(), WND_INVENTORY), Windows().end());

    // A count far past the body: the stash, with the two records the body holds, the last one
    // cut short dropped.
    MessageBuilder stash;
    // The count says 0xFFFFFFFF, but the body holds three records with the last cut by two bytes:
    // reading stops at the body's end, so slots 4 and 5 are filled and slot 6 stays empty.
    stash.u8(1).u32(0xFFFFFFFF);
    Slotted(stash, 4, Wire(kRing, 10, "A"));
    Slotted(stash, 5, Wire(kRing, 11, "B"));
    Slotted(stash, 6, Wire(kRing, 12, "C"));
    quortest::DispatchToHandler(SC_STASH_OPEN, stash.Cut(stash.Size() - 2));
    storage = g_LocalPlayer.Container(4);
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->byStashKind, 1);
    EXPECT_NE(storage->GetItem(4), nullptr);
    EXPECT_NE(storage->GetItem(5), nullptr);
    EXPECT_EQ(storage->GetItem(6), nullptr);

    // The item mall's storage, the same way, and one item added to it.
    MessageBuilder mall;
    // The mall's message has no kind byte, only the count; the records land in container 8 marked
    // as mall items, and slot 90 falls outside the grid.
    mall.u32(0xFFFFFFFF);
    Slotted(mall, 1, Wire(kHat, 20, "Hat"));
    Slotted(mall, 90, Wire(kHat, 21, "Lost"));
    quortest::DispatchToHandler(SC_ITEM_MALL_OPEN, mall);
    CItemContainer* mallGrid = g_LocalPlayer.Container(8);
    ASSERT_NE(mallGrid, nullptr);
    ASSERT_NE(mallGrid->GetItem(1), nullptr);
    EXPECT_EQ(mallGrid->GetItem(1)->byContainerType, ITEMBOX_ITEM_MALL);
    MessageBuilder added;
    Slotted(added, 3, Wire(kHat, 22, "Cap"));
    quortest::DispatchToHandler(SC_ITEM_MALL_ADD, added);
    ASSERT_NE(mallGrid->GetItem(3), nullptr);
    EXPECT_EQ(mallGrid->GetItem(3)->dwUid, 22u);
    // An added record at slot 66 lies past the grid; the test only requires that dispatching it
    // passes without error.
    MessageBuilder beyond;
    Slotted(beyond, 66, Wire(kHat, 23, "Lost"));
    quortest::DispatchToHandler(SC_ITEM_MALL_ADD, beyond);
}

// The fee is price/100 per item times the count, raised to at least one. 250 gives 2, times 3 is
// 6; 50 gives 0, times 3 is 0, raised to 1. 4000000000 gives 40000000, times 200 is 8000000000,
// printed whole, so the product is not held in 32 bits. Kind 2 prints no fee line, yet both kinds
// store the record.
TEST_F(ShopHandlersTest, TheStorageFeeIsAHundredthOfThePricePerItemAtLeastOneAndNeverNegative)
{
    g_LocalPlayer.OpenItemWindow(ITEMBOX_STORAGE);
    struct Case {
        BYTE kind;
        DWORD price;
        int count;
        const char* text; // null: no line
    };
    const Case cases[] = {
        {1, 250, 3, "Ring Storage Fee [ 6 Jeon ] Paid"},
        {1, 50, 3, "Ring Storage Fee [ 1 Jeon ] Paid"},
        {1, 4000000000u, 200, "Ring Storage Fee [ 8000000000 Jeon ] Paid"},
        {2, 250, 3, nullptr},
    };
    // Each case uses the next slot and uid 40 plus that slot, so each stored record can be told
    // from the earlier ones.
    BYTE slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        Clear();
        MessageBuilder fee;
        fee.u8(c.kind);
        Slotted(fee, slot, Wire(kRing, 40u + slot, "Ring", c.price, c.count));
        quortest::DispatchToHandler(SC_STASH_FEE, fee);
        ExpectSaid(c.text, 2);
        ASSERT_NE(g_LocalPlayer.Container(4)->GetItem(slot), nullptr);
        EXPECT_EQ(g_LocalPlayer.Container(4)->GetItem(slot)->dwUid, 40u + slot);
        ++slot;
    }
}

// Each failure returns the held record to storage slot 8 and empties the mouse. Put results 0 and
// 6 count among them and print nothing, while mall move 9 prints an empty line. Take errors 1 and
// 2 and mall take 4 and 5 print in colour 0; all other lines use colour 2.
TEST_F(ShopHandlersTest, PutTakeAndMoveResultsReturnTheHeldItemAndTheResultDestroysIt)
{
    struct Case {
        WORD opcode;
        BYTE result;
        const char* text; // null: no line
        int colour;
    };
    const Case cases[] = {
        {SC_STASH_PUT, 0, nullptr, 0},
        {SC_STASH_PUT, 1, "You don't have enough money in your sack.", 2},
        {SC_STASH_PUT, 2, "Cannot insert", 2},
        {SC_STASH_PUT, 3, "Your stash is full.", 2},
        {SC_STASH_PUT, 4, "Cannot insert", 2},
        {SC_STASH_PUT, 5, "error(5)", 2},
        {SC_STASH_PUT, 6, nullptr, 0},
        {SC_STASH_TAKE, 1, "error(1)", 0},
        {SC_STASH_TAKE, 2, "Incorrect location", 0},
        {SC_STASH_TAKE, 3, "Your bag is full.", 2},
        {SC_ITEM_MALL_TAKE, 4, "error(4)", 0},
        {SC_ITEM_MALL_TAKE, 5, "error(5)", 0},
        {SC_STASH_MOVE, 2, "error(2)", 2},
        {SC_STASH_MOVE, 4, "Not enough space.", 2},
        {SC_ITEM_MALL_MOVE, 3, "error(3)", 2},
        {SC_ITEM_MALL_MOVE, 9, "", 2},
    };
    CItemContainer* storage = OpenWithItemHeld(ITEMBOX_STORAGE, 4, 8, MakeItem(kRing, 1));
    ASSERT_NE(storage, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ServerMessageName(c.opcode)) + " " + std::to_string(c.result));
        Clear();
        // On the first round OpenWithItemHeld has already put the record on the mouse; after that
        // each failure put it back into slot 8, so it is picked up again and the slot is emptied,
        // as a real pick-up leaves it.
        if (!Held().HasItem())
            Held().HoldItem(storage->GetItem(8), 1);
        storage->RemoveItem(8, false);
        quortest::DispatchToHandler(c.opcode, MessageBuilder().u8(c.result));
        ExpectSaid(c.text, c.colour);
        EXPECT_EQ(Held().pItem, nullptr);
        ASSERT_NE(storage->GetItem(8), nullptr);
    }
    // Taken and moved with success: the item stays on the mouse until the result.
    for (WORD opcode : {SC_STASH_TAKE, SC_STASH_MOVE, SC_ITEM_MALL_TAKE, SC_ITEM_MALL_MOVE}) {
        SCOPED_TRACE(ServerMessageName(opcode));
        Held().HoldItem(storage->GetItem(8), 1);
        storage->RemoveItem(8, false);
        quortest::DispatchToHandler(opcode, MessageBuilder().u8(0));
        EXPECT_NE(Held().pItem, nullptr);
        Held().Cancel();
    }
    // The result of either family destroys the held record (the sanitizer checks it is freed
    // once).
    for (WORD opcode : {SC_STASH_RESULT, SC_ITEM_MALL_RESULT}) {
        SCOPED_TRACE(ServerMessageName(opcode));
        Held().HoldItem(storage->GetItem(8), 1);
        storage->RemoveItem(8, false);
        quortest::DispatchToHandler(opcode, MessageBuilder().u8(0).u32(0));
        EXPECT_EQ(Held().pItem, nullptr);
        EXPECT_EQ(storage->GetItem(8), nullptr);
        ASSERT_EQ(storage->SetItem(8, MakeItem(kRing, 2)), 1);
    }
    // An item mall record held: put back into the mall's grid.
    CItemContainer* mall = OpenWithItemHeld(ITEMBOX_ITEM_MALL, 8, 2, MakeItem(kHat, 3));
    ASSERT_NE(mall, nullptr);
    quortest::DispatchToHandler(SC_ITEM_MALL_TAKE, MessageBuilder().u8(3));
    EXPECT_EQ(Held().pItem, nullptr);
    EXPECT_NE(mall->GetItem(2), nullptr);
}

// The handler clears the pending uid, keeps every id and name, opens the recovery window and
// titles it with the count followed by the first byte: 3 items after byte 7 give "(37)". Only
// controls 9 to 14 show names, so with eight entries two are listed but not shown, and unused rows
// get a single space.
TEST_F(ShopHandlersTest, TheRecoverableItemsAreListedAndOnlySixRowsWritten)
{
    struct Case {
        int count;
        std::size_t listed;
        const char* title;
    };
    const Case cases[] = {{0, 0, "Please, Choose an item. (07)"},
                          {3, 3, "Please, Choose an item. (37)"},
                          {8, 8, "Please, Choose an item. (87)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        g_LocalPlayer.dwPendingItemUid = 99;
        Clear();
        MessageBuilder body;
        // The count travels in a single byte, right after the leading byte.
        body.u8(7).u8(static_cast<std::uint32_t>(c.count));
        for (int i = 0; i < c.count; ++i)
            body.u32(100u + static_cast<DWORD>(i)).str("item" + std::to_string(i));
        quortest::DispatchToHandler(SC_ITEM_CHOICE, body);
        EXPECT_EQ(g_LocalPlayer.dwPendingItemUid, 0u);
        ASSERT_EQ(g_LocalPlayer.vecRecoverIds.size(), c.listed);
        ASSERT_EQ(g_LocalPlayer.vecRecoverNames.size(), c.listed);
        if (c.listed > 0) {
            EXPECT_EQ(g_LocalPlayer.vecRecoverIds.back(), 100u + c.listed - 1);
            EXPECT_EQ(g_LocalPlayer.vecRecoverNames.back(), "item" + std::to_string(c.listed - 1));
        }
        EXPECT_NE(std::find(Windows().begin(), Windows().end(), WND_ITEM_RECOVER), Windows().end());
        EXPECT_EQ(Text(WND_ITEM_RECOVER, 8), c.title);
        for (int row = 0; row < 6; ++row) {
            const std::string expected = row < c.count ? "item" + std::to_string(row) : " ";
            EXPECT_EQ(Text(WND_ITEM_RECOVER, 9 + row), expected) << row;
        }
        // The control after the rows keeps its own text.
        EXPECT_EQ(Text(WND_ITEM_RECOVER, 15), "");
    }
    // Cut inside the third entry: the two whole ones are listed.
    MessageBuilder cut;
    // The count claims 255, but the third entry has an id and no name, so only ids 1 and 2 are
    // kept.
    cut.u8(0).u8(255).u32(1).str("one").u32(2).str("two").u32(3);
    quortest::DispatchToHandler(SC_ITEM_CHOICE, cut);
    EXPECT_EQ(g_LocalPlayer.vecRecoverIds, (std::vector<DWORD>{1, 2}));
}

// A request goes out only when the menu target is an NPC in the world table with a shopkeeper's
// record, the goods grid is open and the tab exists. Kind 7, an unknown id, an NPC whose user data
// is an item record, a closed grid and tab 4 each send nothing.
TEST_F(ShopHandlersTest, ShopTabsAskForTheirGoodsOnlyFromAShopkeeperWithItsGoodsShown)
{
    constexpr DWORD kShopkeeper = 610;
    constexpr DWORD kStorageKeeper = 611;
    quortest::AddNpcObject(kShopkeeper, 1);
    quortest::AddNpcObject(kStorageKeeper, 7);
    // An NPC carrying a record of another kind is one without its record.
    constexpr DWORD kStrange = 612;
    auto* strange = new CCharacter();
    strange->byKind = OBJ_NPC;
    strange->pUserData = new sItem;
    strange->pfnFreeUserData = FreeItemData;
    ASSERT_NE(g_WorldObjectTable.Add(kStrange, OBJ_NPC, strange), nullptr);
    g_MapManager.nMapId = 2;
    struct Case {
        const char* what;
        DWORD npc;
        bool goodsShown;
        int tab;
        bool sent;
    };
    const Case cases[] = {
        {"tab 2 of the shop", kShopkeeper, true, 2, true},
        {"tab 4 does not exist", kShopkeeper, true, 4, false},
        {"goods grid closed", kShopkeeper, false, 1, false},
        {"the storage keeper", kStorageKeeper, true, 1, false},
        {"an NPC not in view", 999, true, 1, false},
        {"an NPC carrying an item's record", kStrange, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_LocalPlayer.dwMenuTargetId = c.npc;
        g_LocalPlayer.byShopTab = 0;
        if (c.goodsShown)
            g_LocalPlayer.OpenItemWindow(ITEMBOX_NPC_TRADE);
        else
            g_LocalPlayer.CloseItemWindow(ITEMBOX_NPC_TRADE, 0);
        // messages() records outgoing requests, separate from the system lines in Messages().
        messages().clear();
        OnStoreTabsEvent(c.tab);
        if (!c.sent) {
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(g_LocalPlayer.byShopTab, 0);
            continue;
        }
        EXPECT_EQ(g_LocalPlayer.byShopTab, c.tab);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].opcode, CS_NPC_SHOP);
        // Only tab 2 of the shopkeeper sends, so this single body is the one expected.
        EXPECT_EQ(messages()[0].body, requests_test::Hex("02 00 00 00 62 02 00 00 02"));
    }
    // Closing the trade window takes the goods and the storage away.
    g_LocalPlayer.OpenItemWindow(ITEMBOX_STORAGE);
    // Trade event 2 closes the trade window: the goods container is gone or inactive, and the
    // storage opened just before goes with it.
    OnNpcTradeEvent(2);
    EXPECT_EQ(g_LocalPlayer.Container(3) == nullptr || g_LocalPlayer.Container(3)->bActive == 0, true);
    EXPECT_EQ(g_LocalPlayer.Container(4), nullptr);
    // The NPCs added here are removed so that the world table is empty for later tests.
    g_WorldObjectTable.RemoveAll();
}

} // namespace
} // namespace item_windows_test
