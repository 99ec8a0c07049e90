// The charge countdown under an injected clock: the count it stores in the player record and
// the markers it shows and hides on the main bar.
#include "interface/Countdown.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// What the markers were last set to; -1 for never touched.
std::array<int, 8> g_Marker;
int g_MarkerCalls = 0;
int g_OtherCalls = 0;

void RecordShowControl(int wnd, int control, int show)
{
    const int index = control - CCountdown::kFirstMarker;
    if (wnd != WND_MAIN_BAR || index < 0 || index >= static_cast<int>(g_Marker.size())) {
        ++g_OtherCalls;
        return;
    }
    g_Marker[static_cast<std::size_t>(index)] = show;
    ++g_MarkerCalls;
}

class CountdownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Marker.fill(-1);
        g_MarkerCalls = 0;
        g_OtherCalls = 0;
        g_LocalPlayer.byChargePoints = 0;
        g_ChargeCountdown = CCountdown{};
        g_pfnShowControl = RecordShowControl;
        SetClockSource([this] { return now_; });
    }
    void TearDown() override
    {
        SetClockSource({});
        g_pfnShowControl = nullptr;
        g_ChargeCountdown = CCountdown{};
        g_LocalPlayer.byChargePoints = 0;
        EXPECT_EQ(g_OtherCalls, 0) << "only the markers of the main bar are touched";
    }

    // The markers 27 to 31 as shown (1), hidden (0) or never touched (-1).
    static std::vector<int> Markers() { return {g_Marker.begin(), g_Marker.begin() + 5}; }

    DWORD now_ = 0;
};

TEST_F(CountdownTest, ChargeGaugeCountsDownItsFiveSteps)
{
    struct Step {
        DWORD after; // ms since Start
        int stored;
        int shown; // markers shown from 27 on, the rest hidden
    };
    const Step steps[] = {
        {0, 6, 5}, // kept: the start millisecond stores one more than the count
        {1, 5, 5},     {12000, 5, 5}, {12001, 4, 4}, {24000, 4, 4}, {24001, 3, 3},
        {30000, 3, 3}, {36001, 2, 2}, {48000, 2, 2}, {48001, 1, 1}, {60000, 1, 1},
    };
    const DWORD starts[] = {5000, 0xFFFFFFFFu - 29999u}; // the second runs across the clock's wrap
    for (const DWORD start : starts) {
        SCOPED_TRACE(start);
        now_ = start;
        g_ChargeCountdown.Start(12000, 5);
        EXPECT_EQ(g_ChargeCountdown.dwStart, start);
        EXPECT_EQ(g_ChargeCountdown.dwEnd, start + 60000u);
        for (const Step& s : steps) {
            SCOPED_TRACE(s.after);
            now_ = start + s.after;
            g_ChargeCountdown.Update();
            EXPECT_EQ(g_ChargeCountdown.bActive, 1);
            EXPECT_EQ(g_LocalPlayer.byChargePoints, s.stored);
            std::vector<int> expected(5, 0);
            std::fill_n(expected.begin(), s.shown, 1);
            EXPECT_EQ(Markers(), expected);
        }
        g_LocalPlayer.byChargePoints = 9;
        now_ = start + 60001;
        g_ChargeCountdown.Update();
        EXPECT_EQ(g_ChargeCountdown.bActive, 0);
        EXPECT_EQ(Markers(), std::vector<int>(5, 0));
        EXPECT_EQ(g_LocalPlayer.byChargePoints, 9) << "the end leaves the stored count";

        // Ended: later updates touch nothing.
        const int calls = g_MarkerCalls;
        now_ = start + 70000;
        g_ChargeCountdown.Update();
        EXPECT_EQ(g_MarkerCalls, calls);
    }
}

TEST_F(CountdownTest, InactiveStopRestartAndZeroInterval)
{
    // Never started: nothing changes.
    now_ = 1000;
    g_LocalPlayer.byChargePoints = 3;
    g_ChargeCountdown.Update();
    EXPECT_EQ(g_MarkerCalls, 0);
    EXPECT_EQ(g_LocalPlayer.byChargePoints, 3);

    // Stop keeps the markers as they were, and updates after it change nothing.
    g_ChargeCountdown.Start(12000, 5);
    now_ = 1000 + 30000;
    g_ChargeCountdown.Update();
    EXPECT_EQ(Markers(), (std::vector<int>{1, 1, 1, 0, 0}));
    g_ChargeCountdown.Stop();
    EXPECT_EQ(g_ChargeCountdown.bActive, 0);
    const int calls = g_MarkerCalls;
    now_ += 5000;
    g_LocalPlayer.byChargePoints = 7;
    g_ChargeCountdown.Update();
    EXPECT_EQ(g_MarkerCalls, calls);
    EXPECT_EQ(g_LocalPlayer.byChargePoints, 7);
    EXPECT_EQ(Markers(), (std::vector<int>{1, 1, 1, 0, 0}));

    // A start while active counts again from now.
    g_ChargeCountdown.Start(12000, 5);
    now_ += 40000;
    g_ChargeCountdown.Update();
    EXPECT_EQ(g_LocalPlayer.byChargePoints, 2);
    g_ChargeCountdown.Start(12000, 5);
    now_ += 1;
    g_ChargeCountdown.Update();
    EXPECT_EQ(g_ChargeCountdown.bActive, 1);
    EXPECT_EQ(g_LocalPlayer.byChargePoints, 5);
    EXPECT_EQ(Markers(), std::vector<int>(5, 1));

    // An interval of 0 ends on its first update, with every marker hidden.
    g_LocalPlayer.byChargePoints = 4;
    g_ChargeCountdown.Start(0, 5);
    g_ChargeCountdown.Update();
    EXPECT_EQ(g_ChargeCountdown.bActive, 0);
    EXPECT_EQ(Markers(), std::vector<int>(5, 0));
    EXPECT_EQ(g_LocalPlayer.byChargePoints, 4);
}

} // namespace
