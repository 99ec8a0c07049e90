// Small wave files made in code, for tests and the demo installation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QuorTools {

// A RIFF/WAVE image of 16-bit PCM. samples holds frames x channels values in -1..1,
// interleaved; values outside are clipped.
std::vector<std::uint8_t> MakeWave16(const std::vector<float>& samples, int channels, int rate);
// The same as 8-bit unsigned PCM.
std::vector<std::uint8_t> MakeWave8(const std::vector<float>& samples, int channels, int rate);

// A sine tone of the given frames: amplitude in 0..1, the same on every channel.
std::vector<float> SineTone(int frames, int channels, int rate, double frequency, double amplitude);

bool WriteBytes(const std::string& linuxPath, const std::vector<std::uint8_t>& bytes);

} // namespace QuorTools
