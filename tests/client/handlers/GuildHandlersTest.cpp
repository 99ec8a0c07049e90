// The guild messages: founding, join requests and results, leaving, closing, the member list,
// details, positions and nicknames, other players' guild data, guild chat and the notice answer.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ChatPartyFixture.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/UIManager.h"
#include "data/WordFilter.h"
#include "handlers/GuildHandlers.h"
#include "interface/NoticeKinds.h"
#include "interface/SysMsgList.h"
#include "interface/WindowIds.h"
#include "interface/windows/ChatLogWindow.h"
#include "interface/windows/MailWindows.h"
#include "net/Opcodes.h"
#include "net/Packet.h"
#include "writers/WordFilterWriter.h"

namespace {

using quortest::MessageBuilder;
using requests_test::HexText;

using Handler = int (*)(CPacket*);

// The guild id that every Info body carries and that every membership check expects.
constexpr DWORD kGuild = 77;

// Chat messages handed to the hook, in arrival order; SetUp clears it.
std::vector<sChatMsg> g_routed;

// Uses kOwn, kBob and kAnn from the chat and party fixture; the guild, the notice list and the
// hook are reset around each test.
class GuildHandlersTest : public quortest::ChatPartyTest {
protected:
    void SetUp() override
    {
        ChatPartyTest::SetUp();
        if (HasFatalFailure())
            return;
        // Notices and Announced read list 2, so a null list stops the test here instead of
        // crashing later.
        ASSERT_NE(g_LocalPlayer.pSysMsgList[2], nullptr);
        g_LocalPlayer.pSysMsgList[2]->Clear();
        Community().ClearGuild();
        g_routed.clear();
        // The lambda captures nothing and records each message the handlers route as chat, which
        // lets tests tell routed chat apart from notice lines.
        g_pfnChatMessageHook = [](const sChatMsg& msg) { g_routed.push_back(msg); };
    }
    void TearDown() override
    {
        // The hook writes into a test-only vector, so it is cleared before the base teardown runs.
        g_pfnChatMessageHook = nullptr;
        Community().ClearGuild();
        // Guild lists and join results add mail recipients, so the address book is emptied for the
        // next test.
        g_MailManager.Clear();
        ChatPartyTest::TearDown();
    }

