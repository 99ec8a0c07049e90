// A character's body and parts, its actions, and the animation triggers the engine fires back
// into it, on writer-built characters and the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "CharacterFixture.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "d3d9/RecordingDevice.h"
#include "world/WorldObject.h"

namespace {

using QuorGameEngine::g_dwCurTime;
using namespace CharFixture;

// The id of the animation the body's player is on, or -1 when none is set.
int CurrentAnimation(const CCharacter& c)
{
    const auto* animation = c.model.GetAnimPlayer().m_pCurAnimation;
    return animation != nullptr ? animation->wAnimationID : -1;
}

class CharacterModelTest : public ::testing::Test {
protected:
    // Every test draws on the recording device, starts the clock at 10000 ms with a frame scale of
    // 1, and loads the writer-built installation. TearDown unloads it before putting the device
    // back.
    void SetUp() override
    {
        saved = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::BuildSinTable();
        g_dwCurTime = 10000;
        QuorGameEngine::g_fFrameScale = 1.0f;
        install.Load();
    }
    void TearDown() override
    {
        install.Unload();
        QuorGameEngine::g_pDirect3DDevice = saved;
    }

    // A player of the class with body 790 (mesh 1) and the action table.
    void MakePlayer(CCharacter& c, BYTE kind = OBJ_PLAYER, BYTE subKind = 1)
    {
        c.byKind = kind;
        c.bySubKind = subKind;
        c.pAniTypeTable = &install.actions;
        // Asks for kIdle; with the action table set, the table's idle variant is what plays.
        c.SetModel(790, 1, 0, kIdle);
    }

    // Advances the clock and lets the body play: the engine fires the triggers from here.
    static void Play(CCharacter& c, DWORD ms)
    {
        // Each Play moves the clock before posing, so two calls of 600 ms carry a 1-second-or-so
        // animation past its end.
        g_dwCurTime += ms;
        c.model.PrepareRender(0, 0, 0);
    }

    RecordingDevice device;
    IDirect3DDevice9* saved = nullptr;
    Installation install;
};

TEST_F(CharacterModelTest, ConstructionDefaultsAndTheFourTriggersReachTheCharacter)
{
    CCharacter c;
    EXPECT_EQ(c.nClassBits, OBJCLASS_CHARACTER);
    EXPECT_EQ(c.IsKind(OBJCLASS_CHARACTER), 1);
    EXPECT_EQ(c.bShowLabel, 1);
    EXPECT_EQ(c.bFollowTerrain, 1);
    EXPECT_FLOAT_EQ(c.fTrailLength, 0.5f);
    EXPECT_FLOAT_EQ(c.fScale, 1.0f);
    EXPECT_EQ(c.nNotoriety, 127);
    EXPECT_EQ(c.wGauge, 100);
    EXPECT_EQ(c.dwNameColor, 0xFFFFFFC8u);
    EXPECT_EQ(c.dwGaugeColor, 0xFFFF0000u);
    EXPECT_EQ(c.byMonsterGrade, 255);
    EXPECT_EQ(c.bAlive, 1);
    EXPECT_EQ(c.bDrawModel, 1);
    // One trigger each for action end, vanish, step and hit, in that order.
    ASSERT_EQ(c.triggers.size(), 4u);

    // Each trigger calls its operation through the virtual table: a derived class sees them.
    struct Spy : CCharacter {
        std::vector<std::pair<int, QuorGameEngine::TriggerValue>> calls;
        int Record(int n, QuorGameEngine::TriggerValue v)
        {
            calls.emplace_back(n, v);
            return 10 + n;
        }
        int OnActionEnd(int v) override { return Record(0, static_cast<QuorGameEngine::TriggerValue>(v)); }
        int OnVanishTrigger(int v) override { return Record(1, static_cast<QuorGameEngine::TriggerValue>(v)); }
        int OnStepTrigger(Matrix4x4* m) override
        {
            return Record(2, reinterpret_cast<QuorGameEngine::TriggerValue>(m));
        }
        int OnHitTrigger(int v) override { return Record(3, static_cast<QuorGameEngine::TriggerValue>(v)); }
    } spy;
    Matrix4x4 motion;
    const QuorGameEngine::TriggerValue values[] = {5, 6, reinterpret_cast<QuorGameEngine::TriggerValue>(&motion), 7};
    for (int n = 0; n < 4; ++n) {
        spy.triggers[static_cast<std::size_t>(n)]->m_Value = values[n];
        EXPECT_EQ(spy.triggers[static_cast<std::size_t>(n)]->Invoke(), 10 + n) << n;
    }
    ASSERT_EQ(spy.calls.size(), 4u);
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(spy.calls[static_cast<std::size_t>(n)].first, n);
        EXPECT_EQ(spy.calls[static_cast<std::size_t>(n)].second, values[n]);
    }
}

