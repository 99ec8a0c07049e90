// How spawned effects and their particles move: homing particles closing on the target, an
// effect following a path of points with and without restart, and mesh particles turned to
// follow their velocity, including velocities the turn cannot be built from.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "EffectPakFixture.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/FastMath.h"

namespace {

using namespace QuorGameEngine;
using EffectTest::EffectPakFixture;
using QuorTools::EffectElementData;
using QuorTools::EffectLayerData;
using QuorTools::EffectPak;
using QuorTools::EffectPakEntry;

// Effect ids for the records SetUp builds; each id names one record in the pak.
enum : std::uint32_t {
    kHoming = 10,
    kPath = 20,
    kPathRestart = 21,
    kFollowStill = 30,
    kFollowAlongUp = 31,
    kFollowAgainstUp = 32,
    kFollowSideways = 33,
};

// Projects p onto the segment from a to b, clamping t to [0, 1] so points beyond an end are
// measured to that end. For example, p = (2,0,0) on the leg (0,0,0)–(1,0,0) gives t = 2, clamped
// to 1, so the distance is 1.
float DistanceToLeg(const Vector3& p, const Vector3& a, const Vector3& b)
{
    const Vector3 leg = b - a;
    const float t = std::clamp((p - a).Dot(leg) / leg.Dot(leg), 0.0f, 1.0f);
    return (p - (a + leg * t)).GetLength();
}

// Three points make two unit legs that meet at a right angle at (1,0,0).
const Vector3 kPathPoints[3] = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}};

// One particle per layer, emitted once, standing still unless told otherwise.
EffectElementData StillElement(const EffectLayerData& layer)
{
    EffectElementData element;
    element.emissionMode = 0;
    // The speed curve has a single key with value 0, so the particle does not move unless a case
    // overrides it.
    element.speed = {{0.0f, 0.0f}};
    element.layers = {layer};
    return element;
}

