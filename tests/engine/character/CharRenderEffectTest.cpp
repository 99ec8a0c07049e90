// The character renderer's effects against the engine's effect manager: the animation's and the
// mesh's effects spawned into pairs of their own, checked bones and lifetimes, pools running
// dry, and pairs that ended and went to another owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "CharacterTestSupport.h"
#include "QuorGameEngine/CharRender.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "writers/EffectPakWriter.h"

using namespace QuorGameEngine;
using namespace QuorTools;

namespace {

constexpr int kCharId = 7;
constexpr int kMesh = 1; // three bones
constexpr int kEffectAnimation = 10;
constexpr int kPlainAnimation = 11;
constexpr std::uint32_t kOneShot = 501; // 100 ms
constexpr std::uint32_t kLooping = 502;
constexpr std::uint32_t kUnknown = 999;

QpcEffect Effect(std::uint32_t id, std::int8_t x, std::int8_t y, std::int8_t z, std::int8_t bone)
{
    QpcEffect effect;
    effect.effectId = id;
    effect.params = {x, y, z, bone};
    return effect;
}

QpcCharacter Character()
{
    QpcCharacter ch;
    ch.id = kCharId;
    QpcMesh mesh = BoxMesh(kMesh, 0, 1, 1, 1);
    QpcBone up;
    up.parent = 0;
    up.local[13] = 10.0f;
    QpcBone ahead;
    ahead.parent = 1;
    ahead.local[14] = 5.0f;
    mesh.bones = {QpcBone{}, up, ahead};
    mesh.effects = {Effect(kLooping, 1, 2, 3, -1), Effect(kLooping, 0, 0, 0, 2), Effect(kUnknown, 0, 0, 0, -1)};
    ch.meshes = {mesh};
    QpcAnimation spawning = StillAnimation(kEffectAnimation, 3);
    // Bone 1 stands 10 up from the root, bone 2 5 ahead of bone 1.
    spawning.tracks[1].positions = {{0, 0, 10, 0}};
    spawning.tracks[2].positions = {{0, 0, 0, 5}};
    // Bone 7 is past the three-bone skeleton; the unknown id spawns nothing.
    spawning.effects = {Effect(kOneShot, 1, 2, 3, 2), Effect(kOneShot, 4, 5, 6, 7), Effect(kOneShot, 7, 8, 9, -1),
                        Effect(kUnknown, 0, 0, 0, -1), Effect(kOneShot, 1, 1, 1, 0)};
    ch.animations = {spawning, StillAnimation(kPlainAnimation, 3)};
    return ch;
}

std::vector<EFFECTPACKAGE*> Packages(const EFFECTPACKAGEPAIR& pair)
{
    return std::vector<EFFECTPACKAGE*>(pair.PackageList.begin(), pair.PackageList.end());
}

class CharRenderEffects : public CharTest::CharacterTest {
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        BuildSinTable();
        g_Device.SetD3DDevice(&m_device);
        g_Device.Clear();
        Load("effects.qpc", {Character()});
        ASSERT_EQ(g_EffectManager.Initialize(&m_device, 0, 0), 1);
        EffectPakEntry oneShot;
        oneShot.id = kOneShot;
        oneShot.record.name = "one shot";
        oneShot.record.duration = 100;
        EffectPakEntry looping = oneShot;
        looping.id = kLooping;
        looping.record.name = "looping";
        looping.record.loop = 1;
        EffectPak pak;
        pak.entries = {oneShot, looping};
        const std::string path = m_dir.Str() + "/effects.qpe";
        ASSERT_TRUE(WriteEffectPak(path, pak));
        ASSERT_EQ(g_EffectManager.LoadQuorEffectPackage(path.c_str(), 1), 1);
        g_dwCurTime = 5000;
        m_owner.m[3][0] = 5.0f;
    }
    void TearDown() override
    {
        m_render.Clear();
        g_EffectManager.Release();
        g_Device.Clear();
        g_Device.SetD3DDevice(nullptr);
        CharacterTest::TearDown();
    }

    void Start()
    {
        ASSERT_TRUE(m_render.SetChar(kCharId));
        ASSERT_EQ(m_render.SetMesh(kMesh, 0), 1);
        m_render.SetPosition(&m_owner);
    }

