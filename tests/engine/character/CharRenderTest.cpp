// The character renderer on writer-built characters and the recording device: the queries, the
// animation timeline with its triggers, and the device states of a drawn model.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../resource/SoundTestSupport.h"
#include "CharacterTestSupport.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/CharRender.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/Sound.h"
#include "QuorGameEngine/Trigger.h"
#include "d3d9/D3D9.h"
#include "writers/ClientInstallWriter.h"
#include "writers/SoundPakWriter.h"

using namespace QuorGameEngine;
using namespace QuorTools;

namespace {

// The id Character() writes and every SetChar in these tests looks up.
constexpr int kCharId = 5;
constexpr int kFullMesh = 1; // three bones, a skinned and a rigid part
constexpr int kCentredMesh = 2; // bone 0 bound 7 along z
constexpr int kNoSkeletonMesh = 3; // the reader refuses its skeleton
constexpr int kEmptyPartMesh = 4; // its second part has no vertices
constexpr int kWalk = 1; // 1000 ms, the root walks 100 along x
constexpr int kStill = 2; // 500 ms
// A still animation of length 0, kept to show that frames on an animation with no length still
// prepare and return 1.
constexpr int kZeroLength = 3;

// Builds one bone track holding a single position key at (x, y, z) whose leading field is 0, plus
// one default rotation key and one default scale key; Character() adds a second position key to
// the walk's root track to make it move.
QpcTrack Track(float x, float y, float z)
{
    return {{{0, x, y, z}}, {QpcRotationKey{}}, {QpcScaleKey{}}};
}

// A rigid part of three vertices and one triangle, added as part 1 of the full mesh; with the box
// part it gives the 8 + 3 vertices and 12 + 1 faces the glow test counts per pass.
QpcPart RigidTriangle()
{
    QpcPart part;
    part.rigidVertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    part.indices = {0, 1, 2};
    return part;
}

// Writes one character with four meshes and six animations; the tests below read back the sizes,
// bone offsets, texture sets and sound lists set here, so changing a value here changes their
// expected numbers.
QpcCharacter Character()
{
    QpcCharacter ch;
    ch.id = kCharId;
    QpcMesh full = BoxMesh(kFullMesh, 0, 2, 3, 4);
    // Bone 1 hangs off bone 0 and is raised 10 along y through the translation row of its local
    // matrix; bone 2 hangs off bone 1 and sits 5 along z, matching the walk's tracks 1 and 2.
    QpcBone up;
    up.parent = 0;
    up.local[13] = 10.0f;
    QpcBone ahead;
    ahead.parent = 1;
    ahead.local[14] = 5.0f;
    full.bones = {QpcBone{}, up, ahead};
    full.parts.push_back(RigidTriangle());
    // The size GetLocalBound reports as its maximum corner (4, 6, 8).
    full.size = {4, 6, 8};
    // Attachment slot 0 maps to bone 2, so GetChildBoneMatrix(0) is GetBoneMatrices() + 2; slot 1
    // names bone 9, past the three bones, and slot 2 lies past the table, so both return null.
    full.boneTable = {2, 9};
    // Set 0 has an entry for each part, set 1 only for part 0, set 2 two all-zero entries; the
    // blending test expects set 0 to draw part 0 opaque and unculled and part 1 alpha-blended,
    // alpha-tested and culled clockwise, set 1 to draw part 0 additively, and set 2 to draw both
    // parts plain with counter-clockwise culling.
    full.textureSets = {{0, {{0, 0, 1}, {0, 1, 2}}}, {1, {{0, 2, 3}}}, {2, {{0, 0, 0}, {0, 0, 0}}}};

    QpcMesh centred = BoxMesh(kCentredMesh, 0, 2, 3, 4);
    // Bone 0 moved to x 3 and z 7; the centre test expects GetLocalCenter to take this
    // translation.
    centred.bones[0].local[12] = 3.0f;
    centred.bones[0].local[14] = 7.0f;

    QpcMesh noSkeleton = BoxMesh(kNoSkeletonMesh, 0, 1, 1, 1);
    // Claims two bones; the tests expect this mesh to load without a skeleton, so bone queries
    // return null, no bone-build trigger fires and drawing uses the plain world transform.
    noSkeleton.claimedBoneCount = 2;
    noSkeleton.boneTable = {0};

    QpcMesh emptyPart = BoxMesh(kEmptyPartMesh, 0, 1, 1, 1);
    QpcPart empty;
    // The second part is left with no vertices; with the extra texture entry below, the tests
    // expect IsDrawable(1) false and a single indexed draw.
    emptyPart.parts.push_back(empty);
    emptyPart.textureSets[0].entries.push_back({0, 0, 3});
    ch.meshes = {full, centred, noSkeleton, emptyPart};

    QpcAnimation walk;
    walk.id = kWalk;
    walk.tracks = {Track(0, 0, 0), Track(0, 10, 0), Track(0, 0, 5)};
    // The root's second key puts it at x 100, so a full walk cycle carries the root motion from 0
    // to 100.
    walk.tracks[0].positions.push_back({1, 100, 0, 0});
    // Trigger values 7 at 0 ms, 8 at 400 ms and 9 at 2000 ms go to slot 3; 9 lies past the 1000 ms
    // length and the tests expect it never to fire.
    walk.timerTriggers = {{7, 0}, {8, 400}, {9, 2000}};
    QpcAnimation still = StillAnimation(kStill, 3, 500);
    QpcAnimation zero = StillAnimation(kZeroLength, 3, 0);
    QpcAnimation footsteps = StillAnimation(202, 3, 1000);
    // The sound fixture writes ids 1, 2 and 3 only, so 202 has two known sounds, 211 three, and
    // 300 one, since 99 is absent.
    footsteps.sounds = {1, 2};
    QpcAnimation attack = StillAnimation(211, 3, 1000);
    attack.sounds = {1, 2, 3};
    QpcAnimation other = StillAnimation(300, 3, 1000);
    other.sounds = {99, 2};
    ch.animations = {walk, still, zero, footsteps, attack, other};
    return ch;
}

// Records every firing and answers as the test says.
struct Recorder : CTrigger {
    // The trigger slot this recorder is bound to; slot 2 gets root-motion handling in Invoke.
    int slot = 0;
    // Returned from every Invoke; SetUp sets -1 and tests set 0 or 1 to see how the renderer
    // reacts to the answer.
    int answer = 0;
    std::vector<TriggerValue> values;
    std::vector<float> rootX; // slot 2: the root motion's x
    // Runs inside the firing, so a test can call back into the renderer while it is preparing a
    // frame.
    std::function<void()> action;