    // Handlers return 1 even for refusals and short bodies, so the tests check the effects
    // instead.
    static void Deliver(Handler handler, const MessageBuilder& body)
    {
        CPacket packet;
        body.Frame(packet, 0x3A00);
        EXPECT_EQ(handler(&packet), 1);
    }
    // Record layout: rank, position "Pos<rank>", id, name, nickname "nick", an online byte, then a
    // class byte of 2, which the list test reads back as byClass.
    static MessageBuilder Record(DWORD rank, DWORD id, const std::string& name, BYTE online = 1)
    {
        MessageBuilder b;
        b.u32(rank).str("Pos" + std::to_string(rank)).u32(id).str(name).str("nick").u8(online).u8(2);
        return b;
    }
    // Guild id, the name "Lantern", the declared count, then the records' bodies back to back; the
    // count need not match how many records follow.
    static MessageBuilder Info(DWORD count, const std::vector<MessageBuilder>& records)
    {
        MessageBuilder b;
        b.u32(kGuild).str("Lantern").u32(count);
        for (const MessageBuilder& r : records)
            b.raw(r.Body());
        return b;
    }
    // The own character (master), Bob and Ann listed.
    void ListGuild()
    {
        // Records arrive as Ann (rank 6), own (rank 1), Bob (rank 3), so any order seen later
        // comes from the handler.
        Deliver(OnGuildInfo, Info(3, {Record(6, kAnn, "Ann"), Record(1, kOwn, "Me"), Record(3, kBob, "Bob")}));
    }
    // The text and colour of each line in notice list 2, in order.
    static std::vector<std::pair<std::string, int>> Notices()
    {
        std::vector<std::pair<std::string, int>> lines;
        for (const auto& line : g_LocalPlayer.pSysMsgList[2]->vecLines)
            lines.emplace_back(line->strText, line->nColour);
        return lines;
    }
    // The notice list's lines after one guild chat message into an empty list.
    static std::vector<std::pair<std::string, int>> Announced(const MessageBuilder& body)
    {
        g_LocalPlayer.pSysMsgList[2]->Clear();
        Deliver(OnGuildChat, body);
        return Notices();
    }
    // Ids in list order, so the expected vectors also check the sorting.
    static std::vector<int> ListedIds()
    {
        std::vector<int> ids;
        for (const sGuildMember& member : Community().guildMembers)
            ids.push_back(member.nId);
        return ids;
    }
};

TEST_F(GuildHandlersTest, EachResultSaysItsTextInItsColour)
{
    struct Case {
        Handler handler;
        MessageBuilder body;
        const char* said;
        int colour;
    };
    // Every body opens with a result code, and codes past the known ones (create 8, close 7, join
    // 9, notice 5) say nothing. Create failures speak in colour 0, the others in colour 2, and
    // notice result 0 in colour 0. Join result 3 speaks only when the first id, the requester, is
    // the own character.
    const Case cases[] = {
        {OnGuildCreate, MessageBuilder().u8(1), "Failed to create a guild.", 0},
        {OnGuildCreate, MessageBuilder().u8(2), "Failed to create a guild.", 0},
        {OnGuildCreate, MessageBuilder().u8(3), "The guild name already exists.", 0},
        {OnGuildCreate, MessageBuilder().u8(4), "You must be level 30 or higher to create a guild.", 0},
        {OnGuildCreate, MessageBuilder().u8(5), "You do not have enough money to establish a guild.", 0},
        {OnGuildCreate, MessageBuilder().u8(6), "You didn't train enough.", 0},
        {OnGuildCreate, MessageBuilder().u8(7), "Your fame level is too low.", 0},
        {OnGuildCreate, MessageBuilder().u8(8), nullptr, 0},
        {OnGuildClose, MessageBuilder().u8(1), "Cannot find the guild.", 2},
        {OnGuildClose, MessageBuilder().u8(2), "Unauthorized", 2},
        {OnGuildClose, MessageBuilder().u8(3), "Cannot close because you still have a guild member.", 2},
        {OnGuildClose, MessageBuilder().u8(4), "error(4)", 2},
        {OnGuildClose, MessageBuilder().u8(5), "You cannot close down a guild while in a guild war.", 2},
        {OnGuildClose, MessageBuilder().u8(6), "You cannot close down a guild while having a guild monument.", 2},
        {OnGuildClose, MessageBuilder().u8(7), nullptr, 0},
        {OnGuildJoin, MessageBuilder().u8(3).u32(kOwn).u32(kBob), "Your request to join the guild is denied.", 2},
        {OnGuildJoin, MessageBuilder().u8(3).u32(kBob).u32(kOwn), nullptr, 0},
        {OnGuildJoin, MessageBuilder().u8(4).u32(kBob).u32(kOwn), "You have already joined a guild.", 2},
        {OnGuildJoin, MessageBuilder().u8(5).u32(kBob).u32(kOwn), "The requested character is not in any guild.", 2},
        {OnGuildJoin, MessageBuilder().u8(7).u32(kBob).u32(kOwn),
         "The master and second master of the guild are not connected to the server.", 2},
        {OnGuildJoin, MessageBuilder().u8(8).u32(kBob).u32(kOwn),
         "The master and second master of the guild have refused to establish a relationship.", 2},
        {OnGuildJoin, MessageBuilder().u8(9).u32(kBob).u32(kOwn), nullptr, 0},
        {OnGuildJoinResult, MessageBuilder().u8(1), "You have not joined a guild", 2},
        {OnGuildJoinResult, MessageBuilder().u8(2), "Unauthorized", 2},
        {OnGuildJoinResult, MessageBuilder().u8(3), "The guild member already exists.", 2},
        {OnGuildJoinResult, MessageBuilder().u8(4), "Unable to find.", 2},
        {OnGuildJoinResult, MessageBuilder().u8(5), "You cannot join the guild because the guild is full.", 2},
        {OnGuildJoinResult, MessageBuilder().u8(6), "Error", 2},
        {OnGuildLeave, MessageBuilder().u8(1), "You have not joined a guild", 2},
        {OnGuildLeave, MessageBuilder().u8(2), "Unauthorized", 2},
        {OnGuildLeave, MessageBuilder().u8(3), "Cannot find the guild member.", 2},
        {OnGuildLeave, MessageBuilder().u8(4), "Error", 2},
        {OnGuildLeave, MessageBuilder().u8(5), "This guild member is already expelled.", 2},
        {OnGuildLeave, MessageBuilder().u8(6), "Unable to secede during Guild War", 2},
        {OnGuildSetPosition, MessageBuilder().u8(1).u32(kBob).u32(1).str("x"), "Error : No guild", 2},
        {OnGuildSetPosition, MessageBuilder().u8(2).u32(kBob).u32(1).str("x"),
         "You do not have the right to change the position.", 2},
        {OnGuildSetPosition, MessageBuilder().u8(3).u32(kBob).u32(1).str("x"), "Error : No guild member", 2},
        {OnGuildSetPosition, MessageBuilder().u8(4).u32(kBob).u32(1).str("x"),
         "Cannot change the position because you have exceeded the maximum number of people to the position.", 2},
        {OnGuildSetPosition, MessageBuilder().u8(5).u32(kBob).u32(1).str("x"), "error(5)", 2},
        {OnGuildSetPosition, MessageBuilder().u8(6).u32(kBob).u32(1).str("x"), "The guild's repuation level is low.",
         2},
        {OnGuildSetPosition, MessageBuilder().u8(7).u32(kBob).u32(1).str("x"), "His/her level is too low.", 2},
        {OnGuildSetPosition, MessageBuilder().u8(8).u32(kBob).u32(1).str("x"), "Your fame level is too low.", 2},
        {OnGuildSetPosition, MessageBuilder().u8(9).u32(kBob).u32(1).str("x"),
         "You don't have enough money in your sack.", 2},
        {OnGuildSetNickname, MessageBuilder().u8(1).u32(0).u32(kBob).str("x"), "Error : No guild", 2},
        {OnGuildSetNickname, MessageBuilder().u8(2).u32(0).u32(kBob).str("x"),
         "You do not have the right to give a name.", 2},
        {OnGuildSetNickname, MessageBuilder().u8(3).u32(0).u32(kBob).str("x"), "Error : No guild member", 2},
        {OnGuildSetNickname, MessageBuilder().u8(4).u32(0).u32(kBob).str("x"), "There is an improper word.", 2},
        {OnGuildSetNickname, MessageBuilder().u8(5).u32(0).u32(kBob).str("x"), "error(5)", 2},
        {OnGuildNotice, MessageBuilder().u8(0), "Message Recorded", 0},
        {OnGuildNotice, MessageBuilder().u8(1), "The guild's repuation level is low.", 2},
        {OnGuildNotice, MessageBuilder().u8(2), "Only the guild master can use.", 2},
        {OnGuildNotice, MessageBuilder().u8(3), "You have exceeded the maximum number|of words you can input.", 2},
        {OnGuildNotice, MessageBuilder().u8(4), "Internal Error", 2},
        {OnGuildNotice, MessageBuilder().u8(5), nullptr, 0},
    };
    for (const Case& c : cases) {
        // Prints the body as hex so that a failing case can be told apart from the others.
        SCOPED_TRACE(HexText(c.body.Body()));
        // The guild is listed again before each case, so the checks below compare against three
        // members.
        ListGuild();
        Said().clear();
        messages().clear();
        Deliver(c.handler, c.body);
        if (c.said == nullptr) {
            EXPECT_TRUE(Said().empty());
        } else {
            ASSERT_EQ(Said().size(), 1u);
            EXPECT_EQ(Said()[0].first, c.said);
            EXPECT_EQ(Said()[0].second, c.colour);
        }
        // A refused result changes neither the guild nor the windows, and sends nothing.
        EXPECT_EQ(Community().dwGuildId, kGuild);
        EXPECT_EQ(Community().guildMembers.size(), 3u);
        EXPECT_TRUE(messages().empty());
    }
}

TEST_F(GuildHandlersTest, FoundingClosingAndBeingExpelledSwitchTheWindows)
{
    // The founding window starts out shown so that its hiding can be seen.
    ui->Show(WND_GUILD_NONE, -1);
    // Result 0 carries the new guild's id and name.
    Deliver(OnGuildCreate, MessageBuilder().u8(0).u32(kGuild).str("Lantern"));
    EXPECT_EQ(Community().dwGuildId, kGuild);
    EXPECT_EQ(Community().strGuildName, "Lantern");
    // A new guild lists nobody until its list arrives.
    EXPECT_TRUE(Community().guildMembers.empty());
    EXPECT_FALSE(Shown(WND_GUILD_NONE));
    EXPECT_TRUE(Shown(WND_GUILD));
    EXPECT_EQ(SaidTexts(), std::vector<std::string>{"Created a guild."});

    // Another member leaving only leaves the list.
    ListGuild();
    Said().clear();
    // Leave body: result 0, two values this test does not check, then Bob, the member who leaves.
    Deliver(OnGuildLeave, MessageBuilder().u8(0).u32(1).u32(2).u32(kBob));
    // Own and Ann stay, in their rank order 1 then 6.
    EXPECT_EQ(ListedIds(), (std::vector<int>{static_cast<int>(kOwn), static_cast<int>(kAnn)}));
    EXPECT_TRUE(Said().empty());
    EXPECT_TRUE(Shown(WND_GUILD));

    // The own id: the guild is gone and the founding window shows, even from a closed window.
    ui->Hide(WND_GUILD, -1);
    Deliver(OnGuildLeave, MessageBuilder().u8(0).u32(1).u32(2).u32(kOwn));
    EXPECT_EQ(Community().dwGuildId, 0u);
    EXPECT_TRUE(Community().guildMembers.empty());
    EXPECT_TRUE(Shown(WND_GUILD_NONE));
    // Only the expulsion line is said, in colour 2.
    ASSERT_EQ(Said().size(), 1u);
    EXPECT_EQ(Said()[0], (std::pair<std::string, int>{"You are expelled from your guild", 2}));

    ListGuild();
    Said().clear();
    // Closing clears the id, the master and the list together.
    Deliver(OnGuildClose, MessageBuilder().u8(0));
    EXPECT_EQ(Community().dwGuildId, 0u);
    EXPECT_EQ(Community().dwGuildMasterId, 0u);
    EXPECT_TRUE(Community().guildMembers.empty());
    EXPECT_EQ(SaidTexts(), std::vector<std::string>{"Your guild is closed"});
}

TEST_F(GuildHandlersTest, AJoinRequestAsksTheTargetOnceAndIsRefusedWhenNoNoticeCanShow)
{
    struct Case {
        const char* what;
        MessageBuilder body;
        bool asks;
        const char* text;
    };
    // Bodies give the result, the requester id and the target id. Result 1 takes the requester's
    // name from the known player, Bob, while result 6 carries a name, Robert, that is used
    // instead. A target other than the own character, or the own character as requester, asks
    // nothing.
    const Case cases[] = {
        {"result 1 to the player", MessageBuilder().u8(1).u32(kBob).u32(kOwn), true,
         "Bob wants to join your guild.|Accept?"},
        {"result 6 with its name", MessageBuilder().u8(6).u32(kBob).u32(kOwn).str("Robert"), true,
         "Robert wants to join your guild.|Accept?"},
        {"result 1 to another", MessageBuilder().u8(1).u32(kBob).u32(kAnn), false, nullptr},
        {"result 6 from the player", MessageBuilder().u8(6).u32(kOwn).u32(kBob).str("Me"), false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no notice up and no requester.
        ui->HideNotice(WND_NOTICE);
        messages().clear();
        g_LocalPlayer.dwRequesterId = 0;
        Deliver(OnGuildJoin, c.body);
        // Asking sends nothing; only a refusal sends an answer.
        EXPECT_TRUE(messages().empty());
        if (!c.asks) {
            EXPECT_FALSE(Shown(WND_NOTICE));
            EXPECT_EQ(g_LocalPlayer.dwRequesterId, 0u);
            continue;
        }
        EXPECT_TRUE(Shown(WND_NOTICE));
        // The notice is posted with the join-request kind, and the requester is remembered for the
        // answer.
        EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_GUILD_JOIN_REQUEST);
        EXPECT_EQ(g_LocalPlayer.dwRequesterId, kBob);

        // Another request while that notice is up: refused at once, the first one kept.
        Deliver(OnGuildJoin, MessageBuilder().u8(1).u32(kAnn).u32(kOwn));
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].opcode, CS_GUILD_JOIN);
        // The refusal echoes the second request with result 3 and the same ids, the code that a
        // requester reads as "denied".
        EXPECT_EQ(HexText(messages()[0].body), HexText(MessageBuilder().u8(3).u32(kAnn).u32(kOwn).Body()));
        EXPECT_EQ(g_LocalPlayer.dwRequesterId, kBob);
    }
}

