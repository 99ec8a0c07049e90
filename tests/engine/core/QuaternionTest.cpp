/*
 * Checks the engine's Quaternion against unit quaternions worked out in double precision:
 * axis-angle construction, the Hamilton product, composition from Euler angles and spherical
 * interpolation. Table-driven cases run through both the constructor and the setter or operator
 * form, so the two paths must agree. Turn is the double-precision reference, narrowed to float
 * only at the end. Angles are chosen with TableAngle, and each TableAngle(n) is matched against
 * n·π/256, so the expected values land on the table steps that the engine's trigonometry uses.
 */
#include <cmath>

#include "MathTestSupport.h"

namespace QuorGameEngine::MathTest {
namespace {

using QuaternionTest = TableMathTest;

// Unit quaternion of a turn about a unit axis, in double.
Quaternion Turn(double ax, double ay, double az, double angle)
{
    // The half angle goes into the components. For a half turn about y, sin(π/2) = 1 and cos(π/2)
    // = 0 give (0, 1, 0, 0), the first axis-angle case.
    const double s = std::sin(angle / 2);
    return {static_cast<float>(ax * s), static_cast<float>(ay * s), static_cast<float>(az * s),
            static_cast<float>(std::cos(angle / 2))};
}

struct AxisAngleCase {
    const char* name;
    Vector3 axis;
    float angle;
    Quaternion expected;
};

TEST_F(QuaternionTest, AxisAngleUsesTheNormalisedAxisAndHalfTheAngle)
{
    // Axes of length 2 and 3 show that the axis is normalised first. 170 steps of π/256 is about
    // 0.66π, roughly a third of a full turn.
    const AxisAngleCase cases[] = {
        {"y axis of length 2, half turn", {0, 2, 0}, kPiF, {0, 1, 0, 0}},
        {"x axis, quarter turn", {1, 0, 0}, kPiF / 2, Turn(1, 0, 0, kPi / 2)},
        {"z axis of length 3, minus quarter turn", {0, 0, 3}, -kPiF / 2, Turn(0, 0, 1, -kPi / 2)},
        {"diagonal, a third of a turn",
         {1, 1, 0},
         TableAngle(170),
         Turn(1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0, 170 * kPi / 256)},
        {"no turn", {0, 1, 0}, 0.0f, {0, 0, 0, 1}},
    };
    for (const AxisAngleCase& c : cases) {
        ExpectNear(Quaternion(c.axis, c.angle), c.expected, kTableTolerance, c.name);
        // Starting from all 9s makes SetAxisAngle overwrite every component, including w.
        Quaternion q(9, 9, 9, 9);
        q.SetAxisAngle(c.axis, c.angle);
        ExpectNear(q, c.expected, kTableTolerance, c.name);
    }
}

TEST_F(QuaternionTest, AxisAnglesAreQuantisedToTheTableStep)
{
    // half of 0.01 radians is below half a step: no turn at all
    ExpectNear(Quaternion(Vector3(0, 1, 0), 0.01f), {0, 0, 0, 1}, 0.0f);
}

struct ProductCase {
    const char* name;
    Quaternion a;
    Quaternion b;
    Quaternion product;
};

TEST_F(QuaternionTest, HamiltonProductOfThisAndTheArgument)
{
    // General case, with w last: w = 4·8 − (1·5 + 2·6 + 3·7) = −6. The vector part is 4·(5,6,7) +
    // 8·(1,2,3) + (1,2,3)×(5,6,7) = (20,24,28) + (8,16,24) + (−4,8,−4) = (24,48,48).
    const ProductCase cases[] = {
        {"i j = k", {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
        {"j i = -k", {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, -1, 0}},
        {"j k = i", {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}},
        {"i i = -1", {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, -1}},
        {"identity first", {0, 0, 0, 1}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"general", {1, 2, 3, 4}, {5, 6, 7, 8}, {24, 48, 48, -6}},
    };
    for (const ProductCase& c : cases) {
        // Zero tolerance holds because every case uses small integers that float represents
        // exactly.
        ExpectNear(c.a * c.b, c.product, 0.0f, c.name);
        Quaternion q = c.a;
        q *= c.b;
        ExpectNear(q, c.product, 0.0f, c.name);
    }
}

TEST_F(QuaternionTest, ProductRotatesByTheArgumentFirstForRowVectors)
{
    // row vectors apply the left matrix first: matrix(a b) = matrix(b) x matrix(a)
    const double alpha = 0.4;
    const double beta = -1.1;
    Matrix4x4 m;
    m.SetRotationQuaternion(Turn(1, 0, 0, alpha) * Turn(0, 0, 1, beta));
    ExpectNear(m, TurnZ(beta) * TurnX(alpha), 1e-6);
}

TEST_F(QuaternionTest, EulerAnglesOnOneAxisGiveTheHalfAngleTurn)
{
    const float a = TableAngle(64); // a quarter turn: half angles land on the table
    ExpectNear(Quaternion(Vector3(a, 0, 0)), Turn(1, 0, 0, kPi / 4), kTableTolerance, "x");
    ExpectNear(Quaternion(Vector3(0, a, 0)), Turn(0, 1, 0, kPi / 4), kTableTolerance, "y");
    ExpectNear(Quaternion(Vector3(0, 0, a)), Turn(0, 0, 1, kPi / 4), kTableTolerance, "z");
}

TEST_F(QuaternionTest, EulerAnglesComposeAsZThenYThenXProducts)
{
    // Each triple is x, y and z in table steps of π/256. The expected quaternion multiplies the z
    // turn first, then y, then x.
    const int steps[][3] = {{32, -64, 96}, {-160, 40, 12}, {250, 128, -34}};
    for (const auto& s : steps) {
        const Vector3 e(TableAngle(s[0]), TableAngle(s[1]), TableAngle(s[2]));
        const Quaternion expected =
            Turn(0, 0, 1, s[2] * kPi / 256) * Turn(0, 1, 0, s[1] * kPi / 256) * Turn(1, 0, 0, s[0] * kPi / 256);
        Quaternion q;
        q.SetEuler(e);
        ExpectNear(q, expected, 1e-5f, "steps " + std::to_string(s[0]) + " " + std::to_string(s[1]));
    }
}

TEST_F(QuaternionTest, SlerpFollowsTheArcAndItsEnds)
{
    const Quaternion from(0, 0, 0, 1);
    const Quaternion to = Turn(0, 0, 1, kPi / 2);
    // Halfway from no turn to a quarter turn about z is an eighth turn, and a quarter of the way
    // is a sixteenth turn (π/8 as a full angle).
    ExpectNear(from.Slerp(to, 0.5f), Turn(0, 0, 1, kPi / 4), 1e-6f, "half-way");
    ExpectNear(from.Slerp(to, 0.25f), Turn(0, 0, 1, kPi / 8), 1e-6f, "quarter");
    ExpectNear(from.Slerp(to, 0.0f), from, 1e-7f, "start");
    ExpectNear(from.Slerp(to, 1.0f), to, 1e-7f, "end");
}

TEST_F(QuaternionTest, SlerpTakesTheShorterArcForANegativeDotProduct)
{
    const Quaternion from(0, 0, 0, 1);
    const Quaternion negated = Turn(0, 0, 1, kPi / 4) * -1.0f; // the same rotation, other sign
    // The dot product with the identity is −cos(π/8), which is negative. Slerp flips one sign, so
    // the halfway result is the positive eighth turn rather than a path the long way round.
    ExpectNear(from.Slerp(negated, 0.5f), Turn(0, 0, 1, kPi / 8), 1e-6f);
    ExpectNear(from.Slerp(negated, 1.0f), Turn(0, 0, 1, kPi / 4), 1e-7f);
}

TEST_F(QuaternionTest, SlerpBlendsLinearlyWhenTheQuaternionsAreNearlyEqual)
{
    const Quaternion from(0, 0, 0, 1);
    // dot product cos(0.005) = 0.9999875: above 0.9999, so a plain blend that is not normalised
    const Quaternion near = Turn(0, 0, 1, 0.01);
    const Quaternion blend = from.Slerp(near, 0.5f);
    // A linear midpoint of two unit quaternions 0.005 apart in 4D has length cos(0.0025), just
    // under 1. That proves the blend was not renormalised.
    EXPECT_NEAR(blend.GetLength(), std::cos(0.0025), 2e-7);
    EXPECT_LT(blend.GetLength(), 0.999999f);
    EXPECT_NEAR(blend.z, 0.5 * std::sin(0.005), 1e-8);
    // dot product cos(0.02) = 0.9998: spherical, so the result keeps unit length
    const Quaternion apart = Turn(0, 0, 1, 0.04);
    const Quaternion arc = from.Slerp(apart, 0.5f);
    // With a dot product of 0.9998 the spherical path is taken, so the midpoint is the exact 0.02
    // turn at unit length.
    EXPECT_NEAR(arc.GetLength(), 1.0, 2e-7);
    ExpectNear(arc, Turn(0, 0, 1, 0.02), 1e-7f);
}

} // namespace
} // namespace QuorGameEngine::MathTest
