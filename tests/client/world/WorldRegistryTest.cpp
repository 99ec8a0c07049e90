// The world object registry, the character pools and the pet map: keys, look-ups, re-keying,
// hand-outs and the clean-ups of a map change, each sequence followed by the registry check.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WorldRegistryCheck.h"
#include "interface/LocalPlayer.h"
#include "world/CharacterPool.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

// Counts destructions of CountedCharacter. SetUp zeroes it for each test and the sequence loop
// zeroes it before each run, so a test can tell how many objects it gave to the registry were
// deleted.
int g_destroyed = 0;

// A character that bumps g_destroyed when deleted, so a test can tell the registry's own objects,
// which it deletes, from pooled ones, which it only hands back.
class CountedCharacter : public CCharacter {
public:
    ~CountedCharacter() override { ++g_destroyed; }
};

class WorldRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { g_destroyed = 0; }
    // The pet map is emptied before the table, so it is left holding none of the handles RemoveAll
    // then frees. The three global handles are reset after that so none points into the emptied
    // table. The sequence test calls this directly between runs.
    void TearDown() override
    {
        g_PetManager.Clear();
        table.RemoveAll();
        g_pMyCharEntry = g_pHoverEntry = g_pSkillTargetEntry = nullptr;
    }

    // A pooled object made an own pet with its record, registered and in the pet map.
    static CWorldObjectEntry* AddOwnPet(CCharacterPool& pool, DWORD id)
    {
        // EXPECT_NE does not end the helper, so the null check returns early and the caller can
        // ASSERT on the result. bKeep makes the object outlive a pool's ReleaseAll. FreePetInfo is
        // stored as the way to free the record.
        CCharacter* pet = pool.Acquire();
        EXPECT_NE(pet, nullptr);
        if (pet == nullptr)
            return nullptr;
        auto* record = new CPetInfo();
        record->dwPetId = id;
        pet->pUserData = record;
        pet->pfnFreeUserData = FreePetInfo;
        pet->bKeep = 1;
        pet->byKind = OBJ_PET;
        CWorldObjectEntry* entry = g_WorldObjectTable.Add(id, OBJ_PET, pet);
        EXPECT_EQ(g_PetManager.AddPet(entry), 1);
        return entry;
    }

    // Every test shares the one global registry, which is why TearDown must leave it empty.
    CWorldObjectTable& table = g_WorldObjectTable;
};

// A key is the id shifted left by eight bits with the kind in the low byte. For id 0x1234 and
// OBJ_PLAYER this gives 0x123401. For id 0xFFFFFFFF and OBJ_NPC it gives 0xFFFFFFFF05, and the
// object's 32-bit dwKey then holds only 0xFFFFFF05.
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
    // Id 0 and kind 0 mark a local object, whose key is its handle slot shifted by eight bits.
    CWorldObjectEntry* missile = table.Add(0, 0, new CCharacter());
    EXPECT_EQ(missile->qwKey, static_cast<std::uint64_t>(missile->dwSlot) << 8);
    EXPECT_EQ(table.GetCount(), 3u);
    EXPECT_EQ(table.GetFreeCount(), static_cast<std::size_t>(MAX_WORLD_OBJECTS - 3));
}

// Own objects, the two CountedCharacters, are deleted. The pooled monster is handed back idle with
// kind and class bits reset, and it stays in the pool. The hovered and own-character handles are
// cleared.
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
    // The handle's storage is still read here after RemoveAll, and its object pointer has been
    // cleared.
    EXPECT_EQ(monster->pObject, nullptr);
}

// Remove deletes the own object behind the handle, and removing a null handle changes nothing.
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

// Handles without an object still take one of the fixed MAX_WORLD_OBJECTS slots. Once all are
// taken, Add returns null.
TEST_F(WorldRegistryTest, TheHandlesRunOutAtTheirFixedNumber)
{
    for (int i = 0; i < MAX_WORLD_OBJECTS; ++i)
        ASSERT_NE(table.Add(static_cast<DWORD>(i + 1), OBJ_ITEM, nullptr), nullptr) << i;
    EXPECT_EQ(table.Add(99999, OBJ_ITEM, nullptr), nullptr);
}

