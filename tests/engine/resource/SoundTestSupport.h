// Shared pieces of the engine's sound tests: the engine's sound started on OpenAL's loopback
// device, tones as samples, rendered energy and the bytes the allocator holds.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "QuorGameEngine/Sound.h"
#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "writers/WaveWriter.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of live heap bytes (its header ships with clang only).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace SoundTest {

inline constexpr int kRate = 44100;
inline constexpr double kToneHz = 441.0; // 100 frames a period

inline std::vector<std::uint8_t> ToneWave(int frames, double amplitude)
{
    return QuorTools::MakeWave16(QuorTools::SineTone(frames, 1, kRate, kToneHz, amplitude), 1, kRate);
}

inline FSOUND_SAMPLE* LoadTone(int frames, double amplitude = 0.5)
{
    const std::vector<std::uint8_t> image = ToneWave(frames, amplitude);
    return FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(image.data()), FSOUND_LOADMEMORY, 0,
                              static_cast<int>(image.size()));
}

// Sum of squares of one channel (0 left, 1 right) of frames rendered now.
inline double RenderEnergy(int frames, int channel)
{
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    EXPECT_EQ(FmodRenderLoopback(out.data(), frames), frames);
    double sum = 0.0;
    for (int f = 0; f < frames; ++f) {
        const double v = out[static_cast<std::size_t>(f) * 2 + static_cast<std::size_t>(channel)];
        sum += v * v;
    }
    return sum;
}

inline std::size_t AllocatedBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// The engine's sound running on the loopback device: nothing plays until a test renders.
class EngineSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 0);
        FmodUseLoopback(true);
        ASSERT_EQ(QuorGameEngine::InitializeSound(), 1);
    }
    void TearDown() override
    {
        EXPECT_EQ(QuorGameEngine::UninitializeSound(), 1);
        FmodUseLoopback(false);
        FmodSetPlayHook({});
    }
};

} // namespace SoundTest
