/*
 * Checks that an injected clock source sets what both timeGetTime and GetTickCount return,
 * including wrap past 2^32, and that an empty source brings back the real clock.
 */
#include <gtest/gtest.h>

#include "win32/Clock.h"

namespace {

class ClockTest : public ::testing::Test {
protected:
    // Restores the real clock after each test, so no lambda capturing a dead local stays
    // installed.
    void TearDown() override { SetClockSource({}); }
};

TEST_F(ClockTest, InjectedSourceDrivesBothClocks)
{
    DWORD now = 0xFFFFFFF0u;
    SetClockSource([&] { return now; });
    const DWORD start = timeGetTime();
    EXPECT_EQ(start, 0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 is 0x10 modulo 2^32.
    now += 0x20; // wraps past zero
    EXPECT_EQ(timeGetTime(), 0x10u);
    EXPECT_EQ(GetTickCount(), 0x10u);
    // Unsigned subtraction across the wrap still gives the true span, 0x20.
    EXPECT_EQ(static_cast<DWORD>(timeGetTime() - start), 0x20u);
}

TEST_F(ClockTest, RealClockIsRestoredAndAdvances)
{
    SetClockSource([] { return DWORD{7}; });
    ASSERT_EQ(timeGetTime(), 7u);
    SetClockSource({});
    const DWORD before = timeGetTime();
    Sleep(30);
    const DWORD elapsed = timeGetTime() - before;
    EXPECT_GE(elapsed, 30u);
    // The upper bound only catches a clock that is stuck or wildly off, allowing for a slow
    // scheduler.
    EXPECT_LT(elapsed, 2000u);
}

} // namespace
