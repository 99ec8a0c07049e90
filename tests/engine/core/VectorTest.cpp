/*
 * Checks the vector and quaternion types' arithmetic, ordering, memory layout, zero-length
 * handling and angle clamping, and that their lengths, dots and normalisations run through the
 * replaceable kernel pointers g_pfnMathSqrt, g_pfnMathDot3, g_pfnMathDot4 and g_pfnMathNormalize3.
 * CountingKernels saves those pointers, installs counting versions that write to one shared static
 * tally, and puts the saved ones back when it goes out of scope. Tests that create no
 * CountingKernels see the library's own kernels.
 */
#include <cmath>

#include "MathTestSupport.h"
#include "QuorGameEngine/MathKernel.h"

namespace QuorGameEngine::MathTest {
namespace {

TEST(Vector2Test, EdgeCasesOfTheArithmetic)
{
    EXPECT_EQ(Vector2(3, 4) * 2.0f, Vector2(6, 8));
    EXPECT_EQ(Vector2(0, 0).Lerp(Vector2(10, 20), 0.5f), Vector2(5, 10));
    EXPECT_TRUE(Vector2(1, 2) != Vector2(1, 3));
    EXPECT_FALSE(Vector2(1, 2) != Vector2(1, 2));
    Vector2 v(3, 4);
    // (3, 4) has length 5, so reaching length 10 scales each component by 2, giving (6, 8).
    v.SetLength(10);
    EXPECT_FLOAT_EQ(v.x, 6.0f);
    EXPECT_FLOAT_EQ(v.y, 8.0f);
    EXPECT_FLOAT_EQ(Vector2(3, 4).GetLength(), 5.0f);
    EXPECT_FLOAT_EQ(Vector2(1, 2).Dot(Vector2(3, -4)), -5.0f);
    // The difference is (3, 4), whose length is 5.
    EXPECT_FLOAT_EQ(Vector2(1, 1).Distance(Vector2(4, 5)), 5.0f);
}

TEST(Vector3Test, ComponentWiseOperators)
{
    const Vector3 a(1, 2, 3);
    const Vector3 b(4, -5, 6);
    EXPECT_EQ(a + b, Vector3(5, -3, 9));
    EXPECT_EQ(a - b, Vector3(-3, 7, -3));
    EXPECT_EQ(b * 0.5f, Vector3(2, -2.5f, 3));
    // Dividing by 2 must match multiplying by 0.5 exactly, since EXPECT_EQ allows no tolerance.
    EXPECT_EQ(b / 2.0f, Vector3(2, -2.5f, 3));
    Vector3 c = a;
    c += b;
    EXPECT_EQ(c, Vector3(5, -3, 9));
    c -= b;
    EXPECT_EQ(c, a);
    c *= 3.0f;
    EXPECT_EQ(c, Vector3(3, 6, 9));
    c /= 3.0f;
    EXPECT_EQ(c, a);
    EXPECT_EQ(a.Min(b), Vector3(1, -5, 3));
    EXPECT_EQ(a.Max(b), Vector3(4, 2, 6));
    // a + (b - a) * 0.25: x is 1 + 3 * 0.25 = 1.75, y is 2 - 7 * 0.25 = 0.25, z is 3 + 3 * 0.25 =
    // 3.75.
    EXPECT_EQ(a.Lerp(b, 0.25f), Vector3(1.75f, 0.25f, 3.75f));
}

// less and greater hold the expected results of a < b and a > b.
struct OrderCase {
    Vector3 a;
    Vector3 b;
    bool less;
    bool greater;
};

// < and > hold only when every component is strictly smaller or larger, so one equal or one
// reversed component makes both false; this is not a lexicographic order.
TEST(Vector3Test, OrderingNeedsEveryComponentStrictly)
{
    const OrderCase cases[] = {
        {{1, 2, 3}, {2, 3, 4}, true, false},  {{2, 3, 4}, {1, 2, 3}, false, true},
        {{1, 2, 3}, {2, 2, 4}, false, false}, // one component equal
        {{1, 5, 3}, {2, 3, 4}, false, false}, // mixed
        {{1, 2, 3}, {1, 2, 3}, false, false},
    };
    for (const OrderCase& c : cases) {
        EXPECT_EQ(c.a < c.b, c.less) << Describe(c.a) << " < " << Describe(c.b);
        EXPECT_EQ(c.a > c.b, c.greater) << Describe(c.a) << " > " << Describe(c.b);
    }
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3));
    // Equality is exact; a difference of 0.0001 in one component is enough to make it false.
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.0001f));
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(0, 2, 3));
}

