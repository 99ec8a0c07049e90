/*
 * Checks Matrix4x4 against double-precision RefMatrix expectations. The matrices act on row
 * vectors, with the translation in the fourth row, so a product applies its left matrix first. The
 * rotation tests use the TableMathTest fixture, here called MatrixTest, because the engine's
 * rotations read the sine table built in its SetUp. Angles are chosen on steps of pi/256 so that
 * the tolerances stay near float rounding. Many tests start from Sevens, so any element an
 * operation does not write stays 7 and shows in the comparison, and several expectations pin down
 * the directions and layouts as the code has them.
 */
#include <cmath>

#include "MathTestSupport.h"

namespace QuorGameEngine::MathTest {
namespace {

using MatrixTest = TableMathTest;

// Widens each float element to double, so that a computed matrix can serve as an expected value or
// enter RefMatrix products.
RefMatrix RefOf(const Matrix4x4& m)
{
    RefMatrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = m.m[i][j];
        }
    }
    return r;
}

// Sixteen sevens, to see which elements an operation writes.
Matrix4x4 Sevens()
{
    Matrix4x4 m;
    for (auto& row : m.m) {
        for (float& v : row) {
            v = 7.0f;
        }
    }
    return m;
}

// Holds 1 to 16 row by row, so element (i, j) is 4i + j + 1; for example (1, 2) is 7.
const Matrix4x4 kCounting(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);

