// The quest messages through the real quest window: the list, the update, and the answers to
// starting, stopping and deleting.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../../support/HandlerTestSupport.h"
#include "../../support/QuestFixture.h"
#include "handlers/QuestHandlers.h"

namespace {

using quortest::DispatchToHandler;
using quortest::MessageBuilder;
using quortest::QuestTest;
using Messages = std::vector<std::pair<std::string, int>>;

// For an objective, a is the current count and b the required count; a reward uses only a as its
// amount.
struct Line {
    std::string text;
    DWORD a = 0;
    DWORD b = 0;
};

// One quest block with its lines; objectives carry (current, required), rewards (amount).
void Block(MessageBuilder& m, DWORD id, BYTE wire, BYTE level, const std::vector<Line>& objectives = {},
           const std::vector<Line>& rewards = {}, const std::string& title = "T")
{
    // Block layout: id, wire state, title, message, level, the byte 9 (read back as
    // byScriptValue), then the objective and reward counts. The counts are cast to bytes, so a
    // count above 255 would wrap.
    m.u32(id).u8(wire).str(title).str("wire message").u8(level).u8(9);
    m.u8(static_cast<BYTE>(objectives.size())).u8(static_cast<BYTE>(rewards.size()));
    for (const Line& o : objectives)
        m.str(o.text).u32(o.a).u32(o.b);
    for (const Line& r : rewards)
        m.str(r.text).u32(r.a);
}

class QuestHandlersTest : public QuestTest {
protected:
    // A list body starts with the fame value and the number of blocks that follow.
    static MessageBuilder List(DWORD fame, BYTE n)
    {
        MessageBuilder m;
        m.u32(fame).u8(n);
        return m;
    }
    // -1 marks a quest the window does not hold, which is how refused quests are told apart from
    // any real state.
    static int State(DWORD id)
    {
        const sQuest* quest = Quests().FindQuest(static_cast<int>(id));
        return quest != nullptr ? quest->nState : -1;
    }
};

TEST_F(QuestHandlersTest, ListTranslatesWireStatesAndReadsPastRefusedQuests)
{
    // The list holds eight blocks: wires 0, 1, 2, 4 and 9, then refused wires 3 and 5 carrying
    // lines, then quest 106.
    MessageBuilder m = List(130, 8);
    for (BYTE wire : {0, 1, 2, 4, 9})
        Block(m, 100 + wire, wire, wire);
    // Refused quests with lines: the next quest is still read from its place.
    Block(m, 103, 3, 3, {{"o", 1, 2}}, {{"r", 5}});
    Block(m, 105, 5, 5, {{"o", 1, 2}});
    Block(m, 106, 2, 6, {{"kill", 1, 3}, {"find", 0, 1}}, {{"gold", 50}});
    DispatchToHandler(SC_QUEST_LIST, m);
    // The fame goes both to the local player and to the own character's notoriety.
    EXPECT_EQ(g_LocalPlayer.dwFame, 130u);
    EXPECT_EQ(Player(kOwn)->nNotoriety, 130);
    struct Expected {
        DWORD id;
        int state;
    };
    // The wire states map as 0 to new, 1 to stopped, 2 and 9 to started, and 4 to completed. Wires
    // 3 and 5 are not added. Quest 106 coming after them intact shows the refused blocks' lines
    // were still consumed.
    for (Expected e : {Expected{100, QUEST_NEW}, Expected{101, QUEST_STOPPED}, Expected{102, QUEST_STARTED},
                       Expected{104, QUEST_COMPLETED}, Expected{109, QUEST_STARTED}, Expected{103, -1},
                       Expected{105, -1}, Expected{106, QUEST_STARTED}})
        EXPECT_EQ(State(e.id), e.state) << e.id;
    const sQuest& last = *Quests().FindQuest(106);
    EXPECT_EQ(last.byLevel, 6);
    EXPECT_EQ(last.byScriptValue, 9);
    EXPECT_EQ(last.strMessage, "wire message");
    EXPECT_EQ(last.strObjective[1], "find");
    EXPECT_EQ(last.nCurrent[0], 1);
    EXPECT_EQ(last.nRequired[0], 3);
    EXPECT_EQ(last.strReward[0], "gold");
    EXPECT_EQ(last.nRewardAmount[0], 50);
    EXPECT_TRUE(Said().empty());
}

TEST_F(QuestHandlersTest, ListWithoutTheOwnCharacterAndCutShortBodies)
{
    // Removing the own character leaves only the local-player fame to be set. The list must not
    // fail on the missing character.
    g_pMyCharEntry = nullptr;
    g_WorldObjectTable.RemoveAll();
    MessageBuilder m = List(120, 1);
    Block(m, kTableQuest, 2, 4, {{"kill", 1, 3}});
    DispatchToHandler(SC_QUEST_LIST, m);
    EXPECT_EQ(g_LocalPlayer.dwFame, 120u);
    // The quest's message comes from the fixture's quest table (kTableMessage), not from the
    // block's "wire message".
    EXPECT_EQ(Quests().FindQuest(kTableQuest)->strMessage, kTableMessage);

    // A block that claims 255 objectives in a short body; a block cut in its title.
    MessageBuilder claim = List(1, 1);
    // The block claims 255 objectives, but only one line follows, and that line is cut after its
    // current count. The count is capped at 20, the first text and current count (1) are read, and
    // the missing required count stays 0.
    claim.u32(900).u8(2).str("T").str("m").u8(1).u8(0).u8(255).u8(0).str("only").u32(1);
    DispatchToHandler(SC_QUEST_LIST, claim);
    const sQuest* quest = Quests().FindQuest(900);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->byObjectiveCount, 20);
    EXPECT_EQ(quest->strObjective[0], "only");
    EXPECT_EQ(quest->nCurrent[0], 1);
    EXPECT_EQ(quest->nRequired[0], 0);
    MessageBuilder whole = List(1, 1);
    Block(whole, 901, 2, 1);
    // 12 bytes keep the fame, count, id and wire state and end inside the title. The quest is
    // still created, with an empty title and level 0.
    DispatchToHandler(SC_QUEST_LIST, whole.Cut(12));
    const sQuest* cut = Quests().FindQuest(901);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->strTitle, "");
    EXPECT_EQ(cut->byLevel, 0);
}

