// The lottery keeper's sub-menu, the number picker, the results window's buttons and the menu of
// a lucky tag used from the bag, on the demo windows with the sends captured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../requests/RequestCapture.h"
#include "QuorGameEngine/UIRecords.h"
#include "TradeFixture.h"
#include "interface/WindowIds.h"
#include "interface/windows/ItemPriceWindow.h"
#include "interface/windows/LuckyTagWindows.h"
#include "net/Opcodes.h"

namespace quortest {
namespace {

using requests_test::Hex;

class LuckyTagWindowsTest : public TradeTest {
protected:
    void TearDown() override
    {
        // The prize-money test sets these pending-item fields on the shared g_LocalPlayer.
        // Resetting them before the base TearDown keeps them from reaching later tests.
        g_LocalPlayer.dwPendingItemUid = 0;
        g_LocalPlayer.byPendingItemPage = 0;
        g_LocalPlayer.byPendingItemSlot = 0;
        TradeTest::TearDown();
    }
    int State(int number)
    {
        // Number n is 1-based and maps to control kFirstLuckyNumber + n - 1, so number 17 reads
        // control kFirstLuckyNumber + 16. A state of 2 is what these tests count as pressed.
        return ui->GetData(WND_LUCKY_TAG, kFirstLuckyNumber + number - 1, QuorGameEngine::UIGET_VALUE);
    }
    std::vector<int> PressedNumbers()
    {
        std::vector<int> numbers;
        // Scanning 1 through kLuckyNumbers in order gives an ascending list whatever the press
        // order, so 17, 3, 25 comes back as {3, 17, 25}.
        for (int number = 1; number <= kLuckyNumbers; ++number) {
            if (State(number) == 2)
                numbers.push_back(number);
        }
        return numbers;
    }
    // Goes through the picker's own event handler with the same index mapping as State, so the
    // four-number limit applies. SetData in the tests bypasses that limit.
    static void Press(int number) { OnLuckyTagEvent(kFirstLuckyNumber + number - 1); }
    // The picker opened from the keeper's sub-menu, every number released.
    void OpenPicker()
    {
        // The keeper's menu and the sub-menu are built first because the handler is expected to
        // close both. Sub-menu choice 0 ("Buy") opens the picker.
        ui->MakePopMenu(500, 400, WND_MENU_NPC, 1, 1, 0, "Lucky tag");
        ui->MakePopSubMenu(1, 500, 400, WND_SUBMENU_LUCKY_TAG, 2, 1, 0, "Buy", 1, 0, "Check the winning number.");
        OnLuckyTagSubMenuEvent(0);
        EXPECT_FALSE(ui->IsPopMenu());
        EXPECT_FALSE(ui->IsPopSubMenu());
        EXPECT_TRUE(ui->IsShow(WND_LUCKY_TAG, -1));
        // Numbers pressed in an earlier picker must not survive a fresh open.
        EXPECT_TRUE(PressedNumbers().empty());
    }
};

TEST_F(LuckyTagWindowsTest, TheSubMenuOpensAFreshPickerOrAsksTheResults)
{
    // Presses 2 and 9 directly in an open picker, then closes it, so OpenPicker's empty check
    // proves the sub-menu releases them.
    g_LocalPlayer.OpenWindow(WND_LUCKY_TAG, 0);
    for (int number : {2, 9})
        ui->SetData(WND_LUCKY_TAG, kFirstLuckyNumber + number - 1, QuorGameEngine::UISET_STATE, 2, 0, 0);
    g_LocalPlayer.CloseWindow(WND_LUCKY_TAG);
    OpenPicker();
    EXPECT_TRUE(Sent().empty());

    g_LocalPlayer.CloseWindow(WND_LUCKY_TAG);
    ui->MakePopMenu(500, 400, WND_MENU_NPC, 1, 1, 0, "Lucky tag");
    // Choice 1 asks for the results with body "01", the same request the results window's "this
    // draw" button sends.
    OnLuckyTagSubMenuEvent(1);
    ExpectSent(CS_LUCKY_TAG_RESULTS, "01");
    EXPECT_FALSE(ui->IsPopMenu());
    EXPECT_FALSE(ui->IsShow(WND_LUCKY_TAG, -1));
}

TEST_F(LuckyTagWindowsTest, FourNumbersArePressedAtMostAndBoughtInAscendingOrder)
{
    OpenPicker();
    // The second 17 leaves 17 pressed rather than releasing it, so three numbers end up pressed.
    for (int number : {17, 3, 17, 25})
        Press(number);
    EXPECT_EQ(PressedNumbers(), (std::vector<int>{3, 17, 25}));
    Said().clear();
    OnLuckyTagEvent(ControlId(LuckyTagControl::Buy));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Said(), (std::vector<std::pair<std::string, int>>{{"Please pick four numbers.", 2}}));
    EXPECT_TRUE(ui->IsShow(WND_LUCKY_TAG, -1));

