// Spawning from the fixed pools: the shared pair, pairs of their own, persistent offsets,
// bones and delays, role slots, what an instance is made of, and a pool running dry.
#include "EffectPakFixture.h"

namespace {

using namespace QuorGameEngine;
using EffectTest::EffectPakFixture;
using QuorTools::EffectPak;
using QuorTools::EffectPakEntry;

// Loads a plain effect with nothing in it and a rich one with two elements of three layers each
// (quad, mesh "ring", quad), three lights and a target flag of 1.
class EffectSpawn : public EffectPakFixture {
protected:
    void SetUp() override
    {
        EffectPakFixture::SetUp();
        EffectPakEntry plain = Entry(1);
        EffectPakEntry rich = Entry(2);
        for (int e = 0; e < 2; ++e) {
            QuorTools::EffectElementData element;
            QuorTools::EffectLayerData quad;
            QuorTools::EffectLayerData mesh;
            // Layer type 1 draws a mesh. The default type of the other two layers is the quad
            // type, which the instance test expects to get vertex buffers.
            mesh.type = 1;
            mesh.meshName = "ring";
            element.layers = {quad, mesh, quad};
            rich.record.elements.push_back(element);
        }
        rich.record.lights.resize(3);
        rich.record.target = 1;
        EffectPak pak;
        pak.entries = {plain, rich};
        ASSERT_EQ(Load(pak), 1);
        m_plain = m_effects.GetEffect(1);
        m_rich = m_effects.GetEffect(2);
        ASSERT_NE(m_plain, nullptr);
        ASSERT_NE(m_rich, nullptr);
    }

