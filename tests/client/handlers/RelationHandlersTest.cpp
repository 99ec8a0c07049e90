// The relationship messages: requests and endings with their notices and refusals, additions,
// removals and gift results; and the notices that end a party member's or a relation's tie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChatPartyFixture.h"
#include "MessageBuilder.h"
#include "handlers/NoticeActions.h"
#include "handlers/RelationHandlers.h"
#include "handlers/ServerMessages.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "net/Opcodes.h"
#include "net/Packet.h"

namespace {

using quortest::MessageBuilder;
using requests_test::HexText;

using Handler = int (*)(CPacket*);

// Fixture for the relation handlers, built on ChatPartyTest; the helpers it uses (ui, messages(),
// Said(), Shown, NoticeLines, Community, Player, kBob, kAnn, kOwn) all come from that base.
class RelationHandlersTest : public quortest::ChatPartyTest {
protected:
    // Base setup runs first, then the three relation-context fields are zeroed so every test
    // starts with stage 0, kind 0 and requester 0, whatever a previous test left in g_LocalPlayer.
    void SetUp() override
    {
        ChatPartyTest::SetUp();
        SetContext(0, 0, 0);
    }
    // Frames the body under the opcode into a fresh packet and calls the handler directly,
    // bypassing dispatch; every handler here must return 1, even when it refuses, ignores or only
    // prints the message.
    static void Deliver(Handler handler, WORD opcode, const MessageBuilder& body)
    {
        CPacket packet;
        body.Frame(packet, opcode);
        EXPECT_EQ(handler(&packet), 1);
    }
    // Builds the four-field body shared by requests and ends: kind byte, result byte, then two
    // ids. For example, Four(10, 11, kBob, kOwn) is kind 10, result 11, first id kBob, second id
    // kOwn. The same helper builds the expected refusal bodies, so those are compared byte for
    // byte.
    static MessageBuilder Four(BYTE kind, BYTE result, DWORD first, DWORD second)
    {
        return MessageBuilder().u8(kind).u8(result).u32(first).u32(second);
    }
    // Writes the three g_LocalPlayer fields in which a handler records the question it has opened:
    // stage, kind and the other character's id.
    static void SetContext(BYTE stage, BYTE kind, DWORD requester)
    {
        g_LocalPlayer.byRelationStage = stage;
        g_LocalPlayer.byRelationKind = kind;
        g_LocalPlayer.dwRequesterId = requester;
    }
    // Checks all three context fields at once. Tests use (7, 7, 7) as a marker to prove a handler
    // left the context alone.
    static void ExpectContext(BYTE stage, BYTE kind, DWORD requester)
    {
        EXPECT_EQ(g_LocalPlayer.byRelationStage, stage);
        EXPECT_EQ(g_LocalPlayer.byRelationKind, kind);
        EXPECT_EQ(g_LocalPlayer.dwRequesterId, requester);
    }
    // A label's first line; "" when it has none.
    std::string Text(int wnd, int control)
    {
        // FindFrame and GetFrame are dereferenced without a check, so the window must exist; only
        // a missing control, or one with no text lines, gives "".
        const QuorGameEngine::CUIControl* item = ui->FindFrame(wnd)->GetFrame()->FindControl(control);
        if (item == nullptr || item->GetText().GetLineNum() == 0)
            return "";
        return item->GetText().GetLineText(0);
    }
    // Replaces whatever notice is open with an unrelated OK/Cancel trade-request notice. It then
    // stamps context 7,7,7, so a later check can tell whether a relation handler overwrote the
    // open notice's state.
    void OpenOtherNotice()
    {
        ui->HideNotice(WND_NOTICE);
        ASSERT_TRUE(ui->ShowNotice("other", NOTICE_STYLE_OK_CANCEL, NOTICE_TRADE_REQUEST, 400, 300));
        SetContext(7, 7, 7);
    }
};

// Table-driven: each kind either opens a question notice or is refused at once. A second question
// arriving while the first is open is always refused and leaves the first question's context in
// place.
TEST_F(RelationHandlersTest, AQuestionIsAskedOnlyWhenItsNoticeShowsElseRefusedAtOnce)
{
    struct Case {
        const char* what;
        Handler handler;
        WORD opcode;
        BYTE kind;
        const char* text; // null: no question for that kind
        // The stage the context holds while the question is open: 1 for requests and 2 for ends.
        // It also selects the refusal opcode through refusalOf[stage - 1].
        BYTE stage;
    };
    const Case cases[] = {
        {"lovers", OnRelationRequest, SC_RELATION_REQUEST, 10, "Bob wants to be your lover.|Do you accept?", 1},
        {"teacher", OnRelationRequest, SC_RELATION_REQUEST, 20, "Bob wants to be your teacher/student.|Do you accept?",
         1},
        {"friend", OnRelationRequest, SC_RELATION_REQUEST, 40, "Bob wants to be added to your friends list.|Accept?",
         1},
        {"student", OnRelationRequest, SC_RELATION_REQUEST, 30, nullptr, 1},
        {"odd kind", OnRelationRequest, SC_RELATION_REQUEST, 99, nullptr, 1},
        {"break up", OnRelationEnd, SC_RELATION_END, 10, "Bob wants to break up with you.|Do you accept?", 2},
        {"end master", OnRelationEnd, SC_RELATION_END, 20,
         "Bob wants to end the relationship as a teacher/student.|Do you accept?", 2},
        {"end student", OnRelationEnd, SC_RELATION_END, 30,
         "Bob wants to end the relationship as a teacher/student.|Do you accept?", 2},
        {"end friend", OnRelationEnd, SC_RELATION_END, 40, nullptr, 2},
    };
    // Index 0 is used for stage 1 (requests) and index 1 for stage 2 (ends).
    WORD const refusalOf[] = {CS_RELATION_REQUEST, CS_RELATION_END};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WORD const refusal = refusalOf[c.stage - 1];
        // Notice, outbox and context are reset per case, so one case's open notice cannot turn the
        // next case's question into a refusal.
        ui->HideNotice(WND_NOTICE);
        messages().clear();
        SetContext(0, 0, 0);
        // Result 11 carries the question, with kBob as the first id.
        Deliver(c.handler, c.opcode, Four(c.kind, 11, kBob, kOwn));
        // The kinds with no question (request kind 30, an unknown kind 99, end kind 40) are
        // refused with the same kind and ids echoed back and the result set to 13. No notice opens
        // and the context stays zero.
        if (c.text == nullptr) {
            EXPECT_FALSE(Shown(WND_NOTICE));
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].opcode, refusal);
            EXPECT_EQ(HexText(messages()[0].body), HexText(Four(c.kind, 13, kBob, kOwn).Body()));
            ExpectContext(0, 0, 0);
            continue;
        }
        ASSERT_TRUE(Shown(WND_NOTICE));
        EXPECT_EQ(NoticeLines(), c.text);
        // Both requests and ends post NOTICE_RELATION_REQUEST as the notice's action, so one
        // answer path serves both stages.
        EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_RELATION_REQUEST);
        EXPECT_TRUE(messages().empty());
        // The requester is recorded as kBob, the first id, so the later answer goes back to the
        // character who asked.
        ExpectContext(c.stage, c.kind, kBob);

        // A second question while the first is open: refused, the first keeps its context.
        Deliver(c.handler, c.opcode, Four(c.kind, 11, kAnn, kOwn));
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].opcode, refusal);
        EXPECT_EQ(HexText(messages()[0].body), HexText(Four(c.kind, 13, kAnn, kOwn).Body()));
        ExpectContext(c.stage, c.kind, kBob);
    }
}

