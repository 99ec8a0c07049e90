// The item slot containers: geometry, ownership of their records, deactivation, the equipment
// list's look and durability watch, hover tooltips and drops of what the mouse holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ItemWindowsFixture.h"
#include "QuorGameEngine/PopUp.h"
#include "world/WorldObject.h"

namespace item_windows_test {
namespace {

using QuorGameEngine::QuorInput::g_ptMouse;

using ContainerTest = ItemWindowsTest;

// The bag's bounds run six 41-pixel steps each way from the first cell.
TEST_F(ContainerTest, GridCellsAreLaidOutFromTheFirstControlAndIconsCoverTheirCells)
{
    CItemContainer* bag = Bag();
    EXPECT_EQ(bag->rcBounds, (sRect{kGridX, kGridY, kGridX + 6 * 41, kGridY + 6 * 41}));
    struct Case {
        int cell;
        ItemTypeRow type;
    };
    // The cases cover a 1 × 1 item at the start, the 2 × 2 armour at 7, the tall item at 11 in the
    // last column, and the last cell, 35.
    const Case cases[] = {{0, kRing}, {7, kArmour}, {11, kTallOne}, {35, kRing}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        sItem* item = MakeItem(c.type, 10 + static_cast<DWORD>(c.cell));
        ASSERT_EQ(bag->SetItem(static_cast<BYTE>(c.cell), item), 1);
        // Completed from the type table.
        EXPECT_EQ(item->byWidth, c.type.width);
        EXPECT_EQ(item->nIconId, c.type.icon);
        EXPECT_EQ(item->byContainerType, ITEMBOX_INVENTORY);
        EXPECT_EQ(item->bySlot, c.cell);
        const sRect expected = Cell(c.cell, c.type.width, c.type.height);
        // A slot's rectangle exists only while an item sits there.
        ASSERT_TRUE(bag->vecSlotRects[static_cast<std::size_t>(c.cell)].has_value());
        EXPECT_EQ(*bag->vecSlotRects[static_cast<std::size_t>(c.cell)], expected);
        EXPECT_EQ(QuadRect(bag->vecIconBuffers[static_cast<std::size_t>(c.cell)]), expected);
        EXPECT_EQ(bag->vecIconTextures[static_cast<std::size_t>(c.cell)], Texture(c.type.icon));
    }
    // The 2 x 2 armour: 76 pixels square, gaps left out; corners in strip order.
    const std::vector<sScreenVertex> v = Vertices(bag->vecIconBuffers[7]);
    ASSERT_EQ(v.size(), 4u);
    // The strip's last corner is the bottom-right one, so its x minus the first corner's x gives
    // the full width.
    EXPECT_EQ(v[3].x - v[0].x, 76.0f);
    // The texture coordinates span the whole texture, the opaque white colour leaves the icon
    // untinted, and rhw 1 marks screen-space vertices.
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[static_cast<std::size_t>(i)].u, uv[i][0]);
        EXPECT_EQ(v[static_cast<std::size_t>(i)].v, uv[i][1]);
        EXPECT_EQ(v[static_cast<std::size_t>(i)].color, 0xFFFFFFFFu);
        EXPECT_EQ(v[static_cast<std::size_t>(i)].rhw, 1.0f);
    }
    // Leaving the slot releases its quad and rectangle.
    ASSERT_EQ(bag->RemoveItem(7, true), 1);
    EXPECT_FALSE(bag->vecIconBuffers[7].Created());
    EXPECT_FALSE(bag->vecSlotRects[7].has_value());
}

