// The animation player on an analytic three-bone character: the root walks along x and climbs in
// y, bone 1 (10 above it) turns a quarter about y over the animation, bone 2 sits 5 along its z.
// Expected matrices are worked out by hand: a quarter-turn quaternion about y takes x to -z and
// z to x, so at half time bone 2's offset (0, 0, 5) becomes (5 s, 0, 5 s) with s = sin 45.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "CharacterTestSupport.h"
#include "QuorGameEngine/CharAnimPlayer.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/Trigger.h"

using namespace QuorGameEngine;
using namespace QuorTools;

namespace {

constexpr float kS = 0.70710678f;

QpcTrack Track(float x, float y, float z)
{
    return {{{0, x, y, z}}, {QpcRotationKey{}}, {QpcScaleKey{}}};
}

QpcCharacter Walker()
{
    QpcCharacter ch;
    ch.id = 1;
    QpcMesh mesh = BoxMesh(1, 1, 1, 1, 1);
    QpcBone up;
    up.parent = 0;
    up.local[13] = 10.0f;
    QpcBone ahead;
    ahead.parent = 1;
    ahead.local[14] = 5.0f;
    mesh.bones = {QpcBone{}, up, ahead};
    QpcMesh tall = BoxMesh(2, 1, 1, 1, 1);
    tall.bones.resize(500);
    for (std::uint16_t i = 1; i < 500; ++i) {
        tall.bones[i].parent = static_cast<std::uint16_t>(i - 1);
        tall.bones[i].local[13] = 1.0f;
    }
    ch.meshes = {mesh, tall};

    QpcAnimation walk;
    walk.id = 1;
    walk.tracks = {Track(0, 0, 0), Track(0, 10, 0), Track(0, 0, 5)};
    walk.tracks[0].positions.push_back({1, 100, 20, 0});
    walk.tracks[1].rotations.push_back({1, 0, kS, 0, kS, 1});
    QpcAnimation still;
    still.id = 2;
    still.tracks = {Track(0, 0, 0), Track(0, 10, 0), Track(0, 0, 5)};
    QpcAnimation late; // keys from half time on: before them the first pair extrapolates
    late.id = 3;
    late.tracks = {{{{0.5f, 0, 0, 0}, {1, 100, 0, 0}}, {QpcRotationKey{}}, {QpcScaleKey{}}}};
    QpcAnimation flipped;
    flipped.id = 4;
    flipped.tracks = {Track(0, 0, 0), Track(0, 10, 0), Track(0, 0, 5)};
    flipped.tracks[0].rotations[0].flip = -1.0f;
    QpcAnimation many = StillAnimation(5, 500);
    QpcAnimation single;
    single.id = 6;
    single.tracks = {Track(0, 0, 0)};
    ch.animations = {walk, still, late, flipped, many, single};
    return ch;
}

Matrix4x4 Translation(float x, float y, float z)
{
    Matrix4x4 m;
    m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
    return m;
}

void ExpectRow(const Matrix4x4& m, int row, float x, float y, float z, const std::string& what)
{
    EXPECT_NEAR(m.m[row][0], x, 1e-3f) << what << " row " << row;
    EXPECT_NEAR(m.m[row][1], y, 1e-3f) << what << " row " << row;
    EXPECT_NEAR(m.m[row][2], z, 1e-3f) << what << " row " << row;
}

class RecordingTrigger : public CTrigger {
public:
    explicit RecordingTrigger(int answer) : m_answer(answer) {}
    int Invoke() override
    {
        ++calls;
        motion = *reinterpret_cast<const Matrix4x4*>(m_Value);
        return m_answer;
    }
    int calls = 0;
    Matrix4x4 motion;

private:
    int m_answer;
};

class CharAnimPlayerTest : public CharTest::CharacterTest {
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        BuildSinTable();
        Load("walker.qpc", {Walker()});
        m_char = GetCharacter(1);
        ASSERT_NE(m_char, nullptr);
        m_player.m_pSkeleton = m_char->GetMesh(1)->pSkeleton.get();
        ASSERT_NE(m_player.m_pSkeleton, nullptr);
        m_player.m_pCurAnimation = Anim(1);
        for (Matrix4x4& m : m_bones) {
            m = Translation(-1, -1, -1); // a sentinel: "not written"
        }
    }
    Res_Animation* Anim(int id)
    {
        Res_Animation* anim = m_char->GetAnimation(id);
        EXPECT_NE(anim, nullptr) << id;
        return anim;
    }

    CRes_Character* m_char = nullptr;
    CCharAnimPlayer m_player;
    Matrix4x4 m_bones[500];
    Matrix4x4 m_skin[500];
};

