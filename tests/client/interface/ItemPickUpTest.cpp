// A press on an item slot: picking up (with the amount split and the repair cursor), the right
// press on bag items with its special cases, and the double click that buys from a shop.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ItemRulesFixture.h"
#include "data/GameText.h"
#include "interface/WindowToggles.h"
#include "net/Opcodes.h"

namespace item_windows_test {
namespace {

using QuorGameEngine::QuorInput::g_ptMouse;
using Sent = std::vector<std::pair<WORD, requests_test::Bytes>>;

// Type id given to most test items; the cases tell them apart mainly by class, sub-class, item id
// and use kind, which each test sets after Put.
constexpr WORD kPotion = 9001;
// A value distinct from every item uid, so a request body shows exactly where the pending item's
// uid lands, ahead of the pending page and slot.
constexpr DWORD kPendingUid = 0xC1C2C3C4;

// Adds a recorder of requested sounds on top of ItemRulesTest, and a reader that turns the open
// combo list into comparable entries.
class ItemPickUpTest : public ItemRulesTest {
protected:
    void SetUp() override
    {
        ItemRulesTest::SetUp();
        // The hook is a capture-less lambda, so it appends to the function-static list returned by
        // Sounds rather than to a member of the fixture.
        g_pfnPlaySoundHook = [](int id) { Sounds().push_back(id); };
        // The list is static and outlives each test, so sounds from an earlier test would
        // otherwise still be in it.
        Sounds().clear();
    }
    void TearDown() override
    {
        // Unhooked before the base teardown, so nothing that runs after this test reaches the
        // static list through the hook.
        g_pfnPlaySoundHook = nullptr;
        ItemRulesTest::TearDown();
    }
    // One list shared by every test of the fixture; SetUp empties it, and the tests clear it again
    // before each press they check.
    static std::vector<int>& Sounds()
    {
        static std::vector<int> list;
        return list;
    }
    // True when the sound id was requested at least once since the last clear; order and repeats
    // are not checked.
    static bool Asked(int sound)
    {
        for (int s : Sounds()) {
            if (s == sound)
                return true;
        }
        return false;
    }

