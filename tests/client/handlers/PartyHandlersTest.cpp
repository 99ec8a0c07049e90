// The party and friend messages: invitations with their notices and refusals, the party's
// forming, members, leader, leaving and distribution, and the friend and relation lists.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ChatPartyFixture.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/Text2D.h"
#include "QuorGameEngine/UIControl.h"
#include "QuorGameEngine/UIManager.h"
#include "handlers/PartyHandlers.h"
#include "handlers/PartyMessages.h"
#include "handlers/ServerMessages.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/PartyOptionsWindow.h"
#include "net/Opcodes.h"
#include "net/Packet.h"
#include "ui/UIFrame.h"

namespace {

using quortest::MessageBuilder;
using requests_test::HexText;

using Handler = int (*)(CPacket*);

constexpr DWORD kPartyId = 0x0C0C0C0C;

class PartyHandlersTest : public quortest::ChatPartyTest {
protected:
    static void Deliver(Handler handler, WORD opcode, const MessageBuilder& body)
    {
        CPacket packet;
        body.Frame(packet, opcode);
        EXPECT_EQ(handler(&packet), 1);
    }
    static MessageBuilder Member(DWORD id, BYTE slot, const std::string& name, DWORD mapId = 3)
    {
        MessageBuilder b;
        b.u32(id).u8(slot).str(name).u16(40).u16(400).u16(800).u16(90).u16(100).u32(mapId);
        return b;
    }
    static MessageBuilder MemberAdd(BYTE n, const std::vector<MessageBuilder>& members, BYTE kind = 1)
    {
        MessageBuilder b;
        b.u32(kPartyId).u8(n).u8(kind);
        for (const MessageBuilder& m : members)
            b.raw(m.Body());
        return b;
    }
    static MessageBuilder Relation(BYTE kind, DWORD id, const std::string& name, BYTE online)
    {
        MessageBuilder b;
        b.u8(kind).u32(id).str(name).u8(0).u32(0).u8(online);
        return b;
    }
    bool OptionShown(PartyOptionsControl control) { return ui->IsShow(WND_PARTY_OPTIONS, ControlId(control)); }
    std::vector<DWORD> MemberIds()
    {
        std::vector<DWORD> ids;
        for (const sPartyMember& member : Community().partyMembers)
            ids.push_back(member.dwId);
        return ids;
    }
    void OwnPartyFields(DWORD value)
    {
        CCharacter& own = *g_pMyCharEntry->pObject;
        own.dwPartyId = own.dwPartyLeaderId = own.dwAllianceId = value;
    }
    void ExpectOwnPartyFields(DWORD value)
    {
        const CCharacter& own = *g_pMyCharEntry->pObject;
        EXPECT_EQ(own.dwPartyId, value);
        EXPECT_EQ(own.dwPartyLeaderId, value);
        EXPECT_EQ(own.dwAllianceId, value);
    }
};

struct Invitation {
    const char* what;
    Handler handler;
    WORD opcode;
    std::function<MessageBuilder(DWORD requester)> body;
    int kind;
    const char* text;
    WORD refusalOpcode;
    std::function<std::vector<BYTE>(DWORD requester)> refusal;
};

std::vector<BYTE> Ids(DWORD first, DWORD second)
{
    MessageBuilder b;
    b.u32(first).u32(second);
    return b.Body();
}

const Invitation kInvitations[] = {
    {"party", OnPartyInvite, SC_PARTY_INVITE, [](DWORD r) { return MessageBuilder().u32(r).u32(0).u8(0).u8(0); },
     NOTICE_PARTY_CREATE_REQUEST, "Bob wants to create a party.|Accept?", CS_PARTY_INVITE,
     [](DWORD r) { return MessageBuilder().raw(Ids(r, requests_test::kOwnId)).u8(9).u8(0).Body(); }},
    {"relation party", OnPartyInvite, SC_PARTY_INVITE,
     [](DWORD r) { return MessageBuilder().u32(r).u32(0).u8(0).u8(1); }, NOTICE_RELATION_PARTY_JOIN,
     "Bob wants to join your Relation Party. Accept?", CS_PARTY_INVITE,
     [](DWORD r) { return MessageBuilder().raw(Ids(r, requests_test::kOwnId)).u8(9).u8(1).Body(); }},
    {"join", OnRelationPartyInvite, SC_RELATION_PARTY_INVITE,
     [](DWORD r) { return MessageBuilder().u32(r).u32(requests_test::kOwnId).u8(0); }, NOTICE_PARTY_JOIN_REQUEST,
     "Bob wants to join your party.|Accept?", CS_RELATION_PARTY_INVITE,
     [](DWORD r) { return MessageBuilder().raw(Ids(r, requests_test::kOwnId)).u8(9).u8(0).Body(); }},
    {"friend", OnFriendRequest, SC_FRIEND_REQUEST, [](DWORD r) { return MessageBuilder().u8(0).u32(r).u32(0); },
     NOTICE_FRIEND_REQUEST, "Bob wants to be added to your friends list.|Accept?", CS_FRIEND_REPLY,
     [](DWORD r) { return MessageBuilder().u8(9).raw(Ids(r, requests_test::kOwnId)).Body(); }},
};

TEST_F(PartyHandlersTest, AnInvitationAsksOnceAndIsRefusedAtOnceWhenNoNoticeCanShow)
{
    for (const Invitation& inv : kInvitations) {
        SCOPED_TRACE(inv.what);
        // From another player: the notice, and the requester remembered.
        ui->HideNotice(WND_NOTICE);
        messages().clear();
        g_LocalPlayer.dwRequesterId = 0;
        Deliver(inv.handler, inv.opcode, inv.body(kBob));
        EXPECT_TRUE(Shown(WND_NOTICE));
        EXPECT_EQ(NoticeLines(), inv.text);
        EXPECT_EQ(QuorGameEngine::g_nPostMsg, inv.kind);
        EXPECT_EQ(g_LocalPlayer.dwRequesterId, kBob);
        EXPECT_TRUE(messages().empty());

        // While that notice is up another invitation is refused and leaves the first request.
        Deliver(inv.handler, inv.opcode, inv.body(kAnn));
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].opcode, inv.refusalOpcode);
        EXPECT_EQ(HexText(messages()[0].body), HexText(inv.refusal(kAnn)));
        EXPECT_EQ(g_LocalPlayer.dwRequesterId, kBob);