TEST(Vector3Test, IndexAndPointerReachTheComponentsInOrder)
{
    Vector3 v(7, 8, 9);
    EXPECT_EQ(v[0], 7.0f);
    EXPECT_EQ(v[2], 9.0f);
    v[1] = -1.0f;
    EXPECT_EQ(v.y, -1.0f);
    // The implicit conversion to float* points at x, with y and z following it.
    float* p = v;
    EXPECT_EQ(p, &v.x);
    EXPECT_EQ(p[2], 9.0f);
    Vector3 array[2] = {{1, 2, 3}, {4, 5, 6}};
    const float* flat = array[0];
    // Index 3 of the first element reaches the second element's x, which holds only because the
    // type has no padding; the sizeof checks below pin that down.
    EXPECT_EQ(flat[3], 4.0f);
    EXPECT_EQ(sizeof(Vector3), 3 * sizeof(float));
    EXPECT_EQ(sizeof(Vector4), 4 * sizeof(float));
    EXPECT_EQ(sizeof(Quaternion), 4 * sizeof(float));
    EXPECT_EQ(sizeof(Matrix4x4), 16 * sizeof(float));
}

TEST(Vector3Test, CrossProductOfTheUnitAxes)
{
    const Vector3 x(1, 0, 0);
    const Vector3 y(0, 1, 0);
    const Vector3 z(0, 0, 1);
    EXPECT_EQ(x.Cross(y), z);
    EXPECT_EQ(y.Cross(z), x);
    EXPECT_EQ(z.Cross(x), y);
    EXPECT_EQ(y.Cross(x), Vector3(0, 0, -1));
    // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    EXPECT_EQ(Vector3(1, 2, 3).Cross(Vector3(4, 5, 6)), Vector3(-3, 6, -3));
}

TEST(Vector3Test, LengthsDistancesAndNormals)
{
    EXPECT_FLOAT_EQ(Vector3(3, 4, 12).GetLength(), 13.0f);
    EXPECT_FLOAT_EQ(Vector3(3, 4, 12).GetLengthSqr(), 169.0f);
    // The difference is (2, 3, 6), and 4 + 9 + 36 = 49.
    EXPECT_FLOAT_EQ(Vector3(1, 1, 1).Distance(Vector3(3, 4, 7)), 7.0f);
    ExpectNear(Vector3(0, 3, 4).GetNormal(), {0, 0.6f, 0.8f}, 1e-7f);
    Vector3 v(0, -30, 40);
    v.Normalize();
    ExpectNear(v, {0, -0.6f, 0.8f}, 1e-7f);
    Vector3 w(2, 0, 0);
    w.SetLength(5);
    EXPECT_EQ(w, Vector3(5, 0, 0));
}

TEST(Vector4Test, FourComponentDotLengthAndNormal)
{
    // 5 + 12 + 21 + 32 = 70; the next vector's squares sum to 1 + 4 + 4 + 16 = 25.
    EXPECT_FLOAT_EQ(Vector4(1, 2, 3, 4).Dot(Vector4(5, 6, 7, 8)), 70.0f);
    EXPECT_FLOAT_EQ(Vector4(1, 2, 2, 4).GetLength(), 5.0f);
    Vector4 v(1, 2, 2, 4);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.2f);
    EXPECT_FLOAT_EQ(v.w, 0.8f);
    EXPECT_TRUE(Vector4(1, 2, 3, 4) < Vector4(2, 3, 4, 5));
    // w is equal in both, so the strict order fails.
    EXPECT_FALSE(Vector4(1, 2, 3, 5) < Vector4(2, 3, 4, 5));
}

TEST(VectorTest, ZeroVectorsNormaliseToZero)
{
    // Vectors are passed through their float* conversion, so one lambda serves every type.
    const auto expectZero = [](const float* p, int n, const char* what) {
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(p[i], 0.0f) << what << " component " << i;
        }
    };
    Vector2 v2;
    v2.Normalize();
    expectZero(v2, 2, "Vector2::Normalize");
    // A zero vector has no direction to scale, so SetLength must leave it zero.
    v2.SetLength(3);
    expectZero(v2, 2, "Vector2::SetLength");
    expectZero(Vector2().GetNormal(), 2, "Vector2::GetNormal");

    Vector3 v3;
    v3.Normalize();
    expectZero(v3, 3, "Vector3::Normalize");
    v3.SetLength(3);
    expectZero(v3, 3, "Vector3::SetLength");
    expectZero(Vector3().GetNormal(), 3, "Vector3::GetNormal");

    Vector4 v4;
    v4.Normalize();
    expectZero(v4, 4, "Vector4::Normalize");
    v4.SetLength(3);
    expectZero(v4, 4, "Vector4::SetLength");
    expectZero(Vector4().GetNormal(), 4, "Vector4::GetNormal");

    // All four zeros are given explicitly because a default quaternion is the identity, with w =
    // 1.
    Quaternion q(0, 0, 0, 0);
    q.Normalize();
    expectZero(q, 4, "Quaternion::Normalize");

    float raw[3] = {0, 0, 0};
    g_pfnMathNormalize3(raw);
    expectZero(raw, 3, "normalise kernel");
}