class EffectMotion : public EffectPakFixture {
protected:
    // The sin table is built and the global camera is swapped in before the fixture's SetUp and
    // the load. The camera sits at z = -10, looks at the origin and has +y as up; the follow cases
    // rely on that up vector.
    void SetUp() override
    {
        BuildSinTable();
        m_savedCamera = g_pCurrentCamera;
        m_camera.SetView({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        g_pCurrentCamera = &m_camera;
        EffectPakFixture::SetUp();

        EffectPak pak;
        EffectPakEntry homing = Entry(kHoming);
        homing.record.elements = {StillElement(EffectLayerData{})};
        pak.entries.push_back(homing);

        for (const std::uint32_t id : {kPath, kPathRestart}) {
            EffectPakEntry path = Entry(id);
            // The long duration keeps both path effects alive through the test's 150 frames of 10
            // ms, which is 1.5 s.
            path.record.duration = 100000;
            path.record.path = 1;
            path.record.pathSpeed = 3.0f;
            // Only kPathRestart sets the restart flag; kPath walks the same three points once.
            path.record.pathRestart = id == kPathRestart ? 1 : 0;
            for (const Vector3& point : kPathPoints) {
                path.record.pathPoints.push_back({point.x, point.y, point.z});
            }
            pak.entries.push_back(path);
        }

        // The sizes 2, 3 and 4 reappear as the lengths of the world matrix's x, y and z rows in
        // the follow test.
        EffectLayerData follow;
        follow.type = 1;
        follow.followMotion = 1;
        follow.sizeX = {{0.0f, 2.0f}};
        follow.sizeY = {{0.0f, 3.0f}};
        follow.sizeZ = {{0.0f, 4.0f}};
        // Each row gives an effect id, an emission direction and a speed; speed 0 builds a
        // particle with no velocity.
        const struct {
            std::uint32_t id;
            std::array<float, 3> direction;
            float speed;
        } follows[] = {
            {kFollowStill, {1.0f, 0.0f, 0.0f}, 0.0f},
            {kFollowAlongUp, {0.0f, 1.0f, 0.0f}, 2.0f},
            {kFollowAgainstUp, {0.0f, -1.0f, 0.0f}, 2.0f},
            {kFollowSideways, {1.0f, 0.0f, 0.0f}, 2.0f},
        };
        for (const auto& f : follows) {
            EffectPakEntry entry = Entry(f.id);
            EffectElementData element = StillElement(follow);
            element.direction = f.direction;
            element.speed = {{0.0f, f.speed}};
            entry.record.elements = {element};
            pak.entries.push_back(entry);
        }
        // Load returns 1 when the whole pak was read.
        ASSERT_EQ(Load(pak), 1);
    }
    // Puts back the camera saved in SetUp, so other tests see the global camera as it was before.
    void TearDown() override { g_pCurrentCamera = m_savedCamera; }

    // Returns null unless the first element holds exactly one particle, so the caller's ASSERT_NE
    // catches both zero and several particles.
    static const EFFECTPARTICLE* OnlyParticle(const EFFECTPACKAGE* package)
    {
        const EFFECTELEMENTINSTANCE* state = package->pInstance->Elements.front();
        return state->Particles.size() == 1 ? state->Particles.front() : nullptr;
    }

    CCamera m_camera;
    CCamera* m_savedCamera = nullptr;
};

TEST_F(EffectMotion, AHomingParticleClosesOnTheTargetByTheEndOfItsLife)
{
    // Near the target the pull is 5 x progress + 10, farther off 5 x progress + 8.5 + distance.
    struct Case {
        const char* name;
        Vector3 target;
        float firstPull;
    } const cases[] = {
        {"within 2", {1.0f, 0.0f, 0.0f}, 0.033f * 5.0f + 10.0f},
        {"10 away", {0.0f, 10.0f, 0.0f}, 0.033f * 5.0f + 8.5f + 10.0f},
    };
    // The homing record is set as the effect that EnqExpAcquireEffectImmediately spawns.
    m_effects.SetExpAcquireEffect(m_effects.GetEffect(kHoming));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_effects.SetTargetMovePosition(c.target);
        // The package is spawned at the target position, while the particle's position starts at
        // the origin, as the first-frame check below expects.
        EFFECTPACKAGE* package = m_effects.EnqExpAcquireEffectImmediately(c.target, 0, 0, 0, 0, -1);
        ASSERT_NE(package, nullptr);
        // The first frame advances 33 ms and sets progress to 0.033.
        m_effects.UpdateEffect(33);
        const EFFECTPARTICLE* particle = OnlyParticle(package);
        ASSERT_NE(particle, nullptr);
        // After one frame the goal is progress^2 of the way there, pulled at firstPull per second.
        const float f = 0.033f * 0.033f;
        const Vector3 first = c.target * (f * 0.033f * c.firstPull);
        EXPECT_NEAR(particle->vPosition.x, first.x, 1e-5f);
        EXPECT_NEAR(particle->vPosition.y, first.y, 1e-5f);
        float last = (c.target - particle->vPosition).GetLength();
        // The loop runs 29 more frames, from 66 ms to 990 ms, and requires a strictly smaller
        // distance to the target after each one.
        for (DWORD age = 66; age <= 990; age += 33) {
            m_effects.UpdateEffect(33);
            const float distance = (c.target - particle->vPosition).GetLength();
            EXPECT_LT(distance, last) << "at age " << age;
            last = distance;
        }
        EXPECT_LT(last, c.target.GetLength() * 0.1f) << "the particle ends beside its target";
        // The package is removed, and a zero-length update is run so the next case starts without
        // the previous package.
        m_effects.DeqEffectPackagePair(CEffect::MakePairHandle(package->pInstance->pPair));
        m_effects.UpdateEffect(0);
    }
}

TEST_F(EffectMotion, AnEffectWalksItsPathPointByPointAndRestartsOnlyWhenAsked)
{
    // Both path records are spawned at the origin; they differ only in the restart flag.
    for (const std::uint32_t id : {kPath, kPathRestart}) {
        SCOPED_TRACE(id == kPath ? "no restart" : "restart");
        EFFECTPACKAGE* package = m_effects.EnqEffectImmediately(m_effects.GetEffect(id), 0, 0, 0, 0, -1);
        ASSERT_NE(package, nullptr);
        const EFFECTINSTANCE& instance = *package->pInstance;
        // Reached points in order; 0 again means the walk started over at the first point.
        std::vector<int> reached;
        // 150 updates of 10 ms each; every position is checked against both legs.
        for (int frame = 0; frame < 150; ++frame) {
            m_effects.UpdateEffect(10);
            const Vector3 at = instance.vPosition;
            // Every position lies by the two legs of the path (a corner is cut once a point is
            // within 0.1).
            const float off = std::min(DistanceToLeg(at, kPathPoints[0], kPathPoints[1]),
                                       DistanceToLeg(at, kPathPoints[1], kPathPoints[2]));
            ASSERT_LT(off, 0.1f) << "frame " << frame << ": " << at.x << ", " << at.y << ", " << at.z;
            for (int p = 0; p < 3; ++p) {
                // A point counts as reached within 0.1, and the same point is not recorded twice
                // in a row, so consecutive frames near one point add a single entry.
                if ((at - kPathPoints[p]).GetLength() < 0.1f && (reached.empty() || reached.back() != p)) {
                    reached.push_back(p);
                }
            }
        }
        if (id == kPath) {
            // Without restart, the effect visits each point once, in order, and stays at the last
            // point.
            EXPECT_EQ(reached, (std::vector<int>{0, 1, 2})) << "stays at the last point";
            EXPECT_LT((instance.vPosition - kPathPoints[2]).GetLength(), 0.1f);
        } else {
            // With restart, the first five entries show the walk going back to the first point and
            // starting over.
            ASSERT_GE(reached.size(), 5u);
            EXPECT_EQ(std::vector<int>(reached.begin(), reached.begin() + 5), (std::vector<int>{0, 1, 2, 0, 1}));
        }
        m_effects.DeqEffectPackagePair(CEffect::MakePairHandle(instance.pPair));
        m_effects.UpdateEffect(0);
    }
}

// Each case spawns one mesh particle with followMotion set, advances 33 ms, and checks where its y
// axis points and that the row lengths still match the sizes.
TEST_F(EffectMotion, AMeshFollowingItsMotionTurnsItsLengthAlongTheVelocity)
{
    // The quarter turn about x takes the mesh's y axis to z; the look-at turns z to the
    // velocity. A velocity the look-at cannot be built from (none, or along the camera's up)
    // keeps the quarter turn alone.
    struct Case {
        const char* name;
        std::uint32_t id;
        Vector3 yAxis; // where the mesh's y axis points
    } const cases[] = {
        {"still", kFollowStill, {0.0f, 0.0f, 1.0f}},
        {"along the camera's up", kFollowAlongUp, {0.0f, 0.0f, 1.0f}},
        {"against the camera's up", kFollowAgainstUp, {0.0f, 0.0f, 1.0f}},
        {"sideways", kFollowSideways, {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EFFECTPACKAGE* package = m_effects.EnqEffectImmediately(m_effects.GetEffect(c.id), 0, 0, 0, 0, -1);
        ASSERT_NE(package, nullptr);
        m_effects.UpdateEffect(33);
        const EFFECTPARTICLE* particle = OnlyParticle(package);
        ASSERT_NE(particle, nullptr);
        const Matrix4x4& world = particle->matWorld;
        // Every entry must be finite, including the cases where the look-at cannot be built.
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) {
                ASSERT_TRUE(std::isfinite(world.m[r][k])) << r << ", " << k;
            }
        }
        // Row 1 of the world matrix is the mesh's y axis scaled by sizeY 3, so the expected vector
        // is 3 × yAxis.
        const Vector3 y(world.m[1][0], world.m[1][1], world.m[1][2]);
        EXPECT_NEAR(y.x, 3.0f * c.yAxis.x, 0.01f);
        EXPECT_NEAR(y.y, 3.0f * c.yAxis.y, 0.01f);
        EXPECT_NEAR(y.z, 3.0f * c.yAxis.z, 0.01f);
        // The turn keeps the sizes.
        EXPECT_NEAR(Vector3(world.m[0][0], world.m[0][1], world.m[0][2]).GetLength(), 2.0f, 0.01f);
        EXPECT_NEAR(Vector3(world.m[2][0], world.m[2][1], world.m[2][2]).GetLength(), 4.0f, 0.01f);
        m_effects.DeqEffectPackagePair(CEffect::MakePairHandle(package->pInstance->pPair));
        m_effects.UpdateEffect(0);
    }
}

} // namespace