        // From the player's own id: nothing at all.
        ui->HideNotice(WND_NOTICE);
        messages().clear();
        Deliver(inv.handler, inv.opcode, inv.body(kOwn));
        EXPECT_FALSE(Shown(WND_NOTICE));
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(g_LocalPlayer.dwRequesterId, kBob);
    }
}

TEST_F(PartyHandlersTest, ARefusalResultForgetsTheRequesterOnlyWhileNoNoticeWaits)
{
    struct Case {
        Handler handler;
        WORD opcode;
        MessageBuilder body;
        const char* said;
    };
    const Case cases[] = {
        {OnPartyInvite, SC_PARTY_INVITE, MessageBuilder().u32(kBob).u32(0).u8(8).u8(0),
         "He/she is already a member of another Party."},
        {OnPartyInvite, SC_PARTY_INVITE, MessageBuilder().u32(kBob).u32(0).u8(9).u8(0),
         "You are not accepted to the party."},
        {OnPartyInvite, SC_PARTY_INVITE, MessageBuilder().u32(kBob).u32(0).u8(11).u8(0),
         "Refuse all requests for a relationship"},
        {OnPartyInvite, SC_PARTY_INVITE, MessageBuilder().u32(kBob).u32(0).u8(12).u8(0), "Cannot join Relation Party."},
        {OnRelationPartyInvite, SC_RELATION_PARTY_INVITE, MessageBuilder().u32(kBob).u32(kAnn).u8(12),
         "Cannot join Relation Party."},
        {OnFriendRequest, SC_FRIEND_REQUEST, MessageBuilder().u8(8).u32(kBob).u32(0),
         "Refused to add you to the friends list."},
        {OnFriendRequest, SC_FRIEND_REQUEST, MessageBuilder().u8(9).u32(kBob).u32(0),
         "Refused to add you to the friends list."},
    };
    for (const Case& c : cases) {
        for (bool noticeOpen : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.said << (noticeOpen ? " with a notice" : " without"));
            ui->HideNotice(WND_NOTICE);
            if (noticeOpen) {
                ASSERT_TRUE(ui->ShowNotice("other", NOTICE_STYLE_OK_CANCEL, NOTICE_TRADE_REQUEST, 400, 300));
            }
            g_LocalPlayer.dwRequesterId = kAnn;
            Said().clear();
            Deliver(c.handler, c.opcode, c.body);
            EXPECT_EQ(g_LocalPlayer.dwRequesterId, noticeOpen ? kAnn : 0u);
            ASSERT_EQ(Said().size(), 1u);
            EXPECT_EQ(Said()[0].first, c.said);
            EXPECT_EQ(Said()[0].second, 2);
        }
    }
}

