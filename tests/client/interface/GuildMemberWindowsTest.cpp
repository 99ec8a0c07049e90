// The guild member windows: the position card's buttons, the positions menu by role, and the
// nickname form with its word filter, each acting only on a selected guild member.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChatPartyFixture.h"
#include "GuildSelection.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/Text2D.h"
#include "QuorGameEngine/UIControl.h"
#include "QuorGameEngine/UIManager.h"
#include "data/WordFilter.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/windows/Controls.h"
#include "interface/windows/GuildMemberWindows.h"
#include "interface/windows/GuildWindow.h"
#include "interface/windows/HornpipeWindow.h"
#include "net/Opcodes.h"
#include "ui/UIFrame.h"
#include "writers/WordFilterWriter.h"

namespace {

using quortest::MessageBuilder;
using requests_test::HexText;

// This is the guild id. It also appears as the first value in the nickname request body.
constexpr DWORD kGuild = 77;

class GuildMemberWindowsTest : public quortest::ChatPartyTest {
protected:
    // The own character with that rank, Bob a rank-4 member; Bob selected when asked.
    void ListGuild(int ownRank, bool selectBob)
    {
        CCommunityWindow& community = Community();
        community.ClearGuild();
        community.SetGuild(kGuild, "Lantern");
        sGuildMember own;
        own.nId = static_cast<int>(kOwn);
        own.nRank = ownRank;
        sGuildMember bob;
        bob.nId = static_cast<int>(kBob);
        bob.nRank = 4;
        bob.strName = "Bob";
        community.AddGuildMember(own);
        community.AddGuildMember(bob);
        quortest::SelectGuildMember(community, selectBob ? kBob : 0);
    }
    // The guild is cleared here so its members do not leak into the next test's community window.
    void TearDown() override
    {
        Community().ClearGuild();
        ChatPartyTest::TearDown();
    }
    // A control's text with its line breaks.
    std::string Text(int wnd, int control)
    {
        const QuorGameEngine::CText2D& text = ui->FindFrame(wnd)->GetFrame()->FindControl(control)->GetText();
        std::string joined;
        for (DWORD i = 0; i < text.GetLineNum(); ++i)
            joined += (i == 0 ? "" : "|") + std::string(text.GetLineText(static_cast<int>(i)));
        return joined;
    }
    // The notice's text; empty while it is hidden.
    std::string NoticeText() { return Shown(WND_NOTICE) ? Text(WND_NOTICE, 3) : std::string(); }
    // This returns "none" for zero sends or for more than one, so a comparison fails instead of
    // reading a message that is not there.
    std::string SentHex() { return messages().size() == 1 ? HexText(messages()[0].body) : std::string("none"); }
};

TEST_F(GuildMemberWindowsTest, TheRanksMenuGivesPositionsByRoleAndAlwaysCloses)
{
    struct Case {
        const char* what;
        int ownRank;
        bool selected;
        int item;
        bool notice;
        int position; // 0: nothing sent
    };
    // For a non-master, item i sends position i + 1: the second master's item 0 sends 1, and the
    // member's item 4 sends 5. The master's item 0 only raises a confirmation notice and sends
    // nothing. With no member selected, nothing happens at all.
    const Case cases[] = {
        {"master hands over", 1, true, 0, true, 0},        {"second master to master", 2, true, 0, false, 1},
        {"master gives position 2", 1, true, 1, false, 2}, {"member gives position 5", 6, true, 4, false, 5},
        {"no selection", 1, false, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListGuild(c.ownRank, c.selected);
        // The notice is hidden before each case, so a notice left from an earlier case cannot
        // satisfy the check.
        ui->HideNotice(WND_NOTICE);
        ui->Show(WND_GUILD_RANKS, -1);
        messages().clear();
        OnGuildRanksEvent(c.item);
        // The ranks menu closes after every item, whether or not anything was sent.
        EXPECT_FALSE(Shown(WND_GUILD_RANKS));
        EXPECT_EQ(Shown(WND_NOTICE), c.notice);
        if (c.notice) {
            EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_GUILD_RANK_CHANGE);
        }
        if (c.position == 0) {
            EXPECT_TRUE(messages().empty());
            continue;
        }
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].opcode, CS_GUILD_SET_POSITION);
        // The body is Bob's id, Bob's current rank of 4, and then the new position.
        EXPECT_EQ(SentHex(), HexText(MessageBuilder().u32(kBob).u32(4).u32(static_cast<DWORD>(c.position)).Body()));
    }
}