TEST_F(GuildHandlersTest, AJoinResultListsAnotherMemberOrAsksForTheWholeList)
{
    ListGuild();
    Said().clear();
    // Result 0, a value left unchecked, rank 6, the position, and the new member's id 0x1234 and
    // name.
    Deliver(OnGuildJoinResult, MessageBuilder().u8(0).u32(0).u32(6).str("Recruit").u32(0x1234).str("Zed"));
    const sGuildMember* zed = Community().FindGuildMember(0x1234);
    ASSERT_NE(zed, nullptr);
    EXPECT_EQ(zed->nRank, 6);
    EXPECT_EQ(zed->strPosition, "Recruit");
    EXPECT_EQ(zed->strName, "Zed");
    EXPECT_EQ(zed->byOnline, 1);
    // The body carries no class, so the new member gets class 99 and is counted as online.
    EXPECT_EQ(zed->byClass, 99);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(SaidTexts(), std::vector<std::string>{"Join Zed's guild."});

    // The player joined: the list is asked for and the guild window replaces the founding one.
    Community().ClearGuild();
    ui->Show(WND_GUILD_NONE, -1);
    ui->Hide(WND_GUILD, -1);
    Said().clear();
    // With the own id, the whole list is asked for with CS_GUILD_INFO instead of one member being
    // added, and the line uses the name from the body, "Ann".
    Deliver(OnGuildJoinResult, MessageBuilder().u8(0).u32(0).u32(6).str("Recruit").u32(kOwn).str("Ann"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].opcode, CS_GUILD_INFO);
    // The list stays empty until the list that was asked for arrives.
    EXPECT_TRUE(Community().guildMembers.empty());
    EXPECT_FALSE(Shown(WND_GUILD_NONE));
    EXPECT_TRUE(Shown(WND_GUILD));
    EXPECT_EQ(SaidTexts(), std::vector<std::string>{"Join Ann's guild."});
}