TEST_F(WorldRegistryTest, APlayerIdPastThirtyTwoBitsKeepsItsWholeKey)
{
    // 400000001 × 256 + 1 = 102400000257, which is more than 32 bits. Adding 1 << 24 to the id
    // adds 1 << 32 to the key, so that key agrees in its low 32 bits. Find must therefore compare
    // all 64 bits.
    EXPECT_EQ(MakeObjectKey(400000001, OBJ_PLAYER), 102400000257ull);
    CWorldObjectEntry* player = table.Add(400000001, OBJ_PLAYER, new CCharacter());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->qwKey, 102400000257ull);
    EXPECT_EQ(player->pObject->dwKey, static_cast<DWORD>(102400000257ull));
    EXPECT_EQ(table.Find(102400000257ull), player);
    // The id whose key agrees in the low 32 bits is another player.
    EXPECT_EQ(table.Find(MakeObjectKey(400000001 + (1u << 24), OBJ_PLAYER)), nullptr);
    // Two local objects: keys of their own.
    CWorldObjectEntry* a = table.Add(0, 0, new CCharacter());
    // The two local objects sit in different slots, so their slot-based keys differ.
    CWorldObjectEntry* b = table.Add(0, 0, new CCharacter());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->qwKey, b->qwKey);
    // Check returns an empty string when every rule holds. Otherwise it returns text that names
    // the broken rule.
    EXPECT_EQ(WorldRegistry::Check(), "");
}

