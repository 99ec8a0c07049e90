// The input script's state conditions and queries over the demo layout's windows, a bag with an
// item, and a registry of a monster, a ground item and the own character: each condition held
// and missed, and what a missed one says it saw.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../interface/GameWindowsFixture.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/RainSnow.h"
#include "interface/BuffList.h"
#include "interface/Fade.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/QuickSlotBar.h"
#include "interface/SysMsgList.h"
#include "interface/WindowIds.h"
#include "interface/windows/ChatLogWindow.h"
#include "interface/windows/QuestWindow.h"
#include "scenes/IntroScene.h"
#include "scenes/Scene.h"
#include "shell/ScriptHooks.h"
#include "world/PlayerControlState.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

// The fixture builds the state the conditions read: the own character 7001 with life 150 and money
// 300, a ring of uid 9005 in slot 12 of container 0, and, registered by cell, the own character at
// (1000, 1000), monster 9 with gauge 40 at (1003, 998) and ground item 20 at (1001, 1001) holding
// the item of uid 9015.
class ScriptHooksTest : public GameWindowsTest {
protected:
    void SetUp() override
    {
        GameWindowsTest::SetUp();
        g_LocalPlayer.dwCharId = 7001;
        g_LocalPlayer.wLife = 150;
        g_LocalPlayer.dwMoney = 300;
        g_dwTargetId = 0;
        auto* ring = new sItem();
        ring->dwUid = 9005;
        // Slot 13 stays empty, which the item condition matches with uid 0.
        ASSERT_EQ(g_LocalPlayer.Container(0)->SetItem(12, ring), 1);
        Add(7001, OBJ_PLAYER, 1000.0f, 1000.0f);
        Add(9, OBJ_MONSTER, 1003.0f, 998.0f)->wGauge = 40;
        auto* dropped = new sItem();
        dropped->dwUid = 9015;
        CCharacter* ground = Add(20, OBJ_ITEM, 1001.0f, 1001.0f);
        // The ground condition finds uid 9015 through this user data; the free function deletes it
        // as an sItem and returns 1.
        ground->pUserData = dropped;
        ground->pfnFreeUserData = [](void* data) {
            delete static_cast<sItem*>(data);
            return 1;
        };
    }
    void TearDown() override
    {
        // The camera pointer is cleared because tests aim it at a camera on their own stack.
        g_WorldObjectTable.RemoveAll();
        g_dwTargetId = 0;
        QuorGameEngine::g_pCurrentCamera = nullptr;
        GameWindowsTest::TearDown();
    }
    // A cell (x, y) is placed at (x, 0, -y): the monster's cell (1003, 998) stands at z -998, so a
    // camera at z -988 looking toward smaller z faces it from ten cells off.
    CCharacter* Add(DWORD id, BYTE kind, float cellX, float cellY)
    {
        auto* object = new CCharacter();
        object->byKind = kind;
        object->vPos = {cellX, 0.0f, -cellY};
        // EXPECT_NE rather than ASSERT_NE, since gtest's fatal assertions only work in functions
        // returning void.
        EXPECT_NE(g_WorldObjectTable.Add(id, kind, object), nullptr);
        return object;
    }
};

// One condition asked by name with its arguments, whether it should hold, and on a miss the exact
// text it reports.
struct ConditionCase {
    const char* name;
    std::vector<std::string> arguments;
    bool holds;
    const char* seen; // what a miss says; "" where a held condition says nothing of interest
};