TEST_F(GuildMemberWindowsTest, ThePositionCardMakesAPlainMemberOrOpensTheRanksBelowItsButton)
{
    ListGuild(1, true);
    ui->Show(WND_GIVE_POSITION, -1);
    // Cancelling the position sends position 6 for Bob.
    OnGivePositionEvent(ControlId(GivePositionControl::CancelPosition));
    EXPECT_EQ(SentHex(), HexText(MessageBuilder().u32(kBob).u32(4).u32(6).Body()));

    OnGivePositionEvent(ControlId(GivePositionControl::GivePosition));
    EXPECT_TRUE(Shown(WND_GUILD_RANKS));
    RECT button{};
    RECT ranks{};
    // The ranks menu must open with its top-left corner at the button's bottom-left corner.
    ui->GetRegionData(WND_GIVE_POSITION, ControlId(GivePositionControl::GivePosition), button);
    ui->GetRegionData(WND_GUILD_RANKS, -1, ranks);
    EXPECT_EQ(ranks.left, button.left);
    EXPECT_EQ(ranks.top, button.bottom);

    messages().clear();
    // With no member selected, cancelling sends nothing, and Ok only closes the card.
    quortest::SelectGuildMember(Community(), 0);
    OnGivePositionEvent(ControlId(GivePositionControl::CancelPosition));
    EXPECT_TRUE(messages().empty());
    OnGivePositionEvent(ControlId(GivePositionControl::Ok));
    EXPECT_FALSE(Shown(WND_GIVE_POSITION));
}

TEST_F(GuildMemberWindowsTest, TheNicknameIsFilteredAndSentForTheSelectedMember)
{
    // The filter has a single entry, mapping "curse" to "cheer", so typing "curse" must send
    // "cheer".
    LoadWordFilterFromMemory(MakeWordFilterFile({"curse\tcheer"}));
    ListGuild(1, true);
    // Both the edit box's own event and the Ok button submit the name. Each one sends once and
    // closes the form.
    for (int control : {ControlId(GiveNameControl::NameEdit), ControlId(GiveNameControl::Ok)}) {
        SCOPED_TRACE(control);
        ui->Show(WND_GIVE_NAME, -1);
        ui->SetString(WND_GIVE_NAME, ControlId(GiveNameControl::NameEdit), "curse",
                      QuorGameEngine::GetFont("Arial", 15));
        messages().clear();
        OnGiveNameEvent(control);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].opcode, CS_GUILD_SET_NICKNAME);
        // The body is the guild id, Bob's id, and then the filtered name.
        EXPECT_EQ(SentHex(), HexText(MessageBuilder().u32(kGuild).u32(kBob).str("cheer").Body()));
        EXPECT_FALSE(Shown(WND_GIVE_NAME));
    }
    ui->Show(WND_GIVE_NAME, -1);
    messages().clear();
    // Cancel closes the form without sending anything.
    OnGiveNameEvent(ControlId(GiveNameControl::Cancel));
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(Shown(WND_GIVE_NAME));
    // The word filter is released so later tests run without it.
    ReleaseWordFilter();
}

