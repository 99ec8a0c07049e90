// The world object registry and the character pools as start-up and shut-down use them.
#include <gtest/gtest.h>

#include "world/CharacterPool.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

int g_destroyed = 0;

class CountedCharacter : public CCharacter {
public:
    ~CountedCharacter() override { ++g_destroyed; }
};

class WorldRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { g_destroyed = 0; }
    void TearDown() override { table.RemoveAll(); }

    CWorldObjectTable& table = g_WorldObjectTable;
};

TEST_F(WorldRegistryTest, KeysAreTheIdShiftedOverTheKindAndLocalObjectsUseTheirSlot)
{
    CWorldObjectEntry* player = table.Add(0x1234, OBJ_PLAYER, new CCharacter());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->qwKey, 0x123401u);
    EXPECT_EQ(player->dwId, 0x1234u);
    EXPECT_EQ(player->pObject->dwKey, 0x123401u);
    CWorldObjectEntry* big = table.Add(0xFFFFFFFFu, OBJ_NPC, new CCharacter());
    EXPECT_EQ(big->qwKey, 0xFFFFFFFF05ull);
    EXPECT_EQ(big->pObject->dwKey, 0xFFFFFF05u) << "the object keeps the low 32 bits";
    CWorldObjectEntry* missile = table.Add(0, 0, new CCharacter());
    EXPECT_EQ(missile->qwKey, static_cast<std::uint64_t>(missile->dwSlot) << 8);
    EXPECT_EQ(table.GetCount(), 3u);
    EXPECT_EQ(table.GetFreeCount(), static_cast<std::size_t>(MAX_WORLD_OBJECTS - 3));
}

TEST_F(WorldRegistryTest, RemoveAllDeletesOwnObjectsReturnsPooledOnesAndForgetsTheHandles)
{
    CCharacterPool pool;
    ASSERT_TRUE(pool.Create(3));
    CCharacter* pooled = pool.GetObject(1);
    pooled->bInUse = 1;
    pooled->byKind = OBJ_MONSTER;

    table.Add(1, OBJ_PLAYER, new CountedCharacter());
    CWorldObjectEntry* monster = table.Add(2, OBJ_MONSTER, pooled);
    CWorldObjectEntry* self = table.Add(3, OBJ_PLAYER, new CountedCharacter());
    g_pMyCharEntry = self;
    g_pHoverEntry = monster;

    table.RemoveAll();
    EXPECT_EQ(g_destroyed, 2);
    EXPECT_EQ(pooled->bInUse, 0);
    EXPECT_EQ(pooled->byKind, 0);
    EXPECT_EQ(pooled->nClassBits, OBJCLASS_OBJECT);
    EXPECT_EQ(pool.GetObject(1), pooled) << "a pooled object stays with its pool";
    EXPECT_EQ(g_pMyCharEntry, nullptr);
    EXPECT_EQ(g_pHoverEntry, nullptr);
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(table.GetFreeCount(), static_cast<std::size_t>(MAX_WORLD_OBJECTS));
    EXPECT_EQ(monster->pObject, nullptr);
}

TEST_F(WorldRegistryTest, RemoveTakesOneHandleOut)
{
    CWorldObjectEntry* a = table.Add(10, OBJ_PET, new CountedCharacter());
    table.Add(11, OBJ_PET, new CountedCharacter());
    table.Remove(a);
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(table.GetCount(), 1u);
    table.Remove(nullptr);
    EXPECT_EQ(table.GetCount(), 1u);
}

TEST_F(WorldRegistryTest, TheHandlesRunOutAtTheirFixedNumber)
{
    for (int i = 0; i < MAX_WORLD_OBJECTS; ++i)
        ASSERT_NE(table.Add(static_cast<DWORD>(i + 1), OBJ_ITEM, nullptr), nullptr) << i;
    EXPECT_EQ(table.Add(99999, OBJ_ITEM, nullptr), nullptr);
}

TEST(CharacterPool, CreateMakesPooledIdleCharactersAndDestroyDeletesThem)
{
    CCharacterPool pool;
    EXPECT_EQ(pool.GetCount(), 0);
    ASSERT_TRUE(pool.Create(30));
    EXPECT_EQ(pool.GetCount(), 30);
    for (int i = 0; i < 30; ++i) {
        ASSERT_NE(pool.GetObject(i), nullptr);
        EXPECT_EQ(pool.GetObject(i)->bPooled, 1);
        EXPECT_EQ(pool.GetObject(i)->bInUse, 0);
        EXPECT_EQ(pool.GetObject(i)->IsKind(OBJCLASS_CHARACTER), 1);
    }
    EXPECT_EQ(pool.GetObject(30), nullptr);
    EXPECT_EQ(pool.GetObject(-1), nullptr);
    pool.Destroy();
    EXPECT_EQ(pool.GetCount(), 0);
    EXPECT_EQ(pool.GetObject(0), nullptr);
    EXPECT_FALSE(pool.Create(-1));
}

TEST(CharacterDistance, EdgeDistanceIsHorizontal)
{
    CCharacter character;
    character.vPos = Vector3(10.0f, 50.0f, -20.0f);
    EXPECT_FLOAT_EQ(character.GetDistance(Vector3(13.0f, -100.0f, -24.0f)), 5.0f);
    // No body model yet: the plain distance.
    EXPECT_FLOAT_EQ(character.GetEdgeDistance(Vector3(10.0f, 0.0f, -32.0f)), 12.0f);
}

} // namespace
