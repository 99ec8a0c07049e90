// A monster's throw: the attack's hit marks as the animation plays them put the missile in its
// hand, then release it into the registry, where it flies to its target and leaves once its
// trail has faded. On writer-built characters and the recording device.
#include <gtest/gtest.h>

#include "CharacterFixture.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "WorldRegistryCheck.h"
#include "d3d9/RecordingDevice.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using namespace CharFixture;
using QuorGameEngine::g_dwCurTime;

// Plays a throwing monster's attack frame by frame on a recording device and follows the missile
// it creates. SetUp points the device globals at the recorder, builds the sine table, fixes the
// clock at 10000 and the frame scale at 1, loads the writer-built installation, and registers a
// target player at (120, 0, -100) under kTargetId. MakeThrower fills the monster's missile fields
// and starts action 4. PlayUntil then advances g_dwCurTime in 10 ms steps, calling Update so the
// hit marks fire. Missiles are found as registry entries with id 0. An empty string from
// WorldRegistry::Check is read as a consistent registry.
constexpr DWORD kTargetId = 400000005;

class MissileThrowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous device pointer is restored in TearDown.
        saved = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        QuorGameEngine::BuildSinTable();
        g_dwCurTime = 10000;
        QuorGameEngine::g_fFrameScale = 1.0f;
        install.Load();
        target = new CCharacter;
        target->byKind = OBJ_PLAYER;
        target->SetModel(790, 1, 0, kIdle);
        target->vPos = {120.0f, 0.0f, -100.0f};
        // The target must be registered; the thrower's missile target id and kind point to it.
        ASSERT_NE(g_WorldObjectTable.Add(kTargetId, OBJ_PLAYER, target), nullptr);
    }
    void TearDown() override
    {
        g_WorldObjectTable.RemoveAll();
        install.Unload();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = saved;
    }

    // A monster of the body at (100, 0, -100) attacking the target, the flight given.
    void MakeThrower(CCharacter& m, int body, WORD flightTime)
    {
        m.byKind = OBJ_MONSTER;
        m.pAniTypeTable = &install.actions;
        m.SetModel(body, 1, 0, kIdle);
        m.bFollowTerrain = 0;
        m.vPos = {100.0f, 0.0f, -100.0f};
        m.wMissileX = 120;
        m.wMissileZ = 100;
        m.wMissileTime = flightTime;
        m.dwMissileTargetId = kTargetId;
        m.byMissileTargetKind = OBJ_PLAYER;
        // One update runs before SetAction starts action 4.
        m.Update(1);
        m.SetAction(4, 0, 1.0f);
    }

    // Plays the monster until the clock reaches the animation time t; the engine fires the
    // hit marks on the way.
    static void PlayUntil(CCharacter& m, DWORD start, DWORD t)
    {
        // Stops at the first step at or past start + t. A 10 ms step from 10000 reaches these
        // times exactly when t is a multiple of 10.
        while (g_dwCurTime < start + t) {
            g_dwCurTime += 10;
            m.Update(1);
        }
    }

    // The handles added since the target: the missiles.
    static std::vector<CWorldObjectEntry*> Missiles()
    {
        // Only entries whose id is 0 count as missiles; the target and any NPCs added have
        // non-zero ids.
        std::vector<CWorldObjectEntry*> found;
        for (const auto& [key, entry] : g_WorldObjectTable.GetEntries()) {
            if (entry->dwId == 0)
                found.push_back(entry);
        }
        return found;
    }

    RecordingDevice device;
    IDirect3DDevice9* saved = nullptr;
    Installation install;
    CCharacter* target = nullptr;
};

