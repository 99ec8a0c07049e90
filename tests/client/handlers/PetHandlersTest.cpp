// The own pet's level, experience, wildness, name and pick-up replies: each message dispatched
// through its registered handler against an own pet with its record, the record's fields and the
// system messages read back, and the registry checked after each.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HandlerTestSupport.h"
#include "MessageBuilder.h"
#include "interface/HeldItem.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/ItemWriter.h"

namespace {

using quortest::DispatchToHandler;
using quortest::MessageBuilder;

// kPetId is the pet that SetUp registers as the player's own; kStranger is never registered, so a
// message naming it takes the handlers' "not an own pet" path and must change and say nothing.
constexpr DWORD kPetId = 600;
constexpr DWORD kStranger = 601;

using Said = std::vector<std::pair<std::string, int>>;

// Each test starts with one pet object in the world table under (kPetId, OBJ_PET), added to the
// pet manager, with its CPetInfo record attached as the object's user data. Every system message
// is captured in said() as (text, colour) pairs, in the order it was sent.
class PetHandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // said() is a function-local static shared by every test, so it is emptied first;
        // otherwise messages from the previous test would still be in the list.
        said().clear();
        // The lambda captures nothing, so it can be stored as a plain function pointer. It reaches
        // the list through the static said() instead of through the fixture.
        g_pfnSystemMessageHook = [](const char* text, int colour) { said().emplace_back(text, colour); };
        auto* object = new CCharacter;
        object->byKind = OBJ_PET;
        object->strName = "Rex";
        record = new CPetInfo;
        record->dwPetId = kPetId;
        record->strName = "Rex";
        // The record hangs on the object with FreePetInfo as its release function. The fixture
        // keeps record and pet only as raw pointers for reading back and deletes neither itself.
        object->pUserData = record;
        object->pfnFreeUserData = FreePetInfo;
        pet = object;
        CWorldObjectEntry* entry = g_WorldObjectTable.Add(kPetId, OBJ_PET, object);
        // These are ASSERTs, so a failed registration stops the test before any handler runs
        // against a half-built pet. AddPet reports success as 1.
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(g_PetManager.AddPet(entry), 1);
    }
    void TearDown() override
    {
        // The hook is cleared so that nothing sent after this test writes into the shared list.
        g_pfnSystemMessageHook = nullptr;
        // The pet manager is cleared first, while the table entries it was handed still exist;
        // only then is the table emptied.
        g_PetManager.Clear();
        g_WorldObjectTable.RemoveAll();
    }

    // This is static so that the captureless hook in SetUp can reach it without a fixture pointer.
    static Said& said()
    {
        static Said list;
        return list;
    }

    CPetInfo* record = nullptr;
    CCharacter* pet = nullptr;
};

TEST_F(PetHandlersTest, ALevelUpReadsTheLevelAsAByteAndTheLifeBeforeItsMaximum)
{
    // Body layout: a leading u32, pet id, level as one byte, four u16 stats, life, max life, then
    // three u64 experience values. The level 200 fits in a byte. Each u64 sets bits above 32, or
    // sits next to such a value, so a read that dropped the high word would show.
    const auto body = [](DWORD id) {
        return MessageBuilder()
            .u32(9)
            .u32(id)
            .u8(200)
            .u16(11)
            .u16(12)
            .u16(13)
            .u16(14)
            .u16(90)
            .u16(100)
            .u64(0x100000005ull)
            .u64(1)
            .u64(0x200000000ull);
    };
    DispatchToHandler(SC_PET_LEVEL_UP, body(kPetId));
    EXPECT_EQ(record->wLevel, 200);
    // The four stats land in order: 11, 12, 13, 14. Life (90) is read before max life (100), so
    // swapping those two fields would fail both checks.
    EXPECT_EQ((std::vector<int>{record->wDamage, record->wDefense, record->wAttackRating, record->wKept5}),
              (std::vector<int>{11, 12, 13, 14}));
    EXPECT_EQ(record->wLife, 90);
    EXPECT_EQ(record->wMaxLife, 100);
    EXPECT_EQ(record->qwExp, 0x100000005ull);
    EXPECT_EQ(record->qwExpBase, 1u);
    EXPECT_EQ(record->qwExpNext, 0x200000000ull);
    // A single message at colour 1 carries the pet's name and the new level.
    EXPECT_EQ(said(), (Said{{"Pet Monster Rex Level Up[200]", 1}}));

    // Another pet, or a message cut short, changes nothing and says nothing.
    said().clear();
    // The level is still 200 afterwards. The stranger's message is ignored whole, and the second
    // body is cut after a single u16 stat, so it is rejected rather than partly applied over the
    // 200.
    DispatchToHandler(SC_PET_LEVEL_UP, body(kStranger));
    DispatchToHandler(SC_PET_LEVEL_UP, MessageBuilder().u32(9).u32(kPetId).u8(7).u16(1));
    EXPECT_EQ(record->wLevel, 200);
    EXPECT_TRUE(said().empty());
}