// The name recorded is the id that is not the local one. With requester kOwn the other id (kBob)
// is kept; with requester kAnn, Ann is kept. Result 13 and result 14 choose different texts but
// leave the same context.
TEST_F(RelationHandlersTest, AnEndWithoutConsentNamesTheOtherCharacter)
{
    struct Case {
        BYTE result;
        DWORD requester;
        DWORD other;
        DWORD named;
        const char* text;
    };
    const Case cases[] = {
        {13, kOwn, kBob, kBob, NOTICE_TEXT_RELATION_NOT_AGREED},
        {14, kOwn, kBob, kBob, NOTICE_TEXT_RELATION_NOT_CONNECTED},
        {13, kAnn, kOwn, kAnn, NOTICE_TEXT_RELATION_NOT_AGREED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.result) << " from " << c.requester);
        ui->HideNotice(WND_NOTICE);
        SetContext(0, 0, 0);
        Deliver(OnRelationEnd, SC_RELATION_END, Four(20, c.result, c.requester, c.other));
        ASSERT_TRUE(Shown(WND_NOTICE));
        EXPECT_EQ(NoticeLines(), c.text);
        // Stage 3 marks this informational end notice, with kind 20 taken from the body.
        ExpectContext(3, 20, c.named);
        EXPECT_TRUE(messages().empty());

        // Behind an open notice nothing is asked or sent and the open one keeps its context.
        OpenOtherNotice();
        Deliver(OnRelationEnd, SC_RELATION_END, Four(20, c.result, c.requester, c.other));
        ExpectContext(7, 7, 7);
        EXPECT_TRUE(messages().empty());
    }
}

