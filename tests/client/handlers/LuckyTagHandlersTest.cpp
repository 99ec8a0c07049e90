// The lucky tag lottery's messages on the demo windows: buying, the estimate, the draw's results,
// checking and claiming a tag, and the draw's announcements, with amounts past 32 bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TradeFixture.h"
#include "handlers/LuckyTagHandlers.h"
#include "interface/SysMsgList.h"
#include "interface/WindowIds.h"
#include "net/Opcodes.h"

namespace quortest {
namespace {

using Lines = std::vector<std::pair<std::string, int>>;
// 2^40 is 1,099,511,627,776, past any 32-bit amount; the expected texts below show this exact
// figure, so a prize or estimate cut to 32 bits on its way to the window fails the comparison.
constexpr std::uint64_t kTwoTo40 = 1ull << 40;

// Runs the lucky tag messages through the trade fixture's windows and system message lists; the
// two helpers read that shared state back for the expectations.
class LuckyTagHandlersTest : public TradeTest {
protected:
    // Passes -1 as IsShow's second argument, the same argument the tests give Hide.
    bool Shown(int wnd) const { return ui->IsShow(wnd, -1); }
    // Copies each line of the system message list at index 2 as a text and colour pair, in list
    // order, so a whole announcement can be compared at once; static because it reads only the
    // global player.
    static Lines Notices()
    {
        Lines lines;
        for (const auto& line : g_LocalPlayer.pSysMsgList[2]->vecLines)
            lines.emplace_back(line->strText, line->nColour);
        return lines;
    }
};

// The results body is a result byte, the draw number, four number bytes, then three pairs of a
// 64-bit amount and a 32-bit winner count; the rows pad the counts to three places and right-align
// the amounts in one column.
TEST_F(LuckyTagHandlersTest, TheResultsWindowShowsTheDrawItsNumbersAndThePrizes)
{
    MessageBuilder results;
    // 4000000000 fits in 32 unsigned bits but is above the signed 32-bit maximum of 2,147,483,647,
    // so the title row only reads "4000000000" if the draw number is printed unsigned.
    results.u8(0).u32(4000000000u).u8(17).u8(3).u8(25).u8(9);
    // The three prize pairs: 1,000,000 for 12 winners, 2^40 for 999 winners, and 0 for 0 winners,
    // which is still given its own row with a zero amount.
    results.u64(1000000).u32(12).u64(kTwoTo40).u32(999).u64(0).u32(0);
    DispatchToHandler(SC_LUCKY_TAG_RESULTS, results);
    EXPECT_TRUE(Shown(WND_LUCKY_TAG_RESULT));
    EXPECT_EQ(Text(WND_LUCKY_TAG_RESULT, 5), "The 4000000000 winning number.");
    EXPECT_EQ(Text(WND_LUCKY_TAG_RESULT, 6), "17 3 25 9");
    EXPECT_EQ(Text(WND_LUCKY_TAG_RESULT, 7), "The 1 prize amount ( 12 winners):            1,000,000 jeon.");
    EXPECT_EQ(Text(WND_LUCKY_TAG_RESULT, 8), "The 2 prize amount (999 winners):    1,099,511,627,776 jeon.");
    EXPECT_EQ(Text(WND_LUCKY_TAG_RESULT, 9), "The 3 prize amount (  0 winners):                    0 jeon.");

    // Cut after the draw number: nothing changes.
    ui->Hide(WND_LUCKY_TAG_RESULT, -1);
    // A result of 0 with only the draw number leaves the window hidden and its earlier title in
    // place, so nothing is written from a partial body.
    DispatchToHandler(SC_LUCKY_TAG_RESULTS, MessageBuilder().u8(0).u32(8));
    EXPECT_FALSE(Shown(WND_LUCKY_TAG_RESULT));
    EXPECT_EQ(Text(WND_LUCKY_TAG_RESULT, 5), "The 4000000000 winning number.");
    // Result 1 is answered with a colour 2 line alone and does not open the results window.
    DispatchToHandler(SC_LUCKY_TAG_RESULTS, MessageBuilder().u8(1));
    EXPECT_EQ(Said(), (Lines{{"This is the first lucky tag.", 2}}));
    EXPECT_FALSE(Shown(WND_LUCKY_TAG_RESULT));
}

// Buy result 0 opens the OK notice; results 1 to 5 each give one colour 2 line; result 6 gives
// neither.
TEST_F(LuckyTagHandlersTest, BuyingAndTheEstimateShowTheirNoticesAndTheRefusalsTheirAlerts)
{
    DispatchToHandler(SC_LUCKY_TAG_BUY, MessageBuilder().u8(0));
    EXPECT_TRUE(Shown(WND_NOTICE_OK));
    EXPECT_EQ(Text(WND_NOTICE_OK, 2), "You have bought a lucky tag.");
    // Hides the notice so the final Shown check reflects only what result 6 does.
    ui->HideNotice(WND_NOTICE_OK);
    struct Case {
        BYTE result;
        const char* text;
    };
    const Case cases[] = {{1, "You have chose the wrong number."},
                          {2, "You don't have enough money in your sack."},
                          {3, "The lucky tag is not sold right now."},
                          {4, "You cannot buy anymore because your sack is full."},
                          {5, "Internal error."}};
    for (const Case& c : cases) {
        // Cleared before each case so exactly one line is expected for that result.
        Said().clear();
        DispatchToHandler(SC_LUCKY_TAG_BUY, MessageBuilder().u8(c.result));
        EXPECT_EQ(Said(), (Lines{{c.text, 2}}));
    }
    Said().clear();
    // Result 6 lies past the listed refusals: no line is said and the notice stays closed.
    DispatchToHandler(SC_LUCKY_TAG_BUY, MessageBuilder().u8(6));
    EXPECT_TRUE(Said().empty());
    EXPECT_FALSE(Shown(WND_NOTICE_OK));

    // Opens the lucky tag window first so the test can see that the estimate answer closes it.
    g_LocalPlayer.OpenWindow(WND_LUCKY_TAG, 0);
    // Only the first 64-bit value appears in the notice; the second, 5, does not show in its text.
    DispatchToHandler(SC_LUCKY_TAG_PRIZE, MessageBuilder().u64(kTwoTo40).u64(5));
    EXPECT_FALSE(Shown(WND_LUCKY_TAG));
    EXPECT_EQ(Text(WND_NOTICE_OK, 2), "The estimated first prize amount: 1,099,511,627,776 jeon.");
    // Groups thousands with commas across the whole 64-bit range; a value under 1,000 has no
    // comma.
    EXPECT_EQ(FormatJeon(UINT64_MAX), "18,446,744,073,709,551,615");
    EXPECT_EQ(FormatJeon(999), "999");
}

// Check amounts arrive in thousands: 3,000,000 shows as 3,000,000,000. A claim of 4294967295 shows
// as 4,294,967,295,000, which needs the multiply by 1,000 to be done in 64 bits.
TEST_F(LuckyTagHandlersTest, CheckAndClaimPayThousandsOfJeonInSixtyFourBits)
{
    struct Case {
        WORD opcode;
        MessageBuilder body;
        const char* text;
        int colour;
    };
    // Wins are said in colour 0 and every refusal in colour 2; a check win carries the prize rank
    // byte and then the amount in thousands.
    const Case cases[] = {
        {SC_LUCKY_TAG_CHECK, MessageBuilder().u8(0).u8(1).u32(3000000),
         "Congratulations! You have won 3,000,000,000 jeon as the 1 prize winner.", 0},
        {SC_LUCKY_TAG_CHECK, MessageBuilder().u8(0).u8(3).u32(0),
         "Congratulations! You have won 0 jeon as the 3 prize winner.", 0},
        {SC_LUCKY_TAG_CHECK, MessageBuilder().u8(1), "Cannot find the item.", 2},
        {SC_LUCKY_TAG_CHECK, MessageBuilder().u8(2), "You did not win.", 2},
        {SC_LUCKY_TAG_CHECK, MessageBuilder().u8(3), "You have already checked the winning number.", 2},
        {SC_LUCKY_TAG_CHECK, MessageBuilder().u8(4), "Internal error.", 2},
        {SC_LUCKY_TAG_CHECK, MessageBuilder().u8(5), "The lucky tag is not drawn.", 2},
        {SC_LUCKY_TAG_CLAIM, MessageBuilder().u8(0).u32(999), "You have won 999,000 jeon.", 0},
        {SC_LUCKY_TAG_CLAIM, MessageBuilder().u8(0).u32(4294967295u), "You have won 4,294,967,295,000 jeon.", 0},
        {SC_LUCKY_TAG_CLAIM, MessageBuilder().u8(1), "Cannot find the item.", 2},
        {SC_LUCKY_TAG_CLAIM, MessageBuilder().u8(2), "The lucky tag is not drawn.", 2},
        {SC_LUCKY_TAG_CLAIM, MessageBuilder().u8(3), "You must check your lucky tag to see if you are the winner.", 2},
        {SC_LUCKY_TAG_CLAIM, MessageBuilder().u8(4),
         "You cannot withdraw the money because you have exceeded the limit of your sack.", 2},
        {SC_LUCKY_TAG_CLAIM, MessageBuilder().u8(5), "There is a big prize money.", 2},
        {SC_LUCKY_TAG_CLAIM, MessageBuilder().u8(6), "Internal error.", 2},
    };
    for (const Case& c : cases) {
        // Names the failing case by its expected text, since the table has no other label.
        SCOPED_TRACE(c.text);
        Said().clear();
        DispatchToHandler(c.opcode, c.body);
        EXPECT_EQ(Said(), (Lines{{c.text, c.colour}}));
    }
}

// Draw announcements go to the notice list in colour 0. Kind 1 gives the sold-out draw and its
// sales in thousands. Kind 2 gives the four numbers. Kind 3 with b of 0 says there is no first
// prize winner, otherwise b and c in thousands (2500 becomes 2,500,000). Kind 4 adds a carry-over
// line only when b is not 0. Kind 9 says nothing.
TEST_F(LuckyTagHandlersTest, TheDrawIsAnnouncedInTheNoticeListByKind)
{
    struct Case {
        BYTE kind;
        DWORD a, b, c, d;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {1, 12, 3000000, 0, 0, {"The 12 lucky tag is all sold out.", "The total sales amount is 3,000,000,000 jeon."}},
        {2, 17, 3, 25, 9, {"The lucky numbers are: 17, 3, 25, 9."}},
        {3, 0, 0, 0, 0, {"There are no first prize winners."}},
        {3,
         0,
         2500,
         5000000,
         0,
         {"Congratulations! You have won 2,500,000 jeon as the first prize winner.",
          "5,000,000,000 jeon will be carried on to the next draw."}},
        {4, 13, 0, 0, 0, {"The 13 lucky tag is now being sold."}},
        {4,
         13,
         7,
         0,
         0,
         {"The 13 lucky tag is now being sold.", "A total of 7,000 will be carried on to the next draw."}},
        {9, 1, 1, 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Cleared before each case so the list holds only that case's lines.
        g_LocalPlayer.pSysMsgList[2]->Clear();
        // Each draw body has the same shape, a kind byte and four 32-bit values, whatever the kind
        // uses.
        DispatchToHandler(SC_LUCKY_TAG_DRAW, MessageBuilder().u8(c.kind).u32(c.a).u32(c.b).u32(c.c).u32(c.d));
        // Gives every expected line colour 0, so a kind announced in another colour also fails.
        Lines expected;
        for (const std::string& line : c.lines)
            expected.emplace_back(line, 0);
        EXPECT_EQ(Notices(), expected);
    }
}

} // namespace
} // namespace quortest