// Sequences of registry operations; after each the registry's rules must hold.
TEST_F(WorldRegistryTest, SequencesKeepTheRegistrysRules)
{
    // name is used in SCOPED_TRACE, and usable is added to kReserved when the pool for the run is
    // created.
    struct Sequence {
        const char* name;
        // Usable objects of the pool the sequence takes from.
        int usable;
        std::function<void(CWorldObjectTable&, CCharacterPool&)> run;
    };
    const std::size_t all = MAX_WORLD_OBJECTS;
    const Sequence sequences[] = {
        {"a handle without an object is not found", 1,
         [&](CWorldObjectTable& t, CCharacterPool&) {
             // A handle added without an object takes a slot and counts in GetCount, but Find does
             // not return it.
             ASSERT_NE(t.Add(5, OBJ_MONSTER, nullptr), nullptr);
             EXPECT_EQ(t.Find(MakeObjectKey(5, OBJ_MONSTER)), nullptr);
             EXPECT_EQ(t.GetCount(), 1u) << "it stays mapped";
             EXPECT_EQ(t.Find(MakeObjectKey(6, OBJ_MONSTER)), nullptr);
         }},
        {"after a pool reset the released object's handle is dropped and an own pet still found", 2,
         [&](CWorldObjectTable& t, CCharacterPool& pool) {
             // ReleaseAll frees the monster but keeps the pet, whose bKeep is set. The check still
             // passes with handle 50 pointing at a freed object. Find then meets that handle and
             // drops it: the count falls from 2 to 1 and the object's kind is reset to 0. The
             // pet's handle is untouched.
             CCharacter* monster = pool.Acquire();
             monster->byKind = OBJ_MONSTER;
             ASSERT_NE(t.Add(50, OBJ_MONSTER, monster), nullptr);
             CWorldObjectEntry* pet = AddOwnPet(pool, 7);
             ASSERT_NE(pet, nullptr);
             pool.ReleaseAll();
             EXPECT_EQ(monster->bInUse, 0);
             EXPECT_EQ(pet->pObject->bInUse, 1) << "kept";
             EXPECT_EQ(WorldRegistry::Check(), "") << "stale handles are allowed until met";
             EXPECT_EQ(t.Find(MakeObjectKey(50, OBJ_MONSTER)), nullptr);
             EXPECT_EQ(t.GetCount(), 1u);
             EXPECT_EQ(t.GetFreeCount(), all - 1);
             EXPECT_EQ(monster->byKind, 0) << "released on the way";
             EXPECT_EQ(t.Find(MakeObjectKey(7, OBJ_PET)), pet);
         }},
        {"an object handed out again is found only under its new key", 1,
         [&](CWorldObjectTable& t, CCharacterPool& pool) {
             // With one usable object, Acquire after ReleaseAll returns the same object. Adding it
             // under key 60 while handle 50 still maps it leaves only the new handle. The count
             // stays 1 and the object stays in use.
             CCharacter* first = pool.Acquire();
             ASSERT_NE(t.Add(50, OBJ_MONSTER, first), nullptr);
             pool.ReleaseAll();
             // The pool's one usable object again, while its old handle is still mapped.
             CCharacter* again = pool.Acquire();
             ASSERT_EQ(again, first);
             CWorldObjectEntry* fresh = t.Add(60, OBJ_MONSTER, again);
             ASSERT_NE(fresh, nullptr);
             EXPECT_EQ(WorldRegistry::Check(), "");
             EXPECT_EQ(t.Find(MakeObjectKey(50, OBJ_MONSTER)), nullptr);
             EXPECT_EQ(t.Find(MakeObjectKey(60, OBJ_MONSTER)), fresh);
             EXPECT_EQ(fresh->pObject, again) << "the object stays with its new handle";
             EXPECT_EQ(again->bInUse, 1);
             EXPECT_EQ(t.GetCount(), 1u);
             EXPECT_EQ(t.GetFreeCount(), all - 1);
         }},
        {"an Add under a mapped key changes nothing", 1,
         [&](CWorldObjectTable& t, CCharacterPool&) {
             // An Add under a key that is already mapped returns null and takes no slot. The first
             // object keeps its handle, and the second is neither re-keyed nor deleted.
             CWorldObjectEntry* first = t.Add(9, OBJ_NPC, new CountedCharacter());
             ASSERT_NE(first, nullptr);
             CountedCharacter second;
             second.dwKey = 0x1234;
             EXPECT_EQ(t.Add(9, OBJ_NPC, &second), nullptr);
             EXPECT_EQ(t.GetFreeCount(), all - 1);
             EXPECT_EQ(second.dwKey, 0x1234u) << "the caller's object is untouched";
             EXPECT_EQ(t.Find(MakeObjectKey(9, OBJ_NPC)), first);
             EXPECT_EQ(g_destroyed, 0);
         }},
        {"the 5001st Add gets nothing and loses nothing", 1,
         [&](CWorldObjectTable& t, CCharacterPool&) {
             // Every slot is filled with object-less handles. The extra Add is refused and the
             // existing handles all stay.
             for (DWORD i = 1; i <= all; ++i)
                 ASSERT_NE(t.Add(i, OBJ_ITEM, nullptr), nullptr) << i;
             CountedCharacter extra;
             EXPECT_EQ(t.Add(all + 1, OBJ_ITEM, &extra), nullptr);
             EXPECT_EQ(t.GetCount(), all);
             EXPECT_EQ(t.GetFreeCount(), 0u);
         }},
        {"ChangeKey moves a pet from 7 to 9, but not onto a mapped key", 1,
         [&](CWorldObjectTable& t, CCharacterPool&) {
             // A ChangeKey that succeeds returns 1 and rewrites the handle's id, the object's
             // dwKey (9 × 256 + OBJ_PET) and its kind. It returns 0 and changes nothing when the
             // target key is mapped or the source key is not.
             CWorldObjectEntry* pet = t.Add(7, OBJ_PET, new CCharacter());
             CWorldObjectEntry* other = t.Add(11, OBJ_PET, new CCharacter());
             EXPECT_EQ(t.ChangeKey(7, OBJ_PET, 9, OBJ_PET), 1);
             EXPECT_EQ(t.Find(MakeObjectKey(7, OBJ_PET)), nullptr);
             EXPECT_EQ(t.Find(MakeObjectKey(9, OBJ_PET)), pet);
             EXPECT_EQ(pet->dwId, 9u);
             EXPECT_EQ(pet->pObject->dwKey, 9u * 256 + OBJ_PET);
             EXPECT_EQ(pet->pObject->byKind, OBJ_PET);
             EXPECT_EQ(t.ChangeKey(9, OBJ_PET, 11, OBJ_PET), 0);
             EXPECT_EQ(t.Find(MakeObjectKey(9, OBJ_PET)), pet);
             EXPECT_EQ(t.Find(MakeObjectKey(11, OBJ_PET)), other);
             EXPECT_EQ(t.ChangeKey(8, OBJ_PET, 12, OBJ_PET), 0) << "not mapped";
             EXPECT_EQ(t.GetCount(), 2u);
         }},
        {"RemoveAllButOwn spares the own character and the own pets, not what shares a pet's id", 1,
         [&](CWorldObjectTable& t, CCharacterPool& pool) {
             // Twelve CountedCharacters are deleted: ten monsters, the foreign pet 8 and monster
             // 7. The own character survives through g_pMyCharEntry, and pet 7 survives through
             // the pet map. Sparing goes by the whole key, so a monster with the pet's id is still
             // removed.
             g_pMyCharEntry = t.Add(400000001, OBJ_PLAYER, new CountedCharacter());
             CWorldObjectEntry* pet = AddOwnPet(pool, 7);
             for (DWORD id = 20; id < 30; ++id)
                 t.Add(id, OBJ_MONSTER, new CountedCharacter());
             t.Add(8, OBJ_PET, new CountedCharacter()); // another player's pet
             t.Add(7, OBJ_MONSTER, new CountedCharacter()); // a monster under the own pet's id
             t.RemoveAllButOwn();
             EXPECT_EQ(g_destroyed, 12);
             EXPECT_EQ(t.Find(MakeObjectKey(7, OBJ_MONSTER)), nullptr);
             EXPECT_EQ(t.GetCount(), 2u);
             EXPECT_NE(g_pMyCharEntry, nullptr);
             EXPECT_EQ(t.Find(MakeObjectKey(400000001, OBJ_PLAYER)), g_pMyCharEntry);
             EXPECT_EQ(t.Find(MakeObjectKey(7, OBJ_PET)), pet);
         }},
        {"removing the hovered handle and the skill target clears both", 1,
         [&](CWorldObjectTable& t, CCharacterPool&) {
             // Both Remove and RemoveByKey clear the global handle that points at the removed
             // entry. RemoveByKey returns 1 when it removes something and 0 for a key that is no
             // longer mapped.
             g_pHoverEntry = t.Add(30, OBJ_MONSTER, new CCharacter());
             g_pSkillTargetEntry = t.Add(31, OBJ_PLAYER, new CCharacter());
             t.Remove(g_pHoverEntry);
             EXPECT_EQ(g_pHoverEntry, nullptr);
             EXPECT_NE(g_pSkillTargetEntry, nullptr);
             EXPECT_EQ(t.RemoveByKey(MakeObjectKey(31, OBJ_PLAYER)), 1);
             EXPECT_EQ(g_pSkillTargetEntry, nullptr);
             EXPECT_EQ(t.RemoveByKey(MakeObjectKey(31, OBJ_PLAYER)), 0);
         }},
    };
    // Each run gets its own pool and a zeroed counter. TearDown runs while the pool still exists,
    // so pooled objects are handed back before the pool is destroyed at the end of the iteration.
    // The table is then checked for being empty.
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        CCharacterPool pool;
        ASSERT_TRUE(pool.Create(CCharacterPool::kReserved + sequence.usable));
        g_destroyed = 0;
        sequence.run(table, pool);
        EXPECT_EQ(WorldRegistry::Check(), "");
        TearDown();
        EXPECT_EQ(WorldRegistry::Check(), "");
        EXPECT_EQ(table.GetFreeCount(), all);
    }
}