TEST_F(ContainerTest, AGridCellFindsTheItemThatCoversIt)
{
    CItemContainer* bag = Bag();
    ASSERT_EQ(bag->SetItem(7, MakeItem(kArmour, 1)), 1);
    ASSERT_EQ(bag->SetItem(5, MakeItem(kArmour, 2)), 1);
    ASSERT_EQ(bag->SetItem(24, MakeItem(kTallOne, 3)), 1);
    struct Case {
        int cell;
        DWORD uid; // 0: none
    };
    // Worked for a row width of six: cell 7's item also covers 8, 13 and 14. The item in cell 5
    // covers 11 below it but not 6 or 12, so it does not wrap into the next row. Past the grid,
    // 36, 255 and -1 find nothing.
    const Case cases[] = {
        {7, 1},  {8, 1},  {13, 1},  {14, 1}, {9, 0}, {19, 0}, // a 2 x 2 item in cell 7
        {5, 2},  {11, 2}, {6, 0},   {12, 0}, // one in the last column
        {24, 3}, {30, 0}, // one cell wide, two tall
        {0, 0},  {36, 0}, {255, 0}, {-1, 0}, // empty, past the grid
    };
    for (const Case& c : cases) {
        const sItem* item = bag->GetItem(c.cell);
        EXPECT_EQ(item != nullptr ? item->dwUid : 0u, c.uid) << "cell " << c.cell;
    }
}

TEST_F(ContainerTest, ListSlotsAndBoundsComeFromTheirControls)
{
    // A local list of six slots, built from its own controls.
    CItemSlotList pet(ITEMBOX_PET, 6);
    struct Case {
        const char* name;
        CItemContainer* list;
        std::vector<int> controls;
        // Controls giving left, top, right and bottom.
        int l, t, r, b;
    };
    // Each slot's rectangle is its control's, in the order listed. The bounds take the left of
    // control l, the top of t, the right of r and the bottom of b, which need not be the first or
    // last slot.
    const Case cases[] = {
        {"equipment", Equipment(), {11, 6, 12, 9, 8, 7, 5, 13, 10}, 11, 6, 13, 9},
        {"imbue", g_LocalPlayer.Container(7), {5, 6, 7, 8}, 5, 6, 6, 8},
        {"pet", &pet, {32, 30, 31, 28, 29, 33}, 32, 29, 29, 31},
        {"gathering", g_LocalPlayer.Container(10), {5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 5, 5, 7, 14},
        {"chest combat", g_LocalPlayer.Container(17), {5, 6, 7}, 5, 5, 5, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.list, nullptr);
        for (std::size_t slot = 0; slot < c.controls.size(); ++slot) {
            ASSERT_TRUE(c.list->vecSlotRects[slot].has_value()) << slot;
            EXPECT_EQ(*c.list->vecSlotRects[slot], ListControl(c.controls[slot])) << slot;
        }
        EXPECT_EQ(c.list->rcBounds, (sRect{ListControl(c.l).left, ListControl(c.t).top, ListControl(c.r).right,
                                           ListControl(c.b).bottom}));
    }
}

// The count frame's top rises 16 pixels per mark: 84, 68 and 52 for the sword, 48, 32 and 16 for
// the hat. The sword's marks sit at its right edge (x 87 to 96), the hat's at 41 to 53 inside its
// 20-to-58 icon.
TEST_F(ContainerTest, ForceMarksArePlacedByClassAndDrawnWithTheirValuesTextures)
{
    struct Case {
        ItemTypeRow type;
        BYTE count;
        BYTE marks[3];
        sRect frame;
        sRect mark[3]; // unused entries ignored
    };
    // The sword covers (20, 20)-(96, 96); the hat (20, 20)-(58, 58).
    const Case cases[] = {
        {kSword, 1, {10, 0, 0}, {85, 84, 96, 96}, {{87, 84, 96, 96}}},
        {kSword, 2, {10, 21, 0}, {85, 68, 96, 96}, {{87, 84, 96, 96}, {87, 70, 96, 80}}},
        {kSword, 3, {10, 21, 50}, {85, 52, 96, 96}, {{87, 84, 96, 96}, {87, 70, 96, 80}, {87, 54, 96, 64}}},
        {kHat, 1, {31, 0, 0}, {41, 48, 53, 60}, {{41, 48, 53, 60}}},
        {kHat, 2, {31, 41, 0}, {41, 32, 53, 60}, {{41, 48, 53, 60}, {41, 34, 53, 44}}},
        {kHat, 3, {31, 41, 11}, {41, 16, 53, 60}, {{41, 48, 53, 60}, {41, 34, 53, 44}, {41, 18, 53, 28}}},
    };
    CItemContainer* bag = Bag();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.type.cls << ", " << int{c.count} << " marks");
        sItem* item = MakeItem(c.type, 1);
        item->byForceCount = c.count;
        std::copy(std::begin(c.marks), std::end(c.marks), item->byForce);
        ASSERT_EQ(bag->SetItem(0, item), 1);
        EXPECT_EQ(QuadRect(bag->vecForceCountBuffers[0]), c.frame);
        for (int i = 0; i < 3; ++i) {
            // Only as many mark buffers as the count are created; the rest stay uncreated.
            ASSERT_EQ(bag->vecForceMarkBuffers[static_cast<std::size_t>(i)][0].Created(), i < c.count) << i;
            if (i < c.count) {
                EXPECT_EQ(QuadRect(bag->vecForceMarkBuffers[static_cast<std::size_t>(i)][0]), c.mark[i]) << i;
            }
        }
    }
    // A ring carries no marks, whatever it says.
    sItem* ring = MakeItem(kRing, 2);
    ring->byForceCount = 1;
    ring->byForce[0] = 10;
    ASSERT_EQ(bag->SetItem(0, ring), 1);
    // The ring shows that the class decides, not the count the item gives.
    EXPECT_FALSE(bag->vecForceCountBuffers[0].Created());
    EXPECT_FALSE(bag->vecForceMarkBuffers[0][0].Created());

    // Marks 10, 51 and 12: after the bag's money image the icon, the count frame of three, two
    // mark textures and a quad without one.
    sItem* sword = MakeItem(kSword, 3);
    sword->byForceCount = 3;
    sword->byForce[0] = 10;
    sword->byForce[1] = 51;
    // Per ForceMarkTexture below, 51 gives 1307 and 12 gives 0, so the third quad is drawn with no
    // texture.
    sword->byForce[2] = 12;
    ASSERT_EQ(bag->SetItem(0, sword), 1);
    bag->Activate();
    StartRecording(Device());
    bag->Draw();
    const std::vector<const void*> expected = {Texture(50000319), Texture(kSword.icon), Texture(1366),
                                               Texture(1314),     Texture(1307),        nullptr};
    EXPECT_EQ(DrawnTextures(Device()), expected);
    EXPECT_EQ(Device().Count(D3DCall::CreateVertexBuffer), 0u) << "drawing makes no buffer";
}