    int Invoke() override
    {
        values.push_back(m_Value);
        // For slot 2 the value is read as the address of a matrix and its translation x recorded;
        // a zero value is skipped instead of dereferenced.
        if (slot == 2 && m_Value != 0) {
            rootX.push_back(reinterpret_cast<const Matrix4x4*>(m_Value)->m[3][0]);
        }
        if (action) {
            action();
        }
        return answer;
    }
};

class CharRenderTest : public CharTest::CharacterTest {
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        // Writes Character() to render.qpc and loads it through the base fixture, so kCharId is
        // available to SetChar.
        Load("render.qpc", {Character()});
        for (int i = 0; i < 4; ++i) {
            m_triggers[i].slot = i;
            // Every slot answers -1 unless a test changes it.
            m_triggers[i].answer = -1;
        }
        // A fixed, nonzero clock, so each test's Frame advances are measured from a known time.
        g_dwCurTime = 100000;
        // Routes the engine's device wrapper to the recording device and clears its state, so each
        // test's recorded calls start empty; TearDown undoes both in reverse order.
        QuorGameEngine::g_Device.SetD3DDevice(&m_device);
        QuorGameEngine::g_Device.Clear();
    }
    void TearDown() override
    {
        QuorGameEngine::g_Device.Clear();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        CharacterTest::TearDown();
    }

    // A character with a mesh and the walk started, triggers bound.
    void Start(CCharRender& r, int mesh = kFullMesh, int animation = kWalk)
    {
        ASSERT_TRUE(r.SetChar(kCharId));
        ASSERT_EQ(r.SetMesh(mesh, 0), 1);
        // The owner matrix is a fixture member, so it outlives every renderer and tests move the
        // owner by writing its translation before Start.
        r.SetPosition(&m_owner);
        // Slot meanings as the tests use them: 0 fires at the animation's end, 1 when an alpha
        // fade reaches 0, 2 on each bone build with the root motion matrix, 3 with timer-trigger
        // values.
        for (int i = 0; i < 4; ++i) {
            r.SetTrigger(i, &m_triggers[i]);
        }
        ASSERT_EQ(r.SetAnimation(animation, 1.0f, false), 1);
    }

    int Frame(CCharRender& r, DWORD advance)
    {
        // Time only moves through g_dwCurTime, so a frame of advance 0 prepares at the same moment
        // as the one before.
        g_dwCurTime += advance;
        return r.PrepareRender(0, 0, 0);
    }

    Recorder m_triggers[4];
    Matrix4x4 m_owner;
};

TEST_F(CharRenderTest, QueriesAnswerForMeshSkeletonAndSlots)
{
    CCharRender r;
    EXPECT_EQ(r.GetChildBoneMatrix(0), nullptr) << "no character";
    ASSERT_TRUE(r.SetChar(kCharId));
    EXPECT_EQ(r.GetChildBoneMatrix(0), nullptr) << "no mesh";
    // With no mesh the local bound is empty and the mesh type is -1, while the animation length
    // already reads 1000.
    const BBoxAABB3 empty = r.GetLocalBound();
    EXPECT_EQ(empty.max.x, 0.0f);
    EXPECT_EQ(r.GetMeshType(), -1);
    EXPECT_EQ(r.GetAnimationLength(), 1000.0f);
    // An unknown mesh id and texture set 9, past sets 0 to 2, are both refused with 0.
    EXPECT_EQ(r.SetMesh(77, 0), 0);
    EXPECT_EQ(r.SetMesh(kFullMesh, 9), 0);

    ASSERT_EQ(r.SetMesh(kFullMesh, 0), 1);
    EXPECT_EQ(r.GetMeshType(), kFullMesh);
    EXPECT_EQ(r.GetTextureType(), 0);
    const BBoxAABB3 bound = r.GetLocalBound();
    EXPECT_EQ(bound.max.x, 4.0f);
    EXPECT_EQ(bound.max.y, 6.0f);
    EXPECT_EQ(bound.max.z, 8.0f);
    struct Case {
        int slot;
        bool attached;
    };
    // Slot 0 is attached through bone 2; slot 1 names bone 9, slot 2 lies past the table and -1 is
    // negative, so these three give null.
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{-1, false}}) {
        Matrix4x4* m = r.GetChildBoneMatrix(c.slot);
        EXPECT_EQ(m != nullptr, c.attached) << "slot " << c.slot;
        if (m != nullptr) {
            EXPECT_EQ(m, r.GetBoneMatrices() + 2);
        }
    }
    // Set 0 has an alpha-blended part, set 2 has none, and set 1's single entry is additive, which
    // also counts.
    EXPECT_TRUE(r.IsAlphaBlendTestObject());
    ASSERT_EQ(r.SetMesh(kFullMesh, 2), 1);
    EXPECT_FALSE(r.IsAlphaBlendTestObject());
    ASSERT_EQ(r.SetMesh(kFullMesh, 1), 1);
    EXPECT_TRUE(r.IsAlphaBlendTestObject()) << "the short set's one entry is additive";

    // At speed 2 the walk reports 2000 ms; the count of 3 includes the trigger at 2000 ms that
    // never fires.
    ASSERT_EQ(r.SetAnimation(kWalk, 2.0f, false), 1);
    EXPECT_EQ(r.GetAnimationLength(), 2000.0f) << "multiplied by the speed";
    EXPECT_EQ(r.GetTimerTriggerCount(), 3);
    EXPECT_EQ(r.SetAnimation(99, 1.0f, false), 0);

    // Switching to the mesh without a skeleton clears both bone queries.
    ASSERT_EQ(r.SetMesh(kNoSkeletonMesh, 0), 1);
    EXPECT_EQ(r.GetChildBoneMatrix(0), nullptr) << "no skeleton";
    EXPECT_EQ(r.GetBoneMatrices(), nullptr);
}