TEST_F(WorldRegistryTest, TheCheckNamesABrokenRule)
{
    // The object's dwKey must equal the low 32 bits of its handle's key. Restoring it clears that
    // rule before the next one is broken.
    CWorldObjectEntry* entry = table.Add(3, OBJ_MONSTER, new CCharacter());
    entry->pObject->dwKey = 99;
    EXPECT_NE(WorldRegistry::Check().find("key differs"), std::string::npos);
    entry->pObject->dwKey = static_cast<DWORD>(entry->qwKey);
    CWorldObjectEntry outside;
    // A handle that is not one of the table's, used to make the hovered pointer break its rule.
    g_pHoverEntry = &outside;
    EXPECT_NE(WorldRegistry::Check().find("hovered"), std::string::npos);
    g_pHoverEntry = nullptr;
    auto* record = new CPetInfo();
    entry->pObject->pUserData = record;
    entry->pObject->pfnFreeUserData = FreePetInfo;
    // AddPet accepts the monster handle because its object carries a pet record. The mismatch of
    // kind is left for Check to report.
    ASSERT_EQ(g_PetManager.AddPet(entry), 1);
    EXPECT_NE(WorldRegistry::Check().find("pet 3"), std::string::npos) << "mapped as a monster";
    g_PetManager.Clear();
    EXPECT_EQ(WorldRegistry::Check(), "");
}

