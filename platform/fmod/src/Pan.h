// Channel gains from an FMOD pan (0 left, 128 centre, 255 right).
#pragma once

namespace fmod_detail {

struct StereoGains {
    float left;
    float right;
};

// -1 (left) .. 0 (centre, pan 128) .. 1 (right).
float PanPosition(int pan);
// Mono sounds: equal power, cos and sin of a quarter turn; each side 0.7071 at the centre.
StereoGains MonoPanGains(int pan);
// Stereo sounds: both sides full at the centre; towards one side the other fades out on the
// same cosine curve and the near side keeps its level.
StereoGains StereoBalanceGains(int pan);

} // namespace fmod_detail