TEST_F(ContainerTest, ASlotOwnsItsRecord)
{
    CItemContainer* bag = Bag();
    // Another record into a taken slot: the first is deleted (the sanitizer sees a leak or a
    // double delete).
    ASSERT_EQ(bag->SetItem(3, MakeItem(kRing, 1)), 1);
    sItem* second = MakeItem(kRing, 2);
    // Setting a second record into slot 3 deletes the first one.
    ASSERT_EQ(bag->SetItem(3, second), 1);
    EXPECT_EQ(bag->GetItem(3), second);
    // The same record again is kept.
    ASSERT_EQ(bag->SetItem(3, second), 1);
    EXPECT_EQ(bag->GetItem(3), second);
    EXPECT_EQ(bag->FindItemByUid(2), second);
    EXPECT_EQ(bag->FindItemByType(static_cast<WORD>(kRing.id)), second);
    // Uid 1 was deleted when its slot was replaced.
    EXPECT_EQ(bag->FindItemByUid(1), nullptr);
    // A slot at the count is refused and the record stays the caller's.
    sItem* outside = MakeItem(kRing, 3);
    // Slot 36 equals the grid's count of 6 × 6.
    EXPECT_EQ(bag->SetItem(36, outside), 0);
    EXPECT_EQ(bag->RemoveItem(36, true), 0);
    delete outside;
    // A record the mouse points at is forgotten by the mouse before it is replaced.
    Held().HoldItem(second, 1);
    ASSERT_EQ(bag->SetItem(3, MakeItem(kRing, 4)), 1);
    EXPECT_EQ(Held().pItem, nullptr);
    // The list answers null past its count.
    EXPECT_EQ(Equipment()->GetItem(9), nullptr);
    EXPECT_EQ(Equipment()->SetItem(9, outside = MakeItem(kRing, 5)), 0);
    delete outside;
}