TEST_F(CharRenderTest, LocalCentreFollowsBoneZeroOnlyWhenItsZIsSet)
{
    CCharRender r;
    ASSERT_TRUE(r.SetChar(kCharId));
    ASSERT_EQ(r.SetMesh(kFullMesh, 0), 1);
    // The full mesh's bone 0 has no z translation, so the centre stays at the origin.
    EXPECT_EQ(r.GetLocalCenter().m[3][0], 0.0f);
    EXPECT_EQ(r.GetMesh().m_vGroundCenter.x, 0.0f) << "the box is centred on x";
    ASSERT_EQ(r.SetMesh(kCentredMesh, 0), 1);
    // Bone 0's translation (3, 0, 7) becomes the centre.
    EXPECT_FLOAT_EQ(r.GetLocalCenter().m[3][0], 3.0f);
    EXPECT_FLOAT_EQ(r.GetLocalCenter().m[3][1], 0.0f);
    EXPECT_FLOAT_EQ(r.GetLocalCenter().m[3][2], 7.0f);
}

TEST_F(CharRenderTest, TimelineLoopsHoldsAndCatchesUp)
{
    struct Case {
        std::string name;
        bool loop;
        std::vector<DWORD> frames;
        float expectedTime;
        std::size_t endFirings;
    };
    // Traces: looping, 0 + 600 + 600 = 1200 wraps to 200 and the end fires once; held, time stops
    // at 1000 and the end fires on the 1200 frame and on each of the two 100 ms frames after it;
    // 2500 ms in one frame lands at 500 and the end trigger fires 0 times.
    const std::vector<Case> cases = {
        {"looping wraps the overshoot", true, {0, 600, 600}, 200.0f, 1},
        {"held at the end fires every frame", false, {0, 600, 600, 100, 100}, 1000.0f, 3},
        {"2.5 lengths late plays the half", true, {0, 2500}, 500.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCharRender r;
        // The recorders belong to the fixture and outlive each case's renderer, so they are
        // emptied per case.
        for (Recorder& t : m_triggers) {
            t.values.clear();
            t.rootX.clear();
        }
        Start(r);
        // Set after Start, so the loop flag applies to the walk already playing.
        r.SetLoopAnimation(c.loop);
        for (DWORD f : c.frames) {
            EXPECT_EQ(Frame(r, f), 1);
        }
        EXPECT_FLOAT_EQ(r.GetCurrentTime(), c.expectedTime);
        EXPECT_EQ(m_triggers[0].values.size(), c.endFirings);
    }
    // The last case: one build per frame, then two whole cycles of root motion.
    ASSERT_EQ(m_triggers[2].rootX.size(), 4u);
    // Each whole cycle skipped reports the root's x at the end of a cycle, within 1e-3 of 99.9
    // rather than the key's 100.
    EXPECT_NEAR(m_triggers[2].rootX[2], 99.9f, 1e-3f);
    EXPECT_NEAR(m_triggers[2].rootX[3], 99.9f, 1e-3f);
}

TEST_F(CharRenderTest, TimerTriggersFireOnceAndNeverPastTheLength)
{
    CCharRender r;
    Start(r);
    Frame(r, 0);
    ASSERT_EQ(m_triggers[3].values, std::vector<TriggerValue>{7}) << "time 0 fires on the first frame";
    // The clock reads 300, 600 and 900: the 600 frame passes 400 and fires 8 once, the 900 frame
    // fires nothing new.
    Frame(r, 300);
    Frame(r, 300);
    Frame(r, 300);
    EXPECT_EQ(m_triggers[3].values, (std::vector<TriggerValue>{7, 8}));
    Frame(r, 300); // wraps to 200 and re-arms
    // After the wrap only 7 fires again; the 500 ms reached here adds no second 8 to the expected
    // list.
    Frame(r, 300);
    EXPECT_EQ(m_triggers[3].values, (std::vector<TriggerValue>{7, 8, 7}));
}

TEST_F(CharRenderTest, AFrameRunningPastTheEndFiresTheMomentsItJumpedOver)
{
    CCharRender r;
    Start(r);
    Frame(r, 0);
    Frame(r, 300);
    ASSERT_EQ(m_triggers[3].values, std::vector<TriggerValue>{7});
    Frame(r, 800); // from 300 to 1100: past 400 and the end in one frame
    // After the 800 ms jump, value 8 is still expected once, and the walk's end trigger once.
    EXPECT_EQ(m_triggers[3].values, (std::vector<TriggerValue>{7, 8})) << "the moment at 400 is lost";
    EXPECT_EQ(m_triggers[0].values.size(), 1u) << "the end fires after it";
}

TEST_F(CharRenderTest, CrossFadeStartsAtTheOldTimeAndRestarts)
{
    CCharRender r;
    Start(r);
    Frame(r, 0);
    // 500 ms into the 1000 ms walk, so the blend starts at 0.5 of the old animation.
    Frame(r, 500);
    ASSERT_EQ(r.SetAnimation(kStill, 1.0f, false), 1);
    const CCharAnimPlayer& player = r.GetAnimPlayer();
    // The walk becomes the previous animation for the fade, whose duration the player reports as
    // 0.15.
    EXPECT_NE(player.m_pPrevAnimation, nullptr);
    EXPECT_FLOAT_EQ(player.m_fBlendStart, 0.5f);
    EXPECT_FLOAT_EQ(player.m_fBlendDuration, 0.15f);
    Frame(r, 0);
    // 100 ms into the 500 ms still animation.
    Frame(r, 100);
    r.SetReverseAnimation();
    // The still animation, played in reverse after SetReverseAnimation, becomes the previous one
    // when the walk restarts.
    const Res_Animation* still = player.m_pCurAnimation;
    ASSERT_EQ(r.SetAnimation(kWalk, 1.0f, false), 1);
    EXPECT_EQ(player.m_pPrevAnimation, still) << "the older animation is dropped";
    EXPECT_FLOAT_EQ(player.m_fBlendStart, 0.8f) << "1 - 100 / 500 when reversed";
}

TEST_F(CharRenderTest, AlphaFadeReachesZeroAndAsksTriggerOne)
{
    // Runs once with trigger 1 answering 0 and once answering 1.
    for (int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        CCharRender r;
        m_triggers[1].values.clear();
        m_triggers[1].answer = answer;
        Start(r);
        // Traced at a fall of 0.5 per 1000 ms: 400 ms gives 1 − 0.2 = 0.8, the next 900 ms 0.8 −
        // 0.45 = 0.35, and the last 900 ms would go below 0 and stops at 0, where trigger 1 fires
        // once.
        r.StartAlphaEffect(1.0f);
        Frame(r, 0);
        Frame(r, 400);
        EXPECT_FLOAT_EQ(r.Get_AlphaEffect(), 0.8f);
        Frame(r, 900);
        EXPECT_FLOAT_EQ(r.Get_AlphaEffect(), 0.35f);
        Frame(r, 900);
        EXPECT_EQ(r.Get_AlphaEffect(), 0.0f);
        EXPECT_EQ(r.IsAlphaEffect(), 1) << "the fade stays on at 0";
        EXPECT_EQ(m_triggers[1].values.size(), 1u);
        // After 2200 ms of walk, 200 past two whole cycles, an answer of 1 leaves the time at 200
        // and an answer of 0 at 300.
        EXPECT_FLOAT_EQ(r.GetCurrentTime(), answer == 0 ? 300.0f : 200.0f);
    }
    CCharRender r;
    // Setting an alpha value other than 0 turns the effect on, and 0 turns it off, unlike a fade
    // that ends at 0.
    r.SetAlphaValue(0.5f);
    EXPECT_EQ(r.IsAlphaEffect(), 1);
    r.SetAlphaValue(0.0f);
    EXPECT_EQ(r.IsAlphaEffect(), 0);
}

TEST_F(CharRenderTest, TriggersMaySwitchTheAnimation)
{
    CCharRender r;
    Start(r);
    // Trigger 0 answers 1 and switches to the still animation from inside the end firing; the 1200
    // ms frame reaches the end, and the still one starts at time 0.
    m_triggers[0].answer = 1;
    m_triggers[0].action = [&r] { r.SetAnimation(kStill, 1.0f, false); };
    Frame(r, 0);
    Frame(r, 600);
    Frame(r, 600);
    EXPECT_EQ(r.GetAnimPlayer().m_pCurAnimation->wAnimationID, kStill);
    EXPECT_EQ(r.GetCurrentTime(), 0.0f);

    m_triggers[0].action = nullptr;
    // Trigger 2 answers 0 and switches back to the walk from inside the bone build of the next
    // frame; the frame still returns 1.
    m_triggers[2].answer = 0;
    m_triggers[2].action = [&r, this] {
        // Cleared first, so only the first bone build switches animations.
        m_triggers[2].action = nullptr;
        r.SetAnimation(kWalk, 1.0f, false);
    };
    EXPECT_EQ(Frame(r, 100), 1);
    EXPECT_EQ(r.GetAnimPlayer().m_pCurAnimation->wAnimationID, kWalk);
}

TEST_F(CharRenderTest, RobustWithoutMeshSkeletonOrLength)
{
    CCharRender r;
    // With no character, preparing and rendering both return 0.
    EXPECT_EQ(r.PrepareRender(0, 0, 0), 0);
    EXPECT_EQ(r.Render(false), 0);
    ASSERT_TRUE(r.SetChar(kCharId));
    // It reports 1 here, yet preparing and rendering are still refused.
    EXPECT_EQ(r.SetAnimation(kWalk, 1.0f, false), 1) << "does nothing without a mesh";
    EXPECT_EQ(r.PrepareRender(0, 0, 0), 0);
    EXPECT_EQ(r.Render(false), 0);

    // Start on the same renderer rebinds mesh, triggers and walk.
    Start(r, kNoSkeletonMesh);
    EXPECT_EQ(Frame(r, 0), 1);
    EXPECT_EQ(Frame(r, 600), 1);
    EXPECT_EQ(Frame(r, 600), 1);
    EXPECT_EQ(m_triggers[0].values.size(), 1u) << "time still runs without bones";
    EXPECT_TRUE(m_triggers[2].values.empty()) << "no bone build";
    // Rendering without a skeleton still succeeds.
    EXPECT_EQ(r.Render(false), 1);

    Start(r, kEmptyPartMesh);
    // The empty part is skipped: one indexed draw for the box part only.
    EXPECT_EQ(r.GetMesh().IsDrawable(1), false);
    m_device.ClearCalls();
    EXPECT_EQ(r.Render(false), 1);
    EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), 1u);

    Start(r, kFullMesh, kZeroLength);
    EXPECT_EQ(Frame(r, 0), 1);
    EXPECT_EQ(Frame(r, 50), 1);
    // Clear succeeds twice and leaves the renderer invalid.
    EXPECT_EQ(r.Clear(), 1);
    EXPECT_EQ(r.Clear(), 1);
    EXPECT_EQ(r.IsValid(), 0);
}