TEST_F(QuestHandlersTest, UpdateOfKnownAndUnknownQuests)
{
    MessageBuilder list = List(0, 2);
    Block(list, 1, 4, 1, {{"o", 0, 5}}); // completed
    Block(list, 2, 2, 2, {{"o", 0, 5}}, {}, "Second"); // started
    DispatchToHandler(SC_QUEST_LIST, list);
    struct Case {
        const char* name;
        DWORD id;
        BYTE wire;
        Messages said;
        int state;
        bool shown; // the quest window after the update
    };
    // The cases run in order against the same quest 2: new, then completed, then refused (stored
    // as state 4). An unknown refused quest is not added but opens the window. An unknown started
    // quest is added.
    Case const cases[] = {
        {"completed again", 1, 4, {}, QUEST_COMPLETED, false},
        {"item again", 2, 0, {{"Obtain the quest item again", 0}}, QUEST_NEW, false},
        {"completed", 2, 4, {{"Completed the Quest", 0}}, QUEST_COMPLETED, false},
        {"known refused", 2, 3, {}, 4, false},
        {"unknown refused", 3, 3, {{"Obtain a new quest book", 0}}, -1, true},
        {"unknown", 4, 2, {{"Obtain a new quest book", 0}}, QUEST_STARTED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Said().clear();
        MessageBuilder m;
        m.u32(140);
        Block(m, c.id, c.wire, 7, {{"progress", 2, 5}, {"second", 1, 1}}, {}, "New title");
        DispatchToHandler(SC_QUEST_UPDATE, m);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(State(c.id), c.state);
        EXPECT_EQ(Shown(WND_QUEST), c.shown);
        EXPECT_EQ(g_LocalPlayer.dwFame, 140u);
        EXPECT_EQ(Player(kOwn)->nNotoriety, 140);
        // Fame is zeroed after each case, so every update must set 140 again.
        g_LocalPlayer.dwFame = 0;
    }
    // A known quest keeps its title and counts; its level and lines change.
    const sQuest& second = *Quests().FindQuest(2);
    EXPECT_EQ(second.strTitle, "Second");
    // The objective count stays 1 although the update sent two lines.
    EXPECT_EQ(second.byObjectiveCount, 1);
    EXPECT_EQ(second.byLevel, 7);
    EXPECT_EQ(second.strObjective[0], "progress");
    EXPECT_EQ(second.nCurrent[0], 2);
    // Moved to a state the list does not show: after the completed one, with no state text.
    Quests().Refresh();
    // In state 4 the row has no state text and sorts after the completed quest, shown in the
    // colour checked below.
    EXPECT_EQ(ListRows().back(), "Second 7 ");
    EXPECT_EQ(Colour(Quests().txtTitle[ListRows().size() - 1]), 0xFF00FF00u);
}

TEST_F(QuestHandlersTest, MessagesCutShortChangeNothing)
{
    MessageBuilder list = List(50, 1);
    Block(list, 3, 2, 1, {{"o", 0, 5}});
    DispatchToHandler(SC_QUEST_LIST, list);
    Said().clear();
    MessageBuilder update;
    update.u32(90);
    Block(update, 3, 4, 7, {{"progress", 5, 5}});
    MessageBuilder fresh;
    fresh.u32(90);
    Block(fresh, 8, 2, 7);
    struct Case {
        const char* name;
        WORD opcode;
        MessageBuilder body;
    };
    const Case cases[] = {
        {"list without its count", SC_QUEST_LIST, List(90, 1).Cut(4)},
        {"known quest cut in its line", SC_QUEST_UPDATE, update.Cut(update.Size() - 1)},
        {"new quest cut in its title", SC_QUEST_UPDATE, fresh.Cut(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DispatchToHandler(c.opcode, c.body);
        EXPECT_EQ(g_LocalPlayer.dwFame, 50u);
        EXPECT_EQ(State(3), QUEST_STARTED);
        EXPECT_EQ(Quests().FindQuest(3)->byLevel, 1);
        EXPECT_EQ(State(8), -1);
        EXPECT_TRUE(Said().empty());
    }
}

TEST_F(QuestHandlersTest, BeginEndAndDeleteAnswers)
{
    MessageBuilder list = List(0, 1);
    Block(list, 5, 0, 1);
    DispatchToHandler(SC_QUEST_LIST, list);
    // The index is the result code. 200 uses the last slot. Codes 7 and 8 have no text of their
    // own and read "error(n)".
    const char* const failures[] = {nullptr,
                                    "Trigger condition is not fulfilled",
                                    "Minimum requirement is not fulfilled",
                                    "Unstoppable Quest",
                                    "Objectives are not achieved",
                                    "Reward is not given",
                                    "Cannot pick up the item because your bag is full.",
                                    "error(7)",
                                    "error(8)",
                                    "Internal Error",
                                    "error(200)"};
    for (auto [opcode, done, state] : {std::tuple{SC_QUEST_BEGIN, "Begin Quest", QUEST_STARTED},
                                       std::tuple{SC_QUEST_END, "End Quest", QUEST_STOPPED}}) {
        for (BYTE result : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 200}) {
            for (DWORD id : {5u, 77u}) {
                SCOPED_TRACE(std::to_string(opcode) + " " + std::to_string(result) + " " + std::to_string(id));
                // The quest is reset to new before every case, so each state check sees only that
                // message's effect.
                Quests().FindQuest(5)->nState = QUEST_NEW;
                Said().clear();
                DispatchToHandler(opcode, MessageBuilder().u8(result).u32(id));
                if (result == 0)
                    EXPECT_EQ(Said(), (Messages{{done, 0}}));
                else
                    EXPECT_EQ(Said(), (Messages{{failures[result == 200 ? 10 : result], 2}}));
                // Result 0 is always announced, but the state changes only when the id names quest
                // 5. Id 77 is unknown.
                EXPECT_EQ(State(5), result == 0 && id == 5 ? state : QUEST_NEW);
            }
        }
    }
    struct Case {
        BYTE result;
        Messages said;
        bool kept;
    };
    // Delete result 3 and result 7 both keep the quest, at colours 2 and 0 respectively; only
    // result 0 removes it.
    for (const Case& c :
         {Case{3, {{"error(3)", 2}}, true}, Case{7, {{"Cannot Delete", 0}}, true}, Case{0, {{"Deleted", 0}}, false}}) {
        SCOPED_TRACE(c.result);
        Said().clear();
        DispatchToHandler(SC_QUEST_DELETE, MessageBuilder().u8(c.result).u32(5));
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(Quests().FindQuest(5) != nullptr, c.kept);
    }
    EXPECT_TRUE(ListRows().empty()) << "the deleted quest's row is blanked";
}

TEST(QuestStates, WireCodesMapOntoWindowStates)
{
    // Index 7 stands for wire code 255. Codes 6 and 255 both map to started, while 3 and 5 map to
    // the raw values 4 and 5.
    int const expected[] = {QUEST_NEW, QUEST_STOPPED, QUEST_STARTED, 4, QUEST_COMPLETED,
                            5,         QUEST_STARTED, QUEST_STARTED};
    for (BYTE wire = 0; wire < 8; ++wire)
        EXPECT_EQ(QuestStateFromWire(wire == 7 ? 255 : wire), expected[wire]) << int(wire);
}

} // namespace