TEST_F(PartyHandlersTest, OtherInvitationResultsOnlyTell)
{
    struct Case {
        Handler handler;
        WORD opcode;
        MessageBuilder body;
        const char* said; // null: nothing
    };
    const Case cases[] = {
        {OnPartyInvite, SC_PARTY_INVITE, MessageBuilder().u32(kOwn).u32(0).u8(4).u8(0),
         "Cannot join the party because of Level difference."},
        {OnPartyInvite, SC_PARTY_INVITE, MessageBuilder().u32(kBob).u32(0).u8(4).u8(0), nullptr},
        {OnPartyInvite, SC_PARTY_INVITE, MessageBuilder().u32(kBob).u32(0).u8(5).u8(0), "Me is not a Party master."},
        {OnPartyInvite, SC_PARTY_INVITE, MessageBuilder().u32(kBob).u32(0).u8(7).u8(0),
         "You have acceeded the maximum number of Party."},
        {OnPartyInvite, SC_PARTY_INVITE, MessageBuilder().u32(kBob).u32(0).u8(0).u8(2), nullptr},
        {OnRelationPartyInvite, SC_RELATION_PARTY_INVITE, MessageBuilder().u32(kOwn).u32(kBob).u8(9),
         "You are not accepted to the party."},
        {OnRelationPartyInvite, SC_RELATION_PARTY_INVITE, MessageBuilder().u32(kBob).u32(kAnn).u8(0), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said != nullptr ? c.said : "nothing");
        Said().clear();
        g_LocalPlayer.dwRequesterId = kAnn;
        Deliver(c.handler, c.opcode, c.body);
        EXPECT_FALSE(Shown(WND_NOTICE));
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(g_LocalPlayer.dwRequesterId, kAnn);
        if (c.said == nullptr) {
            EXPECT_TRUE(Said().empty());
        } else {
            ASSERT_EQ(Said().size(), 1u);
            EXPECT_EQ(Said()[0].first, c.said);
        }
    }
}

TEST_F(PartyHandlersTest, TheLeaderFormsAPartyAndLeavesIt)
{
    OwnPartyFields(kPartyId);
    ui->Show(WND_PARTY_OPTIONS, -1);
    Deliver(OnPartyCreate, SC_PARTY_CREATE, MessageBuilder().u32(kPartyId).u32(kOwn).u8(1));
    EXPECT_EQ(Community().dwPartyId, kPartyId);
    EXPECT_EQ(Community().GetPartyLeader(), kOwn);
    EXPECT_EQ(Community().nPartyKind, 1);
    EXPECT_TRUE(Community().HasPartyAuthority());
    EXPECT_TRUE(MemberIds().empty()) << "the own character is never listed";
    EXPECT_FALSE(OptionShown(PartyOptionsControl::SecondQuit));
    EXPECT_TRUE(OptionShown(PartyOptionsControl::Delete));
    EXPECT_TRUE(OptionShown(PartyOptionsControl::Quit));
    EXPECT_EQ(SaidTexts(), (std::vector<std::string>{"Me became the party leader.", "Created a party"}));

    Deliver(OnPartyJoin, SC_PARTY_JOIN, MessageBuilder().u32(0).raw(Member(kAnn, 1, "Ann").Cut(27).Body()));
    ASSERT_EQ(MemberIds(), std::vector<DWORD>{kAnn});
    const sPartyMember& ann = Community().partyMembers[0];
    EXPECT_EQ(ann.nMapId, 0);
    EXPECT_EQ(ann.wCellX, 100);
    EXPECT_EQ(ann.wCellZ, 200);
    EXPECT_EQ(Said().back().first, "Join Ann's party.");
    EXPECT_EQ(Player(kAnn)->dwNameColor, 0xFFC8FFFFu);

    // Leaving: a member first, then the player.
    Deliver(OnPartyLeave, SC_PARTY_LEAVE, MessageBuilder().u32(0).u32(kAnn).u8(0));
    EXPECT_TRUE(MemberIds().empty());
    EXPECT_TRUE(Community().IsInParty());
    ExpectOwnPartyFields(kPartyId);
    EXPECT_NE(Player(kAnn)->dwNameColor, 0xFFC8FFFFu);

    Deliver(OnPartyLeave, SC_PARTY_LEAVE, MessageBuilder().u32(0).u32(kOwn).u8(0));
    EXPECT_FALSE(Community().HasPartyAuthority());
    EXPECT_EQ(Community().dwPartyId, 0u);
    ExpectOwnPartyFields(0);
    EXPECT_FALSE(Shown(WND_PARTY_OPTIONS));
    ui->Show(WND_PARTY_OPTIONS, -1);
    EXPECT_TRUE(OptionShown(PartyOptionsControl::SecondQuit));
    EXPECT_FALSE(OptionShown(PartyOptionsControl::Delete));
}

