// Samples, channels, volume and pan of the sound layer, measured on OpenAL's loopback output.
#include <cmath>
#include <numbers>
#include <set>

#include "FmodTestSupport.h"

namespace {

using namespace FmodTest;

// 8800 frames at 100 frames per period is 88 periods, so the energy sum holds no partial cycle.
constexpr int kFrames = 8800; // 88 whole periods of the tone
// Energy of a full-scale tone channel over kFrames: A^2 / 2 per frame.
constexpr double kFullEnergy = kAmplitude * kAmplitude / 2.0 * kFrames;

// The pan runs from 0, full left, to 255, full right.
struct PanCase {
    const char* name;
    int channels;
    int pan;
    double leftPower; // fraction of kFullEnergy expected on each side
    double rightPower;
};

// Mono: equal power, cos^2 and sin^2 of (position + 1) x pi/4. Stereo: the far side fades on
// cos^2 of position x pi/2, the near side stays full.
const PanCase kPanCases[] = {
    {"mono_left", 1, 0, 1.0, 0.0},
    {"mono_centre", 1, 128, 0.5, 0.5},
    {"mono_right", 1, 255, 0.0, 1.0},
    {"mono_quarter_left", 1, 64, 0.853553, 0.146447}, // (1 +- cos(pi/4)) / 2
    {"stereo_left", 2, 0, 1.0, 0.0},
    {"stereo_centre", 2, 128, 1.0, 1.0},
    {"stereo_right", 2, 255, 0.0, 1.0},
    {"stereo_half_right", 2, 255 - 63, 0.5, 1.0}, // position 64/127 ~ 0.5039: cos^2 ~ 0.4938
};

// Runs the pan test once per row of kPanCases, each on a fresh loopback layer.
class PanTest : public LoopbackTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(PanTest, SplitsEnergyBetweenTheSpeakers)
{
    const PanCase& c = GetParam();
    // Half a second of tone, 22,050 frames, outlasts the 8,800 rendered, so the tone fills the
    // whole render.
    FSOUND_SAMPLE* sample = LoadTone(kRate / 2, c.channels);
    ASSERT_NE(sample, nullptr);
    // A last argument of 1 starts the channel paused, so the pan is in place before any frame is
    // mixed.
    const int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 1);
    ASSERT_NE(channel, -1);
    ASSERT_EQ(FSOUND_SetPan(channel, c.pan), 1);
    ASSERT_EQ(FSOUND_SetPaused(channel, 0), 1);
    const std::vector<float> out = Render(kFrames);
    // Dividing by kFullEnergy (0.25 / 2 x 8800 = 1100) turns each side's sum into the fraction
    // listed in the table.
    const double left = Energy(out, 0, 0, kFrames) / kFullEnergy;
    const double right = Energy(out, 1, 0, kFrames) / kFullEnergy;
    // The half-right row lists 0.5 for a computed 0.4938, so it gets a wider margin.
    const double tolerance = c.pan == 255 - 63 ? 0.02 : 0.01;
    EXPECT_NEAR(left, c.leftPower, tolerance) << c.name;
    EXPECT_NEAR(right, c.rightPower, tolerance) << c.name;
    // An expected zero must be truly silent, not merely within the table's tolerance.
    if (c.leftPower == 0.0) {
        EXPECT_LT(left, 1e-6);
    }
    if (c.rightPower == 0.0) {
        EXPECT_LT(right, 1e-6);
    }
}

// The name function makes each row's name part of the test name.
INSTANTIATE_TEST_SUITE_P(Pans, PanTest, ::testing::ValuesIn(kPanCases),
                         [](const ::testing::TestParamInfo<PanCase>& info) { return std::string(info.param.name); });

TEST_F(LoopbackTest, VolumeScalesAmplitudeLinearly)
{
    FSOUND_SAMPLE* sample = LoadTone(kRate / 2, 1);
    ASSERT_NE(sample, nullptr);
    const int loud = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 1);
    ASSERT_EQ(FSOUND_SetPan(loud, 0), 1);
    // 51 / 255 is 0.2 of the amplitude, and energy goes with its square: 0.2^2 = 0.04.
    ASSERT_EQ(FSOUND_SetVolume(loud, 51), 1); // a fifth of full scale
    ASSERT_EQ(FSOUND_SetPaused(loud, 0), 1);
    const std::vector<float> out = Render(kFrames);
    EXPECT_NEAR(Energy(out, 0, 0, kFrames) / kFullEnergy, 0.04, 0.001);
}