// Every result code in this table is informational: no notice, nothing sent, context untouched.
// Only the chat text differs, and some codes (request kind 30, or results 8 and 12 on a request; 0
// and 12 on an end) print nothing.
TEST_F(RelationHandlersTest, OtherResultsOnlyTellAndLeaveTheContext)
{
    struct Case {
        Handler handler;
        WORD opcode;
        BYTE kind;
        BYTE result;
        const char* said; // null: nothing
    };
    const Case cases[] = {
        {OnRelationRequest, SC_RELATION_REQUEST, 10, 13, "He/she has refused to become your lover."},
        {OnRelationRequest, SC_RELATION_REQUEST, 20, 13, "He/she has refused to become your teacher/student."},
        {OnRelationRequest, SC_RELATION_REQUEST, 40, 13, "Refused to add you to the friends list."},
        {OnRelationRequest, SC_RELATION_REQUEST, 30, 13, nullptr},
        {OnRelationRequest, SC_RELATION_REQUEST, 10, 0, "Internal error."},
        {OnRelationRequest, SC_RELATION_REQUEST, 10, 1, "Cannot become lovers between same sex."},
        {OnRelationRequest, SC_RELATION_REQUEST, 10, 2,
         "Cannot establish a relationship with a different character class."},
        {OnRelationRequest, SC_RELATION_REQUEST, 10, 3, "You already have a relationship with another player."},
        {OnRelationRequest, SC_RELATION_REQUEST, 10, 4, "He/she already has a relationship with another player."},
        {OnRelationRequest, SC_RELATION_REQUEST, 10, 5, "He/she's not connected to the server."},
        {OnRelationRequest, SC_RELATION_REQUEST, 10, 6, "This function is not available yet."},
        {OnRelationRequest, SC_RELATION_REQUEST, 10, 7, "Target's relationship option is closed."},
        {OnRelationRequest, SC_RELATION_REQUEST, 10, 8, nullptr},
        {OnRelationRequest, SC_RELATION_REQUEST, 10, 9, "He/she is currently trading with another player."},
        {OnRelationRequest, SC_RELATION_REQUEST, 10, 12, nullptr},
        {OnRelationEnd, SC_RELATION_END, 10, 8, "You cannot severe ties while in a guild."},
        {OnRelationEnd, SC_RELATION_END, 10, 0, nullptr},
        {OnRelationEnd, SC_RELATION_END, 10, 12, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << "/" << int(c.result));
        ui->HideNotice(WND_NOTICE);
        Said().clear();
        // The 7,7,7 marker detects any write to the context by these result paths.
        SetContext(7, 7, 7);
        Deliver(c.handler, c.opcode, Four(c.kind, c.result, kBob, kOwn));
        EXPECT_FALSE(Shown(WND_NOTICE));
        EXPECT_TRUE(messages().empty());
        ExpectContext(7, 7, 7);
        if (c.said == nullptr) {
            EXPECT_TRUE(Said().empty());
        } else {
            ASSERT_EQ(Said().size(), 1u);
            EXPECT_EQ(Said()[0].first, c.said);
            // Every printed line here carries the second value 2; the add messages in the next
            // test use 0.
            EXPECT_EQ(Said()[0].second, 2);
        }
    }
}