struct AngleCase {
    const char* name;
    Vector3 a;
    Vector3 b;
    double angle;
};

TEST(VectorTest, AnglesStayDefinedWhenRoundingLeavesTheCosineRange)
{
    // (0.1, 1.2, 0.7) and three times it give a quotient just above 1 in single precision
    const Vector3 v(0.1f, 1.2f, 0.7f);
    const AngleCase cases[] = {
        {"perpendicular", {1, 0, 0}, {0, 5, 0}, kPi / 2},
        {"opposite axes", {0, 0, 2}, {0, 0, -3}, kPi},
        {"forty-five degrees", {1, 0, 0}, {1, 1, 0}, kPi / 4},
        {"parallel, rounding above 1", v, {v.x * 3.0f, v.y * 3.0f, v.z * 3.0f}, 0.0},
        {"opposite, rounding below -1", v, {v.x * -3.0f, v.y * -3.0f, v.z * -3.0f}, kPi},
    };
    for (const AngleCase& c : cases) {
        // A cosine rounded outside [-1, 1] would give NaN from an arc cosine; a NaN fails both
        // checks below.
        const float angle = c.a.GetAngle(c.b);
        EXPECT_FALSE(std::isnan(angle)) << c.name;
        EXPECT_NEAR(angle, c.angle, 1e-6) << c.name;
    }
    // The dot is -1, the lengths are 1 and sqrt 2, and the cosine -1 / sqrt 2 gives 3 pi / 4.
    EXPECT_NEAR(Vector2(1, 0).GetAngle(Vector2(-1, 1)), 3 * kPi / 4, 1e-6);
}

struct KernelCalls {
    int sqrt = 0;
    int dot3 = 0;
    int dot4 = 0;
    int normalize3 = 0;
};

// Installs counting kernels for one test and restores the library's afterwards.
class CountingKernels {
public:
    // The library's kernels are saved before anything is replaced, so the destructor can put them
    // back.
    CountingKernels()
        : sqrt_(g_pfnMathSqrt),
          dot3_(g_pfnMathDot3),
          dot4_(g_pfnMathDot4),
          normalize3_(g_pfnMathNormalize3)
    {
        // Resets the shared tally so each test starts from zero.
        calls = {};
        // Captureless lambdas convert to the kernel function pointers, and they can still count
        // because the tally is static.
        g_pfnMathSqrt = [](float v) {
            ++calls.sqrt;
            return std::sqrt(v);
        };
        g_pfnMathDot3 = [](const float* a, const float* b) {
            ++calls.dot3;
            return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
        };
        g_pfnMathDot4 = [](const float* a, const float* b) {
            ++calls.dot4;
            return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
        };
        g_pfnMathNormalize3 = [](float* v) {
            ++calls.normalize3;
            const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            v[0] /= length;
            v[1] /= length;
            v[2] /= length;
        };
    }
    ~CountingKernels()
    {
        g_pfnMathSqrt = sqrt_;
        g_pfnMathDot3 = dot3_;
        g_pfnMathDot4 = dot4_;
        g_pfnMathNormalize3 = normalize3_;
    }
    // Copying is disabled so that one object alone saves and restores the pointers.
    CountingKernels(const CountingKernels&) = delete;
    CountingKernels& operator=(const CountingKernels&) = delete;

    static inline KernelCalls calls;

private:
    MathSqrtKernel sqrt_;
    MathDot3Kernel dot3_;
    MathDot4Kernel dot4_;
    MathNormalize3Kernel normalize3_;
};

