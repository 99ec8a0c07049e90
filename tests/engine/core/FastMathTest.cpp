#include <cmath>
#include <limits>
#include <vector>

#include "MathTestSupport.h"

namespace QuorGameEngine::MathTest {
namespace {

// Read while the test program loads, before any test fills the table.
bool TableIsZero()
{
    for (float entry : g_SinTable) {
        if (entry != 0.0f) {
            return false;
        }
    }
    return true;
}
const bool kTableZeroAtLoad = TableIsZero();
const float kSinAtLoad = Fast_Sin(kPiF / 2.0f);
const float kCosAtLoad = Fast_Cos(0.0f);

TEST(FastMathAtLoad, TableIsZeroAndBothFunctionsGiveZeroUntilStartUp)
{
    EXPECT_TRUE(kTableZeroAtLoad);
    EXPECT_EQ(kSinAtLoad, 0.0f);
    EXPECT_EQ(kCosAtLoad, 0.0f);
}

using FastMathTest = TableMathTest;

TEST_F(FastMathTest, TableHoldsSineOfEachStepWithTheSinglePrecisionPi)
{
    const double step = static_cast<double>(3.14159274f) / 256.0;
    for (int i = 0; i < SIN_TABLE_SIZE; ++i) {
        EXPECT_EQ(g_SinTable[i], static_cast<float>(std::sin(i * step))) << "entry " << i;
    }
    EXPECT_EQ(g_SinTable[0], 0.0f);
    EXPECT_EQ(g_SinTable[128], 1.0f);
    EXPECT_EQ(g_SinTable[384], -1.0f);
    // sin of the float pi is slightly below zero
    EXPECT_LT(g_SinTable[256], 0.0f);
    EXPECT_GT(g_SinTable[256], -1e-7f);
}

struct AngleCase {
    const char* name;
    float radians;
    float sine;
    float cosine;
};

TEST_F(FastMathTest, KnownAnglesIncludingNegativeAndBeyondOneTurn)
{
    const float half = kPiF / 2.0f;
    const float turn = 2.0f * kPiF;
    const AngleCase cases[] = {
        {"zero", 0.0f, 0.0f, 1.0f},
        {"quarter turn", half, 1.0f, 0.0f},
        {"minus quarter turn", -half, -1.0f, 0.0f},
        {"half turn", kPiF, 0.0f, -1.0f},
        {"minus half turn", -kPiF, 0.0f, -1.0f},
        {"three quarters", 3.0f * half, -1.0f, 0.0f},
        {"eighth", kPiF / 4.0f, 0.70710678f, 0.70710678f},
        {"minus eighth", -kPiF / 4.0f, -0.70710678f, 0.70710678f},
        {"one turn and a quarter", turn + half, 1.0f, 0.0f},
        {"minus one turn and a quarter", -turn - half, -1.0f, 0.0f},
        {"three turns", 3.0f * turn, 0.0f, 1.0f},
        {"twelve and a half turns", 25.0f * kPiF, 0.0f, -1.0f},
    };
    for (const AngleCase& c : cases) {
        EXPECT_NEAR(Fast_Sin(c.radians), c.sine, 1e-5f) << c.name;
        EXPECT_NEAR(Fast_Cos(c.radians), c.cosine, 1e-5f) << c.name;
    }
}

TEST_F(FastMathTest, StaysWithinOneTableStepOfTheTrueFunctions)
{
    // The nearest entry is at most half a step away, and both functions change by at most their
    // argument's change.
    const double bound = kPi / 512.0 + 1e-5;
    double worstSin = 0.0;
    double worstCos = 0.0;
    for (int i = -4000; i <= 4000; ++i) {
        const float x = static_cast<float>(i) * 0.00731f;
        worstSin = std::max(worstSin, std::fabs(Fast_Sin(x) - std::sin(static_cast<double>(x))));
        worstCos = std::max(worstCos, std::fabs(Fast_Cos(x) - std::cos(static_cast<double>(x))));
    }
    EXPECT_LE(worstSin, bound);
    EXPECT_LE(worstCos, bound);
    // no interpolation: the error does reach close to half a step somewhere
    EXPECT_GT(worstSin, kPi / 512.0 * 0.5);
}

TEST_F(FastMathTest, CosineIsEvenForEveryAngle)
{
    for (int i = 0; i < 20000; ++i) {
        const float x = static_cast<float>(i) * 0.0123f - 123.0f;
        ASSERT_EQ(Fast_Cos(-x), Fast_Cos(x)) << "x = " << x;
    }
}

struct RoundingCase {
    float radians;
    float steps; // (radians * 256) / pi in single precision, exactly half-way
    int entry; // nearest even step, wrapped to the table
};

TEST_F(FastMathTest, HalfWayStepsRoundToEven)
{
    const RoundingCase cases[] = {
        {0x1.921fb6p-8f, 0.5f, 0},     {-0x1.921fb6p-8f, -0.5f, 0},   {0x1.2d97c8p-6f, 1.5f, 2},
        {-0x1.2d97c8p-6f, -1.5f, 510}, {0x1.f6a7a2p-6f, 2.5f, 2},     {-0x1.f6a7a4p-6f, -2.5f, 510},
        {0x1.908d96p+0f, 127.5f, 128}, {0x1.93b1d6p+0f, 128.5f, 128},
    };
    for (const RoundingCase& c : cases) {
        const float steps = (c.radians * 256.0f) / 3.14159274f;
        ASSERT_EQ(steps, c.steps) << "test input for " << c.steps << " is not half-way";
        EXPECT_EQ(Fast_Sin(c.radians), g_SinTable[c.entry]) << "steps " << c.steps;
    }
    // cosine reads |n| + 128: 1.5 and -1.5 both round to magnitude 2
    EXPECT_EQ(Fast_Cos(0x1.2d97c8p-6f), g_SinTable[130]);
    EXPECT_EQ(Fast_Cos(-0x1.2d97c8p-6f), g_SinTable[130]);
}

TEST_F(FastMathTest, AnglesWithoutA32BitStepReadAsAngleZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float cases[] = {std::numeric_limits<float>::quiet_NaN(),
                           inf,
                           -inf,
                           std::numeric_limits<float>::max(),
                           -std::numeric_limits<float>::max(),
                           1e8f,
                           -1e8f,
                           2.7e7f,
                           -2.7e7f};
    for (float x : cases) {
        EXPECT_EQ(Fast_Sin(x), 0.0f) << x;
        EXPECT_EQ(Fast_Cos(x), 1.0f) << x;
    }
}

TEST_F(FastMathTest, LargeAnglesThatStillFitKeepTheirStep)
{
    // 2.6e7 radians is about 2.12e9 steps, below 2^31
    const float x = 2.6e7f;
    const double steps = std::nearbyint(static_cast<double>((x * 256.0f) / 3.14159274f));
    const auto entry = static_cast<int>(static_cast<long long>(steps) & 511);
    EXPECT_EQ(Fast_Sin(x), g_SinTable[entry]);
    // it lands on a half turn, unlike the out-of-range angles that read as 0
    EXPECT_EQ(entry, 256);
    EXPECT_EQ(Fast_Cos(x), -1.0f);
}

} // namespace
} // namespace QuorGameEngine::MathTest
