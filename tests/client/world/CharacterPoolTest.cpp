// A pooled character handed out again: what its last use left (user data, effect table, parts,
// running effect pairs) is gone and it is a character with its defaults.
#include <gtest/gtest.h>

#include <string>

#include "CharacterFixture.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "world/CharacterPool.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/EffectPakWriter.h"

namespace {

using QuorGameEngine::g_EffectManager;
using namespace CharFixture;

int g_freed = 0;

int FreeCounted(void* record)
{
    ++g_freed;
    delete static_cast<int*>(record);
    return 1;
}

class CharacterPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the engine's global device at the recording device for the whole test; TearDown
        // puts the saved pointer back, so it must be read before it is overwritten here.
        saved = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::BuildSinTable();
        QuorGameEngine::g_dwCurTime = 10000;
        install.Load();
        ASSERT_EQ(g_EffectManager.Initialize(&device, 0, 0), 1);
        // Builds a package holding a single effect with id 1 and writes it to the temporary
        // directory; SpawnPair later fetches that effect with GetEffect(1), so the ids must match.
        QuorTools::EffectPakEntry entry;
        entry.id = 1;
        entry.record.version = 5;
        entry.record.recordId = 101;
        entry.record.name = "glow";
        QuorTools::EffectPak pak;
        pak.entries = {entry};
        const std::vector<std::uint8_t> bytes = QuorTools::BuildEffectPak(pak);
        dir.Write("effects.qpe", std::string(bytes.begin(), bytes.end()));
        ASSERT_EQ(g_EffectManager.LoadQuorEffectPackage((dir.Path() / "effects.qpe").string().c_str(), 1), 1);
        // One usable object: every hand-out is the same one.
        ASSERT_TRUE(pool.Create(CCharacterPool::kReserved + 1));
        // Reset after the pool is created, so each test counts only the frees its own releases
        // cause.
        g_freed = 0;
    }
    void TearDown() override
    {
        // Registry entries go first, then the pool, then the effect manager and installation, the
        // reverse of the order SetUp builds them in.
        g_WorldObjectTable.RemoveAll();
        pool.Destroy();
        g_EffectManager.Release();
        install.Unload();
        QuorGameEngine::g_pDirect3DDevice = saved;
    }

    // A running effect pair of its own.
    static QuorGameEngine::sEffectPairHandle SpawnPair()
    {
        // Starts effect 1 at once. A missing package or instance returns an empty handle, so the
        // caller's ASSERT_NE on Get() fails instead of the test dereferencing null.
        QuorGameEngine::EFFECTPACKAGE* package =
            g_EffectManager.EnqEffectImmediately(g_EffectManager.GetEffect(1), 0, 0, 0, 0, -1);
        EXPECT_NE(package, nullptr);
        if (package == nullptr || package->pInstance == nullptr)
            return {};
        // The handle wraps the instance's pair, so later checks can see Get() turn to nullptr once
        // the pair is dequeued.
        return QuorGameEngine::CEffect::MakePairHandle(package->pInstance->pPair);
    }

    RecordingDevice device;
    IDirect3DDevice9* saved = nullptr;
    Installation install;
    ScopedTempDir dir;
    CCharacterPool pool;
};

TEST_F(CharacterPoolTest, AnObjectReleasedThroughTheRegistryComesBackAsAFreshCharacter)
{
    // The pool holds a single usable object, so the Acquire after the release must return this
    // same pointer.
    CCharacter* monster = pool.Acquire();
    ASSERT_NE(monster, nullptr);
    monster->byKind = OBJ_MONSTER;
    monster->bySubKind = 184;
    monster->strName = "Wolf";
    monster->pUserData = new int(1);
    monster->pfnFreeUserData = FreeCounted;
    // Every field set below gets a non-default value, so each check after the second Acquire
    // proves the reset restored it.
    monster->effectTable[57] = {1, 3000};
    monster->fTrailLength = 0.8f;
    monster->bDrawModel = 0;
    monster->bAlive = 0;
    monster->wGauge = 3;
    monster->byMonsterGrade = 2;
    // Removing the entry through the registry calls FreeCounted once and clears bInUse, as the
    // next two checks expect.
    CWorldObjectEntry* entry = g_WorldObjectTable.Add(50, OBJ_MONSTER, monster);
    ASSERT_NE(entry, nullptr);
    g_WorldObjectTable.Remove(entry);
    EXPECT_EQ(g_freed, 1);
    EXPECT_EQ(monster->bInUse, 0);

    CCharacter* again = pool.Acquire();
    ASSERT_EQ(again, monster);
    // A second hand-out must not call the free callback again on user data already released.
    EXPECT_EQ(g_freed, 1) << "freed once";
    EXPECT_EQ(again->IsKindOf(OBJCLASS_CHARACTER), OBJCLASS_CHARACTER);
    EXPECT_EQ(again->IsKind(OBJCLASS_CHARACTER), 1);
    EXPECT_EQ(again->bInUse, 1);
    EXPECT_EQ(again->bPooled, 1);
    EXPECT_EQ(again->dwKey, 0u);
    EXPECT_EQ(again->byKind, 0);
    EXPECT_EQ(again->bySubKind, 0);
    EXPECT_TRUE(again->strName.empty());
    EXPECT_EQ(again->pUserData, nullptr);
    EXPECT_EQ(again->pfnFreeUserData, nullptr);
    EXPECT_TRUE(again->effectTable.empty());
    EXPECT_FLOAT_EQ(again->fTrailLength, 0.0f);
    EXPECT_EQ(again->bDrawModel, 1);
    EXPECT_EQ(again->bAlive, 1);
    EXPECT_EQ(again->bShowLabel, 1);
    EXPECT_EQ(again->bFollowTerrain, 1);
    // The reset restores these defaults (100 and 255), not zero, so a plain memset would fail
    // these checks.
    EXPECT_EQ(again->wGauge, 100);
    EXPECT_EQ(again->byMonsterGrade, 255);
    EXPECT_EQ(again->bPartsReleased, 0);
}