// The device states in force at each indexed draw.
std::vector<std::map<DWORD, DWORD>> StatesAtDraws(const RecordingDevice& device)
{
    std::vector<std::map<DWORD, DWORD>> draws;
    std::map<DWORD, DWORD> states;
    for (const RecordedCall& call : device.Calls()) {
        if (call.call == D3DCall::SetRenderState) {
            states[call.args[0]] = call.args[1];
        } else if (call.call == D3DCall::DrawIndexedPrimitive) {
            draws.push_back(states);
        }
    }
    return draws;
}

TEST_F(CharRenderTest, PartsDrawWithTheirEntrysBlendingAndCulling)
{
    struct Case {
        int set;
        bool fade;
        // per part: blend enable, source, destination, cull
        std::vector<std::array<DWORD, 4>> parts;
    };
    // The fourth case repeats set 0 under a fade: both parts then blend source alpha over inverse
    // source alpha, while each part keeps its entry's culling.
    const std::vector<Case> cases = {
        {0,
         false,
         {{FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DCULL_NONE},
          {TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DCULL_CW}}},
        {1,
         false,
         {{TRUE, D3DBLEND_ONE, D3DBLEND_ONE, D3DCULL_CCW}, {FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DCULL_CCW}}},
        {2,
         false,
         {{FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DCULL_CCW}, {FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DCULL_CCW}}},
        {0,
         true,
         {{TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DCULL_NONE},
          {TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DCULL_CW}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        CCharRender r;
        Start(r);
        // Start binds set 0; this rebinds the full mesh with the case's set before drawing.
        ASSERT_EQ(r.SetMesh(kFullMesh, c.set), 1);
        if (c.fade) {
            r.StartAlphaEffect(1.0f);
        }
        // Only the calls of this Render are replayed.
        m_device.ClearCalls();
        ASSERT_EQ(r.Render(false), 1);
        const auto draws = StatesAtDraws(m_device);
        ASSERT_EQ(draws.size(), c.parts.size());
        for (std::size_t i = 0; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i].at(D3DRS_ALPHABLENDENABLE), c.parts[i][0]) << "part " << i;
            EXPECT_EQ(draws[i].at(D3DRS_SRCBLEND), c.parts[i][1]) << "part " << i;
            EXPECT_EQ(draws[i].at(D3DRS_DESTBLEND), c.parts[i][2]) << "part " << i;
            EXPECT_EQ(draws[i].at(D3DRS_CULLMODE), c.parts[i][3]) << "part " << i;
        }
        // Only part 1 of set 0 without a fade is checked for alpha testing, greater than the
        // reference 80.
        if (c.set == 0 && !c.fade) {
            EXPECT_EQ(draws[1].at(D3DRS_ALPHATESTENABLE), TRUE);
            EXPECT_EQ(draws[1].at(D3DRS_ALPHAREF), 80u);
            EXPECT_EQ(draws[1].at(D3DRS_ALPHAFUNC), static_cast<DWORD>(D3DCMP_GREATER));
        }
    }
}