TEST_F(ScriptHooksTest, StateConditionsHoldOnTheGamesStateAndAMissNamesWhatItSaw)
{
    g_dwTargetId = 9;
    // Container 2 is the equipment slot list; its blink being on is what makes the warning
    // condition with 1 hold and its miss with 0 report lit.
    auto* equipment = dynamic_cast<CItemSlotList*>(g_LocalPlayer.Container(2));
    ASSERT_NE(equipment, nullptr);
    equipment->bBlinkOn = 1;
    // Misses give a kind as its number, 3 for the monster and 2 for the ground item, and a
    // condition with an argument too many or one unreadable is malformed, as money 300 1 and item
    // 0 x show.
    const ConditionCase cases[] = {
        {"item", {"0", "12", "9005"}, true, ""},
        {"item", {"0", "12", "9015"}, false, "uid 9005, wanted 9015"},
        {"item", {"0", "13", "0"}, true, ""},
        {"item", {"0", "13", "9005"}, false, "uid 0, wanted 9005"},
        {"item", {"77", "0", "0"}, false, "no container 77"},
        {"ground", {"9015"}, true, ""},
        {"ground", {"9005"}, false, "ground items 9015"},
        {"money", {"300"}, true, ""},
        {"money", {"250"}, false, "money 300"},
        {"object", {"9"}, true, ""},
        {"object", {"10"}, false, "not registered"},
        {"gone", {"10"}, true, ""},
        {"gone", {"9"}, false, "registered, kind 3"},
        // A kind before the id where ids of two kinds meet: the ground item 20, no monster 20.
        {"object", {"item:20"}, true, ""},
        {"gone", {"monster:20"}, true, ""},
        {"gone", {"item:20"}, false, "registered, kind 2"},
        {"object", {"thing:20"}, false, "malformed"},
        // Within one cell either way of (1003, 998).
        {"at", {"9", "1002", "999"}, true, ""},
        {"at", {"9", "1004", "997"}, true, ""},
        {"at", {"9", "1001", "998"}, false, "cell 1003 998"},
        {"at", {"10", "0", "0"}, false, "not registered"},
        // The own character's life is the character record's, another's its gauge.
        {"life", {"7001", "150"}, true, ""},
        {"life", {"9", "40"}, true, ""},
        {"life", {"9", "0"}, false, "life 40"},
        {"life", {"monster:9", "40"}, true, ""},
        {"target", {"9"}, true, ""},
        {"target", {"7001"}, false, "target 9"},
        {"shown", {"WND_INVENTORY"}, false, "hidden"},
        {"hidden", {"WND_INVENTORY"}, true, ""},
        {"warning", {"1"}, true, ""},
        {"warning", {"0"}, false, "lit"},
        {"hidden", {"WND_NO_SUCH"}, false, "no window WND_NO_SUCH"},
        {"item", {"0", "x", "0"}, false, "malformed"},
        {"money", {"300", "1"}, false, "malformed"},
        {"nothing", {}, false, "unknown condition nothing"},
    };
    for (const ConditionCase& c : cases) {
        // The line, name and arguments joined by blanks, only labels a failing expectation.
        std::string line = c.name;
        for (const std::string& argument : c.arguments)
            line += " " + argument;
        const ScriptConditionAnswer answer = AskScriptCondition(c.name, c.arguments);
        EXPECT_EQ(answer.holds, c.holds) << line;
        // The seen text is compared only on misses.
        if (!c.holds) {
            EXPECT_EQ(answer.seen, c.seen) << line;
        }
    }
}

