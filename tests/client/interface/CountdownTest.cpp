// The charge countdown under an injected clock: the count it stores in the player record and
// the markers it shows and hides on the main bar, through a UI manager over a layout with the
// main bar's five markers (controls 27 to 31) and two other controls.
#include "interface/Countdown.h"
#include "QuorGameEngine/UIManager.h"
#include "UIManagerHarness.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class CountdownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string layout = "template 6 1 0  0 0 10 10 1 1 0\nframe 39 400 40 0 0\n";
        for (const int id : {26, 27, 28, 29, 30, 31, 32})
            layout += "control 1 " + std::to_string((id - 26) * 12) + " 5 " + std::to_string(id) + " 6\n";
        std::string error;
        g_pUIManager = m_ui.Load(layout, error);
        ASSERT_NE(g_pUIManager, nullptr) << error;
        g_LocalPlayer.byChargePoints = 0;
        g_ChargeCountdown = CCountdown{};
        SetClockSource([this] { return now_; });
    }
    void TearDown() override
    {
        SetClockSource({});
        g_ChargeCountdown = CCountdown{};
        g_LocalPlayer.byChargePoints = 0;
        if (g_pUIManager != nullptr) {
            EXPECT_TRUE(g_pUIManager->IsShow(WND_MAIN_BAR, 26)) << "only the markers are touched";
            EXPECT_TRUE(g_pUIManager->IsShow(WND_MAIN_BAR, 32)) << "only the markers are touched";
        }
        g_pUIManager = nullptr;
    }

    // The markers 27 to 31 as shown (1) or hidden (0).
    static std::vector<int> Markers()
    {
        std::vector<int> shown;
        for (int id = 27; id <= 31; ++id)
            shown.push_back(g_pUIManager->IsShow(WND_MAIN_BAR, id) ? 1 : 0);
        return shown;
    }
    // Sets the markers to a pattern the countdown would never show.
    static void Scramble()
    {
        for (int id = 27; id <= 31; ++id) {
            if (id % 2 == 0)
                g_pUIManager->Hide(WND_MAIN_BAR, id);
            else
                g_pUIManager->Show(WND_MAIN_BAR, id);
        }
    }

    quortest::UIManagerHarness m_ui;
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
        Scramble();
        now_ = start + 70000;
        g_ChargeCountdown.Update();
        EXPECT_EQ(Markers(), (std::vector<int>{1, 0, 1, 0, 1}));
    }
}

TEST_F(CountdownTest, InactiveStopRestartAndZeroInterval)
{
    // Never started: nothing changes.
    now_ = 1000;
    g_LocalPlayer.byChargePoints = 3;
    Scramble();
    g_ChargeCountdown.Update();
    EXPECT_EQ(Markers(), (std::vector<int>{1, 0, 1, 0, 1}));
    EXPECT_EQ(g_LocalPlayer.byChargePoints, 3);

    // Stop keeps the markers as they were, and updates after it change nothing.
    g_ChargeCountdown.Start(12000, 5);
    now_ = 1000 + 30000;
    g_ChargeCountdown.Update();
    EXPECT_EQ(Markers(), (std::vector<int>{1, 1, 1, 0, 0}));
    g_ChargeCountdown.Stop();
    EXPECT_EQ(g_ChargeCountdown.bActive, 0);
    now_ += 5000;
    g_LocalPlayer.byChargePoints = 7;
    g_ChargeCountdown.Update();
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

TEST(CountdownWithoutManager, StoresTheCountAndLeavesTheMarkers)
{
    ASSERT_EQ(g_pUIManager, nullptr);
    DWORD now = 500;
    SetClockSource([&now] { return now; });
    g_ChargeCountdown = CCountdown{};
    g_ChargeCountdown.Start(12000, 5);
    now += 30000;
    g_ChargeCountdown.Update();
    EXPECT_EQ(g_LocalPlayer.byChargePoints, 3);
    now += 40000;
    g_ChargeCountdown.Update();
    EXPECT_EQ(g_ChargeCountdown.bActive, 0);
    SetClockSource({});
    g_ChargeCountdown = CCountdown{};
    g_LocalPlayer.byChargePoints = 0;
}
