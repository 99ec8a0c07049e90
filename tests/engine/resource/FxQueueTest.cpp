// The queue of positional sounds and how the end of a frame plays it.
#include <climits>
#include <cstdint>

#include "SoundTestSupport.h"

namespace {

using namespace QuorGameEngine;
using namespace SoundTest;

// Stand-ins for samples where nothing is played: only their addresses are compared.
FSOUND_SAMPLE* FakeSample(int n)
{
    // Static storage gives each n from 0 to 63 its own fixed address. The samples are only
    // compared, never read.
    static char storage[64];
    return reinterpret_cast<FSOUND_SAMPLE*>(&storage[n]);
}

// What Clear_FX and Del_FX leave in a slot: a null sample, pan 0 and a zero position.
void ExpectEmptySlot(unsigned slot)
{
    const QuorFX::_sFX& fx = QuorFX::m_fx[slot];
    EXPECT_EQ(fx.sample, nullptr) << slot;
    EXPECT_EQ(fx.pan, 0) << slot;
    EXPECT_EQ(fx.position.x, 0.0f) << slot;
    EXPECT_EQ(fx.position.y, 0.0f) << slot;
    EXPECT_EQ(fx.position.z, 0.0f) << slot;
}

class FxQueueTest : public EngineSoundTest {};

TEST_F(FxQueueTest, StartsEmptyAndFillsFromSlotZero)
{
    EXPECT_EQ(QuorFX::m_fx_number, 0u);
    // Add_FX returns 1 and writes to the slot given by the current count.
    ASSERT_EQ(QuorFX::Add_FX(Vector3(1, 2, 3), FakeSample(1), 40), 1);
    ASSERT_EQ(QuorFX::Add_FX(Vector3(4, 5, 6), FakeSample(2), 200), 1);
    EXPECT_EQ(QuorFX::m_fx_number, 2u);
    EXPECT_EQ(QuorFX::m_fx[0].sample, FakeSample(1));
    EXPECT_EQ(QuorFX::m_fx[0].pan, 40);
    EXPECT_EQ(QuorFX::m_fx[0].position.z, 3.0f);
    EXPECT_EQ(QuorFX::m_fx[1].sample, FakeSample(2));
    EXPECT_EQ(QuorFX::m_fx[1].position.x, 4.0f);
    ExpectEmptySlot(2);
}

TEST_F(FxQueueTest, ThirtyThirdSoundIsRefusedAndChangesNothing)
{
    for (int i = 0; i < 32; ++i) {
        ASSERT_EQ(QuorFX::Add_FX(Vector3(static_cast<float>(i), 0, 0), FakeSample(i), i), 1) << i;
    }
    // The queue has 32 slots. A refused add returns 0 and leaves both the count and every slot as
    // they were.
    EXPECT_EQ(QuorFX::Add_FX(Vector3(99, 99, 99), FakeSample(40), 99), 0);
    EXPECT_EQ(QuorFX::m_fx_number, 32u);
    for (unsigned i = 0; i < 32; ++i) {
        EXPECT_EQ(QuorFX::m_fx[i].sample, FakeSample(static_cast<int>(i)));
        EXPECT_EQ(QuorFX::m_fx[i].pan, static_cast<long>(i));
        EXPECT_EQ(QuorFX::m_fx[i].position.x, static_cast<float>(i));
    }
}

TEST_F(FxQueueTest, DelLeavesAHoleThatTheCountKeeps)
{
    for (int i = 0; i < 5; ++i) {
        QuorFX::Add_FX(Vector3(1, 1, 1), FakeSample(i), 10 + i);
    }
    // Del_FX empties the slot but leaves the count alone. The next Add_FX writes to slot 5, the
    // count, so a hole lasts until Clear_FX.
    EXPECT_EQ(QuorFX::Del_FX(FakeSample(3)), 1);
    EXPECT_EQ(QuorFX::m_fx_number, 5u);
    ExpectEmptySlot(3);
    EXPECT_EQ(QuorFX::m_fx[4].sample, FakeSample(4));
    EXPECT_EQ(QuorFX::Del_FX(FakeSample(3)), 0) << "already gone";
    EXPECT_EQ(QuorFX::Del_FX(FakeSample(20)), 0);
    ASSERT_EQ(QuorFX::Add_FX(Vector3(2, 2, 2), FakeSample(5), 15), 1);
    EXPECT_EQ(QuorFX::m_fx[5].sample, FakeSample(5)) << "the hole is not reused";
    ExpectEmptySlot(3);
}

TEST_F(FxQueueTest, DelEmptiesOnlyTheFirstSlotWithTheSample)
{
    QuorFX::Add_FX(Vector3(1, 0, 0), FakeSample(1), 1);
    QuorFX::Add_FX(Vector3(2, 0, 0), FakeSample(1), 2);
    // With the same sample in slots 0 and 1, only slot 0 is emptied.
    EXPECT_EQ(QuorFX::Del_FX(FakeSample(1)), 1);
    ExpectEmptySlot(0);
    EXPECT_EQ(QuorFX::m_fx[1].sample, FakeSample(1));
}

TEST_F(FxQueueTest, ClearZeroesEverySlot)
{
    for (int i = 0; i < 32; ++i) {
        QuorFX::Add_FX(Vector3(1, 2, 3), FakeSample(i), 7);
    }
    QuorFX::Clear_FX();
    EXPECT_EQ(QuorFX::m_fx_number, 0u);
    for (unsigned i = 0; i < 32; ++i) {
        ExpectEmptySlot(i);
    }
}

TEST_F(FxQueueTest, InitializeSoundEmptiesTheQueue)
{
    QuorFX::Add_FX(Vector3(1, 2, 3), FakeSample(1), 7);
    // Shutting sound down and starting it again resets the queue. This is not Clear_FX.
    ASSERT_EQ(UninitializeSound(), 1);
    ASSERT_EQ(InitializeSound(), 1);
    EXPECT_EQ(QuorFX::m_fx_number, 0u);
    ExpectEmptySlot(0);
}

// The end of a frame as the client plays it: every slot below the count, holes skipped.
TEST_F(FxQueueTest, PlayingTheQueueSkipsHolesAndUsesEachSlotsPan)
{
    std::vector<FmodPlayRecord> heard;
    FmodSetPlayHook([&heard](const FmodPlayRecord& r) { heard.push_back(r); });
    std::vector<FSOUND_SAMPLE*> samples;
    for (int i = 0; i < 6; ++i) {
        samples.push_back(LoadTone(4410));
        ASSERT_NE(samples.back(), nullptr);
    }
    // The pans are 0, 50, 100, 150 and 200. Deleting slot 3 drops pan 150, and the sixth sound
    // goes to slot 5 with pan 255.
    for (int i = 0; i < 5; ++i) {
        QuorFX::Add_FX(Vector3(0, 0, 0), samples[static_cast<std::size_t>(i)], 50 * i);
    }
    QuorFX::Del_FX(samples[3]);
    QuorFX::Add_FX(Vector3(0, 0, 0), samples[5], 255);

    std::vector<int> results;
    // Plays every slot below the count, which is 6, so the hole at slot 3 is tried and returns 0.
    for (unsigned i = 0; i < QuorFX::m_fx_number; ++i) {
        results.push_back(QuorFX::Play_FX(static_cast<int>(i), 180, QuorFX::m_fx[i].pan));
    }
    QuorFX::Clear_FX();

    EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 0, 1, 1}));
    const std::size_t order[] = {0, 1, 2, 4, 5};
    const long pans[] = {0, 50, 100, 200, 255};
    ASSERT_EQ(heard.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(heard[k].sample, samples[order[k]]) << k;
        EXPECT_EQ(heard[k].volume, 180) << k;
        EXPECT_EQ(heard[k].pan, pans[k]) << k;
        EXPECT_EQ(FSOUND_IsPlaying(heard[k].channel), 1) << "started, and left to play to its end";
    }
    // Renders 8192 more than the 4410 passed to LoadTone. After that, none of the started channels
    // is still playing.
    RenderEnergy(8192, 0);
    for (const FmodPlayRecord& r : heard) {
        EXPECT_EQ(FSOUND_IsPlaying(r.channel), 0);
    }
}