// Adds four relations, checks which are stored and what the relation tab shows, then checks how
// truncated and complete removal bodies are handled.
TEST_F(RelationHandlersTest, RelationsAreAddedAndRemovedAndTheRelationTabShowsThem)
{
    // Tab 1 is the relation tab. The party list window is shown so its header controls can be read
    // through Text.
    Community().nTab = 1;
    ui->Show(WND_PARTY_LIST, -1);
    struct Case {
        BYTE kind;
        DWORD id;
        const char* name;
        const char* said;
        const char* kindText; // null: not listed
    };
    const Case cases[] = {
        {10, kBob, "Bob", "Bob has become your lover.", "Lovers"},
        {30, 0x31, "Sam", "Sam has become your teacher/student.", "Student"},
        {40, kAnn, "Ann", "Ann is added to your friends list.", "Friend"},
        {99, 0x99, "Odd", "Relationship is established.", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Said().clear();
        // The add body is: kind byte, id, name string, then a trailing byte 0.
        Deliver(OnRelationAdd, SC_RELATION_ADD, MessageBuilder().u8(c.kind).u32(c.id).str(c.name).u8(0));
        ASSERT_EQ(Said().size(), 1u);
        EXPECT_EQ(Said()[0].first, c.said);
        EXPECT_EQ(Said()[0].second, 0);
        const sRelation* relation = Community().FindRelation(c.id);
        // Only kinds with a listed label are stored; kind 99 prints the generic line but
        // FindRelation(0x99) stays null.
        ASSERT_EQ(relation != nullptr, c.kindText != nullptr);
        if (relation != nullptr) {
            EXPECT_EQ(relation->byKind, c.kind);
        }
    }
    // The relation tab's headers (the demo layout has no row controls yet).
    EXPECT_EQ(Text(WND_PARTY_LIST, 8), "Name ");
    EXPECT_EQ(Text(WND_PARTY_LIST, 9), "Relation");
    EXPECT_EQ(Text(WND_PARTY_LIST, 10), "Status");
    // Bob, added as kind 10, ends up with this name colour.
    EXPECT_EQ(Player(kBob)->dwNameColor, 0xFFFFC8FFu);

    // A body cut after its first field changes nothing.
    Said().clear();
    Deliver(OnRelationAdd, SC_RELATION_ADD, MessageBuilder().u8(40).u32(0x77).str("Cut").u8(0).Cut(1));
    Deliver(OnRelationRemove, SC_RELATION_REMOVE, MessageBuilder().u8(0).u32(kBob).Cut(1));
    EXPECT_TRUE(Said().empty());
    // Still three: Bob, Sam and Ann. Odd was never stored, and neither the cut add nor the cut
    // remove took effect.
    EXPECT_EQ(Community().relations.size(), 3u);

    // The complete remove body is a 0 byte followed by the id. It drops only Bob and prints one
    // line.
    Deliver(OnRelationRemove, SC_RELATION_REMOVE, MessageBuilder().u8(0).u32(kBob));
    EXPECT_EQ(Community().FindRelation(kBob), nullptr);
    EXPECT_EQ(SaidTexts(), std::vector<std::string>{"Relationship Terminated"});
    EXPECT_EQ(Community().relations.size(), 2u);
}

// Result 0 prints with second value 0 and every other listed code with 2; code 4 is not listed and
// prints nothing.
TEST_F(RelationHandlersTest, GiftResultsTell)
{
    struct Case {
        BYTE result;
        const char* said;
        int colour;
    };
    const Case cases[] = {
        {0, "Disconnected", 0},
        {1, "Cannot find the item.", 2},
        {2, "Can't use items in trade", 2},
        {3, "Who did you give to?", 2},
        {16, "There is no relation with you", 2},
        {255, "Internal Error", 2},
        {4, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.result));
        Said().clear();
        Deliver(OnRelationGiveItem, SC_RELATION_GIVE_ITEM, MessageBuilder().u8(c.result));
        if (c.said == nullptr) {
            EXPECT_TRUE(Said().empty());
            continue;
        }
        ASSERT_EQ(Said().size(), 1u);
        EXPECT_EQ(Said()[0].first, c.said);
        EXPECT_EQ(Said()[0].second, c.colour);
    }
}

