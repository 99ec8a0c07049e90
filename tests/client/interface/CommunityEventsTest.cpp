// The party list and party window buttons, the ring menu on another player and its relation
// sub-menu: what each click sends, says or opens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ChatPartyFixture.h"
#include "QuorGameEngine/UIManager.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/PartyOptionsWindow.h"
#include "interface/windows/PlayerMenu.h"
#include "net/Opcodes.h"
#include "requests/Requests.h"

namespace {

using requests_test::Bytes;
using requests_test::HexText;
using requests_test::kMenuTargetId;

// Written into the window as its party id and also passed to the request builders, so the body a
// click sends and the body the builder makes are built from the same id.
constexpr DWORD kPartyId = 0x0C0C0C0C;

// What a click should have done: the message sent (opcode 0 for none), the system message
// (empty for none) and whether the party's expel notice is up.
struct Outcome {
    WORD opcode = 0;
    // Runs the request builder by itself to make the body the click's message must carry; it is
    // only run when opcode is not 0.
    std::function<void()> send;
    std::string said;
    bool notice = false;
};

// Adds to the chat and party fixture the checks one click needs: the message sent, the system
// messages said and the expel notice.
class CommunityEventsTest : public quortest::ChatPartyTest {
protected:
    // The body the builder makes for those arguments.
    static Bytes BodyOf(const std::function<void()>& send)
    {
        // The capture list is emptied before and after the builder runs, so the expected body is
        // always the builder's first message and nothing of it stays behind; a builder that sends
        // nothing gives an empty body.
        messages().clear();
        send();
        Bytes body = messages().empty() ? Bytes{} : messages().front().body;
        messages().clear();
        return body;
    }
    void ExpectOutcome(const Outcome& outcome)
    {
        if (outcome.opcode == 0) {
            EXPECT_TRUE(messages().empty());
        } else {
            // BodyOf empties the capture list, so the click's own messages are saved first and put
            // back before they are checked.
            std::vector<requests_test::Captured> const sent = messages();
            Bytes const body = BodyOf(outcome.send);
            messages() = sent;
            ExpectOneMessage(outcome.opcode, body);
        }
        std::vector<std::string> said = SaidTexts();
        // An empty said string expects no system message at all; otherwise exactly that one line
        // must have been said.
        EXPECT_EQ(said, outcome.said.empty() ? std::vector<std::string>{} : std::vector<std::string>{outcome.said});
        EXPECT_EQ(ui->IsNotice(), outcome.notice);
        if (outcome.notice) {
            // The notice must be the party expel text, not just any notice.
            EXPECT_EQ(NoticeLines(), NOTICE_TEXT_PARTY_EXPEL);
        }
    }
    void Reset()
    {
        // Clears what the setup steps sent, said or raised, so each case checks only what its own
        // click did.
        messages().clear();
        Said().clear();
        ui->HideNotice(WND_NOTICE);
    }
    static void FillRelations(int n)
    {
        // Row 1 of page 1 is always the master relation with id 0x1000. The relation-end cases
        // below expect exactly that id and kind for the selected row.
        for (int i = 0; i < n; ++i)
            Community().AddRelation(i == 0 ? RELATION_MASTER : RELATION_FRIEND, 0x1000 + static_cast<DWORD>(i),
                                    "r" + std::to_string(i), 0, 0, 1);
    }
    void OpenPlayerMenu()
    {
        // Three items at (500, 400) in the order Fight, Relation, Trade. The sub-menu placement
        // check reads these items' regions from WND_MENU_PLAYER.
        ui->MakePopMenu(500, 400, WND_MENU_PLAYER, 3, 1, 1101, "Fight", 1, 463, "Relation", 1, 459, "Trade");
    }
};

// On the party tab, Delete raises the expel notice and either quit button leaves the party. On the
// relation tab, Delete is refused and either quit button ends the selected relation. SecondQuit
// with no row selected does nothing.
TEST_F(CommunityEventsTest, PartyListButtonsByTab)
{
    CCommunityWindow& community = Community();
    community.dwPartyId = kPartyId;
    community.dwPartyLeaderId = kBob;
    FillRelations(6);
    using C = PartyListControl;
    struct Case {
        int tab;
        C button;
        bool select;
        Outcome outcome;
    };
    Case const cases[] = {
        {0, C::Delete, false, {0, {}, "", true}},
        {1, C::Delete, false, {0, {}, "Unavailable function", false}},
        {0, C::Quit, false, {CS_PARTY_LEAVE, [] { SendPartyLeave(kPartyId); }, "", false}},
        {0, C::SecondQuit, false, {CS_PARTY_LEAVE, [] { SendPartyLeave(kPartyId); }, "", false}},
        {1,
         C::SecondQuit,
         true,
         {CS_RELATION_END, [] { SendRelationEnd(RELATION_MASTER, 11, kOwn, 0x1000); },
          "Sent a message to end the relationship.", false}},
        {1,
         C::Quit,
         true,
         {CS_RELATION_END, [] { SendRelationEnd(RELATION_MASTER, 11, kOwn, 0x1000); },
          "Sent a message to end the relationship.", false}},
        {1, C::SecondQuit, false, {}},
    };
    // Each case opens its tab on page 1 before clicking, so the page and window left by the
    // previous case are not used.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab << " button " << ControlId(c.button));
        community.OpenTab(c.tab, 1);
        // The party tab shows WND_PARTY_OPTIONS while in a party; the list's buttons still act.
        community.SelectRow(c.select ? 1 : 0, true);
        ui->Show(WND_PARTY_LIST, -1);
        // Reset comes after the tab, selection and window setup, so anything those steps send or
        // say is not counted as the click's outcome.
        Reset();
        OnPartyListEvent(ControlId(c.button));
        ExpectOutcome(c.outcome);
    }
}