    // Another owner's pairs: every free one, each made shared and let go.
    static std::vector<EFFECTPACKAGEPAIR*> TakeEveryPair()
    {
        std::vector<EFFECTPACKAGEPAIR*> taken;
        while (g_EffectManager.MakeSharedPackagePair(0, 0, 0)) {
            taken.push_back(g_EffectManager.GetCurEffectPackagePair().Get());
            g_EffectManager.OffSharedPackagePair();
        }
        return taken;
    }

    CCharRender m_render;
    Matrix4x4 m_owner;
};

TEST_F(CharRenderEffects, AnimationEffectsShareOnePairWithCheckedBonesAndScaledLifetimes)
{
    struct Case {
        float speed;
        DWORD lifeTime;
    } const cases[] = {{1.0f, 0}, {2.0f, 50}, {3.0f, 33}};
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        ASSERT_EQ(m_render.SetAnimation(kEffectAnimation, c.speed, true), 1);
        EFFECTPACKAGEPAIR* pair = m_render.GetAnimationEffectPair().Get();
        ASSERT_NE(pair, nullptr);
        const std::vector<EFFECTPACKAGE*> packages = Packages(*pair);
        ASSERT_EQ(packages.size(), 4u) << "the unknown id spawns nothing";
        // A bone zeroes the offsets; bone 7 of a three-bone skeleton is spawned without a bone.
        const int bones[4] = {2, -1, -1, 0};
        const int xs[4] = {0, 4, 7, 0};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(packages[i]->nBone, bones[i]) << i;
            EXPECT_EQ(packages[i]->nX, xs[i]) << i;
            EXPECT_EQ(packages[i]->dwLifeTime, c.lifeTime) << i;
        }

        // Each frame: shown unless hidden, placed at the owner, bone packages on their bones.
        g_dwCurTime += 10;
        ASSERT_EQ(m_render.PrepareRender(1, 0, 0), 1);
        EXPECT_EQ(pair->bShow, 0);
        g_dwCurTime += 10;
        ASSERT_EQ(m_render.PrepareRender(0, 0, 0), 1);
        EXPECT_EQ(pair->bShow, 1);
        EXPECT_FLOAT_EQ(pair->matWorld.m[3][0], 5.0f);
        const Matrix4x4& bone2 = m_render.GetBoneMatrices()[2];
        EXPECT_EQ(std::memcmp(packages[0]->matBone.m, bone2.m, sizeof(bone2.m)), 0);
        EXPECT_FLOAT_EQ(packages[0]->matBone.m[3][1], 10.0f);
        EXPECT_FLOAT_EQ(packages[0]->matBone.m[3][2], 5.0f);
        EXPECT_FLOAT_EQ(packages[1]->matBone.m[3][1], 0.0f) << "a package without a bone keeps its matrix";
    }
    // The one-shot effects end by themselves and their pair with them.
    const sEffectPairHandle last = m_render.GetAnimationEffectPair();
    g_EffectManager.UpdateEffect(500);
    g_EffectManager.UpdateEffect(1);
    EXPECT_EQ(last.Get(), nullptr);
}

TEST_F(CharRenderEffects, SpawningStopsAtTheFirstFailureAndKeepsNoPairOfAnotherOwner)
{
    Start();
    // Two instances left: the third spawn fails, which ends the shared pair with the two
    // spawned before it; the fourth, which would find them free again, is not tried.
    ASSERT_TRUE(g_EffectManager.MakeSharedPackagePair(0, 0, 0));
    const sEffectPairHandle other = g_EffectManager.GetCurEffectPackagePair();
    for (int i = 0; i < kEffectInstancePoolSize - 2; ++i) {
        ASSERT_NE(g_EffectManager.EnqEffectImmediately(g_EffectManager.GetEffect(kLooping), 0, 0, 0, 0, -1), nullptr);
    }
    g_EffectManager.OffSharedPackagePair();
    ASSERT_EQ(m_render.SetAnimation(kEffectAnimation, 1.0f, false), 1);
    EXPECT_EQ(m_render.GetAnimationEffectPair().Get(), nullptr);
    EXPECT_EQ(g_EffectManager.GetLiveInstances().size(), static_cast<std::size_t>(kEffectInstancePoolSize - 2));
    EXPECT_EQ(g_EffectManager.GetActivePairs().size(), 1u);
    g_dwCurTime += 10;
    EXPECT_EQ(m_render.PrepareRender(1, 0, 0), 1);
    ASSERT_NE(other.Get(), nullptr);
    EXPECT_EQ(other.Get()->bShow, 1);
    g_EffectManager.DeqEffectPackagePair(other);
    g_EffectManager.UpdateEffect(0);

    // Every pair in use: nothing is made, and the manager's last shared pair, another
    // owner's, is neither kept nor handed back.
    const std::vector<EFFECTPACKAGEPAIR*> taken = TakeEveryPair();
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(kEffectPackagePairPoolSize));
    ASSERT_EQ(m_render.SetAnimation(kEffectAnimation, 1.0f, false), 1);
    EXPECT_EQ(m_render.GetAnimationEffectPair().Get(), nullptr);
    ASSERT_EQ(m_render.MakeMeshEffect(0), 1);
    EXPECT_EQ(m_render.GetMeshEffectPair().Get(), nullptr);
    int indices[] = {0, 1};
    ASSERT_EQ(m_render.MakeMeshEffect(2, indices), 1);
    EXPECT_EQ(m_render.GetMeshEffectPair().Get(), nullptr);
    m_render.StopEffect();
    m_render.ClearMeshEffect();
    g_EffectManager.UpdateEffect(0);
    EXPECT_EQ(taken.back()->bUse, 1);
    EXPECT_EQ(g_EffectManager.GetActivePairs().size(), static_cast<std::size_t>(kEffectPackagePairPoolSize));
}

