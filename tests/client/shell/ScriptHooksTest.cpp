// The input script's state conditions and queries over the demo layout's windows, a bag with an
// item, and a registry of a monster, a ground item and the own character: each condition held
// and missed, and what a missed one says it saw.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../interface/GameWindowsFixture.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/SysMsgList.h"
#include "interface/WindowIds.h"
#include "shell/ScriptHooks.h"
#include "world/PlayerControlState.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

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
        ASSERT_EQ(g_LocalPlayer.Container(0)->SetItem(12, ring), 1);
        Add(7001, OBJ_PLAYER, 1000.0f, 1000.0f);
        Add(9, OBJ_MONSTER, 1003.0f, 998.0f)->wGauge = 40;
        auto* dropped = new sItem();
        dropped->dwUid = 9015;
        CCharacter* ground = Add(20, OBJ_ITEM, 1001.0f, 1001.0f);
        ground->pUserData = dropped;
        ground->pfnFreeUserData = [](void* data) {
            delete static_cast<sItem*>(data);
            return 1;
        };
    }
    void TearDown() override
    {
        g_WorldObjectTable.RemoveAll();
        g_dwTargetId = 0;
        QuorGameEngine::g_pCurrentCamera = nullptr;
        GameWindowsTest::TearDown();
    }
    CCharacter* Add(DWORD id, BYTE kind, float cellX, float cellY)
    {
        auto* object = new CCharacter();
        object->byKind = kind;
        object->vPos = {cellX, 0.0f, -cellY};
        EXPECT_NE(g_WorldObjectTable.Add(id, kind, object), nullptr);
        return object;
    }
};

struct ConditionCase {
    const char* name;
    std::vector<std::string> arguments;
    bool holds;
    const char* seen; // what a miss says; "" where a held condition says nothing of interest
};

TEST_F(ScriptHooksTest, StateConditionsHoldOnTheGamesStateAndAMissNamesWhatItSaw)
{
    g_dwTargetId = 9;
    auto* equipment = dynamic_cast<CItemSlotList*>(g_LocalPlayer.Container(2));
    ASSERT_NE(equipment, nullptr);
    equipment->bBlinkOn = 1;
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
        std::string line = c.name;
        for (const std::string& argument : c.arguments)
            line += " " + argument;
        const ScriptConditionAnswer answer = AskScriptCondition(c.name, c.arguments);
        EXPECT_EQ(answer.holds, c.holds) << line;
        if (!c.holds) {
            EXPECT_EQ(answer.seen, c.seen) << line;
        }
    }
}

TEST_F(ScriptHooksTest, WindowsByNameOrNumberAndAControlsTextWithItsBlanksEscaped)
{
    ui->Show(WND_INVENTORY, -1);
    ui->SetString(WND_NOTICE_OK, 2, "Ok then", 0);
    g_LocalPlayer.pSysMsgList[1]->Clear();
    g_LocalPlayer.pSysMsgList[2]->Clear();
    g_LocalPlayer.pSysMsgList[1]->Add(0, "You did not win.", 2);
    g_LocalPlayer.pSysMsgList[1]->Add(0, "Congratulations! You have won 1,000", 0);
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
    };
    for (const ConditionCase& c : cases) {
        const ScriptConditionAnswer answer = AskScriptCondition(c.name, c.arguments);
        EXPECT_EQ(answer.holds, c.holds) << c.name << " " << c.arguments[0] << " " << c.arguments.back();
        if (!c.holds) {
            EXPECT_EQ(answer.seen, c.seen) << c.name << " " << c.arguments.back();
        }
    }
}

TEST_F(ScriptHooksTest, RectAnswersTheToolkitsRectangleOfAControl)
{
    RECT close{};
    ui->GetRegionData(WND_INVENTORY, 0, close);
    ASSERT_LT(close.left, close.right);
    char expected[96];
    std::snprintf(expected, sizeof expected, "rect WND_INVENTORY 0: %ld %ld %ld %ld", static_cast<long>(close.left),
                  static_cast<long>(close.top), static_cast<long>(close.right), static_cast<long>(close.bottom));
    EXPECT_EQ(AnswerScriptQuery("rect", {"WND_INVENTORY", "0"}), expected);
    EXPECT_EQ(AnswerScriptQuery("rect", {"WND_INVENTORY", "999"}), "rect WND_INVENTORY 999: none");
    EXPECT_EQ(AnswerScriptQuery("rect", {"WND_NO_SUCH", "0"}), "rect WND_NO_SUCH 0: none");
}

TEST_F(ScriptHooksTest, WhereAnswersTheFeetAndTheHeadOnScreenAndNothingBehindTheCamera)
{
    EXPECT_EQ(AnswerScriptQuery("where", {"9"}), "where 9: none") << "no camera yet";
    const auto screen = QuorGameEngine::g_EngineInfo;
    QuorGameEngine::g_EngineInfo.wWidth = 1024;
    QuorGameEngine::g_EngineInfo.wHeight = 768;
    QuorGameEngine::BuildSinTable();
    QuorGameEngine::CCamera camera;
    camera.SetProjection(0.8f, 0.75f, 1.0f, 500.0f);
    // Ten cells south of the monster, looking north along the cell column at head height.
    camera.SetView({1003.0f, 2.0f, -988.0f}, {1003.0f, 2.0f, -998.0f}, {0.0f, 1.0f, 0.0f});
    QuorGameEngine::g_pCurrentCamera = &camera;
    int feetX = 0, feetY = 0, headX = 0, headY = 0;
    const std::string answer = AnswerScriptQuery("where", {"9"});
    ASSERT_EQ(std::sscanf(answer.c_str(), "where 9: %d %d %d %d", &feetX, &feetY, &headX, &headY), 4) << answer;
    EXPECT_EQ(feetX, 512) << answer;
    EXPECT_EQ(headX, feetX) << answer;
    EXPECT_LT(headY, feetY) << "the head stands above the feet: " << answer;
    // Turned about, the monster lies behind the camera.
    camera.SetView({1003.0f, 2.0f, -988.0f}, {1003.0f, 2.0f, -978.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(AnswerScriptQuery("where", {"9"}), "where 9: behind");
    EXPECT_EQ(AnswerScriptQuery("where", {"10"}), "where 10: none");
    QuorGameEngine::g_EngineInfo = screen;
}

} // namespace
