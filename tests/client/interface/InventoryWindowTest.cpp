// The bag's own buttons on the demo layout: its page tabs, and its close with what goes with it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "GameWindowsFixture.h"
#include "QuorGameEngine/UIManager.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/InventoryWindow.h"
#include "net/Opcodes.h"

namespace {

using QuorGameEngine::UI_FRAME_ITSELF;

class InventoryWindowTest : public GameWindowsTest {
protected:
    // Returns the top-left corner of a window's frame; the rectangle starts at -100, so a region
    // that GetRegionData leaves untouched reads as (-100, -100).
    std::pair<int, int> At(int wnd)
    {
        RECT rect{-100, -100, -100, -100};
        ui->GetRegionData(wnd, UI_FRAME_ITSELF, rect);
        return {rect.left, rect.top};
    }
    // Collects the opcodes of the captured requests in the order they were sent.
    std::vector<WORD> Opcodes()
    {
        std::vector<WORD> sent;
        for (const requests_test::Captured& m : messages())
            sent.push_back(m.opcode);
        return sent;
    }
};

TEST_F(InventoryWindowTest, ThePageTabsShowTheirPageWithTheirTabPressed)
{
    g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
    struct Case {
        int tab;
        BYTE page;
        int pressed;
        int released;
    };
    // Tab 15 shows page 1 and tab 14 shows page 0. Page 1 comes first, so the second case checks
    // switching back; the pressed tab reads 2 and the other reads -1.
    for (const Case c : {Case{15, 1, 15, 14}, Case{14, 0, 14, 15}}) {
        SCOPED_TRACE(c.tab);
        OnInventoryEvent(c.tab);
        EXPECT_EQ(g_LocalPlayer.byInvenPage, c.page);
        EXPECT_EQ(Forced(WND_INVENTORY, c.pressed), 2);
        EXPECT_EQ(Forced(WND_INVENTORY, c.released), -1);
        ASSERT_NE(g_LocalPlayer.Container(c.page), nullptr);
        // The shown page's container is activated as well.
        EXPECT_NE(g_LocalPlayer.Container(c.page)->IsActive(), 0);
        EXPECT_TRUE(Shown(WND_INVENTORY));
    }
}

TEST_F(InventoryWindowTest, TheCloseTakesTheBagsCompanionsAndBringsTheWindowBesideItBack)
{
    struct Case {
        const char* what;
        int beside;
        BYTE storeOpen;
        bool tradeUnderWay;
        // The window brought back to the right column (0 none).
        int moved;
    };
    // Only one window comes back to the right column: with the status window and the store both
    // open, the status window wins.
    const Case cases[] = {
        {"the status window", WND_STATUS, 0, false, WND_STATUS},
        {"the pet window", WND_PET, 0, false, WND_PET},
        {"the pet bag", WND_PET_INVENTORY, 0, false, WND_PET_INVENTORY},
        {"the own store", 0, 1, false, WND_PERSONAL_STORE},
        {"nothing beside it, a trade under way", 0, 0, true, 0},
        {"the status window before the store", WND_STATUS, 1, false, WND_STATUS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no window open, so nothing carries over from the previous one.
        ui->CloseAll();
        g_LocalPlayer.bStoreOpen = c.storeOpen;
        g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
        g_LocalPlayer.OpenItemWindow(ITEMBOX_NPC_TRADE);
        g_LocalPlayer.OpenItemWindow(ITEMBOX_MY_STORE);
        if (c.tradeUnderWay)
            g_LocalPlayer.OpenItemWindow(ITEMBOX_TRADE_MINE);
        if (c.beside != 0)
            g_LocalPlayer.OpenWindow(c.beside, 0);
        // All four candidates are parked at (460, 30), so only the one brought back reads (740,
        // 0).
        for (int wnd : {WND_STATUS, WND_PET, WND_PET_INVENTORY, WND_PERSONAL_STORE})
            ui->SetPosition(wnd, 460, 30);
        messages().clear();
        // Control 2 is the bag's close button.
        OnInventoryEvent(2);
        EXPECT_FALSE(Shown(WND_INVENTORY));
        EXPECT_EQ(g_LocalPlayer.Container(3), nullptr) << "the goods go with the bag";
        // An open trade is ended with one CS_TRADE_ACTION; otherwise nothing is sent.
        EXPECT_EQ(Opcodes(), c.tradeUnderWay ? std::vector<WORD>{CS_TRADE_ACTION} : std::vector<WORD>{});
        for (int wnd : {WND_STATUS, WND_PET, WND_PET_INVENTORY, WND_PERSONAL_STORE}) {
            if (wnd == c.moved)
                EXPECT_EQ(At(wnd), std::make_pair(740, 0)) << wnd;
            else
                EXPECT_NE(At(wnd), std::make_pair(740, 0)) << wnd;
        }
        // Bringing back the own store also reactivates its container, index 11.
        if (c.moved == WND_PERSONAL_STORE) {
            ASSERT_NE(g_LocalPlayer.Container(11), nullptr);
            EXPECT_NE(g_LocalPlayer.Container(11)->IsActive(), 0);
        }
        if (c.moved == WND_STATUS) {
            EXPECT_TRUE(Shown(WND_STATUS));
        }
        // The store flag, the trade and the own store are reset so the next case starts with them
        // closed.
        g_LocalPlayer.bStoreOpen = 0;
        g_LocalPlayer.CloseItemWindow(ITEMBOX_TRADE_MINE, 1);
        g_LocalPlayer.CloseItemWindow(ITEMBOX_MY_STORE, 1);
    }
}

// The selling tag's container 16 is closed with one CS_MINIGAME request, and then the bag closes.
TEST_F(InventoryWindowTest, TheCloseEndsAnOpenSellingTagFirst)
{
    g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_SELLING_TAG);
    ASSERT_NE(g_LocalPlayer.Container(16), nullptr);
    messages().clear();
    OnInventoryEvent(2);
    EXPECT_EQ(g_LocalPlayer.Container(16), nullptr);
    EXPECT_EQ(Opcodes(), std::vector<WORD>{CS_MINIGAME});
    EXPECT_FALSE(Shown(WND_INVENTORY));
}

} // namespace