TEST(MatrixBasicsTest, ConstructionAndElementAccess)
{
    ExpectNear(Matrix4x4(), RefMatrix(), 0.0, "default is identity");
    EXPECT_EQ(kCounting(1, 2), 7.0f); // m23
    EXPECT_EQ(kCounting(3, 0), 13.0f); // m41, the translation row
    const float values[16] = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    const Matrix4x4 fromArray(values);
    EXPECT_EQ(fromArray(0, 0), 16.0f);
    EXPECT_EQ(fromArray(3, 3), 1.0f);
    // The pointer conversion exposes row-major storage: index 6 is row 1, column 2.
    const float* flat = kCounting;
    EXPECT_EQ(flat[6], 7.0f);
    Matrix4x4 m = kCounting;
    m.Zero();
    ExpectNear(m, Ref({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0.0, "Zero");
    m.Identity();
    ExpectNear(m, RefMatrix(), 0.0, "Identity");
}

TEST(MatrixBasicsTest, ProductAppliesTheLeftMatrixFirst)
{
    // Worked entry: row 1 times column 1 is 1·1 + 2·5 + 3·9 + 4·13 = 90.
    ExpectNear(kCounting * kCounting,
               Ref({90, 100, 110, 120, 202, 228, 254, 280, 314, 356, 398, 440, 426, 484, 542, 600}), 0.0,
               "counting squared");
    Matrix4x4 translate;
    translate(3, 0) = 1;
    translate(3, 1) = 2;
    translate(3, 2) = 3;
    Matrix4x4 scale;
    scale.SetScale(2.0f);
    // The translation row (1, 2, 3) is doubled to (2, 4, 6), so the left matrix, the move, is
    // applied first and the scale then applies to its result.
    ExpectNear(translate * scale, Ref({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1}), 0.0, "move, then scale");
    ExpectNear(scale * translate, Ref({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}), 0.0, "scale, then move");
    Matrix4x4 self = kCounting;
    // Both operands are the same object, and the product must still equal the product of two
    // separate copies.
    self *= self;
    ExpectNear(self, RefOf(kCounting * kCounting), 0.0, "in place with itself");
}

// A pointer to one of the single-axis rotation setters, a point, and where a quarter turn must
// send that point.
struct AxisCase {
    const char* name;
    void (Matrix4x4::*rotate)(float);
    Vector3 in;
    Vector3 out;
};

TEST_F(MatrixTest, QuarterTurnsOfTheUnitAxes)
{
    const float quarter = kPiF / 2;
    const AxisCase cases[] = {
        {"X turns y to z", &Matrix4x4::SetRotationX, {0, 1, 0}, {0, 0, 1}},
        {"X turns z to -y", &Matrix4x4::SetRotationX, {0, 0, 1}, {0, -1, 0}},
        {"X keeps x", &Matrix4x4::SetRotationX, {1, 0, 0}, {1, 0, 0}},
        // kept: SetRotationY turns the other way round from X, Z and the quaternions
        {"Y turns x to z", &Matrix4x4::SetRotationY, {1, 0, 0}, {0, 0, 1}},
        {"Y turns z to -x", &Matrix4x4::SetRotationY, {0, 0, 1}, {-1, 0, 0}},
        {"Y keeps y", &Matrix4x4::SetRotationY, {0, 1, 0}, {0, 1, 0}},
        {"Z turns x to y", &Matrix4x4::SetRotationZ, {1, 0, 0}, {0, 1, 0}},
        {"Z turns y to -x", &Matrix4x4::SetRotationZ, {0, 1, 0}, {-1, 0, 0}},
        {"Z keeps z", &Matrix4x4::SetRotationZ, {0, 0, 1}, {0, 0, 1}},
    };
    for (const AxisCase& c : cases) {
        Matrix4x4 m = Sevens();
        (m.*c.rotate)(quarter);
        Vector3 p = c.in;
        // TransformCoord overwrites p with its transformed position.
        TransformCoord(p, m);
        ExpectNear(p, c.out, kTableTolerance, c.name);
        // everything outside the rotation is rewritten
        EXPECT_EQ(m(3, 0), 0.0f) << c.name;
        EXPECT_EQ(m(0, 3), 0.0f) << c.name;
        EXPECT_EQ(m(3, 3), 1.0f) << c.name;
    }
}

TEST_F(MatrixTest, SingleAxisRotationsMatchTheReferenceTurns)
{
    // The same 37-step angle in double for the reference and in float for the engine.
    const double a = 37 * kPi / 256;
    const float af = TableAngle(37);
    Matrix4x4 m;
    m.SetRotationX(af);
    ExpectNear(m, TurnX(a), 1e-6, "X");
    m.SetRotationY(af);
    // The reference is TurnY of -a because SetRotationY turns the other way round.
    ExpectNear(m, TurnY(-a), 1e-6, "Y");
    m.SetRotationZ(af);
    ExpectNear(m, TurnZ(a), 1e-6, "Z");
}

TEST_F(MatrixTest, EulerMatrixTurnsXAndZBackwards)
{
    // Steps include no turn, 64-step turns of pi/4 about each axis alone, negative steps, and a
    // full 256-step turn of pi.
    const int steps[][3] = {{0, 0, 0}, {64, 0, 0}, {0, 64, 0}, {0, 0, 64}, {30, -71, 113}, {-200, 17, 256}};
    for (const auto& s : steps) {
        const double ex = s[0] * kPi / 256;
        const double ey = s[1] * kPi / 256;
        const double ez = s[2] * kPi / 256;
        Matrix4x4 m = Sevens();
        m.SetRotationEuler(Vector3(TableAngle(s[0]), TableAngle(s[1]), TableAngle(s[2])));
        // In row-vector order the X turn applies first, then Y, then Z, with the X and Z angles
        // negated.
        ExpectNear(m, TurnX(-ex) * TurnY(ey) * TurnZ(-ez), 2e-6,
                   "steps " + std::to_string(s[0]) + " " + std::to_string(s[1]) + " " + std::to_string(s[2]));
    }
}

TEST_F(MatrixTest, EulerQuaternionAgreesWithTheEulerMatrixMirroredInY)
{
    // Angles on every other table step, so the quaternion's half angles land on the table too.
    const int steps[][3] = {{64, 0, 0}, {0, 64, 0}, {0, 0, 64}, {30, -70, 114}, {-200, 18, 256}, {128, 128, 128}};
    // Diagonal (1, -1, 1, 1); conjugating a matrix by it negates each element with exactly one
    // index on y.
    const RefMatrix mirror = Ref({1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    for (const auto& s : steps) {
        const Vector3 e(TableAngle(s[0]), TableAngle(s[1]), TableAngle(s[2]));
        const std::string name =
            "steps " + std::to_string(s[0]) + " " + std::to_string(s[1]) + " " + std::to_string(s[2]);
        Matrix4x4 fromQuaternion = Sevens();
        fromQuaternion.SetRotationQuaternion(Quaternion(e));
        // The quaternion built from the Euler angles matches the turns X, Y and Z in that order,
        // with no angles negated.
        ExpectNear(fromQuaternion, TurnX(s[0] * kPi / 256) * TurnY(s[1] * kPi / 256) * TurnZ(s[2] * kPi / 256), 4e-6,
                   name);
        Matrix4x4 euler;
        euler.SetRotationEuler(e);
        ExpectNear(fromQuaternion, mirror * RefOf(euler) * mirror, 4e-6, name);
    }
}

TEST_F(MatrixTest, AxisAngleWritesOnlyTheRotationPart)
{
    Matrix4x4 m = Sevens();
    // The axis (0, 0, 5) is not of unit length, yet the result must equal the unit quarter turn
    // about z.
    m.SetRotationAxisAngle(Vector3(0, 0, 5), kPiF / 2);
    RefMatrix expected = TurnZ(kPi / 2);
    for (int i = 0; i < 4; ++i) {
        // Sevens left the fourth row and column at 7, and this rotation must not write them.
        expected.m[i][3] = 7;
        expected.m[3][i] = 7;
    }
    ExpectNear(m, expected, kTableTolerance, "z axis");
    m.SetRotationAxisAngle(Vector3(0, 1, 0), TableAngle(40));
    Matrix4x4 y;
    // A turn about +y matches SetRotationY of the negated angle, so the axis-angle form turns the
    // same way as TurnY.
    y.SetRotationY(-TableAngle(40));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(m(i, j), y(i, j), kTableTolerance) << "y axis element " << i << j;
        }
    }
}

TEST_F(MatrixTest, AxisAngleAboutTheDiagonalCyclesTheAxes)
{
    // a third of a turn about (1, 1, 1); 2 pi / 3 falls between table steps, so allow one step
    Matrix4x4 m;
    // A third of a turn about (1, 1, 1) sends x to y, y to z and z to x.
    m.SetRotationAxisAngle(Vector3(1, 1, 1), 2 * kPiF / 3);
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        Vector3 p = axes[i];
        TransformCoord(p, m);
        ExpectNear(p, axes[(i + 1) % 3], 0.01f, "axis " + std::to_string(i));
    }
}

TEST_F(MatrixTest, QuaternionMatrixAndItsFlippedForm)
{
    const Quaternion q = Quaternion(Vector3(0, 0, 1), kPiF / 2);
    Matrix4x4 m = Sevens();
    m.SetRotationQuaternion(q);
    ExpectNear(m, TurnZ(kPi / 2), kTableTolerance, "full matrix");

    Matrix4x4 flipped = Sevens();
    // With flip true the rotation's 3x3 is negated, and the fourth row and column, including m44,
    // stay 7.
    flipped.SetRotationQuaternion_Flip(q, true);
    RefMatrix expected = TurnZ(kPi / 2);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            expected.m[i][j] = -expected.m[i][j];
        }
        expected.m[i][3] = 7;
        expected.m[3][i] = 7;
    }
    expected.m[3][3] = 7;
    ExpectNear(flipped, expected, kTableTolerance, "flipped");
    Matrix4x4 unflipped = Sevens();
    unflipped.SetRotationQuaternion_Flip(q, false);
    // Without the flip, m12 of a quarter turn about z is sin(pi/2) = 1, and m44 still holds 7, so
    // neither form writes it.
    EXPECT_NEAR(unflipped(0, 1), 1.0f, kTableTolerance);
    EXPECT_EQ(unflipped(3, 3), 7.0f);
}