    // The fourth is taken, a fifth refused; a pressed one stays pressed.
    Press(9);
    // This would be a fifth number, so it is refused; Press(3) then hits an already pressed
    // number.
    Press(1);
    Press(3);
    EXPECT_EQ(PressedNumbers(), (std::vector<int>{3, 9, 17, 25}));
    OnLuckyTagEvent(ControlId(LuckyTagControl::Buy));
    // One byte per number, ascending: 3, 9, 17 and 25 become 03 09 11 19.
    ExpectSent(CS_LUCKY_TAG_BUY, "03 09 11 19");
    EXPECT_FALSE(ui->IsShow(WND_LUCKY_TAG, -1));
}

TEST_F(LuckyTagWindowsTest, MoreThanFourPressedNumbersAreRefused)
{
    OpenPicker();
    // Pressed from elsewhere past the picker's own limit.
    for (int number : {1, 2, 3, 4, 5})
        ui->SetData(WND_LUCKY_TAG, kFirstLuckyNumber + number - 1, QuorGameEngine::UISET_STATE, 2, 0, 0);
    Said().clear();
    OnLuckyTagEvent(ControlId(LuckyTagControl::Buy));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Said(),
              (std::vector<std::pair<std::string, int>>{{"Incorrect choice. Please try again on a new window.", 2}}));
    EXPECT_TRUE(ui->IsShow(WND_LUCKY_TAG, -1));
}

TEST_F(LuckyTagWindowsTest, ThePickerAndResultButtonsAskOrClose)
{
    struct Case {
        const char* what;
        int wnd;
        void (*handler)(int);
        int control;
        // The body is only compared when opcode is nonzero. `closes` says whether the window must
        // be hidden after the event.
        WORD opcode; // 0: nothing sent
        const char* body;
        bool closes;
    };
    const Case cases[] = {
        {"picker close", WND_LUCKY_TAG, OnLuckyTagEvent, 1, 0, nullptr, true},
        {"picker cancel", WND_LUCKY_TAG, OnLuckyTagEvent, 6, 0, nullptr, true},
        {"prize estimate", WND_LUCKY_TAG, OnLuckyTagEvent, 7, CS_LUCKY_TAG_PRIZE, "", false},
        {"results close", WND_LUCKY_TAG_RESULT, OnLuckyTagResultEvent, 1, 0, nullptr, true},
        {"the draw before", WND_LUCKY_TAG_RESULT, OnLuckyTagResultEvent, 10, CS_LUCKY_TAG_RESULTS, "00", false},
        {"this draw", WND_LUCKY_TAG_RESULT, OnLuckyTagResultEvent, 11, CS_LUCKY_TAG_RESULTS, "01", false},
        {"results label", WND_LUCKY_TAG_RESULT, OnLuckyTagResultEvent, 5, 0, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens its window first, so a case that closes it cannot hide the result of the
        // next case.
        g_LocalPlayer.OpenWindow(c.wnd, 0);
        c.handler(c.control);
        if (c.opcode != 0)
            ExpectSent(c.opcode, c.body);
        else
            EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(ui->IsShow(c.wnd, -1), !c.closes);
    }
}

TEST_F(LuckyTagWindowsTest, ATagsMenuChecksItOrOpensThePriceWindowToClaimItsPrize)
{
    g_LocalPlayer.dwPendingItemUid = 0x0A0B0C0D;
    g_LocalPlayer.byPendingItemPage = 1;
    g_LocalPlayer.byPendingItemSlot = 7;
    ui->MakePopMenu(500, 400, WND_COMBO_PRIZE_MONEY, 2, 1, 0, "Check the winner.", 1, 0, "Receive the prize money.");
    OnPrizeMoneyComboEvent(0);
    // The uid goes little-endian, 0x0A0B0C0D as 0D0C0B0A, followed by the page byte 01 and the
    // slot byte 07.
    ExpectSent(CS_LUCKY_TAG_CHECK, "0D0C0B0A 01 07");
    EXPECT_FALSE(ui->IsPopMenu());
    EXPECT_FALSE(ui->IsShow(WND_ITEM_PRICE, -1));

    ui->MakePopMenu(500, 400, WND_COMBO_PRIZE_MONEY, 2, 1, 0, "Check the winner.", 1, 0, "Receive the prize money.");
    OnPrizeMoneyComboEvent(1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(ui->IsPopMenu());
    EXPECT_TRUE(ui->IsShow(WND_ITEM_PRICE, -1));
    EXPECT_EQ(Text(WND_ITEM_PRICE, ControlId(ItemPriceControl::Title)), "Receive the prize money.");
    EXPECT_EQ(Text(WND_ITEM_PRICE, ControlId(ItemPriceControl::Label)), "Prize money.");
    // g_nPostMsg set to kPriceForPrize is what marks the price window as claiming a prize rather
    // than pricing an item.
    EXPECT_EQ(QuorGameEngine::g_nPostMsg, kPriceForPrize);
}

} // namespace
} // namespace quortest