TEST_F(WorldRegistryTest, GetCharNameNamesRegisteredPlayersOnly)
{
    auto* hero = new CCharacter();
    hero->strName = "Hero";
    // Each call passes a player id, and a name is returned only for an OBJ_PLAYER handle that has
    // an object. Id 400000001 + (1 << 24) shares the key's low 32 bits, but the whole key differs,
    // so it gets no name.
    table.Add(400000001, OBJ_PLAYER, hero);
    table.Add(400000002, OBJ_PLAYER, nullptr);
    auto* monster = new CCharacter();
    monster->strName = "Wolf";
    table.Add(400000003, OBJ_MONSTER, monster);
    EXPECT_EQ(g_LocalPlayer.GetCharName(400000001), "Hero");
    EXPECT_EQ(g_LocalPlayer.GetCharName(400000002), "") << "a handle without its object";
    EXPECT_EQ(g_LocalPlayer.GetCharName(400000003), "") << "not a player";
    EXPECT_EQ(g_LocalPlayer.GetCharName(400000001 + (1u << 24)), "") << "the same low 32 bits of the key";
    EXPECT_EQ(g_LocalPlayer.GetCharName(5), "");
}

TEST_F(WorldRegistryTest, APetCommandReachesEveryPetWhoseAiIsEnabled)
{
    CCharacterPool pool;
    ASSERT_TRUE(pool.Create(20));
    CWorldObjectEntry* on = AddOwnPet(pool, 3);
    CWorldObjectEntry* off = AddOwnPet(pool, 7);
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    auto* enabled = static_cast<CPetInfo*>(on->pObject->pUserData);
    auto* disabled = static_cast<CPetInfo*>(off->pObject->pUserData);
    // Only pets whose record has bAIEnabled set take the command. The disabled pet keeps
    // PETAI_ATTACK_TOGETHER and a target id of 0.
    enabled->bAIEnabled = 1;
    disabled->bAIEnabled = 0;
    disabled->nAIMode = PETAI_ATTACK_TOGETHER;
    // The arguments go, in order, to nAIMode, dwTargetId, nModeExtra1, nTargetKind and
    // nModeExtra2, as the checks below show.
    g_PetManager.SetAIModeAll(PETAI_ATTACK, 0x1234, 5, OBJ_MONSTER, 6);
    EXPECT_EQ(enabled->nAIMode, PETAI_ATTACK);
    EXPECT_EQ(enabled->dwTargetId, 0x1234u);
    EXPECT_EQ(enabled->nModeExtra1, 5);
    EXPECT_EQ(enabled->nTargetKind, OBJ_MONSTER);
    EXPECT_EQ(enabled->nModeExtra2, 6);
    EXPECT_EQ(disabled->nAIMode, PETAI_ATTACK_TOGETHER);
    EXPECT_EQ(disabled->dwTargetId, 0u);
    g_PetManager.Clear();
    // Before the pool goes.
    table.RemoveAll();
}