TEST_F(MatrixTest, RotationTargetKeepsItsTranslationInTheFourthColumn)
{
    Matrix4x4 m;
    m.SetRotationTarget(Vector3(1, 2, 3), Vector3(1, 2, 13));
    // From (1, 2, 3) looking along +z the rotation is the identity, and the negated position sits
    // in the fourth column (m14, m24, m34) rather than the fourth row.
    ExpectNear(m, Ref({1, 0, 0, -1, 0, 1, 0, -2, 0, 0, 1, -3, 0, 0, 0, 1}), 1e-7, "looking along +z");
    m.SetRotationTarget(Vector3(0, 0, 0), Vector3(5, 0, 0));
    ExpectNear(m, Ref({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}), 1e-7, "looking along +x");
}

TEST(MatrixBasicsTest, ScaleTransposeAndColumns)
{
    Matrix4x4 m = Sevens();
    // The vector form clears every element outside the diagonal, including those set to 7.
    m.SetScale(Vector3(2, 3, 4));
    ExpectNear(m, Ref({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}), 0.0, "scale vector");
    // GetScale reads the three diagonal elements back.
    EXPECT_EQ(m.GetScale(), Vector3(2, 3, 4));
    m.SetScale(5.0f);
    ExpectNear(m, Ref({5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1}), 0.0, "uniform scale");

    Matrix4x4 t = kCounting;
    t.Transpose();
    ExpectNear(t, Ref({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}), 0.0, "transpose");

    // The three getters read columns 1, 2 and 3 of the first three rows; for example the right
    // vector is (m11, m21, m31) = (1, 5, 9).
    EXPECT_EQ(kCounting.GetVM_Right(), Vector3(1, 5, 9));
    EXPECT_EQ(kCounting.GetVM_Up(), Vector3(2, 6, 10));
    EXPECT_EQ(kCounting.GetVM_View(), Vector3(3, 7, 11));
}

