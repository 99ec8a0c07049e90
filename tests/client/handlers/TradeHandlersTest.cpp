// The trade between two players as messages and clicks on the demo windows: the request and
// its notice, the window, both offers, the money, the acceptance and every way a trade ends;
// and the selling tag's window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../requests/RequestCapture.h"
#include "TradeFixture.h"
#include "handlers/TradeHandlers.h"
#include "handlers/UIEventTable.h"
#include "interface/NoticeKinds.h"
#include "interface/UIEventHandlers.h"
#include "interface/WindowIds.h"
#include "interface/windows/TradeWindow.h"
#include "net/Opcodes.h"
#include "requests/Requests.h"

namespace quortest {
namespace {

using requests_test::Hex;

constexpr DWORD kNpc = 610;

class TradeHandlersTest : public TradeTest {
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        RegisterUIEventHandlers();
    }
    // A trade with Bob under way, its windows shown.
    void StartTradeWithBob()
    {
        // Starting the trade is the only step: result byte 0 and Bob's id. The queued messages and
        // the alert list are then emptied, so each case counts its alerts from zero. The start
        // itself adds "Start Trading", as the first test shows.
        DispatchToHandler(SC_TRADE_START, MessageBuilder().u8(0).u32(kBob));
        messages().clear();
        Said().clear();
    }
    // Builds an SC_TRADE_ADD_ITEM body: the result, the owner, three fixed bytes, the slot, the
    // unique id and the count, followed by a whole item record built from Wire. The first test
    // shows that the stored item takes its unique id and count from this header, while its name
    // comes from the record.
    static MessageBuilder AddItem(BYTE result, DWORD owner, BYTE slot, DWORD uid, DWORD count)
    {
        MessageBuilder b;
        b.u8(result).u32(owner).u8(0).u8(0).u8(1).u8(slot).u32(uid).u32(count);
        return b.raw(QuorTools::BuildItem(Wire(5, "Ring", 9)));
    }
    static MessageBuilder RemoveItem(BYTE result, DWORD owner, BYTE slot)
    {
        // The removal body puts the slot in the second byte after the owner, not the fourth as in
        // AddItem. Its unique id and count are zero, and no item record follows.
        return MessageBuilder().u8(result).u32(owner).u8(0).u8(slot).u8(0).u8(0).u32(0).u32(0);
    }
    // Passing -1 as the control asks about the window as a whole. The acceptance step passes a
    // control id instead, 11, to ask about one button.
    bool Shown(int wnd) const { return ui->IsShow(wnd, -1); }
};

TEST_F(TradeHandlersTest, ATradeTheOtherPlayerAskedForRunsToItsCompletion)
{
    // An NPC was the last one clicked before Bob asked.
    g_LocalPlayer.dwMenuTargetId = kNpc;
    // Step 0 from Bob raises the notice and stores Bob as the requester. The menu target set to
    // kNpc just above is left alone here. Nothing is sent until the notice is answered.
    DispatchToHandler(SC_TRADE_REQUEST, MessageBuilder().u8(0).u32(kBob).u32(0));
    ASSERT_TRUE(Shown(WND_NOTICE));
    EXPECT_EQ(NoticeLines(), "Bob has asked you to trade.|Accept?");
    EXPECT_EQ(g_LocalPlayer.dwRequesterId, kBob);
    EXPECT_TRUE(Sent().empty());

    // The event value carries the notice kind in its upper 16 bits and button 1 in its low bits.
    // Accepting the notice sends exactly one CS_TRADE_REQUEST.
    DispatchUIEvent(WND_NOTICE, (NOTICE_TRADE_REQUEST << 16) | 1);
    std::vector<requests_test::Captured> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opcode, CS_TRADE_REQUEST);
    EXPECT_EQ(sent[0].body, Hex("01 0B0B0B0B 54535251"));

