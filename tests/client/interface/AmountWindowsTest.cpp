// The number typed into amount edits, the bank book's menu and amount, and the list of
// recoverable items with its question.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../requests/RequestCapture.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIControl.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "UIManagerHarness.h"
#include "data/ClientApp.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/ParseAmount.h"
#include "interface/WindowIds.h"
#include "interface/windows/AmountWindow.h"
#include "interface/windows/BankComboWindow.h"
#include "interface/windows/ItemRecoverWindow.h"
#include "interface/windows/MoneyInputWindow.h"
#include "net/Opcodes.h"
#include "ui/UIFrame.h"

namespace {

using requests_test::Hex;

// Each case pairs a typed text with the value ParseAmount must give. Digits are read up to the
// first other character, so "12ab3" gives 12 and "abc" gives 0. A number past 18446744073709551615
// stays at UINT64_MAX instead of wrapping, as "18446744073709551616" shows.
TEST(ParseAmount, DigitsAreReadUpToTheFirstOtherCharacterAndSaturate)
{
    struct Case {
        const char* text;
        std::uint64_t value;
    };
    const Case cases[] = {
        {"", 0},
        {"0", 0},
        {"9", 9},
        {"abc", 0},
        {"12ab3", 12},
        {"2100000001", 2100000001u},
        {"5000000000", 5000000000u},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", UINT64_MAX},
        {"9999999999999999999999999", UINT64_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseAmount(c.text), c.value) << c.text;
    // A null text reads as 0, the same as the empty one.
    EXPECT_EQ(ParseAmount(nullptr), 0u);
}

// A label line keeps the first 63 bytes of a longer text.
bool Starts(const std::string& whole, const std::string& shown)
{
    // rfind from position 0 can only match at the start, so this asks whether the label's text is
    // a prefix of the whole sentence. The 60-byte floor stops an empty or badly cut label from
    // passing as a prefix.
    return shown.size() >= 60 && whole.rfind(shown, 0) == 0;
}

std::string Layout()
{
    // Builds the layout text the harness parses: two templates, then for each window under test a
    // frame line followed by only the controls these tests read or write.
    std::string text = "template 6 1 0  0 0 38 20 1 1 0\ntemplate 3 2 0  0 0 120 20 1 1 0\n";
    auto frame = [&text](int id) { text += "frame " + std::to_string(id) + " 400 300 255 0\n"; };
    auto label = [&text](int id) {
        // The x of a label grows with its id, so no two labels of one frame share a position.
        text += "control 1 " + std::to_string(10 + id * 4) + " 200 " + std::to_string(id) + " 6\n";
    };
    frame(WND_MONEY_INPUT);
    for (int id : {1, 2, 5, 6, 7})
        label(id);
    // The "control 2" lines give the edits the tests type into: control 4 of the money input here,
    // and control 3 of the amount window below.
    text += "control 2 10 10 4 3\n";
    frame(WND_ITEM_RECOVER);
    for (int id = 1; id <= 14; ++id)
        label(id);
    frame(WND_AMOUNT);
    for (int id : {2, 4, 5, 6, 7})
        label(id);
    text += "control 2 10 10 3 3\n";
    frame(WND_OPTION_TRADE);
    label(10);
    frame(WND_NOTICE);
    // The notice's text control 3 is laid out at 0 0. The position checked in the recovery test
    // differs from this, so it comes from showing the question.
    text += "control 1 0 0 3 6\n";
    label(1);
    label(2);
    return text;
}

class AmountWindowsTest : public requests_test::RequestTest {
protected:
    void SetUp() override
    {
        RequestTest::SetUp();
        std::string error;
        // StartInterface parses Layout(). A null result means the parse or start failed, error
        // says why, and the test stops there.
        ui = harness.StartInterface(Layout(), error);
        ASSERT_NE(ui, nullptr) << error;
        said.clear();
        // said is static, so this lambda reaches it without a capture. Each system message lands
        // in it with its colour, and said is emptied before the hook is installed.
        g_pfnSystemMessageHook = [](const char* text, int colour) { said.emplace_back(std::string(text), colour); };
    }
    void TearDown() override
    {
        g_pfnSystemMessageHook = nullptr;
        harness.StopInterface();
        g_LocalPlayer.vecRecoverIds.clear();
        g_LocalPlayer.vecRecoverNames.clear();
        g_LocalPlayer.dwPendingItemUid = 0;
        g_LocalPlayer.byBankAction = 0;
        QuorGameEngine::QuorInput::g_ptMouse = {0, 0};
        RequestTest::TearDown();
    }
    QuorGameEngine::CUIControl* Control(int wnd, int id)
    {
        QuorGameEngine::CUIFrameHandle* handle = ui->FindFrame(wnd);
        // Null when the window has no frame, so a lookup of a window missing from Layout() does
        // not dereference.
        return handle != nullptr ? handle->GetFrame()->FindControl(id) : nullptr;
    }
    std::string Text(int wnd, int id)
    {
        QuorGameEngine::CUIControl* item = Control(wnd, id);
        std::string text;
        // A long text wraps at the control's width: its lines joined.
        for (DWORD line = 0; item != nullptr && line < static_cast<DWORD>(item->GetText().GetLineNum()); ++line)
            text += item->GetText().GetLineText(line);
        return text;
    }
    DWORD Colour(int id)
    {
        const QuorGameEngine::CText2D& text = Control(WND_ITEM_RECOVER, id)->GetText();
        // A control without lines reads as 0; otherwise this is the first line's colour. That is
        // how a chosen recovery row (0xFFFAFA00) is told from the others (0xFFFFFFFF).
        return text.GetLineNum() == 0 ? 0 : text.GetLine(0).GetColor();
    }
    bool Shown(int wnd, int id) { return ui->IsShow(wnd, id); }

    static inline std::vector<std::pair<std::string, int>> said;
    quortest::UIManagerHarness harness;
    QuorGameEngine::CUIManager* ui = nullptr;
};

// Entry 1 of the bank book sets withdrawal (action 2), its label and its notice line, shows
// control 1 and focuses the edit. Entry 0 sets deposit (action 1) and hides control 1 again.
TEST_F(AmountWindowsTest, TheBankBookAsksForTheAmountAndSendsItWithinTheLimit)
{
    g_LocalPlayer.dwMoneyItemUid = 0x11223344;
    g_LocalPlayer.byMoneyItemPage = 1;
    g_LocalPlayer.byMoneyItemSlot = 7;
    OnBankComboEvent(1);
    EXPECT_EQ(g_LocalPlayer.byBankAction, 2);
    EXPECT_EQ(Text(WND_MONEY_INPUT, 5), "Withdrawal Amount:");
    EXPECT_TRUE(Starts("The number of times you can withdraw will be reduced by one everytime you withdraw.",
                       Text(WND_MONEY_INPUT, 6)));
    EXPECT_TRUE(Shown(WND_MONEY_INPUT, 1));
    EXPECT_TRUE(ui->IsFocus(WND_MONEY_INPUT, 4));
    OnBankComboEvent(0);
    EXPECT_EQ(g_LocalPlayer.byBankAction, 1);
    EXPECT_EQ(Text(WND_MONEY_INPUT, 5), "Deposit Amount:");
    EXPECT_FALSE(Shown(WND_MONEY_INPUT, 1));

    struct Case {
        const char* typed;
        int control;
        const char* refusal; // null: sent
    };
    // Sends are allowed up to 2,100,000,000. One more, or a text that saturates, is refused as too
    // high, and an empty or non-numeric text asks for a price. The control alternates between 7
    // and the edit 4 to show that both submit.
    const Case cases[] = {
        {"2100000001", 7, "The price is too high."},
        {"99999999999999999999999", 4, "The price is too high."},
        {"", 7, "Set a price."},
        {"abc", 4, "Set a price."},
        {"2100000000", 7, nullptr},
        {"25", 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages().clear();
        said.clear();
        // Each case reopens the window, since a send closes it.
        g_LocalPlayer.OpenWindow(WND_MONEY_INPUT, 0);
        ui->SetString(WND_MONEY_INPUT, 4, c.typed, QuorGameEngine::GetFont("Arial", 15));
        OnMoneyInputEvent(c.control);
        if (c.refusal != nullptr) {
            // A refusal sends nothing, says its reason once in colour 2 and leaves the window open
            // for another try.
            EXPECT_TRUE(messages().empty());
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0], std::make_pair(std::string(c.refusal), 2));
            EXPECT_TRUE(Shown(WND_MONEY_INPUT, -1));
            continue;
        }
        EXPECT_TRUE(said.empty());
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].opcode, CS_MONEY_BAG);
        const std::uint64_t amount = ParseAmount(c.typed);
        // The uid 0x11223344 goes out little-endian as 44 33 22 11, then page 1 and slot 7. The
        // amount follows in four little-endian bytes, so 2100000000 (0x7D2B7500) adds 00 75 2B 7D
        // and 25 adds 19 00 00 00.
        requests_test::Bytes expected = Hex("01 44 33 22 11 01 07");
        for (int i = 0; i < 4; ++i)
            expected.push_back(static_cast<BYTE>(amount >> (8 * i)));
        EXPECT_EQ(messages()[0].body, expected);
        EXPECT_FALSE(Shown(WND_MONEY_INPUT, -1));
        // A send both closes the window and empties the edit.
        EXPECT_EQ(ui->GetString(WND_MONEY_INPUT, 4, QuorGameEngine::UIGET_TEXT), "");
    }
}