TEST(MatrixBasicsTest, DeterminantAndInverseUseTheAffinePartOnly)
{
    // the 3x3 (1 2 3 / 0 1 4 / 5 6 0) has determinant 1 and inverse (-24 18 5 / 20 -15 -4 / -5 4 1)
    const Matrix4x4 m(1, 2, 3, 9, 0, 1, 4, 9, 5, 6, 0, 9, 1, 2, 3, 9);
    EXPECT_FLOAT_EQ(m.Determinant(), 1.0f);
    // Diagonal 2, 3 and 4 give 2·3·4 = 24, with the 9s playing no part.
    EXPECT_FLOAT_EQ(Matrix4x4(2, 0, 0, 9, 0, 3, 0, 9, 0, 0, 4, 9, 9, 9, 9, 9).Determinant(), 24.0f);
    // fourth row: -(1, 2, 3) x inverse = (-1, 0, 0)
    const RefMatrix expected = Ref({-24, 18, 5, 0, 20, -15, -4, 0, -5, 4, 1, 0, -1, 0, 0, 1});
    ExpectNear(m.GetInverse(), expected, 1e-5, "GetInverse");
    Matrix4x4 inPlace = m;
    inPlace.Inverse();
    ExpectNear(inPlace, expected, 1e-5, "Inverse");
}

TEST_F(MatrixTest, InverseUndoesAnAffineTransform)
{
    Matrix4x4 rotate;
    rotate.SetRotationEuler(Vector3(0.3f, -1.2f, 2.0f));
    Matrix4x4 scale;
    scale.SetScale(Vector3(2, 0.5f, 3));
    Matrix4x4 move;
    move(3, 0) = 10;
    move(3, 1) = -4;
    move(3, 2) = 0.5f;
    // Applied to a row vector: scale first, then rotate, then move.
    const Matrix4x4 m = scale * rotate * move;
    ExpectNear(m * m.GetInverse(), RefMatrix(), 1e-5, "m x inverse");
    const Vector3 p(3, -2, 7);
    Vector3 q = p;
    TransformCoord(q, m);
    // Multiplying by the inverse must bring q back to p within 1e-4.
    TransformCoord(q, m.GetInverse());
    ExpectNear(q, p, 1e-4f, "round trip");
}