TEST_F(GuildHandlersTest, TheGuildListAddsEachIdOnceSortsTheMasterFirstAndMarksPlayers)
{
    // Bob's high notoriety and Ann's low one decide below whether their name colour becomes
    // 0xFFC8FFC8.
    Player(kBob)->nNotoriety = 127;
    Player(kAnn)->nNotoriety = 10;
    // The list is sorted when shown.
    ui->Show(WND_GUILD, -1);
    // Ann twice; the count says nine but four records follow.
    Deliver(OnGuildInfo, Info(9, {Record(6, kAnn, "Ann", 0), Record(1, kOwn, "Me"), Record(3, kBob, "Bob"),
                                  Record(2, kAnn, "Ann again")}));
    EXPECT_EQ(Community().dwGuildId, kGuild);
    EXPECT_EQ(Community().strGuildName, "Lantern");
    EXPECT_EQ(Community().dwGuildMasterId, kOwn);
    // Sorted by rank: own 1, Bob 3, Ann 6.
    EXPECT_EQ(ListedIds(), (std::vector<int>{static_cast<int>(kOwn), static_cast<int>(kBob), static_cast<int>(kAnn)}));
    const sGuildMember* ann = Community().FindGuildMember(static_cast<int>(kAnn));
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->strName, "Ann");
    EXPECT_EQ(ann->strNickname, "nick");
    EXPECT_EQ(ann->byOnline, 0);
    EXPECT_EQ(ann->byClass, 2);

    const CCharacter& bob = *Player(kBob);
    EXPECT_EQ(bob.dwNameColor, 0xFFC8FFC8u);
    EXPECT_EQ(bob.dwGuildId, kGuild);
    EXPECT_EQ(bob.strGuildName, "Lantern");
    // The mark ring is Bob's rank in the list, 3.
    EXPECT_EQ(bob.nGuildMarkRing, 3);
    // A player of low standing keeps the colour of its notoriety.
    EXPECT_NE(Player(kAnn)->dwNameColor, 0xFFC8FFC8u);
    // Ann still gets the guild id, although her name colour stays as it was.
    EXPECT_EQ(Player(kAnn)->dwGuildId, kGuild);
}

