// The frame timer under an injected clock, and the option calls that write the engine's record.
#include "QuorGameEngine/QuorGameEngine.h"

#include "QuorGameEngine/QuorInput.h"
#include "win32/Clock.h"
#include "win32/Window.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace QuorGameEngine;

// Read while the program loads, before any test runs.
struct TimerAtLoad {
    // Copies of the timer globals, read in the order of kAtLoad's initializer.
    DWORD curTime, lastFrameTime, delta, targetFps, targetFrameTime, curFps, curFpsTime;
    float scale, frameCount;
};
// Initialised during this file's static initialization, so it holds what the globals contained
// before any fixture's SetUp wrote to them.
const TimerAtLoad kAtLoad{g_dwCurTime, g_dwLastFrameTime, g_dwLastFrameDeltaTime, g_dwTargetFPS, g_dwTargetFrameTime,
                          g_dwCurFPS,  g_dwCurFPSTime,    g_fFrameScale,          g_fFrameCount};

class FrameTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every engine clock read returns m_now, so each test sets the time with At before calling
        // the timer. The lambda holds this, which is why TearDown has to clear it.
        SetClockSource([this] { return m_now; });
        // The measuring window as it stands after load.
        g_dwCurFPSTime = 0;
    }
    // Clears the source so no later code calls a lambda that holds a destroyed fixture.
    void TearDown() override { SetClockSource({}); }

    void At(DWORD now) { m_now = now; }

    DWORD m_now = 0;
};

TEST(FrameTimerAtLoad, EveryValueIsZero)
{
    EXPECT_EQ(kAtLoad.curTime, 0u);
    EXPECT_EQ(kAtLoad.lastFrameTime, 0u);
    EXPECT_EQ(kAtLoad.delta, 0u);
    EXPECT_EQ(kAtLoad.targetFps, 0u);
    EXPECT_EQ(kAtLoad.targetFrameTime, 0u);
    EXPECT_EQ(kAtLoad.curFps, 0u);
    EXPECT_EQ(kAtLoad.curFpsTime, 0u);
    EXPECT_EQ(kAtLoad.scale, 0.0f);
    EXPECT_EQ(kAtLoad.frameCount, 0.0f);
}

TEST_F(FrameTimerTest, StartTakesTheClockAndTheTargetButKeepsTheMeasuringWindow)
{
    struct Case {
        int fps;
        DWORD now;
        DWORD frameTime;
    };
    // frameTime is 1000 / fps in integer division: 1000 / 30 = 33, 1000 / 7 = 142, 1000 / 1000 =
    // 1. 0xFFFFFFFF checks that the top clock value is stored as it is.
    const Case cases[] = {{30, 5000, 33}, {60, 0, 16}, {7, 123456, 142}, {1, 1, 1000}, {1000, 0xFFFFFFFFu, 1}};
    for (const Case& c : cases) {
        // Nonzero values are set first to show that Start zeroes the frame count and the published
        // rate but leaves g_dwCurFPSTime at 777.
        g_dwCurFPSTime = 777;
        g_fFrameCount = 5.0f;
        g_dwCurFPS = 9;
        At(c.now);
        EXPECT_EQ(StartFrameTimer(c.fps), 1);
        EXPECT_EQ(g_dwCurTime, c.now) << c.fps;
        EXPECT_EQ(g_dwLastFrameTime, c.now) << c.fps;
        EXPECT_EQ(g_dwTargetFPS, static_cast<DWORD>(c.fps));
        EXPECT_EQ(g_dwTargetFrameTime, c.frameTime) << c.fps;
        EXPECT_EQ(g_fFrameCount, 0.0f);
        EXPECT_EQ(g_dwCurFPS, 0u);
        EXPECT_EQ(g_dwCurFPSTime, 777u);
    }
}

TEST_F(FrameTimerTest, OneFrameAgainstThe33MillisecondTarget)
{
    struct Case {
        const char* name;
        DWORD start;
        DWORD next;
        DWORD delta;
        float scale;
    };
    // scale is delta / 33: 66 / 33 = 2, and 1000 / 33 is kept unclamped. Deltas use unsigned
    // subtraction, so 0x10 - 0xFFFFFFF0 = 0x20 and 0 - 0xFFFFFFDF = 0x21 = 33.
    const Case cases[] = {
        {"same millisecond", 4000, 4000, 0, 0.0f},
        {"one target frame", 4000, 4033, 33, 1.0f},
        {"two target frames", 4000, 4066, 66, 2.0f},
        {"one second, not clamped", 4000, 5000, 1000, 1000.0f / 33.0f},
        {"clock wraps between the frames", 0xFFFFFFF0u, 0x00000010u, 0x20, 32.0f / 33.0f},
        {"clock wraps onto zero", 0xFFFFFFDFu, 0, 33, 1.0f},
    };
    for (const Case& c : cases) {
        At(c.start);
        StartFrameTimer(30);
        At(c.next);
        EXPECT_EQ(UpdateFrameTimer(), 1);
        EXPECT_EQ(g_dwCurTime, c.next) << c.name;
        EXPECT_EQ(g_dwLastFrameTime, c.next) << c.name;
        EXPECT_EQ(g_dwLastFrameDeltaTime, c.delta) << c.name;
        EXPECT_FLOAT_EQ(g_fFrameScale, c.scale) << c.name;
    }
}