TEST_F(GuildMemberWindowsTest, TheGuildWindowsButtonsAskByRoleAndSelection)
{
    struct Case {
        const char* what;
        int control;
        int ownRank; // 0: the own character is not listed
        bool selected;
        int kind; // 0: no notice
        const char* text;
    };
    // Button 60 asks a master to expel the selected member and everyone else to quit; the master
    // does nothing without a selection. Button 61 asks a master or a member to close the guild,
    // and asks a second master to expel the selected member. A character missing from the list
    // gets no notice at all.
    const Case cases[] = {
        {"master, 60", 60, 1, true, NOTICE_GUILD_EXPEL, "Expel Bob?"},
        {"master, 60 without selection", 60, 1, false, 0, ""},
        {"second master, 60", 60, 2, true, NOTICE_GUILD_QUIT, "Quit guild?"},
        {"member, 60", 60, 6, false, NOTICE_GUILD_QUIT, "Quit guild?"},
        {"not listed, 60", 60, 0, true, 0, ""},
        {"master, 61", 61, 1, true, NOTICE_GUILD_CLOSE, "Close your guild?"},
        {"second master, 61", 61, 2, true, NOTICE_GUILD_EXPEL, "Expel Bob?"},
        {"second master, 61 without selection", 61, 2, false, 0, ""},
        {"member, 61", 61, 6, true, NOTICE_GUILD_CLOSE, "Close your guild?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Case 0 builds the guild with rank 3 and then removes the own entry, so only Bob is
        // listed.
        ListGuild(c.ownRank == 0 ? 3 : c.ownRank, c.selected);
        if (c.ownRank == 0)
            Community().RemoveGuildMember(static_cast<int>(kOwn));
        ui->HideNotice(WND_NOTICE);
        OnGuildEvent(c.control);
        EXPECT_EQ(NoticeText(), c.text);
        if (c.kind != 0) {
            EXPECT_EQ(QuorGameEngine::g_nPostMsg, c.kind);
        }
    }
    // Every one of these buttons only asks a question. None of them sends a request.
    EXPECT_TRUE(messages().empty());

    // The nickname form opens only for a selected member.
    ListGuild(1, false);
    OnGuildEvent(ControlId(GuildControl::GiveName));
    EXPECT_FALSE(Shown(WND_GIVE_NAME));
    ListGuild(1, true);
    OnGuildEvent(ControlId(GuildControl::GiveName));
    EXPECT_TRUE(Shown(WND_GIVE_NAME));
}

TEST_F(GuildMemberWindowsTest, FoundingAsksOnlyWithANameTyped)
{
    ui->Show(WND_GUILD_NONE, -1);
    ui->HideNotice(WND_NOTICE);
    // With no name typed, no notice opens. Instead, one line is said, with the value 2.
    OnGuildNoneEvent(ControlId(GuildNoneControl::Establish));
    EXPECT_EQ(NoticeText(), "");
    ASSERT_EQ(Said().size(), 1u);
    EXPECT_EQ(Said()[0], (std::pair<std::string, int>{"Enter the name of guild.", 2}));
    ui->SetString(WND_GUILD_NONE, ControlId(GuildNoneControl::NameEdit), "Lantern",
                  QuorGameEngine::GetFont("Arial", 15));
    OnGuildNoneEvent(ControlId(GuildNoneControl::Establish));
    EXPECT_EQ(NoticeText(), "Establish a guild?");
    EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_GUILD_ESTABLISH);
    // Close hides the founding window.
    OnGuildNoneEvent(ControlId(GuildNoneControl::Close));
    EXPECT_FALSE(Shown(WND_GUILD_NONE));
}