TEST_F(GuildHandlersTest, TheMailAddressBookFollowsTheGuildMembers)
{
    // Checks that every entry is in the guild group and returns each entry's id and sub-kind.
    auto book = [] {
        std::vector<std::pair<int, int>> entries;
        for (const auto& entry : g_MailManager.vecRecipients) {
            EXPECT_EQ(entry->byGroup, MAIL_GROUP_GUILD);
            entries.emplace_back(entry->nCharId, entry->bySubKind);
        }
        return entries;
    };
    g_MailManager.Clear();
    // Others only, each id once, under its rank.
    Deliver(OnGuildInfo, Info(4, {Record(6, kAnn, "Ann"), Record(1, kOwn, "Me"), Record(3, kBob, "Bob"),
                                  Record(2, kAnn, "Ann again")}));
    // The own character is left out and Ann's second record is ignored; the sub-kind is the rank.
    EXPECT_EQ(book(), (std::vector<std::pair<int, int>>{{static_cast<int>(kAnn), 6}, {static_cast<int>(kBob), 3}}));
    // A member who joins is appended at the end, with its rank, 5, as sub-kind.
    Deliver(OnGuildJoinResult, MessageBuilder().u8(0).u32(0).u32(5).str("Recruit").u32(0x1234).str("Zed"));
    ASSERT_EQ(g_MailManager.vecRecipients.size(), 3u);
    EXPECT_EQ(g_MailManager.vecRecipients[2]->strName, "Zed");
    EXPECT_EQ(g_MailManager.vecRecipients[2]->bySubKind, 5);
    Deliver(OnGuildLeave, MessageBuilder().u8(0).u32(1).u32(2).u32(kBob));
    // Leaving removes Bob and keeps the others in order.
    EXPECT_EQ(book(), (std::vector<std::pair<int, int>>{{static_cast<int>(kAnn), 6}, {0x1234, 5}}));
}