    // enabled is true only when the menu control is a button, so rows shown as other control kinds
    // count as disabled; the defaulted == lets EXPECT_EQ compare whole lists.
    struct ComboEntry {
        bool enabled;
        std::string text;
        bool operator==(const ComboEntry&) const = default;
    };
    // The open combo list of the id; empty when another or none is open.
    std::vector<ComboEntry> Combo(int id)
    {
        std::vector<ComboEntry> entries;
        // Returns nothing when no pop sub-menu is up or a different one is, so a test expecting a
        // specific combo fails instead of reading another menu.
        if (!ui->IsPopSubMenu() || ui->GetPopSubMenu() != id)
            return entries;
        const QuorGameEngine::CUIFrameHandle* handle = ui->FindFrame(id);
        // Walks control indexes from 0 upward until FindControl returns null; a missing frame
        // leaves the list empty.
        for (int i = 0; handle != nullptr; ++i) {
            const QuorGameEngine::CUIControl* control = handle->GetFrame()->FindControl(i);
            if (control == nullptr)
                break;
            entries.push_back({control->GetKind() == QuorGameEngine::UI_KIND_BUTTON, Text(id, i)});
        }
        return entries;
    }
};

TEST_F(ItemPickUpTest, ALeftPressPutsTheItemUnderTheMouseOnTheMouse)
{
    // Opening the NPC trade window is what gives container 3, the shop; the ASSERT stops the test
    // if it is absent.
    g_LocalPlayer.OpenItemWindow(ITEMBOX_NPC_TRADE);
    CItemContainer* shop = g_LocalPlayer.Container(3);
    ASSERT_NE(shop, nullptr);
    struct Case {
        const char* what;
        bool inShop;
        BYTE cls;
        BYTE subClass;
        int count;
        bool ctrl;
        int show;
        bool amountWindow;
    };
    // Read from the table: in the bag, Ctrl on a stack of 20 potions, 5 portal scrolls or 5
    // materials of sub-class 11 opens the amount window and hides the held item, while a single
    // potion, rings, sub-class 3 and no Ctrl pick up plainly; in the shop the count works the
    // other way, one potion with Ctrl asks for an amount and 20 do not.
    const Case cases[] = {
        {"a ring from the bag", false, 7, 0, 1, false, 1, false},
        {"Ctrl on 20 potions in the bag", false, 23, 0, 20, true, 0, true},
        {"Ctrl on one potion in the bag", false, 23, 0, 1, true, 1, false},
        {"Ctrl on a stack of 5 portal scrolls", false, 22, 0, 5, true, 0, true},
        {"Ctrl on 5 countable materials", false, 19, 11, 5, true, 0, true},
        {"Ctrl on 5 other materials", false, 19, 3, 5, true, 1, false},
        {"Ctrl on 20 rings", false, 7, 0, 20, true, 1, false},
        {"20 potions without Ctrl", false, 23, 0, 20, false, 1, false},
        {"Ctrl on one potion in the shop", true, 23, 0, 1, true, 0, true},
        {"Ctrl on 20 potions in the shop", true, 23, 0, 20, true, 1, false},
        {"a ring from the shop", true, 7, 0, 1, false, 1, false},
    };
    // A fresh uid per case, so no two items share one.
    DWORD uid = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CItemContainer* box = c.inShop ? shop : Bag();
        // Every case uses cell 4; the end of each pass empties it again for the next case.
        sItem* item = Put(box, 4, kPotion, uid++, c.cls, c.subClass);
        ASSERT_NE(item, nullptr);
        item->nCount = c.count;
        // The Ctrl state stays set until changed, so each case sets it explicitly, both up and
        // down.
        Win32_SetKeyDown(VK_CONTROL, c.ctrl);
        windows().clear();
        Sounds().clear();
        g_ptMouse = CellCentre(4);
        EXPECT_EQ(box->PickUpItem(), 1);
        EXPECT_EQ(Held().pItem, item);
        // The held item keeps the cell it came from, which is where Cancel puts it back.
        EXPECT_EQ(item->bySlot, 4);
        EXPECT_EQ(Held().bShow, c.show);
        // The shop's goods stay in their grid.
        EXPECT_EQ(box->GetItem(4), c.inShop ? item : nullptr);
        // Only the exact list holding WND_AMOUNT with 2 counts as the amount window; any other
        // window opened as well makes this false.
        EXPECT_EQ(windows() == (std::vector<std::pair<int, int>>{{WND_AMOUNT, 2}}), c.amountWindow);
        // Every case, bag or shop, with or without Ctrl, requests this same sound id.
        EXPECT_TRUE(Asked(50000561));
        Held().Cancel();
        // Shop goods never left their grid, so they are removed directly; a cancelled bag item
        // must first be found back in cell 4.
        if (c.inShop)
            shop->RemoveItem(4, true);
        else
            EXPECT_EQ(Bag()->GetItem(4), item) << "back in its cell";
        // Runs for shop cases too, where bag cell 4 is already empty.
        Bag()->RemoveItem(4, true);
    }
}

TEST_F(ItemPickUpTest, PressesThatPickNothingUp)
{
    sItem* ring = Put(Bag(), 8, kRing.id, 1);
    ASSERT_NE(ring, nullptr);
    g_ptMouse = CellCentre(8);
    // Dead, warping, or another cursor than the general one.
    g_LocalPlayer.bDead = 1;
    // A press refused here returns 0, unlike the refusals further down, which return 1 while still
    // picking nothing up.
    EXPECT_EQ(Bag()->PickUpItem(), 0);
    g_LocalPlayer.bDead = 0;
    g_LocalPlayer.bWarping = 1;
    EXPECT_EQ(Bag()->PickUpItem(), 0);
    g_LocalPlayer.bWarping = 0;
    g_nCursorKind = CURSOR_MENU;
    EXPECT_EQ(Bag()->PickUpItem(), 0);
    g_nCursorKind = CURSOR_GENERAL;
    // After the three refused presses nothing is held and the ring still sits in cell 8.
    EXPECT_EQ(Held().pItem, nullptr);
    EXPECT_EQ(Bag()->GetItem(8), ring);

    // A special hat over the clothes stays until the clothes are off.
    ASSERT_NE(Put(Equipment(), 1, kArmour.id, 2), nullptr);
    sItem* hat = Put(Equipment(), 2, kHat.id, 3);
    ASSERT_NE(hat, nullptr);
    // With byReqClass 251 the press is consumed but the hat stays and the message comes with kind
    // 2; the same press with 250 picks it up.
    hat->byReqClass = 251;
    g_ptMouse = ListCentre(12);
    EXPECT_EQ(Equipment()->PickUpItem(), 1);
    EXPECT_EQ(Held().pItem, nullptr);
    EXPECT_EQ(Said(), (std::vector<std::pair<std::string, int>>{{"Put down clothes before hat", 2}}));
    hat->byReqClass = 250;
    EXPECT_EQ(Equipment()->PickUpItem(), 1);
    EXPECT_EQ(Held().pItem, hat);
    Held().Cancel();

    // The trade offers and the imbue and refine lists keep their items.
    g_LocalPlayer.OpenItemWindow(ITEMBOX_TRADE_MINE);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_REFINE);
    struct Box {
        const char* what;
        int index;
        sPoint mouse;
        const char* message;
    };
    const Box boxes[] = {
        {"own offer", 5, CellCentre(2), "Items in the trade window cannot be moved."},
        {"partner's offer", 6, CellCentre(2), nullptr},
        {"imbue", 7, ListCentre(5), nullptr},
        {"refine", 15, ListCentre(8), nullptr},
    };
    // Starts above the uids 1, 2 and 3 already given to the ring, armour and hat.
    DWORD uid = 10;
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.what);
        CItemContainer* box = g_LocalPlayer.Container(b.index);
        ASSERT_NE(box, nullptr);
        box->Activate();
        // Containers from index 7 on are lists pressed at row 0; the trade offers are grids
        // pressed at cell 2.
        sItem* item = Put(box, b.index >= 7 ? 0 : 2, kRing.id, uid++);
        Said().clear();
        g_ptMouse = b.mouse;
        // Each press returns 1, so it is consumed, yet nothing is held and the item stays put;
        // only the own offer explains why.
        EXPECT_EQ(box->PickUpItem(), 1);
        EXPECT_EQ(Held().pItem, nullptr);
        EXPECT_EQ(box->GetItem(b.index >= 7 ? 0 : 2), item);
        EXPECT_EQ(Said().size(), b.message != nullptr ? 1u : 0u);
        // Guarded so Said()[0] is not read when the size check above already failed.
        if (b.message != nullptr && !Said().empty()) {
            EXPECT_EQ(Said()[0], std::make_pair(std::string(b.message), 2));
        }
    }

    // An empty cell gives the press on; the money field asks for the money to take.
    g_ptMouse = CellCentre(30);
    // 0 lets the press go on to whatever handles it next.
    EXPECT_EQ(Bag()->PickUpItem(), 0);
    windows().clear();
    // "55" is preset so that finding "0" afterwards proves the press reset the field.
    ui->SetString(WND_AMOUNT, 3, "55", QuorGameEngine::GetFont("Arial", 15));
    g_ptMouse = {21, 501};
    EXPECT_EQ(Bag()->PickUpItem(), 1);
    // The amount window is opened with 1 here, unlike the 2 used when splitting a stack.
    EXPECT_EQ(windows(), (std::vector<std::pair<int, int>>{{WND_AMOUNT, 1}}));
    EXPECT_EQ(Text(WND_AMOUNT, 3), "0");
}