TEST_F(CharRenderTest, SkinnedPartZeroSetsEveryBoneMatrix)
{
    CCharRender r;
    Start(r);
    // Poses the bones at 500 ms of the walk before drawing.
    Frame(r, 0);
    Frame(r, 500);
    m_device.ClearCalls();
    ASSERT_EQ(r.Render(false), 1);
    // The last SetTransform per slot wins in the map.
    std::map<DWORD, D3DMATRIX> worlds;
    for (const RecordedCall& call : m_device.Calls()) {
        if (call.call == D3DCall::SetTransform) {
            worlds[call.args[0]] = call.matrix;
        }
    }
    for (DWORD i = 0; i < 3; ++i) {
        ASSERT_EQ(worlds.count(D3DTS_WORLDMATRIX(i)), 1u) << i;
        // Each of the three bone world matrices must equal the renderer's skinning matrix byte for
        // byte.
        EXPECT_EQ(std::memcmp(&worlds[D3DTS_WORLDMATRIX(i)], r.GetSkinningMatrices()[i].m, sizeof(D3DMATRIX)), 0);
    }

    // The owner moves to x 42 before the mesh without a skeleton is started, and its draw is
    // expected to use D3DTS_WORLD with that translation and vertex blending disabled.
    m_owner.m[3][0] = 42.0f;
    Start(r, kNoSkeletonMesh);
    m_device.ClearCalls();
    ASSERT_EQ(r.Render(false), 1);
    const RecordedCall* world = m_device.Last(D3DCall::SetTransform);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->args[0], static_cast<DWORD>(D3DTS_WORLD));
    EXPECT_EQ(world->matrix._41, 42.0f);
    EXPECT_EQ(StatesAtDraws(m_device).at(0).at(D3DRS_VERTEXBLEND), static_cast<DWORD>(D3DVBF_DISABLE));
}