TEST_F(ContainerTest, DeactivationReturnsStagedItemsFreesTransientOnesAndKeepsTheBags)
{
    CItemContainer* bag = Bag();
    CItemContainer* imbue = g_LocalPlayer.Container(7);
    sItem* occupant = MakeItem(kRing, 90);
    ASSERT_EQ(bag->SetItem(4, occupant), 1);
    struct Staged {
        BYTE srcContainer;
        BYTE srcSlot;
        const char* what;
    };
    // Container 0 is the bag; container 3 is the shop, which is not open here, so the third record
    // has nowhere to go back to.
    const Staged staged[] = {{0, 3, "free source slot"}, {0, 4, "taken source slot"}, {3, 0, "no source container"}};
    for (BYTE i = 0; i < 3; ++i) {
        sItem* item = MakeItem(kRing, 100u + i);
        item->bySrcContainer = staged[i].srcContainer;
        item->bySrcSlot = staged[i].srcSlot;
        ASSERT_EQ(imbue->SetItem(static_cast<BYTE>(i + 1), item), 1) << staged[i].what;
    }
    // FindItemBySrcSlot searches only the container's own items, so the bag, which staged nothing,
    // finds none.
    EXPECT_EQ(imbue->FindItemBySrcSlot(4)->dwUid, 101u);
    EXPECT_EQ(Bag()->FindItemBySrcSlot(4), nullptr);
    imbue->Activate();
    // Worked: uid 100 returns to free bag slot 3 and becomes a bag item; uid 101's source slot 4
    // is taken, so the occupant stays there. All four imbue slots end up empty.
    imbue->Deactivate(0);
    EXPECT_EQ(imbue->IsActive(), 0);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(imbue->GetItem(slot), nullptr) << slot;
    ASSERT_NE(bag->GetItem(3), nullptr);
    EXPECT_EQ(bag->GetItem(3)->dwUid, 100u);
    EXPECT_EQ(bag->GetItem(3)->byContainerType, ITEMBOX_INVENTORY);
    EXPECT_EQ(bag->GetItem(4), occupant);

    // A shop's items go with its window; the bag keeps its own.
    CItemGrid shop(ITEMBOX_NPC_TRADE, 6, 11);
    ASSERT_EQ(shop.SetItem(0, MakeItem(kRing, 200)), 1);
    ASSERT_EQ(shop.SetItem(9, MakeItem(kArmour, 201)), 1);
    shop.Activate();
    shop.Deactivate(0);
    EXPECT_EQ(shop.GetItem(0), nullptr);
    EXPECT_EQ(shop.GetItem(9), nullptr);
    bag->Activate();
    bag->Deactivate(0);
    // The bag keeps its own items when it is deactivated.
    EXPECT_EQ(bag->GetItem(4), occupant);
}

TEST_F(ContainerTest, TheEquipmentListWearsWhatItHoldsOnlyWithTheOwnCharactersObject)
{
    CCharacter own;
    CWorldObjectEntry entry;
    g_pMyCharEntry = &entry;
    sItem* sword = MakeItem(kSword, 1);
    sword->byGrade = 7;
    sword->byLook = 3;
    // Without the character object the set is refused; the record stays the caller's and is set
    // again below.
    EXPECT_EQ(Equipment()->SetItem(0, sword), 0) << "no object: refused";
    EXPECT_EQ(Equipment()->GetItem(0), nullptr);
    entry.pObject = &own;
    // Setting the slot writes the type, grade and look into the player's arrays at that slot's
    // index.
    ASSERT_EQ(Equipment()->SetItem(0, sword), 1);
    EXPECT_EQ(g_LocalPlayer.wEquipType[0], kSword.id);
    EXPECT_EQ(g_LocalPlayer.byEquipGrade[0], 7);
    EXPECT_EQ(g_LocalPlayer.byEquipLook[0], 3);
    // Given up without deleting, the record is the caller's; with deleting it goes (the
    // sanitizer sees a leak otherwise), and the mouse forgets it.
    ASSERT_EQ(Equipment()->RemoveItem(0, false), 1);
    EXPECT_EQ(g_LocalPlayer.wEquipType[0], 0);
    EXPECT_EQ(g_LocalPlayer.byEquipGrade[0], 0);
    EXPECT_EQ(g_LocalPlayer.byEquipLook[0], 0);
    EXPECT_TRUE(Equipment()->vecSlotRects[0].has_value()) << "the slot keeps its place";
    ASSERT_EQ(Equipment()->SetItem(0, sword), 1);
    Held().HoldItem(sword, 1);
    ASSERT_EQ(Equipment()->RemoveItem(0, true), 1);
    EXPECT_EQ(Equipment()->GetItem(0), nullptr);
    EXPECT_EQ(Held().HasItem(), 0);
    EXPECT_EQ(g_LocalPlayer.wEquipType[0], 0);
    entry.pObject = nullptr;
}

