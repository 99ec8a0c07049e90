// Facing, cells and distances of a movable object in the server's degrees and cells.
#include <gtest/gtest.h>

#include <cmath>

#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "world/WorldObject.h"

namespace {

// Each test starts from a freshly built sine table and a frame scale of 1.0, so neither depends on
// what an earlier test left behind.
class MovableObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QuorGameEngine::BuildSinTable();
        QuorGameEngine::g_fFrameScale = 1.0f;
    }
};

TEST_F(MovableObjectTest, DegreesBecomeAFacingAndBack)
{
    // Every whole degree comes back as it went in (180, 270 and 359 included, which the
    // single-precision constants put just below the whole number).
    struct Case {
        WORD degrees;
        float facing;
        short back;
    };
    // The facing is (90 - degrees) in radians, so 0 gives about pi/2, 90 gives 0 and 359 gives
    // -269 * 0.01745329 = -4.6949; 360 and 450 wrap to 0 and 90 before the conversion, which is
    // why they read back as 0 and 90.
    const Case cases[] = {
        {0, 1.5707961f, 0},      {360, 1.5707961f, 0},    {450, 0.0f, 90},         {90, 0.0f, 90},
        {180, -1.5707961f, 180}, {270, -3.1415923f, 270}, {359, -4.6949353f, 359}, {1, 1.5533428f, 1},
    };
    for (const Case& k : cases) {
        CMovableObject o;
        o.SetDirection(k.degrees);
        EXPECT_NEAR(o.fFacing, k.facing, 1e-5f) << k.degrees;
        short back = -1;
        o.GetDirection(&back);
        EXPECT_EQ(back, k.back) << k.degrees;
    }
    // The same object is reused for the sweep, so each round trip must hold whatever facing the
    // previous degree left behind.
    CMovableObject o;
    for (int degrees = 0; degrees < 360; ++degrees) {
        o.SetDirection(static_cast<WORD>(degrees));
        short back = -1;
        o.GetDirection(&back);
        EXPECT_EQ(back, degrees);
    }
}

TEST_F(MovableObjectTest, TurningRecordsTheShorterWayAndItDecays)
{
    CMovableObject o;
    // From 350 to 10 the turn goes through 0: 20 degrees, stored in radians.
    o.SetDirection(350);
    o.SetDirection(10);
    EXPECT_NEAR(o.fTurnLeft, 20.0f * 0.01745329f, 1e-4f) << "20 degrees, not 340";
    o.fTurnLeft = 1.0f;
    // Each UpdateTransform takes 0.41887903 off the remaining turn and stops at zero: 1.0 becomes
    // 0.581, then 0.162, then 0, and it stays 0.
    const float left[] = {1.0f - 0.41887903f, 1.0f - 2 * 0.41887903f, 0.0f, 0.0f};
    for (float expected : left) {
        o.UpdateTransform();
        EXPECT_NEAR(o.fTurnLeft, expected, 1e-5f);
    }
}