TEST_F(CharRenderEffects, MeshEffectsMadeAgainAndAgainHoldOnePair)
{
    Start();
    int both[] = {0, 1, 2, 5};
    std::size_t fewest = kEffectPackagePairPoolSize;
    std::size_t most = 0;
    for (int i = 0; i < 100; ++i) {
        switch (i % 3) {
        case 0: ASSERT_EQ(m_render.MakeMeshEffect(0), 1); break;
        case 1: ASSERT_EQ(m_render.MakeMeshEffect(4, both), 1); break;
        default: ASSERT_EQ(m_render.MakeMeshEffect(2), 1); break; // an unknown id: an empty pair
        }
        g_EffectManager.UpdateEffect(33);
        fewest = std::min(fewest, g_EffectManager.GetActivePairs().size());
        most = std::max(most, g_EffectManager.GetActivePairs().size());
    }
    EXPECT_EQ(fewest, 1u);
    EXPECT_EQ(most, 1u);
    // The list form spawns the valid indices in one pair and remembers the first.
    ASSERT_EQ(m_render.MakeMeshEffect(4, both), 1);
    EXPECT_EQ(m_render.GetMeshEffectIndex(), 0);
    EFFECTPACKAGEPAIR* pair = m_render.GetMeshEffectPair().Get();
    ASSERT_NE(pair, nullptr);
    const std::vector<EFFECTPACKAGE*> packages = Packages(*pair);
    ASSERT_EQ(packages.size(), 2u);
    EXPECT_EQ(packages[0]->nX, 1);
    EXPECT_EQ(packages[1]->nBone, 2);
    // Placing the model makes its matrix the mesh pair's parent.
    Matrix4x4 elsewhere;
    m_render.SetPosition(&elsewhere);
    EXPECT_EQ(pair->pParentTM, &elsewhere);
    m_render.SetPosition(&m_owner);
}

TEST_F(CharRenderEffects, AFrameNeverWritesAPairThatEndedAndWentToAnotherOwner)
{
    Start();
    ASSERT_EQ(m_render.SetAnimation(kEffectAnimation, 1.0f, false), 1);
    const sEffectPairHandle mine = m_render.GetAnimationEffectPair();
    EFFECTPACKAGEPAIR* pair = mine.Get();
    ASSERT_NE(pair, nullptr);
    g_EffectManager.UpdateEffect(200);
    g_EffectManager.UpdateEffect(1);
    ASSERT_EQ(mine.Get(), nullptr) << "its one-shot effects ended";

    const std::vector<EFFECTPACKAGEPAIR*> taken = TakeEveryPair();
    ASSERT_NE(std::find(taken.begin(), taken.end(), pair), taken.end());
    pair->bShow = 1;
    pair->matWorld.m[3][0] = 42.0f;
    g_dwCurTime += 10;
    ASSERT_EQ(m_render.PrepareRender(1, 0, 0), 1);
    EXPECT_EQ(pair->bShow, 1);
    EXPECT_FLOAT_EQ(pair->matWorld.m[3][0], 42.0f);
    m_render.StopEffect();
    g_EffectManager.UpdateEffect(0);
    EXPECT_EQ(pair->bUse, 1) << "handing back the stale pair leaves the new owner's";
}

} // namespace