TEST_F(LoopbackTest, SilentVolumeAndPausedChannelsAddNothing)
{
    FSOUND_SAMPLE* sample = LoadTone(kRate / 2, 1);
    ASSERT_NE(sample, nullptr);
    const int muted = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 1);
    ASSERT_EQ(FSOUND_SetVolume(muted, 0), 1);
    ASSERT_EQ(FSOUND_SetPaused(muted, 0), 1);
    // This channel is never unpaused, so it adds nothing yet still counts as playing.
    const int paused = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 1);
    ASSERT_NE(paused, -1);
    const std::vector<float> out = Render(kFrames);
    EXPECT_LT(Energy(out, 0, 0, kFrames) + Energy(out, 1, 0, kFrames), 1e-9);
    EXPECT_EQ(FSOUND_IsPlaying(paused), 1);
}

TEST_F(LoopbackTest, ResamplesToTheMixRateAndEndsWithTheSound)
{
    // 2,205 frames at 22,050 Hz last 4,410 frames at 44,100 Hz.
    FSOUND_SAMPLE* sample = LoadTone(2205, 1, 22050);
    ASSERT_NE(sample, nullptr);
    const int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 0);
    ASSERT_NE(channel, -1);
    const std::vector<float> out = Render(8192);
    // 0.25 / 2 x 0.5 = 0.0625 per frame on each side.
    const double perFrame = kAmplitude * kAmplitude / 2.0 * 0.5; // centre pan: half power a side
    // The sum stops ten frames short of 4,410 and the silence check starts ten frames past it,
    // leaving room for resampling at the sound's end.
    EXPECT_NEAR(Energy(out, 0, 0, 4400) / (perFrame * 4400), 1.0, 0.02);
    EXPECT_LT(Energy(out, 0, 4420, 8192), 1e-9);
    // Once the sound ends, the channel no longer reports playing.
    EXPECT_EQ(FSOUND_IsPlaying(channel), 0);
}

TEST_F(LoopbackTest, ThirtyThreeVoicesAreRefusedUntilOneIsFree)
{
    FSOUND_SAMPLE* sample = LoadTone(441, 1);
    ASSERT_NE(sample, nullptr);
    std::set<int> channels;
    // LoopbackTest's Init asked for 32 channels, so 32 plays succeed on distinct channels and a
    // 33rd is refused.
    for (int i = 0; i < 32; ++i) {
        const int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 0);
        ASSERT_NE(channel, -1) << i;
        channels.insert(channel);
    }
    EXPECT_EQ(channels.size(), 32u);
    EXPECT_EQ(FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 0), -1);

    // 2,048 frames outlast the 441-frame sound, so every voice ends.
    Render(2048); // every copy of the 441-frame sound ends
    for (int channel : channels) {
        EXPECT_EQ(FSOUND_IsPlaying(channel), 0);
    }
    const int reused = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 0);
    ASSERT_NE(reused, -1);
    EXPECT_EQ(channels.count(reused), 0u) << "a new play must not answer to an old handle";
    for (int channel : channels) {
        // Old handles stay dead: setting their volume fails even though a channel slot was reused.
        EXPECT_EQ(FSOUND_SetVolume(channel, 10), 0);
    }
    EXPECT_EQ(FSOUND_SetVolume(reused, 10), 1);
    EXPECT_EQ(FSOUND_GetVolume(reused), 10);
}

TEST_F(LoopbackTest, OnlyAFreeChannelCanBeAskedFor)
{
    FSOUND_SAMPLE* sample = LoadTone(441, 1);
    ASSERT_NE(sample, nullptr);
    // Naming channel 0 directly is refused, and so is a null sample.
    EXPECT_EQ(FSOUND_PlaySoundEx(0, sample, nullptr, 0), -1);
    EXPECT_EQ(FSOUND_PlaySoundEx(FSOUND_FREE, nullptr, nullptr, 0), -1);
}

TEST_F(LoopbackTest, ChannelSettingsAreClampedAndAllReachesEveryVoice)
{
    FSOUND_SAMPLE* sample = LoadTone(kRate / 2, 1);
    ASSERT_NE(sample, nullptr);
    const int a = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 1);
    const int b = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 1);
    // A new channel starts at full volume, 255, and centre pan, 128.
    EXPECT_EQ(FSOUND_GetVolume(a), 255);
    EXPECT_EQ(FSOUND_GetPan(a), 128);
    // Out-of-range settings succeed but are clamped: 300 becomes 255 and -5 becomes 0.
    EXPECT_EQ(FSOUND_SetVolume(a, 300), 1);
    EXPECT_EQ(FSOUND_GetVolume(a), 255);
    EXPECT_EQ(FSOUND_SetPan(a, -5), 1);
    EXPECT_EQ(FSOUND_GetPan(a), 0);
    // FSOUND_ALL applies one call to every channel.
    EXPECT_EQ(FSOUND_SetVolume(FSOUND_ALL, 100), 1);
    EXPECT_EQ(FSOUND_GetVolume(a), 100);
    EXPECT_EQ(FSOUND_GetVolume(b), 100);
    // An unknown handle is refused and reports not playing.
    EXPECT_EQ(FSOUND_SetVolume(-7, 100), 0);
    EXPECT_EQ(FSOUND_IsPlaying(-7), 0);
}

