// The D3DX matrix builders and vector transforms against the documented formulas, written
// out here with values worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "d3dx9/D3DX9Math.h"

namespace {

constexpr float kTolerance = 1e-5f;

void ExpectMatrixNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, float tolerance = kTolerance)
{
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned column = 0; column < 4; ++column) {
            EXPECT_NEAR(actual(row, column), expected(row, column), tolerance) << "element " << row + 1 << column + 1;
        }
    }
}

void ExpectVectorNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = kTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

D3DXMATRIX Identity()
{
    return D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

TEST(D3DXVector, ArithmeticIsComponentWise)
{
    const D3DXVECTOR3 a(1, 2, 3);
    const D3DXVECTOR3 b(4, -5, 0.5f);
    EXPECT_EQ(a + b, D3DXVECTOR3(5, -3, 3.5f));
    EXPECT_EQ(a - b, D3DXVECTOR3(-3, 7, 2.5f));
    EXPECT_EQ(a * 2.0f, D3DXVECTOR3(2, 4, 6));
    EXPECT_EQ(2.0f * a, D3DXVECTOR3(2, 4, 6));
    EXPECT_EQ(-a, D3DXVECTOR3(-1, -2, -3));
    D3DXVECTOR3 c = a;
    c += b;
    c *= 2.0f;
    EXPECT_EQ(c, D3DXVECTOR3(10, -6, 7));
    EXPECT_NE(a, D3DXVECTOR3(1, 2, 3.0001f));
    EXPECT_EQ(D3DXVECTOR3(), D3DXVECTOR3(0, 0, 0));
}

TEST(D3DXMatrix, SharesTheLayoutOfD3DMatrix)
{
    const D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const D3DMATRIX& plain = m;
    EXPECT_EQ(plain._12, 2.0f);
    EXPECT_EQ(plain._43, 15.0f);
    EXPECT_EQ(m(2, 3), 12.0f); // row 3, column 4
    const float* f = m;
    EXPECT_EQ(f[13], 14.0f);
    const D3DXMATRIX back(plain);
    EXPECT_EQ(back, m);
}

TEST(D3DXMatrix, IdentityTranslationAndScaling)
{
    D3DXMATRIX m;
    EXPECT_EQ(*D3DXMatrixIdentity(&m), Identity());
    EXPECT_EQ(*D3DXMatrixTranslation(&m, 1, 2, 3), D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1));
    EXPECT_EQ(*D3DXMatrixScaling(&m, 2, 3, 4), D3DXMATRIX(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1));
}

TEST(D3DXMatrix, MultiplyIsRowTimesColumnAndMayWriteOverItsInputs)
{
    const D3DXMATRIX a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const D3DXMATRIX b(2, 0, 0, 1, 0, 3, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1);
    // Element ij = sum over k of a_ik b_kj, e.g. row 1: (1*2 + 3*1, 2*3, 3*1, 1*1 + 4*1).
    const D3DXMATRIX expected(5, 6, 3, 5, 17, 18, 7, 13, 29, 30, 11, 21, 41, 42, 15, 29);
    D3DXMATRIX out;
    EXPECT_EQ(D3DXMatrixMultiply(&out, &a, &b), &out);
    EXPECT_EQ(out, expected);
    D3DXMATRIX alias = a;
    D3DXMatrixMultiply(&alias, &alias, &b);
    EXPECT_EQ(alias, expected);
    alias = b;
    D3DXMatrixMultiply(&alias, &a, &alias);
    EXPECT_EQ(alias, expected);
    EXPECT_EQ(a * b, expected);
}

TEST(D3DXMatrix, TranslationThenScalingAppliesTheTranslationFirst)
{
    D3DXMATRIX t;
    D3DXMATRIX s;
    D3DXMatrixTranslation(&t, 1, 2, 3);
    D3DXMatrixScaling(&s, 2, 2, 2);
    const D3DXMATRIX m = t * s;
    const D3DXVECTOR3 p(1, 1, 1);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    EXPECT_EQ(out, D3DXVECTOR3(4, 6, 8)); // (p + t) * 2
}