TEST_F(WorldRegistryTest, ThePetMapKnowsPetsWithRecordsLowestIdFirst)
{
    CCharacterPool pool;
    ASSERT_TRUE(pool.Create(20));
    // The count before this test's handles are added, so the end can show that the pet map left
    // the registry as it found it.
    const std::size_t mapped = table.GetCount();
    // Pet 2: registered with an object but without a record.
    CWorldObjectEntry* bare = table.Add(2, OBJ_PET, new CCharacter());
    // AddPet returns 0 for a handle whose object has no record and for a null handle.
    EXPECT_EQ(g_PetManager.AddPet(bare), 0);
    EXPECT_EQ(g_PetManager.AddPet(nullptr), 0);
    // Another kind of record is not a pet's.
    auto* npc = new CCharacter();
    // A record with its own free function, which is not FreePetInfo, is not taken as a pet's.
    npc->pUserData = new int(5);
    npc->pfnFreeUserData = [](void* p) {
        delete static_cast<int*>(p);
        return 1;
    };
    EXPECT_EQ(g_PetManager.AddPet(table.Add(4, OBJ_PET, npc)), 0);

    CWorldObjectEntry* seven = AddOwnPet(pool, 7);
    CWorldObjectEntry* three = AddOwnPet(pool, 3);
    ASSERT_NE(seven, nullptr);
    ASSERT_NE(three, nullptr);
    // A second AddPet for id 7 is refused, so the map holds pets 3 and 7 only.
    EXPECT_EQ(g_PetManager.AddPet(seven), 0) << "an id already mapped";
    EXPECT_EQ(g_PetManager.GetPetCount(), 2u);
    EXPECT_EQ(g_PetManager.FindPet(7), seven);
    EXPECT_EQ(g_PetManager.FindPet(2), nullptr);
    EXPECT_EQ(g_PetManager.GetPetInfo(7), seven->pObject->pUserData);
    EXPECT_EQ(g_PetManager.GetActivePetInfo(), three->pObject->pUserData) << "the lowest id";
    EXPECT_EQ(WorldRegistry::Check(), "");

    // Pet 3's record goes: the next pet with object and record is the active one.
    three->pObject->pfnFreeUserData(three->pObject->pUserData);
    // Clearing the pointer after freeing leaves the object holding nothing of the freed record.
    // GetPetInfo(3) then returns null, and the active pet moves to 7.
    three->pObject->pUserData = nullptr;
    EXPECT_EQ(g_PetManager.GetPetInfo(3), nullptr);
    EXPECT_EQ(g_PetManager.GetActivePetInfo(), seven->pObject->pUserData);

    // RemovePet returns 1 the first time and 0 once the id is gone. It leaves the object in use
    // and the handle mapped.
    EXPECT_EQ(g_PetManager.RemovePet(7), 1);
    EXPECT_EQ(g_PetManager.RemovePet(7), 0);
    EXPECT_EQ(g_PetManager.GetActivePetInfo(), nullptr);
    EXPECT_EQ(seven->pObject->bInUse, 1) << "the object is left alone";
    g_PetManager.Clear();
    EXPECT_EQ(g_PetManager.GetPetCount(), 0u);
    // The four handles are bare pet 2, pet 4 with the other record, and pets 7 and 3. Clear left
    // all of them.
    EXPECT_EQ(table.GetCount(), mapped + 4) << "the registry is as it was";
    EXPECT_EQ(table.Find(MakeObjectKey(7, OBJ_PET)), seven);
    EXPECT_EQ(table.Find(MakeObjectKey(3, OBJ_PET)), three);
    EXPECT_EQ(WorldRegistry::Check(), "");
    TearDown(); // before the pool goes
}