TEST_F(ContainerTest, TheDurabilityWatchWarnsAtTwentyTenAndFivePercentAndRearmsAfterARepair)
{
    // The vector is static because the hook is a plain function pointer: only a lambda that
    // captures nothing converts to one, so the vector cannot be captured.
    static std::vector<std::string> messages;
    messages.clear();
    // Only messages in colour 2 are collected.
    g_pfnSystemMessageHook = [](const char* text, int colour) {
        if (colour == 2)
            messages.emplace_back(text);
    };
    sItem* sword = MakeItem(kSword, 1);
    sword->wMaxDurability = 200;
    ASSERT_EQ(Equipment()->SetItem(0, sword), 1);
    struct Step {
        WORD cur;
        WORD warnLevel; // 0: left alone
        std::size_t messages;
        bool listed;
    };
    // Worked for a maximum of 200, where 20, 10 and 5 percent are 40, 20 and 10. 42 is above all
    // three; 40 warns once and lists the slot; 40 again and 30 stay listed with no new message; 20
    // and 10 each warn once more; 200 with the warn level rewritten leaves the list; 40 then warns
    // again.
    const Step steps[] = {
        {42, 0, 0, false}, {40, 0, 1, true}, {40, 0, 0, true},     {30, 0, 0, true},
        {20, 0, 1, true},  {10, 0, 1, true}, {200, 100, 0, false}, {40, 0, 1, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.cur);
        messages.clear();
        sword->wDurability = s.cur;
        if (s.warnLevel != 0)
            sword->wDurabilityWarnLevel = s.warnLevel;
        Equipment()->UpdateDurabilityWatch();
        ASSERT_EQ(messages.size(), s.messages);
        if (s.messages != 0) {
            EXPECT_EQ(messages[0], "You must repair the items at the store.");
        }
        // The warn list holds slot indexes; slot 0 appears in it at most once.
        EXPECT_EQ(std::count(g_vecDurabilityWarn.begin(), g_vecDurabilityWarn.end(), 0), s.listed ? 1 : 0);
    }
    // Sub-class 8 warns by its icon only; a maximum of 0 leaves the list.
    messages.clear();
    sItem* special = MakeItem(kSpecialSword, 2);
    special->wMaxDurability = 100;
    special->wDurability = 20;
    // 20 of 100 is 20 percent, so slot 1 is listed, yet no message is sent.
    ASSERT_EQ(Equipment()->SetItem(1, special), 1);
    Equipment()->UpdateDurabilityWatch();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(std::count(g_vecDurabilityWarn.begin(), g_vecDurabilityWarn.end(), 1), 1);
    // With a maximum of 0 the slot leaves the list.
    special->wMaxDurability = 0;
    Equipment()->UpdateDurabilityWatch();
    EXPECT_EQ(std::count(g_vecDurabilityWarn.begin(), g_vecDurabilityWarn.end(), 1), 0);
    // The hook is removed so later messages are not collected.
    g_pfnSystemMessageHook = nullptr;
}

