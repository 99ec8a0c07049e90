// Shared pieces of the sound layer tests: a layer running on OpenAL's loopback device, wave
// images made in code, and energy sums over rendered frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "writers/WaveWriter.h"

namespace FmodTest {

// The sine tests use whole periods: 441 Hz is 100 frames at 44,100 Hz.
inline constexpr int kRate = 44100;
inline constexpr double kToneHz = 441.0;
inline constexpr double kAmplitude = 0.5;

inline std::vector<float> Render(int frames)
{
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, -99.0f);
    EXPECT_EQ(FmodRenderLoopback(out.data(), frames), frames);
    return out;
}

// Sum of squares of one channel (0 left, 1 right) over frames [from, to).
inline double Energy(const std::vector<float>& stereo, int channel, int from, int to)
{
    double sum = 0.0;
    for (int f = from; f < to; ++f) {
        const double v = stereo[static_cast<std::size_t>(f) * 2 + static_cast<std::size_t>(channel)];
        sum += v * v;
    }
    return sum;
}

inline FSOUND_SAMPLE* LoadImage(const std::vector<std::uint8_t>& image)
{
    return FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(image.data()),
                              FSOUND_LOADMEMORY | FSOUND_2D | FSOUND_SIGNED | FSOUND_MONO | FSOUND_16BITS, 0,
                              static_cast<int>(image.size()));
}

inline FSOUND_SAMPLE* LoadTone(int frames, int channels, int rate = kRate)
{
    return LoadImage(
        QuorTools::MakeWave16(QuorTools::SineTone(frames, channels, rate, kToneHz, kAmplitude), channels, rate));
}

// The layer on the loopback device: time moves only when a test renders.
class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 0);
        FmodUseLoopback(true);
        ASSERT_EQ(FSOUND_Init(kRate, 32, FSOUND_INIT_GLOBALFOCUS), 1);
    }
    void TearDown() override
    {
        FSOUND_Close();
        FmodUseLoopback(false);
        FmodSetPlayHook({});
    }
};

} // namespace FmodTest
