// The guild services' answers: every result's text and colour, the fame query's amount kept
// whatever the result, the contribution and the fund written into their windows, and the fame
// announcement; the guild's page with its facts and the board's buttons by who reads it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChatPartyFixture.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "handlers/GuildServiceHandlers.h"
#include "interface/SysMsgList.h"
#include "interface/TextList.h"
#include "interface/WindowIds.h"
#include "interface/windows/Controls.h"
#include "interface/windows/GuildBoardWindow.h"
#include "interface/windows/GuildFameWindow.h"
#include "net/Packet.h"
#include "ui/UIButton.h"
#include "ui/UIFrame.h"

namespace {

using quortest::MessageBuilder;
using Handler = int (*)(CPacket*);

class GuildServiceHandlersTest : public quortest::ChatPartyTest {
protected:
    // Frames the body under the same header value for every handler and calls the handler through
    // its pointer, so no opcode routing takes part. Each handler must return 1 even for failure
    // codes and cut bodies, and the cut-page test relies on that.
    static void Deliver(Handler handler, const MessageBuilder& body)
    {
        CPacket packet;
        body.Frame(packet, 0x3A00);
        EXPECT_EQ(handler(&packet), 1);
    }
    std::string Text(int wnd, int control)
    {
        const QuorGameEngine::CText2D& text = ui->FindFrame(wnd)->GetFrame()->FindControl(control)->GetText();
        return text.GetLineNum() == 0 ? std::string() : std::string(text.GetLineText(0));
    }
};

TEST_F(GuildServiceHandlersTest, EachResultSaysItsTextInItsColour)
{
    // One row per handler and result code. It holds the body, the single line expected in the said
    // list and that line's colour, or null when the code must say nothing.
    struct Case {
        Handler handler;
        MessageBuilder body;
        const char* said; // null: nothing
        int colour;
    };
    // These texts are shared by several handlers, and one text can carry a different colour from
    // one handler to the next.
    const char* const master = "Only the guild master can request.";
    const char* const money = "You don't have enough money in your sack.";
    const char* const historian = "Government historian can increase the fame level to 500 only.";
    // Where tested, a code past a handler's last known one says nothing: fame raise 5, fame query
    // 4, monument buy 7, mark set 8, war-free board codes excepted. "Internal Error" has colour 0
    // except for fund withdraw 5 and mark set 7, where it has 2. The mark-set body has two bytes:
    // the second is the result, and the first picks the success text (0 registered, 1 deleted).
    // The fame query's success code 0 is left to its own test, because it writes a window rather
    // than a line. Bars inside a text stay in the said line as given.
    const Case cases[] = {
        {OnGuildFameRaise, MessageBuilder().u8(0), nullptr, 0},
        {OnGuildFameRaise, MessageBuilder().u8(1), master, 2},
        {OnGuildFameRaise, MessageBuilder().u8(2), money, 2},
        {OnGuildFameRaise, MessageBuilder().u8(3), historian, 2},
        {OnGuildFameRaise, MessageBuilder().u8(4), "Internal Error", 0},
        {OnGuildFameRaise, MessageBuilder().u8(5), nullptr, 0},
        {OnGuildFameQuery, MessageBuilder().u8(1).u32(5), master, 2},
        {OnGuildFameQuery, MessageBuilder().u8(2).u32(5), "Internal Error", 0},
        {OnGuildFameQuery, MessageBuilder().u8(3).u32(5), historian, 2},
        {OnGuildFameQuery, MessageBuilder().u8(4).u32(5), nullptr, 0},
        {OnGuildMonumentBuy, MessageBuilder().u8(0), "You now have a guild monument.", 0},
        {OnGuildMonumentBuy, MessageBuilder().u8(1), money, 2},
        {OnGuildMonumentBuy, MessageBuilder().u8(2), "It's already owned by another guild.", 2},
        {OnGuildMonumentBuy, MessageBuilder().u8(3), "Internal Error", 0},
        {OnGuildMonumentBuy, MessageBuilder().u8(4), master, 2},
        {OnGuildMonumentBuy, MessageBuilder().u8(5), "Cannot be owned by more than one guild.", 2},
        {OnGuildMonumentBuy, MessageBuilder().u8(6), "The guild's repuation level is low.", 2},
        {OnGuildMonumentBuy, MessageBuilder().u8(7), nullptr, 0},
        {OnGuildMonumentGiveUp, MessageBuilder().u8(0), "You have given up the guild monument.", 0},
        {OnGuildMonumentGiveUp, MessageBuilder().u8(1),
         "You cannot give up the monument while a guild war is in process.", 2},
        {OnGuildMonumentGiveUp, MessageBuilder().u8(2), "Only the guild master can choose to give up the monument.", 2},
        {OnGuildMonumentGiveUp, MessageBuilder().u8(3), "Internal Error", 0},
        {OnGuildMonumentGiveUp, MessageBuilder().u8(4), "Only the relevant guild can give up the monument.", 2},
        {OnGuildFundWithdraw, MessageBuilder().u8(0), "You have retrieved the guild fund.", 0},
        {OnGuildFundWithdraw, MessageBuilder().u8(1), "Only a guild master with a guild monument can apply.", 2},
        {OnGuildFundWithdraw, MessageBuilder().u8(2), "You cannot retrieve the guild fund while in a guild war.", 2},
        {OnGuildFundWithdraw, MessageBuilder().u8(3), "Incorrect amount.", 2},
        {OnGuildFundWithdraw, MessageBuilder().u8(4),
         "You cannot withdraw the money because you have exceeded the limit of your sack.", 2},
        {OnGuildFundWithdraw, MessageBuilder().u8(5), "Internal Error", 2},
        {OnGuildMarkSet, MessageBuilder().u8(0).u8(0), "The guild mark is registered.", 0},
        {OnGuildMarkSet, MessageBuilder().u8(1).u8(0), "The guild mark is deleted.", 0},
        {OnGuildMarkSet, MessageBuilder().u8(0).u8(1), "You do not have a guild monument.", 2},
        {OnGuildMarkSet, MessageBuilder().u8(0).u8(2), money, 2},
        {OnGuildMarkSet, MessageBuilder().u8(0).u8(3), "Only a guild master with a guild monument can apply.", 2},
        {OnGuildMarkSet, MessageBuilder().u8(1).u8(4), "Cannot delete because there|is no registered guild mark.", 2},
        {OnGuildMarkSet, MessageBuilder().u8(0).u8(5), "You already have a registered guild mark.", 2},
        {OnGuildMarkSet, MessageBuilder().u8(0).u8(6), "Incorrect file size.", 2},
        {OnGuildMarkSet, MessageBuilder().u8(0).u8(7), "Internal Error", 2},
        {OnGuildMarkSet, MessageBuilder().u8(0).u8(8), nullptr, 0},
        {OnGuildBoardWrite, MessageBuilder().u8(0), "Message Recorded", 0},
        {OnGuildBoardWrite, MessageBuilder().u8(1), "Unauthorized", 2},
        {OnGuildBoardWrite, MessageBuilder().u8(2), "You have entered too many words.", 2},
        {OnGuildBoardWrite, MessageBuilder().u8(3), "You have exceeded the number|of messages you can use.", 2},
        {OnGuildBoardWrite, MessageBuilder().u8(4), "Internal Error", 0},
        {OnGuildBoardDelete, MessageBuilder().u8(0), "Deleted", 0},
        {OnGuildBoardDelete, MessageBuilder().u8(1), "Unauthorized", 2},
        {OnGuildBoardDelete, MessageBuilder().u8(2), "Internal Error", 0},
    };
    for (const Case& c : cases) {
        // Labels each pass with its expected text. All rows that expect nothing share the label
        // "nothing".
        SCOPED_TRACE(c.said != nullptr ? c.said : "nothing");
        // Clears the said list so that only this delivery's lines are counted.
        Said().clear();
        Deliver(c.handler, c.body);
        if (c.said == nullptr) {
            EXPECT_TRUE(Said().empty());
            continue;
        }
        // An ASSERT here returns from the whole test body, so a wrong count also ends the
        // remaining cases.
        ASSERT_EQ(Said().size(), 1u);
        EXPECT_EQ(Said()[0], (std::pair<std::string, int>{c.said, c.colour}));
    }
}

TEST_F(GuildServiceHandlersTest, TheFameQueryKeepsItsAmountAndShowsItOnSuccess)
{
    using C = GuildFameControl;
    // Forces the Pay control to state 2 first, so the test can tell whether the handler touches
    // it.
    ui->SetData(WND_GUILD_FAME, ControlId(C::Pay), QuorGameEngine::UISET_STATE, 2, 0, 0);
    // Result 1 is a failure, yet the amount 777 is still stored. The contribution stays blank and
    // Pay keeps its 2.
    Deliver(OnGuildFameQuery, MessageBuilder().u8(1).u32(777));
    EXPECT_EQ(Community().dwFameAmount, 777u);
    EXPECT_EQ(Text(WND_GUILD_FAME, ControlId(C::Contribution)), "");
    EXPECT_EQ(ui->GetData(WND_GUILD_FAME, ControlId(C::Pay), QuorGameEngine::UIGET_VALUE), 2);

    // Result 0 stores 1234000, writes it with thousands separators as "1,234,000 jeon" and sets
    // Pay to -1.
    Deliver(OnGuildFameQuery, MessageBuilder().u8(0).u32(1234000));
    EXPECT_EQ(Community().dwFameAmount, 1234000u);
    EXPECT_EQ(Text(WND_GUILD_FAME, ControlId(C::Contribution)), "1,234,000 jeon");
    EXPECT_EQ(ui->GetData(WND_GUILD_FAME, ControlId(C::Pay), QuorGameEngine::UIGET_VALUE), -1);
}

TEST_F(GuildServiceHandlersTest, AWithdrawnFundShowsNoneLeftAndTheFameIsAnnounced)
{
    int const fund = ControlId(GuildBoardControl::FundAmount);
    // Starts the fund control at "5 jeon" so the test can see that a failed withdrawal leaves it
    // alone.
    ui->SetString(WND_GUILD_BOARD, fund, "5 jeon", 4);
    // Result 3 is the "Incorrect amount." failure and keeps the text. Result 0 then writes "0
    // jeon".
    Deliver(OnGuildFundWithdraw, MessageBuilder().u8(3));
    EXPECT_EQ(Text(WND_GUILD_BOARD, fund), "5 jeon");
    Deliver(OnGuildFundWithdraw, MessageBuilder().u8(0));
    EXPECT_EQ(Text(WND_GUILD_BOARD, fund), "0 jeon");

    // Announcements land in system message list 2. Clearing it makes the size check count only
    // this one announcement.
    g_LocalPlayer.pSysMsgList[2]->Clear();
    // The guild name and the fame 250 fill the announcement. The trailing byte is sent as 0.
    Deliver(OnGuildFame, MessageBuilder().str("Lantern").u32(250).u8(0));
    ASSERT_EQ(g_LocalPlayer.pSysMsgList[2]->vecLines.size(), 1u);
    EXPECT_EQ(g_LocalPlayer.pSysMsgList[2]->vecLines[0]->strText, "'Lantern' guild's Guild Fame|has increased to 250.");
    EXPECT_EQ(g_LocalPlayer.pSysMsgList[2]->vecLines[0]->nColour, 0);
}

TEST_F(GuildServiceHandlersTest, TheBoardListAddsItsEntriesDatedToTheListHeld)
{
    // No list held: nothing is kept and nothing breaks.
    Deliver(OnGuildBoardList, MessageBuilder().u8(0).u8(1).u32(5).u32(0).str("lost"));
    // The board list handler adds rows only when a list holder exists; the previous delivery, made
    // with none, changed nothing.
    g_LocalPlayer.pGuildBoardList = std::make_unique<CTextListHolder>();
    g_LocalPlayer.pGuildBoardList->Create(0);
    // Three entries claimed, two whole: the third is cut in its title.
    MessageBuilder body;
    // The body is result 0 and a count of 3, then an id, a time and a title per entry. The time
    // 8640 * 5 + 720 * 2 + 24 * 9 = 44856 prints as "[5.  3. 10]". Whole 8640s give 5. Whole 720s
    // of the rest give 2, shown as 3. Whole 24s of what remains give 9, shown as 10. The last two
    // fields are padded to width 2, and time 0 likewise prints "[0.  1.  1]".
    body.u8(0).u8(3).u32(30).u32(8640 * 5 + 720 * 2 + 24 * 9).str("Meeting");
    // A 300-byte title, of which only the start of its row is checked.
    body.u32(10).u32(0).str(std::string(300, 'x'));
    std::vector<BYTE> bytes = body.u32(20).u32(0).str("cut").Body();
    // Drops the last two bytes so the third entry's title string is incomplete, and that entry is
    // not added.
    bytes.resize(bytes.size() - 2);
    Deliver(OnGuildBoardList, MessageBuilder().raw(bytes));
    // Rows are keyed by the entry id, not by position.
    const CTextList& list = *g_LocalPlayer.pGuildBoardList->List();
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_STREQ(list.rows.at(30)->text.GetLineText(0), "[5.  3. 10] Meeting");
    EXPECT_EQ(std::string(list.rows.at(10)->text.GetLineText(0)).substr(0, 14), "[0.  1.  1] xx");

    // Failure codes 1 and 2 say their texts and leave the two rows already held in place.
    Said().clear();
    Deliver(OnGuildBoardList, MessageBuilder().u8(1));
    Deliver(OnGuildBoardList, MessageBuilder().u8(2));
    EXPECT_EQ(Said(), (std::vector<std::pair<std::string, int>>{{"The guild's repuation level is low.", 2},
                                                                {"Internal Error", 0}}));
    EXPECT_EQ(list.rows.size(), 2u);
    // The holder is global player state. Dropping it keeps later tests from seeing this list.
    g_LocalPlayer.pGuildBoardList.reset();
}

TEST(GuildBoardLines, BarsSplitWithoutEmptyLinesAndLimitsHold)
{
    struct Case {
        std::string body;
        std::vector<std::string> lines;
    };
    // A 100-byte line keeps only its first 63 bytes.
    const std::string long100(100, 'l');
    const Case cases[] = {
        {"a||b|", {"a", "b"}},
        {"|a", {"a"}},
        {"", {}},
        {"|||", {}},
        {long100, {long100.substr(0, 63)}},
        // A long line is cut, not wrapped.
        {std::string(400, 'x'), {std::string(63, 'x')}},
        // A two-byte character across the 63rd byte stays whole or goes whole.
        {std::string(62, 'y') + "\xB0\xA1", {std::string(62, 'y')}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoardLines(c.body), c.lines) << c.body;

    // The body stops at 319 bytes: 106 lines of "ab|" and the "a" of the next.
    std::string many;
    // 133 copies of "ab|" make 399 bytes. Keeping 319 bytes gives 106 whole "ab|" groups (318
    // bytes) and one more "a".
    for (int i = 0; i < 133; ++i)
        many += "ab|";
    const std::vector<std::string> lines = BoardLines(many);
    // 107 lines come back, so no cap on the line count applies before the byte cap.
    ASSERT_EQ(lines.size(), 107u);
    EXPECT_EQ(lines.back(), "a");
}

TEST_F(GuildServiceHandlersTest, AMessageReadFillsTheMessageWindowAndEndsTheList)
{
    using C = GuildBoardMessageControl;
    // A list holder is made and the list window shown, so the test can see a successful read end
    // both.
    g_LocalPlayer.pGuildBoardList = std::make_unique<CTextListHolder>();
    g_LocalPlayer.pGuildBoardList->Create(0);
    ui->Show(WND_GUILD_BOARD_LIST, -1);
    // Pre-fills the last line control with "old".
    ui->SetString(WND_GUILD_BOARD_MESSAGE, ControlId(C::LastLine), "old", 5);
    std::string body;
    for (int i = 1; i <= 12; ++i)
        body += "line" + std::to_string(i) + "|";
    // The body is result 0, message id 20, the title, then twelve lines each ended by a bar.
    Deliver(OnGuildBoardRead, MessageBuilder().u8(0).u32(20).str("Hello").str(body));
    EXPECT_EQ(Text(WND_GUILD_BOARD_MESSAGE, ControlId(C::MessageTitle)), "Hello");
    // Eight line controls from FirstLine on take the body's first eight lines in order.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Text(WND_GUILD_BOARD_MESSAGE, ControlId(C::FirstLine) + i), "line" + std::to_string(i + 1));
    // A successful read releases the global list holder and swaps the list window for the message
    // window.
    EXPECT_EQ(g_LocalPlayer.pGuildBoardList, nullptr);
    EXPECT_FALSE(Shown(WND_GUILD_BOARD_LIST));
    EXPECT_TRUE(Shown(WND_GUILD_BOARD_MESSAGE));

    // A short body blanks the lines it does not fill.
    Deliver(OnGuildBoardRead, MessageBuilder().u8(0).u32(21).str("Two").str("a||b|"));
    // "a||b|" splits into "a" and "b" because the empty piece between the bars is dropped. So the
    // second control holds "b" and the third is blanked.
    EXPECT_EQ(Text(WND_GUILD_BOARD_MESSAGE, ControlId(C::FirstLine) + 1), "b");
    EXPECT_EQ(Text(WND_GUILD_BOARD_MESSAGE, ControlId(C::FirstLine) + 2), "");

    Said().clear();
    // The message window is hidden first, so the final check shows that none of these three
    // deliveries opened it.
    ui->Hide(WND_GUILD_BOARD_MESSAGE, -1);
    Deliver(OnGuildBoardRead, MessageBuilder().u8(1));
    Deliver(OnGuildBoardRead, MessageBuilder().u8(2));
    // A success code with the body string missing says nothing and opens nothing.
    Deliver(OnGuildBoardRead, MessageBuilder().u8(0).u32(22).str("cut"));
    EXPECT_EQ(Said(), (std::vector<std::pair<std::string, int>>{{"The message is already deleted.", 2},
                                                                {"Internal Error", 0}}));
    EXPECT_FALSE(Shown(WND_GUILD_BOARD_MESSAGE));
}

// A detail page of guild 77 "Lantern" (master "Ann"), fame and war state as given: 9 members,
// ranking 3, war time 0, schedule 8640 * 2 + 720 * 3 + 24 * 4 + 15, 5 fights, 3 wins, 1 draw,
// 1 loss, a fund of 1,234,000.
MessageBuilder Detail(BYTE open, DWORD guild, DWORD fame, BYTE warState = 0, DWORD ranking = 3)
{
    // The fields in order are: open flag, guild id, name, a zero, master, a zero, a zero byte, a
    // zero, fame, a zero byte and ranking.
    MessageBuilder body;
    body.u8(open).u32(guild).str("Lantern").u32(0).str("Ann").u32(0).u8(0).u32(0).u32(fame).u8(0).u32(ranking);
    // Next come the war time 0 (shown as "1 Month 1 Date Morning 0 Hour"), the opponent, an empty
    // string, the schedule and the war state. The schedule 8640 * 2 + 720 * 3 + 24 * 4 + 15 shows
    // as "4 Month 5 Date Afternoon 3 Hour": the 15 left over reads as afternoon hour 3.
    body.u32(0).str("Moth").str("").u32(8640 * 2 + 720 * 3 + 24 * 4 + 15).u8(warState);
    // Then come fights, wins, draws, losses, the member count, an empty string, a zero and the
    // fund.
    body.u32(5).u32(3).u32(1).u32(1).u32(9).str("").u32(0).u32(1234000);
    return body;
}

// The fixture registers this id as the reader's own guild. A Detail page for any other id counts
// as another guild's.
constexpr DWORD kOwnGuild = 77;

class GuildDetailTest : public GuildServiceHandlersTest {
protected:
    // Registers guild 77 "Lantern" as the own guild and zeroes the player's stored guild fame and
    // fund. Each test then sees only what the detail handler writes.
    void SetUp() override
    {
        GuildServiceHandlersTest::SetUp();
        // Stops when the base set-up has already failed, so no guild is registered on a broken
        // fixture.
        if (HasFatalFailure())
            return;
        Community().SetGuild(kOwnGuild, "Lantern");
        g_LocalPlayer.dwGuildValue = 0;
        g_LocalPlayer.dwGuildFund = 0;
    }
    void TearDown() override
    {
        // Clears the own guild before the base tear-down runs.
        Community().ClearGuild();
        GuildServiceHandlersTest::TearDown();
    }
    // Adds a member record for the local player with the given rank. Without it the handler finds
    // no own record.
    void OwnRank(int rank)
    {
        sGuildMember own;
        own.nId = static_cast<int>(kOwn);
        own.nRank = rank;
        Community().AddGuildMember(own);
    }
    // The forced states of the board's nine buttons: the three bulletin tabs, then the record and
    // delete tabs of the page, the message and the list.
    std::vector<int> Buttons()
    {
        std::vector<int> states;
        // A control that is not a button gives -99, a value that none of the cases expects.
        auto add = [&](int wnd, auto control) {
            auto* button = dynamic_cast<QuorGameEngine::CUIButton*>(
                ui->FindFrame(wnd)->GetFrame()->FindControl(ControlId(control)));
            states.push_back(button != nullptr ? button->GetForcedState() : -99);
        };
        add(WND_GUILD_BOARD, GuildBoardControl::BulletinTab);
        add(WND_GUILD_BOARD_MESSAGE, GuildBoardMessageControl::BulletinTab);
        add(WND_GUILD_BOARD_LIST, GuildBoardListControl::BulletinTab);
        add(WND_GUILD_BOARD, GuildBoardControl::RecordTab);
        add(WND_GUILD_BOARD, GuildBoardControl::DeleteTab);
        add(WND_GUILD_BOARD_MESSAGE, GuildBoardMessageControl::RecordTab);
        add(WND_GUILD_BOARD_MESSAGE, GuildBoardMessageControl::DeleteTab);
        add(WND_GUILD_BOARD_LIST, GuildBoardListControl::RecordTab);
        add(WND_GUILD_BOARD_LIST, GuildBoardListControl::DeleteTab);
        return states;
    }
};

TEST_F(GuildDetailTest, TheOpenPageShowsTheGuildsFactsAndKeepsItsFameAndFund)
{
    using C = GuildBoardControl;
    // Open flag 1, the own guild, fame 250 and war state 2.
    Deliver(OnGuildDetail, Detail(1, kOwnGuild, 250, 2));
    EXPECT_TRUE(Shown(WND_GUILD_BOARD));
    const std::pair<C, const char*> facts[] = {
        {C::GuildName, "Lantern"},
        {C::Master, "Ann"},
        {C::Members, "9 People"},
        {C::Level, "Level 9"},
        {C::Reputation, "250"},
        {C::Ranking, "3 Place"},
        {C::Record, "5 Fights 3 Wins 1 Draws 1 Losses"},
        {C::WarTime, "1 Month 1 Date Morning 0 Hour"},
        {C::WarSchedule, "4 Month 5 Date Afternoon 3 Hour"},
        {C::Opponent, "Moth"},
        {C::FundAmount, "1,234,000 jeon"},
    };
    for (const auto& [control, text] : facts)
        EXPECT_EQ(Text(WND_GUILD_BOARD, ControlId(control)), text) << ControlId(control);
    // The own guild's page stores its fame and fund in the player.
    EXPECT_EQ(g_LocalPlayer.dwGuildValue, 250u);
    EXPECT_EQ(g_LocalPlayer.dwGuildFund, 1234000u);
    // War state 2 on the own guild's page announces that the war has begun.
    EXPECT_EQ(Said(), (std::vector<std::pair<std::string, int>>{
                          {"The guild war between 'Lantern'guild 'Moth'guild has begun.", 0}}));

    // Another guild's page: no ranking, its fame not the own guild's, no war news.
    Said().clear();
    // Guild 78, fame 1000, war state 1 and ranking 0. Ranking 0 shows "Unplaced". The level reads
    // "Level 1", where the own page with fame 250 and ranking 3 read "Level 9". Another guild's
    // page stores no fame and gives no war news.
    Deliver(OnGuildDetail, Detail(1, 78, 1000, 1, 0));
    EXPECT_EQ(Text(WND_GUILD_BOARD, ControlId(C::Ranking)), "Unplaced");
    EXPECT_EQ(Text(WND_GUILD_BOARD, ControlId(C::Level)), "Level 1");
    EXPECT_EQ(g_LocalPlayer.dwGuildValue, 250u);
    EXPECT_TRUE(Said().empty());

    // Closed: the own guild's fame and the waiting war are told, the page stays shut.
    g_LocalPlayer.CloseWindow(WND_GUILD_BOARD);
    // The fund is set to 5 so the test can see that a closed page does not write the fund.
    g_LocalPlayer.dwGuildFund = 5;
    // Open flag 0 with war state 1: the fame is still stored and the waiting war is told, but the
    // page is not shown.
    Deliver(OnGuildDetail, Detail(0, kOwnGuild, 300, 1));
    EXPECT_FALSE(Shown(WND_GUILD_BOARD));
    EXPECT_EQ(g_LocalPlayer.dwGuildValue, 300u);
    EXPECT_EQ(g_LocalPlayer.dwGuildFund, 5u);
    EXPECT_EQ(SaidTexts(),
              (std::vector<std::string>{"'Lantern'guild and 'Moth'guild are waiting for their guild war."}));
}

TEST_F(GuildDetailTest, TheBoardButtonsFollowTheReadersGuildRankAndFame)
{
    struct Case {
        const char* what;
        DWORD guild;
        int rank; // 0: no own member record
        DWORD fame;
        int read; // the bulletin tabs' state; 7: unchanged
        int manage; // the record and delete tabs'
    };
    // A reader of another guild gets 2 on all nine buttons. In the own guild, rank 1 or 2 with
    // fame of at least 200 gets -1 on all nine, and rank 5 at 200 gets -1 on the bulletin tabs and
    // 2 on the rest. Fame of 199 or below gives 2 on all nine. With no own member record nothing
    // is written and the marks stay 7.
    const Case cases[] = {
        {"another guild", 78, 1, 5000, 2, 2},
        {"master, famous", kOwnGuild, 1, 200, -1, -1},
        {"second master, famous", kOwnGuild, 2, 900, -1, -1},
        {"master below 200", kOwnGuild, 1, 199, 2, 2},
        {"second master below 200", kOwnGuild, 2, 10, 2, 2},
        {"member, famous", kOwnGuild, 5, 200, -1, 2},
        {"member below 200", kOwnGuild, 5, 199, 2, 2},
        {"no own record", kOwnGuild, 0, 200, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the guild each pass so the previous case's member record does not carry over.
        Community().ClearGuild();
        Community().SetGuild(kOwnGuild, "Lantern");
        if (c.rank != 0)
            OwnRank(c.rank);
        // Marks controls 4 to 31 of all three board windows with state 7, so a button the handler
        // leaves alone still reads 7.
        for (int wnd : {WND_GUILD_BOARD, WND_GUILD_BOARD_MESSAGE, WND_GUILD_BOARD_LIST})
            for (int control = 4; control <= 31; ++control)
                ui->SetData(wnd, control, QuorGameEngine::UISET_STATE, 7, 0, 0);
        // The page is sent closed, so the buttons are set even when the board is not shown.
        Deliver(OnGuildDetail, Detail(0, c.guild, c.fame));
        std::vector<int> expected(3, c.read);
        expected.insert(expected.end(), 6, c.manage);
        EXPECT_EQ(Buttons(), expected);
    }
}

TEST_F(GuildDetailTest, APageCutShortChangesNothing)
{
    // The whole page would show the board, store fame 250 and announce the war. So every prefix
    // from 0 bytes up to one byte short of the whole must change none of these.
    const std::vector<BYTE> whole = Detail(1, kOwnGuild, 250, 2).Body();
    for (std::size_t length = 0; length < whole.size(); ++length) {
        Deliver(OnGuildDetail, MessageBuilder().raw(std::vector<BYTE>(whole.begin(), whole.begin() + length)));
        ASSERT_FALSE(Shown(WND_GUILD_BOARD)) << length;
        // dwGuildValue must stay at the 0 that SetUp wrote.
        ASSERT_EQ(g_LocalPlayer.dwGuildValue, 0u) << length;
    }
    EXPECT_TRUE(Said().empty());
}

} // namespace