TEST_F(CharacterModelTest, SetModelCentresTheBoundsPlaysIdleAndForgetsTheHooks)
{
    CCharacter c;
    struct Hook : QuorGameEngine::CTrigger {
        int Invoke() override { return 1; }
    } hook;
    // All three hooks point at a local object, so SetModel clearing them is visible.
    c.pStopHook = c.pHitHook = c.pStepHook = &hook;
    c.pAniTypeTable = &install.actions;
    // kAttack is asked for, but the action table turns it into idle variant 0.
    c.SetModel(790, 1, 0, kAttack);
    ASSERT_EQ(c.model.IsValid(), 1);
    // A 2 x 3 x 2 box: x and z centred, y from the ground.
    EXPECT_FLOAT_EQ(c.bbLocal.min.x, -1.0f);
    EXPECT_FLOAT_EQ(c.bbLocal.max.x, 1.0f);
    EXPECT_FLOAT_EQ(c.bbLocal.min.z, -1.0f);
    EXPECT_FLOAT_EQ(c.bbLocal.max.z, 1.0f);
    EXPECT_FLOAT_EQ(c.bbLocal.min.y, 0.0f);
    EXPECT_FLOAT_EQ(c.bbLocal.max.y, 3.0f);
    // The action table replaces the animation by idle variant 0.
    EXPECT_EQ(c.nAction, 0);
    EXPECT_EQ(c.nAnim, kIdle);
    EXPECT_EQ(CurrentAnimation(c), kIdle);
    EXPECT_EQ(c.pStopHook, nullptr);
    EXPECT_EQ(c.pHitHook, nullptr);
    EXPECT_EQ(c.pStepHook, nullptr);

    // Without a table the animation given stays; an unknown character leaves the model
    // invalid and changes nothing else.
    CCharacter bare;
    // No action table: kAttack plays unchanged.
    bare.SetModel(790, 1, 0, kAttack);
    EXPECT_EQ(CurrentAnimation(bare), kAttack);
    EXPECT_EQ(bare.nAnim, kAttack);
    CCharacter unknown;
    unknown.pStepHook = &hook;
    // Id 4242 is not in the installation: the model stays invalid, the hook is kept, and the
    // bounds stay zero.
    unknown.SetModel(4242, 1, 0, kIdle);
    EXPECT_EQ(unknown.model.IsValid(), 0);
    EXPECT_EQ(unknown.pStepHook, &hook);
    EXPECT_FLOAT_EQ(unknown.bbLocal.max.y, 0.0f);
}

TEST_F(CharacterModelTest, ActionsWithoutATableChangeNothing)
{
    CCharacter c;
    c.SetModel(790, 1, 0, kIdle);
    c.nAction = 7;
    // Both return 0 without a table, and nAction keeps the 7 set above.
    EXPECT_EQ(c.SetAction(4, 0, 1.0f), 0);
    EXPECT_EQ(c.SetActionChain(4, 0, 0, 0, 1.0f), 0);
    EXPECT_EQ(c.nAction, 7);
    EXPECT_EQ(c.GetAction(), 7);
    EXPECT_EQ(CurrentAnimation(c), kIdle);
}