TEST_F(FxQueueTest, PlayIsRefusedForSilenceEmptySlotsAndSlotsOutsideTheQueue)
{
    int heard = 0;
    FmodSetPlayHook([&heard](const FmodPlayRecord&) { ++heard; });
    FSOUND_SAMPLE* sample = LoadTone(441);
    ASSERT_NE(sample, nullptr);
    QuorFX::Add_FX(Vector3(0, 0, 0), sample, 128);
    // A volume of 0 is refused. Slot 1 is refused too: it is within the 32 slots but above the
    // count of 1.
    EXPECT_EQ(QuorFX::Play_FX(0, 0, 128), 0);
    EXPECT_EQ(QuorFX::Play_FX(1, 255, 128), 0);
    for (int slot : {-1, 32, 33, INT_MAX, INT_MIN}) {
        EXPECT_EQ(QuorFX::Play_FX(slot, 255, 128), 0) << slot;
    }
    EXPECT_EQ(heard, 0);
}

TEST_F(FxQueueTest, PlayClampsVolumeAndPanToTheLibraryRange)
{
    std::vector<FmodPlayRecord> heard;
    FmodSetPlayHook([&heard](const FmodPlayRecord& r) { heard.push_back(r); });
    FSOUND_SAMPLE* sample = LoadTone(441);
    QuorFX::Add_FX(Vector3(0, 0, 0), sample, 128);
    // Volume 4000 is clamped to 255 and pan -20 to 0. INT32_MAX for both gives 255.
    EXPECT_EQ(QuorFX::Play_FX(0, 4000, -20), 1);
    EXPECT_EQ(QuorFX::Play_FX(0, INT32_MAX, INT32_MAX), 1);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].volume, 255);
    EXPECT_EQ(heard[0].pan, 0);
    EXPECT_EQ(heard[1].pan, 255);
}