// Rows 9 to 11 stand for the three items in order, so row 10 is Ring. Choosing a row keeps its uid
// apart from the player's pending item and colours the row; events 4 and 5 then ask to recover or
// discard it.
TEST_F(AmountWindowsTest, ARecoveryRowChosenBeyondTheListClearsThePendingItem)
{
    CLocalPlayer& player = g_LocalPlayer;
    player.vecRecoverIds = {501, 502, 503};
    player.vecRecoverNames = {"Sword", "Ring", "Hat"};
    QuorGameEngine::QuorInput::g_ptMouse = {400, 300};
    // Each row gets a text so that Colour has a first line to read.
    for (int row = 9; row <= 14; ++row)
        ui->SetString(WND_ITEM_RECOVER, row, "row", QuorGameEngine::GetFont("Arial", 15));

    OnItemRecoverEvent(10);
    EXPECT_EQ(ChosenRecoverUid(), 502u);
    // The chosen row is coloured while its neighbour stays white.
    EXPECT_EQ(Colour(10), 0xFFFAFA00u);
    EXPECT_EQ(Colour(9), 0xFFFFFFFFu);
    // An item use between the choice and the question writes the shared pending fields (a
    // horn its shout kind, a charm its id); the list keeps its own row and leaves them alone.
    player.nPendingChoice = 2;
    player.dwPendingItemUid = 501;
    OnItemRecoverEvent(4);
    EXPECT_EQ(player.nPendingChoice, 2u);
    EXPECT_EQ(ChosenRecoverUid(), 502u);
    // Event 4 puts up the recovery question naming the chosen row's item, posted as
    // NOTICE_ITEM_RECOVER.
    ASSERT_TRUE(ui->IsNotice());
    EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_ITEM_RECOVER);
    EXPECT_EQ(Text(WND_NOTICE, 3), "Would you recover Ring ?");
    EXPECT_EQ(Control(WND_NOTICE, 3)->GetRect().left, 130);
    EXPECT_EQ(Control(WND_NOTICE, 3)->GetRect().top, 210);
    // Hiding the notice before the next event lets IsNotice tell whether that event asked again.
    ui->HideNotice(static_cast<BYTE>(WND_NOTICE));

    OnItemRecoverEvent(5);
    ASSERT_TRUE(ui->IsNotice());
    EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_ITEM_DISCARD);
    EXPECT_TRUE(Starts("Would you really let it disappeared? It won't be recovered again", Text(WND_NOTICE, 3)));
    ui->HideNotice(static_cast<BYTE>(WND_NOTICE));

    // Row 13 lies beyond the three items: the earlier choice goes, and its colour with it.
    OnItemRecoverEvent(13);
    EXPECT_EQ(ChosenRecoverUid(), 0u);
    // The pending uid the test wrote is left as it was.
    EXPECT_EQ(player.dwPendingItemUid, 501u);
    EXPECT_EQ(Colour(10), 0xFFFFFFFFu);
    // With no row chosen, neither question is asked.
    OnItemRecoverEvent(4);
    OnItemRecoverEvent(5);
    EXPECT_FALSE(ui->IsNotice());

    // An empty list asks nothing, whatever id is pending.
    player.vecRecoverIds.clear();
    player.vecRecoverNames.clear();
    player.dwPendingItemUid = 502;
    OnItemRecoverEvent(4);
    EXPECT_FALSE(ui->IsNotice());

    // Event 6 closes the window.
    g_LocalPlayer.OpenWindow(WND_ITEM_RECOVER, 0);
    OnItemRecoverEvent(6);
    EXPECT_FALSE(Shown(WND_ITEM_RECOVER, -1));
}