TEST_F(CharacterModelTest, AChainedAttackSwitchesToIdleAtItsEnd)
{
    CCharacter c;
    MakePlayer(c);
    c.bAttacking = 1;
    c.bMoving = 1;
    // Action 4 chains attack then idle: attack plays now and kIdle waits in nNextAnim. bMoving is
    // left alone because only action 0 stops a move.
    ASSERT_EQ(c.SetActionChain(4, 0, 0, 0, 1.0f), 1);
    EXPECT_EQ(c.bMoving, 1) << "only action 0 stops a move";
    EXPECT_EQ(CurrentAnimation(c), kAttack);
    EXPECT_EQ(c.nNextAnim, kIdle);
    // After 600 ms the attack is still running. The second call passes the end, and the end
    // trigger then clears bAttacking and switches to idle.
    Play(c, 600);
    EXPECT_EQ(c.nAction, 4);
    EXPECT_EQ(c.bAttacking, 1);
    Play(c, 600); // past the end: the engine fires the end trigger
    EXPECT_EQ(c.bActionEnded, 1);
    EXPECT_EQ(c.bAttacking, 0);
    EXPECT_EQ(c.nAction, 0);
    EXPECT_EQ(c.nAnim, kIdle);
    EXPECT_EQ(CurrentAnimation(c), kIdle);
    EXPECT_TRUE(c.trail == nullptr || c.trail->IsEnd());
}

TEST_F(CharacterModelTest, ARandomIdlePicksAVariantAtEachEnd)
{
    CCharacter c;
    MakePlayer(c, OBJ_MONSTER, 0);
    // Sub-action -1 asks for a random idle: each end picks kIdle or kIdle2, and nActionSub stays
    // -1.
    ASSERT_EQ(c.SetAction(0, -1, 1.0f), 1);
    for (int round = 0; round < 6; ++round) {
        Play(c, 600);
        Play(c, 600);
        EXPECT_TRUE(c.nAnim == kIdle || c.nAnim == kIdle2) << c.nAnim;
        EXPECT_EQ(CurrentAnimation(c), c.nAnim);
        EXPECT_EQ(c.nActionSub, -1);
    }
}