    // The start replaces the menu target kNpc with Bob's id. The add-item request below depends on
    // that, since it names the menu target's counterpart rather than the NPC.
    DispatchToHandler(SC_TRADE_START, MessageBuilder().u8(0).u32(kBob));
    EXPECT_TRUE(Shown(WND_TRADE));
    EXPECT_TRUE(Shown(WND_INVENTORY));
    EXPECT_EQ(Text(WND_TRADE, 6), "Bob Trade Window");
    EXPECT_EQ(g_LocalPlayer.dwRequesterId, kBob);
    EXPECT_EQ(g_LocalPlayer.dwMenuTargetId, kBob);
    ASSERT_NE(Grid(kOwnOffer), nullptr);
    ASSERT_NE(Grid(kPartnerOffer), nullptr);
    EXPECT_EQ(SaidTexts(), std::vector<std::string>{"Start Trading"});
    // An item dropped on the own offer names the partner, not the NPC clicked before.
    SendTradeAddItem(1, 4, 3, 0, 77, 1, 0);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opcode, CS_TRADE_ADD_ITEM);
    ASSERT_GE(sent[0].body.size(), 4u);
    // Only the last four bytes are compared. They must equal the four bytes the accepted request
    // carried after its first byte.
    EXPECT_EQ(std::vector<BYTE>(sent[0].body.end() - 4, sent[0].body.end()), Hex("0B0B0B0B"));

    // Both offers fill; the record takes the header's unique id and count.
    DispatchToHandler(SC_TRADE_ADD_ITEM, AddItem(0, kOwn, 0, 77, 1));
    DispatchToHandler(SC_TRADE_ADD_ITEM, AddItem(0, kBob, 3, 88, 2));
    ASSERT_NE(Grid(kOwnOffer)->GetItem(0), nullptr);
    EXPECT_EQ(Grid(kOwnOffer)->GetItem(0)->dwUid, 77u);
    EXPECT_EQ(Grid(kOwnOffer)->GetItem(0)->nCount, 1);
    EXPECT_EQ(Grid(kOwnOffer)->GetItem(0)->strName, "Ring");
    ASSERT_NE(Grid(kPartnerOffer)->GetItem(3), nullptr);
    EXPECT_EQ(Grid(kPartnerOffer)->GetItem(3)->dwUid, 88u);
    EXPECT_EQ(Grid(kPartnerOffer)->GetItem(3)->nCount, 2);
    EXPECT_EQ(Grid(kOwnOffer)->GetItem(3), nullptr);

    // The partner's money twice; held money is dropped after each.
    for (DWORD amount : {1000u, 2500u}) {
        // Money is held on the mouse before each add. Each SC_TRADE_MONEY_ADD for the partner
        // drops that held money, even though the money was not the own.
        Held().HoldMoney(400);
        DispatchToHandler(SC_TRADE_MONEY_ADD, MessageBuilder().u8(0).u32(kBob).u32(amount));
        EXPECT_EQ(Held().HasMoney(), 0);
    }
    // The partner's two adds sum to 1000 + 2500 = 3500, shown with a thousands separator. The own
    // money text stays empty because no amount was ever set on that side.
    EXPECT_EQ(Text(WND_TRADE, ControlId(TradeControl::OtherMoney)), "3,500");
    EXPECT_EQ(g_LocalPlayer.dwTradeMoneyOther, 3500u);
    EXPECT_EQ(Text(WND_TRADE, ControlId(TradeControl::MineMoney)), "");
    // Money taken back leaves the shown offer.
    DispatchToHandler(SC_TRADE_MONEY_REMOVE, MessageBuilder().u8(0).u32(kBob).u32(2500));
    // Taking back 2500 leaves 3500 - 2500 = 1000 in both the shown text and dwTradeMoneyOther.
    EXPECT_EQ(Text(WND_TRADE, ControlId(TradeControl::OtherMoney)), "1,000");

    // The own acceptance, then the server's word for each side.
    OnTradeEvent(11);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opcode, CS_TRADE_ACTION);
    EXPECT_EQ(sent[0].body, Hex("00 0B0B0B0B"));
    EXPECT_FALSE(ui->IsShow(WND_TRADE, 11));
    EXPECT_EQ(Text(WND_TRADE, 63), "Waiting");
    Said().clear();
    // The pending flag is raised before each SC_TRADE_ACTION. This shows that an acceptance from
    // either side lowers it again.
    g_LocalPlayer.bItemTransactionPending = 1;
    DispatchToHandler(SC_TRADE_ACTION, MessageBuilder().u8(0).u32(kOwn));
    EXPECT_EQ(g_LocalPlayer.bTradeAccepted, 1);
    EXPECT_EQ(g_LocalPlayer.bItemTransactionPending, 0);
    g_LocalPlayer.bItemTransactionPending = 1;
    // Only the partner's acceptance changes label 63 and adds the two alerts. The own acceptance,
    // just above, sets bTradeAccepted only.
    DispatchToHandler(SC_TRADE_ACTION, MessageBuilder().u8(0).u32(kBob));
    EXPECT_EQ(g_LocalPlayer.bItemTransactionPending, 0);
    EXPECT_EQ(Text(WND_TRADE, 63), "He/she has agreed");
    EXPECT_EQ(SaidTexts(), (std::vector<std::string>{"Trade", "Bob has accepted to trade."}));

    Said().clear();
    // The completion closes the window, destroys both offer grids, and clears both the requester
    // and the acceptance. dwTradeMoneyOther keeps its last value of 1000, because the completion
    // does not reset it.
    DispatchToHandler(SC_TRADE_COMPLETE, MessageBuilder().u8(0).u32(0));
    EXPECT_EQ(SaidTexts(), std::vector<std::string>{"Trade Complete"});
    EXPECT_FALSE(Shown(WND_TRADE));
    EXPECT_EQ(Grid(kOwnOffer), nullptr);
    EXPECT_EQ(Grid(kPartnerOffer), nullptr);
    EXPECT_EQ(g_LocalPlayer.dwRequesterId, 0u);
    EXPECT_EQ(g_LocalPlayer.bTradeAccepted, 0);
    EXPECT_EQ(g_LocalPlayer.dwTradeMoneyOther, 1000u);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(TradeHandlersTest, EveryOtherActionEndsTheTradeAndReopensTheGate)
{
    // Each case pairs an action body with the one alert it must produce at level 2.
    struct Case {
        const char* what;
        MessageBuilder body;
        const char* text;
    };
    const Case cases[] = {
        {"the partner cancels", MessageBuilder().u8(9).u32(kBob), "Cancel Trade"},
        {"the sack is full", MessageBuilder().u8(12).u32(kOwn), "Automatically canceled because the sack is full."},
        {"no action byte", MessageBuilder(), "Cancel Trade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartTradeWithBob();
        // Both flags are raised so the case can show that every ending clears them.
        g_LocalPlayer.bTradeAccepted = 1;
        g_LocalPlayer.bItemTransactionPending = 1;
        // A bag item on its way into the offer goes back to its cell.
        sItem* item = MakeItem(31, ITEMBOX_INVENTORY, 7);
        Held().HoldItem(item, 1);
        DispatchToHandler(SC_TRADE_ACTION, c.body);
        ASSERT_EQ(Said().size(), 1u);
        EXPECT_EQ(Said()[0], std::make_pair(std::string(c.text), 2));
        EXPECT_FALSE(Shown(WND_TRADE));
        EXPECT_EQ(Grid(kOwnOffer), nullptr);
        EXPECT_EQ(Grid(kPartnerOffer), nullptr);
        EXPECT_EQ(Held().pItem, nullptr);
        ASSERT_NE(Grid(0), nullptr);
        EXPECT_EQ(Grid(0)->GetItem(7), item);
        EXPECT_EQ(g_LocalPlayer.dwRequesterId, 0u);
        EXPECT_EQ(g_LocalPlayer.bTradeAccepted, 0);
        EXPECT_EQ(g_LocalPlayer.bItemTransactionPending, 0);
        // Slot 7 is emptied again so the next case's item can return to a free cell.
        Grid(0)->RemoveItem(7, true);
    }
    // An acceptance from a third player changes nothing but still reopens the gate.
    StartTradeWithBob();
    g_LocalPlayer.bItemTransactionPending = 1;
    // Action 0 with kAnn's id matches neither the own id nor the partner's, so no acceptance is
    // recorded and no alert is added. The pending flag is still cleared.
    DispatchToHandler(SC_TRADE_ACTION, MessageBuilder().u8(0).u32(kAnn));
    EXPECT_EQ(g_LocalPlayer.bTradeAccepted, 0);
    EXPECT_TRUE(Said().empty());
    EXPECT_NE(Text(WND_TRADE, 63), "He/she has agreed");
    EXPECT_EQ(g_LocalPlayer.bItemTransactionPending, 0);
    EXPECT_TRUE(Shown(WND_TRADE));
}

TEST_F(TradeHandlersTest, ARequestIsStoredOnlyWithItsNoticeAndACancelTouchesOnlyItsOwnAsker)
{
    struct Case {
        const char* what;
        // Each case sets up at most one of noticeUp and trading.
        bool noticeUp; // Bob's notice is on screen
        bool trading; // a trade with Bob runs
        BYTE step;
        DWORD asker;
        const char* refusal; // the request sent back, or null
        const char* said; // the alert, or null
        // This is the dwRequesterId expected after the message; 0 means the requester was cleared.
        DWORD stored;
    };
    const Case cases[] = {
        {"asked with the notice free", false, false, 0, kAnn, nullptr, nullptr, kAnn},
        {"asked while Bob's notice is up", true, false, 0, kAnn, "09 0A0A0A0A 54535251", nullptr, kBob},
        {"asked during Bob's trade", false, true, 0, kAnn, "09 0A0A0A0A 54535251", nullptr, kBob},
        {"Bob cancels his trade", false, true, 1, kBob, nullptr, "Bob has canceled trade.", 0},
        {"Ann cancels during Bob's trade", false, true, 1, kAnn, nullptr, "Ann has canceled trade.", kBob},
        {"Ann cancels while Bob's notice is up", true, false, 2, kAnn, nullptr, "Ann has canceled trade.", kBob},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The own offer window is closed, the notice is hidden and the requester is cleared. A
        // trade, notice or requester left by the previous case would otherwise change this case's
        // outcome.
        g_LocalPlayer.CloseItemWindow(ITEMBOX_TRADE_MINE, 1);
        ui->HideNotice(WND_NOTICE);
        g_LocalPlayer.dwRequesterId = 0;
        if (c.noticeUp)
            DispatchToHandler(SC_TRADE_REQUEST, MessageBuilder().u8(0).u32(kBob).u32(0));
        if (c.trading)
            StartTradeWithBob();
        messages().clear();
        Said().clear();
        DispatchToHandler(SC_TRADE_REQUEST, MessageBuilder().u8(c.step).u32(c.asker).u32(0));
        const std::vector<requests_test::Captured> sent = Sent();
        if (c.refusal != nullptr) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].opcode, CS_TRADE_REQUEST);
            EXPECT_EQ(sent[0].body, Hex(c.refusal));
        } else {
            EXPECT_TRUE(sent.empty());
        }
        if (c.said != nullptr) {
            ASSERT_EQ(Said().size(), 1u);
            EXPECT_EQ(Said()[0], std::make_pair(std::string(c.said), 2));
        } else {
            EXPECT_TRUE(Said().empty());
        }
        EXPECT_EQ(g_LocalPlayer.dwRequesterId, c.stored);
        // The trade window must be shown exactly when a trade was started for the case. None of
        // the cancels closes it, and a refused request does not close it either.
        EXPECT_EQ(Shown(WND_TRADE), c.trading);
        if (c.noticeUp) {
            EXPECT_EQ(NoticeLines(), "Bob has asked you to trade.|Accept?");
        }
    }
}

