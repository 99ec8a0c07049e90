// The clicks of the trade, personal store and price windows and the trade sub-menu, on the demo
// windows with the sends captured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../requests/RequestCapture.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "TradeFixture.h"
#include "data/IndexTable.h"
#include "interface/WindowIds.h"
#include "interface/windows/ItemPriceWindow.h"
#include "interface/windows/PersonalStoreWindow.h"
#include "interface/windows/TradeWindow.h"
#include "net/Opcodes.h"
#include "world/PetManager.h"

namespace quortest {
namespace {

using requests_test::Hex;

// Each test drives a window handler directly with an event code, then reads what went out through
// Sent() and what was said through Said().
class TradeWindowsTest : public TradeTest {
protected:
    // Pets and the pending item uid are process-wide, so they are cleared before the base
    // fixture's own TearDown; otherwise a later test would start with them.
    void TearDown() override
    {
        g_PetManager.Clear();
        g_LocalPlayer.dwPendingItemUid = 0;
        TradeTest::TearDown();
    }
    void Type(int wnd, int control, const std::string& text)
    {
        ui->SetString(wnd, control, text.c_str(), QuorGameEngine::GetFont("Arial", 15));
    }
    bool Shown(int wnd) const { return ui->IsShow(wnd, -1); }
    // The one request sent since the last look: its opcode and body.
    void ExpectSent(WORD opcode, const char* body)
    {
        const std::vector<requests_test::Captured> sent = Sent();
        // An ASSERT here only returns from this helper, so on a wrong count the calling test still
        // goes on to its next step.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].opcode, opcode);
        EXPECT_EQ(sent[0].body, Hex(body));
    }
};

TEST_F(TradeWindowsTest, ThePriceWindowSendsAStorePriceOrAPrizeClaimOrRefusesTheAmount)
{
    // An item code for which a confirmed store price sends nothing, says nothing and still closes
    // the window.
    constexpr WORD kUnsellable = 20272;
    // One Ok press: post is the window's use (0 none, 1 store price, 2 prize claim), held and
    // storeShown set up the held item and the store, code is the held item's id, and stays is
    // whether the price window is still shown afterwards.
    struct Case {
        const char* what;
        int post;
        const char* typed;
        bool held;
        bool storeShown;
        WORD code;
        WORD opcode; // 0: nothing sent
        const char* body; // the request's body
        const char* said; // null: nothing said
        bool stays;
    };
    // 2100000000 is accepted and 2100000001 refused with a message. A store price needs a held
    // item and a shown store, or nothing happens.
    const Case cases[] = {
        {"a store price", 1, "500", true, true, 7, CS_STORE_SET_PRICE, "01 04 44332211 02 F4010000", nullptr, false},
        {"the highest price", 1, "2100000000", true, true, 7, CS_STORE_SET_PRICE, "01 04 44332211 02 00752B7D", nullptr,
         false},
        {"one above it", 1, "2100000001", true, true, 7, 0, nullptr, "The price is too high.", true},
        {"letters", 1, "abc", true, true, 7, 0, nullptr, "Set a price for the item.", true},
        {"the unsellable item", 1, "500", true, true, kUnsellable, 0, nullptr, nullptr, false},
        {"the store not shown", 1, "500", true, false, 7, 0, nullptr, nullptr, false},
        {"nothing held", 1, "500", false, true, 7, 0, nullptr, nullptr, false},
        {"a prize claim", 2, "7000", false, false, 7, CS_LUCKY_TAG_CLAIM, "0D0C0B0A 02 09 581B0000", nullptr, false},
        {"a prize too high", 2, "9999999999", false, false, 7, 0, nullptr, "The price is too high.", true},
        {"no use given", 0, "500", true, true, 7, 0, nullptr, nullptr, false},
    };
    // Only the prize claim reads this uid; it stays set through every case.
    g_LocalPlayer.dwPendingItemUid = 0x0A0B0C0D;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with the store box and window closed; the store opens again only when
        // the case wants it shown.
        g_LocalPlayer.CloseItemWindow(ITEMBOX_MY_STORE, 0);
        g_LocalPlayer.CloseWindow(WND_PERSONAL_STORE);
        if (c.storeShown)
            g_LocalPlayer.OpenItemWindow(ITEMBOX_MY_STORE);
        sItem* item = nullptr;
        if (c.held) {
            item = MakeItem(0x11223344, ITEMBOX_INVENTORY, 4);
            item->wItemId = c.code;
            Held().HoldItem(item, 0);
            Held().byTargetSlot = 2;
        }
        g_LocalPlayer.OpenWindow(WND_ITEM_PRICE, 0);
        Type(WND_ITEM_PRICE, 4, c.typed);
        // The use is cleared before the event, so the check after it shows whether the handler put
        // the use back on a refused amount.
        ui->SetPostMsg(0);
        messages().clear();
        Said().clear();
        // The event packs the use in the high 16 bits and the control in the low ones: use 2 with
        // control 5 gives 0x20005.
        OnItemPriceEvent((c.post << 16) | 5);
        const std::vector<requests_test::Captured> sent = Sent();
        if (c.opcode != 0) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].opcode, c.opcode);
            EXPECT_EQ(sent[0].body, Hex(c.body));
        } else {
            EXPECT_TRUE(sent.empty());
        }
        if (c.said != nullptr)
            EXPECT_EQ(SaidTexts(), std::vector<std::string>{c.said});
        else
            EXPECT_TRUE(Said().empty());
        EXPECT_EQ(Shown(WND_ITEM_PRICE), c.stays);
        // A refused amount keeps the window's use for the next Ok.
        EXPECT_EQ(QuorGameEngine::g_nPostMsg, c.stays ? c.post : 0);
        // An accepted store price is written into the held item, which is shown again.
        if (c.opcode == CS_STORE_SET_PRICE) {
            EXPECT_EQ(Held().bShow, 1);
            EXPECT_EQ(item->dwPrice, static_cast<DWORD>(std::stoul(c.typed)));
        }
        // The use and the held item are reset so the next case starts from none.
        ui->SetPostMsg(0);
        Held().DeleteItem();
    }
    // Cancel with the store's use: the held item goes back to its cell and is shown again.
    g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
    sItem* item = MakeItem(5, ITEMBOX_INVENTORY, 9);
    Held().HoldItem(item, 0);
    g_LocalPlayer.OpenWindow(WND_ITEM_PRICE, 0);
    OnItemPriceEvent((kPriceForStore << 16) | 6);
    EXPECT_FALSE(Shown(WND_ITEM_PRICE));
    EXPECT_EQ(Held().pItem, nullptr);
    EXPECT_EQ(Held().bShow, 1);
    EXPECT_EQ(Grid(0)->GetItem(9), item);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(TradeWindowsTest, TheStoreButtonStopsTheCharacterFirstAndDoesNothingWhileDead)
{
    // The character gets an empty animation table; the pointer is cleared at the end because the
    // table lives on this test's stack.
    CAniTypeTable noAnimations;
    CCharacter* me = Player(kOwn);
    ASSERT_NE(me, nullptr);
    me->pAniTypeTable = &noAnimations;
    me->vPos = {100.7f, 5.2f, -200.4f};
    g_LocalPlayer.OpenItemWindow(ITEMBOX_MY_STORE);

    // While dead, control 13 sends neither the stop nor the store request, and the store stays
    // closed.
    g_LocalPlayer.bDead = 1;
    OnPersonalStoreEvent(13);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(g_LocalPlayer.bStoreOpen, 0);
    g_LocalPlayer.bDead = 0;

    struct Case {
        const char* what;
        int action;
        BYTE open;
    };
    // The cases run in order and share the store flag: from closed the button opens the store (1),
    // from open it closes it (0). Either way the action is reset to 0 and a stop goes out before
    // the store request.
    for (const Case& c : {Case{"walking", 3, 1}, Case{"standing", 0, 0}}) {
        SCOPED_TRACE(c.what);
        me->nAction = c.action;
        OnPersonalStoreEvent(13);
        EXPECT_EQ(me->nAction, 0);
        EXPECT_EQ(g_LocalPlayer.bStoreOpen, c.open);
        const std::vector<requests_test::Captured> sent = Sent();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].opcode, CS_STOP);
        EXPECT_EQ(sent[0].body, Hex("54535251 6400 C800 05 00 2A"));
        EXPECT_EQ(sent[1].opcode, CS_STORE_OPEN);
        EXPECT_EQ(sent[1].body, std::vector<BYTE>{c.open});
    }
    me->pAniTypeTable = nullptr;
}

