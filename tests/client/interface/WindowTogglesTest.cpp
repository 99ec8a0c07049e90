// CloseAllWindows on the real UI manager: what it closes and shows, the held martial art let go,
// the trade it cancels, the cursor it leaves; nothing before the manager exists.
#include <gtest/gtest.h>

#include <string>

#include "../requests/RequestCapture.h"
#include "QuorGameEngine/UIManager.h"
#include "UIManagerHarness.h"
#include "interface/Cursors.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "net/Opcodes.h"

namespace {

using requests_test::Hex;
using requests_test::HexText;

// Windows of every kind CloseAllWindows meets: closed ones from the start, the middle and the
// end of its list, the game time bar, and the main bar, which stays.
constexpr const char* kLayout = "frame 17 100 40 255 0\nframe 86 100 40 255 0\nframe 154 100 40 255 0\n"
                                "frame 79 100 40 255 0\nframe 54 100 40 255 0\nframe 39 100 40 255 0\n";

class WindowTogglesTest : public requests_test::RequestTest {
protected:
    void SetUp() override
    {
        RequestTest::SetUp();
        std::string error;
        ui = harness.Load(kLayout, error);
        ASSERT_NE(ui, nullptr) << error;
        ui->CloseAll();
        g_pUIManager = ui;
        g_LocalPlayer.CreateWindows();
    }
    void TearDown() override
    {
        g_LocalPlayer.DestroyWindows();
        g_pUIManager = nullptr;
        g_nCursorKind = CURSOR_GENERAL;
        RequestTest::TearDown();
    }

    quortest::UIManagerHarness harness;
    QuorGameEngine::CUIManager* ui = nullptr;
};

TEST_F(WindowTogglesTest, CloseAllWindowsLeavesTheBareGameView)
{
    for (int wnd : {17, 86, 154, 79, WND_MAIN_BAR})
        ui->Show(wnd, -1);
    g_LocalPlayer.pHeldItem->HoldSkill(42);
    g_nCursorKind = CURSOR_ATTACK_OVER;
    CloseAllWindows();
    for (int wnd : {17, 86, 154, 79})
        EXPECT_FALSE(ui->IsShow(wnd, -1)) << wnd;
    EXPECT_TRUE(ui->IsShow(WND_MAIN_BAR, -1));
    EXPECT_TRUE(ui->IsShow(WND_GAME_TIME, -1)) << "the game time bar comes back";
    EXPECT_EQ(g_LocalPlayer.pHeldItem->HasSkill(), 0) << "the held art is let go";
    EXPECT_EQ(g_nCursorKind, CURSOR_GENERAL);
    EXPECT_TRUE(messages().empty()) << "no trade, no cancel";
}

TEST_F(WindowTogglesTest, AnOwnTradeOfferIsCancelledOnceActiveOrNot)
{
    for (int active : {1, 0}) {
        messages().clear();
        g_LocalPlayer.OpenItemWindow(ITEMBOX_TRADE_MINE);
        CItemContainer* offer = g_LocalPlayer.Container(5);
        ASSERT_NE(offer, nullptr);
        if (active == 0)
            offer->Deactivate();
        CloseAllWindows();
        ExpectOneMessage(CS_TRADE_ACTION, Hex("09 74 73 72 71"));
        g_LocalPlayer.CloseItemWindow(ITEMBOX_TRADE_MINE, 1);
    }
}

TEST_F(WindowTogglesTest, NothingHappensBeforeTheUiManagerExists)
{
    ui->Show(17, -1);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_TRADE_MINE);
    g_LocalPlayer.pHeldItem->HoldSkill(42);
    g_nCursorKind = CURSOR_PICKUP;
    g_pUIManager = nullptr;
    CloseAllWindows();
    g_pUIManager = ui;
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(g_LocalPlayer.pHeldItem->HasSkill(), 1);
    EXPECT_EQ(g_nCursorKind, CURSOR_PICKUP);
    EXPECT_TRUE(ui->IsShow(17, -1));
    g_LocalPlayer.CloseItemWindow(ITEMBOX_TRADE_MINE, 1);
}

} // namespace
