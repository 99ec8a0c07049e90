// What the mouse carries: putting items back, the ground drop requests, the icons at the cursor,
// and the records it owns when windows close.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "ItemWindowsFixture.h"
#include "world/GameCamera.h"
#include "world/WorldObject.h"

namespace item_windows_test {
namespace {

using QuorGameEngine::QuorInput::g_ptMouse;

// Reads a 16-bit value from the captured body, little-endian: the byte at at is the low half and
// the next byte the high half.
WORD Word(const requests_test::Bytes& body, std::size_t at)
{
    return static_cast<WORD>(body[at] | (body[at + 1] << 8));
}

// Builds a 32-bit value from two little-endian words, with the word at at + 2 as the high half;
// the drop request's uid and count are read this way.
DWORD Dword(const requests_test::Bytes& body, std::size_t at)
{
    return static_cast<DWORD>(Word(body, at) | (Word(body, at + 2) << 16));
}

using HeldItemTest = ItemWindowsTest;

TEST_F(HeldItemTest, CancelPutsAnItemBackIntoItsOwnContainerOrDeletesIt)
{
    // The shown bag page decides where an own trade offer goes back: with page 0 shown, the trade
    // case with page 1 expects container 0.
    g_LocalPlayer.byInvenPage = 0;
    struct Case {
        const char* what;
        BYTE type;
        BYTE page;
        BYTE slot;
        int expectedIn; // container index, -1: deleted
    };
    // The container indexes follow the bag pages 0 and 1; equipment comes back to 2 and gathering
    // to 10. Storage, the pet containers and the partner's offer have no open home here, so Cancel
    // deletes those records.
    const Case cases[] = {
        {"bag page 1 while page 0 is shown", ITEMBOX_INVENTORY, 1, 4, 1},
        {"bag page 0", ITEMBOX_INVENTORY, 0, 9, 0},
        {"own trade offer to the page shown", ITEMBOX_TRADE_MINE, 1, 2, 0},
        {"equipment", ITEMBOX_EQUIP, 0, 3, 2},
        {"gathering", ITEMBOX_GATHERING, 0, 1, 10},
        {"storage that is not open", ITEMBOX_STORAGE, 0, 1, -1},
        {"pet sack without a pet", ITEMBOX_PET_INVENTORY, 0, 1, -1},
        {"pet equipment without a pet", ITEMBOX_PET, 0, 1, -1},
        {"the partner's offer", ITEMBOX_TRADE_OTHER, 0, 1, -1},
    };
    DWORD uid = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sItem* item = MakeItem(kRing, uid++);
        item->byContainerType = c.type;
        item->byPage = c.page;
        item->bySlot = c.slot;
        Held().HoldItem(item, 1);
        // This is cleared after HoldItem, so Heard sees only the sound that Cancel plays.
        played.clear();
        Held().Cancel();
        EXPECT_EQ(Held().pItem, nullptr);
        EXPECT_TRUE(Heard(kSoundPutBack));
        // A deleted record is the sanitizer's to check.
        if (c.expectedIn >= 0) {
            // The record must come back to its own slot number in that container.
            EXPECT_EQ(g_LocalPlayer.Container(c.expectedIn)->GetItem(c.slot), item);
        }
    }
    // A slot the server filled meanwhile keeps its item; the returning copy goes.
    sItem* occupant = MakeItem(kRing, 50);
    ASSERT_EQ(Bag()->SetItem(20, occupant), 1);
    sItem* late = MakeItem(kRing, 51);
    late->byContainerType = ITEMBOX_INVENTORY;
    late->bySlot = 20;
    Held().HoldItem(late, 1);
    Held().Cancel();
    // Cancel must not place the copy here: replacing a slot's record deletes the old one, so the
    // occupant would be freed.
    EXPECT_EQ(Bag()->GetItem(20), occupant);
    // A shop's item is only forgotten: the shop still shows it.
    g_LocalPlayer.OpenItemWindow(ITEMBOX_NPC_TRADE);
    // Index 3 is the shop opened just above.
    CItemContainer* shop = g_LocalPlayer.Container(3);
    ASSERT_NE(shop, nullptr);
    sItem* goods = MakeItem(kRing, 60);
    ASSERT_EQ(shop->SetItem(4, goods), 1);
    Held().HoldItem(goods, 1);
    Held().Cancel();
    EXPECT_EQ(Held().pItem, nullptr);
    EXPECT_EQ(shop->GetItem(4), goods);
    // A held art is let go with the pick-up sound, also by HoldSkill(0).
    Held().HoldSkill(kSkill);
    played.clear();
    Held().Cancel();
    EXPECT_EQ(Held().dwSkillId, 0u);
    EXPECT_TRUE(Heard(kSoundPickedUp));
    played.clear();
    // HoldSkill(0) plays the same pick-up sound that Cancel did.
    Held().HoldSkill(0);
    EXPECT_TRUE(Heard(kSoundPickedUp));
}

TEST_F(HeldItemTest, ClosingAShopOrTheStorageWithOneOfItsItemsHeldFreesItOnce)
{
    // Under the sanitizer a record read after its grid freed it, freed twice or lost fails.
    g_LocalPlayer.OpenItemWindow(ITEMBOX_NPC_TRADE);
    sItem* goods = MakeItem(kRing, 1);
    ASSERT_EQ(g_LocalPlayer.Container(3)->SetItem(0, goods), 1);
    Held().HoldItem(goods, 1);
    // Closing the shop frees its records, so the mouse has to let go of the held one and pItem
    // ends null.
    g_LocalPlayer.CloseItemWindow(ITEMBOX_NPC_TRADE, 0);
    EXPECT_EQ(Held().pItem, nullptr);
    EXPECT_EQ(g_LocalPlayer.Container(3), nullptr);

    // The helper returns the opened storage; the check after the close shows it as container 4.
    ASSERT_NE(OpenWithItemHeld(ITEMBOX_STORAGE, 4, 6, MakeItem(kArmour, 2)), nullptr);
    g_LocalPlayer.CloseItemWindow(ITEMBOX_STORAGE, 0);
    EXPECT_EQ(Held().pItem, nullptr);
    EXPECT_EQ(g_LocalPlayer.Container(4), nullptr);

    // The mouse's own end: a bag item it owns is deleted, a shop item only forgotten.
    CItemGrid shop(ITEMBOX_NPC_TRADE, 6, 11);
    sItem* shown = MakeItem(kRing, 3);
    ASSERT_EQ(shop.SetItem(0, shown), 1);
    {
        // This mouse is destroyed at the end of the block with a shop record held; it must not
        // delete that record, so the shop still holds it.
        CHeldItem mouse;
        mouse.HoldItem(shown, 1);
    }
    EXPECT_EQ(shop.GetItem(0), shown);
    CHeldItem mouse;
    mouse.HoldItem(MakeItem(kRing, 4), 1);
    // A bag record belongs to the mouse, so DeleteItem frees it and nothing is left held.
    mouse.DeleteItem();
    EXPECT_EQ(mouse.HasItem(), 0);
}

TEST_F(HeldItemTest, DroppingAnItemAsksForACellNearTheCharacterNeverUnderIt)
{
    CCharacter own;
    own.vPos = {100.5f, 3.0f, -200.25f};
    CWorldObjectEntry entry;
    std::mt19937 random(7);
    // The fixed seed makes the 400 drops repeatable, and the right shift keeps each 32-bit draw
    // within the positive int range.
    SetRandomSource([&random] { return static_cast<int>(random() >> 1); });
    sItem* item = MakeItem(kRing, 0x0A0B0C0D);
    item->byContainerType = ITEMBOX_INVENTORY;
    item->byPage = 1;
    item->bySlot = 9;
    item->nCount = 3;
    Held().HoldItem(item, 1);

    // No character object, or the own store open: nothing goes out.
    Held().DropItem(0);
    g_pMyCharEntry = &entry;
    Held().DropItem(0);
    entry.pObject = &own;
    g_LocalPlayer.bStoreOpen = 1;
    Held().DropItem(0);
    EXPECT_TRUE(messages().empty());
    g_LocalPlayer.bStoreOpen = 0;

    std::set<int> dxs;
    std::set<int> dzs;
    for (int i = 0; i < 400; ++i) {
        messages().clear();
        Held().DropItem(0);
        ASSERT_EQ(messages().size(), 1u);
        const requests_test::Captured& sent = messages()[0];
        // The 15 bytes are page + 1 and slot, the uid from byte 2, the x and z words at bytes 6
        // and 8, a height byte at 10, and the count from byte 11.
        ASSERT_EQ(sent.opcode, 0x4203);
        ASSERT_EQ(sent.body.size(), 15u);
        EXPECT_EQ(sent.body[0], 2) << "page + 1";
        EXPECT_EQ(sent.body[1], 9);
        EXPECT_EQ(Dword(sent.body, 2), 0x0A0B0C0Du);
        EXPECT_EQ(sent.body[10], 0) << "height";
        EXPECT_EQ(Dword(sent.body, 11), 3u);
        // x = trunc(100.5 + dx), z = trunc(dz + 200.25).
        dxs.insert(Word(sent.body, 6) - 100);
        dzs.insert(Word(sent.body, 8) - 200);
    }
    for (const std::set<int>* seen : {&dxs, &dzs}) {
        // Both ends of the range -5 to 4 are reached, and neither offset is ever 0.
        EXPECT_TRUE(seen->count(-5) == 1 && seen->count(4) == 1);
        EXPECT_EQ(seen->count(0), 0u);
        EXPECT_EQ(seen->count(5), 0u);
        EXPECT_GE(*seen->begin(), -5);
        EXPECT_LE(*seen->rbegin(), 4);
    }
    EXPECT_EQ(Held().pItem, item) << "held until the server answers";
    entry.pObject = nullptr;
}

TEST_F(HeldItemTest, DroppingMoneyAsksAtTheCameraTargetAndEmptiesTheMouse)
{
    // The camera is global, so its target is restored at the end for the tests that follow.
    const Vector3 savedTarget = g_GameCamera.m_vTarget;
    g_GameCamera.m_vTarget = {120.7f, 0.0f, -300.2f};
    Held().HoldMoney(70000);
    g_LocalPlayer.bStoreOpen = 1;
    // With the own store open nothing is sent and the money stays held.
    Held().DropMoney();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(Held().HasMoney(), 1);
    g_LocalPlayer.bStoreOpen = 0;
    Held().DropMoney();
    // The body is compared byte for byte; unlike an item drop, the mouse is emptied as soon as the
    // request goes out.
    ExpectOneMessage(0x4235, requests_test::Hex("4A 4E 00 00 | 78 00 | 2C 01 | 00 | 70 11 01 00"));
    EXPECT_EQ(Held().HasMoney(), 0);
    g_GameCamera.m_vTarget = savedTarget;
}

TEST_F(HeldItemTest, DrawShowsTheItemTheArtAndTheMoneyAtTheCursor)
{
    sItem* item = MakeItem(kArmour, 1);
    LoadItemTypeInfo(item);
    Held().HoldItem(item, 1);
    Held().HoldSkill(kSkill);
    Held().HoldMoney(5);
    g_ptMouse = {300, 200};
    struct Case {
        const char* what;
        int show;
        DWORD skill;
        std::vector<const void*> textures;
    };
    const Case cases[] = {
        {"all three", 1, kSkill, {Texture(kArmour.icon, 0), Texture(kSkillIcon, 0), Texture(50000319, 0)}},
        {"a rebirth art",
         1,
         kRebirthSkill,
         {Texture(kArmour.icon, 0), Texture(kRebirthSkillIcon, 0), Texture(50000319, 0)}},
        {"hidden", 0, kSkill, {}},
    };
    for (const Case& c : cases) {
        Held().bShow = c.show;
        Held().dwSkillId = c.skill;
        StartRecording(Device());
        Held().Draw();
        // Draw order is the item's icon, then the art's icon, then the money's texture.
        EXPECT_EQ(DrawnTextures(Device()), c.textures) << c.what;
        // The quads are built beforehand, so Draw only uses them.
        EXPECT_EQ(Device().Count(D3DCall::CreateVertexBuffer), 0u) << c.what;
    }
    // The item's quad spans its cells from the cursor; the others one cell.
    ASSERT_TRUE(Held().BuildQuad(CHeldItem::QUAD_ITEM));
    // Worked: the armour is 2 × 2 cells, so its quad runs 76 pixels from the cursor at (300, 200)
    // to (376, 276); the money covers 38, one cell.
    EXPECT_EQ(QuadRect(Held().quad), (sRect{300, 200, 376, 276}));
    ASSERT_TRUE(Held().BuildQuad(CHeldItem::QUAD_MONEY));
    EXPECT_EQ(QuadRect(Held().quad), (sRect{300, 200, 338, 238}));
    // The money and the art are let go before the test ends; HoldSkill(0) releases the art, as in
    // the cancel test.
    Held().ClearMoney();
    Held().HoldSkill(0);
}

} // namespace
} // namespace item_windows_test
