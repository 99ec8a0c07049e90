// The volume steps and the attenuation table.
#include <climits>
#include <cmath>

#include "QuorGameEngine/Sound.h"
#include <gtest/gtest.h>

namespace {

using QuorGameEngine::g_VolTbl;
using QuorGameEngine::GetSoundVolume;

long Attenuation(int volume)
{
    return static_cast<LONG>(GetSoundVolume(volume));
}

TEST(SoundVolume, OptionStepsGiveTheLibraryVolumes)
{
    const int expected[11] = {0, 25, 50, 75, 100, 125, 150, 175, 200, 255, 255};
    for (int step = 0; step < 11; ++step) {
        EXPECT_EQ(g_VolTbl[step], expected[step]) << "step " << step;
    }
}

struct AttenuationCase {
    int volume;
    long hundredthsOfDb;
};

// 1000 x log2(v / 255), truncated: log2(1/255) = -7.99435, log2(128/255) = -0.99435,
// log2(64/255) = -1.99435, log2(254/255) = -0.005669.
const AttenuationCase kCases[] = {
    {0, -10000},
    {1, -7994},
    {64, -1994},
    {128, -994},
    {254, -5},
    {255, 0},
    // Outside the table: the nearest end.
    {-1, -10000},
    {INT_MIN, -10000},
    {256, 0},
    {INT_MAX, 0},
};

TEST(SoundVolume, AttenuationTableAtItsLandmarks)
{
    for (const AttenuationCase& c : kCases) {
        EXPECT_EQ(Attenuation(c.volume), c.hundredthsOfDb) << "volume " << c.volume;
    }
}

TEST(SoundVolume, AttenuationFallsWithEveryHalving)
{
    // Each halving of the volume costs 1000, up to the truncation of each value.
    for (int v = 2; v < 256; ++v) {
        const long full = Attenuation(v);
        const long half = Attenuation(v / 2);
        EXPECT_LE(full, 0);
        EXPECT_GE(full, Attenuation(v - 1)) << v;
        if (v % 2 == 0) {
            EXPECT_NEAR(full - half, 1000, 1) << v;
        }
    }
}

} // namespace