struct InverseCase {
    const char* name;
    D3DXMATRIX m;
    float determinant;
    D3DXMATRIX inverse; // worked by hand; all zero when only the product is checked
    bool inverseKnown;
};

class D3DXMatrixInverseCases : public testing::TestWithParam<InverseCase> {};

TEST_P(D3DXMatrixInverseCases, InverseTimesOriginalIsIdentity)
{
    const InverseCase& c = GetParam();
    D3DXMATRIX inverse;
    float determinant = 0;
    ASSERT_EQ(D3DXMatrixInverse(&inverse, &determinant, &c.m), &inverse);
    EXPECT_NEAR(determinant, c.determinant, std::abs(c.determinant) * 1e-5f);
    ExpectMatrixNear(inverse * c.m, Identity());
    ExpectMatrixNear(c.m * inverse, Identity());
    if (c.inverseKnown) {
        ExpectMatrixNear(inverse, c.inverse);
    }
    D3DXMATRIX inPlace = c.m;
    ASSERT_NE(D3DXMatrixInverse(&inPlace, nullptr, &inPlace), nullptr);
    ExpectMatrixNear(inPlace, inverse);
}

// 1 / tan(pi / 8) = 1 + sqrt(2); q = 1000 / 999.
const float kCot = 1.0f + std::sqrt(2.0f);
const float kQ = 1000.0f / 999.0f;

INSTANTIATE_TEST_SUITE_P(
    Matrices, D3DXMatrixInverseCases,
    testing::Values(
        InverseCase{"identity", Identity(), 1.0f, Identity(), true},
        // diag(2, 3, 4) with translation (5, 6, 7): the inverse scales by 1/2, 1/3, 1/4 and
        // moves by -(5/2, 6/3, 7/4).
        InverseCase{"scale_translate", D3DXMATRIX(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1), 24.0f,
                    D3DXMATRIX(0.5f, 0, 0, 0, 0, 1.0f / 3, 0, 0, 0, 0, 0.25f, 0, -2.5f, -2, -1.75f, 1), true},
        // A rotation about z by 90 degrees: its inverse is its transpose.
        InverseCase{"rotation", D3DXMATRIX(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), 1.0f,
                    D3DXMATRIX(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), true},
        // The perspective of near 1, far 1000, 45 degrees, aspect 1: not affine (m34 = 1,
        // m44 = 0); determinant = cot * cot * (q * 0 - 1 * (-q)) = cot^2 q.
        InverseCase{"perspective", D3DXMATRIX(kCot, 0, 0, 0, 0, kCot, 0, 0, 0, 0, kQ, 1, 0, 0, -kQ, 0), kCot* kCot* kQ,
                    D3DXMATRIX(), false},
        // Most elements in use; determinant by cofactor expansion along the first row, with
        // minors 7, 4 and 6: 2 * 7 - 1 * 4 + 0 - 1 * 6 = 4.
        InverseCase{"dense", D3DXMATRIX(2, 1, 0, 1, 1, 3, 1, 0, 0, 1, 2, 1, 1, 0, 1, 2), 4.0f, D3DXMATRIX(), false}),
    [](const testing::TestParamInfo<InverseCase>& info) { return std::string(info.param.name); });

TEST(D3DXMatrixInverse, SingularMatricesGiveNullAndLeaveTheOutputAlone)
{
    const std::vector<D3DXMATRIX> singular = {
        D3DXMATRIX(), // all zero
        D3DXMATRIX(1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 1, 0, 0, 0, 0, 1), // two equal rows
        D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 5, 6, 7, 1), // a flattening scale
        D3DXMATRIX(1, 2, 0, 0, 2, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), // dependent rows
    };
    for (const D3DXMATRIX& m : singular) {
        D3DXMATRIX out(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
        const D3DXMATRIX before = out;
        float determinant = 5;
        EXPECT_EQ(D3DXMatrixInverse(&out, &determinant, &m), nullptr);
        EXPECT_EQ(determinant, 0.0f);
        EXPECT_EQ(out, before);
    }
}

