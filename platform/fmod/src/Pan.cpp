/*
 * Maps an FMOD pan to a position in [-1, 1] and turns it into left and right gains for mono and
 * stereo sounds.
 */
#include "Pan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fmod_detail {

float PanPosition(int pan)
{
    pan = std::clamp(pan, 0, 255);
    // 128 is the centre, so the two halves have different widths (128 and 127 steps).
    return pan < 128 ? (pan - 128) / 128.0f : (pan - 128) / 127.0f;
}

StereoGains MonoPanGains(int pan)
{
    const double angle = (PanPosition(pan) + 1.0) * std::numbers::pi / 4.0;
    return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

// Pan 64 gives x = -0.5 and fade = cos(π/4) ≈ 0.7071, so left stays at 1 and right drops to
// 0.7071.
StereoGains StereoBalanceGains(int pan)
{
    const double x = PanPosition(pan);
    const double fade = std::cos(std::fabs(x) * std::numbers::pi / 2.0);
    return x < 0 ? StereoGains{1.0f, static_cast<float>(fade)} : StereoGains{static_cast<float>(fade), 1.0f};
}

} // namespace fmod_detail
