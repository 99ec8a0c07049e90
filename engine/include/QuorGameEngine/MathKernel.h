#pragma once

// The four arithmetic kernels behind every length, distance, dot product and 3-component
// normalisation of the math types. They are held as replaceable function pointers so that all
// callers share one choice; the library starts with the precise versions and keeps them.
namespace QuorGameEngine {

using MathSqrtKernel = float (*)(float value);
using MathDot3Kernel = float (*)(const float* a, const float* b);
using MathDot4Kernel = float (*)(const float* a, const float* b);
using MathNormalize3Kernel = void (*)(float* v);

extern MathSqrtKernel g_pfnMathSqrt;
extern MathDot3Kernel g_pfnMathDot3;
extern MathDot4Kernel g_pfnMathDot4;
// Normalises three floats in place; a vector of zero length is left unchanged.
extern MathNormalize3Kernel g_pfnMathNormalize3;

} // namespace QuorGameEngine