TEST_F(TradeWindowsTest, TheSignIsReadWithinItsBufferAndTheEarningsOnlyWhenThereAreAny)
{
    g_LocalPlayer.OpenItemWindow(ITEMBOX_MY_STORE);
    // A 300-character name, longer than the 256-byte buffer the handler reads it into.
    Type(WND_PERSONAL_STORE, 7, std::string(300, 'n'));
    Type(WND_PERSONAL_STORE, 8, "Cheap!");
    OnPersonalStoreEvent(9);
    const std::vector<requests_test::Captured> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opcode, CS_STORE_SET_PHRASE);
    // The name comes cut to the 256-byte buffer (its length field counts the terminator).
    const std::vector<BYTE>& body = sent[0].body;
    ASSERT_GE(body.size(), 2u);
    const std::size_t length = body[0] | body[1] << 8;
    EXPECT_GE(length, 200u);
    EXPECT_LE(length, 256u);
    const std::string name(std::string(length - 1, 'n'));
    const MessageBuilder expected = MessageBuilder().str(name).str("Cheap!");
    EXPECT_EQ(body, expected.Body());

    // Control 14 withdraws the earnings: with none nothing is sent, with 9000 one withdraw request
    // goes out.
    OnPersonalStoreEvent(14);
    EXPECT_TRUE(Sent().empty());
    g_LocalPlayer.dwStoreSales = 9000;
    OnPersonalStoreEvent(14);
    ExpectSent(CS_STORE_WITHDRAW, "28230000");
}