struct RotationCase {
    D3DXVECTOR3 axis;
    float angle;
    D3DXVECTOR3 point;
    D3DXVECTOR3 expected;
};

TEST(D3DXMatrixRotationAxis, TurnsPointsClockwiseLookingDownTheAxis)
{
    const float pi = 3.14159265358979f;
    const std::vector<RotationCase> cases = {
        {{0, 0, 2}, pi / 2, {1, 0, 0}, {0, 1, 0}}, // about z, the axis need not be a unit vector
        {{0, 0, 1}, pi / 2, {0, 1, 0}, {-1, 0, 0}},
        {{1, 0, 0}, pi / 2, {0, 1, 0}, {0, 0, 1}}, // about x: y goes to z
        {{0, 1, 0}, pi / 2, {0, 0, 1}, {1, 0, 0}}, // about y: z goes to x
        // About (1, 1, 1) by 120 degrees the axes trade places: c = -1/2, s = sqrt(3)/2,
        // t = 3/2, row 1 = (t/3 + c, t/3 + s/sqrt(3), t/3 - s/sqrt(3)) = (0, 1, 0).
        {{1, 1, 1}, 2 * pi / 3, {1, 0, 0}, {0, 1, 0}},
        {{1, 1, 1}, 2 * pi / 3, {0, 0, 5}, {5, 0, 0}},
        {{0, 0, 1}, pi / 6, {2, 0, 0}, {2 * std::cos(pi / 6), 2 * std::sin(pi / 6), 0}},
    };
    for (const RotationCase& c : cases) {
        D3DXMATRIX m;
        D3DXMatrixRotationAxis(&m, &c.axis, c.angle);
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &c.point, &m);
        ExpectVectorNear(out, c.expected);
        EXPECT_NEAR(m._44, 1.0f, 0.0f);
        EXPECT_EQ(m._41, 0.0f);
        EXPECT_EQ(m._14, 0.0f);
    }
}

TEST(D3DXMatrixLookAtLH, KnownViewFromAboveTheTarget)
{
    // eye (0, 2, 0), at (1, 1, 0), up (0, 1, 0):
    // z = (1, -1, 0) / sqrt2; x = normalise(up x z) = normalise(0, 0, -1/sqrt2) = (0, 0, -1);
    // y = z x x = (1, 1, 0) / sqrt2; fourth row -(x.eye, y.eye, z.eye) = (0, -sqrt2, sqrt2).
    const float r = 1.0f / std::sqrt(2.0f);
    const D3DXVECTOR3 eye(0, 2, 0);
    const D3DXVECTOR3 at(1, 1, 0);
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMATRIX view;
    EXPECT_EQ(D3DXMatrixLookAtLH(&view, &eye, &at, &up), &view);
    ExpectMatrixNear(view, D3DXMATRIX(0, r, r, 0, //
                                      0, r, -r, 0, //
                                      -1, 0, 0, 0, //
                                      0, -2 * r, 2 * r, 1));
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &eye, &view);
    ExpectVectorNear(out, D3DXVECTOR3(0, 0, 0));
    D3DXVec3TransformCoord(&out, &at, &view);
    ExpectVectorNear(out, D3DXVECTOR3(0, 0, std::sqrt(2.0f))); // straight ahead at its distance
}