    EFFECT* m_plain = nullptr;
    EFFECT* m_rich = nullptr;
};

// While the shared pair is on, plain spawns join it in order. A hit effect takes a pair of its own
// even then, and once sharing is switched off every spawn gets its own pair.
TEST_F(EffectSpawn, TheSharedPairCollectsSpawnsUntilItIsSwitchedOff)
{
    ASSERT_TRUE(m_effects.MakeSharedPackagePair(0, 0, 0));
    EFFECTPACKAGE* spawned[3] = {};
    for (EFFECTPACKAGE*& package : spawned) {
        package = m_effects.EnqEffectImmediately(m_plain, 0, 0, 0, 0, -1);
        ASSERT_NE(package, nullptr);
    }
    // A hit effect spawned in shared mode takes a pair of its own.
    m_effects.SetHitEffect(5, m_plain);
    EFFECTPACKAGE* hit = m_effects.EnqHitEffectImmediately(5, 0, 0, 0, 0, -1);
    ASSERT_NE(hit, nullptr);
    const sEffectPairHandle shared = m_effects.GetCurEffectPackagePair();
    EFFECTPACKAGEPAIR* pair = shared.Get();
    ASSERT_NE(pair, nullptr);
    m_effects.OffSharedPackagePair();
    // The shared list holds only the three plain spawns, in spawn order; the hit effect is not in
    // it.
    EXPECT_EQ(EffectTest::Items(pair->PackageList), (std::vector<EFFECTPACKAGE*>{spawned[0], spawned[1], spawned[2]}));
    EXPECT_NE(hit->pInstance->pPair, pair);
    EFFECTPACKAGE* fourth = m_effects.EnqEffectImmediately(m_plain, 0, 0, 0, 0, -1);
    ASSERT_NE(fourth, nullptr);
    EXPECT_NE(fourth->pInstance->pPair, pair);
    // There are three pairs (shared, hit and fourth spawn) and five instances, one per spawn.
    EXPECT_EQ(m_effects.GetActivePairs().size(), 3u);
    EXPECT_EQ(m_effects.GetLiveInstances().size(), 5u);
    // A pair taken is initialised for its owner.
    EXPECT_EQ(pair->bUse, 1);
    EXPECT_EQ(pair->bShow, 1);
    // MakeSharedPackagePair was given zeros, and the pair it took shows no owner and no parent
    // matrix.
    EXPECT_EQ(pair->pOwner, 0u);
    EXPECT_EQ(pair->pParentTM, nullptr);
    // A handle made from a pair in use gives that pair back; a handle made from null, or a default
    // handle, gives null.
    EXPECT_EQ(CEffect::MakePairHandle(pair).Get(), pair);
    EXPECT_EQ(CEffect::MakePairHandle(nullptr).Get(), nullptr);
    EXPECT_EQ(sEffectPairHandle{}.Get(), nullptr);
}

// Persistent offsets replace the offsets of the call, and any bone other than -1 zeroes the
// offsets, persistent or not. The delay is stored as given, and a delay of 500 leaves the instance
// unstarted.
TEST_F(EffectSpawn, OffsetsBonesAndDelays)
{
    struct Case {
        const char* what;
        bool persistent;
        int x, y, z, bone, delay;
        int expected[3];
        BYTE started;
    };
    const Case cases[] = {
        {"persistent offsets replace the call's", true, 7, 8, 9, -1, 0, {1, 2, -3}, 1},
        {"a bone zeroes persistent offsets", true, 7, 8, 9, 4, 0, {0, 0, 0}, 1},
        {"a bone zeroes the offsets", false, 10, 20, 30, 3, 0, {0, 0, 0}, 1},
        {"offsets without a bone", false, 10, 20, 30, -1, 500, {10, 20, 30}, 0},
    };
    // Slot 72 holds the offsets 1, 2, -3 that the two persistent cases expect.
    m_effects.SetOutGongPersistEffect(72, m_plain, 1, 2, -3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EFFECTPACKAGE* package = c.persistent
                                     ? m_effects.EnqOutGongPersistEffectImmediately(72, c.delay, c.x, c.y, c.z, c.bone)
                                     : m_effects.EnqEffectImmediately(m_plain, c.delay, c.x, c.y, c.z, c.bone);
        ASSERT_NE(package, nullptr);
        EXPECT_EQ(package->nX, c.expected[0]);
        EXPECT_EQ(package->nY, c.expected[1]);
        EXPECT_EQ(package->nZ, c.expected[2]);
        EXPECT_EQ(package->nBone, c.bone);
        EXPECT_EQ(package->nDelay, c.delay);
        const EFFECTINSTANCE& instance = *package->pInstance;
        // The instance takes the package's final offsets, so vOffset and vBasePosition follow the
        // same expected values, zeros included.
        EXPECT_EQ(instance.vOffset.z, static_cast<float>(c.expected[2]));
        EXPECT_EQ(instance.vBasePosition.x, static_cast<float>(c.expected[0]));
        EXPECT_EQ(instance.bStarted, c.started);
        EXPECT_EQ(instance.bActive, 1);
        EXPECT_EQ(instance.pPackage, package);
        // A package copies the name and serial of the effect it was spawned from.
        EXPECT_EQ(package->strName, m_plain->strName);
        EXPECT_EQ(package->dwSerial, m_plain->dwSerial);
    }
    // Offsets are kept as 16 bits, sign-extended.
    m_effects.SetOutGongPersistEffect(0, m_plain, 70000, 40000, -1);
    EFFECTPACKAGE* cut = m_effects.EnqOutGongPersistEffectImmediately(0, 0, 0, 0, 0, -1);
    ASSERT_NE(cut, nullptr);
    // Truncation to 16 bits gives 70000 - 65536 = 4464 and 40000 - 65536 = -25536, while -1 stays
    // -1.
    EXPECT_EQ(cut->nX, 4464);
    EXPECT_EQ(cut->nY, -25536);
    EXPECT_EQ(cut->nZ, -1);
}

// Slot 60 for hit, 4 for level-up, -1 for appear and 73 for persistent are each refused, both when
// set and when spawned.
TEST_F(EffectSpawn, RoleSlotsOutsideTheirRangesStoreAndSpawnNothing)
{
    m_effects.SetHitEffect(60, m_plain);
    m_effects.SetLevelUpEffect(4, m_plain);
    m_effects.SetAppearEffect(-1, m_plain);
    m_effects.SetOutGongPersistEffect(73, m_plain, 1, 1, 1);
    EXPECT_EQ(m_effects.EnqHitEffectImmediately(60, 0, 0, 0, 0, -1), nullptr);
    EXPECT_EQ(m_effects.EnqLevelUpEffectImmediately(4, 0, 0, 0, 0, -1), nullptr);
    EXPECT_EQ(m_effects.EnqAppearEffectImmediately(-1, 0, 0, 0, 0, -1), nullptr);
    EXPECT_EQ(m_effects.EnqOutGongPersistEffectImmediately(73, 0, 0, 0, 0, -1), nullptr);
    // The first slots of the next roles stayed empty.
    EXPECT_EQ(m_effects.EnqLevelUpEffectImmediately(0, 0, 0, 0, 0, -1), nullptr);
    EXPECT_EQ(m_effects.EnqAppearEffectImmediately(0, 0, 0, 0, 0, -1), nullptr);
    // The experience spawn takes no slot, and its single effect was never set, so it spawns
    // nothing.
    EXPECT_EQ(m_effects.EnqExpAcquireEffectImmediately(Vector3(), 0, 0, 0, 0, -1), nullptr);
    EXPECT_TRUE(m_effects.GetActivePairs().empty());
}

// SetExpAcquireEffect marks the effect with package kind 2, and a spawn realizes it. Each element
// state gets one buffer per quad layer (here 2 of its 3 layers) and one light object per light.
TEST_F(EffectSpawn, AnInstanceHoldsAStatePerElementABufferPerQuadLayerAndItsLights)
{
    m_effects.SetTargetMovePosition(Vector3(5.0f, 6.0f, 7.0f));
    m_effects.SetExpAcquireEffect(m_rich);
    EXPECT_EQ(m_rich->byPackageKind, 2);
    EFFECTPACKAGE* package = m_effects.EnqExpAcquireEffectImmediately(Vector3(1.0f, 2.0f, 3.0f), 0, 0, 0, 0, -1);
    ASSERT_NE(package, nullptr);
    const EFFECTINSTANCE& instance = *package->pInstance;
    // The position argument of the experience spawn becomes the instance target, so y is 2.
    EXPECT_EQ(instance.vTarget.y, 2.0f);
    ASSERT_EQ(instance.Elements.size(), 2u);
    for (const EFFECTELEMENTINSTANCE* state : instance.Elements) {
        ASSERT_EQ(state->Buffers.size(), 2u);
        for (const EFFECTBUFFER* buffer : state->Buffers) {
            EXPECT_EQ(buffer->pLayer->dwType, 0u);
            EXPECT_NE(buffer->pVertexBuffer, nullptr);
        }
        EXPECT_EQ(state->bActive, 1);
    }
    ASSERT_EQ(instance.Lights.size(), 3u);
    // The three lights are numbered from 2, so the third has index 4.
    EXPECT_EQ(instance.Lights.back()->nLightIndex, 4);
    EXPECT_EQ(m_rich->bRealized, 1);
    // A targeted effect spawned plainly flies toward the manager's target.
    EFFECTPACKAGE* plain = m_effects.EnqEffectImmediately(m_rich, 0, 0, 0, 0, -1);
    ASSERT_NE(plain, nullptr);
    // Because the rich effect is targeted, a plain spawn takes the manager's target from
    // SetTargetMovePosition, whose z is 7.
    EXPECT_EQ(plain->pInstance->vTarget.z, 7.0f);
}

// The package pool holds kEffectPackagePoolSize packages. The first shared pair uses all but two,
// the second takes the last two, and the third spawn finds none, which releases the second pair
// together with its two packages.
TEST_F(EffectSpawn, AnEmptyPackagePoolReleasesTheWholeSharedPair)
{
    ASSERT_TRUE(m_effects.MakeSharedPackagePair(0, 0, 0));
    for (int i = 0; i < kEffectPackagePoolSize - 2; ++i) {
        ASSERT_NE(m_effects.EnqEffectImmediately(m_plain, 0, 0, 0, 0, -1), nullptr) << i;
    }
    const sEffectPairHandle first = m_effects.GetCurEffectPackagePair();
    m_effects.OffSharedPackagePair();
    ASSERT_TRUE(m_effects.MakeSharedPackagePair(0, 0, 0));
    const sEffectPairHandle second = m_effects.GetCurEffectPackagePair();
    EFFECTPACKAGEPAIR* secondPair = second.Get();
    ASSERT_NE(m_effects.EnqEffectImmediately(m_plain, 0, 0, 0, 0, -1), nullptr);
    ASSERT_NE(m_effects.EnqEffectImmediately(m_plain, 0, 0, 0, 0, -1), nullptr);
    EXPECT_EQ(m_effects.EnqEffectImmediately(m_plain, 0, 0, 0, 0, -1), nullptr);
    // The pair and both its effects went back; the owner's handle is empty.
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(m_effects.GetCurEffectPackagePair().Get(), nullptr);
    EXPECT_EQ(secondPair->bUse, 0);
    // The first shared pair, switched off earlier, keeps its packages and stays in use.
    EXPECT_NE(first.Get(), nullptr);
    EXPECT_EQ(m_effects.GetActivePairs().size(), 1u);
    // Only the first pair's instances remain; the two of the released pair went back to the pool.
    EXPECT_EQ(m_effects.GetLiveInstances().size(), static_cast<std::size_t>(kEffectPackagePoolSize - 2));
    // The shared mode ended: the next spawn takes a pair of its own from the freed records.
    EFFECTPACKAGE* again = m_effects.EnqEffectImmediately(m_plain, 0, 0, 0, 0, -1);
    ASSERT_NE(again, nullptr);
    // The record freed by the released pair is not the one the new spawn gets.
    EXPECT_NE(again->pInstance->pPair, secondPair);
    EXPECT_EQ(m_effects.GetActivePairs().size(), 2u);
}

} // namespace