TEST_F(PartyHandlersTest, AMemberJoinsTheWholePartyWithItsLeaderNamedFirst)
{
    Deliver(OnPartyCreate, SC_PARTY_CREATE, MessageBuilder().u32(kPartyId).u32(kBob).u8(0));
    EXPECT_FALSE(Community().IsInParty());
    EXPECT_EQ(SaidTexts(), std::vector<std::string>{"Created a party"});

    g_LocalPlayer.dwRequesterId = kBob;
    Said().clear();
    Deliver(OnPartyMemberAdd, SC_PARTY_MEMBER_ADD,
            MemberAdd(3, {Member(kOwn, 1, "Me"), Member(kBob, 0, "Bob"), Member(kAnn, 2, "Ann")}));
    EXPECT_EQ(MemberIds(), (std::vector<DWORD>{kBob, kAnn}));
    EXPECT_EQ(Community().GetPartyLeader(), kBob);
    EXPECT_EQ(Community().dwPartyId, kPartyId);
    EXPECT_EQ(Community().nPartyKind, 1);
    EXPECT_EQ(g_LocalPlayer.dwRequesterId, 0u);
    EXPECT_TRUE(Community().HasPartyAuthority());
    EXPECT_EQ(SaidTexts(), std::vector<std::string>{"Bob became the party leader."});

    Deliver(OnPartyMemberStatus, SC_PARTY_MEMBER_STATUS,
            MessageBuilder().u32(0).u32(kAnn).u16(41).u16(12).u16(120).u32(7).u16(55).u16(66));
    const sPartyMember& ann = Community().partyMembers[1];
    EXPECT_EQ(ann.byLevel, 41);
    EXPECT_EQ(ann.wLife, 12);
    EXPECT_EQ(ann.wMaxLife, 120);
    EXPECT_EQ(ann.nMapId, 7);
    EXPECT_EQ(ann.wCellX, 55);
    EXPECT_EQ(ann.wCellZ, 66);

    Deliver(OnPartyLeader, SC_PARTY_LEADER, MessageBuilder().u32(kPartyId + 1).u32(kAnn));
    EXPECT_EQ(Community().GetPartyLeader(), kBob) << "another party's leader";
    Deliver(OnPartyLeader, SC_PARTY_LEADER, MessageBuilder().u32(kPartyId).u32(kAnn));
    EXPECT_EQ(Community().GetPartyLeader(), kAnn);
    EXPECT_EQ(Said().back().first, "Ann became the party leader.");
}

TEST_F(PartyHandlersTest, ExpulsionAndDisbandingEndThePartyForThePlayer)
{
    auto form = [this] {
        Deliver(OnPartyMemberAdd, SC_PARTY_MEMBER_ADD, MemberAdd(2, {Member(kBob, 0, "Bob"), Member(kAnn, 2, "Ann")}));
        OwnPartyFields(kPartyId);
        Said().clear();
    };
    form();
    Deliver(OnPartyExpel, SC_PARTY_EXPEL, MessageBuilder().u32(0).u32(kAnn).u8(0));
    EXPECT_EQ(MemberIds(), std::vector<DWORD>{kBob});
    EXPECT_TRUE(Said().empty());
    Deliver(OnPartyExpel, SC_PARTY_EXPEL, MessageBuilder().u32(0).u32(kOwn).u8(0));
    EXPECT_TRUE(MemberIds().empty());
    EXPECT_FALSE(Community().IsInParty());
    ASSERT_EQ(Said().size(), 1u);
    EXPECT_EQ(Said()[0].first, "Deleted from the party");
    EXPECT_EQ(Said()[0].second, 2);

    form();
    Deliver(OnPartyDisband, SC_PARTY_DISBAND, MessageBuilder().u32(kPartyId));
    EXPECT_TRUE(MemberIds().empty());
    EXPECT_EQ(Community().GetPartyLeader(), 0u);
    EXPECT_FALSE(Community().HasPartyAuthority());
    ExpectOwnPartyFields(0);
}