TEST_F(PetHandlersTest, ExperienceAddsPastThe32BitLimit)
{
    // Worked case: 0xFFFFFFF0 + 0x20 = 0x100000010, which carries into bit 32. The gain must
    // therefore be added in 64 bits. The message reports the gain (0x20) in decimal as 32.
    record->qwExp = 0xFFFFFFF0u;
    DispatchToHandler(SC_PET_EXP, MessageBuilder().u32(kPetId).u32(0x20));
    EXPECT_EQ(record->qwExp, 0x100000010ull);
    EXPECT_EQ(said(), (Said{{"Pet Monster Rex has gained experience[32]", 1}}));
    said().clear();
    DispatchToHandler(SC_PET_EXP, MessageBuilder().u32(kStranger).u32(0x20));
    EXPECT_TRUE(said().empty());
}

TEST_F(PetHandlersTest, AWildnessAbove90WarnsTwice)
{
    struct Case {
        BYTE wildness;
        Said said;
    };
    // The boundary is strict: 90 is stored silently, while 91 is stored and produces two messages,
    // the first at colour 0 and the second at colour 2.
    const Case cases[] = {
        {90, {}},
        {91, {{"Pet Monster's Wildness is high(91). It can flee", 0}, {"You need to seal or feed the monster.", 2}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.wildness));
        said().clear();
        // The u32 before the pet id is zero here and is not checked.
        DispatchToHandler(SC_PET_WILDNESS, MessageBuilder().u32(0).u32(kPetId).u8(k.wildness));
        EXPECT_EQ(record->byWildness, k.wildness);
        EXPECT_EQ(said(), k.said);
    }
    said().clear();
    // 99 would warn for the own pet, so silence here shows the warning depends on the id naming a
    // registered pet.
    DispatchToHandler(SC_PET_WILDNESS, MessageBuilder().u32(0).u32(kStranger).u8(99));
    EXPECT_TRUE(said().empty()) << "not an own pet";
}

TEST_F(PetHandlersTest, ARenameNamesTheRecordAndTheObjectOrSaysItFailed)
{
    // A successful rename is result byte 0, then the pet id, then the name. Both the record's name
    // and the world object's name take the new value.
    DispatchToHandler(SC_PET_RENAME, MessageBuilder().u8(0).u32(kPetId).str("Fang"));
    EXPECT_EQ(record->strName, "Fang");
    EXPECT_EQ(pet->strName, "Fang");
    EXPECT_EQ(said(), (Said{{"Name of pet monster changed to Fang.", 0}}));

    said().clear();
    // A failed rename needs only its result byte: no id or name follows.
    DispatchToHandler(SC_PET_RENAME, MessageBuilder().u8(1));
    EXPECT_EQ(said(), (Said{{"Failed to change your pet's name.", 0}}));
    said().clear();
    // Both checks together show the stranger's rename was ignored: nothing is said, and the own
    // record still holds "Fang" from the first step.
    DispatchToHandler(SC_PET_RENAME, MessageBuilder().u8(0).u32(kStranger).str("Bob"));
    EXPECT_TRUE(said().empty());
    EXPECT_EQ(record->strName, "Fang");
}