TEST_F(GuildMemberWindowsTest, TheGuildTabShowsItsRowsMarksAndOwnTextsAndTurnsPages)
{
    // The guild is built here directly instead of through ListGuild, so it can hold nine members
    // with names, positions and nicknames.
    CCommunityWindow& community = Community();
    community.ClearGuild();
    community.SetGuild(kGuild, "Lantern");
    g_LocalPlayer.dwGuildValue = 123;
    // Nine members; the master arrives second, the own character (rank 3) fourth.
    const int ranks[] = {6, 1, 6, 3, 6, 5, 4, 2, 6};
    for (int i = 0; i < 9; ++i) {
        sGuildMember member;
        // The other members get ids 0x100 + i, so only index 3 matches the own character.
        member.nId = i == 3 ? static_cast<int>(kOwn) : 0x100 + i;
        member.nRank = ranks[i];
        member.strName = "m" + std::to_string(i);
        member.strPosition = "p" + std::to_string(ranks[i]);
        member.strNickname = i == 3 ? "Lamp" : "";
        // Members at odd indices are online, so m1 is online and m6 is offline.
        member.byOnline = static_cast<BYTE>(i % 2);
        community.AddGuildMember(member);
    }
    community.OpenTab(2, 1);
    ASSERT_TRUE(Shown(WND_GUILD));
    using C = GuildControl;
    auto const text = [this](int control) { return Text(WND_GUILD, control); };
    auto const row = [&text](int r) {
        return text(ControlId(C::FirstName) + r) + "/" + text(ControlId(C::FirstPosition) + r);
    };
    EXPECT_EQ(text(ControlId(C::OwnGuildName)), "Lantern");
    EXPECT_EQ(text(ControlId(C::OwnNickname)), "Lamp");
    EXPECT_EQ(text(ControlId(C::OwnPosition)), "p3");
    EXPECT_EQ(text(ControlId(C::Reputation)), "123");
    // Nine members fill two pages. Page 2 holds the last two, so page 1 holds seven.
    EXPECT_EQ(text(ControlId(C::MemberCount)), "9");
    EXPECT_EQ(text(ControlId(C::PageText)), "1 / 2");
    // The rows are ordered by rank, not by arrival: rank 1 (m1), rank 2 (m7), rank 3 (m3).
    EXPECT_EQ(row(0), "m1/p1");
    EXPECT_EQ(row(1), "m7/p2");
    EXPECT_EQ(row(2), "m3/p3");
    // Marks: state 0 online, 1 offline (m1 online, m6 in row 4 offline).
    int const mark = ControlId(C::FirstOnline);
    EXPECT_EQ(ui->GetData(WND_GUILD, mark, QuorGameEngine::UIGET_VALUE), 0);
    // mark + 3 is the fourth row, which holds m6 (rank 4, offline).
    EXPECT_EQ(ui->GetData(WND_GUILD, mark + 3, QuorGameEngine::UIGET_VALUE), 1);
    // mark + 6 is the seventh row, the last one filled on page 1.
    EXPECT_TRUE(ui->IsShow(WND_GUILD, mark + 6));

    // Page 2 holds the last two; its empty rows have no mark. Past the last page nothing moves.
    for (int click : {ControlId(C::NextPage), ControlId(C::NextPage)}) {
        OnGuildEvent(click);
        EXPECT_EQ(text(ControlId(C::PageText)), "2 / 2");
        // Page 2 has only two rows, so row 2 shows empty texts ("/") and no mark, while row 1
        // keeps its mark.
        EXPECT_EQ(row(2), "/");
        EXPECT_FALSE(ui->IsShow(WND_GUILD, mark + 2));
        EXPECT_TRUE(ui->IsShow(WND_GUILD, mark + 1));
    }
    OnGuildEvent(ControlId(C::PreviousPage));
    EXPECT_EQ(text(ControlId(C::PageText)), "1 / 2");
    EXPECT_EQ(row(0), "m1/p1");
    // The reputation is reset so later tests see 0.
    g_LocalPlayer.dwGuildValue = 0;
}

TEST_F(GuildMemberWindowsTest, TheGuildNoticeOpensTheShoutWindowWithItsPostValue)
{
    ListGuild(1, false);
    int const edit = ControlId(HornpipeControl::Line);
    // The edit box is set to "old" first, so the check can show that opening the bulletin clears
    // it.
    ui->SetString(WND_HORNPIPE, edit, "old", QuorGameEngine::GetFont("Arial", 15));
    OnGuildEvent(ControlId(GuildControl::Bulletin));
    EXPECT_TRUE(Shown(WND_HORNPIPE));
    EXPECT_EQ(Text(WND_HORNPIPE, ControlId(HornpipeControl::Title)), "Guild bulletin");
    EXPECT_EQ(ui->GetString(WND_HORNPIPE, edit, QuorGameEngine::UIGET_TEXT), "");
    EXPECT_TRUE(ui->IsFocus(WND_HORNPIPE, edit));
    EXPECT_EQ(QuorGameEngine::g_nPostMsg, kHornpipeGuildNotice);
    // The post value is reset so later tests start from 0.
    ui->SetPostMsg(0);
}