TEST_F(CharAnimPlayerTest, BoneSkinningAndOwnerMatrices)
{
    struct Case {
        const char* name;
        float t0, t1;
        std::optional<Vector3> scale;
        float angle;
        std::optional<Matrix4x4> centre;
        std::optional<Matrix4x4> owner;
        Vector3 bone0, bone2; // translations
        float bone2Turn; // bone 2's row 0 is (cos, 0, -sin) of this
        Vector3 skin2;
        std::optional<Vector3> ownerAfter;
    };
    const Case cases[] = {
        {"half way", 0, 0.5f, {}, 0, {}, {}, {0, 10, 0}, {5 * kS, 20, 5 * kS}, 45, {0, 10, 0}, {}},
        {"the end", 0, 1, {}, 0, {}, {}, {0, 20, 0}, {5, 30, 0}, 90, {0, 20, 0}, {}},
        // Root motion from 0 to 0.5 is (50, 10, 0): the owner moves, the bones ride on it.
        {"with an owner",
         0,
         0.5f,
         {},
         0,
         {},
         Translation(1000, 0, 0),
         {1050, 20, 0},
         {1050 + 5 * kS, 30, 5 * kS},
         45,
         {1050, 20, 0},
         Vector3(1050, 10, 0)},
        {"a step from 0.4",
         0.4f,
         0.5f,
         {},
         0,
         {},
         Translation(0, 0, 0),
         {10, 12, 0},
         {10 + 5 * kS, 22, 5 * kS},
         45,
         {10, 12, 0},
         Vector3(10, 2, 0)},
        // The centre moves first, then the quarter turn about y takes x to z and z to -x:
        // (7, 10, 0) -> (0, 10, 7), and bone 2 (7 + 5 s, 20, 5 s) -> (-5 s, 20, 7 + 5 s).
        {"angle and centre",
         0,
         0.5f,
         {},
         3.14159265f / 2,
         Translation(7, 0, 0),
         {},
         {0, 10, 7},
         {-5 * kS, 20, 7 + 5 * kS},
         -45,
         {0, 10, 7},
         {}},
        {"scaled", 0, 0.5f, Vector3(2, 3, 4), 0, {}, {}, {0, 30, 0}, {10 * kS, 60, 20 * kS}, 45, {0, 30, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Matrix4x4> owner = c.owner;
        std::optional<Matrix4x4> centre = c.centre;
        const int result = c.scale
                               ? m_player.BuildBonesScaled(*c.scale, c.t0, c.t1, m_skin, owner ? &*owner : nullptr,
                                                           m_bones, c.angle, centre ? &*centre : nullptr, nullptr, 0)
                               : m_player.BuildBones(c.t0, c.t1, m_skin, owner ? &*owner : nullptr, m_bones, c.angle,
                                                     centre ? &*centre : nullptr, nullptr, 0);
        EXPECT_EQ(result, 1);
        ExpectRow(m_bones[0], 3, c.bone0.x, c.bone0.y, c.bone0.z, "bone 0");
        ExpectRow(m_bones[2], 3, c.bone2.x, c.bone2.y, c.bone2.z, "bone 2");
        const float turn = c.bone2Turn * 3.14159265f / 180;
        const float size = c.scale ? c.scale->x : 1.0f;
        if (c.angle == 0) {
            ExpectRow(m_bones[2], 0, std::cos(turn) * size, 0, -std::sin(turn) * c.scale.value_or(Vector3(1, 1, 1)).z,
                      "bone 2");
        }
        ExpectRow(m_skin[2], 3, c.skin2.x, c.skin2.y, c.skin2.z, "skinning 2");
        if (c.ownerAfter) {
            ExpectRow(*owner, 3, c.ownerAfter->x, c.ownerAfter->y, c.ownerAfter->z, "owner");
        }
    }
}

TEST_F(CharAnimPlayerTest, TriggerTwoSeesTheRootMotionAndMayTakeOver)
{
    for (int answer : {0, -1, 1}) {
        SCOPED_TRACE(answer);
        RecordingTrigger trigger(answer);
        CTriggerList triggers;
        triggers.SetSize(4);
        triggers.SetTrigger(2, &trigger);
        Matrix4x4 owner;
        m_bones[0] = Translation(-1, -1, -1);
        EXPECT_EQ(m_player.BuildBones(0, 0.5f, m_skin, &owner, m_bones, 0, nullptr, &triggers, 0), 1);
        EXPECT_EQ(trigger.calls, 1);
        ExpectRow(trigger.motion, 3, 50, 10, 0, "root motion");
        if (answer == 1) {
            ExpectRow(owner, 3, 0, 0, 0, "owner untouched");
            ExpectRow(m_bones[0], 3, -1, -1, -1, "bones untouched");
        } else {
            ExpectRow(owner, 3, 50, 10, 0, "owner");
            ExpectRow(m_bones[0], 3, 50, 20, 0, "bone 0");
        }
    }
    // A constant track 0 gives identity root motion, and the trigger still fires.
    RecordingTrigger trigger(0);
    CTriggerList triggers;
    triggers.SetSize(3);
    triggers.SetTrigger(2, &trigger);
    m_player.m_pCurAnimation = Anim(2);
    Matrix4x4 owner = Translation(3, 4, 5);
    m_player.BuildBones(0.2f, 0.7f, m_skin, &owner, m_bones, 0, nullptr, &triggers, 0);
    EXPECT_EQ(trigger.calls, 1);
    ExpectRow(trigger.motion, 3, 0, 0, 0, "root motion");
    ExpectRow(owner, 3, 3, 4, 5, "owner");
}

TEST_F(CharAnimPlayerTest, HiddenOwnerMovesWithoutBones)
{
    Matrix4x4 owner = Translation(1, 1, 1);
    EXPECT_EQ(m_player.BuildBones(0, 0.5f, m_skin, &owner, m_bones, 0, nullptr, nullptr, 1), 1);
    ExpectRow(owner, 3, 51, 11, 1, "owner");
    ExpectRow(m_bones[0], 3, -1, -1, -1, "bone 0 kept");
    // Hidden without an owner builds the bones.
    EXPECT_EQ(m_player.BuildBones(0, 0.5f, m_skin, nullptr, m_bones, 0, nullptr, nullptr, 1), 1);
    ExpectRow(m_bones[0], 3, 0, 10, 0, "bone 0");
    m_player.Reset();
    EXPECT_EQ(m_player.BuildBones(0, 0.5f, m_skin, nullptr, m_bones, 0, nullptr, nullptr, 0), 0);
}

TEST_F(CharAnimPlayerTest, CrossFadeRunsForPointFifteenOfTheNewAnimation)
{
    // From the walk at 30 % to the still pose.
    m_player.m_pPrevAnimation = Anim(1);
    m_player.m_pCurAnimation = Anim(2);
    m_player.m_fBlendStart = m_player.m_fBlendPosition = 0.3f;
    m_player.m_fBlendDuration = 0.15f;
    m_player.BuildBones(0, 0.1f, m_skin, nullptr, m_bones, 0, nullptr, nullptr, 0);
    // The walk advanced to 0.4 as well (bone 1 at 36 degrees, root at height 8); weight 2/3.
    EXPECT_NEAR(m_player.m_fBlendPosition, 0.4f, 1e-6f);
    EXPECT_EQ(m_player.m_pPrevAnimation, Anim(1));
    const float turn = 36.0f / 3 * 3.14159265f / 180;
    ExpectRow(m_bones[1], 0, std::cos(turn), 0, -std::sin(turn), "bone 1");
    ExpectRow(m_bones[0], 3, 0, 8.0f / 3, 0, "bone 0");
    // Another 0.1: the weight passes 1, the walk is dropped.
    m_player.BuildBones(0.1f, 0.2f, m_skin, nullptr, m_bones, 0, nullptr, nullptr, 0);
    EXPECT_EQ(m_player.m_pPrevAnimation, nullptr);
    ExpectRow(m_bones[1], 0, 1, 0, 0, "bone 1");
    ExpectRow(m_bones[0], 3, 0, 0, 0, "bone 0");
}

TEST_F(CharAnimPlayerTest, KeyEdgesAndTrackMismatches)
{
    // Before the first key: keys 0.5 and 1.0 extrapolate to x = -100 at 0.
    m_player.m_pCurAnimation = Anim(3);
    ExpectRow(m_player.GetRootMotion(0, 0.5f), 3, 100, 0, 0, "root motion");
    // A negative flip negates the rotation.
    m_player.m_pCurAnimation = Anim(4);
    m_player.BuildBones(0, 0.5f, m_skin, nullptr, m_bones, 0, nullptr, nullptr, 0);
    ExpectRow(m_bones[0], 0, -1, 0, 0, "flipped root");
    // More tracks than bones: three bones built.
    m_player.m_pCurAnimation = Anim(5);
    EXPECT_EQ(m_player.BuildBones(0, 0.5f, m_skin, nullptr, m_bones, 0, nullptr, nullptr, 0), 1);
    ExpectRow(m_bones[2], 3, 0, 0, 0, "bone 2 of the still tracks");
    // A previous animation of one track: bones 1 and 2 take their local matrices on the root,
    // which rose to 0.2 x 0.01 / 0.15 (the walk's height at 0.01, weight 1/15).
    m_player.m_pPrevAnimation = Anim(6);
    m_player.m_pCurAnimation = Anim(1);
    m_player.m_fBlendStart = m_player.m_fBlendPosition = 0;
    m_player.m_fBlendDuration = 0.15f;
    m_player.BuildBones(0, 0.01f, m_skin, nullptr, m_bones, 0, nullptr, nullptr, 0);
    const float rise = 0.2f * 0.01f / 0.15f;
    ExpectRow(m_bones[1], 3, 0, 10 + rise, 0, "bone 1 local");
    ExpectRow(m_bones[2], 3, 0, 10 + rise, 5, "bone 2 local");
    // 500 tracks on a 500-bone chain: 413 from the pose (at the origin), the rest one up each.
    m_player.m_pPrevAnimation = nullptr;
    m_player.m_pSkeleton = m_char->GetMesh(2)->pSkeleton.get();
    m_player.m_pCurAnimation = Anim(5);
    EXPECT_EQ(m_player.BuildBones(0, 0.5f, m_skin, nullptr, m_bones, 0, nullptr, nullptr, 0), 1);
    ExpectRow(m_bones[412], 3, 0, 0, 0, "bone 412");
    ExpectRow(m_bones[499], 3, 0, 87, 0, "bone 499");
}

} // namespace