TEST_F(MovableObjectTest, FacingACellPointsTheForwardVectorAtIt)
{
    struct Case {
        WORD x;
        WORD z;
        short degrees;
        Vector3 forward;
    };
    // From cell (100, 100).
    const Case cases[] = {
        {110, 100, 0, {1, 0, 0}},
        {100, 110, 90, {0, 0, -1}},
        {90, 100, 180, {-1, 0, 0}},
        {100, 90, 270, {0, 0, 1}},
    };
    for (const Case& k : cases) {
        CMovableObject o;
        // World z is the negated cell z, so cell (100, 100) sits at z -100; the height plays no
        // part in the cell.
        o.vPos = {100.0f, 7.0f, -100.0f};
        // 0 degrees points toward larger cell x and 90 toward larger cell z, which is smaller
        // world z, matching the expected forward vectors.
        EXPECT_EQ(o.GetAngleTo({static_cast<float>(k.x), 0.0f, -static_cast<float>(k.z)}), k.degrees);
        EXPECT_EQ(o.fFacing, 0.0f) << "GetAngleTo does not turn";
        o.FaceCell(k.x, k.z);
        short degrees = -1;
        o.GetDirection(&degrees);
        EXPECT_EQ(degrees, k.degrees);
        Vector3 forward;
        EXPECT_EQ(o.GetForward(&forward), &forward);
        EXPECT_NEAR(forward.x, k.forward.x, 1e-3f) << k.degrees;
        EXPECT_NEAR(forward.z, k.forward.z, 1e-3f) << k.degrees;
        EXPECT_GT(o.GetSignedCellDistance(k.x, k.z), 0.0f) << "ahead";
        // Turned half round, the same cell lies 10 cells behind, so the signed distance is -10.
        o.SetDirection(static_cast<WORD>((k.degrees + 180) % 360));
        EXPECT_NEAR(o.GetSignedCellDistance(k.x, k.z), -10.0f, 1e-4f) << "behind";
    }
}

TEST_F(MovableObjectTest, TowardItsOwnCellTheFacingStays)
{
    // Straight above or below counts as its own place too: only the horizontal part matters.
    for (const Vector3 point : {Vector3{100.0f, 7.0f, -100.0f}, Vector3{100.0f, -30.0f, -100.0f}}) {
        CMovableObject o;
        o.vPos = {100.0f, 7.0f, -100.0f};
        // A pending turn is set so the test can show that facing its own cell leaves it untouched.
        o.SetDirection(45);
        o.fTurnLeft = 0.25f;
        EXPECT_EQ(o.GetAngleTo(point), 45);
        o.FacePoint(point);
        short degrees = -1;
        o.GetDirection(&degrees);
        EXPECT_EQ(degrees, 45);
        EXPECT_EQ(o.fTurnLeft, 0.25f) << "no turn recorded";
        o.FaceCell(100, 100);
        o.SetDestCell(100, 100);
        o.GetDirection(&degrees);
        EXPECT_EQ(degrees, 45);
    }
}

TEST_F(MovableObjectTest, CellsDistancesAndStepRatios)
{
    CMovableObject o;
    o.vPos = {12.7f, 3.0f, -40.2f};
    short x = 0;
    short z = 0;
    // Cells come from truncation with z negated first: 12.7 gives 12, and -40.2 gives 40.
    o.GetCell(&x, &z);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(z, 40);
    // Only x and z count: dx 3 and dz 4 give 5, even though the heights are 3 and 99.
    EXPECT_FLOAT_EQ(o.GetDistance({15.7f, 99.0f, -36.2f}), 5.0f) << "heights ignored";
    // The cell distance is measured from the exact position, not from its truncated cell: (15 -
    // 12.7, 44 - 40.2).
    EXPECT_NEAR(o.GetCellDistance(15, 44), std::hypot(2.3f, 3.8f), 1e-4f);

    // Standing on the last reported point: 1.0, and the new point is still recorded.
    CMovableObject still;
    still.vPos = {10.0f, 0.0f, -10.0f};
    still.vLastReported = {10.0f, 5.0f, -10.0f};
    // With no distance moved, the ratio falls back to 1.0; x and z are still updated, and y keeps
    // its old value.
    EXPECT_FLOAT_EQ(still.GetStepRatio(20, 10), 1.0f);
    EXPECT_FLOAT_EQ(still.vLastReported.x, 20.0f);
    EXPECT_FLOAT_EQ(still.vLastReported.y, 5.0f);
    // Half-way there: the new point is twice as far as the object has come.
    CMovableObject moving;
    moving.vLastReported = {0.0f, 0.0f, 0.0f};
    moving.vPos = {3.0f, 0.0f, 0.0f};
    // The new point is 6 away from the last report and the object has come 3, which gives 6 / 3 =
    // 2.
    EXPECT_FLOAT_EQ(moving.GetStepRatio(6, 0), 2.0f);
}

} // namespace