TEST_F(GuildMemberWindowsTest, ARowChosenAgainAsksForDetailsOnceThenShowsTheCard)
{
    ListGuild(1, true);
    int const row = Community().GetSelectedRow();
    ASSERT_NE(row, 0);
    // Selecting row 0 first makes Bob's row a fresh choice. The first choice sends nothing.
    // Choosing the same row again sends one CS_GUILD_MEMBER_INFO with Bob's id and does not open
    // the card yet.
    Community().SelectRow(0, true);
    messages().clear();
    Community().SelectRow(row, false);
    EXPECT_TRUE(messages().empty());
    Community().SelectRow(row, false);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].opcode, CS_GUILD_MEMBER_INFO);
    EXPECT_EQ(SentHex(), HexText(MessageBuilder().u32(kBob).Body()));
    EXPECT_FALSE(Shown(WND_GIVE_POSITION));

    using C = GivePositionControl;
    auto const text = [this](C control) { return Text(WND_GIVE_POSITION, ControlId(control)); };
    struct Case {
        WORD level;
        BYTE byClass;
        const char* levelText;
        const char* classText;
    };
    // A level of 100 shows "Max Master", and class 99 shows "Error".
    const Case cases[] = {{45, 2, "45", "Mage"}, {100, 4, "Max Master", "Ghost Fighter"}, {1, 99, "1", "Error"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelText);
        sGuildMember& bob = *Community().FindGuildMember(static_cast<int>(kBob));
        bob.wLevel = c.level;
        bob.byClass = c.byClass;
        messages().clear();
        ui->Hide(WND_GIVE_POSITION, -1);
        // After the details request, choosing the row again opens the card straight away, with
        // nothing sent.
        Community().SelectRow(row, false);
        EXPECT_TRUE(messages().empty());
        ASSERT_TRUE(Shown(WND_GIVE_POSITION));
        EXPECT_EQ(text(C::CardTitle), "Guild Member Info");
        EXPECT_EQ(text(C::Name), "Bob");
        EXPECT_EQ(text(C::Level), c.levelText);
        EXPECT_EQ(text(C::Class), c.classText);
        // In card mode, Ok is hidden and the give-position button is shown.
        EXPECT_FALSE(ui->IsShow(WND_GIVE_POSITION, ControlId(C::Ok)));
        EXPECT_TRUE(ui->IsShow(WND_GIVE_POSITION, ControlId(C::GivePosition)));
        RECT card{};
        ui->GetRegionData(WND_GIVE_POSITION, -1, card);
        // The card opens at the fixed position (458, 260).
        EXPECT_EQ(card.left, 458);
        EXPECT_EQ(card.top, 260);
    }
}

TEST_F(GuildMemberWindowsTest, ChoosingAMemberWhileTheNicknameFormIsOpenNamesIt)
{
    ListGuild(1, false);
    ui->Show(WND_GIVE_NAME, -1);
    quortest::SelectGuildMember(Community(), kBob);
    // Choosing the selected row while the nickname form is open puts Bob's name into the hint and
    // gives the edit box the keys.
    Community().SelectRow(Community().GetSelectedRow(), false);
    EXPECT_EQ(Text(WND_GIVE_NAME, ControlId(GiveNameControl::Hint)), "Enter a name to |be given to Bob(Max 10)");
    EXPECT_TRUE(ui->IsFocus(WND_GIVE_NAME, ControlId(GiveNameControl::NameEdit)));
}

} // namespace
