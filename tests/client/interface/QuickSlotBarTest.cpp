/*
 * Tests the quick slot bar on the main bar window, using the martial-arts fixture's bag, index
 * tables, request log, note log and sound log. Slots hold an art id or an item type across two
 * pages of five. Setting a slot looks the value up in the art, rebirth and item tables and in the
 * bag. Using, clicking or dropping on a slot sends quick-slot or item requests. Potions are gated
 * by one shared clock and by the player's life and mana, while pet food is gated by the active
 * pet's life.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MartialArtsFixture.h"
#include "net/Opcodes.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using namespace arts_test;
using requests_test::Hex;

// The sounds played on a page change and on a selection.
constexpr int kSoundPage = 50000556;
constexpr int kSoundSelected = 50000555;
constexpr int kSlotControl = 22; // index i of the page shown at 22 + i mod 5
// The control that shows the selected slot's icon.
constexpr int kSelectedControl = 21;

// Arts 5 (icon 1000, "Art") and the rebirth art 164 (icon 3164 at level 1); items: life potion
// 20000 (class 23), mana potion 21000 (class 23), pet food 9301 (class 16), a sword 30000 (class
// 5), each with its icon 5000 + type / 10.
class QuickSlotBarTest : public MartialArtsTest {
protected:
    void SetUp() override
    {
        MartialArtsTest::SetUp();
        // Stops when the base fixture failed, so that nothing is loaded into a half-built setup.
        if (HasFatalFailure())
            return;
        Load(
            g_idxMugongTemplate,
            IndexFileWriter(kTemplateInts, 2).AddRow({Ints(kTemplateInts, {{0, 5}, {1, 1000}, {11, 1}}), {"", "Art"}}));
        Load(g_idxRebirthMugong, IndexFileWriter(kRebirthInts, 2)
                                     .AddRow({Ints(kRebirthInts, {{0, 164}, {1, 1}, {2, 3164}}), {"", "Reborn"}}));
        // Each item's icon is 5000 + type / 10, so the life potion 20000 shows 7000 and the sword
        // 30000 shows 8000.
        IndexFileWriter items(14, 1);
        for (const auto& [type, cls, name] :
             {std::tuple{20000, 23, "Life Potion"}, std::tuple{21000, 23, "Mana Potion"},
              std::tuple{9301, 16, "Pet Food"}, std::tuple{30000, 5, "Sword"}})
            items.AddRow({Ints(14, {{0, type}, {1, 5000 + type / 10}, {2, 1}, {3, 1}, {4, cls}}), {name}});
        Load(g_idxItemType, items);
        CLocalPlayer& p = g_LocalPlayer;
        // Life and mana start at half, so both potions have something to restore.
        p.wLife = 50;
        p.wMaxLife = 100;
        p.wMana = 50;
        p.wMaxMana = 100;
        // Clears the sounds made during setup, so tests see only their own.
        sounds().clear();
    }
    void TearDown() override
    {
        // The pet manager is cleared before the world entry it points to is removed, and the entry
        // is removed only when MakePet made one.
        g_PetManager.Clear();
        if (petEntry != nullptr)
            g_WorldObjectTable.Remove(petEntry);
        MartialArtsTest::TearDown();
    }
    CQuickSlotBar& Bar() { return *g_LocalPlayer.pQuickSlotBar; }

    // The active pet with that life, known to the world table under worldId.
    void MakePet(DWORD petId, DWORD worldId, WORD life, WORD maxLife)
    {
        auto* record = new CPetInfo;
        record->dwPetId = petId;
        record->wLife = life;
        record->wMaxLife = maxLife;
        auto* pet = new CCharacter;
        pet->byKind = OBJ_PET;
        pet->pUserData = record;
        pet->pfnFreeUserData = FreePetInfo;
        petEntry = g_WorldObjectTable.Add(worldId, OBJ_PET, pet);
        // AddPet must return 1 for the pet to count as active.
        ASSERT_EQ(g_PetManager.AddPet(petEntry), 1);
    }

    // Kept so that TearDown can take the pet back out of the world table.
    CWorldObjectEntry* petEntry = nullptr;
};

TEST_F(QuickSlotBarTest, SetSlotShowsWhatItFindsAndEmptiesWhatItDoesNot)
{
    // One life potion stack of 3 sits in container 1 at index 4, and a sword sits in container 0
    // at index 2.
    PutInBag(1, 4, 20000, 77, 3);
    PutInBag(0, 2, 30000, 78);
    struct Case {
        BYTE index;
        DWORD value, stored;
        int texture; // of the slot's control; -1 when its page is not shown
        std::string title;
    };
    // Slots 0 to 4 are page 0, which is on screen, and slot i shows on control 22 + i. A value
    // that is not found, or is not a usable item, stores 0 and clears the control. The potion's
    // title carries the stack count.
    const Case cases[] = {
        {0, 5, 5, 1000, "Art"},
        {1, 164, 164, 3164, "Reborn"},
        {2, 20000, 20000, 7000, "Life Potion 3"}, // found on page 1 only
        {3, 30000, 0, 0, ""}, // a sword is no usable item
        {4, 21000, 0, 0, ""}, // not in the bag
        {5, 20000, 20000, -1, ""}, // page 1: stored, not shown
    };
    for (const Case& c : cases) {
        Bar().SetSlot(c.index, c.value);
        EXPECT_EQ(Bar().values[c.index], c.stored) << "slot " << int(c.index);
        if (c.texture >= 0) {
            EXPECT_EQ(TextureOf(WND_MAIN_BAR, kSlotControl + c.index), c.texture) << "slot " << int(c.index);
            EXPECT_EQ(TipOf(WND_MAIN_BAR, kSlotControl + c.index).title, c.title) << "slot " << int(c.index);
        }
    }
    // A martial art without its template row leaves the slot as it was.
    Bar().SetSlot(0, 6);
    EXPECT_EQ(Bar().values[0], 5u);
    // mended: an index past the bar is refused.
    Bar().SetSlot(10, 5);
    Bar().UpdateSlotToolTip(10);
    EXPECT_EQ(Bar().GetSlotKind(10), 0);
}

TEST_F(QuickSlotBarTest, APageChangeShowsTheOtherFiveOnceWithOneSound)
{
    sItem* potion = PutInBag(0, 1, 20000, 77, 2);
    ASSERT_NE(potion, nullptr);
    // Slot 6 is on page 1, and slot 5 heads that page, so it will show on control 22.
    Bar().SetSlot(6, 20000);
    Bar().SetSlot(5, 5);
    // The potion leaves the bag before the page turns.
    std::unique_ptr<sItem> gone(potion);
    g_LocalPlayer.Container(0)->vecItems[1] = nullptr;
    sounds().clear();
    Bar().SetPage(CQuickSlotBar::TOGGLE_PAGE);
    EXPECT_EQ(Bar().byPage, 1);
    EXPECT_EQ(sounds(), std::vector<int>{kSoundPage});
    // Showing the page finds the potion gone and empties slot 6.
    EXPECT_EQ(Bar().values[6], 0u);
    EXPECT_EQ(TextureOf(WND_MAIN_BAR, kSlotControl), 1000);
    EXPECT_EQ(TextureOf(WND_MAIN_BAR, kSlotControl + 1), 0);
    EXPECT_EQ(TipOf(WND_MAIN_BAR, kSlotControl + 1).title, "");
}

TEST_F(QuickSlotBarTest, KindsAndKeyUse)
{
    // Values are written directly, bypassing SetSlot's checks.
    Bar().values[0] = 5;
    Bar().values[1] = 10000;
    Bar().values[2] = 20000;
    Bar().values[3] = 9301;
    struct Case {
        BYTE index;
        int kind, used;
    };
    // The pairs are {slot, kind, whether used}. Slot 0 holds art 5 and has kind 2. 10000 has kind
    // -1 but is still used. Slot 4 is empty and slot 10 lies past the bar, so both are 0.
    const Case cases[] = {{0, 2, 1}, {1, -1, 1}, {4, 0, 0}, {10, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Bar().GetSlotKind(c.index), c.kind) << int(c.index);
        EXPECT_EQ(Bar().UseSlot(c.index), c.used) << int(c.index);
    }
    EXPECT_EQ(Bar().GetSlotKind(2), 1);
    // Only the two martial arts were sent, 10000 as one of them.
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].opcode, CS_QUICKSLOT_USE);
    // The body is 01, the art id in four bytes least significant first, then the slot number plus
    // one. So 10000 = 0x2710 in slot 1 reads 10 27 00 00 02.
    EXPECT_EQ(requests_test::HexText(messages()[0].body), "01 05 00 00 00 01");
    EXPECT_EQ(requests_test::HexText(messages()[1].body), "01 10 27 00 00 02");
}

TEST_F(QuickSlotBarTest, PotionsAreUsedOnceInHalfASecondAndNotWhenFull)
{
    PutInBag(1, 4, 20000, 0x77, 3);
    PutInBag(0, 9, 21000, 0x88, 1);
    Bar().SetSlot(0, 20000);
    Bar().SetSlot(1, 21000);
    Bar().UseItemSlot(0);
    now() += 400;
    // Only 400 ms after the life potion, the mana potion is refused, because both share one clock.
    Bar().UseItemSlot(1); // the one clock of every slot
    // The body is the container index plus one, the bag index, then the item id in four bytes.
    // Container 1, index 4, id 0x77 gives 02 04 77 00 00 00.
    ExpectOneMessage(CS_ITEM_USE, Hex("02 04 77 00 00 00"));
    now() += 200;
    // 600 ms after the first use, the next one goes through.
    Bar().UseItemSlot(1);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(requests_test::HexText(messages()[1].body), "01 09 88 00 00 00");

    // Full life and mana: nothing sent, nothing changed.
    messages().clear();
    now() += 1000;
    g_LocalPlayer.wLife = g_LocalPlayer.wMaxLife;
    g_LocalPlayer.wMana = g_LocalPlayer.wMaxMana;
    // The tip is set to "kept" so the test can show that a refused use does not redraw the slot.
    ui->SetToolTip(WND_MAIN_BAR, kSlotControl, 1, "kept", 2);
    Bar().UseItemSlot(0);
    Bar().UseItemSlot(1);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(TipOf(WND_MAIN_BAR, kSlotControl).title, "kept");

    // The last potion gone: the slot empties without a request.
    g_LocalPlayer.wLife = 1;
    delete g_LocalPlayer.Container(1)->vecItems[4];
    g_LocalPlayer.Container(1)->vecItems[4] = nullptr;
    Bar().UseItemSlot(0);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(Bar().values[0], 0u);
}

TEST_F(QuickSlotBarTest, PetFoodNeedsAHungryPetInTheWorld)
{
    // Four pet food items sit in container 0 at index 3, with item id 0x55.
    PutInBag(0, 3, 9301, 0x55, 4);
    Bar().SetSlot(2, 9301);
    Bar().UseItemSlot(2); // no pet
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(notes().empty());

    MakePet(12, 12, 40, 40); // full
    Bar().UseItemSlot(2);
    EXPECT_TRUE(messages().empty());
    // A full pet gets a note but no request.
    EXPECT_EQ(notes(), (std::vector<std::pair<std::string, int>>{{"You do not have to regenerate anymore.", 0}}));
    notes().clear();

    g_PetManager.GetActivePetInfo()->wLife = 10;
    Bar().UseItemSlot(2);
    // Pet food has no timer, so both uses send a request.
    Bar().UseItemSlot(2); // no time limit for pet food
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].opcode, CS_ITEM_USE_ON);
    // The body is the container plus one, the bag index, and the item id in four bytes, then 04,
    // then 12 in four bytes. Here 12 is both the pet id and the world id.
    EXPECT_EQ(requests_test::HexText(messages()[0].body), "01 03 55 00 00 00 04 0C 00 00 00");
    EXPECT_EQ(notes().front(), (std::pair<std::string, int>{"Food is Provided", 0}));
    messages().clear();

    // The food gone: the slot empties.
    delete g_LocalPlayer.Container(0)->vecItems[3];
    g_LocalPlayer.Container(0)->vecItems[3] = nullptr;
    Bar().UseItemSlot(2);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(Bar().values[2], 0u);
}

TEST_F(QuickSlotBarTest, PetFoodForAPetOutOfTheWorldDoesNothing)
{
    PutInBag(0, 3, 9301, 0x55, 4);
    Bar().SetSlot(2, 9301);
    // The pet id is 12 but its world entry is 99, so the food finds no pet in the world.
    MakePet(12, 99, 10, 40); // the world knows it under another id
    Bar().UseItemSlot(2);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(notes().empty());
    EXPECT_EQ(Bar().values[2], 9301u);
}

TEST_F(QuickSlotBarTest, ClicksUseTheSlotOfThePageShown)
{
    Bar().values[7] = 5;
    // On page 1, the third control is slot 7, so the body ends in 08, the slot number plus one.
    Bar().byPage = 1;
    MouseOn(WND_MAIN_BAR, kSlotControl + 2);
    Bar().ClickSlot();
    ExpectOneMessage(CS_QUICKSLOT_USE, Hex("01 05 00 00 00 08"));
    messages().clear();
    MouseOn(WND_MAIN_BAR, kSlotControl + 3); // empty
    Bar().ClickSlot();
    EXPECT_TRUE(messages().empty());
}

TEST_F(QuickSlotBarTest, OnlyABagItemDroppedOnASlotAsksForIt)
{
    auto* item = new sItem;
    item->wItemId = 0x1234;
    item->wTypeId = 20000;
    item->byContainerType = ITEMBOX_EQUIP;
    g_LocalPlayer.pHeldItem->pItem = item;
    MouseOn(WND_MAIN_BAR, kSlotControl + 1);
    // An item from the equipment box is refused, returns 0 and sends nothing.
    EXPECT_EQ(Bar().DropItemOnSlot(), 0);
    EXPECT_TRUE(messages().empty());
    item->byContainerType = ITEMBOX_INVENTORY;
    Bar().byPage = 1;
    EXPECT_EQ(Bar().DropItemOnSlot(), 1);
    // Page 1 and the second control make slot 6. The body is item id 0x1234 in four bytes, then
    // 07, the slot number plus one.
    ExpectOneMessage(CS_QUICKSLOT_SET, Hex("34 12 00 00 07"));
    messages().clear();
    MouseOn(WND_MAIN_BAR, kSelectedControl);
    // Dropping on the selected slot's control is refused.
    EXPECT_EQ(Bar().DropItemOnSlot(), 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(QuickSlotBarTest, SelectionShowsArtsAndOnlyThePotionsWithTheirIcon)
{
    struct Case {
        const char* what;
        BYTE slot;
        DWORD value;
        bool selected;
        int texture;
    };
    const Case cases[] = {
        {"nothing", 1, 0, false, 0},          {"an art", 2, 5, true, 1000},
        {"pet food", 3, 9301, true, 0},       {"life potion, none on the page", 4, 20000, false, 0},
        {"a sword", 5, 30000, false, 0},      {"mended: slot 0", 0, 5, false, 0},
        {"mended: slot 11", 11, 5, false, 0},
    };
    for (const Case& c : cases) {
        // Slot 9 and a blank texture serve as markers, so a refused selection visibly leaves both
        // as they were.
        Bar().bySelected = 9;
        ui->SetData(WND_MAIN_BAR, kSelectedControl, QuorGameEngine::UISET_TEXTURE, 0, 0, 0);
        sounds().clear();
        // Among the cases, the art and the pet food are selected with one sound, but pet food gets
        // no icon. A life potion with none on the bag page shown, the sword, and slots 0 and 11
        // are refused.
        Bar().SetSelected(c.slot, c.value);
        EXPECT_EQ(Bar().bySelected, c.selected ? c.slot : 9) << c.what;
        EXPECT_EQ(TextureOf(WND_MAIN_BAR, kSelectedControl), c.texture) << c.what;
        EXPECT_EQ(sounds(), c.selected ? std::vector<int>{kSoundSelected} : std::vector<int>{}) << c.what;
    }
    // A potion or pet food on the bag page shown lets the two potions through, with their icon.
    PutInBag(1, 0, 9301, 1);
    g_LocalPlayer.byInvenPage = 1;
    Bar().SetSelected(4, 20000);
    EXPECT_EQ(Bar().bySelected, 4);
    EXPECT_EQ(TextureOf(WND_MAIN_BAR, kSelectedControl), 7000);
    Bar().SetSelected(5, 30000);
    EXPECT_EQ(Bar().bySelected, 4);
    Bar().values[3] = 20000;
    // With slot 4 selected, the value read back is values[3], so selection numbers slots from one.
    EXPECT_EQ(Bar().GetSelectedValue(), 20000u);
}

} // namespace