TEST_F(ScriptHooksTest, WindowsByNameOrNumberAndAControlsTextWithItsBlanksEscaped)
{
    // With the inventory shown, the hidden condition that held in the previous test now misses and
    // says shown.
    ui->Show(WND_INVENTORY, -1);
    // Control 2 of the notice window gets text with a blank, which both the arguments and the seen
    // text carry as %20.
    ui->SetString(WND_NOTICE_OK, 2, "Ok then", 0);
    // Both lists are emptied first; list 2 stays empty, so its message condition says no lines,
    // and a list number of 3 is malformed.
    g_LocalPlayer.pSysMsgList[1]->Clear();
    g_LocalPlayer.pSysMsgList[2]->Clear();
    g_LocalPlayer.pSysMsgList[1]->Add(0, "You did not win.", 2);
    // Lines are matched by a part of their text, as won 1,000 in this second line shows; a miss
    // lists every line joined by a bar.
    g_LocalPlayer.pSysMsgList[1]->Add(0, "Congratulations! You have won 1,000", 0);
    // A text condition also matches a part, as then in Ok then, and a control with no text reports
    // an empty one, text followed by a blank.
    const ConditionCase cases[] = {
        {"shown", {"WND_INVENTORY"}, true, ""},
        {"shown", {std::to_string(WND_INVENTORY)}, true, ""},
        {"message", {"1", "won%201,000"}, true, ""},
        {"message", {"1", "lost"}, false, "lines You%20did%20not%20win. | Congratulations!%20You%20have%20won%201,000"},
        {"message", {"2", "won"}, false, "no lines"},
        {"message", {"3", "won"}, false, "malformed"},
        {"hidden", {"WND_INVENTORY"}, false, "shown"},
        {"text", {"WND_NOTICE_OK", "2", "Ok%20then"}, true, ""},
        {"text", {"WND_NOTICE_OK", "2", "then"}, true, ""},
        {"text", {"WND_NOTICE_OK", "2", "Okay"}, false, "text Ok%20then"},
        {"text", {"WND_NOTICE_OK", "9", "Ok"}, false, "text "},
        {"text", {"4242", "2", "Ok"}, false, "no window 4242"},
        {"slot", {"0", "Hero"}, false, "not on the select screen"},
        {"slot", {"3", "Hero"}, false, "malformed"},
    };
    for (const ConditionCase& c : cases) {
        const ScriptConditionAnswer answer = AskScriptCondition(c.name, c.arguments);
        EXPECT_EQ(answer.holds, c.holds) << c.name << " " << c.arguments[0] << " " << c.arguments.back();
        if (!c.holds) {
            EXPECT_EQ(answer.seen, c.seen) << c.name << " " << c.arguments.back();
        }
    }
}

// Each case's condition asked: held or missed as it says, and what a miss saw.
template<std::size_t N> void ExpectAnswers(const ConditionCase (&cases)[N])
{
    for (const ConditionCase& c : cases) {
        const ScriptConditionAnswer answer = AskScriptCondition(c.name, c.arguments);
        EXPECT_EQ(answer.holds, c.holds) << c.name << " " << c.arguments[0] << " " << c.arguments[1];
        if (!c.holds) {
            EXPECT_EQ(answer.seen, c.seen) << c.name << " " << c.arguments[0] << " " << c.arguments[1];
        }
    }
}

TEST_F(ScriptHooksTest, QuestEntriesInTheListsOrderAndTheSelectedOne)
{
    CQuestWindow* window = g_LocalPlayer.pQuestWindow.get();
    ASSERT_NE(window, nullptr);
    // Herbs 1003 is added before Wolves 1001, yet the list gives 1001 at index 0; an index past
    // the last entry, 2, matches id 0, and after Refresh the first entry is the selected one.
    window->AddQuest(1003, QUEST_NEW, "Herbs", "", 2, 1, 1, 0);
    window->AddQuest(1001, QUEST_STARTED, "Wolves", "", 3, 1, 1, 0);
    window->Refresh();
    const ConditionCase cases[] = {
        {"quest", {"0", "1001"}, true, ""},
        {"quest", {"1", "1003"}, true, ""},
        {"quest", {"2", "0"}, true, ""},
        {"quest", {"0", "1003"}, false, "quests 1001 1003, selected 1001"},
        {"quest", {"selected", "1001"}, true, ""},
        {"quest", {"selected", "1003"}, false, "quests 1001 1003, selected 1001"},
        {"quest", {"-1", "0"}, false, "malformed"},
    };
    ExpectAnswers(cases);
}

