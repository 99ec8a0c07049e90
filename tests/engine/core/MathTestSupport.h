#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <ostream>
#include <string>

#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorMath.h"

namespace QuorGameEngine {

// Readable failure messages for the value types.
inline void PrintTo(const Vector2& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Vector3& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Vector4& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}

} // namespace QuorGameEngine

namespace QuorGameEngine::MathTest {

// The table's pi, and angles that fall exactly on a table entry.
inline constexpr float kPiF = 3.14159274f;
inline constexpr double kPi = std::numbers::pi;
inline float TableAngle(int steps)
{
    return static_cast<float>(steps) * (kPiF / 256.0f);
}

// Values read from exact table entries carry only the float rounding of the entries.
inline constexpr float kTableTolerance = 2e-6f;

inline std::string Describe(const Vector3& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what = "")
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " x of " << Describe(actual);
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " y of " << Describe(actual);
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what << " z of " << Describe(actual);
}

inline void ExpectNear(const Quaternion& actual, const Quaternion& expected, float tolerance,
                       const std::string& what = "")
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what << " z";
    EXPECT_NEAR(actual.w, expected.w, tolerance) << what << " w";
}

// Reference 4x4 in double, row by row, for expectations worked out in the tests.
struct RefMatrix {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    RefMatrix operator*(const RefMatrix& b) const
    {
        RefMatrix r;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                r.m[i][j] = 0;
                for (int k = 0; k < 4; ++k) {
                    r.m[i][j] += m[i][k] * b.m[k][j];
                }
            }
        }
        return r;
    }
};

inline RefMatrix Ref(std::initializer_list<double> values)
{
    RefMatrix r;
    auto it = values.begin();
    for (auto& row : r.m) {
        for (double& v : row) {
            v = *it++;
        }
    }
    return r;
}

// Row-vector rotations that turn y toward z, z toward x and x toward y for a positive angle.
inline RefMatrix TurnX(double a)
{
    return Ref({1, 0, 0, 0, 0, std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0, 0, 0, 0, 1});
}
inline RefMatrix TurnY(double a)
{
    return Ref({std::cos(a), 0, -std::sin(a), 0, 0, 1, 0, 0, std::sin(a), 0, std::cos(a), 0, 0, 0, 0, 1});
}
inline RefMatrix TurnZ(double a)
{
    return Ref({std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

inline void ExpectNear(const Matrix4x4& actual, const RefMatrix& expected, double tolerance,
                       const std::string& what = "")
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << what << " element m" << i + 1 << j + 1;
        }
    }
}

// Every test that builds rotations needs the table that engine start-up fills.
class TableMathTest : public ::testing::Test {
protected:
    void SetUp() override { BuildSinTable(); }
};

} // namespace QuorGameEngine::MathTest