TEST_F(FxQueueTest, PlayReportsFailureWhenEveryChannelIsBusy)
{
    FSOUND_SAMPLE* sample = LoadTone(4410);
    ASSERT_NE(sample, nullptr);
    for (int i = 0; i < 32; ++i) {
        // Fills the channels directly with the same sample, so Play_FX finds no free channel and
        // returns 0.
        ASSERT_NE(FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 1), -1);
    }
    QuorFX::Add_FX(Vector3(0, 0, 0), sample, 128);
    EXPECT_EQ(QuorFX::Play_FX(0, 255, 128), 0);
}

TEST_F(FxQueueTest, PlayedSoundIsHeardOnTheSideOfItsPan)
{
    FSOUND_SAMPLE* sample = LoadTone(22050, 0.5);
    ASSERT_NE(sample, nullptr);
    // Pan 255 is hard right, so all of the tone's power should come out of the right channel.
    QuorFX::Add_FX(Vector3(0, 0, 0), sample, 255);
    ASSERT_EQ(QuorFX::Play_FX(0, 255, 255), 1);
    std::vector<float> out(8800 * 2);
    // Loopback output is interleaved stereo: even floats are left, odd floats are right.
    ASSERT_EQ(FmodRenderLoopback(out.data(), 8800), 8800);
    double left = 0;
    double right = 0;
    for (std::size_t f = 0; f < 8800; ++f) {
        left += out[2 * f] * out[2 * f];
        right += out[2 * f + 1] * out[2 * f + 1];
    }
    const double full = 0.25 / 2 * 8800; // amplitude 0.5: a power of 0.125 a frame
    EXPECT_LT(left, 1e-6);
    EXPECT_NEAR(right / full, 1.0, 0.01);
}

} // namespace