TEST_F(GuildHandlersTest, AHugeCountReadsOnlyTheRecordsTheBodyHolds)
{
    // The count claims four billion records but only two follow, and exactly two are listed.
    MessageBuilder body = Info(4000000000u, {Record(1, kOwn, "Me"), Record(6, kBob, "Bob")});
    Deliver(OnGuildInfo, body);
    EXPECT_EQ(Community().guildMembers.size(), 2u);

    // A record cut in its middle is not listed; the whole ones before it are.
    Community().ClearGuild();
    std::vector<BYTE> cut = Info(2, {Record(1, kOwn, "Me"), Record(6, kBob, "Bob")}).Body();
    // Dropping the last three bytes cuts into Bob's record, which is longer than three bytes.
    cut.resize(cut.size() - 3);
    Deliver(OnGuildInfo, MessageBuilder().raw(cut));
    EXPECT_EQ(ListedIds(), std::vector<int>{static_cast<int>(kOwn)});
}

TEST_F(GuildHandlersTest, DetailsPositionsAndNicknamesChangeOnlyListedMembers)
{
    ui->Show(WND_GUILD, -1);
    ListGuild();
    Said().clear();
    // Id, a string the handler does not apply (the name stays "Bob"), rank 4, position, nickname,
    // a byte left unchecked, level 45 and class 2.
    Deliver(OnGuildMemberInfo, MessageBuilder().u32(kBob).str("x").u32(4).str("Elder").str("Ace").u8(1).u16(45).u8(2));
    const sGuildMember* bob = Community().FindGuildMember(static_cast<int>(kBob));
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->strName, "Bob");
    EXPECT_EQ(bob->nRank, 4);
    EXPECT_EQ(bob->strPosition, "Elder");
    EXPECT_EQ(bob->strNickname, "Ace");
    EXPECT_EQ(bob->wLevel, 45);
    EXPECT_EQ(bob->byClass, 2);
    // Details for an unlisted id add no member.
    Deliver(OnGuildMemberInfo, MessageBuilder().u32(0x999).str("x").u32(4).str("E").str("A").u8(1).u16(45).u8(2));
    EXPECT_EQ(Community().guildMembers.size(), 3u);

    // Rank 1 makes the master and moves it to the top; rank 5 is only a change.
    Deliver(OnGuildSetPosition, MessageBuilder().u8(0).u32(kAnn).u32(1).str("Master"));
    EXPECT_EQ(Community().dwGuildMasterId, kAnn);
    EXPECT_EQ(ListedIds(), (std::vector<int>{static_cast<int>(kOwn), static_cast<int>(kAnn), static_cast<int>(kBob)}));
    // Rank 5 changes only Bob; the master stays Ann.
    Deliver(OnGuildSetPosition, MessageBuilder().u8(0).u32(kBob).u32(5).str("Party master"));
    EXPECT_EQ(Community().dwGuildMasterId, kAnn);
    EXPECT_EQ(Community().FindGuildMember(static_cast<int>(kBob))->nRank, 5);
    // An unlisted id given rank 1 does not become master and adds no line.
    Deliver(OnGuildSetPosition, MessageBuilder().u8(0).u32(0x999).u32(1).str("Master"));
    EXPECT_EQ(Community().dwGuildMasterId, kAnn);

    // The naming window is shown first so that its closing on success can be seen.
    ui->Show(WND_GIVE_NAME, -1);
    Deliver(OnGuildSetNickname, MessageBuilder().u8(0).u32(kGuild).u32(kBob).str("Bobby"));
    EXPECT_EQ(Community().FindGuildMember(static_cast<int>(kBob))->strNickname, "Bobby");
    EXPECT_FALSE(Shown(WND_GIVE_NAME));
    // An unlisted id is not renamed and adds no line, which leaves only the three lines below.
    Deliver(OnGuildSetNickname, MessageBuilder().u8(0).u32(kGuild).u32(0x999).str("Nobody"));
    EXPECT_EQ(SaidTexts(), (std::vector<std::string>{"Ann's position has changed to Master.",
                                                     "Bob's position has changed to Party master.",
                                                     "Bob's name has changed to Bobby."}));
}

