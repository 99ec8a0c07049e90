// The screen fade under a frame clock set by the test.
#include <gtest/gtest.h>

#include "QuorGameEngine/QuorGameEngine.h"
#include "interface/Fade.h"

namespace {

using QuorGameEngine::g_dwCurTime;

// Counts the callback's calls; SetUp sets it back to 0 and the argument to -1, so a test sees only
// the calls its own fades made.
int g_callbacks = 0;
int g_callbackArgument = -1;
// Keeps the argument the fade handed over, which the clock test expects to be 0, and returns 1
// like a normal callback.
int CountCallback(int value)
{
    ++g_callbacks;
    g_callbackArgument = value;
    return 1;
}

// Starts the next fade from inside the callback, as a scene change does.
int ChainCallback(int)
{
    ++g_callbacks;
    // Runs from inside UpdateFade. The chain test then finds g_Fade.pfnCallback set to
    // CountCallback, so the update leaves a callback installed during the call in place rather
    // than clearing it afterwards.
    StartFade(0, 0, CountCallback, 100, 0);
    return 1;
}

// SetUp starts every test with the clock at 0 and a freshly built quad. TearDown releases the quad
// and zeroes g_Fade and g_bFadeActive, so a running fade cannot carry over into the next test.
class FadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_callbacks = 0;
        g_callbackArgument = -1;
        g_dwCurTime = 0;
        ASSERT_EQ(CreateFade(), 1);
    }
    void TearDown() override
    {
        ReleaseFade();
        g_Fade = sFadeState{};
        g_bFadeActive = 0;
        g_dwCurTime = 0;
    }

    // The packed corner colour: alpha in the top byte and the fade colour in the low 24 bits, as
    // the clock test builds it.
    static DWORD VertexColor(int i) { return g_Fade.vertices[i].color; }
};

TEST_F(FadeTest, TheQuadCoversTheScreenWithPixelCentredCorners)
{
    // Corners are offset by half a pixel from the 1024 x 768 screen edges, so each corner lands on
    // a pixel centre.
    const float corners[4][2] = {{-0.5f, 767.5f}, {-0.5f, -0.5f}, {1023.5f, 767.5f}, {1023.5f, -0.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g_Fade.vertices[i].x, corners[i][0]) << i;
        EXPECT_EQ(g_Fade.vertices[i].y, corners[i][1]) << i;
        EXPECT_EQ(g_Fade.vertices[i].z, 0.0f);
        EXPECT_EQ(g_Fade.vertices[i].rhw, 1.0f);
    }
    EXPECT_EQ(sizeof(sFadeVertex), 28u);
}