TEST_F(CharRenderTest, SpecularStageIsSetForTheDrawsAndResetAfter)
{
    CCharRender r;
    Start(r);
    r.EnableSpecularEffect();
    m_device.ClearCalls();
    ASSERT_EQ(r.Render(false), 1);
    // Stage 1's states in call order, with the draws between them.
    std::vector<std::pair<DWORD, DWORD>> stage1;
    std::size_t drawsSeen = 0;
    std::size_t drawsWhileSet = 0;
    bool set = false;
    for (const RecordedCall& call : m_device.Calls()) {
        // The TEXCOORDINDEX value tracks whether the reflection-vector coordinates are in force
        // when a draw is seen.
        if (call.call == D3DCall::SetTextureStageState && call.args[0] == 1) {
            stage1.emplace_back(call.args[1], call.args[2]);
            if (call.args[1] == D3DTSS_TEXCOORDINDEX) {
                set = call.args[2] == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
            }
        } else if (call.call == D3DCall::DrawIndexedPrimitive) {
            ++drawsSeen;
            drawsWhileSet += set ? 1 : 0;
        }
    }
    // Set once before the draws and reset once after them, not per part.
    const std::vector<std::pair<DWORD, DWORD>> expected = {
        {D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR},
        {D3DTSS_COLOROP, D3DTOP_ADD},
        {D3DTSS_TEXCOORDINDEX, 0},
        {D3DTSS_COLOROP, D3DTOP_DISABLE},
    };
    EXPECT_EQ(stage1, expected);
    // Both draws, one per part, happen with the specular stage set.
    EXPECT_EQ(drawsSeen, 2u);
    EXPECT_EQ(drawsWhileSet, 2u);
}

TEST_F(CharRenderTest, TheDemoInstallationHoldsTheSpecularTexture)
{
    // Writes a client installation into the fixture's temporary directory and mounts its
    // character/special.qpk package.
    ClientInstallDesc layout;
    layout.installDir = m_dir.Str() + "/install";
    layout.settingsPath = m_dir.Str() + "/registry.ini";
    std::filesystem::create_directories(layout.installDir);
    ASSERT_TRUE(WriteClientInstallation(layout));
    const std::string package = layout.installDir + "/character/special.qpk";
    const char* names[] = {package.c_str()};
    // The texture quality is changed for the package load and restored at the end.
    const WORD savedQuality = g_EngineInfo.wTextureQuality;
    g_EngineInfo.wTextureQuality = 4;
    ASSERT_EQ(QuorPak::InitializeQuorPak(names, 1), 1);
    CCharRender r;
    Start(r);
    r.EnableSpecularEffect();
    m_device.ClearCalls();
    ASSERT_EQ(r.Render(false), 1);
    const void* specular = nullptr;
    // The last texture bound to stage 1 is kept; it must be the package's texture with
    // kInstalledSpecularTextureId.
    for (const RecordedCall& call : m_device.Calls()) {
        if (call.call == D3DCall::SetTexture && call.args[0] == 1) {
            specular = call.object;
        }
    }
    EXPECT_NE(specular, nullptr);
    EXPECT_EQ(specular, QuorPak::GetTexture(static_cast<int>(kInstalledSpecularTextureId), 0));
    // The renderer is cleared before the package is unmounted.
    r.Clear();
    QuorPak::UninitializeQuorPak();
    g_EngineInfo.wTextureQuality = savedQuality;
}

TEST_F(CharRenderTest, GlowDrawsFourPassesAndLeavesLightOneAsItWas)
{
    D3DMATRIX projection{};
    projection._11 = projection._22 = projection._33 = projection._44 = 1.0f;
    // An identity projection on the fixture's device; each case below repeats it on its own
    // device.
    m_device.SetTransform(D3DTS_PROJECTION, &projection);
    struct Case {
        const char* name;
        int light1; // -1 never set
    };
    for (const Case c : {Case{"never set", -1}, Case{"off", 0}, Case{"on", 1}}) {
        SCOPED_TRACE(c.name);
        // A fresh recording device per case, so light 1 starts unset; both g_pDirect3DDevice and
        // g_Device point to it until the end of the case.
        RecordingDevice device;
        g_pDirect3DDevice = &device;
        g_Device.SetD3DDevice(&device);
        g_Device.Clear();
        device.SetTransform(D3DTS_PROJECTION, &projection);
        if (c.light1 >= 0) {
            device.LightEnable(1, c.light1);
        }
        CCharRender r;
        Start(r);
        r.EnableGlowEffect(1, 0xFF336699);
        const DWORD vertices = g_EngineInfo.dwRenderedVertexCount;
        const DWORD faces = g_EngineInfo.dwRenderedFaceCount;
        device.ClearCalls();
        ASSERT_EQ(r.Render(false), 1);
        // Four glow passes over the two parts plus the normal draw of both parts give 10 draws.
        EXPECT_EQ(device.Count(D3DCall::DrawIndexedPrimitive), 4u * 2 + 2);
        // The counters grow by four times the two parts' 8 + 3 vertices and 12 + 1 faces.
        EXPECT_EQ(g_EngineInfo.dwRenderedVertexCount - vertices, 4u * (8 + 3));
        EXPECT_EQ(g_EngineInfo.dwRenderedFaceCount - faces, 4u * (12 + 1));
        // Preset to a value neither 0 nor 1, so the comparison shows GetLightEnable wrote it.
        BOOL enabled = 7;
        const HRESULT hr = device.GetLightEnable(1, &enabled);
        if (c.light1 < 0) {
            // A light never enabled before is left unset, so the query still fails.
            EXPECT_EQ(hr, D3DERR_INVALIDCALL);
        } else {
            EXPECT_EQ(enabled, c.light1);
        }
        // Without a camera the anchor is the origin and d is 1: the scale of pass i is 1 + 0.005 i.
        std::vector<float> scales;
        for (const RecordedCall& call : device.Calls()) {
            if (call.call == D3DCall::SetTransform && call.args[0] == D3DTS_PROJECTION) {
                scales.push_back(call.matrix._11);
            }
        }
        // Four passes and the restore; the passes run from i = 4 down to 1, so scales[0] is 1.02,
        // then 1.015, 1.01 and 1.005.
        ASSERT_EQ(scales.size(), 5u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(scales[static_cast<std::size_t>(i)], 1.0f + 0.005f * static_cast<float>(4 - i));
        }
        EXPECT_EQ(scales[4], 1.0f) << "restored";
        // Points both engine device handles back at the fixture's device so TearDown clears the
        // one it set.
        g_pDirect3DDevice = &m_device;
        g_Device.SetD3DDevice(&m_device);
        g_Device.Clear();
    }
}

