// Timed straight flights (the monsters' missiles): arrival on time at any frame rate and across
// the clock's wrap, following a registered object, the trail that outlives the flight, and the
// flight line's rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using QuorGameEngine::g_dwCurTime;
using QuorGameEngine::g_fFrameScale;

// Cell (40, 10) is reached at x 40, z -10, so a flight from here runs 30 units along x alone, with
// y kept at 2.
const Vector3 kStart{10.0f, 2.0f, -10.0f};

class TimedMoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Builds the table behind the fast sine lookups before any move is updated.
        QuorGameEngine::BuildSinTable();
        g_fFrameScale = 1.0f;
        // The clock starts far from the wrap; the wrap test moves it there itself.
        g_dwCurTime = 50000;
    }
    // Clears the registry so that a followed object does not carry over into the next test.
    void TearDown() override { g_WorldObjectTable.RemoveAll(); }

    // A missile at kStart in a 500 ms flight to cell (40, 10), with its trail started.
    void Launch(CCharacter& missile, int durationMs = 500)
    {
        // Each flight starts with no leftover fraction of a millisecond from the last one.
        fraction = 0.0;
        // With terrain following off, y stays where it was launched, since no map is loaded.
        missile.bFollowTerrain = 0;
        missile.vPos = kStart;
        missile.MoveToCell(40, 10, 1, durationMs);
        missile.pLineParticle = std::make_unique<QuorGameEngine::CLineParticle>();
        missile.pLineParticle->Start(missile.vPos);
    }

    // Advances the clock by one frame at the current frame scale (33 x the scale ms, kept in
    // fractions across frames) and updates the move.
    void Frame(CCharacter& c)
    {
        // At a scale of 0.5 the frames take 16, 17, 16, 17 ms…; at a scale of 3 each takes 99 ms.
        fraction += 33.0 * g_fFrameScale;
        const auto whole = static_cast<DWORD>(fraction);
        fraction -= whole;
        g_dwCurTime += whole;
        c.UpdateMove();
    }

    double fraction = 0.0;
};

bool Finite(const Matrix4x4& m)
{
    for (const auto& row : m.m) {
        for (float v : row) {
            if (!std::isfinite(v))
                return false;
        }
    }
    return true;
}