TEST(D3DXMatrixLookAtLH, UpNeedNotBeUnitOrPerpendicular)
{
    // Looking along +x from the origin with a tilted, long up: x = normalise(up x z), which
    // only keeps the part of up across the view: the usual axes.
    const D3DXVECTOR3 eye(0, 0, 0);
    const D3DXVECTOR3 at(5, 0, 0);
    const D3DXVECTOR3 up(3, 4, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    ExpectMatrixNear(view, D3DXMATRIX(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1));
}

struct PerspectiveCase {
    float fov;
    float aspect;
    float zn;
    float zf;
    float xScale;
    float yScale;
};

TEST(D3DXMatrixPerspectiveFovLH, DocumentedElements)
{
    const float pi = 3.14159265358979f;
    const std::vector<PerspectiveCase> cases = {
        {pi / 4, 1.0f, 1.0f, 1000.0f, kCot, kCot}, // 1 / tan(pi / 8) = 1 + sqrt2
        {pi / 4, 1.0f, 1.0f, 2000.0f, kCot, kCot},
        {pi / 2, 4.0f / 3.0f, 0.5f, 100.0f, 0.75f, 1.0f}, // tan(pi / 4) = 1
        {pi / 3, 2.0f, 10.0f, 20.0f, std::sqrt(3.0f) / 2, std::sqrt(3.0f)}, // 1 / tan(pi / 6) = sqrt3
    };
    for (const PerspectiveCase& c : cases) {
        D3DXMATRIX m;
        EXPECT_EQ(D3DXMatrixPerspectiveFovLH(&m, c.fov, c.aspect, c.zn, c.zf), &m);
        const float q = c.zf / (c.zf - c.zn);
        ExpectMatrixNear(m, D3DXMATRIX(c.xScale, 0, 0, 0, 0, c.yScale, 0, 0, 0, 0, q, 1, 0, 0, -c.zn * q, 0), 1e-4f);
        // Depth 0 on the near plane, 1 on the far plane.
        D3DXVECTOR3 out;
        const D3DXVECTOR3 nearPoint(0, 0, c.zn);
        const D3DXVECTOR3 farPoint(0, 0, c.zf);
        D3DXVec3TransformCoord(&out, &nearPoint, &m);
        EXPECT_NEAR(out.z, 0.0f, 1e-5f);
        D3DXVec3TransformCoord(&out, &farPoint, &m);
        EXPECT_NEAR(out.z, 1.0f, 1e-5f);
    }
}

TEST(D3DXVec3Transform, CoordDividesByWAndNormalDropsTheTranslation)
{
    // Perspective of 90 degrees, aspect 1, near 1, far 11: q = 11/10. The point (2, 4, 10)
    // becomes (2, 4, 10q - q, 10) / 10 = (0.2, 0.4, 0.99).
    const float q = 1.1f;
    const D3DXMATRIX projection(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, q, 1, 0, 0, -q, 0);
    const D3DXVECTOR3 p(2, 4, 10);
    D3DXVECTOR3 out;
    EXPECT_EQ(D3DXVec3TransformCoord(&out, &p, &projection), &out);
    ExpectVectorNear(out, D3DXVECTOR3(0.2f, 0.4f, 0.99f));

    D3DXVECTOR4 homogeneous;
    EXPECT_EQ(D3DXVec3Transform(&homogeneous, &p, &projection), &homogeneous);
    EXPECT_NEAR(homogeneous.x, 2.0f, kTolerance);
    EXPECT_NEAR(homogeneous.y, 4.0f, kTolerance);
    EXPECT_NEAR(homogeneous.z, 9.9f, 1e-4f);
    EXPECT_NEAR(homogeneous.w, 10.0f, kTolerance);

    // A general matrix with a w column: w = 1 * 0.5 + 2 * 0 + 3 * 0 + 2 = 2.5.
    const D3DXMATRIX m(1, 0, 0, 0.5f, 0, 2, 0, 0, 0, 0, 3, 0, 4, 5, 6, 2);
    const D3DXVECTOR3 v(1, 2, 3);
    D3DXVec3TransformCoord(&out, &v, &m);
    ExpectVectorNear(out, D3DXVECTOR3(5 / 2.5f, 9 / 2.5f, 15 / 2.5f));

    // Normals: the upper 3x3 only.
    const D3DXVECTOR3 n(1, 2, 3);
    D3DXVECTOR3 normal;
    EXPECT_EQ(D3DXVec3TransformNormal(&normal, &n, &m), &normal);
    EXPECT_EQ(normal, D3DXVECTOR3(1, 4, 9));
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, 10, 20, 30);
    D3DXVec3TransformNormal(&normal, &n, &move);
    EXPECT_EQ(normal, n);
    D3DXVec3TransformCoord(&out, &n, &move);
    EXPECT_EQ(out, D3DXVECTOR3(11, 22, 33));
}

} // namespace