TEST_F(CharRenderTest, GlowWithACameraScalesWithDepthAboutTheAnchor)
{
    // The anchor is bone 0's translation (a skinned part 0 with bone animation): its view-space
    // depth z gives d = 1 + 0.2 (z - near) / (far - near), and pass i scales the projection by
    // (1 + 0.005 i) d about the anchor moved into view space with z = 0.
    BuildSinTable();
    CCamera camera;
    camera.SetView({0, 0, -100}, {0, 0, 0}, {0, 1, 0});
    camera.SetProjection(1.0f, 0.75f, 1.0f, 1000.0f);
    CCamera* savedCamera = g_pCurrentCamera;
    // The camera is swapped in for Render and restored right after.
    g_pCurrentCamera = &camera;
    D3DMATRIX projection{};
    std::memcpy(&projection, camera.m_matProj.m, sizeof(projection));
    m_device.SetTransform(D3DTS_PROJECTION, &projection);
    // The owner at x 10, z 50 puts the anchor off the view axis, so the translation terms of each
    // expected matrix are not zero.
    m_owner.m[3][0] = 10.0f;
    m_owner.m[3][2] = 50.0f;
    CCharRender r;
    Start(r);
    // 250 ms of the walk poses bone 0 before the glow is enabled.
    Frame(r, 250);
    r.EnableGlowEffect(1, 0xFF336699);
    m_device.ClearCalls();
    ASSERT_EQ(r.Render(false), 1);
    g_pCurrentCamera = savedCamera;

    const Matrix4x4& bone0 = r.GetBoneMatrices()[0];
    const Vector3 world(bone0.m[3][0], bone0.m[3][1], bone0.m[3][2]);
    Vector3 view = world;
    TransformCoord(view, camera.m_matView);
    // For a view depth of 150, d = 1 + 0.2 × 149 / 999 ≈ 1.030; d above 1 requires the anchor
    // beyond the near plane.
    const float d = 1.0f + 0.2f * (view.z - camera.m_fNear) / (camera.m_fFar - camera.m_fNear);
    ASSERT_GT(d, 1.0f);
    std::vector<D3DMATRIX> passes;
    for (const RecordedCall& call : m_device.Calls()) {
        if (call.call == D3DCall::SetTransform && call.args[0] == D3DTS_PROJECTION) {
            passes.push_back(call.matrix);
        }
    }
    ASSERT_EQ(passes.size(), 5u);
    // Passes are recorded from i = 4 down to 1, so pass i is at index 4 − i.
    for (int i = 4; i >= 1; --i) {
        SCOPED_TRACE(i);
        const float scale = (1.0f + 0.005f * static_cast<float>(i)) * d;
        Matrix4x4 toAnchor;
        toAnchor.m[3][0] = -view.x;
        toAnchor.m[3][1] = -view.y;
        Matrix4x4 scaling;
        scaling.m[0][0] = scaling.m[1][1] = scale;
        Matrix4x4 back;
        back.m[3][0] = view.x;
        back.m[3][1] = view.y;
        // Row-vector order: move the anchor to the origin, scale x and y, move it back, then
        // project.
        const Matrix4x4 expected = toAnchor * scaling * back * camera.m_matProj;
        float actual[4][4];
        std::memcpy(actual, &passes[static_cast<std::size_t>(4 - i)], sizeof(actual));
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 4; ++col) {
                EXPECT_NEAR(actual[row][col], expected.m[row][col], 1e-5f) << row << ", " << col;
            }
        }
    }
    EXPECT_EQ(std::memcmp(&passes[4], &projection, sizeof(projection)), 0) << "restored";
}

class CharRenderSoundTest : public CharRenderTest {
protected:
    // Adds a sound pak with ids 1, 2 and 3, a current camera, an effect volume of 10 and an empty
    // effect queue; TearDown undoes them in reverse order before the base fixture's.
    void SetUp() override
    {
        CharRenderTest::SetUp();
        m_sound.SetUp();
        std::vector<SoundPakEntry> entries;
        for (std::uint32_t id : {1u, 2u, 3u}) {
            SoundPakEntry entry;
            entry.id = id;
            // Every id gets the same short 16-bit sine tone; only the ids matter to the tests.
            entry.data = MakeWave16(SineTone(64, 1, 22050, 440.0, 0.5), 1, 22050);
            entries.push_back(entry);
        }
        const std::string path = m_dir.Str() + "/sounds.qps";
        ASSERT_TRUE(WriteSoundPak(path, entries));
        const char* names[] = {path.c_str()};
        ASSERT_EQ(QuorSoundPak::InitializeSoundPak(names, 1), 1);
        m_camera.SetView({0, 0, -100}, {0, 0, 0}, {0, 1, 0});
        m_camera.SetProjection(1.0f, 0.75f, 1.0f, 1000.0f);
        m_savedCamera = g_pCurrentCamera;
        g_pCurrentCamera = &m_camera;
        m_savedVolume = g_EngineInfo.dwEffectVolume;
        g_EngineInfo.dwEffectVolume = 10;
        QuorFX::Clear_FX();
    }
    void TearDown() override
    {
        QuorFX::Clear_FX();
        g_EngineInfo.dwEffectVolume = m_savedVolume;
        g_pCurrentCamera = m_savedCamera;
        m_sound.TearDown();
        CharRenderTest::TearDown();
    }