TEST_F(CommunityEventsTest, PartyListTabsPagesAndClose)
{
    CCommunityWindow& community = Community();
    FillRelations(6);
    community.OpenTab(1, 1);
    // Six relations fill two pages of five. Previous on page 1 and Next on page 2 leave the page
    // as it is.
    OnPartyListEvent(ControlId(PartyListControl::PreviousPage));
    EXPECT_EQ(community.GetCurrentPage(), 1);
    OnPartyListEvent(ControlId(PartyListControl::NextPage));
    EXPECT_EQ(community.GetCurrentPage(), 2);
    // Control 13 is the first name row. Page 2 starts at index 5, which is r5.
    EXPECT_EQ(Text(WND_PARTY_LIST, 13), "r5");
    OnPartyListEvent(ControlId(PartyListControl::NextPage));
    EXPECT_EQ(community.GetCurrentPage(), 2);
    OnPartyListEvent(ControlId(PartyListControl::GuildTab));
    EXPECT_EQ(community.nTab, 2);
    // No guild id is set, so the guild tab shows WND_GUILD_NONE.
    EXPECT_TRUE(Shown(WND_GUILD_NONE));
    OnPartyListEvent(ControlId(PartyListControl::RelationshipTab));
    // Coming back to the relation tab starts again at page 1, not at page 2 where the list was
    // left.
    EXPECT_EQ(community.GetCurrentPage(), 1);
    ASSERT_TRUE(Shown(WND_PARTY_LIST));
    OnPartyListEvent(ControlId(PartyListControl::Close));
    EXPECT_FALSE(Shown(WND_PARTY_LIST));
}

