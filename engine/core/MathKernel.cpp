#include "QuorGameEngine/MathKernel.h"

#include <cmath>

namespace QuorGameEngine {
namespace {

float PreciseSqrt(float value)
{
    return std::sqrt(value);
}

float PreciseDot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

float PreciseDot4(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

void PreciseNormalize3(float* v)
{
    const float length = std::sqrt(PreciseDot3(v, v));
    // mended: a zero vector stays zero instead of turning into NaN
    if (length == 0.0f) {
        return;
    }
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

} // namespace

// x86-64 always has SSE, but the SIMD reciprocal estimate differs between processor makers;
// the precise kernels give every machine the same results.
MathSqrtKernel g_pfnMathSqrt = PreciseSqrt;
MathDot3Kernel g_pfnMathDot3 = PreciseDot3;
MathDot4Kernel g_pfnMathDot4 = PreciseDot4;
MathNormalize3Kernel g_pfnMathNormalize3 = PreciseNormalize3;

} // namespace QuorGameEngine