    // The sound fixture is held as a member; TestBody is overridden because the gtest base
    // declares it pure, and the using lines make its SetUp and TearDown callable from here.
    struct SoundFixture : SoundTest::EngineSoundTest {
        using EngineSoundTest::SetUp;
        using EngineSoundTest::TearDown;
        void TestBody() override {}
    } m_sound;
    CCamera m_camera;
    CCamera* m_savedCamera = nullptr;
    DWORD m_savedVolume = 0;
};

TEST_F(CharRenderSoundTest, AnimationSoundsQueueOncePerCycle)
{
    struct Case {
        std::string name;
        int animation;
        int soundIndex;
        int footstep;
        bool footstepsOn;
        DWORD volume;
        std::vector<DWORD> frames;
        unsigned queued;
    };
    // For 202 the clock reads 0, 450, 550, 950, 1050 and 1500, crossing 400 ms and 900 ms in the
    // first cycle and 400 ms again after the wrap, for 3 sounds; the other cases expect nothing
    // with footsteps off, footstep index 3 past 202's two sounds, or volume 0, and 1 or 2 for 211
    // as the sound index varies.
    const std::vector<Case> cases = {
        {"footsteps at 40 and 90 %", 202, 0, 1, true, 10, {0, 450, 100, 400, 100, 450}, 3},
        {"footsteps silenced", 202, 0, 1, false, 10, {0, 450, 500}, 0},
        {"footstep index past the count", 202, 0, 3, true, 10, {0, 450, 500}, 0},
        {"effect volume 0", 300, 0, 0, true, 0, {0, 100}, 0},
        {"211 with k = 0", 211, 0, 0, true, 10, {0, 100, 100}, 1},
        {"211 with k = 1", 211, 1, 0, true, 10, {0, 100, 100}, 2},
        {"211 with k = the count", 211, 3, 0, true, 10, {0, 100, 100}, 1},
        {"silenced footsteps leave others", 300, 0, 0, false, 10, {0, 100}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuorFX::Clear_FX();
        g_EngineInfo.dwEffectVolume = c.volume;
        CCharRender r;
        // Each case uses its own renderer, an emptied queue and its own volume.
        Start(r, kFullMesh, c.animation);
        r.EnableAnimationSound(c.footstepsOn);
        for (DWORD f : c.frames) {
            g_dwCurTime += f;
            // Prepared directly, not through Frame, to pass the case's sound index and footstep.
            r.PrepareRender(0, c.soundIndex, static_cast<char>(c.footstep));
        }
        EXPECT_EQ(QuorFX::m_fx_number, c.queued);
    }
}

TEST_F(CharRenderSoundTest, UnknownSoundIsNotCountedAndLeavesNoOldSample)
{
    CCharRender r;
    Start(r, kFullMesh, 211);
    // All three of 211's sounds are in the pak.
    EXPECT_EQ(r.GetSoundCount(), 3);
    FSOUND_SAMPLE* second = nullptr;
    int time = 0;
    // The pak's sample for id 2, compared with what the renderer queues after switching.
    ASSERT_EQ(QuorSoundPak::GetSoundBufferInstance(2, &second, &time), 1);
    ASSERT_EQ(r.SetAnimation(300, 1.0f, false), 1);
    // 99 is not in the pak and is not counted, leaving only id 2.
    EXPECT_EQ(r.GetSoundCount(), 1);
    g_dwCurTime += 10;
    r.PrepareRender(0, 0, 0);
    ASSERT_EQ(QuorFX::m_fx_number, 1u) << "slot 0 keeps no sample of the animation before";
    EXPECT_EQ(QuorFX::m_fx[0].sample, second);
}

TEST_F(CharRenderSoundTest, SoundsPanByTheOwnersScreenColumn)
{
    // The screen column of a point 50 in front of the camera is linear in its x: solve for the
    // x of each column, and the pan is the column clamped to 0 to 1023, divided by 4.
    const WORD savedWidth = g_EngineInfo.wWidth;
    const WORD savedHeight = g_EngineInfo.wHeight;
    g_EngineInfo.wWidth = 1024;
    g_EngineInfo.wHeight = 768;
    // Screen x of the points at world x 0 and 1, both 50 ahead of the camera, give the column's
    // offset and its change per unit.
    const float at0 = m_camera.WorldToScreen({0, 0, 50}).x;
    const float perUnit = m_camera.WorldToScreen({1, 0, 50}).x - at0;
    struct Case {
        float column;
        long pan;
    } const cases[] = {{-50.0f, 0}, {512.0f, 128}, {2000.0f, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        QuorFX::Clear_FX();
        // Inverts the linear map to place the owner at the case's column.
        m_owner.m[3][0] = (c.column - at0) / perUnit;
        m_owner.m[3][2] = 50.0f;
        CCharRender r;
        Start(r, kFullMesh, 211);
        Frame(r, 10);
        ASSERT_EQ(QuorFX::m_fx_number, 1u);
        EXPECT_EQ(QuorFX::m_fx[0].pan, c.pan);
        EXPECT_FLOAT_EQ(QuorFX::m_fx[0].position.x, m_owner.m[3][0]) << "at the owner's translation";
        EXPECT_FLOAT_EQ(QuorFX::m_fx[0].position.z, 50.0f);
    }
    // The screen size is restored after the cases.
    g_EngineInfo.wWidth = savedWidth;
    g_EngineInfo.wHeight = savedHeight;
}

} // namespace