TEST_F(ContainerTest, WarningIconsBlinkEveryHalfSecondInTheirPlaces)
{
    CItemSlotList* equipment = Equipment();
    // Slots 0, 5, 6 and 8 each have their own warning place; slot 4 has no texture.
    const sRect places[] = {{0, 730, 30, 760}, {150, 730, 180, 760}, {180, 700, 210, 730}, {240, 700, 270, 730}};
    const int slots[] = {0, 5, 6, 8};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(QuadRect(equipment->pWarnBuffers[static_cast<std::size_t>(slots[i])]), places[i]) << slots[i];
    EXPECT_EQ(equipment->pWarnTextures[0], Texture(887, 0));
    EXPECT_EQ(equipment->pWarnTextures[4], nullptr);

    sItem* sword = MakeItem(kSword, 1);
    sword->wMaxDurability = 100;
    sword->wDurability = 15;
    ASSERT_EQ(equipment->SetItem(0, sword), 1);
    struct Step {
        DWORD now;
        bool on;
    };
    // Worked: the icon is on from 1000 to 1499, off from 1500 to 1999, on again at 2000 and off at
    // 2500, so each phase lasts 500 ms.
    const Step steps[] = {{1000, true}, {1499, true}, {1500, false}, {1999, false}, {2000, true}, {2500, false}};
    for (const Step& s : steps) {
        QuorGameEngine::g_dwCurTime = s.now;
        equipment->UpdateDurabilityWatch();
        EXPECT_EQ(equipment->bBlinkOn, s.on ? 1 : 0) << s.now;
        StartRecording(Device());
        equipment->DrawDurabilityWarnings();
        EXPECT_EQ(DrawnTextures(Device()),
                  s.on ? std::vector<const void*>{Texture(887, 0)} : std::vector<const void*>{})
            << s.now;
    }
    // Without a warning the icons stay off.
    sword->wDurability = 100;
    // Durability is at its maximum, so there is no warning and the blink stays off, even at 3000,
    // which would fall in an on phase.
    for (DWORD now : {3000u, 3500u}) {
        QuorGameEngine::g_dwCurTime = now;
        equipment->UpdateDurabilityWatch();
        EXPECT_EQ(equipment->bBlinkOn, 0) << now;
    }
}

TEST_F(ContainerTest, TheHoverTooltipIsRebuiltOnlyWhenSomethingChanged)
{
    CItemContainer* bag = Bag();
    ASSERT_EQ(bag->SetItem(7, MakeItem(kArmour, 1)), 1);
    bag->Activate();
    QuorGameEngine::CIPopUp& box = *g_LocalPlayer.pItemToolTip;
    // Worked: 50 pixels in is past one 41-pixel step, so the mouse lies over the armour's other
    // cells, yet the hover reports slot 7.
    g_ptMouse = {Cell(7).left + 50, Cell(7).top + 50};
    bag->Draw();
    EXPECT_EQ(bag->nHoverSlot, 7);
    EXPECT_EQ(g_byHoverBoxType, ITEMBOX_INVENTORY);
    // A fresh build writes one line.
    ASSERT_EQ(box.GetLineCount(), 1);
    EXPECT_STREQ(box.GetLineText(0).GetLineText(0), "type 200");
    // A line added behind the builder's back survives frames while nothing changes.
    box.AddToolTip("marker", 0xFFFFFFFFu);
    struct Step {
        const char* what;
        void (*change)(CItemContainer&);
        int lines;
    };
    // Two lines mean the marker survived and nothing was rebuilt; one line means a rebuild. A
    // dirty container, or a tooltip owned by another container, forces a rebuild.
    const Step steps[] = {
        {"resting", [](CItemContainer&) {}, 2},
        {"dirty", [](CItemContainer& c) { c.bTooltipDirty = 1; }, 1},
        {"resting again", [](CItemContainer&) {}, 2},
        {"another container's tooltip", [](CItemContainer&) { g_byTooltipBoxType = ITEMBOX_EQUIP; }, 1},
    };
    for (const Step& s : steps) {
        s.change(*bag);
        bag->Draw();
        EXPECT_EQ(box.GetLineCount(), s.lines) << s.what;
        // The marker is added again after a rebuild so the next step can detect the next one.
        if (box.GetLineCount() == 1)
            box.AddToolTip("marker", 0xFFFFFFFFu);
    }
    // Holding anything hides it; the slot forgets its tooltip once the mouse leaves.
    Held().HoldMoney(10);
    bag->bTooltipDirty = 1;
    bag->Draw();
    EXPECT_EQ(bag->nHoverSlot, -1);
    EXPECT_EQ(g_byHoverBoxType, kNoBoxType);
    EXPECT_EQ(box.GetLineCount(), 2) << "no rebuild while holding";
    Held().ClearMoney();
    g_ptMouse = {600, 600};
    bag->Draw();
    EXPECT_EQ(bag->nTooltipSlot, -1);
}

