#include "QuorGameEngine/FastMath.h"

#include <cmath>
#include <cstdint>

namespace QuorGameEngine {

float g_SinTable[SIN_TABLE_SIZE] = {};

namespace {

// The table's step uses pi as the single-precision constant, widened to double.
constexpr float kTablePi = 3.14159274f;

// Table step of an angle: (x * 256) / pi rounded half-to-even in single precision.
std::int32_t AngleStep(float radians)
{
    const float steps = (radians * 256.0f) / kTablePi;
    // mended: an angle whose step does not fit in 32 bits (NaN, infinities, huge values) reads as 0,
    // which is what the x86 conversion gave instead of undefined behaviour
    if (!(steps >= -2147483648.0f && steps < 2147483648.0f)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::nearbyint(steps));
}

} // namespace

void BuildSinTable()
{
    const double step = static_cast<double>(kTablePi) / 256.0;
    for (int i = 0; i < SIN_TABLE_SIZE; ++i) {
        g_SinTable[i] = static_cast<float>(std::sin(i * step));
    }
}

float Fast_Sin(float radians)
{
    const auto n = static_cast<std::uint32_t>(AngleStep(radians));
    return g_SinTable[n & (SIN_TABLE_SIZE - 1)];
}

float Fast_Cos(float radians)
{
    const std::int32_t n = AngleStep(radians);
    // |n| in unsigned arithmetic so that the most negative step has a magnitude too
    const std::uint32_t magnitude = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    return g_SinTable[(magnitude + 128u) & (SIN_TABLE_SIZE - 1)];
}

} // namespace QuorGameEngine