// The partner is picked by the chosen kind. With 100, a kind 20 relation is taken ahead of kind 30
// whatever its order in the list, and kind 40 is passed over. With 10, only a kind 10 relation
// counts; if there is none, partner 0 is still sent. The kind actually sent is written back to
// byRelationKind.
TEST_F(RelationHandlersTest, TheRelationEndItemGoesToTheChosenPartner)
{
    struct Case {
        const char* what;
        std::vector<std::pair<BYTE, DWORD>> relations;
        BYTE chosen;
        BYTE sentKind;
        DWORD partner;
    };
    const Case cases[] = {
        {"master first", {{30, kAnn}, {20, kBob}}, 100, 20, kBob},
        {"only a student", {{40, 0x44}, {30, kAnn}}, 100, 30, kAnn},
        {"no lover", {{20, kBob}}, 10, 10, 0},
        {"a lover", {{40, 0x44}, {10, kAnn}}, 10, 10, kAnn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is rebuilt per case, so earlier cases' relations cannot be chosen.
        Community().relations.clear();
        for (const auto& [kind, id] : c.relations)
            Community().AddRelation(kind, id, "x", 0, 0, 1);
        g_LocalPlayer.byRelationKind = c.chosen;
        g_LocalPlayer.byPendingItemPage = 2;
        g_LocalPlayer.byPendingItemSlot = 7;
        g_LocalPlayer.dwPendingItemUid = 0x01020304;
        messages().clear();
        // The event packs the notice id into the high 16 bits and the button into the low 16:
        // button 2 sends nothing, button 1 sends the give.
        OnNoticeEvent(NOTICE_RELATION_END_CONFIRM << 16 | 2);
        EXPECT_TRUE(messages().empty()) << "the second button does nothing";
        OnNoticeEvent(NOTICE_RELATION_END_CONFIRM << 16 | 1);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].opcode, CS_RELATION_GIVE_ITEM);
        EXPECT_EQ(HexText(messages()[0].body),
                  HexText(MessageBuilder().u8(2).u8(7).u32(0x01020304).u8(c.sentKind).u32(c.partner).Body()));
        EXPECT_EQ(g_LocalPlayer.byRelationKind, c.sentKind);
    }
}

// The expel notice reads the selected member from the community window, and that selection exists
// only while the party options window is shown.
TEST_F(RelationHandlersTest, ThePartyExpelNoticeExpelsTheSelectedMember)
{
    CCommunityWindow& community = Community();
    community.dwPartyId = 0x0C0C0C0C;
    sPartyMemberInfo bob;
    bob.dwId = kBob;
    bob.strName = "Bob";
    community.AddPartyMember(bob);
    community.nTab = 0;
    // Row 1 on tab 0 is Bob's row, the only member added.
    community.SelectRow(1, true);
    // No party window shown: no selection to act on.
    EXPECT_EQ(community.GetSelectedId(), 0u);
    ui->Show(WND_PARTY_OPTIONS, -1);
    EXPECT_EQ(community.GetSelectedId(), kBob);
    // Same encoding as the relation end notice: button 2 does nothing and button 1 sends.
    OnNoticeEvent(NOTICE_PARTY_EXPEL << 16 | 2);
    EXPECT_TRUE(messages().empty());
    OnNoticeEvent(NOTICE_PARTY_EXPEL << 16 | 1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].opcode, CS_PARTY_EXPEL);
    // The body is the party id followed by the selected member's id.
    EXPECT_EQ(HexText(messages()[0].body), HexText(MessageBuilder().u32(0x0C0C0C0C).u32(kBob).Body()));
}

} // namespace