TEST_F(PetHandlersTest, AFailedPickUpEndsTheCollecting)
{
    struct Case {
        BYTE result;
        int mode;
        Said said;
    };
    // Each case resets the AI to off and the mode to collecting. Result 0 leaves the pet
    // collecting. Results 1 and 2 both switch it to attacking together, and only 2 also says the
    // pet has no sack.
    const Case cases[] = {
        {0, PETAI_COLLECT_ITEMS, {}},
        {1, PETAI_ATTACK_TOGETHER, {}},
        {2, PETAI_ATTACK_TOGETHER, {{"Your pet monster does not have a sack.", 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.result));
        said().clear();
        record->bAIEnabled = 0;
        record->nAIMode = PETAI_COLLECT_ITEMS;
        DispatchToHandler(SC_PET_PICKUP, MessageBuilder().u8(k.result).u32(kPetId));
        EXPECT_EQ(record->nAIMode, k.mode) << "whether its AI is on or not";
        EXPECT_EQ(said(), k.said);
    }
}

TEST_F(PetHandlersTest, ATamedMonsterIsReKeyedOnlyForTheOwnCharacter)
{
    // The own character is registered for this test only and cleared at the end, because TearDown
    // does not reset g_pMyCharEntry.
    constexpr DWORD kOwnId = 400000001;
    g_pMyCharEntry = g_WorldObjectTable.Add(kOwnId, OBJ_PLAYER, new CCharacter);
    auto* monster = new CCharacter;
    monster->byKind = OBJ_MONSTER;
    ASSERT_NE(g_WorldObjectTable.Add(77, OBJ_MONSTER, monster), nullptr);
    auto* npc = new CCharacter;
    npc->byKind = OBJ_NPC;
    ASSERT_NE(g_WorldObjectTable.Add(78, OBJ_NPC, npc), nullptr);
    // Body layout: old id, old kind, a zero u32, new id, new kind, owner id, then a name string.
    const auto change = [](DWORD oldId, BYTE oldKind, DWORD newId, BYTE newKind, DWORD owner) {
        return MessageBuilder().u32(oldId).u8(oldKind).u32(0).u32(newId).u8(newKind).u32(owner).str("x");
    };
    // update() always re-keys monster 77 as a pet. Only the new id and the owner vary.
    const auto update = [&](DWORD newId, DWORD owner) { return change(77, OBJ_MONSTER, newId, OBJ_PET, owner); };
    // Only a monster becomes a pet, under a key no object holds: anything else would be read as
    // the wrong record, or leave the pet list naming a handle that moved (the registry check).
    struct Refused {
        const char* what;
        MessageBuilder body;
        DWORD id;
        BYTE kind;
        const CCharacter* object;
    };
    // Each row is refused for one reason: wrong owner, an NPC becoming an item, an NPC becoming a
    // pet, a monster becoming a player, the own pet re-keyed, and a new key equal to the own
    // pet's. After each, the old key must still find the same object with its kind unchanged.
    const Refused refused[] = {
        {"another's taming", update(701, kOwnId + 1), 77, OBJ_MONSTER, monster},
        {"an NPC as an item", change(78, OBJ_NPC, 0x1234, OBJ_ITEM, kOwnId), 78, OBJ_NPC, npc},
        {"an NPC as a pet", change(78, OBJ_NPC, 702, OBJ_PET, kOwnId), 78, OBJ_NPC, npc},
        {"a monster as a player", change(77, OBJ_MONSTER, 703, OBJ_PLAYER, kOwnId), 77, OBJ_MONSTER, monster},
        {"the own pet", change(kPetId, OBJ_PET, 704, OBJ_PET, kOwnId), kPetId, OBJ_PET, pet},
        {"onto the own pet's key", update(kPetId, kOwnId), 77, OBJ_MONSTER, monster},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        DispatchToHandler(SC_PET_UPDATE, r.body);
        const CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(r.id, r.kind));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->pObject, r.object);
        EXPECT_EQ(r.object->byKind, r.kind);
    }
    // The collision case must also leave the own pet under its key, not replaced by the monster.
    EXPECT_EQ(g_WorldObjectTable.Find(MakeObjectKey(kPetId, OBJ_PET))->pObject, pet);
    // The accepted case moves the same object from (77, OBJ_MONSTER) to (701, OBJ_PET). The old
    // key no longer resolves, and the object's own kind byte is updated to match its new key.
    DispatchToHandler(SC_PET_UPDATE, update(701, kOwnId));
    EXPECT_EQ(g_WorldObjectTable.Find(MakeObjectKey(77, OBJ_MONSTER)), nullptr);
    ASSERT_NE(g_WorldObjectTable.Find(MakeObjectKey(701, OBJ_PET)), nullptr);
    EXPECT_EQ(g_WorldObjectTable.Find(MakeObjectKey(701, OBJ_PET))->pObject, monster);
    EXPECT_EQ(monster->byKind, OBJ_PET);
    g_pMyCharEntry = nullptr;
}

