// The music player over the fake streams, with a clock the test moves: fades step only when the
// clock passes their 10 ms, so a test can stop them mid-way or run them to their end.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FakeMusicStreams.h"
#include "interface/Music.h"
#include "win32/Clock.h"
#include "win32/Random.h"

namespace MusicTest {

using namespace std::chrono_literals;

inline std::atomic<DWORD> g_now{0};

// "volume N" events from `from` to `to` by `step`, both ends included.
inline std::vector<std::string> VolumeEvents(int from, int to, int step)
{
    std::vector<std::string> events;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step)
        events.push_back("volume " + std::to_string(v));
    return events;
}

inline std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Polls the condition for up to `limit` of real time.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(200us);
    }
    return true;
}

inline bool AnyFade()
{
    return IsMusicSlotFading(0) != 0 || IsMusicSlotFading(1) != 0;
}

// Moves the clock on by 11 ms at a time, giving the fades time to step, `ticks` times.
inline void Tick(int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        g_now += 11;
        std::this_thread::sleep_for(2ms);
    }
}

// Moves the clock until no fade runs; false when they do not end within a generous time.
inline bool RunFades()
{
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (AnyFade()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        g_now += 11;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Both fades of a cross-fade have started: the current slot fades out, the other fades in.
inline bool CrossFadeUnderway(int outgoing)
{
    return WaitUntil([outgoing] {
        return GetMusicSlotState(outgoing) == MUSIC_FADEOUT && GetMusicSlotState(1 - outgoing) == MUSIC_FADEIN;
    });
}

class MusicFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeMusic::Install();
        g_now = 100000;
        SetClockSource([] { return g_now.load(); });
        ASSERT_EQ(InitMusic(255), 1);
    }
    void TearDown() override
    {
        ReleaseMusic();
        FakeMusic::Uninstall();
        SetClockSource({});
        SetRandomSource({});
        g_bMusicEnded = 0;
    }
};

} // namespace MusicTest