TEST_F(ItemPickUpTest, TheRepairCursorRepairsBagAndEquipmentItems)
{
    g_LocalPlayer.OpenItemWindow(ITEMBOX_NPC_TRADE);
    // Each kind maps to an AddNpc call in the switch below; None adds no NPC at all.
    enum class Npc { None, NoRecord, Weapons, Armour, Any };
    enum class Where { Bag, Equipment, Shop, Nowhere };
    struct Case {
        const char* what;
        Where where;
        BYTE cls;
        bool repairMode;
        Npc npc;
        bool full;
        int result;
        WORD opcode;
        Body body;
        const char* message;
    };
    // One uid for every case, so it appears in each expected body.
    constexpr DWORD kUid = 0x0A0B0C0D;
    // Bodies read from the table: repair by item sends the pending uid, page and slot, then the
    // target's uid, page byte and cell 3; a plain repair sends only the last three. A bag item
    // with byPage 1 goes out with page byte 2, an equipped one with 0. Only the no-NPC and
    // nothing-under-the-mouse cases return 0.
    const Case cases[] = {
        {"repair item on an equipped item", Where::Equipment, 2, true, Npc::None, false, 1, CS_ITEM_REPAIR_BY_ITEM,
         Body().u32(kPendingUid).u8(requests_test::kPendingPage).u8(requests_test::kPendingSlot).u32(kUid).u8(0).u8(3),
         nullptr},
        {"repair item on a bag item of page 2", Where::Bag, 1, true, Npc::None, false, 1, CS_ITEM_REPAIR_BY_ITEM,
         Body().u32(kPendingUid).u8(requests_test::kPendingPage).u8(requests_test::kPendingSlot).u32(kUid).u8(2).u8(3),
         nullptr},
        {"armour NPC, a weapon", Where::Equipment, 1, false, Npc::Armour, false, 1, 0, Body(), "Only repair clothes."},
        {"weapon NPC, clothes", Where::Bag, 2, false, Npc::Weapons, false, 1, 0, Body(), "Only repair weapons."},
        {"armour NPC, clothes in the bag", Where::Bag, 2, false, Npc::Armour, false, 1, CS_ITEM_REPAIR,
         Body().u32(kUid).u8(2).u8(3), nullptr},
        {"any NPC, a ring worn", Where::Equipment, 7, false, Npc::Any, false, 1, CS_ITEM_REPAIR,
         Body().u32(kUid).u8(0).u8(3), nullptr},
        {"no NPC", Where::Bag, 2, false, Npc::None, false, 0, 0, Body(), nullptr},
        {"NPC without its record", Where::Bag, 2, false, Npc::NoRecord, false, 1, 0, Body(), nullptr},
        {"full durability", Where::Bag, 2, true, Npc::Any, true, 1, 0, Body(), nullptr},
        {"a shop's goods", Where::Shop, 2, true, Npc::Any, false, 1, 0, Body(), nullptr},
        {"nothing under the mouse", Where::Nowhere, 2, true, Npc::Any, false, 0, 0, Body(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops NPCs added by the previous case, so each case sees only its own.
        ForgetObjects();
        switch (c.npc) {
        case Npc::None: break;
        case Npc::NoRecord: AddNpc(0, false); break;
        case Npc::Weapons: AddNpc(1); break;
        case Npc::Armour: AddNpc(2); break;
        case Npc::Any: AddNpc(9); break;
        }
        // The second bag page is the active one, matching byPage 1 on the item.
        g_LocalPlayer.byInvenPage = 1;
        Bag(1)->Activate();
        CItemContainer* box = c.where == Where::Equipment ? Equipment()
                              : c.where == Where::Shop    ? g_LocalPlayer.Container(3)
                                                          : Bag(1);
        // For Nowhere, cell 3 stays empty while the mouse still points at it.
        sItem* item = c.where == Where::Nowhere ? nullptr : Put(box, 3, kPotion, kUid, c.cls);
        if (item != nullptr) {
            item->byPage = 1;
            item->wMaxDurability = 100;
            // 40 of 100 is damaged; at 100 of 100 even repair mode sends nothing.
            item->wDurability = c.full ? 100 : 40;
        }
        // Equipped items are pressed through list row 9, the others through grid cell 3.
        g_ptMouse = c.where == Where::Equipment ? ListCentre(9) : CellCentre(3);
        SetCursorKind(CURSOR_REPAIR);
        g_LocalPlayer.bRepairMode = c.repairMode ? 1 : 0;
        // Preset so repair-by-item bodies show these values and plain repairs show them replaced.
        g_LocalPlayer.dwPendingItemUid = kPendingUid;
        g_LocalPlayer.byPendingItemPage = requests_test::kPendingPage;
        g_LocalPlayer.byPendingItemSlot = requests_test::kPendingSlot;
        Said().clear();
        // Drains earlier requests, so only this press's requests are compared.
        TakeSent();
        EXPECT_EQ(box->PickUpItem(), c.result);
        const Sent sent = TakeSent();
        if (c.opcode == 0) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].first, c.opcode);
            EXPECT_EQ(requests_test::HexText(sent[0].second), requests_test::HexText(c.body.Body()));
        }
        if (c.opcode == CS_ITEM_REPAIR) {
            // The reply finds the repaired item by these.
            EXPECT_EQ(g_LocalPlayer.byPendingItemPage, c.where == Where::Equipment ? 0 : 2);
            EXPECT_EQ(g_LocalPlayer.byPendingItemSlot, 3);
        }
        EXPECT_EQ(Said().size(), c.message != nullptr ? 1u : 0u);
        if (c.message != nullptr && !Said().empty()) {
            EXPECT_EQ(Said()[0], std::make_pair(std::string(c.message), 2));
        }
        // The repair cursor never puts anything on the mouse, whatever the outcome.
        EXPECT_EQ(Held().pItem, nullptr);
        if (item != nullptr) {
            // Removed with false and then deleted here; the other tests remove with true and do
            // not delete.
            box->RemoveItem(3, false);
            delete item;
        }
    }
}

} // namespace
} // namespace item_windows_test