// No CountingKernels exists here, so these are the library's kernels; 1*5 + 2*6 + 3*7 = 38.
TEST(MathKernelTest, PreciseKernelsGiveExactResults)
{
    EXPECT_EQ(g_pfnMathSqrt(16.0f), 4.0f);
    EXPECT_EQ(g_pfnMathSqrt(2.0f), std::sqrt(2.0f));
    const float a[4] = {1, 2, 3, 4};
    const float b[4] = {5, 6, 7, 8};
    EXPECT_EQ(g_pfnMathDot3(a, b), 38.0f);
    EXPECT_EQ(g_pfnMathDot4(a, b), 70.0f);
    float v[3] = {0, 3, 4};
    g_pfnMathNormalize3(v);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_FLOAT_EQ(v[1], 0.6f);
    EXPECT_FLOAT_EQ(v[2], 0.8f);
}

TEST(MathKernelTest, EveryCallerGoesThroughTheKernelPointers)
{
    const CountingKernels counting;
    const auto& calls = CountingKernels::calls;

    Vector3 v(1, 2, 2);
    v.Normalize();
    // Vector3::Normalize calls the normalise kernel rather than sqrt, since the sqrt count is
    // still 1 after the next GetLength.
    EXPECT_EQ(calls.normalize3, 1) << "Vector3::Normalize";
    EXPECT_FLOAT_EQ(Vector3(1, 2, 2).GetLength(), 3.0f);
    EXPECT_EQ(calls.sqrt, 1) << "Vector3::GetLength";
    EXPECT_GE(calls.dot3, 1) << "Vector3::GetLength";
    EXPECT_FLOAT_EQ(Vector4(1, 2, 2, 4).GetLength(), 5.0f);
    EXPECT_EQ(calls.dot4, 1) << "Vector4::GetLength";
    EXPECT_FLOAT_EQ(Vector2(3, 4).GetLength(), 5.0f);
    // Vector3, Vector4 and Vector2 GetLength take one sqrt each, making 3.
    EXPECT_EQ(calls.sqrt, 3) << "Vector2::GetLength";

    const int before = calls.normalize3;
    // Three points normalise their cross product once; (1, 0, 0) x (0, 1, 0) gives the normal (0,
    // 0, 1).
    const Plane3 plane(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
    EXPECT_EQ(calls.normalize3, before + 1) << "Plane3 from three points";
    EXPECT_EQ(plane.normal, Vector3(0, 0, 1));
    // The axis (0, 2, 0) is normalised once even though the angle is zero.
    const Quaternion q(Vector3(0, 2, 0), 0.0f);
    EXPECT_EQ(calls.normalize3, before + 2) << "Quaternion from axis and angle";
    const int dots = calls.dot3;
    // The plane passes through the origin, so the distance is the normal's dot with (4, 5, 6),
    // which is 6.
    EXPECT_FLOAT_EQ(plane.GetDistance(Vector3(4, 5, 6)), 6.0f);
    EXPECT_EQ(calls.dot3, dots + 1) << "Plane3::GetDistance";
}

TEST(QuaternionBasicsTest, SharedVectorOperations)
{
    const Quaternion q;
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    Quaternion a(1, 2, 3, 4);
    const Quaternion b(4, 3, 2, 1);
    const Quaternion sum = a + b;
    EXPECT_EQ(sum.x, 5.0f);
    EXPECT_EQ(sum.w, 5.0f);
    // a - b = (-3, -1, 1, 3), and halving gives x = -1.5 and w = 1.5.
    const Quaternion half = (a - b) / 2.0f;
    EXPECT_EQ(half.x, -1.5f);
    EXPECT_EQ(half.w, 1.5f);
    // 4 + 6 + 6 + 4 = 20 and 1 + 4 + 9 + 16 = 30.
    EXPECT_FLOAT_EQ(a.Dot(b), 20.0f);
    EXPECT_FLOAT_EQ(a.GetLengthSqr(), 30.0f);
    a *= 2.0f;
    EXPECT_EQ(a.z, 6.0f);
    a.Identity();
    EXPECT_EQ(a.z, 0.0f);
    EXPECT_EQ(a.w, 1.0f);
    const Quaternion blend = Quaternion(0, 0, 0, 1).Lerp(Quaternion(1, 0, 0, 0), 0.5f);
    // Lerp does not renormalise, so the midpoint stays (0.5, 0, 0, 0.5), checked with zero
    // tolerance.
    ExpectNear(blend, {0.5f, 0, 0, 0.5f}, 0.0f, "not normalised");
    // (0, 3, 0, 4) has length 5, giving (0, 0.6, 0, 0.8).
    ExpectNear(Quaternion(0, 3, 0, 4).GetNormal(), {0, 0.6f, 0, 0.8f}, 1e-7f);
}

} // namespace
} // namespace QuorGameEngine::MathTest