TEST_F(PetHandlersTest, SealingForgetsThePetAndEachResultHasItsText)
{
    struct Case {
        BYTE result;
        Said said;
    };
    // Result 0 is placed last on purpose. It is the only result that removes the pet from the
    // manager, so every earlier case still finds the pet registered. Results 6, 7 and 9 remove
    // nothing and say nothing. Result 5 shares its text with result 2.
    const Case cases[] = {
        {1, {{"Cannot find the pet.", 2}}},
        {2, {{"Cannot find the item.", 2}}},
        {3, {{"Unable to seal a pet monster with items in its sack.", 2}}},
        {4, {{"Unable to seal the pet monster because of the Level difference.", 2}}},
        {5, {{"Cannot find the item.", 2}}},
        {6, {}},
        {7, {}},
        {8, {{"Not sealing Pet", 2}}},
        {9, {}},
        {0, {{"Your pet monster is sealed.", 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.result));
        said().clear();
        DispatchToHandler(SC_PET_SEAL, MessageBuilder().u8(k.result).u32(kPetId));
        EXPECT_EQ(said(), k.said);
        // Each case checks that the pet is still registered after a nonzero result and gone after
        // result 0.
        EXPECT_EQ(g_PetManager.FindPet(kPetId) != nullptr, k.result != 0);
    }
    // Sealing forgets the pet in the pet manager only; its world object stays in the table.
    EXPECT_NE(g_WorldObjectTable.Find(MakeObjectKey(kPetId, OBJ_PET)), nullptr) << "the object stays";
}

TEST_F(PetHandlersTest, EveryPetTradeResultEndsTheTrade)
{
    struct Case {
        BYTE result;
        Said said;
    };
    // A result with no text (7) still ends the trade, and so does the success result (11).
    const Case cases[] = {
        {2, {{"You do not have a pet to trade.", 2}}},
        {5, {{"Cannot trade because there are no sealed monsters.", 2}}},
        {7, {}},
        {10, {{"Internal error.", 2}}},
        {11, {{"The pet trade is complete.", 0}}},
        {12, {{"Over the limit", 2}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.result));
        said().clear();
        // The requester id is set to a nonzero value before each case. It must be zero afterwards,
        // whatever the result.
        g_LocalPlayer.dwRequesterId = 1234;
        DispatchToHandler(SC_PET_TRADE, MessageBuilder().u8(k.result));
        EXPECT_EQ(said(), k.said);
        EXPECT_EQ(g_LocalPlayer.dwRequesterId, 0u);
    }
}

// An item on the wire with the unique id.
std::vector<std::uint8_t> WireItemBytes(DWORD uid)
{
    // Only the unique id varies, so tests can tell placed items apart by dwUid alone.
    QuorTools::WireItem item;
    item.dwUid = uid;
    item.wItemId = 7;
    item.byClass = 7;
    item.strName = "ring";
    item.wCount = 1;
    return QuorTools::BuildItem(item);
}

// Adds a held-item holder to the pet fixture for the sack handlers, which release or keep whatever
// is on the mouse.
class PetSackTest : public PetHandlersTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the pet and its record exist before anything else is set
        // up. TearDown undoes the two steps in reverse order.
        PetHandlersTest::SetUp();
        g_LocalPlayer.pHeldItem = std::make_unique<CHeldItem>();
    }
    void TearDown() override
    {
        g_LocalPlayer.pHeldItem.reset();
        PetHandlersTest::TearDown();
    }
    // An item on the mouse that has no slot to go back to.
    static void Hold()
    {
        // The item claims to come from the pet inventory's page 7.
        auto* item = new sItem;
        item->byContainerType = ITEMBOX_PET_INVENTORY;
        item->byPage = 7;
        g_LocalPlayer.pHeldItem->HoldItem(item, 1);
    }
    // HasItem returns an integer, so it is compared against zero to give a bool.
    static bool Holding() { return g_LocalPlayer.pHeldItem->HasItem() != 0; }

    // The unique id in the container's slot; 0 for none.
    static DWORD UidAt(const CItemContainer* container, int slot)
    {
        const sItem* item = container->GetItem(slot);
        // An empty slot reads as 0. Every uid placed in these tests is nonzero, so 0 never
        // collides with a real item.
        return item != nullptr ? item->dwUid : 0;
    }
};