TEST_F(TimedMoveTest, AFlightArrivesOnTimeAtEveryFrameRateAndGoesOnceItsTrailHasFaded)
{
    for (float scale : {0.5f, 1.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        g_fFrameScale = scale;
        const DWORD start = g_dwCurTime;
        CCharacter missile;
        Launch(missile);
        // The frame cap ends the loop even if the flight never stops.
        for (int frame = 0; missile.bMoving != 0 && frame < 2000; ++frame) {
            Frame(missile);
            const DWORD ms = g_dwCurTime - start;
            if (ms >= 500) {
                EXPECT_EQ(missile.bMoving, 0) << "ms " << ms;
                break;
            }
            ASSERT_EQ(missile.bMoving, 1) << "ms " << ms;
            // Straight along the line, as far as the time says.
            EXPECT_NEAR(missile.vPos.x, 10.0f + 30.0f * static_cast<float>(ms) / 500.0f, 0.1f) << "ms " << ms;
            EXPECT_FLOAT_EQ(missile.vPos.z, -10.0f);
        }
        EXPECT_EQ(missile.bDrawModel, 0);
        EXPECT_FLOAT_EQ(missile.vPos.x, 40.0f);
        EXPECT_FLOAT_EQ(missile.vPos.y, 2.0f);
        EXPECT_FLOAT_EQ(missile.vPos.z, -10.0f);
        EXPECT_EQ(missile.pLineParticle->m_bEnding, 1) << "the trail is told to end";

        // Flagged only once its trail has faded, which takes a bounded time.
        int frames = 0;
        // The cap of 1000 frames bounds the wait if the trail never finishes.
        while (missile.bRemove == 0 && frames < 1000) {
            EXPECT_FALSE(missile.pLineParticle->IsFinished());
            Frame(missile);
            ++frames;
        }
        EXPECT_EQ(missile.bRemove, 1);
        EXPECT_TRUE(missile.pLineParticle->IsFinished());
        EXPECT_GT(frames, 0);
    }
}

TEST_F(TimedMoveTest, AFlightStartedJustBeforeTheClockWrapsEndsOnTime)
{
    g_dwCurTime = 0xFFFFFFFFu - 99; // 100 ms before the wrap
    CCharacter missile;
    Launch(missile);
    for (int i = 0; i < 15; ++i) {
        Frame(missile); // 33 ms a frame: up to 495 ms
        ASSERT_EQ(missile.bMoving, 1) << "frame " << i;
    }
    EXPECT_LT(missile.vPos.x, 40.0f);
    // The 16th frame reaches 528 ms: the clock has wrapped to 428, and the unsigned difference
    // from the start still gives 528.
    Frame(missile);
    EXPECT_EQ(missile.bMoving, 0);
    EXPECT_FLOAT_EQ(missile.vPos.x, 40.0f);
}

TEST_F(TimedMoveTest, ADurationOfZeroEndsAtTheNextUpdateAndModeZeroStaysPut)
{
    CCharacter instant;
    Launch(instant, 0);
    // Without the clock moving at all, a zero duration finishes on this first update.
    instant.UpdateMove();
    EXPECT_EQ(instant.bMoving, 0);
    EXPECT_FLOAT_EQ(instant.vPos.x, 40.0f);

    // Root motion moves a mode-0 object; the update leaves it where it is.
    CCharacter walker;
    walker.vPos = kStart;
    walker.MoveToCell(40, 10, 0, 500);
    for (int i = 0; i < 30; ++i)
        Frame(walker);
    EXPECT_EQ(walker.bMoving, 1);
    EXPECT_FLOAT_EQ(walker.vPos.x, kStart.x);
    EXPECT_FLOAT_EQ(walker.vPos.z, kStart.z);
    EXPECT_EQ(walker.bDrawModel, 1);
}

TEST_F(TimedMoveTest, TheFollowedObjectPullsTheTargetAlongUntilItLeavesTheRegistry)
{
    auto* target = new CCharacter();
    // The box is 4 high, so the aim is 5 + 2 = 7 above the ground; after the target moves to y 6
    // it is 8.
    target->bbLocal = BBoxAABB3({-1.0f, 0.0f, -1.0f}, {1.0f, 4.0f, 1.0f});
    target->vPos = {30.0f, 5.0f, -10.0f};
    CWorldObjectEntry* entry = g_WorldObjectTable.Add(77, OBJ_MONSTER, target);
    ASSERT_NE(entry, nullptr);

    CCharacter missile;
    Launch(missile, 1000);
    missile.dwFollowId = 77;
    missile.dwFollowKind = OBJ_MONSTER;
    Frame(missile);
    EXPECT_FLOAT_EQ(missile.vMoveTarget.x, 30.0f);
    EXPECT_FLOAT_EQ(missile.vMoveTarget.y, 7.0f) << "aimed at half its height";
    EXPECT_FLOAT_EQ(missile.vMoveTarget.z, -10.0f);
    const float before = missile.vPos.y;
    EXPECT_GT(before, kStart.y) << "the flight climbs toward the aim";

    target->vPos = {35.0f, 6.0f, -12.0f};
    Frame(missile);
    EXPECT_FLOAT_EQ(missile.vMoveTarget.x, 35.0f);
    EXPECT_FLOAT_EQ(missile.vMoveTarget.y, 8.0f);
    EXPECT_FLOAT_EQ(missile.vMoveTarget.z, -12.0f);

    // A mode-0 move follows as well.
    CCharacter walker;
    // The cell given here is overridden by the followed object on the first update.
    walker.MoveToCell(1, 1, 0, 500);
    walker.dwFollowId = 77;
    walker.dwFollowKind = OBJ_MONSTER;
    walker.UpdateMove();
    EXPECT_FLOAT_EQ(walker.vMoveTarget.x, 35.0f);

    g_WorldObjectTable.Remove(entry);
    Frame(missile);
    // Once the object is gone the follow id is cleared, and the last aim is kept as the target.
    EXPECT_EQ(missile.dwFollowId, 0u) << "forgotten";
    EXPECT_EQ(missile.bMoving, 1) << "the flight goes on";
    EXPECT_FLOAT_EQ(missile.vMoveTarget.x, 35.0f);
    // Ten seconds of clock from the start bound the loop.
    while (missile.bMoving != 0 && g_dwCurTime < 60000)
        Frame(missile);
    EXPECT_FLOAT_EQ(missile.vPos.x, 35.0f);
    EXPECT_FLOAT_EQ(missile.vPos.y, 8.0f);
    EXPECT_FLOAT_EQ(missile.vPos.z, -12.0f);
}

TEST_F(TimedMoveTest, AFlightStraightUpOrOntoItsOwnPlaceKeepsItsRotation)
{
    // Straight up, straight down, and onto kStart itself: none of these targets lies away from
    // kStart along x or z.
    for (const Vector3 target : {Vector3{10.0f, 30.0f, -10.0f}, Vector3{10.0f, -3.0f, -10.0f}, kStart}) {
        CCharacter missile;
        missile.vPos = kStart;
        missile.matWorld.SetRotationY(0.7f);
        const Matrix4x4 before = missile.matWorld;
        // The move fields are set by hand so that the target can be any point in space, not a
        // cell.
        missile.bMoving = 1;
        missile.nMoveMode = 1;
        missile.dwMoveStartTime = g_dwCurTime;
        missile.dwMoveDuration = 500;
        missile.fStep = 2.0f;
        missile.vMoveTarget = target;
        missile.UpdateMove();
        missile.UpdateTransform();
        EXPECT_TRUE(Finite(missile.matWorld));
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                EXPECT_FLOAT_EQ(missile.matWorld.m[r][c], before.m[r][c]) << r << "," << c;
        }
        // The translation row follows the position while the 3 × 3 part keeps the rotation.
        EXPECT_FLOAT_EQ(missile.matWorld.m[3][0], missile.vPos.x);
        EXPECT_FLOAT_EQ(missile.matWorld.m[3][1], missile.vPos.y);
        EXPECT_FLOAT_EQ(missile.matWorld.m[3][2], missile.vPos.z);
        EXPECT_TRUE(std::isfinite(missile.vPos.x) && std::isfinite(missile.vPos.y) && std::isfinite(missile.vPos.z));
    }
    // On its target a homing missile makes no step.
    CCharacter onTarget;
    onTarget.vPos = kStart;
    onTarget.vMoveTarget = kStart;
    onTarget.bMoving = 1;
    onTarget.nMoveMode = 1;
    onTarget.dwMoveStartTime = g_dwCurTime;
    onTarget.dwMoveDuration = 500;
    onTarget.fStep = 2.0f;
    onTarget.UpdateMove();
    EXPECT_FLOAT_EQ(onTarget.vPos.x, kStart.x);
    EXPECT_FLOAT_EQ(onTarget.vPos.y, kStart.y);
}

} // namespace
