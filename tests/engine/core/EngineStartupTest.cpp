// Engine start-up and shut-down on a real window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "VirtualPad.h"
#include "dinput/DInput.h"
#include "win32/Clock.h"
#include "win32/Random.h"
#include "win32/Window.h"

namespace {

using namespace QuorGameEngine;

// Installed as the input layer's focus probe, so the test window counts as focused whatever window
// really has focus.
BOOL AlwaysFocused(HWND)
{
    return TRUE;
}

class EngineStartupTest : public ::testing::Test {
protected:
    // The class is registered fresh each test and unregistered in TearDown. The record gets
    // non-zero values throughout, so the copy check can tell copied fields from zeroed ones.
    void SetUp() override
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "EngineStartupTest";
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, "EngineStartupTest", "EngineStartupTest", WS_POPUP, 0, 0, 1024, 768, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        DInput_SetFocusProbe(&AlwaysFocused);
        QuorInput::ResetInput();
        record.hWnd = window;
        record.bFullScreen = 0;
        record.wWidth = 1024;
        record.wHeight = 768;
        record.wTextureQuality = 3;
        record.dwPadMode = 2;
        record.fPolyDetail = 9.0f;
        record.dwBGMVolume = 10;
        record.dwEffectVolume = 7;
        std::strcpy(record.szInstallDir, "/games/quor");
    }
    void TearDown() override
    {
        // Puts back the default clock and focus probe, and clears input state, so nothing leaks
        // into the next test.
        SetClockSource({});
        DInput_SetFocusProbe(nullptr);
        QuorInput::ResetInput();
        if (window != nullptr)
            DestroyWindow(window);
        UnregisterClassA("EngineStartupTest", nullptr);
    }

    // Everything but what the device fills in at creation.
    void ExpectRecordCopied() const
    {
        sQuorGameEngine_CreateInfo expected = record;
        // Device creation writes the back-buffer format, so the expected record takes it from the
        // engine before the whole struct is compared byte for byte.
        expected.BackBufferFormat = g_EngineInfo.BackBufferFormat;
        EXPECT_EQ(std::memcmp(&g_EngineInfo, &expected, sizeof expected), 0);
    }

    HWND window = nullptr;
    sQuorGameEngine_CreateInfo record{};
};

TEST_F(EngineStartupTest, StartUpFillsTheTablesCopiesTheRecordStartsTheTimerAndShutDownReleases)
{
    // A fixed clock lets both the current time and the last-frame time be checked exactly.
    SetClockSource([] { return DWORD{123456}; });
    ASSERT_EQ(InitializeQuorGameEngine(&record), 1);
    EXPECT_EQ(g_SinTable[128], 1.0f);
    EXPECT_EQ(Fast_Cos(0.0f), 1.0f);
    ExpectRecordCopied();
    // A 30 fps target gives a frame time of 1000 / 30 = 33 ms, rounded down.
    EXPECT_EQ(g_dwTargetFPS, 30u);
    EXPECT_EQ(g_dwTargetFrameTime, 33u);
    EXPECT_EQ(g_dwCurTime, 123456u);
    EXPECT_EQ(g_dwLastFrameTime, 123456u);
    EXPECT_NE(g_hFontDC, nullptr) << "the font system's device context";
    // No pad: not an error, and the layout is left alone.
    EXPECT_EQ(g_cj, nullptr);
    // With no pad, g_cj stays null and the pad mode keeps 255 rather than the record's 2.
    EXPECT_EQ(QuorInput::g_Pad_Mode, 255u);
    EXPECT_EQ(UninitializeQuorGameEngine(), 1);
    EXPECT_EQ(g_cj, nullptr);
}

TEST_F(EngineStartupTest, StartUpSeedsTheGamesGeneratorWithTheTime)
{
    // Seeding with 1 first means a draw sequence left over from an earlier seed would not match.
    // Every second from before to after is tried, because the clock may tick during start-up.
    QuorSrand(1);
    const auto before = static_cast<unsigned>(std::time(nullptr));
    ASSERT_EQ(InitializeQuorGameEngine(&record), 1);
    const auto after = static_cast<unsigned>(std::time(nullptr));
    const int drawn[3] = {QuorRand(), QuorRand(), QuorRand()};
    bool matched = false;
    for (unsigned seconds = before; seconds <= after; ++seconds) {
        QuorSrand(seconds);
        const int first = QuorRand();
        const int second = QuorRand();
        const int third = QuorRand();
        matched = matched || (first == drawn[0] && second == drawn[1] && third == drawn[2]);
    }
    EXPECT_TRUE(matched) << "the first draws follow the seed of the time read around the call";
    EXPECT_EQ(UninitializeQuorGameEngine(), 1);
}

TEST_F(EngineStartupTest, APadTakesTheLayoutFromTheRecordAndGoesAtShutDown)
{
    VirtualPad pad;
    ASSERT_TRUE(pad.Ok());
    // With a virtual pad present, start-up opens it, and the pad mode comes from the record's
    // dwPadMode of 2.
    ASSERT_EQ(InitializeQuorGameEngine(&record), 1);
    EXPECT_NE(g_cj, nullptr);
    EXPECT_EQ(QuorInput::g_Pad_Mode, 2u);
    EXPECT_EQ(UninitializeQuorGameEngine(), 1);
    EXPECT_EQ(g_cj, nullptr);
}

TEST_F(EngineStartupTest, ShutDownWithoutStartUpIsHarmless)
{
    // Shut-down still answers 1 and leaves g_cj null when start-up never ran.
    EXPECT_EQ(UninitializeQuorGameEngine(), 1);
    EXPECT_EQ(g_cj, nullptr);
}

} // namespace