TEST_F(TradeWindowsTest, ClosingTheStoreKeepsAnOpenStoreAndPutsTheHeldItemBack)
{
    // An open store (1) keeps its window and container, and the held item returns to cell 3; a
    // closed one (0) hides the window and deletes the container.
    for (BYTE open : {1, 0}) {
        SCOPED_TRACE(static_cast<int>(open));
        g_LocalPlayer.bStoreOpen = 0;
        g_LocalPlayer.OpenItemWindow(ITEMBOX_MY_STORE);
        g_LocalPlayer.bStoreOpen = open;
        ASSERT_EQ(Grid(kOwnStore)->SetItem(3, MakeItem(40)), 1);
        sItem* item = Grid(kOwnStore)->GetItem(3);
        ASSERT_EQ(Grid(kOwnStore)->RemoveItem(3, false), 1);
        Held().HoldItem(item, 1);
        OnPersonalStoreEvent(2);
        EXPECT_EQ(Held().pItem, nullptr);
        EXPECT_EQ(Shown(WND_PERSONAL_STORE), open == 1);
        if (open == 1) {
            ASSERT_NE(Grid(kOwnStore), nullptr);
            EXPECT_EQ(Grid(kOwnStore)->GetItem(3), item);
        } else {
            EXPECT_EQ(Grid(kOwnStore), nullptr);
        }
    }
}

TEST_F(TradeWindowsTest, TradeButtonsAndTheTradeSubMenu)
{
    // Controls 2 and 12 both answer the current requester with the same trade action; control 6
    // sends nothing.
    g_LocalPlayer.dwRequesterId = kBob;
    for (int control : {2, 12}) {
        OnTradeEvent(control);
        ExpectSent(CS_TRADE_ACTION, "09 0B0B0B0B");
    }
    OnTradeEvent(6);
    EXPECT_TRUE(Sent().empty());

    g_LocalPlayer.dwMenuTargetId = kAnn;
    // The sub-menu works from the player pop-up, so one is opened first to check that picking an
    // entry closes it.
    ui->MakePopMenu(500, 400, WND_MENU_PLAYER, 1, 1, 0, "Trade");
    ASSERT_TRUE(ui->IsPopMenu());
    OnTradeSubMenuEvent(0);
    ExpectSent(CS_TRADE_REQUEST, "00 54535251 0A0A0A0A");
    // Said keeps each message with its kind: 0 for the success note, 2 for the no-pet refusal.
    EXPECT_EQ(Said(), (std::vector<std::pair<std::string, int>>{{"Request for trade complete.", 0}}));
    EXPECT_FALSE(ui->IsPopMenu());

    Said().clear();
    OnTradeSubMenuEvent(1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Said(), (std::vector<std::pair<std::string, int>>{{"You do not have a pet to trade.", 2}}));

    // With pets out, the first of them is offered.
    for (DWORD id : {0x00000702u, 0x00000701u}) {
        // Each pet is an OBJ_PET world object carrying a CPetInfo record with FreePetInfo as its
        // release function, registered in both the object table and the pet manager.
        auto* pet = new CCharacter();
        pet->byKind = OBJ_PET;
        auto* record = new CPetInfo;
        record->dwPetId = id;
        pet->pUserData = record;
        pet->pfnFreeUserData = FreePetInfo;
        CWorldObjectEntry* entry = g_WorldObjectTable.Add(id, OBJ_PET, pet);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(g_PetManager.AddPet(entry), 1);
    }
    OnTradeSubMenuEvent(1);
    ExpectSent(CS_PET_TRADE_REQUEST, "0A0A0A0A 01070000");
}

} // namespace
} // namespace quortest
