#include <gtest/gtest.h>

#include <cstdint>

#include "win32/Random.h"

namespace {

// Drawn before main: the generator must already work during static initialisation.
int const g_firstDrawAtStartup = QuorRand();

TEST(Random, UnseededGeneratorStartsLikeSeedOne)
{
    EXPECT_EQ(g_firstDrawAtStartup, 41);
}

TEST(Random, SeedOneGivesTheClassicSequence)
{
    QuorSrand(1);
    int const expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected) {
        EXPECT_EQ(QuorRand(), value);
    }
}

TEST(Random, MatchesTheRecurrenceForOtherSeeds)
{
    for (unsigned seed : {0u, 7u, 12345u, 0xFFFFFFFFu}) {
        QuorSrand(seed);
        std::uint32_t state = seed;
        for (int i = 0; i < 1000; ++i) {
            state = state * 214013u + 2531011u;
            int const value = QuorRand();
            ASSERT_EQ(value, static_cast<int>((state >> 16) & 0x7FFF)) << "seed " << seed << " draw " << i;
            ASSERT_LE(value, QUOR_RAND_MAX);
        }
    }
}

TEST(Random, InjectedSourceReplacesAndEmptyRestores)
{
    QuorSrand(1);
    int calls = 0;
    SetRandomSource([&calls] { return 100 + calls++; });
    EXPECT_EQ(QuorRand(), 100);
    EXPECT_EQ(QuorRand(), 101);
    SetRandomSource({});
    // The generator's own state did not move while the source was injected.
    EXPECT_EQ(QuorRand(), 41);
}

} // namespace