TEST_F(FrameTimerTest, TheFirstUpdatePublishesOneAndLaterWindowsCountTheirFrames)
{
    // g_dwCurFPSTime is 0 from SetUp and 5010 - 0 exceeds 1000, so the first update closes a
    // window at once. It publishes the frame count plus one (0 + 1 = 1), resets the count and
    // restarts the window at 5010.
    At(5000);
    StartFrameTimer(30);
    At(5010);
    UpdateFrameTimer();
    EXPECT_EQ(GetFrameTimer(), 1u);
    EXPECT_EQ(g_dwCurFPSTime, 5010u);
    EXPECT_EQ(g_fFrameCount, 0.0f);

    // Frames every 100 ms: the window closes on the first frame more than 1000 ms after 5010.
    DWORD now = 5010;
    for (int frame = 1; frame <= 10; ++frame) {
        now += 100;
        At(now);
        UpdateFrameTimer();
        // At 6010 the gap is exactly 1000, which does not close the window, so the rate stays 1
        // while the count climbs to 10.
        EXPECT_EQ(GetFrameTimer(), 1u) << "frame " << frame << " at " << now;
    }
    EXPECT_EQ(now, 6010u);
    EXPECT_EQ(g_fFrameCount, 10.0f);
    // 6011 - 5010 = 1001 closes the window: the 10 counted frames plus this one give 11.
    At(6011);
    UpdateFrameTimer();
    EXPECT_EQ(GetFrameTimer(), 11u);
    EXPECT_EQ(g_dwCurFPSTime, 6011u);
    EXPECT_EQ(g_fFrameCount, 0.0f);
}

TEST_F(FrameTimerTest, TheMeasuringWindowSurvivesTheClockWrap)
{
    At(0xFFFFFF00u);
    StartFrameTimer(30);
    UpdateFrameTimer();
    // The window opens just below the top of the clock range.
    ASSERT_EQ(g_dwCurFPSTime, 0xFFFFFF00u);
    // 0x100 + 0x2F0 = 1008 ms later, across the wrap.
    At(0x2F0u);
    UpdateFrameTimer();
    EXPECT_EQ(g_dwLastFrameDeltaTime, 0x3F0u);
    EXPECT_EQ(g_dwCurFPSTime, 0x2F0u);
    EXPECT_EQ(GetFrameTimer(), 1u);
}

// UpdateQuorGameEngine both advances the timer and reads input: 66 ms against a 33 ms target gives
// scale 2, and the held left button shows up. The button is released and input reset at the end,
// so later tests start with it up.
TEST_F(FrameTimerTest, EngineUpdateRunsTheTimerThenTheInput)
{
    At(100);
    StartFrameTimer(30);
    Win32_SetKeyDown(VK_LBUTTON, true);
    QuorInput::ResetInput();
    At(166);
    EXPECT_EQ(UpdateQuorGameEngine(), 1);
    EXPECT_EQ(g_dwCurTime, 166u);
    EXPECT_FLOAT_EQ(g_fFrameScale, 2.0f);
    EXPECT_EQ(QuorInput::g_bLButtonDown, 1);
    Win32_SetKeyDown(VK_LBUTTON, false);
    QuorInput::ResetInput();
}

TEST(EngineOptions, ChangeOptionCopiesTheWholeRecordAndTheSizeAndDetailCallsWriteTheirFields)
{
    // The whole record is compared bytewise with memcmp, so ChangeQuorGameOption must copy all of
    // it, the install directory string included.
    sQuorGameEngine_CreateInfo record{};
    record.bFullScreen = 1;
    record.wWidth = 1024;
    record.wHeight = 768;
    record.wTextureQuality = 2;
    record.fPolyDetail = 4.0f;
    record.dwEffectVolume = 7;
    std::strcpy(record.szInstallDir, "/games/quor");
    EXPECT_EQ(ChangeQuorGameOption(&record), 1);
    EXPECT_EQ(std::memcmp(&g_EngineInfo, &record, sizeof record), 0);

    // Only width and height change; the texture quality set by the record stays 2.
    EXPECT_EQ(ChangeQuorGameEngine(800, 600), 1);
    EXPECT_EQ(g_EngineInfo.wWidth, 800);
    EXPECT_EQ(g_EngineInfo.wHeight, 600);
    EXPECT_EQ(g_EngineInfo.wTextureQuality, 2);

    EXPECT_EQ(SetPolyDetailQuorGameEngine(6.5f), 1);
    EXPECT_EQ(g_EngineInfo.fPolyDetail, 6.5f);
    EXPECT_EQ(GetPolyDetailQuorGameEngine(), 6.5f);
    // Writing the field directly changes what the getter returns, so the getter reads g_EngineInfo
    // itself.
    g_EngineInfo.fPolyDetail = 1.0f;
    EXPECT_EQ(GetPolyDetailQuorGameEngine(), 1.0f);

    // The caller's record is a copy: changing it later does not reach the engine.
    record.dwEffectVolume = 0;
    EXPECT_EQ(g_EngineInfo.dwEffectVolume, 7u);
}

TEST(EngineDebugInfo, TheFlagIsStoredAndTheCallsSucceed)
{
    // Each call returns 1, and ShowDebugEngineInfo stores its argument in g_bShowDebugEngineInfo.
    EXPECT_EQ(DebugEngineInfo::ShowDebugEngineInfo(1), 1);
    EXPECT_EQ(DebugEngineInfo::g_bShowDebugEngineInfo, 1);
    EXPECT_EQ(DebugEngineInfo::ShowDebugEngineInfo(0), 1);
    EXPECT_EQ(DebugEngineInfo::g_bShowDebugEngineInfo, 0);
    EXPECT_EQ(DebugEngineInfo::DrawDebugEngineInfo(), 1);
    EXPECT_EQ(DebugEngineInfo::ReleaseDebugEngineInfo(), 1);
}

} // namespace