// The kind given to OpenWindow decides how the edit's number is stepped by controls 4 and 5 and
// checked by 6, or by the edit itself (control 3). Cancel closes the window, resets the kind to 0
// and drops the held item.
TEST_F(AmountWindowsTest, TheAmountWindowStepsChecksAndTakesEachKindOfAmount)
{
    constexpr int kUp = 4;
    constexpr int kDown = 5;
    constexpr int kOk = 6;
    constexpr int kCancel = 7;
    struct Case {
        BYTE kind;
        int control;
        const char* typed;
        bool itemHeld;
        const char* edit; // the edit afterwards, while the window stays
        const char* said; // null: nothing
        int colour;
        bool closed;
        DWORD pending;
        DWORD heldMoney;
    };
    // UINT64_MAX as text: stepping up a saturated number shows it rather than wrapping to 0.
    const char* const most = "18446744073709551615";
    // With an item held, kind 2 stops at 10: stepping up from 10 or taking 11 refuses and leaves
    // 10 pending, while 9 steps to 10 or is taken as it is. Kind 1 takes money against dwMoney
    // 500, so 500 is picked up and 501 is refused, both closing the window. Kind 3 steps 11 down
    // to 10, and kind 0 does not step.
    const Case cases[] = {
        {2, kUp, "10", true, "10", "Cannot pick up more than 10.", 2, false, 10, 0},
        {2, kUp, "9", true, "10", nullptr, 0, false, 0, 0},
        {1, kUp, "", false, "1", nullptr, 0, false, 0, 0},
        {1, kUp, "9999999999999999999999999", false, most, nullptr, 0, false, 0, 0},
        {0, kUp, "5", false, "5", nullptr, 0, false, 0, 0},
        {2, kDown, "1", true, "1", "Enter the amount.", 2, false, 0, 0},
        {1, kDown, "", false, "", "Enter the amount.", 2, false, 0, 0},
        {3, kDown, "11", false, "10", nullptr, 0, false, 0, 0},
        {1, kOk, "0", false, "0", "Enter the amount.", 2, false, 0, 0},
        {1, 3, "abc", false, "abc", "Enter the amount.", 2, false, 0, 0},
        {1, kOk, "501", false, "501", "Not enough money", 2, true, 0, 0},
        {1, kOk, "500", false, "500", "You have picked up 500 Jeon", 0, true, 0, 500},
        {2, kOk, "0", true, "0", "Enter the amount.", 2, false, 0, 0},
        {2, kOk, "9", true, "9", nullptr, 0, true, 9, 0},
        {2, kOk, "11", true, "11", "Cannot pick up more than 10.", 2, true, 10, 0},
        {2, kOk, "9", false, "9", nullptr, 0, true, 0, 0},
        {2, kCancel, "4", true, "4", nullptr, 0, true, 0, 0},
    };
    // All cases share one held-item record. Each case starts with no money on it and no pending
    // amount.
    CHeldItem& held = *g_LocalPlayer.pHeldItem;
    g_LocalPlayer.dwMoney = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.control) + " '" + c.typed + "'");
        said.clear();
        g_LocalPlayer.dwPendingAmount = 0;
        held.ClearMoney();
        if (c.itemHeld) {
            // Cases with itemHeld hold a fresh item before the window opens, so kind 2 finds it.
            auto* item = new sItem;
            item->byContainerType = 1;
            item->bySlot = 3;
            held.HoldItem(item, 0);
        }
        g_LocalPlayer.OpenWindow(WND_AMOUNT, c.kind);
        ui->SetString(WND_AMOUNT, 3, c.typed, QuorGameEngine::GetFont("Arial", 15));
        OnAmountEvent(c.control);
        // Closing resets the edit.
        if (!c.closed) {
            EXPECT_EQ(ui->GetString(WND_AMOUNT, 3, QuorGameEngine::UIGET_TEXT), c.edit);
        }
        if (c.said == nullptr) {
            EXPECT_TRUE(said.empty());
        } else {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0], std::make_pair(std::string(c.said), c.colour));
        }
        EXPECT_EQ(!Shown(WND_AMOUNT, -1), c.closed);
        EXPECT_EQ(g_LocalPlayer.dwPendingAmount, c.pending);
        // Only the 500 taken by kind 1 reaches the held money.
        EXPECT_EQ(held.pMoney->dwAmount, c.heldMoney);
        if (c.closed) {
            // Every close leaves the held item shown.
            EXPECT_EQ(held.bShow, 1);
        }
        if (c.control == kCancel) {
            EXPECT_EQ(g_LocalPlayer.byAmountKind, 0);
            EXPECT_EQ(held.pItem, nullptr);
        }
        // Whatever item a case still holds is dropped, so the next case starts with nothing held.
        if (held.pItem != nullptr)
            held.Cancel();
    }
    held.ClearMoney();

    // The trade limit is capped and shown with separators.
    g_LocalPlayer.OpenWindow(WND_AMOUNT, 3);
    ui->SetString(WND_AMOUNT, 3, "5000000000", QuorGameEngine::GetFont("Arial", 15));
    OnAmountEvent(kOk);
    EXPECT_EQ(g_GameOptionEdit.dwTradeMoneyLimit, 1000000000u);
    EXPECT_EQ(Text(WND_OPTION_TRADE, 10), "1,000,000,000 jeon");
}

} // namespace