TEST_F(CharacterPoolTest, AnObjectAPoolResetFreedLetsGoOfItsPartsPairsAndRecordWhenHandedOut)
{
    CCharacter* monster = pool.Acquire();
    ASSERT_NE(monster, nullptr);
    monster->byKind = OBJ_MONSTER;
    monster->pAniTypeTable = &install.actions;
    monster->SetModel(790, 1, 0, kIdle);
    monster->SetPart(1, 755, 8, 0, -1);
    ASSERT_EQ(monster->nParts, 1);
    // Two pairs are spawned, one kept as a status effect and one as an extra, so the manager's
    // active list holds exactly 2.
    const QuorGameEngine::sEffectPairHandle status = SpawnPair();
    const QuorGameEngine::sEffectPairHandle extra = SpawnPair();
    ASSERT_NE(status.Get(), nullptr);
    ASSERT_NE(extra.Get(), nullptr);
    monster->statusEffects[3] = status;
    monster->extraEffects.push_back(extra);
    monster->pUserData = new int(2);
    monster->pfnFreeUserData = FreeCounted;
    ASSERT_NE(g_WorldObjectTable.Add(50, OBJ_MONSTER, monster), nullptr);
    ASSERT_EQ(g_EffectManager.GetActivePairs().size(), 2u);

    // A map change: the pool is reset while the handle stays mapped; the object goes out again
    // before the stale handle is met.
    pool.ReleaseAll();
    // The user data is freed when the object is handed out again after ReleaseAll, which is why
    // g_freed reads 1 here.
    CCharacter* again = pool.Acquire();
    ASSERT_EQ(again, monster);
    EXPECT_EQ(g_freed, 1);
    // One update lets the manager dequeue the pairs the reset ended; only after it do both handles
    // read null.
    g_EffectManager.UpdateEffect(0);
    EXPECT_EQ(g_EffectManager.GetActivePairs().size(), 0u) << "both pairs dequeued";
    EXPECT_EQ(status.Get(), nullptr);
    EXPECT_EQ(extra.Get(), nullptr);
    EXPECT_EQ(again->nParts, 0);
    EXPECT_EQ(again->parts[1].IsValid(), 0);
    EXPECT_EQ(again->model.IsValid(), 0);
    EXPECT_EQ(again->IsKind(OBJCLASS_CHARACTER), 1);

    // The stale handle goes without touching the object, which is another's now.
    EXPECT_EQ(g_WorldObjectTable.Find(MakeObjectKey(50, OBJ_MONSTER)), nullptr);
    // The stale key 50 is gone, yet the object stays in use and is not freed again, and every
    // table slot is free once more.
    EXPECT_EQ(again->bInUse, 1);
    EXPECT_EQ(g_freed, 1);
    EXPECT_EQ(g_WorldObjectTable.GetCount(), 0u);
    EXPECT_EQ(g_WorldObjectTable.GetFreeCount(), static_cast<std::size_t>(MAX_WORLD_OBJECTS));

    // Used again and released through the registry: everything goes once.
    again->SetModel(790, 1, 0, kIdle);
    again->SetPart(1, 755, 8, 0, -1);
    // Add and Remove on a fresh key: the release frees the new part and returns the object to the
    // pool, so the next Acquire hands it out again.
    g_WorldObjectTable.Remove(g_WorldObjectTable.Add(51, OBJ_MONSTER, again));
    EXPECT_EQ(again->bPartsReleased, 1);
    EXPECT_EQ(pool.Acquire(), again);
}

} // namespace