TEST_F(GuildHandlersTest, AnotherPlayersGuildDataGoesToItsObject)
{
    // Fields in order: id, guild id, name, mark ring, title, a string that no member checked here
    // holds, war state, enemy guild, war text, war value and mark id.
    Deliver(OnGuildMember, MessageBuilder()
                               .u32(kBob)
                               .u32(kGuild)
                               .str("Lantern")
                               .u32(2)
                               .str("Second")
                               .str("unused")
                               .u8(1)
                               .u32(88)
                               .str("war")
                               .u32(5)
                               .u32(99));
    const CCharacter& bob = *Player(kBob);
    EXPECT_EQ(bob.dwGuildId, kGuild);
    EXPECT_EQ(bob.strGuildName, "Lantern");
    EXPECT_EQ(bob.nGuildMarkRing, 2);
    EXPECT_EQ(bob.strGuildTitle, "Second");
    EXPECT_EQ(bob.byGuildWarState, 1);
    EXPECT_EQ(bob.dwEnemyGuildId, 88u);
    EXPECT_EQ(bob.strGuildWarText, "war");
    EXPECT_EQ(bob.dwGuildWarValue, 5u);
    EXPECT_EQ(bob.dwGuildMarkId, 99);
    // No object for that id: nothing to change, nothing broken.
    Deliver(
        OnGuildMember,
        MessageBuilder().u32(0x999).u32(kGuild).str("L").u32(2).str("S").str("").u8(1).u32(0).str("").u32(0).u32(0));
    // The unknown id creates no object.
    EXPECT_EQ(Player(0x999), nullptr);
}