namespace item_windows_test {
namespace {

using QuorGameEngine::QuorInput::g_ptMouse;
using Said_t = std::vector<std::pair<std::string, int>>;

TEST_F(ItemPickUpTest, ARightPressUsesABagItemThroughItsSpecialCases)
{
    constexpr DWORD kUid = 0x11223344;
    constexpr BYTE kCell = 5;
    using Setup = void (*)(sItem&);
    struct Case {
        const char* what;
        WORD typeId;
        WORD itemId;
        BYTE cls;
        BYTE subClass;
        WORD useKind;
        int pets;
        Setup setup;
        int result;
        std::vector<std::pair<WORD, Body>> sent;
        Said_t said;
        std::vector<std::pair<int, int>> opened;
        int combo;
        std::vector<ComboEntry> entries;
    };
    // Body every CS_ITEM_USE expects: page byte 1, the cell, then the uid.
    const Body use = Body().u8(1).u8(kCell).u32(kUid);
    const Setup none = [](sItem&) {};
    // Read from the table: a seal holding a monster sends an unseal with only page and cell; an
    // empty seal says there is no pet with none, lists pets plus disabled "Empty" rows with two,
    // and does nothing with four; the lottery combo enables "Check the winner." until
    // byLotteryState 2 and a prize enable the other entry.
    const std::vector<Case> cases = {
        {"a potion", kPotion, 500, 23, 0, 0xFFFF, 0, none, 0, {{CS_ITEM_USE, use}}, {}, {}, 0, {}},
        {"a pet seal holding a monster",
         9200,
         0,
         9,
         0,
         0xFFFF,
         0,
         [](sItem& i) { i.dwSealedPetId = 7; },
         0,
         {{CS_PET_UNSEAL, Body().u8(1).u8(kCell)}},
         {},
         {},
         0,
         {}},
        {"an empty pet seal without pets",
         9212,
         0,
         9,
         0,
         0xFFFF,
         0,
         none,
         1,
         {},
         {{"You do not have a tamed pet monster.", 0}},
         {},
         0,
         {}},
        {"an empty pet seal with two pets",
         9215,
         0,
         9,
         0,
         0xFFFF,
         2,
         none,
         0,
         {},
         {},
         {},
         WND_COMBO_PET_SELECT,
         {{true, "Bo"}, {true, "Ann"}, {false, "Empty"}}},
        {"an empty pet seal with four pets", 9210, 0, 9, 0, 0xFFFF, 4, none, 1, {}, {}, {}, 0, {}},
        {"a pet sealing scroll with a pet",
         kPotion,
         20503,
         23,
         0,
         0xFFFF,
         1,
         none,
         0,
         {{CS_ITEM_USE, use}},
         {},
         {},
         WND_COMBO_PET_SEAL,
         {{true, "Ann"}, {false, "Empty"}, {false, "Empty"}}},
        {"a bank book",
         kPotion,
         600,
         32,
         0,
         6,
         0,
         [](sItem& i) {
             // Shown by the next test as the deposit amount and the number of withdrawals.
             i.dwOptionValue = 1234567;
             i.wDurability = 3;
         },
         0,
         {{CS_ITEM_USE, use}},
         {},
         {},
         WND_COMBO_BANK,
         {{true, "Deposit"}, {true, "Withdraw"}}},
        {"an unchecked lottery ticket",
         kPotion,
         700,
         27,
         0,
         0xFFFF,
         0,
         none,
         0,
         {{CS_ITEM_USE, use}},
         {},
         {},
         WND_COMBO_PRIZE_MONEY,
         {{true, "Check the winner."}, {false, "Receive the prize money."}}},
        {"a winning lottery ticket",
         kPotion,
         700,
         27,
         0,
         0xFFFF,
         0,
         [](sItem& i) {
             i.byLotteryState = 2;
             i.dwLotteryPrize = 5;
         },
         0,
         {{CS_ITEM_USE, use}},
         {},
         {},
         WND_COMBO_PRIZE_MONEY,
         {{false, "Check the winner."}, {true, "Receive the prize money."}}},
        {"a repair item", 31013, 0, 23, 0, 0xFFFF, 0, none, 0, {}, {}, {}, 0, {}},
        {"a horn", kPotion, 800, 32, 0, 3, 0, none, 1, {}, {}, {{WND_HORNPIPE, 0}}, 0, {}},
        {"a portal charm without a point",
         kPotion,
         900,
         22,
         1,
         0xFFFF,
         0,
         none,
         0,
         {},
         {},
         {{WND_PORTAL_CHARM, 0}},
         0,
         {}},
        {"a movement scroll",
         10000,
         0,
         23,
         0,
         0xFFFF,
         0,
         none,
         0,
         {{CS_ITEM_USE, use}},
         {{"Unable to move to the area.", 0}},
         {},
         0,
         {}},
        {"a movement scroll without life",
         10001,
         0,
         23,
         0,
         0xFFFF,
         0,
         [](sItem&) { g_LocalPlayer.wLife = 0; },
         0,
         {},
         {{"Cannot move because you do not have enough health points.", 2}},
         {},
         0,
         {}},
        {"an event item while moves are barred",
         kPotion,
         901,
         22,
         0,
         0xFFFF,
         0,
         [](sItem&) { g_LocalPlayer.bPortalAllowed = 0; },
         0,
         {},
         {{"You cannot the event items while using them.", 0}},
         {},
         0,
         {}},
        {"a white-day card",
         kPotion,
         20674,
         32,
         0,
         7,
         0,
         none,
         0,
         {},
         {},
         {{WND_MAILBOX, 0}, {WND_MAIL_RECIPIENTS, 0}},
         0,
         {}},
        {"a rebirth item",
         kPotion,
         950,
         31,
         0,
         0xFFFF,
         0,
         none,
         0,
         {{CS_ITEM_USE, use}, {CS_REBIRTH, use}},
         {},
         {},
         0,
         {}},
        {"with the own store open",
         kPotion,
         500,
         23,
         0,
         0xFFFF,
         0,
         [](sItem&) { g_LocalPlayer.bStoreOpen = 1; },
         1,
         {},
         {{"Cannot use this while opening a store.", 0}},
         {},
         0,
         {}},
        {"while dead", kPotion, 500, 23, 0, 0xFFFF, 0, [](sItem&) { g_LocalPlayer.bDead = 1; }, 0, {}, {}, {}, 0, {}},
    };
    // Registered from the highest id down: the menus list them by id.
    const char* names[] = {"Ann", "Bo", "Cy", "Di"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetObjects();
        for (int p = 0; p < c.pets; ++p)
            ASSERT_NO_FATAL_FAILURE(AddPet(static_cast<DWORD>(50 - p), names[p]));
        // Menus and windows left by the previous case would change what this press opens and what
        // is compared.
        ui->DeletePopSubMenu();
        CloseAllWindows();
        Bag()->Activate();
        sItem* item = Put(Bag(), kCell, c.typeId, kUid, c.cls, c.subClass);
        ASSERT_NE(item, nullptr);
        item->wItemId = c.itemId;
        item->wUseKind = c.useKind;
        c.setup(*item);
        // Zeroed so that finding kUid there after a pet combo proves the press set it.
        g_LocalPlayer.dwSealItemUid = 0;
        g_LocalPlayer.bWarping = 0;
        Said().clear();
        windows().clear();
        TakeSent();
        g_ptMouse = CellCentre(kCell);
        EXPECT_EQ(Bag()->ItemClickAction(), c.result);
        const Sent sent = TakeSent();
        // ASSERT ends the case before the loop could index c.sent past its end.
        ASSERT_EQ(sent.size(), c.sent.size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].first, c.sent[i].first);
            EXPECT_EQ(requests_test::HexText(sent[i].second), requests_test::HexText(c.sent[i].second.Body()));
        }
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(windows(), c.opened);
        if (c.combo != 0)
            EXPECT_EQ(Combo(c.combo), c.entries);
        else
            EXPECT_FALSE(ui->IsPopSubMenu());
        // Only the two pet combos record the pressed item as the seal item.
        if (c.combo == WND_COMBO_PET_SELECT || c.combo == WND_COMBO_PET_SEAL) {
            EXPECT_EQ(g_LocalPlayer.dwSealItemUid, kUid);
        }
        // Using an item records its page and cell and puts the menu position at the cell's
        // bottom-right corner.
        if (!c.sent.empty() && c.sent[0].first == CS_ITEM_USE) {
            EXPECT_EQ(g_LocalPlayer.byPendingItemPage, 1);
            EXPECT_EQ(g_LocalPlayer.byPendingItemSlot, kCell);
            EXPECT_EQ(g_LocalPlayer.nMenuX, Cell(kCell).right);
            EXPECT_EQ(g_LocalPlayer.nMenuY, Cell(kCell).bottom);
        }
        // Undoes every setup's change to player state and the cursor, which would otherwise carry
        // into the next case.
        g_LocalPlayer.bStoreOpen = 0;
        g_LocalPlayer.bDead = 0;
        g_LocalPlayer.bWarping = 0;
        g_LocalPlayer.wLife = 100;
        g_LocalPlayer.bPortalAllowed = 1;
        g_nCursorKind = CURSOR_GENERAL;
        Bag()->RemoveItem(kCell, true);
    }
}