TEST_F(ContainerTest, DropsAreTakenInsideAnActiveContainerAndAVisitedStorePutsTheItemBack)
{
    CItemContainer* bag = Bag();
    bag->Activate();
    Held().HoldMoney(5);
    struct Case {
        const char* what;
        sPoint mouse;
        int active;
        int taken;
    };
    // The gap case is still taken: the container's bounds decide, not its cells. 20 pixels right
    // of the last column lies outside.
    const Case cases[] = {
        {"on a cell", {Cell(8).left + 1, Cell(8).top + 1}, 1, 1},
        {"in a gap between cells", {Cell(0).left + 39, Cell(0).top + 5}, 1, 1},
        {"outside", {Cell(5).right + 20, Cell(5).top}, 1, 0},
        {"inactive", {Cell(8).left + 1, Cell(8).top + 1}, 0, 0},
    };
    for (const Case& c : cases) {
        g_ptMouse = c.mouse;
        bag->bActive = c.active;
        EXPECT_EQ(bag->DropHeld(), c.taken) << c.what;
    }
    Held().ClearMoney();
    // The equipment takes a drop on a slot only.
    CItemSlotList* equipment = Equipment();
    equipment->bActive = 1;
    g_ptMouse = {ListControl(11).left, ListControl(11).top};
    EXPECT_EQ(equipment->DropHeld(), 1);
    g_ptMouse = {ListControl(13).right + 1, ListControl(13).top};
    EXPECT_EQ(equipment->DropHeld(), 0);

    sItem* goods = MakeItem(kRing, 9);
    // The visited store is container 12, and the held record comes from its slot 5.
    CItemContainer* store = OpenWithItemHeld(ITEMBOX_STORE_VISIT, 12, 5, goods);
    ASSERT_NE(store, nullptr);
    g_ptMouse = {Cell(20).left + 2, Cell(20).top + 2};
    // Although it is dropped over cell 20, the record goes back to its own slot 5.
    EXPECT_EQ(store->DropHeld(), 1);
    EXPECT_EQ(Held().pItem, nullptr);
    EXPECT_EQ(store->GetItem(5), goods);
    // An inactive container takes no press.
    bag->bActive = 0;
    // Neither button is handled while the container is inactive.
    EXPECT_EQ(bag->HandlePress(PressButton::Left), 0);
    EXPECT_EQ(bag->HandlePress(PressButton::Right), 0);
}

// Counts 1 and 3 give 1364 and 1366; 4 is past them and gives 0. Each mark value from 10 to 51
// listed has its own texture, while 12 and 0 have none.
TEST(ForceTextures, ByCountAndMarkValue)
{
    EXPECT_EQ(ForceCountTexture(1), 1364);
    EXPECT_EQ(ForceCountTexture(3), 1366);
    EXPECT_EQ(ForceCountTexture(4), 0);
    const std::pair<BYTE, int> marks[] = {{10, 1314}, {11, 1313}, {20, 1306}, {21, 1305}, {30, 1312}, {31, 1311},
                                          {40, 1310}, {41, 1309}, {50, 1308}, {51, 1307}, {12, 0},    {0, 0}};
    for (const auto& [mark, texture] : marks)
        EXPECT_EQ(ForceMarkTexture(mark), texture) << int{mark};
}

TEST(PointInRect, EdgesCount)
{
    // Both corners count as inside; one pixel beyond either edge does not.
    const sRect r{10, 20, 30, 40};
    EXPECT_TRUE(IsPointInRect(r, {10, 20}));
    EXPECT_TRUE(IsPointInRect(r, {30, 40}));
    EXPECT_FALSE(IsPointInRect(r, {9, 20}));
    EXPECT_FALSE(IsPointInRect(r, {30, 41}));
}

} // namespace
} // namespace item_windows_test