TEST_F(GuildHandlersTest, GuildChatAnnouncesOrRoutesByKind)
{
    // A filter entry that turns "curse" into "cheer", as the routed text below shows.
    LoadWordFilterFromMemory(MakeWordFilterFile({"curse\tcheer"}));
    ListGuild();
    // The own object's guild name and the local player's differ, so the bracket shows which one an
    // announcement used: the object's while it exists, and the local player's when g_pMyCharEntry
    // is null.
    g_pMyCharEntry->pObject->strGuildName = "Lantern";
    g_LocalPlayer.strGuildName = "Record";

    using Lines = std::vector<std::pair<std::string, int>>;
    // Kind 9 becomes a notice in colour 7, prefixed with the guild name.
    EXPECT_EQ(Announced(MessageBuilder().u32(kBob).u8(9).str("Meet at noon")), (Lines{{"[Lantern] Meet at noon", 7}}));
    // Kind 8 names the sender, Bob, as the new master; for an unlisted sender the body text stands
    // in for the name, its % signs printed as they are.
    EXPECT_EQ(Announced(MessageBuilder().u32(kBob).u8(8).str("%s%n")),
              (Lines{{"Bob is now the new guild master.", 7}}));
    EXPECT_EQ(Announced(MessageBuilder().u32(0x999).u8(8).str("%s%n")),
              (Lines{{"%s%n is now the new guild master.", 7}}));
    CWorldObjectEntry* own = g_pMyCharEntry;
    g_pMyCharEntry = nullptr;
    EXPECT_EQ(Announced(MessageBuilder().u32(kBob).u8(9).str("Later")), (Lines{{"[Record] Later", 7}}));
    g_pMyCharEntry = own;
    // Announcements never reach the chat hook.
    EXPECT_TRUE(g_routed.empty());
    g_LocalPlayer.pSysMsgList[2]->Clear();

    // Other kinds are chat lines: cut to 127 bytes, never inside a two-byte character, filtered.
    std::string longText = "curse" + std::string(121, 'a') + "\xB0\xA1" + std::string(80, 'b');
    // Kind 6 is not an announcement, so it is routed as chat.
    Deliver(OnGuildChat, MessageBuilder().u32(kBob).u8(6).str(longText));
    Deliver(OnGuildChat, MessageBuilder().u32(kAnn).u8(3).str("hi"));
    ASSERT_EQ(g_routed.size(), 2u);
    EXPECT_EQ(g_routed[0].dwSenderId, kBob);
    EXPECT_EQ(g_routed[0].byKind, 6);
    EXPECT_EQ(g_routed[0].strText, "cheer" + std::string(121, 'a'));
    // Routed lines carry no sender name.
    EXPECT_TRUE(g_routed[0].strSenderName.empty());
    EXPECT_EQ(g_routed[1].byKind, 3);
    EXPECT_EQ(g_routed[1].strText, "hi");
    // Routed kinds add no notice line.
    EXPECT_TRUE(Notices().empty());
    // The filter is released so that it does not reach later tests.
    ReleaseWordFilter();
}

} // namespace