TEST_F(ScriptHooksTest, ChatLinesByKindAndText)
{
    CChatLog* log = g_LocalPlayer.pChatLog.get();
    ASSERT_NE(log, nullptr);
    log->Clear();
    // Asked on the emptied log, before any line is pushed straight into dqLines, the chat
    // condition says no lines.
    EXPECT_EQ(AskScriptCondition("chat", {"0", "hello"}).seen, "no lines");
    for (const auto& [kind, text] : {std::pair<BYTE, const char*>{0, "Hero : hello"}, {1, "Friend : psst"}}) {
        auto line = std::make_unique<sChatLine>();
        line->byKind = kind;
        line->strText = text;
        log->dqLines.push_back(std::move(line));
    }
    // A miss lists every line as its kind then its text, joined by a bar, blanks as %20.
    const ConditionCase cases[] = {
        {"chat", {"0", "Hero%20:%20hello"}, true, ""},
        {"chat", {"1", "psst"}, true, ""},
        {"chat", {"1", "hello"}, false, "lines 0 Hero%20:%20hello | 1 Friend%20:%20psst"},
        {"chat", {"x", "hello"}, false, "malformed"},
    };
    ExpectAnswers(cases);
}

TEST_F(ScriptHooksTest, QuickSlotsCountFromOneAsTheServerDoes)
{
    CQuickSlotBar* bar = g_LocalPlayer.pQuickSlotBar.get();
    ASSERT_NE(bar, nullptr);
    bar->Reset();
    // Slots count from 1: values[1] is slot 2, and bySelected 2 names that same slot, so selected
    // 1 holds; 0 and 11 lie outside the ten slots.
    bar->values[1] = 1;
    bar->bySelected = 2;
    // The seen text lists the ten values from the first slot on.
    const char* seen = "slots 0 1 0 0 0 0 0 0 0 0, selected 2";
    const ConditionCase cases[] = {
        {"quick", {"2", "1"}, true, ""},
        {"quick", {"1", "0"}, true, ""},
        {"quick", {"1", "1"}, false, seen},
        {"quick", {"selected", "1"}, true, ""},
        {"quick", {"selected", "8005"}, false, seen},
        {"quick", {"0", "0"}, false, "malformed"},
        {"quick", {"11", "0"}, false, "malformed"},
    };
    ExpectAnswers(cases);
}

TEST_F(ScriptHooksTest, AHiddenModelAndTheFadeOverTheView)
{
    // Only the monster's model is hidden; the own character 7001 is still drawn, so drawn 7001 1
    // holds.
    g_WorldObjectTable.Find(MakeObjectKey(9, OBJ_MONSTER))->pObject->bDrawModel = 0;
    // The whole fade is kept here and put back at the end.
    const sFadeState kept = g_Fade;
    g_Fade.fAlpha = 0.5f;
    g_Fade.bHidden = 0;
    // A fade half in and not hidden covers the view; the miss reports its alpha with six decimals.
    const ConditionCase covered[] = {
        {"drawn", {"9", "0"}, true, ""},    {"drawn", {"monster:9", "1"}, false, "not drawn"},
        {"drawn", {"7001", "1"}, true, ""}, {"drawn", {"10", "1"}, false, "not registered"},
        {"covered", {"1"}, true, ""},       {"covered", {"0"}, false, "covered, alpha 0.500000"},
    };
    ExpectAnswers(covered);
    // A hidden fade (the death's) or one faded out leaves the view clear.
    g_Fade.bHidden = 1;
    const ConditionCase hidden[] = {{"covered", {"0"}, true, ""}, {"covered", {"1"}, false, "clear"}};
    ExpectAnswers(hidden);
    g_Fade.bHidden = 0;
    g_Fade.fAlpha = 0.0f;
    // The same answers follow with the fade shown but its alpha at 0.
    ExpectAnswers(hidden);
    g_Fade = kept;
}

TEST_F(ScriptHooksTest, TheIntroStepOnlyWhileTheIntroSceneIsCurrent)
{
    // A freshly made intro scene is at step 0, which the intro condition reads only while
    // g_nCurScene is SCENE_INTRO.
    CIntroScene intro;
    const int kept = g_nCurScene;
    g_nCurScene = SCENE_INTRO;
    const ConditionCase current[] = {{"intro", {"0"}, true, ""}, {"intro", {"9"}, false, "step 0"}};
    ExpectAnswers(current);
    // The scene object outlives the intro; after it the step says nothing.
    g_nCurScene = SCENE_LOGIN;
    // The miss reports the current scene's number, 1 for SCENE_LOGIN.
    const ConditionCase after[] = {{"intro", {"0"}, false, "scene 1"}};
    ExpectAnswers(after);
    g_nCurScene = kept;
}