TEST_F(PetSackTest, TheSackListFillsTheEquipmentOrTheSackPageOfItsPage)
{
    struct Case {
        BYTE page;
        const CItemContainer* container;
        BYTE type;
        BYTE itemPage;
    };
    // Page 0 is the pet's equipment, whose items get type ITEMBOX_PET. Page n from 1 upward fills
    // pSack[n-1], and its items get ITEMBOX_PET_INVENTORY with byPage n-1. For example, page 3
    // fills pSack[2] with byPage 2.
    const Case cases[] = {
        {0, record->pEquip.get(), ITEMBOX_PET, 0},
        {1, record->pSack[0].get(), ITEMBOX_PET_INVENTORY, 0},
        {3, record->pSack[2].get(), ITEMBOX_PET_INVENTORY, 2},
    };
    DWORD uid = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.page));
        // The uid advances on each case (101, 102, 103), so a stale item left from an earlier case
        // would not match.
        ++uid;
        // Body layout: pet id, page, entry count 2, then (slot, item) pairs. Here the pairs put
        // uid at slot 1 and uid+50 at slot 4.
        DispatchToHandler(SC_PET_SACK_LIST, MessageBuilder()
                                                .u32(kPetId)
                                                .u8(c.page)
                                                .u8(2)
                                                .u8(1)
                                                .raw(WireItemBytes(uid))
                                                .u8(4)
                                                .raw(WireItemBytes(uid + 50)));
        EXPECT_EQ(UidAt(c.container, 1), uid);
        EXPECT_EQ(UidAt(c.container, 4), uid + 50);
        EXPECT_EQ(c.container->GetItem(1)->byContainerType, c.type);
        EXPECT_EQ(c.container->GetItem(1)->byPage, c.itemPage);
    }
    // Page 4 reads its items and places none; a slot past the equipment's end is refused (the
    // sanitizer sees a leak otherwise); a list cut in its second entry places the first.
    DispatchToHandler(SC_PET_SACK_LIST, MessageBuilder().u32(kPetId).u8(4).u8(1).u8(2).raw(WireItemBytes(300)));
    DispatchToHandler(SC_PET_SACK_LIST, MessageBuilder().u32(kPetId).u8(0).u8(1).u8(40).raw(WireItemBytes(301)));
    // Page 2 fills pSack[1]. Cutting the last 3 bytes ends the body inside the second item, so
    // slot 0 gets uid 302 and slot 1 stays empty.
    const MessageBuilder cut =
        MessageBuilder().u32(kPetId).u8(2).u8(2).u8(0).raw(WireItemBytes(302)).u8(1).raw(WireItemBytes(303));
    DispatchToHandler(SC_PET_SACK_LIST, cut.Cut(cut.Size() - 3));
    EXPECT_EQ(UidAt(record->pSack[1].get(), 0), 302u);
    EXPECT_EQ(record->pSack[1]->GetItem(1), nullptr);
    // Another pet's list is read and dropped.
    DispatchToHandler(SC_PET_SACK_LIST, MessageBuilder().u32(kStranger).u8(1).u8(1).u8(5).raw(WireItemBytes(304)));
    // The stranger's list would have filled pSack[0] slot 5; it stays empty.
    EXPECT_EQ(record->pSack[0]->GetItem(5), nullptr);
}

TEST_F(PetSackTest, ASackItemOrItsRemovalLetsGoOfTheHeldItemOnlyForARegisteredPet)
{
    // The dragged record the mouse owns is done with: deleted (the sanitizer sees a leak
    // otherwise).
    g_LocalPlayer.pHeldItem->HoldItem(new sItem, 1);
    // The layout is pet id, page, slot, item. For the own pet, page 1 slot 3 places uid 401 in
    // pSack[0] slot 3 and empties the mouse; the stranger's message leaves the mouse holding.
    DispatchToHandler(SC_PET_SACK_ITEM, MessageBuilder().u32(kStranger).u8(1).u8(3).raw(WireItemBytes(401)));
    EXPECT_TRUE(Holding()) << "no such pet";
    DispatchToHandler(SC_PET_SACK_ITEM, MessageBuilder().u32(kPetId).u8(1).u8(3).raw(WireItemBytes(401)));
    EXPECT_FALSE(Holding());
    EXPECT_EQ(UidAt(record->pSack[0].get(), 3), 401u);

    // Dragged out of the sack: the slot's record goes with the removal, the mouse forgets it.
    sItem* dragged = record->pSack[0]->GetItem(3);
    // The mouse now holds the very record that sits in the slot, so the removal must clear both
    // the slot and the mouse's hold on that one record.
    g_LocalPlayer.pHeldItem->HoldItem(dragged, 1);
    // The layout is pet id, page, slot, then a zero u32.
    DispatchToHandler(SC_PET_ITEM_REMOVE, MessageBuilder().u32(kStranger).u8(1).u8(3).u32(0));
    EXPECT_TRUE(Holding());
    DispatchToHandler(SC_PET_ITEM_REMOVE, MessageBuilder().u32(kPetId).u8(1).u8(3).u32(0));
    EXPECT_FALSE(Holding());
    EXPECT_EQ(record->pSack[0]->GetItem(3), nullptr);

    // The pet's own equipment frees a removed item as the sack does (the sanitizer sees a leak
    // otherwise).
    ASSERT_EQ(record->pEquip->SetItem(2, new sItem), 1);
    DispatchToHandler(SC_PET_ITEM_REMOVE, MessageBuilder().u32(kPetId).u8(0).u8(2).u32(0));
    EXPECT_EQ(record->pEquip->GetItem(2), nullptr);
}