TEST_F(FadeTest, SetColorCoversAtOnceWithNoFadeRunning)
{
    g_dwCurTime = 5000;
    StartFade(0x00FFFFFF, 0, CountCallback, 1000, 0);
    // Covers at once: alpha becomes 1 and the fade started above stops. The duration drops to 0
    // and the start time takes the current clock of 5000.
    EXPECT_EQ(SetFadeColor(0xAA123456), 1);
    EXPECT_EQ(g_Fade.fAlpha, 1.0f);
    EXPECT_EQ(g_bFadeActive, 0);
    EXPECT_EQ(g_Fade.dwDuration, 0u);
    EXPECT_EQ(g_Fade.dwStartTime, 5000u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(VertexColor(i), 0xFF123456u) << "only the low 24 bits of the colour count";
    // Nothing runs, so later frames leave the cover alone.
    g_dwCurTime = 9000;
    UpdateFade();
    RenderFade();
    EXPECT_EQ(g_Fade.fAlpha, 1.0f);
    EXPECT_EQ(g_callbacks, 0);
}

TEST_F(FadeTest, AlphaFollowsTheClockAndTheCallbackRunsOnceAfterTheEnd)
{
    struct Step {
        DWORD now;
        float alphaOut;
        float alphaIn;
        int callbacks;
    };
    // Alpha is elapsed over duration for a fade out and one minus that for a fade in. At 1000 the
    // elapsed time equals the duration, so the callback waits; it runs at 1001 and not again at
    // 1500.
    const Step steps[] = {
        {0, 0.0f, 1.0f, 0},    {250, 0.25f, 0.75f, 0}, {500, 0.5f, 0.5f, 0},
        {1000, 1.0f, 0.0f, 0}, {1001, 1.0f, 0.0f, 1},  {1500, 1.0f, 0.0f, 1},
    };
    for (int fadeOut = 0; fadeOut <= 1; ++fadeOut) {
        SCOPED_TRACE(fadeOut ? "fade out" : "fade in");
        g_callbacks = 0;
        g_dwCurTime = 0;
        StartFade(0x00102030, fadeOut, CountCallback, 1000, 0);
        for (const Step& s : steps) {
            g_dwCurTime = s.now;
            UpdateFade();
            const float alpha = fadeOut ? s.alphaOut : s.alphaIn;
            EXPECT_FLOAT_EQ(g_Fade.fAlpha, alpha) << s.now;
            // Alpha is scaled to 255 and truncated, e.g. 0.25 gives 63, so the corner reads
            // 0x3F102030.
            EXPECT_EQ(VertexColor(0), 0x00102030u | (static_cast<DWORD>(alpha * 255.0f) << 24)) << s.now;
            EXPECT_EQ(g_callbacks, s.callbacks) << s.now;
            RenderFade();
            // The active flag drops only in the render after the end, not in the update that ran
            // the callback.
            EXPECT_EQ(g_bFadeActive, s.now > 1000 ? 0 : 1) << s.now;
        }
        EXPECT_EQ(g_callbackArgument, 0);
    }
}

TEST_F(FadeTest, TheCallbackRunsOncePerFadeEvenWhenUpdatesRunWithoutTheirRender)
{
    // Past the end, repeated updates without a render still call the callback only once, and the
    // fade stays active until the next RenderFade.
    StartFade(0, 1, CountCallback, 1000, 0);
    EXPECT_EQ(g_bFadeActive, 1);
    g_dwCurTime = 1001;
    // Two frames whose scene update returned 0: no render ends the fade.
    UpdateFade();
    UpdateFade();
    EXPECT_EQ(g_callbacks, 1);
    EXPECT_EQ(g_bFadeActive, 1);
    UpdateFade();
    RenderFade();
    EXPECT_EQ(g_callbacks, 1);
    EXPECT_EQ(g_bFadeActive, 0);

    // A new fade is armed again.
    g_dwCurTime = 2000;
    // Started at 2000 for 10 ms, so at 2011 the elapsed 11 passes the duration; the second update
    // adds no call.
    StartFade(0, 0, CountCallback, 10, 0);
    g_dwCurTime = 2011;
    UpdateFade();
    UpdateFade();
    EXPECT_EQ(g_callbacks, 2);

    // A fade started by the callback keeps its own callback.
    StartFade(0, 1, ChainCallback, 10, 0);
    // 11 ms past the chained fade's start, its callback starts a 100 ms fade at 2022, which ends
    // at 2123 with elapsed 101.
    g_dwCurTime = 2022;
    UpdateFade();
    EXPECT_EQ(g_callbacks, 3);
    EXPECT_EQ(g_Fade.pfnCallback, &CountCallback);
    g_dwCurTime = 2123;
    UpdateFade();
    EXPECT_EQ(g_callbacks, 4);
}

TEST_F(FadeTest, AlphaIsSetOnlyByTheNextUpdate)
{
    // Alpha is left at 1 by SetFadeColor. StartFade does not change it; the update at 600 (500 of
    // 1000 ms of a fade in) gives 0.5.
    SetFadeColor(0);
    g_dwCurTime = 100;
    StartFade(0, 0, nullptr, 1000, 0);
    EXPECT_EQ(g_Fade.fAlpha, 1.0f);
    g_dwCurTime = 600;
    UpdateFade();
    EXPECT_FLOAT_EQ(g_Fade.fAlpha, 0.5f);
}

TEST_F(FadeTest, AHiddenFadeKeepsItsTimingAndCallback)
{
    // A fade started with a last argument of 1 still ends at elapsed 201 over 200, with alpha 1,
    // one callback, and inactive after the render.
    StartFade(0, 1, CountCallback, 200, 1);
    g_dwCurTime = 201;
    UpdateFade();
    EXPECT_EQ(g_callbacks, 1);
    EXPECT_EQ(g_Fade.fAlpha, 1.0f);
    RenderFade();
    EXPECT_EQ(g_bFadeActive, 0);
}

TEST_F(FadeTest, ANewFadeReplacesTheRunningOne)
{
    StartFade(0, 1, CountCallback, 1000, 0);
    g_dwCurTime = 400;
    UpdateFade();
    // Replaces the fade out at 400 with a 100 ms white fade in, so at 450 the alpha is 50 / 100 =
    // 0.5 of the way in, 1 - 0.5. By 2000 it has ended at alpha 0, leaving the corner 0x00FFFFFF.
    StartFade(0x00FFFFFF, 0, nullptr, 100, 0);
    g_dwCurTime = 450;
    UpdateFade();
    EXPECT_FLOAT_EQ(g_Fade.fAlpha, 0.5f);
    g_dwCurTime = 2000;
    UpdateFade();
    EXPECT_EQ(g_callbacks, 0) << "the replaced fade's callback is gone";
    EXPECT_EQ(VertexColor(3), 0x00FFFFFFu);
}

TEST_F(FadeTest, AFadeOfNoDurationEndsAtOnce)
{
    g_dwCurTime = 50;
    // With a duration of 0, the update at the same time has elapsed 0, which is not above 0. The
    // callback waits until 51.
    StartFade(0, 1, CountCallback, 0, 0);
    UpdateFade();
    EXPECT_EQ(g_Fade.fAlpha, 1.0f);
    EXPECT_EQ(g_callbacks, 0) << "elapsed is not above the duration yet";
    g_dwCurTime = 51;
    UpdateFade();
    EXPECT_EQ(g_callbacks, 1);
}

TEST_F(FadeTest, TheClockWrapDoesNotCutAFadeShort)
{
    g_dwCurTime = 0xFFFFFF00u;
    StartFade(0, 1, CountCallback, 1000, 0);
    // Unsigned subtraction wraps: 0x100 - 0xFFFFFF00 is 0x200, so 512 ms of 1000 give alpha 0.512.
    g_dwCurTime = 0x100u; // 512 ms later
    UpdateFade();
    EXPECT_FLOAT_EQ(g_Fade.fAlpha, 0.512f);
    EXPECT_EQ(g_callbacks, 0);
}

} // namespace