TEST_F(PartyHandlersTest, TheDistributionModesAreKeptAndMarkedWhileThePartyWindowIsShown)
{
    auto selected = [this](PartyOptionsControl c) {
        return ui->GetData(WND_PARTY_OPTIONS, ControlId(c), QuorGameEngine::UIGET_VALUE);
    };
    using P = PartyOptionsControl;
    for (P c : {P::ExperienceShared, P::ExperiencePersonal, P::FiveElementsShared, P::FiveElementsPersonal})
        ui->SetData(WND_PARTY_OPTIONS, ControlId(c), QuorGameEngine::UISET_SELECT, 7, 0, 0);

    Deliver(OnPartyDistribution, SC_PARTY_DISTRIBUTION, MessageBuilder().u8(0).u8(1));
    EXPECT_EQ(Community().byDistribution[0], 0);
    EXPECT_EQ(Community().byDistribution[1], 1);
    EXPECT_EQ(selected(P::ExperienceShared), 7) << "the hidden window is left alone";

    ui->Show(WND_PARTY_OPTIONS, -1);
    Deliver(OnPartyDistribution, SC_PARTY_DISTRIBUTION, MessageBuilder().u8(0).u8(1));
    EXPECT_EQ(selected(P::ExperienceShared), 1);
    EXPECT_EQ(selected(P::ExperiencePersonal), 0);
    EXPECT_EQ(selected(P::FiveElementsShared), 0);
    EXPECT_EQ(selected(P::FiveElementsPersonal), 1);
    Deliver(OnPartyDistribution, SC_PARTY_DISTRIBUTION, MessageBuilder().u8(1).u8(2));
    EXPECT_EQ(selected(P::ExperienceShared), 0);
    EXPECT_EQ(selected(P::ExperiencePersonal), 1);
    EXPECT_EQ(selected(P::FiveElementsShared), 1);
    EXPECT_EQ(selected(P::FiveElementsPersonal), 0);
}

TEST_F(PartyHandlersTest, FriendsAreListedAddedAnnouncedAndRemoved)
{
    Community().AddRelation(RELATION_LOVERS, kAnn, "Ann", 0, 0, 0);
    Deliver(OnRelationList, SC_FRIEND_LIST,
            MessageBuilder()
                .u8(2)
                .raw(Relation(RELATION_FRIEND, kAnn, "Ann", 1).Body())
                .raw(Relation(RELATION_FRIEND, kBob, "Bob", 1).Body()));
    ASSERT_EQ(Community().relations.size(), 2u);
    EXPECT_EQ(Community().FindRelation(kAnn)->byKind, RELATION_LOVERS) << "a known relation is kept";
    EXPECT_EQ(Community().FindRelation(kBob)->nOnline, 1);
    EXPECT_EQ(Player(kBob)->dwNameColor, 0xFFFFC8FFu);

    Said().clear();
    Deliver(OnRelationUpdate, SC_FRIEND_UPDATE, MessageBuilder().u32(kBob).u8(0).u32(0).u8(0));
    EXPECT_EQ(Community().FindRelation(kBob)->nOnline, 0);
    Deliver(OnRelationUpdate, SC_RELATION_UPDATE, MessageBuilder().u32(kAnn).u8(0).u32(0).u8(1));
    EXPECT_EQ(SaidTexts(), (std::vector<std::string>{"Friend Bob Exit", "Lovers Ann Connect"}));

    Said().clear();
    const DWORD kZed = 0x0D0D0D0D;
    auto add = [](BYTE result, DWORD id) {
        return MessageBuilder().u8(result).u32(id).u8(RELATION_FRIEND).str("Zed").u8(0).u32(0).u16(8).u16(12);
    };
    Deliver(OnFriendAdd, SC_FRIEND_ADD, add(1, kZed));
    EXPECT_EQ(Community().FindRelation(kZed), nullptr);
    Deliver(OnFriendAdd, SC_FRIEND_ADD, add(0, kZed));
    const sRelation* zed = Community().FindRelation(kZed);
    ASSERT_NE(zed, nullptr);
    EXPECT_EQ(zed->byKind, RELATION_FRIEND) << "the message's kind";
    EXPECT_EQ(zed->nOnline, 1);
    EXPECT_EQ(zed->wCellX, 8);
    EXPECT_EQ(SaidTexts(), std::vector<std::string>{" is added to your friends list."})
        << "named from the world, where Zed is not";

    Said().clear();
    Deliver(OnFriendRemove, SC_FRIEND_REMOVE, MessageBuilder().u8(3).u32(kZed));
    EXPECT_NE(Community().FindRelation(kZed), nullptr);
    Deliver(OnFriendRemove, SC_FRIEND_REMOVE, MessageBuilder().u8(0).u32(kZed));
    EXPECT_EQ(Community().FindRelation(kZed), nullptr);
    EXPECT_EQ(SaidTexts(), (std::vector<std::string>{"error(3)", "Relationship Terminated"}));
}