TEST_F(ItemPickUpTest, TheSpecialItemsLeaveWhatTheirWindowsNeed)
{
    constexpr BYTE kCell = 7;
    // Empties cell 7, puts a fresh item with uid 0x55 and aims the mouse at it, without pressing;
    // each call replaces the item from the call before.
    auto press = [&](WORD typeId, WORD itemId, BYTE cls, BYTE subClass, WORD useKind) {
        Bag()->RemoveItem(kCell, true);
        sItem* item = Put(Bag(), kCell, typeId, 0x55, cls, subClass);
        item->wItemId = itemId;
        item->wUseKind = useKind;
        g_ptMouse = CellCentre(kCell);
        return item;
    };
    // The bank book's amounts in the money input.
    sItem* book = press(kPotion, 600, 32, 0, 6);
    book->dwOptionValue = 1234567;
    book->wDurability = 3;
    Bag()->ItemClickAction();
    // 1234567 is shown with thousands separators, and durability 3 as the count of withdrawals.
    EXPECT_EQ(Text(WND_MONEY_INPUT, 6), "Deposit Amount: 1,234,567");
    EXPECT_EQ(Text(WND_MONEY_INPUT, 1), "Number of withdrawals you can make: 3 ");
    // The money window's reply finds the book again by page, cell and uid.
    EXPECT_EQ(g_LocalPlayer.byMoneyItemPage, 1);
    EXPECT_EQ(g_LocalPlayer.byMoneyItemSlot, kCell);
    EXPECT_EQ(g_LocalPlayer.dwMoneyItemUid, 0x55u);
    // Removes the bank combo, so later presses start with no pop-up.
    ui->DeletePopSubMenu();

    // Repair items start the repair cursor; some repair for nothing.
    for (const auto& [typeId, free] : {std::pair<WORD, int>{10300, 0}, {10304, 1}}) {
        // Reset first, so that a 1 afterwards shows the press set it.
        g_LocalPlayer.bRepairNoCost = 0;
        press(typeId, 0, 23, 0, 0xFFFF);
        EXPECT_EQ(Bag()->ItemClickAction(), 0);
        EXPECT_EQ(g_nCursorKind, CURSOR_REPAIR);
        EXPECT_EQ(g_LocalPlayer.bRepairMode, 1);
        EXPECT_EQ(g_LocalPlayer.bRepairNoCost, free);
        EXPECT_EQ(g_LocalPlayer.dwPendingItemUid, 0x55u);
        // Back to the general cursor before the next item is pressed.
        SetCursorKind(CURSOR_GENERAL);
    }

    // Each horn's title and its shout kind for the shout window.
    const std::pair<WORD, const char*> horns[] = {
        {2, "Small Hornpipe"}, {3, "Midium Hornpipe"}, {4, "Large Hornpipe"}, {8, ""}};
    for (const auto& [kind, title] : horns) {
        SCOPED_TRACE(title);
        // Preset so the empty text afterwards shows the press clears the old shout.
        ui->SetString(WND_HORNPIPE, 2, "old line", QuorGameEngine::GetFont("Arial", 15));
        press(kPotion, 800, 32, 0, kind);
        EXPECT_EQ(Bag()->ItemClickAction(), 1);
        EXPECT_EQ(Text(WND_HORNPIPE, 1), title);
        EXPECT_EQ(Text(WND_HORNPIPE, 2), "");
        // The horn's use kind is kept as the pending choice, along with its page and cell.
        EXPECT_EQ(g_LocalPlayer.nPendingChoice, kind);
        EXPECT_EQ(g_LocalPlayer.byPendingItemPage, 1);
        EXPECT_EQ(g_LocalPlayer.byPendingItemSlot, kCell);
        ui->Hide(WND_HORNPIPE, -1);
    }
    // While the charm window is up a horn is used instead.
    ui->Show(WND_PORTAL_CHARM, -1);
    // With the charm window up, the horn returns 0 and sends one request instead of opening its
    // window.
    press(kPotion, 800, 32, 0, 2);
    TakeSent();
    EXPECT_EQ(Bag()->ItemClickAction(), 0);
    EXPECT_EQ(TakeSent().size(), 1u);
    ui->Hide(WND_PORTAL_CHARM, -1);

    // The portal charm's recorded point, or none.
    sItem* charm = press(kPotion, 900, 22, 1, 0xFFFF);
    // The stored point is not shown as stored: X 400 and Z 803 appear as "100, 200".
    charm->dwRecallMapId = 1;
    charm->wRecallX = 400;
    charm->wRecallZ = 803;
    EXPECT_EQ(Bag()->ItemClickAction(), 0);
    EXPECT_EQ(Text(WND_PORTAL_CHARM, 3), GetZoneName(1));
    EXPECT_EQ(Text(WND_PORTAL_CHARM, 4), "100, 200");
    EXPECT_EQ(g_LocalPlayer.bCharmHasPoint, 1);
    EXPECT_TRUE(Shown(WND_PORTAL_CHARM));
    // Closing all windows is followed by activating the bag again before the next press.
    CloseAllWindows();
    Bag()->Activate();
    press(kPotion, 900, 22, 1, 0xFFFF);
    Bag()->ItemClickAction();
    EXPECT_EQ(Text(WND_PORTAL_CHARM, 3), "No location is recorded.");
    EXPECT_EQ(g_LocalPlayer.bCharmHasPoint, 0);
    // While the horn window is up the charm does nothing.
    CloseAllWindows();
    Bag()->Activate();
    // With the horn window up the charm returns 0, opens nothing and sends nothing.
    ui->Show(WND_HORNPIPE, -1);
    press(kPotion, 900, 22, 1, 0xFFFF);
    windows().clear();
    TakeSent();
    EXPECT_EQ(Bag()->ItemClickAction(), 0);
    EXPECT_TRUE(windows().empty());
    EXPECT_TRUE(TakeSent().empty());
    ui->Hide(WND_HORNPIPE, -1);

    // The relation-ending item asks which relation.
    press(kPotion, 20850, 23, 0, 0xFFFF);
    EXPECT_EQ(Bag()->ItemClickAction(), 1);
    EXPECT_TRUE(Shown(WND_NOTICE));
    EXPECT_EQ(Text(WND_NOTICE, 3), "Choose disconnect relation");
    // The posted message id tells the notice's answer which choice it belongs to.
    EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_RELATION_END_CHOOSE);
    ui->HideNotice(WND_NOTICE);

    // A card's mailbox title, the fanfare's own sound.
    press(kPotion, 20674, 32, 0, 7);
    Bag()->ItemClickAction();
    EXPECT_EQ(Text(WND_MAILBOX, 38), "White-day card");
    CloseAllWindows();
    Bag()->Activate();
    press(kPotion, 20675, 32, 0, 7);
    Bag()->ItemClickAction();
    EXPECT_EQ(Text(WND_MAILBOX, 38), "Carrier Pigeon");
    CloseAllWindows();
    Bag()->Activate();
    press(kPotion, 20513, 23, 0, 0xFFFF);
    Sounds().clear();
    Bag()->ItemClickAction();
    EXPECT_EQ(Sounds(), std::vector<int>{50001928});

    // A party fight bars moves with its own words.
    auto* own = new CCharacter;
    own->dwPartyId = 3;
    own->dwAllianceId = 4;
    g_pMyCharEntry = g_WorldObjectTable.Add(requests_test::kOwnId, OBJ_PLAYER, own);
    ASSERT_NE(g_pMyCharEntry, nullptr);
    g_LocalPlayer.bPortalAllowed = 0;
    press(kPotion, 901, 22, 0, 0xFFFF);
    Said().clear();
    Bag()->ItemClickAction();
    EXPECT_EQ(Said(), (Said_t{{"You cannot move while engaged in a party fight.", 0}}));
}