TEST_F(ScriptHooksTest, RectAnswersTheToolkitsRectangleOfAControl)
{
    RECT close{};
    // The expected text is built from the toolkit's own rectangle for control 0 of the inventory,
    // in the order left, top, right, bottom.
    ui->GetRegionData(WND_INVENTORY, 0, close);
    ASSERT_LT(close.left, close.right);
    char expected[96];
    std::snprintf(expected, sizeof expected, "rect WND_INVENTORY 0: %ld %ld %ld %ld", static_cast<long>(close.left),
                  static_cast<long>(close.top), static_cast<long>(close.right), static_cast<long>(close.bottom));
    EXPECT_EQ(AnswerScriptQuery("rect", {"WND_INVENTORY", "0"}), expected);
    // An unknown control or window answers none rather than malformed.
    EXPECT_EQ(AnswerScriptQuery("rect", {"WND_INVENTORY", "999"}), "rect WND_INVENTORY 999: none");
    EXPECT_EQ(AnswerScriptQuery("rect", {"WND_NO_SUCH", "0"}), "rect WND_NO_SUCH 0: none");
    // The buff icons' places, which are no controls.
    ASSERT_NE(g_LocalPlayer.pBuffList, nullptr);
    const QuorGameEngine::sRect icon = g_LocalPlayer.pBuffList->GetIconRect(1);
    ASSERT_LT(icon.left, icon.right);
    std::snprintf(expected, sizeof expected, "rect BUFF_ICON 1: %d %d %d %d", icon.left, icon.top, icon.right,
                  icon.bottom);
    // Buff icon 1 has a rectangle while icon 20 has none.
    EXPECT_EQ(AnswerScriptQuery("rect", {"BUFF_ICON", "1"}), expected);
    EXPECT_EQ(AnswerScriptQuery("rect", {"BUFF_ICON", "20"}), "rect BUFF_ICON 20: none");
}

// A 1024 x 768 screen and a camera two above the ground at (x, z), looking north.
void LookNorth(QuorGameEngine::CCamera& camera, float x, float z)
{
    // With a 1024 x 768 screen the middle is (512, 384), which the where and spot tests compare
    // against.
    QuorGameEngine::g_EngineInfo.wWidth = 1024;
    QuorGameEngine::g_EngineInfo.wHeight = 768;
    QuorGameEngine::BuildSinTable();
    camera.SetProjection(0.8f, 0.75f, 1.0f, 500.0f);
    // The eye at height 2 looks 10 toward smaller z, which the fixture's cell mapping makes the
    // direction of larger cell rows; up is +y.
    camera.SetView({x, 2.0f, z}, {x, 2.0f, z - 10.0f}, {0.0f, 1.0f, 0.0f});
    QuorGameEngine::g_pCurrentCamera = &camera;
}