TEST_F(LoopbackTest, HookSeesEachChannelWhenItBecomesAudible)
{
    std::vector<FmodPlayRecord> records;
    // The hook records each channel when it becomes audible, with its volume and pan at that
    // moment.
    FmodSetPlayHook([&records](const FmodPlayRecord& r) { records.push_back(r); });
    FSOUND_SAMPLE* sample = LoadTone(kRate / 2, 1);
    ASSERT_NE(sample, nullptr);

    const int paused = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 1);
    EXPECT_TRUE(records.empty()) << "a paused start is not heard yet";
    // Settings made while paused appear in the record taken at unpause: volume 200, pan 30.
    FSOUND_SetVolume(paused, 200);
    FSOUND_SetPan(paused, 30);
    FSOUND_SetPaused(paused, 0);
    FSOUND_SetPaused(paused, 0); // already playing: not a second start
    const int direct = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 0);

    // Two records, one for the unpaused channel and one for the direct start; the paused start and
    // the repeated unpause add none.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].channel, paused);
    EXPECT_EQ(records[0].sample, sample);
    EXPECT_EQ(records[0].stream, nullptr);
    EXPECT_EQ(records[0].volume, 200);
    EXPECT_EQ(records[0].pan, 30);
    EXPECT_EQ(records[1].channel, direct);
    EXPECT_EQ(records[1].volume, 255);
    EXPECT_EQ(records[1].pan, 128);
}

TEST_F(LoopbackTest, FreeingASampleStopsItsChannels)
{
    FSOUND_SAMPLE* sample = LoadTone(kRate / 2, 1);
    ASSERT_NE(sample, nullptr);
    const int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 0);
    // Rendering first proves the channel was playing before the free.
    Render(1024);
    ASSERT_EQ(FSOUND_IsPlaying(channel), 1);
    FSOUND_Sample_Free(sample);
    EXPECT_EQ(FSOUND_IsPlaying(channel), 0);
    const std::vector<float> out = Render(2048);
    // Two chunks were mixed ahead of the free; after them the output is silent.
    EXPECT_LT(Energy(out, 0, 1024, 2048), 1e-9);
    FSOUND_Sample_Free(sample); // already gone: ignored
    // A freed sample can no longer be played.
    EXPECT_EQ(FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 0), -1);
}

// offset is where the wave starts within image, and loads says whether the load should succeed.
struct ImageCase {
    const char* name;
    std::vector<std::uint8_t> image;
    unsigned int mode;
    int offset;
    bool loads;
};

// Puts four extra bytes ahead of a wave, so a load must start at offset 4 to find its header.
std::vector<std::uint8_t> Prefixed(std::vector<std::uint8_t> image)
{
    image.insert(image.begin(), {0xDE, 0xAD, 0xBE, 0xEF});
    return image;
}

const std::vector<float> kShortTone = QuorTools::SineTone(441, 1, kRate, kToneHz, kAmplitude);
const std::vector<float> kShortStereo = QuorTools::SineTone(441, 2, kRate, kToneHz, kAmplitude);
const unsigned kMemory = FSOUND_LOADMEMORY | FSOUND_2D | FSOUND_SIGNED | FSOUND_MONO | FSOUND_16BITS;

class SampleImageTest : public LoopbackTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(SampleImageTest, LoadsWhatTheHeaderDescribes)
{
    const ImageCase& c = GetParam();
    // The size passed is what remains after the offset, so offset 4 on a prefixed image covers
    // exactly the wave.
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(c.image.data()), c.mode,
                                               c.offset, static_cast<int>(c.image.size()) - c.offset);
    EXPECT_EQ(sample != nullptr, c.loads) << c.name;
    if (sample != nullptr) {
        const int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 0);
        EXPECT_NE(channel, -1);
        const std::vector<float> out = Render(1024);
        // Threshold: a tenth of a centre-panned tone's energy over 441 frames, 0.1 x 0.25 / 4 x
        // 441, about 2.76, which is enough to tell a played sound from silence.
        EXPECT_GT(Energy(out, 0, 0, 441), 0.1 * kAmplitude * kAmplitude / 4 * 441) << c.name;
        FSOUND_Sample_Free(sample);
    }
}