// Party window buttons with the own character as leader: Delete raises the expel notice, and Quit
// and SecondQuit send the leave message. The tab and close buttons are checked after that.
TEST_F(CommunityEventsTest, PartyWindowButtons)
{
    CCommunityWindow& community = Community();
    community.dwPartyId = kPartyId;
    community.dwPartyLeaderId = kOwn;
    using C = PartyOptionsControl;
    struct Case {
        C button;
        Outcome outcome;
    };
    Case const cases[] = {
        {C::Delete, {0, {}, "", true}},
        {C::Quit, {CS_PARTY_LEAVE, [] { SendPartyLeave(kPartyId); }, "", false}},
        {C::SecondQuit, {CS_PARTY_LEAVE, [] { SendPartyLeave(kPartyId); }, "", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ControlId(c.button));
        community.OpenTab(0, 1);
        Reset();
        OnPartyOptionsEvent(ControlId(c.button));
        ExpectOutcome(c.outcome);
    }
    OnPartyOptionsEvent(ControlId(C::RelationshipTab));
    EXPECT_EQ(community.nTab, 1);
    EXPECT_TRUE(Shown(WND_PARTY_LIST));
    // Off the party tab the party's buttons do nothing.
    Reset();
    // After the switch to tab 1, Quit on the party window sends nothing.
    OnPartyOptionsEvent(ControlId(C::Quit));
    EXPECT_TRUE(messages().empty());
    community.OpenTab(0, 1);
    OnPartyOptionsEvent(ControlId(C::Close));
    EXPECT_FALSE(Shown(WND_PARTY_OPTIONS));
}

TEST_F(CommunityEventsTest, RelationSubMenuInvitesAndAsks)
{
    CCommunityWindow& community = Community();
    using I = RelationSubMenuItem;
    // Each factory captures its mode or kind by value, so every case's send builds the body for
    // its own argument.
    auto const invite = [](BYTE mode) { return [mode] { SendPartyInvite(kOwn, kMenuTargetId, 0, mode); }; };
    auto const relationInvite = [](BYTE mode) {
        return [mode] { SendRelationPartyInvite(kOwn, kMenuTargetId, 0, mode); };
    };
    auto const ask = [](BYTE kind) { return [kind] { SendRelationRequest(kind, 11, kOwn, kMenuTargetId); }; };
    const char* const invited = "Sent an invitation to join the party.";
    struct Case {
        const char* party; // "none", "leader" or "member"
        I item;
        Outcome outcome;
    };
    // Invites depend on the party. With no party, both items send CS_PARTY_INVITE with mode 0 or
    // 1. The leader sends CS_RELATION_PARTY_INVITE instead. A member is refused and nothing is
    // sent. Guild, friend, teacher and lovers requests are the same in every party state.
    Case const cases[] = {
        {"none", I::Party, {CS_PARTY_INVITE, invite(0), invited}},
        {"none", I::RelationParty, {CS_PARTY_INVITE, invite(1), invited}},
        {"leader", I::Party, {CS_RELATION_PARTY_INVITE, relationInvite(0), invited}},
        {"leader", I::RelationParty, {CS_RELATION_PARTY_INVITE, relationInvite(1), invited}},
        {"member", I::Party, {0, {}, "Only party leaders can invite."}},
        {"member", I::RelationParty, {0, {}, "Only party leaders can invite."}},
        {"none",
         I::Guild,
         {CS_GUILD_JOIN, [] { SendGuildJoin(1, kOwn, kMenuTargetId); }, "Request to join guild complete."}},
        {"none", I::Friend, {CS_RELATION_REQUEST, ask(RELATION_FRIEND), "Sent an invitation to your friend."}},
        {"member",
         I::TeachStudent,
         {CS_RELATION_REQUEST, ask(RELATION_MASTER), "Sent a message to become a teacher/student."}},
        {"leader", I::Lovers, {CS_RELATION_REQUEST, ask(RELATION_LOVERS), "Sent a message to become lovers"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.party << " item " << static_cast<int>(c.item));
        std::string const party = c.party;
        // "none" clears both the party id and the leader. "leader" makes the own character the
        // leader. "member" makes Bob the leader.
        community.dwPartyId = party == "none" ? 0 : kPartyId;
        community.dwPartyLeaderId = party == "leader" ? kOwn : party == "member" ? kBob : 0;
        OpenPlayerMenu();
        // The relation sub-menu is opened beside the player menu, so the test can check that the
        // item closes both.
        ui->MakePopSubMenu(1, 560, 400, WND_SUBMENU_RELATION, 1, 1, 964, "Party");
        Reset();
        OnRelationSubMenuEvent(static_cast<int>(c.item));
        ExpectOutcome(c.outcome);
        // Every relation item, whether it sends, says or is refused, leaves neither menu open.
        EXPECT_EQ(ui->GetPopMenu(), 0);
        EXPECT_EQ(ui->GetPopSubMenu(), 0);
    }
}

TEST_F(CommunityEventsTest, PlayerMenuFightRelationAndTrade)
{
    CCommunityWindow& community = Community();
    CLocalPlayer& player = g_LocalPlayer;
    community.dwPartyId = kPartyId;
    struct Case {
        const char* what;
        PlayerMenuItem item;
        DWORD leader;
        DWORD requester;
        BYTE store;
        bool fightBet;
        int subMenu; // 0: the menus are gone
        Outcome outcome;
    };
    auto const view = [] { SendStoreView(kMenuTargetId); };
    // Fight opens the bet window only for the leader and closes the menus. Relation and Trade open
    // their sub-menus. With bStoreMenu set, Trade sends a store view even while a requester is
    // pending. A pending requester without a store only says "Trading".
    Case const cases[] = {
        {"leader fights", PlayerMenuItem::Fight, kOwn, 0, 0, true, 0, {}},
        {"member fights", PlayerMenuItem::Fight, kBob, 0, 0, false, 0, {}},
        {"relation", PlayerMenuItem::Relation, kBob, 0, 0, false, WND_SUBMENU_RELATION, {}},
        {"trade", PlayerMenuItem::Trade, kBob, 0, 0, false, WND_SUBMENU_TRADE, {}},
        {"store", PlayerMenuItem::Trade, kBob, 0, 1, false, 0, {CS_STORE_VIEW, view, ""}},
        {"pending store", PlayerMenuItem::Trade, kBob, kAnn, 1, false, 0, {CS_STORE_VIEW, view, ""}},
        {"pending trade", PlayerMenuItem::Trade, kBob, kAnn, 0, false, 0, {0, {}, "Trading"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        community.dwPartyLeaderId = c.leader;
        player.dwRequesterId = c.requester;
        player.bStoreMenu = c.store;
        // Closes the previous case's sub-menu and bet window, so shown windows are this case's
        // alone.
        ui->CloseAll();
        OpenPlayerMenu();
        Reset();
        OnPlayerMenuEvent(static_cast<int>(c.item));
        ExpectOutcome(c.outcome);
        EXPECT_EQ(Shown(WND_PARTY_FIGHT_BET), c.fightBet);
        EXPECT_EQ(ui->GetPopSubMenu(), c.subMenu);
        // The player menu stays open only while one of its sub-menus is open.
        EXPECT_EQ(ui->GetPopMenu(), c.subMenu != 0 ? WND_MENU_PLAYER : 0);
        if (c.subMenu != 0) {
            // Beside the item: the sub-menu starts right of it.
            RECT item{};
            RECT sub{};
            ui->GetRegionData(WND_MENU_PLAYER, static_cast<int>(c.item), item);
            ui->GetRegionData(c.subMenu, 0, sub);
            // This means sub.left is at least item.right: the sub-menu starts at or to the right
            // of the item's right edge.
            EXPECT_GT(sub.left, item.right - 1);
        }
    }
    // g_LocalPlayer is a global, so the fields set here are put back for the tests that follow.
    player.bStoreMenu = 0;
    player.dwRequesterId = 0;
}

} // namespace
