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
#include "interface/windows/CommunityWindows.h"
#include "interface/windows/Controls.h"
#include "interface/windows/GuildMemberWindows.h"
#include "interface/windows/GuildWindow.h"
#include "net/Opcodes.h"
#include "ui/UIFrame.h"
#include "writers/WordFilterWriter.h"

namespace {

using quortest::MessageBuilder;
using requests_test::HexText;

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
    void TearDown() override
    {
        Community().ClearGuild();
        ChatPartyTest::TearDown();
    }
    // The notice's text with its line breaks; empty while it is hidden.
    std::string NoticeText()
    {
        if (!Shown(WND_NOTICE))
            return "";
        const QuorGameEngine::CText2D& text = ui->FindFrame(WND_NOTICE)->GetFrame()->FindControl(3)->GetText();
        std::string joined;
        for (DWORD i = 0; i < text.GetLineNum(); ++i)
            joined += (i == 0 ? "" : "|") + std::string(text.GetLineText(static_cast<int>(i)));
        return joined;
    }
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
    const Case cases[] = {
        {"master hands over", 1, true, 0, true, 0},        {"second master to master", 2, true, 0, false, 1},
        {"master gives position 2", 1, true, 1, false, 2}, {"member gives position 5", 6, true, 4, false, 5},
        {"no selection", 1, false, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListGuild(c.ownRank, c.selected);
        ui->HideNotice(WND_NOTICE);
        ui->Show(WND_GUILD_RANKS, -1);
        messages().clear();
        OnGuildRanksEvent(c.item);
        EXPECT_FALSE(Shown(WND_GUILD_RANKS));
        EXPECT_EQ(Shown(WND_NOTICE), c.notice);
        if (c.notice)
            EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_GUILD_RANK_CHANGE);
        if (c.position == 0) {
            EXPECT_TRUE(messages().empty());
            continue;
        }
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].opcode, CS_GUILD_SET_POSITION);
        EXPECT_EQ(SentHex(), HexText(MessageBuilder().u32(kBob).u32(4).u32(static_cast<DWORD>(c.position)).Body()));
    }
}

TEST_F(GuildMemberWindowsTest, ThePositionCardMakesAPlainMemberOrOpensTheRanksBelowItsButton)
{
    ListGuild(1, true);
    ui->Show(WND_GIVE_POSITION, -1);
    OnGivePositionEvent(ControlId(GivePositionButton::PlainMember));
    EXPECT_EQ(SentHex(), HexText(MessageBuilder().u32(kBob).u32(4).u32(6).Body()));

    OnGivePositionEvent(ControlId(GivePositionButton::Positions));
    EXPECT_TRUE(Shown(WND_GUILD_RANKS));
    RECT button{};
    RECT ranks{};
    ui->GetRegionData(WND_GIVE_POSITION, ControlId(GivePositionButton::Positions), button);
    ui->GetRegionData(WND_GUILD_RANKS, -1, ranks);
    EXPECT_EQ(ranks.left, button.left);
    EXPECT_EQ(ranks.top, button.bottom);

    messages().clear();
    quortest::SelectGuildMember(Community(), 0);
    OnGivePositionEvent(ControlId(GivePositionButton::PlainMember));
    EXPECT_TRUE(messages().empty());
    OnGivePositionEvent(ControlId(GivePositionButton::Cancel));
    EXPECT_FALSE(Shown(WND_GIVE_POSITION));
}

TEST_F(GuildMemberWindowsTest, TheNicknameIsFilteredAndSentForTheSelectedMember)
{
    LoadWordFilterFromMemory(MakeWordFilterFile({"curse\tcheer"}));
    ListGuild(1, true);
    for (int control : {ControlId(GiveNameControl::NameEdit), ControlId(GiveNameControl::Ok)}) {
        SCOPED_TRACE(control);
        ui->Show(WND_GIVE_NAME, -1);
        ui->SetString(WND_GIVE_NAME, ControlId(GiveNameControl::NameEdit), "curse",
                      QuorGameEngine::GetFont("Arial", 15));
        messages().clear();
        OnGiveNameEvent(control);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].opcode, CS_GUILD_SET_NICKNAME);
        EXPECT_EQ(SentHex(), HexText(MessageBuilder().u32(kGuild).u32(kBob).str("cheer").Body()));
        EXPECT_FALSE(Shown(WND_GIVE_NAME));
    }
    ui->Show(WND_GIVE_NAME, -1);
    messages().clear();
    OnGiveNameEvent(ControlId(GiveNameControl::Cancel));
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(Shown(WND_GIVE_NAME));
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
        ListGuild(c.ownRank == 0 ? 3 : c.ownRank, c.selected);
        if (c.ownRank == 0)
            Community().RemoveGuildMember(static_cast<int>(kOwn));
        ui->HideNotice(WND_NOTICE);
        OnGuildEvent(c.control);
        EXPECT_EQ(NoticeText(), c.text);
        if (c.kind != 0)
            EXPECT_EQ(QuorGameEngine::g_nPostMsg, c.kind);
    }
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
    OnGuildNoneEvent(ControlId(GuildNoneControl::Establish));
    EXPECT_EQ(NoticeText(), "");
    ASSERT_EQ(Said().size(), 1u);
    EXPECT_EQ(Said()[0], (std::pair<std::string, int>{"Enter the name of guild.", 2}));
    ui->SetString(WND_GUILD_NONE, ControlId(GuildNoneControl::NameEdit), "Lantern",
                  QuorGameEngine::GetFont("Arial", 15));
    OnGuildNoneEvent(ControlId(GuildNoneControl::Establish));
    EXPECT_EQ(NoticeText(), "Establish a guild?");
    EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_GUILD_ESTABLISH);
    OnGuildNoneEvent(ControlId(GuildNoneButton::Close));
    EXPECT_FALSE(Shown(WND_GUILD_NONE));
}

} // namespace
