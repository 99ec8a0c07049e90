// The player through the real sound layer on OpenAL's null output, where time runs by itself:
// a generated MP3 named by its Windows path plays, and a cross-faded stream that ends says so
// once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "ScopedTempDir.h"
#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "interface/Music.h"
#include "writers/MusicWriter.h"
#include "writers/WaveWriter.h"

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 44100;

bool WaitFor(const std::atomic<int>& flag, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (flag.load() == 0) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(MusicOnDevice, GeneratedTrackPlaysAndACrossFadedEndIsReportedOnce)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    ScopedTempDir dir;
    std::filesystem::create_directories(dir.Path() / "sound" / "bgm");
    // A second of tone, and a quarter of a second that ends during its fade in.
    ASSERT_TRUE(QuorTools::WriteMp3((dir.Path() / "sound" / "bgm" / "01.mp3").string(),
                                    QuorTools::SineTone(kRate, 2, kRate, 441.0, 0.5), 2, kRate));
    ASSERT_TRUE(QuorTools::WriteMp3((dir.Path() / "sound" / "bgm" / "02.mp3").string(),
                                    QuorTools::SineTone(kRate / 4, 2, kRate, 441.0, 0.5), 2, kRate));
    CurrentDirectoryGuard restore;
    std::filesystem::current_path(dir.Path());

    ASSERT_EQ(FSOUND_Init(kRate, 32, FSOUND_INIT_GLOBALFOCUS), 1);
    std::mutex lock;
    std::vector<FmodPlayRecord> heard;
    FmodSetPlayHook([&](const FmodPlayRecord& record) {
        std::lock_guard guard(lock);
        heard.push_back(record);
    });
    ASSERT_EQ(InitMusic(200), 1);

    ASSERT_EQ(PlayMusic(g_szMusicFile[1], 1), 1);
    EXPECT_EQ(GetMusicSlotState(0), MUSIC_PLAYING);
    {
        std::lock_guard guard(lock);
        ASSERT_EQ(heard.size(), 1u) << "the stream starts unpaused";
        EXPECT_NE(heard[0].stream, nullptr);
        EXPECT_EQ(FSOUND_IsPlaying(heard[0].channel), 1);
        EXPECT_EQ(FSOUND_GetVolume(heard[0].channel), 200);
    }

    StopMusic();
    g_bMusicEnded = 0;
    ASSERT_EQ(CrossFadeMusic(g_szMusicFile[2]), 1);
    EXPECT_TRUE(WaitFor(g_bMusicEnded, 5s));
    g_bMusicEnded = 0;
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(g_bMusicEnded.load(), 0) << "the end comes once";

    EXPECT_EQ(ReleaseMusic(), 1);
    FmodSetPlayHook({});
    FSOUND_Close();
}

} // namespace