// Both channel counts, 8-bit data at another rate and a load after an offset must all play. Junk
// bytes, a bare RIFF header, a load without FSOUND_LOADMEMORY, a negative offset and an oversized
// wave must all be refused.
const ImageCase kImages[] = {
    {"wave16_mono", QuorTools::MakeWave16(kShortTone, 1, kRate), kMemory, 0, true},
    // The mode's mono and 16-bit bits do not override the header.
    {"wave16_stereo", QuorTools::MakeWave16(kShortStereo, 2, kRate), kMemory, 0, true},
    {"wave8_mono", QuorTools::MakeWave8(kShortTone, 1, 22050), kMemory, 0, true},
    {"after_offset", Prefixed(QuorTools::MakeWave16(kShortTone, 1, kRate)), kMemory, 4, true},
    {"not_a_sound", std::vector<std::uint8_t>(200, 0x41), kMemory, 0, false},
    {"riff_header_only", {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E'}, kMemory, 0, false},
    {"not_from_memory", QuorTools::MakeWave16(kShortTone, 1, kRate), kMemory & ~FSOUND_LOADMEMORY, 0, false},
    {"negative_offset", QuorTools::MakeWave16(kShortTone, 1, kRate), kMemory, -4, false},
    // One sample more than a 3 MiB wave of one byte a sample can hold.
    {"longer_than_any_packaged_sound", QuorTools::MakeWave8(std::vector<float>(3 * 1024 * 1024 + 1, 0.25f), 1, kRate),
     kMemory, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Images, SampleImageTest, ::testing::ValuesIn(kImages),
                         [](const ::testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

TEST(SoundLayerLifetime, NothingLoadsOrPlaysWhileClosed)
{
    // Without Init, loading, setting volume and loopback rendering all fail, and the render
    // returns 0 frames.
    const std::vector<std::uint8_t> image = QuorTools::MakeWave16(kShortTone, 1, kRate);
    EXPECT_EQ(LoadImage(image), nullptr);
    EXPECT_EQ(FSOUND_SetVolume(FSOUND_ALL, 255), 0);
    float buffer[64];
    EXPECT_EQ(FmodRenderLoopback(buffer, 32), 0);
}

TEST(SoundLayerLifetime, AcceptsTheOutputSetUpAndAnswersAVersionAbove37)
{
    EXPECT_GE(FSOUND_GetVersion(), 3.7f);
    // The output set-up calls are accepted before Init, which refuses 0 channels and a rate of
    // 1,000 Hz.
    EXPECT_EQ(FSOUND_SetBufferSize(200), 1);
    EXPECT_EQ(FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND), 1);
    EXPECT_EQ(FSOUND_SetDriver(0), 1);
    EXPECT_EQ(FSOUND_SetMixer(0), 1);
    EXPECT_EQ(FSOUND_SetHWND(nullptr), 1);
    EXPECT_EQ(FSOUND_Init(44100, 0, 0), 0);
    EXPECT_EQ(FSOUND_Init(1000, 32, 0), 0);
}

TEST(SoundLayerLifetime, CloseFreesWhatCallersStillHold)
{
    // Does LoopbackTest's set-up by hand because this test opens and closes the layer twice
    // itself; a setenv overwrite flag of 0 keeps any driver already chosen.
    setenv("ALSOFT_DRIVERS", "null", 0);
    FmodUseLoopback(true);
    ASSERT_EQ(FSOUND_Init(kRate, 32, 0), 1);
    EXPECT_EQ(FSOUND_Init(kRate, 32, 0), 0) << "already running";
    FSOUND_SAMPLE* sample = LoadTone(441, 1);
    ASSERT_NE(sample, nullptr);
    const int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 0);
    // Close stops the channel while the test still holds the sample and the channel handle.
    FSOUND_Close();
    EXPECT_EQ(FSOUND_IsPlaying(channel), 0);
    FSOUND_Sample_Free(sample); // a handle from before the close: harmless
    ASSERT_EQ(FSOUND_Init(kRate, 32, 0), 1);
    // After the restart, the sample pointer from before the close is refused.
    EXPECT_EQ(FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 0), -1);
    FSOUND_Close();
    FmodUseLoopback(false);
}

} // namespace