TEST_F(PetSackTest, TheResultOnlyRepliesSayTheirTextAndPutTheHeldItemBack)
{
    struct Case {
        WORD opcode;
        BYTE result;
        Said said;
        bool cancelled;
    };
    // Each body is just the result byte. For equip and move, every result cancels the hold,
    // including the silent ones. For remove and drop, result 0 keeps the item on the mouse and
    // each other listed result cancels it. Codes without their own text read "error(n)". Move's
    // error(7) is at colour 0, where the other failures use colour 2.
    const Case cases[] = {
        {SC_PET_SACK_EQUIP, 0, {}, true},
        {SC_PET_SACK_EQUIP, 1, {{"Cannot find the item.", 2}}, true},
        {SC_PET_SACK_EQUIP, 2, {{"Cannot find the pet.", 2}}, true},
        {SC_PET_SACK_EQUIP, 3, {{"Unable to Wear", 2}}, true},
        {SC_PET_SACK_EQUIP, 4, {{"No sack to store items.", 2}}, true},
        {SC_PET_SACK_EQUIP, 5, {{"Inaccurate position", 2}}, true},
        {SC_PET_SACK_EQUIP, 6, {{"Internal Error", 2}}, true},
        {SC_PET_SACK_EQUIP, 8, {{"Your pet monster is not evolved enough to have a sack.", 2}}, true},
        {SC_PET_SACK_EQUIP, 9, {}, true},
        {SC_PET_SACK_REMOVE, 0, {}, false},
        {SC_PET_SACK_REMOVE, 2, {{"error(2)", 2}}, true},
        {SC_PET_SACK_REMOVE, 3, {{"Not an empty space", 2}}, true},
        {SC_PET_SACK_REMOVE, 5, {{"Cannot detach the sack because the sack contains items.", 2}}, true},
        {SC_PET_SACK_REMOVE, 6, {}, true},
        {SC_PET_SACK_MOVE, 0, {}, true},
        {SC_PET_SACK_MOVE, 7, {{"error(7)", 0}}, true},
        {SC_PET_SACK_MOVE, 8, {}, true},
        {SC_PET_SACK_DROP, 0, {}, false},
        {SC_PET_SACK_DROP, 3, {{"error(3)", 2}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.opcode) + " result " + std::to_string(c.result));
        said().clear();
        Hold();
        DispatchToHandler(c.opcode, MessageBuilder().u8(c.result));
        EXPECT_EQ(said(), c.said);
        EXPECT_EQ(!Holding(), c.cancelled);
        // The hold is cancelled explicitly after each case, so the next Hold() starts from an
        // empty mouse whatever the handler did.
        g_LocalPlayer.pHeldItem->Cancel();
    }
}

TEST_F(PetHandlersTest, ReleaseAndRejuvenationFailuresSayWhy)
{
    struct Case {
        WORD opcode;
        BYTE result;
        Said said;
    };
    // Each of these is a result-only body. Unseal 1 and rejuvenate 5 are silent; every other
    // listed result has its own text at colour 2.
    const Case cases[] = {
        {SC_PET_UNSEAL, 8, {{"Ice Crystal item cannot not be unsealed.", 2}}},
        {SC_PET_UNSEAL, 1, {}},
        {SC_PET_REJUVENATE, 1, {{"You cannot have anymore pets.", 2}}},
        {SC_PET_REJUVENATE, 2, {{"This is not a rejuvenation potion.", 2}}},
        {SC_PET_REJUVENATE, 3, {{"Internal error.", 2}}},
        {SC_PET_REJUVENATE, 4, {{"Cannot find the pet.", 2}}},
        {SC_PET_REJUVENATE, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.opcode) + " result " + std::to_string(c.result));
        said().clear();
        DispatchToHandler(c.opcode, MessageBuilder().u8(c.result));
        EXPECT_EQ(said(), c.said);
    }
}

} // namespace