TEST(CharacterPool, TheRingHandsOutAllButTheLastFiveAndResumesAfterTheLastHandOut)
{
    CCharacterPool pool;
    ASSERT_TRUE(pool.Create(50));
    std::vector<CCharacter*> out;
    // Hand-outs go in index order, 0 to 44. The last five objects of the 50 are never handed out.
    for (int i = 0; i < 45; ++i) {
        CCharacter* object = pool.Acquire();
        ASSERT_EQ(object, pool.GetObject(i)) << i;
        EXPECT_EQ(object->bInUse, 1);
        out.push_back(object);
    }
    EXPECT_EQ(pool.Acquire(), nullptr) << "the 46th while 45 are in use";
    for (int i = 45; i < 50; ++i)
        EXPECT_EQ(pool.GetObject(i)->bInUse, 0) << "never handed out";

    // The search resumes where the last one stopped and wraps at count - 5: the failed one
    // looked 50 times (0 to 44, then 0 to 4), so 10 comes before 3.
    out[3]->bInUse = 0;
    out[10]->bInUse = 0;
    // The failed search stopped at 4, so this one starts at 5 and finds 10 first. The next starts
    // at 11, runs to 44, wraps, and finds 3.
    EXPECT_EQ(pool.Acquire(), out[10]);
    EXPECT_EQ(pool.Acquire(), out[3]);
    out[2]->bInUse = 0;
    out[40]->bInUse = 0;
    // After 3 the search starts at 4 and reaches 40 before wrapping to 2.
    EXPECT_EQ(pool.Acquire(), out[40]) << "resumes after 3, not from the start";
    EXPECT_EQ(pool.Acquire(), out[2]);

    // A pool reset frees all but the kept ones.
    out[0]->bKeep = 1;
    // Only objects with bKeep set stay in use.
    pool.ReleaseAll();
    EXPECT_EQ(out[0]->bInUse, 1);
    EXPECT_EQ(out[1]->bInUse, 0);
    EXPECT_EQ(out[44]->bInUse, 0);

    CCharacterPool empty;
    // A pool that was never created hands out nothing.
    EXPECT_EQ(empty.Acquire(), nullptr);
}

TEST(CharacterPool, CreateMakesPooledIdleCharactersAndDestroyDeletesThem)
{
    CCharacterPool pool;
    EXPECT_EQ(pool.GetCount(), 0);
    // Each created object is pooled, idle and of the character class.
    ASSERT_TRUE(pool.Create(30));
    EXPECT_EQ(pool.GetCount(), 30);
    for (int i = 0; i < 30; ++i) {
        ASSERT_NE(pool.GetObject(i), nullptr);
        EXPECT_EQ(pool.GetObject(i)->bPooled, 1);
        EXPECT_EQ(pool.GetObject(i)->bInUse, 0);
        EXPECT_EQ(pool.GetObject(i)->IsKind(OBJCLASS_CHARACTER), 1);
    }
    // GetObject returns null for an index past the end and for a negative one.
    EXPECT_EQ(pool.GetObject(30), nullptr);
    EXPECT_EQ(pool.GetObject(-1), nullptr);
    // Destroy brings the count back to 0, and Create refuses a negative count.
    pool.Destroy();
    EXPECT_EQ(pool.GetCount(), 0);
    EXPECT_EQ(pool.GetObject(0), nullptr);
    EXPECT_FALSE(pool.Create(-1));
}

TEST(CharacterDistance, EdgeDistanceIsHorizontal)
{
    CCharacter character;
    character.vPos = Vector3(10.0f, 50.0f, -20.0f);
    // y is ignored: dx 3 and dz −4 give 5, although dy is −150. For the edge distance, dz −12
    // gives 12.
    EXPECT_FLOAT_EQ(character.GetDistance(Vector3(13.0f, -100.0f, -24.0f)), 5.0f);
    // No body model yet: the plain distance.
    EXPECT_FLOAT_EQ(character.GetEdgeDistance(Vector3(10.0f, 0.0f, -32.0f)), 12.0f);
}

} // namespace