TEST_F(ItemPickUpTest, ADoubleClickInAShopBuys)
{
    g_LocalPlayer.OpenItemWindow(ITEMBOX_NPC_TRADE);
    CItemContainer* shop = g_LocalPlayer.Container(3);
    ASSERT_NE(shop, nullptr);
    // The shop's goods: item id 77, a stack of 3, price 500, all of which the purchase uses.
    sItem* goods = Put(shop, 4, kPotion, 0x99, 23);
    ASSERT_NE(goods, nullptr);
    goods->wItemId = 77;
    goods->nCount = 3;
    goods->dwPrice = 500;
    // A second item, pressed between two presses on the goods.
    ASSERT_NE(Put(shop, 5, kRing.id, 0x98), nullptr);
    // NPC id, item id 77 and count 3, then four bytes, one of them cell 4.
    const Body buy = Body().u32(kNpcId).u32(77).u32(3).u8(2).u8(4).u8(1).u8(255);
    // Sets the test clock before each press, so the gaps between presses are exact.
    auto press = [&](DWORD at, int cell) {
        now = at;
        g_ptMouse = CellCentre(cell);
        return shop->ItemClickAction();
    };

    // Two presses 1000 ms apart buy; a press on another item in between is ignored.
    EXPECT_EQ(press(10000, 4), 1);
    EXPECT_EQ(Held().pItem, nullptr);
    // The press on the ring does not replace the record, so 11000 is still 1000 ms after 10000 and
    // buys.
    EXPECT_EQ(press(10500, 5), 1);
    TakeSent();
    // The purchase holds the goods, asks for the whole stack of 3 and resets the recorded cell to
    // 255.
    EXPECT_EQ(press(11000, 4), 1);
    EXPECT_EQ(Held().pItem, goods);
    EXPECT_EQ(goods->bySlot, 4);
    EXPECT_EQ(goods->nBuyAmount, 3u);
    Sent sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, CS_NPC_BUY);
    EXPECT_EQ(requests_test::HexText(sent[0].second), requests_test::HexText(buy.Body()));
    EXPECT_EQ(g_LocalPlayer.byLastClickSlot, 255);
    Held().Cancel();
    // 1200 ms apart: no purchase; the second press is a new first press.
    EXPECT_EQ(press(13000, 4), 1);
    // 1200 ms is too long: nothing is bought and 14200 becomes the new first press.
    EXPECT_EQ(press(14200, 4), 1);
    EXPECT_EQ(Held().pItem, nullptr);
    EXPECT_EQ(g_LocalPlayer.dwLastClickTime, 14200u);
    // A quick double click, then a third press within 810 ms of the first is ignored; one
    // after that starts anew.
    press(16000, 4);
    press(16500, 4);
    ASSERT_EQ(Held().pItem, goods);
    Held().Cancel();
    // 700 ms after 16000 the press is ignored: time and cell stay as the purchase left them.
    EXPECT_EQ(press(16700, 4), 1);
    EXPECT_EQ(g_LocalPlayer.dwLastClickTime, 16000u);
    EXPECT_EQ(g_LocalPlayer.byLastClickSlot, 255);
    // 900 ms after 16000 the press is recorded as a new first press at cell 4.
    EXPECT_EQ(press(16900, 4), 1);
    EXPECT_EQ(g_LocalPlayer.dwLastClickTime, 16900u);
    EXPECT_EQ(g_LocalPlayer.byLastClickSlot, 4);
    EXPECT_EQ(Held().pItem, nullptr);
    TakeSent();

    // At the price limit the purchase asks first.
    g_LocalPlayer.dwTradePriceLimit = 500;
    press(20000, 4);
    // 1100 ms apart still buys, so the limit lies between 1100 and 1200 ms.
    press(21100, 4);
    EXPECT_EQ(Held().pItem, goods);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(Shown(WND_NOTICE));
    EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_SELL_PROTECTED);
    EXPECT_EQ(Text(WND_NOTICE, 3), NOTICE_TEXT_SELL_PROTECTED);
    ui->HideNotice(WND_NOTICE);
    Held().Cancel();

    // A visited store's goods ask with their name and price, into any cell.
    g_LocalPlayer.OpenItemWindow(ITEMBOX_STORE_VISIT);
    CItemContainer* store = g_LocalPlayer.Container(12);
    ASSERT_NE(store, nullptr);
    sItem* offer = Put(store, 2, kPotion, 0x97, 23);
    offer->strName = "Tonic";
    offer->dwPrice = 1500000;
    // Preset to 0 so that 255 afterwards shows the purchase took any free cell.
    Held().byTargetSlot = 0;
    now = 30000;
    g_ptMouse = CellCentre(2);
    store->ItemClickAction();
    now = 30900;
    store->ItemClickAction();
    EXPECT_EQ(Held().pItem, offer);
    EXPECT_EQ(Held().byTargetSlot, 255);
    EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_STORE_BUY);
    // The price is written with thousands separators after the item's name.
    EXPECT_EQ(Text(WND_NOTICE, 3), "Buy? |Item: Tonic|Price: 1,500,000 Jeon");
    // The store's grid still holds its goods: closing everything frees them once.
}

} // namespace
} // namespace item_windows_test
