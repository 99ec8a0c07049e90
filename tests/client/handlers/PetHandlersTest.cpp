// The own pet's level, experience, wildness, name and pick-up replies: each message dispatched
// through its registered handler against an own pet with its record, the record's fields and the
// system messages read back, and the registry checked after each.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "HandlerTestSupport.h"
#include "MessageBuilder.h"
#include "interface/LocalPlayer.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using quortest::DispatchToHandler;
using quortest::MessageBuilder;

constexpr DWORD kPetId = 600;
constexpr DWORD kStranger = 601;

using Said = std::vector<std::pair<std::string, int>>;

class PetHandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        said().clear();
        g_pfnSystemMessageHook = [](const char* text, int colour) { said().emplace_back(text, colour); };
        auto* object = new CCharacter;
        object->byKind = OBJ_PET;
        object->strName = "Rex";
        record = new CPetInfo;
        record->dwPetId = kPetId;
        record->strName = "Rex";
        object->pUserData = record;
        object->pfnFreeUserData = FreePetInfo;
        pet = object;
        CWorldObjectEntry* entry = g_WorldObjectTable.Add(kPetId, OBJ_PET, object);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(g_PetManager.AddPet(entry), 1);
    }
    void TearDown() override
    {
        g_pfnSystemMessageHook = nullptr;
        g_PetManager.Clear();
        g_WorldObjectTable.RemoveAll();
    }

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
    EXPECT_EQ((std::vector<int>{record->wDamage, record->wDefense, record->wAttackRating, record->wKept5}),
              (std::vector<int>{11, 12, 13, 14}));
    EXPECT_EQ(record->wLife, 90);
    EXPECT_EQ(record->wMaxLife, 100);
    EXPECT_EQ(record->qwExp, 0x100000005ull);
    EXPECT_EQ(record->qwExpBase, 1u);
    EXPECT_EQ(record->qwExpNext, 0x200000000ull);
    EXPECT_EQ(said(), (Said{{"Pet Monster Rex Level Up[200]", 1}}));

    // Another pet, or a message cut short, changes nothing and says nothing.
    said().clear();
    DispatchToHandler(SC_PET_LEVEL_UP, body(kStranger));
    DispatchToHandler(SC_PET_LEVEL_UP, MessageBuilder().u32(9).u32(kPetId).u8(7).u16(1));
    EXPECT_EQ(record->wLevel, 200);
    EXPECT_TRUE(said().empty());
}

TEST_F(PetHandlersTest, ExperienceAddsPastThe32BitLimit)
{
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
    const Case cases[] = {
        {90, {}},
        {91, {{"Pet Monster's Wildness is high(91). It can flee", 0}, {"You need to seal or feed the monster.", 2}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.wildness));
        said().clear();
        DispatchToHandler(SC_PET_WILDNESS, MessageBuilder().u32(0).u32(kPetId).u8(k.wildness));
        EXPECT_EQ(record->byWildness, k.wildness);
        EXPECT_EQ(said(), k.said);
    }
    said().clear();
    DispatchToHandler(SC_PET_WILDNESS, MessageBuilder().u32(0).u32(kStranger).u8(99));
    EXPECT_TRUE(said().empty()) << "not an own pet";
}

TEST_F(PetHandlersTest, ARenameNamesTheRecordAndTheObjectOrSaysItFailed)
{
    DispatchToHandler(SC_PET_RENAME, MessageBuilder().u8(0).u32(kPetId).str("Fang"));
    EXPECT_EQ(record->strName, "Fang");
    EXPECT_EQ(pet->strName, "Fang");
    EXPECT_EQ(said(), (Said{{"Name of pet monster changed to Fang.", 0}}));

    said().clear();
    DispatchToHandler(SC_PET_RENAME, MessageBuilder().u8(1));
    EXPECT_EQ(said(), (Said{{"Failed to change your pet's name.", 0}}));
    said().clear();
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
    constexpr DWORD kOwnId = 400000001;
    g_pMyCharEntry = g_WorldObjectTable.Add(kOwnId, OBJ_PLAYER, new CCharacter);
    auto* monster = new CCharacter;
    monster->byKind = OBJ_MONSTER;
    ASSERT_NE(g_WorldObjectTable.Add(77, OBJ_MONSTER, monster), nullptr);
    const auto update = [](DWORD newId, DWORD owner) {
        return MessageBuilder().u32(77).u8(OBJ_MONSTER).u32(0).u32(newId).u8(OBJ_PET).u32(owner).str("x");
    };
    DispatchToHandler(SC_PET_UPDATE, update(701, kOwnId + 1));
    EXPECT_EQ(g_WorldObjectTable.Find(MakeObjectKey(77, OBJ_MONSTER))->pObject, monster) << "another's taming";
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
        EXPECT_EQ(g_PetManager.FindPet(kPetId) != nullptr, k.result != 0);
    }
    EXPECT_NE(g_WorldObjectTable.Find(MakeObjectKey(kPetId, OBJ_PET)), nullptr) << "the object stays";
}

TEST_F(PetHandlersTest, EveryPetTradeResultEndsTheTrade)
{
    struct Case {
        BYTE result;
        Said said;
    };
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
        g_LocalPlayer.dwRequesterId = 1234;
        DispatchToHandler(SC_PET_TRADE, MessageBuilder().u8(k.result));
        EXPECT_EQ(said(), k.said);
        EXPECT_EQ(g_LocalPlayer.dwRequesterId, 0u);
    }
}

} // namespace