TEST_F(MissileThrowTest, TheMarksPutTheMissileInTheHandThenSendItToItsTarget)
{
    CCharacter monster;
    const DWORD start = g_dwCurTime;
    MakeThrower(monster, kThrower, 500);
    // Just past the take mark the missile model appears in part 3, but nothing has been registered
    // yet.
    PlayUntil(monster, start, kTakeMark + 20);
    ASSERT_EQ(monster.parts[3].IsValid(), 1) << "the missile shows in the hand";
    EXPECT_EQ(monster.parts[3].GetCharID(), kMissile);
    EXPECT_TRUE(Missiles().empty());

    // Just past the throw mark the hand is emptied and exactly one missile has been registered.
    PlayUntil(monster, start, kThrowMark + 20);
    EXPECT_EQ(monster.parts[3].IsValid(), 0) << "the hand is empty";
    const std::vector<CWorldObjectEntry*> missiles = Missiles();
    ASSERT_EQ(missiles.size(), 1u);
    const CWorldObjectEntry* entry = missiles[0];
    EXPECT_EQ(entry->qwKey, MakeObjectKey(entry->dwSlot, 0)) << "keyed by its handle's slot";
    EXPECT_EQ(WorldRegistry::Check(), "");
    CCharacter& missile = *entry->pObject;
    EXPECT_EQ(missile.byKind, OBJ_MISSILE);
    EXPECT_EQ(missile.model.GetCharID(), kMissile);
    EXPECT_EQ(missile.bFollowTerrain, 0);
    EXPECT_EQ(missile.bMoving, 1);
    EXPECT_EQ(missile.nMoveMode, 1);
    EXPECT_EQ(missile.dwMoveDuration, 250u);
    EXPECT_EQ(missile.dwFollowId, kTargetId);
    EXPECT_EQ(missile.dwFollowKind, OBJ_PLAYER);
    ASSERT_NE(missile.pLineParticle, nullptr);
    // It leaves from the right hand, 1 to the side and 1.5 up.
    EXPECT_NEAR(missile.vMoveStart.x, 100.0f + kHandX, 0.01f);
    EXPECT_NEAR(missile.vMoveStart.y, kHandY, 0.01f);
    EXPECT_NEAR(missile.vMoveStart.z, -100.0f, 0.01f);

    // The target steps aside: the missile homes on half its height.
    target->vPos = {120.0f, 0.0f, -110.0f};
    const DWORD thrown = missile.dwMoveStartTime;
    // A hundred milliseconds into the flight, the target's new z and a height of 1.5 have been
    // taken up.
    g_dwCurTime = thrown + 100;
    missile.UpdateMove();
    EXPECT_FLOAT_EQ(missile.vMoveTarget.z, -110.0f);
    EXPECT_FLOAT_EQ(missile.vMoveTarget.y, 1.5f);
    EXPECT_EQ(missile.bMoving, 1);
    EXPECT_EQ(missile.bDrawModel, 1);
    // Arrival comes exactly at dwMoveDuration: still flying at 249 ms, landed at 250 ms, snapped
    // to the target's position and hidden.
    g_dwCurTime = thrown + 249;
    missile.UpdateMove();
    EXPECT_EQ(missile.bMoving, 1) << "still flying at 249 ms";
    g_dwCurTime = thrown + 250;
    missile.UpdateMove();
    EXPECT_EQ(missile.bMoving, 0);
    EXPECT_EQ(missile.bDrawModel, 0) << "hidden at its arrival";
    EXPECT_FLOAT_EQ(missile.vPos.x, 120.0f);
    EXPECT_FLOAT_EQ(missile.vPos.z, -110.0f);

    // The trail fades, then the missile asks to go; the scene takes it out.
    for (int frame = 0; frame < 100 && missile.bRemove == 0; ++frame) {
        g_dwCurTime += 33;
        missile.UpdateMove();
        EXPECT_EQ(WorldRegistry::Check(), "");
    }
    ASSERT_EQ(missile.bRemove, 1);
    // The test removes the entry itself once bRemove is set.
    g_WorldObjectTable.Remove(missiles[0]);
    EXPECT_TRUE(Missiles().empty());
    EXPECT_EQ(WorldRegistry::Check(), "");
}

TEST_F(MissileThrowTest, NoHandNoFreeHandleAndAShortFlight)
{
    {
        SCOPED_TRACE("a body without bone 3");
        CCharacter monster;
        const DWORD start = g_dwCurTime;
        MakeThrower(monster, kHandless, 500);
        PlayUntil(monster, start, kThrowMark + 20);
        EXPECT_TRUE(Missiles().empty());
        EXPECT_EQ(monster.parts[3].IsValid(), 0);
    }
    {
        SCOPED_TRACE("every handle taken: the missile is dropped");
        std::vector<DWORD> ids;
        // Fills every free handle with NPC entries that have no object, so the throw finds no
        // handle.
        for (DWORD id = 1; g_WorldObjectTable.GetFreeCount() > 0; ++id)
            ASSERT_NE(g_WorldObjectTable.Add(id, OBJ_NPC, nullptr), nullptr);
        CCharacter monster;
        const DWORD start = g_dwCurTime;
        MakeThrower(monster, kThrower, 500);
        PlayUntil(monster, start, kThrowMark + 20);
        EXPECT_EQ(monster.parts[3].IsValid(), 0);
        EXPECT_TRUE(Missiles().empty());
        EXPECT_EQ(WorldRegistry::Check(), "");
        // Removes the NPCs again until only the target is left.
        for (DWORD id = 1; g_WorldObjectTable.GetCount() > 1; ++id)
            g_WorldObjectTable.RemoveByKey(MakeObjectKey(id, OBJ_NPC));
    }
    {
        SCOPED_TRACE("a time of 1 lands at the next update");
        CCharacter monster;
        const DWORD start = g_dwCurTime;
        // A flight time of 1 gives a duration of 0, so the next UpdateMove ends the flight at the
        // target's x.
        MakeThrower(monster, kThrower, 1);
        PlayUntil(monster, start, kThrowMark + 20);
        const std::vector<CWorldObjectEntry*> missiles = Missiles();
        ASSERT_EQ(missiles.size(), 1u);
        CCharacter& missile = *missiles[0]->pObject;
        EXPECT_EQ(missile.dwMoveDuration, 0u);
        missile.UpdateMove();
        EXPECT_EQ(missile.bMoving, 0);
        EXPECT_FLOAT_EQ(missile.vPos.x, 120.0f);
    }
}

} // namespace
