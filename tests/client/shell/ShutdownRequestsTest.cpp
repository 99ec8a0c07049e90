// What the game's shut-down tells the server: an open trade is cancelled first, and the player
// leaves the world unless the program is still before the world.
#include <gtest/gtest.h>

#include <vector>

#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "net/ServerConnection.h"
#include "scenes/Scene.h"
#include "shell/ClientStartup.h"

namespace {

// One captured outgoing message: the opcode comes from its first two bytes, low byte first, and
// the body from byte 4 to the end.
struct Sent {
    WORD opcode;
    std::vector<BYTE> body;
};
// Filled by the capture hook set in SetUp and cleared again before each case, so a test sees only
// what its own shut-down sent.
std::vector<Sent> g_sent;

class ShutdownRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_sent.clear();
        // The hook reads the opcode as message[0] | message[1] << 8, so the bytes 0x03 0x43 give
        // 0x4303. Bytes 2 and 3 are skipped, and the body holds size - 4 bytes.
        g_pfnSendCaptureHook = [](const BYTE* message, int size) {
            g_sent.push_back(
                {static_cast<WORD>(message[0] | (message[1] << 8)), std::vector<BYTE>(message + 4, message + size)});
        };
        // No socket: what passes the gate goes nowhere.
        g_ServerConnection.bConnected = 1;
        // The cancel message carries this id after its 0x09 byte, low byte first: 0x0D 0x0C 0x0B
        // 0x0A.
        g_LocalPlayer.dwRequesterId = 0x0A0B0C0D;
    }
    // Puts the shared globals back: no hook, not connected, no trade offer in slot 5, and the
    // intro scene.
    void TearDown() override
    {
        g_pfnSendCaptureHook = nullptr;
        g_ServerConnection.bConnected = 0;
        g_LocalPlayer.pContainer[5] = nullptr;
        g_nCurScene = SCENE_INTRO;
    }
};

TEST_F(ShutdownRequestsTest, TheLeaveWorldRequestGoesOutOnlyAfterTheLoginScene)
{
    struct Case {
        int scene;
        bool leaves;
    };
    // Intro and login send nothing. Character select and game each send one 0x4303 with the body
    // 01 00.
    const Case cases[] = {{SCENE_INTRO, false}, {SCENE_LOGIN, false}, {SCENE_CHARSELECT, true}, {SCENE_GAME, true}};
    for (const Case& c : cases) {
        g_sent.clear();
        // Set again on every round, so each case starts connected whatever the previous shut-down
        // left.
        g_ServerConnection.bConnected = 1;
        g_nCurScene = c.scene;
        ShutdownGame();
        if (!c.leaves) {
            EXPECT_TRUE(g_sent.empty()) << c.scene;
            continue;
        }
        ASSERT_EQ(g_sent.size(), 1u) << c.scene;
        EXPECT_EQ(g_sent[0].opcode, 0x4303) << c.scene;
        EXPECT_EQ(g_sent[0].body, (std::vector<BYTE>{0x01, 0x00})) << c.scene;
    }
}

TEST_F(ShutdownRequestsTest, AnOpenTradeIsCancelledBeforeLeavingWhileItsOfferIsActive)
{
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active);
        g_sent.clear();
        g_ServerConnection.bConnected = 1;
        // The shut-down deletes the offer with the other interface objects.
        auto* offer = new CItemGrid(ITEMBOX_TRADE_MINE, 6, 4);
        if (active)
            offer->Activate();
        g_LocalPlayer.pContainer[5] = offer;
        g_nCurScene = SCENE_GAME;
        ShutdownGame();
        EXPECT_EQ(g_LocalPlayer.pContainer[5], nullptr);
        // With an active offer, two messages go out, the 0x3D99 cancel first and then the 0x4303
        // leave. With an inactive offer, only the leave goes out.
        ASSERT_EQ(g_sent.size(), active ? 2u : 1u);
        if (active) {
            EXPECT_EQ(g_sent[0].opcode, 0x3D99);
            EXPECT_EQ(g_sent[0].body, (std::vector<BYTE>{0x09, 0x0D, 0x0C, 0x0B, 0x0A}));
        }
        EXPECT_EQ(g_sent.back().opcode, 0x4303);
    }
}

} // namespace