TEST(MatrixBasicsTest, InverseOfASingularMatrixIsNotFinite)
{
    Matrix4x4 flat;
    // A zero y scale gives a determinant of 0, and the inverse's elements come out infinite or
    // NaN.
    flat.SetScale(Vector3(1, 0, 1));
    const Matrix4x4 inverse = flat.GetInverse();
    EXPECT_FALSE(std::isfinite(inverse(0, 0)));
    EXPECT_FALSE(std::isfinite(inverse(1, 1)));
}

TEST_F(MatrixTest, ViewMatrixOfKnownCameras)
{
    {
        Matrix4x4 view = Sevens();
        Vector3 up(0, 1, 0);
        view.SetViewMatrix(Vector3(0, 0, -10), Vector3(0, 0, 0), up);
        // From (0, 0, -10) toward the origin the rotation is the identity and the translation row
        // is (0, 0, 10); the fourth column keeps its 7s.
        RefMatrix expected = Ref({1, 0, 0, 7, 0, 1, 0, 7, 0, 0, 1, 7, 0, 0, 10, 1});
        ExpectNear(view, expected, 1e-6, "behind the origin; the fourth column is not written");
    }
    {
        Matrix4x4 view;
        Vector3 up(0, 2, 0);
        view.SetViewMatrix(Vector3(10, 0, 0), Vector3(0, 0, 0), up);
        // the camera looks along -x; its right is +z
        ExpectNear(view, Ref({0, 0, -1, 0, 0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 10, 1}), 1e-6, "up of length 2");
        // The matrix holds 2 at m22, taken from up before scaling, while up itself ends at unit
        // length.
        EXPECT_EQ(up, Vector3(0, 1, 0)) << "up is normalised in place";
        Vector3 p(0, 0, 5);
        TransformCoord(p, view);
        // Looking along -x from x = 10, the point at z = 5 lies 5 to the right and 10 ahead.
        ExpectNear(p, {5, 0, 10}, 1e-6f, "a point to the camera's right");
    }
    {
        Matrix4x4 view;
        Vector3 up(0, 1, 1);
        view.SetViewMatrix(Vector3(0, 0, 0), Vector3(0, 0, 1), up);
        // up leans 45 degrees toward the view: x shrinks to sin 45, y is taken from up as passed
        const double s = std::sqrt(0.5);
        ExpectNear(view, Ref({s, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), 1e-6, "leaning up");
        // up (0, 1, 1) is scaled to length 1, giving sqrt(0.5) in y and z.
        ExpectNear(up, {0, static_cast<float>(s), static_cast<float>(s)}, 1e-7f, "up normalised");
    }
}

TEST_F(MatrixTest, ViewMatrixWithUpAlongTheViewIsDegenerate)
{
    Matrix4x4 view;
    Vector3 up(0, 0, 3);
    view.SetViewMatrix(Vector3(0, 0, 0), Vector3(0, 0, 1), up);
    // When up is parallel to the view, the cross product is zero, so the right and up columns have
    // length zero.
    EXPECT_EQ(view.GetVM_Right().GetLength(), 0.0f);
    EXPECT_EQ(view.GetVM_Up().GetLength(), 0.0f);
}

TEST_F(MatrixTest, PerspectiveProjectionScalesXByTheAspect)
{
    Matrix4x4 p = Sevens();
    p.SetProjectionMatrix(kPiF / 2, 0.75f, 1.0f, 101.0f);
    // cot(45°) = 1 gives m22 = 1 and m11 = 0.75 · 1. Then m33 = 101/100 = 1.01, m43 = -1·101/100 =
    // -1.01, and m34 = 1 carries the depth into w.
    ExpectNear(p, Ref({0.75, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01, 1, 0, 0, -1.01, 0}), 2e-6, "90 degrees, 3:4");
    // 60 degrees falls between table steps: cot(30 degrees) within one step
    p.SetProjectionMatrix(kPiF / 3, 1.0f, 2.0f, 10.0f);
    EXPECT_NEAR(p(1, 1), std::sqrt(3.0), 0.03);
    // 10 / (10 - 2) = 1.25 for m33, and -2·10 / 8 = -2.5 for m43.
    EXPECT_FLOAT_EQ(p(2, 2), 1.25f);
    EXPECT_FLOAT_EQ(p(3, 2), -2.5f);
}

TEST(MatrixBasicsTest, OrthogonalProjection)
{
    Matrix4x4 p = Sevens();
    p.SetProjectionMatrix_Orthgonal(800, 400, 1, 11);
    // 2/800 = 0.0025, 2/400 = 0.005 and 1/(11 - 1) = 0.1; m43 stays 0 and m44 is 1.
    ExpectNear(p, Ref({0.0025, 0, 0, 0, 0, 0.005, 0, 0, 0, 0, 0.1, 0, 0, 0, 0, 1}), 1e-8, "800 x 400");
}

TEST(MatrixBasicsTest, MirrorMatrixFillsTheRowsAsGiven)
{
    Matrix4x4 m;
    m.SetMirrorMatrix(Plane3(0, 1, 0, -2));
    // For the plane (a, b, c, d) = (0, 1, 0, -2), row i of the upper part is -2·n_i·(a, b, c) and
    // the fourth row is -2·d·(a, b, c). So m22 = -2 and m42 = 4, and no 1 is added on the
    // diagonal.
    ExpectNear(m, Ref({0, 0, 0, 0, 0, -2, 0, 0, 0, 0, 0, 0, 0, 4, 0, 1}), 0.0, "plane y = 2");
    m.SetMirrorMatrix(Plane3(1, 2, 3, 4));
    ExpectNear(m, Ref({-2, -4, -6, 0, -4, -8, -12, 0, -6, -12, -18, 0, -8, -16, -24, 1}), 0.0, "plane 1 2 3 4");
}

struct TransformCase {
    const char* name;
    Vector3 in;
    Vector3 out;
};

TEST_F(MatrixTest, TransformCoordIsAffineWithoutDivision)
{
    Matrix4x4 m;
    m.SetRotationZ(kPiF / 2);
    m(3, 0) = 10;
    m(3, 1) = 20;
    m(3, 2) = 30;
    m(0, 3) = 5; // the fourth column and m44 play no part
    m(3, 3) = 2;
    // Worked case: (1, 2, 3) is turned to (-2, 1, 3), and the translation row then gives (8, 21,
    // 33); w is never divided out.
    const TransformCase cases[] = {
        {"origin", {0, 0, 0}, {10, 20, 30}},  {"x axis", {1, 0, 0}, {10, 21, 30}}, {"y axis", {0, 2, 0}, {8, 20, 30}},
        {"z axis", {0, 0, -3}, {10, 20, 27}}, {"mixed", {1, 2, 3}, {8, 21, 33}},
    };
    for (const TransformCase& c : cases) {
        Vector3 p = c.in;
        TransformCoord(p, m);
        ExpectNear(p, c.out, 2e-6f, c.name);
    }
}

TEST_F(MatrixTest, ViewTimesProjectionOfAKnownCamera)
{
    Matrix4x4 view;
    Vector3 up(0, 1, 0);
    view.SetViewMatrix(Vector3(0, 0, -10), Vector3(0, 0, 0), up);
    Matrix4x4 projection;
    projection.SetProjectionMatrix(kPiF / 2, 0.75f, 1.0f, 101.0f);
    // (2, 3, 0) is (2, 3, 10) to the camera; clip x = 0.75 x, y, z = 1.01 (depth - 1), w = depth
    Vector3 p(2, 3, 0);
    // View applies first, then projection.
    TransformCoord(p, view * projection);
    // Clip z is 1.01·(10 - 1) = 9.09, and x and y are left undivided by w = 10.
    ExpectNear(p, {1.5f, 3.0f, 9.09f}, 2e-5f, "clip position");
}

} // namespace
} // namespace QuorGameEngine::MathTest
