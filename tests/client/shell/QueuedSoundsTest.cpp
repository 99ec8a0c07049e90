// The positional sounds queued during a frame, played at its end by distance from the own
// character.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "QuorGameEngine/Sound.h"
#include "data/ClientApp.h"
#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "shell/FrameLoop.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/WaveWriter.h"

namespace {

using namespace QuorGameEngine;

// Each test gets sound started over FMOD's loopback, one in-memory tone sample and a record of
// every sound the play hook sees start; the effect volume option is saved and put back.
class QueuedSoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a driver choice already in the environment; otherwise OpenAL
        // Soft gets its null driver, so no sound device is needed.
        setenv("ALSOFT_DRIVERS", "null", 0);
        FmodUseLoopback(true);
        ASSERT_EQ(InitializeSound(), 1);
        const std::vector<std::uint8_t> wave =
            QuorTools::MakeWave16(QuorTools::SineTone(44100, 1, 44100, 441.0, 0.5), 1, 44100);
        // With FSOUND_LOADMEMORY the name argument is the wave's bytes and the last argument their
        // length.
        sample = FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(wave.data()), FSOUND_LOADMEMORY, 0,
                                    static_cast<int>(wave.size()));
        ASSERT_NE(sample, nullptr);
        FmodSetPlayHook([this](const FmodPlayRecord& record) { played.push_back(record); });
        savedStep = g_GameOption.dwEffectVolume;
    }
    void TearDown() override
    {
        // The table and the queue are emptied here, so each test starts with no own character
        // registered and nothing queued.
        g_WorldObjectTable.RemoveAll();
        FmodSetPlayHook({});
        QuorFX::Clear_FX();
        FSOUND_Sample_Free(sample);
        UninitializeSound();
        FmodUseLoopback(false);
        g_GameOption.dwEffectVolume = savedStep;
    }

    // The own character standing at (x, 0, z).
    void PlaceSelf(float x, float z)
    {
        auto* self = new CCharacter();
        self->vPos = Vector3(x, 0.0f, z);
        // PlayQueuedSounds measures each distance from the object behind g_pMyCharEntry.
        g_pMyCharEntry = g_WorldObjectTable.Add(77, OBJ_PLAYER, self);
        ASSERT_NE(g_pMyCharEntry, nullptr);
    }

    // The pan of each queued sound tells them apart.
    void Queue(float x, float z, long pan) { ASSERT_EQ(QuorFX::Add_FX(Vector3(x, 5.0f, z), sample, pan), 1); }

    // The volume of the first played sound with this pan, or -1 when none started with it; so
    // every queued sound in a test takes its own pan.
    int VolumeOfPan(int pan) const
    {
        for (const FmodPlayRecord& record : played)
            if (record.pan == pan)
                return record.volume;
        return -1;
    }

    FSOUND_SAMPLE* sample = nullptr;
    std::vector<FmodPlayRecord> played;
    DWORD savedStep = 0;
};

TEST_F(QueuedSoundsTest, VolumeFallsWithTwoAndAHalfTimesTheDistanceAndFarSoundsAreSkipped)
{
    struct Case {
        float dx;
        float dz;
        long pan;
        int volume; // -1: not played
    };
    // Step 10 is volume 255; distance x 2.5 truncated is taken off.
    const Case cases[] = {
        {0.0f, 0.0f, 10, 255}, // on the spot
        {30.0f, 40.0f, 20, 130}, // 50 units: 125 off
        {-40.0f, 0.0f, 30, 155}, // 40 units: 100 off
        {0.0f, -101.0f, 40, 3}, // 252.5 off, truncated to 252
        {102.5f, 0.0f, 50, -1}, // 256.25: beyond 255, not played
        {0.0f, 200.0f, 60, -1},
    };
    g_GameOption.dwEffectVolume = 10;
    // The own character stands off the origin so only the offsets count; the sounds lie 5 above
    // it, yet the one on the spot plays at the full 255, so height is left out of the distance.
    PlaceSelf(100.0f, -300.0f);
    for (const Case& c : cases)
        Queue(100.0f + c.dx, -300.0f + c.dz, c.pan);
    PlayQueuedSounds();
    for (const Case& c : cases)
        EXPECT_EQ(VolumeOfPan(static_cast<int>(c.pan)), c.volume) << "pan " << c.pan;
    // Four of the six started, and the queue is emptied even of the two skipped.
    EXPECT_EQ(played.size(), 4u);
    EXPECT_EQ(QuorFX::m_fx_number, 0u);
}

TEST_F(QueuedSoundsTest, ALowerStepStartsLowerAndNeverGoesBelowSilence)
{
    g_GameOption.dwEffectVolume = 4; // volume 100
    PlaceSelf(0.0f, 0.0f);
    Queue(10.0f, 0.0f, 70); // 25 off: 75
    Queue(50.0f, 0.0f, 80); // 125 off: below 0, so silent and not started
    PlayQueuedSounds();
    EXPECT_EQ(VolumeOfPan(70), 75);
    EXPECT_EQ(VolumeOfPan(80), -1);
    // The queue is emptied here too, with the silent sound dropped.
    EXPECT_EQ(QuorFX::m_fx_number, 0u);
}

TEST_F(QueuedSoundsTest, WithoutTheOwnCharacterTheQueueIsEmptiedUnplayed)
{
    g_GameOption.dwEffectVolume = 10;
    Queue(0.0f, 0.0f, 90);
    PlayQueuedSounds();
    // Queued with no own character registered, nothing plays, but the queue is still emptied.
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(QuorFX::m_fx_number, 0u);

    // A handle without an object counts as no own character.
    g_pMyCharEntry = g_WorldObjectTable.Add(78, OBJ_PLAYER, nullptr);
    ASSERT_NE(g_pMyCharEntry, nullptr);
    Queue(0.0f, 0.0f, 91);
    PlayQueuedSounds();
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(QuorFX::m_fx_number, 0u);
}

TEST_F(QueuedSoundsTest, WithTheEffectVolumeOffTheQueueIsNeitherPlayedNorEmptied)
{
    g_GameOption.dwEffectVolume = 0;
    PlaceSelf(0.0f, 0.0f);
    Queue(0.0f, 0.0f, 100);
    Queue(1.0f, 0.0f, 101);
    PlayQueuedSounds();
    EXPECT_TRUE(played.empty());
    // With the step at 0 nothing starts and both sounds stay queued in order, the second at index
    // 1.
    EXPECT_EQ(QuorFX::m_fx_number, 2u);
    EXPECT_EQ(QuorFX::m_fx[1].pan, 101);
}

} // namespace