TEST_F(TradeHandlersTest, OffersKeepOnlyWhatTheirGridsHoldAndRemovalsTakeTheRightItem)
{
    // No trade open: the record is dropped (the sanitizer sees it freed).
    DispatchToHandler(SC_TRADE_ADD_ITEM, AddItem(0, kOwn, 0, 1, 1));
    EXPECT_EQ(Grid(kOwnOffer), nullptr);

    StartTradeWithBob();
    struct Case {
        const char* what;
        MessageBuilder body;
        int entry;
        BYTE slot;
        bool stored;
    };
    // This is a whole add from Bob to slot 2, with its last three bytes removed so the item record
    // ends early.
    MessageBuilder cut = AddItem(0, kBob, 2, 40, 1);
    const Case cases[] = {
        {"result 1", AddItem(1, kOwn, 1, 41, 1), kOwnOffer, 1, false},
        {"a slot past the 24 cells", AddItem(0, kBob, 30, 42, 1), kPartnerOffer, 30, false},
        {"cut inside its record", cut.Cut(cut.Size() - 3), kPartnerOffer, 2, false},
        {"the last cell", AddItem(0, kBob, 23, 43, 1), kPartnerOffer, 23, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DispatchToHandler(SC_TRADE_ADD_ITEM, c.body);
        // Grid(c.entry) exists because StartTradeWithBob opened both offers.
        EXPECT_EQ(Grid(c.entry)->GetItem(c.slot) != nullptr, c.stored);
    }

    // The partner takes an item back; an empty slot changes nothing.
    DispatchToHandler(SC_TRADE_REMOVE_ITEM, RemoveItem(0, kBob, 23));
    EXPECT_EQ(Grid(kPartnerOffer)->GetItem(23), nullptr);
    // Partner slot 5 was never filled, so this removal finds nothing and must leave the grid as it
    // is.
    DispatchToHandler(SC_TRADE_REMOVE_ITEM, RemoveItem(0, kBob, 5));
    // A refused removal leaves the held item; the own removal destroys it.
    DispatchToHandler(SC_TRADE_ADD_ITEM, AddItem(0, kOwn, 4, 44, 1));
    // The offered item is lifted out of its grid and put on the mouse, as the own drag back out of
    // the offer would do. The removal answers below then act on the held item.
    sItem* offered = Grid(kOwnOffer)->GetItem(4);
    ASSERT_NE(offered, nullptr);
    ASSERT_EQ(Grid(kOwnOffer)->RemoveItem(4, false), 1);
    Held().HoldItem(offered, 1);
    // Result 3 is a refusal and leaves the held item in place. Result 0 for the own id then
    // destroys the item, which empties both the mouse and slot 4.
    DispatchToHandler(SC_TRADE_REMOVE_ITEM, RemoveItem(3, kOwn, 4));
    EXPECT_EQ(Held().pItem, offered);
    DispatchToHandler(SC_TRADE_REMOVE_ITEM, RemoveItem(0, kOwn, 4));
    EXPECT_EQ(Held().pItem, nullptr);
    EXPECT_EQ(Grid(kOwnOffer)->GetItem(4), nullptr);
}

TEST_F(TradeHandlersTest, ARemovalTakesFromThePartnersOfferOnlyForThePartnerAndOnlyTheOwnSlotsRecord)
{
    // Nothing: the mouse is empty. ThatOfferSlot: the own offer's slot 4 item is on the mouse.
    // StoreGoods: an item from the own store, also at slot 4, is on the mouse.
    enum class Hold { Nothing, ThatOfferSlot, StoreGoods };
    struct Case {
        const char* what;
        DWORD owner;
        Hold hold;
        bool heldStays;
        bool partnerItemStays;
        bool ownItemStays;
    };
    // Both offers hold an item in slot 4; the removal names slot 4.
    const Case cases[] = {
        {"a third player's id", kAnn, Hold::Nothing, false, true, true},
        {"the partner's id", kBob, Hold::Nothing, false, false, true},
        {"the own id, the slot's item on the mouse", kOwn, Hold::ThatOfferSlot, false, true, false},
        {"the own id, the own store's goods on the mouse", kOwn, Hold::StoreGoods, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closing the own offer window ends the previous case's trade. StartTradeWithBob then
        // opens fresh, empty grids.
        g_LocalPlayer.CloseItemWindow(ITEMBOX_TRADE_MINE, 1);
        StartTradeWithBob();
        sItem* partners = MakeItem(70);
        ASSERT_EQ(Grid(kPartnerOffer)->SetItem(4, partners), 1);
        sItem* own = MakeItem(71);
        ASSERT_EQ(Grid(kOwnOffer)->SetItem(4, own), 1);
        sItem* held = nullptr;
        if (c.hold == Hold::ThatOfferSlot) {
            // The item is taken out of the own grid before it is held. In this case the own grid's
            // slot 4 is therefore already empty when the removal arrives.
            ASSERT_EQ(Grid(kOwnOffer)->RemoveItem(4, false), 1);
            held = own;
        } else if (c.hold == Hold::StoreGoods) {
            held = MakeItem(72, ITEMBOX_MY_STORE, 4);
        }
        if (held != nullptr)
            Held().HoldItem(held, 1);
        DispatchToHandler(SC_TRADE_REMOVE_ITEM, RemoveItem(0, c.owner, 4));
        EXPECT_EQ(Held().pItem, c.heldStays ? held : nullptr);
        EXPECT_EQ(Grid(kPartnerOffer)->GetItem(4), c.partnerItemStays ? partners : nullptr);
        EXPECT_EQ(Grid(kOwnOffer)->GetItem(4), c.ownItemStays ? own : nullptr);
        // Whatever the case left on the mouse is freed, so that it cannot carry into the next
        // case.
        if (Held().pItem != nullptr)
            Held().DeleteItem();
    }
}

TEST_F(TradeHandlersTest, MoneyTotalsAddUpOnTheirOwnSideAndStopAtTheLargestAmount)
{
    StartTradeWithBob();
    // The two adds would total 8,000,000,000, which needs more than 32 bits. The total stops at
    // 4294967295 instead of wrapping around to 3,705,032,704.
    DispatchToHandler(SC_TRADE_MONEY_ADD, MessageBuilder().u8(0).u32(kOwn).u32(4000000000u));
    DispatchToHandler(SC_TRADE_MONEY_ADD, MessageBuilder().u8(0).u32(kOwn).u32(4000000000u));
    EXPECT_EQ(g_LocalPlayer.dwTradeMoneyMine, 4294967295u);
    EXPECT_EQ(Text(WND_TRADE, ControlId(TradeControl::MineMoney)), "4,294,967,295");
    EXPECT_EQ(Text(WND_TRADE, ControlId(TradeControl::OtherMoney)), "");
    // Refused: nothing added, the held money stays.
    Held().HoldMoney(10);
    // Result 1 adds the alert and nothing else. The partner total stays 0 and the held money stays
    // on the mouse.
    DispatchToHandler(SC_TRADE_MONEY_ADD, MessageBuilder().u8(1).u32(kBob).u32(5));
    EXPECT_EQ(Said().back(), std::make_pair(std::string("You cannot move the item after accepting it."), 2));
    EXPECT_EQ(g_LocalPlayer.dwTradeMoneyOther, 0u);
    EXPECT_EQ(Held().HasMoney(), 1);
    Held().ClearMoney();
    // AddTradeMoney is called directly here. 0xFFFFFFFE + 1 reaches exactly the largest value, so
    // the cap is met without any clamping.
    EXPECT_EQ(AddTradeMoney(1000, 2500), 3500u);
    EXPECT_EQ(AddTradeMoney(0xFFFFFFFEu, 1), 0xFFFFFFFFu);
}

TEST_F(TradeHandlersTest, MoneyTakenBackLeavesOnlyItsOwnSideAndNeverGoesBelowNothing)
{
    StartTradeWithBob();
    struct Case {
        const char* what;
        MessageBuilder body;
        DWORD mine;
        DWORD other;
        const char* mineText;
        const char* otherText;
        int heldMoney;
    };
    // Each case starts from 1,000,000 offered on both sides and 400 held.
    const Case cases[] = {
        {"the partner's, all of it", MessageBuilder().u8(0).u32(kBob).u32(1000000), 1000000, 0, "1,000,000", "0", 1},
        {"the own, in part", MessageBuilder().u8(0).u32(kOwn).u32(1), 999999, 1000000, "999,999", "1,000,000", 0},
        {"more than offered", MessageBuilder().u8(0).u32(kBob).u32(4000000000u), 1000000, 0, "1,000,000", "0", 1},
        {"refused", MessageBuilder().u8(1).u32(kOwn).u32(5), 1000000, 1000000, "1,000,000", "1,000,000", 1},
        {"cut short", MessageBuilder().u8(0).u32(kOwn).u16(5), 1000000, 1000000, "1,000,000", "1,000,000", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both totals are zeroed and 1,000,000 is added on each side, so every case starts from
        // the same offer.
        g_LocalPlayer.dwTradeMoneyMine = 0;
        g_LocalPlayer.dwTradeMoneyOther = 0;
        DispatchToHandler(SC_TRADE_MONEY_ADD, MessageBuilder().u8(0).u32(kOwn).u32(1000000));
        DispatchToHandler(SC_TRADE_MONEY_ADD, MessageBuilder().u8(0).u32(kBob).u32(1000000));
        Held().HoldMoney(400);
        DispatchToHandler(SC_TRADE_MONEY_REMOVE, c.body);
        EXPECT_EQ(g_LocalPlayer.dwTradeMoneyMine, c.mine);
        EXPECT_EQ(g_LocalPlayer.dwTradeMoneyOther, c.other);
        EXPECT_EQ(Text(WND_TRADE, ControlId(TradeControl::MineMoney)), c.mineText);
        EXPECT_EQ(Text(WND_TRADE, ControlId(TradeControl::OtherMoney)), c.otherText);
        EXPECT_EQ(Held().HasMoney(), c.heldMoney);
        // The held money is cleared so the next case starts again from exactly 400.
        Held().ClearMoney();
    }
}

TEST_F(TradeHandlersTest, TheSellingTagOpensItsWindowByResult)
{
    // Result 1 creates container 16 and shows the NPC trade window without the inventory. Result 0
    // later shows both windows. Result 255 gives an alert, and result 7 gives none.
    DispatchToHandler(SC_SELLING_TAG, MessageBuilder().u8(1));
    ASSERT_NE(Grid(16), nullptr);
    EXPECT_TRUE(Shown(WND_NPC_TRADE));
    EXPECT_FALSE(Shown(WND_INVENTORY));
    DispatchToHandler(SC_SELLING_TAG, MessageBuilder().u8(255));
    EXPECT_EQ(SaidTexts(), std::vector<std::string>{"Internal error."});
    Said().clear();
    DispatchToHandler(SC_SELLING_TAG, MessageBuilder().u8(7));
    EXPECT_TRUE(Said().empty());
    DispatchToHandler(SC_SELLING_TAG, MessageBuilder().u8(0));
    ASSERT_NE(Grid(16), nullptr);
    EXPECT_TRUE(Shown(WND_INVENTORY));
    EXPECT_TRUE(Shown(WND_NPC_TRADE));
}

} // namespace
} // namespace quortest