TEST_F(CharacterModelTest, DyingFadesNonPlayersAndTheFadesEndMarksThemForRemoval)
{
    struct Case {
        const char* what;
        BYTE kind;
        BYTE subKind;
        float rate; // 0: no fade
    };
    // Monsters of type 184 fade four times as fast. Every other non-player fades at rate 1,
    // including an NPC of type 184, and players never fade.
    const Case cases[] = {
        {"monster", OBJ_MONSTER, 3, 1.0f},
        {"monster of type 184", OBJ_MONSTER, 184, 4.0f},
        {"NPC of type 184 fades as others", OBJ_NPC, 184, 1.0f},
        {"pet", OBJ_PET, 0, 1.0f},
        {"player", OBJ_PLAYER, 1, 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CCharacter c;
        MakePlayer(c, k.kind, k.subKind);
        // Action 5 is the dying action. The two plays carry it past its end, which starts the
        // fade.
        ASSERT_EQ(c.SetAction(5, 0, 1.0f), 1);
        Play(c, 600);
        Play(c, 600);
        EXPECT_EQ(c.model.IsAlphaEffect() != 0, k.rate > 0.0f);
        if (k.rate == 0.0f)
            continue;
        EXPECT_FLOAT_EQ(c.model.Get_AlphaEffect(), 1.0f);
        Play(c, 100);
        // Worked example: after 100 ms the alpha is 1 - 100 / 2000 * rate, so 0.95 at rate 1 and
        // 0.8 at rate 4.
        EXPECT_NEAR(c.model.Get_AlphaEffect(), 1.0f - 100.0f / 2000.0f * k.rate, 1e-5f);
        EXPECT_EQ(c.bRemove, 0);
        // The fade continues on the following ends; it is not restarted.
        for (int i = 0; i < 30 && c.bRemove == 0; ++i)
            Play(c, 200);
        EXPECT_EQ(c.bRemove, 1);
    }
}

TEST_F(CharacterModelTest, WeaponTrailsStartForPlayersAttackingFromTheHandBones)
{
    struct Case {
        const char* what;
        BYTE kind;
        BYTE subKind;
        int body;
        int action;
        bool first;
        bool second;
        float rise;
    };
    // Only players get trails, and only for action 4. Class 4 gets a second trail, and body 891
    // raises the tip by 0.7.
    const Case cases[] = {
        {"player attack", OBJ_PLAYER, 1, 790, 4, true, false, 0.0f},
        {"body 891 starts higher", OBJ_PLAYER, 3, 891, 4, true, false, 0.7f},
        {"class 4 has two trails", OBJ_PLAYER, 4, 906, 4, true, true, 0.0f},
        {"monster attack", OBJ_MONSTER, 4, 790, 4, false, false, 0.0f},
        {"player walking", OBJ_PLAYER, 4, 906, 2, false, false, 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CCharacter c;
        c.byKind = k.kind;
        c.bySubKind = k.subKind;
        c.pAniTypeTable = &install.actions;
        c.SetModel(k.body, 1, 0, kIdle);
        c.fTrailLength = 1.2f;
        c.fTrail2Base = 0.3f;
        // Place the body so that its bones are world matrices away from the origin.
        c.vPos = {100.0f, 20.0f, -50.0f};
        c.fFacing = 1.0f;
        c.UpdateTransform();
        c.model.SetPosition(&c.matWorld);
        // A first pose gives the bones their matrices before the action reads them.
        Play(c, 10);
        ASSERT_EQ(c.SetAction(k.action, 0, 1.0f), 1);
        EXPECT_EQ(CCharacter::IsTrailStarted(c.trail), k.first);
        EXPECT_EQ(CCharacter::IsTrailStarted(c.trail2), k.second);
        // A trail is made by its first start: no other case carries one.
        EXPECT_EQ(c.trail != nullptr, k.first);
        EXPECT_EQ(c.trail2 != nullptr, k.second);
        if (k.first) {
            const Matrix4x4& hand = *c.model.GetChildBoneMatrix(3);
            // The tip is fTrailLength back along z of hand bone 3, raised by the case's rise. The
            // base is the bone's own translation.
            Vector3 tip{0.0f, k.rise, -1.2f};
            QuorGameEngine::TransformCoord(tip, hand);
            EXPECT_NEAR(c.trail->m_vBase[0].x, hand.m[3][0], 1e-4f);
            EXPECT_NEAR(c.trail->m_vBase[0].y, hand.m[3][1], 1e-4f);
            EXPECT_NEAR(c.trail->m_vTip[0].x, tip.x, 1e-4f);
            EXPECT_NEAR(c.trail->m_vTip[0].y, tip.y, 1e-4f);
            EXPECT_NEAR(c.trail->m_vTip[0].z, tip.z, 1e-4f);
            EXPECT_GT(std::fabs(hand.m[3][0]), 50.0f) << "the hand is placed in the world";
        }
        if (k.second) {
            const Matrix4x4& hand = *c.model.GetChildBoneMatrix(2);
            // The second trail's base sits fTrail2Base, 0.3, along z of bone 2.
            Vector3 base{0.0f, 0.0f, 0.3f};
            QuorGameEngine::TransformCoord(base, hand);
            EXPECT_NEAR(c.trail2->m_vBase[0].x, base.x, 1e-4f);
            EXPECT_NEAR(c.trail2->m_vBase[0].z, base.z, 1e-4f);
        }
        // Idle ends them.
        c.SetAction(0, 0, 1.0f);
        EXPECT_TRUE(c.trail == nullptr || c.trail->IsEnd());
        EXPECT_TRUE(c.trail2 == nullptr || c.trail2->IsEnd());
    }
}

TEST_F(CharacterModelTest, PartsHangOnTheBonesOfTheBodyAndFollowARebuiltBody)
{
    CCharacter c;
    MakePlayer(c);
    struct Case {
        const char* what;
        int part;
        int charId;
        int mesh;
        int texture;
        bool attached;
    };
    // The part number is also the bone it hangs on. The last three cases name data the
    // installation lacks, and each of them empties its slot.
    const Case cases[] = {
        {"head on bone 1", 1, 755, 8, 0, true},
        {"weapon on bone 3", 3, 749, 0, 0, true},
        {"second weapon on bone 2", 2, 966, 1, 0, true},
        {"unknown model clears the part", 2, 12345, 0, 0, false},
        {"unknown mesh clears the part", 3, 749, 5, 0, false},
        {"unknown texture set clears the part", 1, 755, 8, 4, false},
    };
    int expected = 0;
    bool attached[4] = {};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c.SetPart(k.part, k.charId, k.mesh, k.texture, -1);
        // An attach adds one and a previously filled slot takes one away. Traced through the
        // cases, the count goes 1, 2, 3, 2, 1, 0.
        expected += (k.attached ? 1 : 0) - (attached[k.part] ? 1 : 0);
        attached[k.part] = k.attached;
        EXPECT_EQ(c.nParts, expected);
        EXPECT_EQ(c.parts[k.part].IsValid(), k.attached ? 1 : 0);
        if (k.attached) {
            EXPECT_EQ(c.parts[k.part].GetCharID(), k.charId);
            EXPECT_EQ(c.parts[k.part].GetCharTM(), c.model.GetChildBoneMatrix(k.part));
        }
    }
    // Part numbers past 5 are ignored.
    c.SetPart(6, 755, 8, 0, -1);
    c.SetPart(-1, 755, 8, 0, -1);
    c.ClearPart(7);
    EXPECT_EQ(c.nParts, expected);

    // A new body rebuilds the skeleton: the parts hang on the new body's bones.
    c.SetPart(1, 755, 8, 0, -1);
    c.SetPart(3, 749, 0, 0, -1);
    // Part 5 is the body itself: 867 with mesh 3 replaces the model and its skeleton, and the idle
    // is chosen again.
    c.SetPart(5, 867, 3, 0, -1);
    EXPECT_EQ(c.model.GetCharID(), 867);
    EXPECT_EQ(c.model.GetMeshType(), 3);
    EXPECT_EQ(CurrentAnimation(c), kIdle) << "the action table's idle";
    EXPECT_EQ(c.parts[1].GetCharTM(), c.model.GetChildBoneMatrix(1));
    EXPECT_EQ(c.parts[3].GetCharTM(), c.model.GetChildBoneMatrix(3));
    c.ClearPart(1);
    c.ClearPart(1);
    // Parts 1 and 3 were counted and the body was not; clearing part 1 twice leaves 1.
    EXPECT_EQ(c.nParts, 1) << "a cleared part is not counted twice";
}

TEST_F(CharacterModelTest, ABodyWithoutAnActionTablePlaysTheClassIdle)
{
    // Without a table, subKind 1 plays kFirstClassIdle, 2 and 4 play kIdle, and 0 plays nothing
    // (-1).
    const std::pair<BYTE, int> cases[] = {{1, kFirstClassIdle}, {2, kIdle}, {4, kIdle}, {0, -1}};
    for (auto [subKind, animation] : cases) {
        SCOPED_TRACE(subKind);
        CCharacter c;
        c.byKind = OBJ_PLAYER;
        c.bySubKind = subKind;
        c.SetPart(5, 790, 1, 0, -1);
        EXPECT_EQ(c.model.GetCharID(), 790);
        EXPECT_EQ(CurrentAnimation(c), animation);
        // Without effects no animation is chosen: it waits for an action table.
        CCharacter quiet;
        quiet.bySubKind = subKind;
        quiet.SetPartNoEffect(5, 790, 1, 0);
        EXPECT_EQ(CurrentAnimation(quiet), -1);
    }
}

TEST_F(CharacterModelTest, SetGlowPassesOnlyChangedValues)
{
    CCharacter c;
    MakePlayer(c);
    c.SetPart(1, 755, 8, 0, -1);
    // The first call stores the count and colour and gives the part a full alpha of 1.
    c.SetGlow(1, 0xFFFFFF80);
    EXPECT_EQ(c.nGlow, 1);
    EXPECT_EQ(c.dwGlowColor, 0xFFFFFF80u);
    EXPECT_EQ(c.parts[1].IsAlphaEffect(), 1);
    EXPECT_FLOAT_EQ(c.parts[1].Get_AlphaEffect(), 1.0f);
    // The same values again: the parts are not touched (no new fade).
    c.parts[1].SetAlphaValue(0.5f);
    c.SetGlow(1, 0xFFFFFF80);
    EXPECT_FLOAT_EQ(c.parts[1].Get_AlphaEffect(), 0.5f);
    // A new colour is passed on.
    c.SetGlow(1, 0xFF00FF00);
    EXPECT_FLOAT_EQ(c.parts[1].Get_AlphaEffect(), 1.0f);
    // A part plays no animation, so its fade never runs: it stays opaque.
    Play(c, 500);
    c.parts[1].PrepareRender(0, 0, 0);
    EXPECT_FLOAT_EQ(c.parts[1].Get_AlphaEffect(), 1.0f);
}

TEST_F(CharacterModelTest, ReleasePartsDropsEveryModelOnce)
{
    CCharacter c;
    MakePlayer(c);
    c.SetPart(1, 755, 8, 0, -1);
    c.SetPart(3, 749, 0, 0, -1);
    c.SetGlow(1, 0xFFFFFF80);
    c.pLineParticle = std::make_unique<QuorGameEngine::CLineParticle>();
    c.effectTable[32] = {1, 1000};
    // Release empties every model, the glow, the particle and the effects, and drops the kind and
    // class bits back to a plain object.
    c.Release();
    EXPECT_EQ(c.bPartsReleased, 1);
    EXPECT_EQ(c.model.IsValid(), 0);
    EXPECT_EQ(c.parts[1].IsValid(), 0);
    EXPECT_EQ(c.parts[3].IsValid(), 0);
    EXPECT_EQ(c.nParts, 0);
    EXPECT_EQ(c.nGlow, 0);
    EXPECT_EQ(c.pLineParticle, nullptr);
    EXPECT_TRUE(c.effectTable.empty());
    EXPECT_EQ(c.byKind, 0);
    EXPECT_EQ(c.nClassBits, OBJCLASS_OBJECT);

    // A pooled object comes back as a fresh character.
    c.Reset();
    EXPECT_EQ(c.bPartsReleased, 0);
    EXPECT_EQ(c.bShowLabel, 1);
    EXPECT_EQ(c.bFollowTerrain, 1);
    EXPECT_FLOAT_EQ(c.fTrailLength, 0.0f);
    EXPECT_EQ(c.IsKind(OBJCLASS_CHARACTER), 1) << "the class bits come back";
    MakePlayer(c);
    EXPECT_EQ(c.model.IsValid(), 1);
    // Two plays past the end prove that the end trigger still reaches this character.
    Play(c, 600);
    Play(c, 600);
    EXPECT_EQ(c.bActionEnded, 1) << "the triggers stay bound after a reset";
}

TEST_F(CharacterModelTest, UserDataIsFreedOnReleaseAndForgottenOnReset)
{
    // Static, so that the capture-free lambda can count into it and still convert to a plain
    // function pointer.
    static int freed = 0;
    freed = 0;
    auto freeInt = [](void* p) {
        ++freed;
        delete static_cast<int*>(p);
        return 1;
    };
    {
        CCharacter c;
        c.pUserData = new int(1);
        c.pfnFreeUserData = freeInt;
        c.Release();
        EXPECT_EQ(freed, 1);
        EXPECT_EQ(c.pUserData, nullptr);
        EXPECT_NE(c.pfnFreeUserData, nullptr) << "the free function stays";
        // This second value is freed by the destructor at the end of the block, which takes the
        // count to 2.
        c.pUserData = new int(2);
    }
    EXPECT_EQ(freed, 2) << "the destructor frees as Release does";
    int kept = 3;
    CCharacter c;
    // The value lives on the stack: Reset only forgets the pointer and the function, and freed
    // stays at 2.
    c.pUserData = &kept;
    c.pfnFreeUserData = freeInt;
    c.Reset();
    EXPECT_EQ(c.pUserData, nullptr);
    EXPECT_EQ(c.pfnFreeUserData, nullptr);
    EXPECT_EQ(freed, 2);
}

TEST_F(CharacterModelTest, RootMotionStopsAtTheTargetAndKeepsPlayersOutOfMovesInPlace)
{
    struct Hook : QuorGameEngine::CTrigger {
        int fired = 0;
        int Invoke() override { return ++fired; }
    };
    struct Case {
        const char* what;
        BYTE kind;
        int action;
        int moving;
        Vector3 target; // the move goes from (0, 0, 0) toward it
        Vector3 step; // the root motion's translation
        int result;
        Vector3 left; // the translation as the engine then applies it
        bool stopped;
    };
    // An idle player keeps only the vertical part of its root motion. With the target at -2 a step
    // of -2.5 overshoots and stops the move. A target 1.4 away is inside 1.5, so even a step of
    // -0.1 stops.
    const Case cases[] = {
        {"no motion", OBJ_MONSTER, 2, 1, {0, 0, -10}, {0, 0, 0}, 0, {0, 0, 0}, false},
        {"player idle keeps only the vertical part",
         OBJ_PLAYER,
         0,
         0,
         {0, 0, -10},
         {0.5f, 0.2f, 0.5f},
         0,
         {0, 0.2f, 0},
         false},
        {"player walking steps on", OBJ_PLAYER, 2, 1, {0, 0, -10}, {0, 0, -0.5f}, 0, {0, 0, -0.5f}, false},
        {"monster attacking moves", OBJ_MONSTER, 4, 0, {0, 0, -10}, {0, 0, -0.5f}, 0, {0, 0, -0.5f}, false},
        {"a step past the target stops", OBJ_MONSTER, 2, 1, {0, 0, -2}, {0, 0, -2.5f}, 1, {0, 0, -2.5f}, true},
        {"closer than 1.5 stops", OBJ_PLAYER, 2, 1, {0, 0, -1.4f}, {0, 0, -0.1f}, 1, {0, 0, -0.1f}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CCharacter c;
        MakePlayer(c, k.kind, 1);
        Hook hook;
        c.pStepHook = &hook;
        c.UpdateTransform();
        c.SetAction(k.action, 0, 1.0f);
        c.bMoving = k.moving;
        c.vMoveStart = {};
        c.vMoveTarget = k.target;
        Matrix4x4 motion;
        motion.m[3][0] = k.step.x;
        motion.m[3][1] = k.step.y;
        motion.m[3][2] = k.step.z;
        // The result is 1 only when the move stops, and then the step hook fires once. The matrix
        // is changed in place to what the engine applies.
        EXPECT_EQ(c.OnStepTrigger(&motion), k.result);
        EXPECT_FLOAT_EQ(motion.m[3][0], k.left.x);
        EXPECT_FLOAT_EQ(motion.m[3][1], k.left.y);
        EXPECT_FLOAT_EQ(motion.m[3][2], k.left.z);
        EXPECT_EQ(hook.fired, k.stopped ? 1 : 0);
        if (k.stopped) {
            EXPECT_EQ(c.bMoving, 0);
            EXPECT_EQ(c.nAction, 0);
            // A stopped player idles on variant 0; every other kind idles on the random variant
            // -1.
            EXPECT_EQ(c.nActionSub, k.kind == OBJ_PLAYER ? 0 : -1) << "players idle on variant 0";
        } else {
            EXPECT_EQ(c.bMoving, k.moving);
        }
    }
}

TEST_F(CharacterModelTest, TheHitMarkGoesToTheHitHookWithItsValue)
{
    struct Hook : QuorGameEngine::CTrigger {
        int Invoke() override { return static_cast<int>(m_Value) + 100; }
    } hook;
    CCharacter c;
    MakePlayer(c);
    // Without a hit hook the result is 0. With one, the hook gets the value 3 and returns 3 + 100.
    EXPECT_EQ(c.OnHitTrigger(3), 0);
    c.pHitHook = &hook;
    EXPECT_EQ(c.OnHitTrigger(3), 103);
    EXPECT_EQ(hook.m_Value, 3u);
}

TEST_F(CharacterModelTest, EdgeDistanceSubtractsHalfTheFlatDiagonal)
{
    CCharacter c;
    c.vPos = {10.0f, 0.0f, -10.0f};
    const Vector3 far{20.0f, 50.0f, -10.0f};
    EXPECT_FLOAT_EQ(c.GetEdgeDistance(far), 10.0f) << "no model: the plain distance";
    c.SetModel(790, 1, 0, kIdle);
    // The footprint is the 2 x 2 box from SetModel. From (10, -10) to far the flat distance is 10
    // and y is ignored, so the result is 10 - 1.414 = 8.586, and a point 0.5 away gives a negative
    // result.
    const float half = std::sqrt(8.0f) / 2.0f; // 2 x 2 footprint
    EXPECT_FLOAT_EQ(c.GetEdgeDistance(far), 10.0f - half);
    EXPECT_LT(c.GetEdgeDistance({10.5f, 0.0f, -10.0f}), 0.0f) << "a point inside the bounds";
}

} // namespace