TEST_F(PartyHandlersTest, ListsAreReadOnlyAsFarAsTheBodyHoldsThem)
{
    MessageBuilder const members = MemberAdd(255, {Member(kBob, 0, "Bob"), Member(kAnn, 2, "Ann")});
    struct Case {
        MessageBuilder body;
        std::size_t read;
        // The party id, count and kind are all there.
        bool header;
    };
    const Case cases[] = {{members, 2, true},
                          {members.Cut(members.Size() - 1), 1, true},
                          {members.Cut(6), 0, true},
                          {members.Cut(5), 0, false},
                          {members.Cut(3), 0, false}};
    for (const Case& c : cases) {
        CPacket packet;
        c.body.Frame(packet, SC_PARTY_MEMBER_ADD);
        PartyMemberAddMessage message;
        EXPECT_EQ(Read(packet, message), c.header);
        EXPECT_EQ(message.members.size(), c.read);
    }
    MessageBuilder const friends =
        MessageBuilder().u8(255).raw(Relation(RELATION_FRIEND, kBob, "Bob", 1).Body()).u8(RELATION_FRIEND).u32(kAnn);
    CPacket packet;
    friends.Frame(packet, SC_FRIEND_LIST);
    FriendListMessage list;
    EXPECT_FALSE(Read(packet, list));
    ASSERT_EQ(list.relations.size(), 1u);
    EXPECT_EQ(list.relations[0].name, "Bob");
}

TEST_F(PartyHandlersTest, WithoutACommunityWindowNothingHappens)
{
    g_LocalPlayer.pCommunity.reset();
    g_LocalPlayer.dwRequesterId = kAnn;
    struct Case {
        Handler handler;
        WORD opcode;
        MessageBuilder body;
    };
    const Case cases[] = {
        {OnPartyCreate, SC_PARTY_CREATE, MessageBuilder().u32(kPartyId).u32(kOwn).u8(0)},
        {OnPartyJoin, SC_PARTY_JOIN, MessageBuilder().u32(0).raw(Member(kAnn, 1, "Ann").Body())},
        {OnPartyMemberAdd, SC_PARTY_MEMBER_ADD, MemberAdd(1, {Member(kBob, 0, "Bob")})},
        {OnPartyMemberStatus, SC_PARTY_MEMBER_STATUS, MessageBuilder().u32(0).u32(kAnn).u16(1)},
        {OnPartyLeader, SC_PARTY_LEADER, MessageBuilder().u32(0).u32(kAnn)},
        {OnPartyLeave, SC_PARTY_LEAVE, MessageBuilder().u32(0).u32(kOwn).u8(0)},
        {OnPartyExpel, SC_PARTY_EXPEL, MessageBuilder().u32(0).u32(kOwn).u8(0)},
        {OnPartyDisband, SC_PARTY_DISBAND, MessageBuilder().u32(0)},
        {OnPartyDistribution, SC_PARTY_DISTRIBUTION, MessageBuilder().u8(1).u8(1)},
        {OnRelationList, SC_FRIEND_LIST, MessageBuilder().u8(1).raw(Relation(40, kBob, "Bob", 1).Body())},
        {OnFriendAdd, SC_FRIEND_ADD, MessageBuilder().u8(0).u32(kBob).u8(40).str("Bob")},
        {OnFriendRemove, SC_FRIEND_REMOVE, MessageBuilder().u8(0).u32(kBob)},
        {OnRelationUpdate, SC_RELATION_UPDATE, MessageBuilder().u32(kBob).u8(0).u32(0).u8(1)},
        {OnMemberPosition, SC_MEMBER_POSITION, MessageBuilder().str("x").u16(1).u16(2)},
    };
    OwnPartyFields(kPartyId);
    for (const Case& c : cases) {
        SCOPED_TRACE(ServerMessageName(c.opcode));
        Deliver(c.handler, c.opcode, c.body);
    }
    EXPECT_TRUE(Said().empty());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(g_LocalPlayer.dwRequesterId, kAnn);
    ExpectOwnPartyFields(kPartyId);
}

} // namespace
