// The keep-alive tick on an injected clock, through the request builders and the send gate.
#include <gtest/gtest.h>

#include <vector>

#include "interface/LocalPlayer.h"
#include "net/Opcodes.h"
#include "net/ServerConnection.h"
#include "shell/NetworkHooks.h"
#include "win32/Clock.h"

namespace {

// Time the injected clock source returns; each test sets it before calling UpdateKeepAlive or
// Update, so every tick happens at a known time.
DWORD g_now = 0;
// Payloads of the captured sends with their 4-byte header removed, one vector per send, in send
// order.
std::vector<std::vector<BYTE>> g_sent;

class KeepAliveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock source reads g_now, so a test decides the time of each tick instead of waiting
        // on the real clock.
        SetClockSource([] { return g_now; });
        InstallNetworkHooks();
        // Marked connected for the sends to go out; TearDown clears it again.
        g_ServerConnection.bConnected = 1;
        g_sent.clear();
        // Each send comes here. The first two bytes are read low byte first as the opcode and must
        // be CS_KEEP_ALIVE, and only the bytes after the 4-byte header are kept. For example, a
        // 10-byte message leaves 6 payload bytes.
        g_pfnSendCaptureHook = [](const BYTE* message, int size) {
            ASSERT_GE(size, 4);
            EXPECT_EQ(message[0] | (message[1] << 8), CS_KEEP_ALIVE);
            g_sent.emplace_back(message + 4, message + size);
        };
        // Cleared so the first UpdateKeepAlive of each test only starts the count and sends
        // nothing.
        ResetKeepAlive();
        // The two values the payload carries after the time: the move speed bonus byte, then the
        // event buff flag.
        g_LocalPlayer.byMoveSpeedBonus = 0x2A;
        g_LocalPlayer.bEventBuffShown = 1;
    }
    void TearDown() override
    {
        // Restores every global SetUp or a test touched, so the next test starts from the same
        // state.
        g_pfnSendCaptureHook = nullptr;
        g_ServerConnection.bConnected = 0;
        SetClockSource({});
        ResetKeepAlive();
        g_LocalPlayer.bItemTransactionPending = 0;
        g_LocalPlayer.bEventBuffShown = 0;
        g_LocalPlayer.byMoveSpeedBonus = 0;
    }
};

// Differences are taken in unsigned 32-bit arithmetic. 0xFFFFF388 - 0xFFFFE000 is 5000, so no
// send; one more ms is 5001, so a send. Exactly 5000 later sends nothing and leaves the last tick
// where it was. The last time is then measured from 0xFFFFF389, not 0x711: 3191 ms up to the wrap
// plus 0x772 (1906) gives 5097, so it sends.
TEST_F(KeepAliveTest, SendsOnlyMoreThan5000MsAfterTheLastTick)
{
    struct Step {
        DWORD now;
        bool sent;
    };
    // The first call only starts the count; the clock wraps between the last two ticks.
    const std::vector<Step> steps = {{0xFFFFE000u, false},
                                     {0xFFFFF388u, false},
                                     {0xFFFFF389u, true},
                                     {0xFFFFF389u + 5000u, false},
                                     {0x00000772u, true}};
    // The log is cleared for each step, so every check sees only that step's sends.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.now);
        g_sent.clear();
        g_now = step.now;
        UpdateKeepAlive();
        if (!step.sent) {
            EXPECT_TRUE(g_sent.empty());
            continue;
        }
        ASSERT_EQ(g_sent.size(), 1u);
        // Expected payload: the tick time low byte first, then 0x2A and 1 from SetUp.
        const std::vector<BYTE> expected = {static_cast<BYTE>(step.now),
                                            static_cast<BYTE>(step.now >> 8),
                                            static_cast<BYTE>(step.now >> 16),
                                            static_cast<BYTE>(step.now >> 24),
                                            0x2A,
                                            1};
        EXPECT_EQ(g_sent[0], expected);
    }
}

// The tick at 1000 starts the count. 6000 is exactly 5000 later, so no tick happens and the
// pending flag stays set. 6001 ticks, and the tick clears the flag.
TEST_F(KeepAliveTest, ATickReopensTheGateAnUnansweredItemRequestClosed)
{
    g_now = 1000;
    UpdateKeepAlive();
    g_LocalPlayer.bItemTransactionPending = 1;
    g_now = 6000;
    UpdateKeepAlive();
    EXPECT_EQ(g_LocalPlayer.bItemTransactionPending, 1);
    g_now = 6001;
    UpdateKeepAlive();
    EXPECT_EQ(g_LocalPlayer.bItemTransactionPending, 0);
    // The gate was closed when the keep-alive went: it is held back, only the flag clears.
    EXPECT_TRUE(g_sent.empty());
}

// Update runs the keep-alive tick: 50 starts the count, and 5051 is 5001 later, so one frame
// sends.
TEST_F(KeepAliveTest, UpdateTicksFirst)
{
    g_now = 50;
    g_LocalPlayer.Update();
    g_now = 5051;
    g_LocalPlayer.Update();
    EXPECT_EQ(g_sent.size(), 1u);
}

} // namespace