TEST_F(ScriptHooksTest, WhereAnswersTheFeetAndTheHeadOnScreenAndNothingBehindTheCamera)
{
    // Before any camera is set the answer is none, not behind.
    EXPECT_EQ(AnswerScriptQuery("where", {"9"}), "where 9: none") << "no camera yet";
    // The engine info is saved since LookNorth overwrites the screen size.
    const auto screen = QuorGameEngine::g_EngineInfo;
    QuorGameEngine::CCamera camera;
    // Ten cells south of the monster, looking north along the cell column at head height.
    LookNorth(camera, 1003.0f, -988.0f);
    int feetX = 0, feetY = 0, headX = 0, headY = 0;
    const std::string answer = AnswerScriptQuery("where", {"9"});
    ASSERT_EQ(std::sscanf(answer.c_str(), "where 9: %d %d %d %d", &feetX, &feetY, &headX, &headY), 4) << answer;
    // The camera shares the monster's x, so its feet fall in the screen's middle column and its
    // head straight above them, at a smaller y.
    EXPECT_EQ(feetX, 512) << answer;
    EXPECT_EQ(headX, feetX) << answer;
    EXPECT_LT(headY, feetY) << "the head stands above the feet: " << answer;
    // Turned about, the monster lies behind the camera.
    camera.SetView({1003.0f, 2.0f, -988.0f}, {1003.0f, 2.0f, -978.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(AnswerScriptQuery("where", {"9"}), "where 9: behind");
    // An unregistered id answers none even with a camera set.
    EXPECT_EQ(AnswerScriptQuery("where", {"10"}), "where 10: none");
    QuorGameEngine::g_EngineInfo = screen;
}

TEST_F(ScriptHooksTest, SpotAnswersWhereACellsGroundLiesOnScreen)
{
    EXPECT_EQ(AnswerScriptQuery("spot", {"1002", "997", "0"}), "spot 1002 997 0: none") << "no camera yet";
    const auto screen = QuorGameEngine::g_EngineInfo;
    QuorGameEngine::CCamera camera;
    // Over the flat ground, looking north along the middle of the cell column 1003.
    LookNorth(camera, 1003.5f, -988.0f);
    int nearX = 0, nearY = 0, farX = 0, farY = 0, westX = 0, westY = 0;
    // Cell 992 lies at z -992, four ahead of the eye, and cell 997 nine ahead; both answers land
    // at x 512 although the eye stands at 1003.5, so a spot is taken at the middle of a cell's
    // width.
    const std::string nearer = AnswerScriptQuery("spot", {"1003", "992", "0"});
    const std::string farther = AnswerScriptQuery("spot", {"1003", "997", "0"});
    const std::string west = AnswerScriptQuery("spot", {"1001", "997", "0"});
    ASSERT_EQ(std::sscanf(nearer.c_str(), "spot 1003 992 0: %d %d", &nearX, &nearY), 2) << nearer;
    ASSERT_EQ(std::sscanf(farther.c_str(), "spot 1003 997 0: %d %d", &farX, &farY), 2) << farther;
    ASSERT_EQ(std::sscanf(west.c_str(), "spot 1001 997 0: %d %d", &westX, &westY), 2) << west;
    // The column's cells in the middle, below the horizon, the farther one nearer to it.
    EXPECT_EQ(nearX, 512) << nearer;
    EXPECT_EQ(farX, 512) << farther;
    // The ground lies below the eye at height 2, so every ground spot falls below the horizon row
    // 384, and a nearer one lower still.
    EXPECT_GT(farY, 384) << farther;
    EXPECT_GT(nearY, farY);
    // Looking north in the left-handed view, the smaller x lies to the right.
    EXPECT_GT(westX, farX) << west;
    EXPECT_EQ(westY, farY) << west;
    // Cell 980, at z -980, lies behind the eye at -988.
    EXPECT_EQ(AnswerScriptQuery("spot", {"1003", "980", "0"}), "spot 1003 980 0: behind");
    EXPECT_EQ(AnswerScriptQuery("spot", {"1003", "x", "0"}), "spot 1003 x 0: malformed");
    QuorGameEngine::g_EngineInfo = screen;
}

TEST_F(ScriptHooksTest, WeatherMarkerAndHoverNameTheWorldsStateAndSpotRaisesACell)
{
    CCharacter* monster = nullptr;
    // The monster is found by its id among the table's entries.
    for (const auto& [key, entry] : g_WorldObjectTable.GetEntries())
        if (entry->dwId == 9)
            monster = entry->pObject;
    ASSERT_NE(monster, nullptr);
    // Snow begun but no flake emitted yet: nothing falls.
    QuorGameEngine::g_RainSnow.Start(QuorGameEngine::CRainSnow::kSnow);
    // The marker sits at cell (1003, 998) by the same negated z, yet while the pad lock is off the
    // marker condition says no marker.
    g_ClickMarkerDecal.m_fX = 1003.0f;
    g_ClickMarkerDecal.m_fZ = -998.0f;
    const ConditionCase before[] = {
        {"weather", {"2"}, false, "weather 2, 0 falling"},
        {"marker", {"1003", "998"}, false, "no marker"},
        {"hover", {"9"}, false, "nothing"},
    };
    for (const ConditionCase& c : before) {
        const ScriptConditionAnswer answer = AskScriptCondition(c.name, c.arguments);
        EXPECT_EQ(answer.holds, c.holds) << c.name << " " << c.arguments[0];
        if (!c.holds) {
            EXPECT_EQ(answer.seen, c.seen) << c.name << " " << c.arguments[0];
        }
    }
    // After AllStop, weather 0 holds and a miss reports weather 0 with nothing falling.
    QuorGameEngine::g_RainSnow.AllStop();
    // The gamepad's lock shows the marker where it was placed; the mouse rests on the monster.
    g_bPadLockOn = 1;
    g_pHoverObject = monster;
    // The marker condition allows two cells either way: (1005, 996) is two off in each and holds,
    // while (1006, 998) is three off and misses.
    const ConditionCase after[] = {
        {"weather", {"0"}, true, ""},          {"weather", {"1"}, false, "weather 0, 0 falling"},
        {"marker", {"1005", "996"}, true, ""}, {"marker", {"1006", "998"}, false, "marker at cell 1003 998"},
        {"hover", {"monster:9"}, true, ""},    {"hover", {"7001"}, false, "hover 9, kind 3"},
    };
    for (const ConditionCase& c : after) {
        const ScriptConditionAnswer answer = AskScriptCondition(c.name, c.arguments);
        EXPECT_EQ(answer.holds, c.holds) << c.name << " " << c.arguments[0];
        if (!c.holds) {
            EXPECT_EQ(answer.seen, c.seen) << c.name << " " << c.arguments[0];
        }
    }
    // Both globals are reset so later tests find no lock and no hovered object.
    g_bPadLockOn = 0;
    g_pHoverObject = nullptr;

    // A cell's ground (height 0 without a map) straight ahead of the camera is the screen's
    // middle; raised, it stands higher on the screen; behind the camera it has no point.
    EXPECT_EQ(AnswerScriptQuery("spot", {"1003", "998", "2"}), "spot 1003 998 2: none") << "no camera yet";
    const auto screen = QuorGameEngine::g_EngineInfo;
    QuorGameEngine::g_EngineInfo.wWidth = 1024;
    QuorGameEngine::g_EngineInfo.wHeight = 768;
    QuorGameEngine::BuildSinTable();
    QuorGameEngine::CCamera camera;
    camera.SetProjection(0.8f, 0.75f, 1.0f, 500.0f);
    camera.SetView({1003.5f, 2.0f, -988.5f}, {1003.5f, 2.0f, -998.5f}, {0.0f, 1.0f, 0.0f});
    QuorGameEngine::g_pCurrentCamera = &camera;
    int x = 0, y = 0, groundY = 0;
    // Raised by 2, the cell's point stands at the eye's height on the line of sight, so it lands
    // within a pixel of the middle (512, 384); the ground point, 2 lower, falls more than 10 rows
    // below it.
    const std::string raised = AnswerScriptQuery("spot", {"1003", "998", "2"});
    ASSERT_EQ(std::sscanf(raised.c_str(), "spot 1003 998 2: %d %d", &x, &y), 2) << raised;
    EXPECT_NEAR(x, 512, 1) << raised;
    EXPECT_NEAR(y, 384, 1) << raised;
    const std::string ground = AnswerScriptQuery("spot", {"1003", "998", "0"});
    ASSERT_EQ(std::sscanf(ground.c_str(), "spot 1003 998 0: %d %d", &x, &groundY), 2) << ground;
    EXPECT_GT(groundY, y + 10) << ground;
    QuorGameEngine::g_EngineInfo = screen;
}

} // namespace
