// The character screens' window handlers against the real select scene and UI manager.
#include <gtest/gtest.h>

#include <vector>

#include "CharSelectFixture.h"
#include "QuorGameEngine/RainSnow.h"
#include "data/ClientOptions.h"
#include "handlers/CharWindowEvents.h"
#include "handlers/UIEventTable.h"
#include "interface/UIEventHandlers.h"
#include "interface/WindowIds.h"
#include "net/Opcodes.h"
#include "win32/Window.h"
#include "world/GameCamera.h"
#include "world/WorldGlobals.h"

namespace {

using CharWindowEventsTest = quortest::CharSelectFixture;

TEST_F(CharWindowEventsTest, TheArrowsStepTheSlotOrTheClassWithTheirWrap)
{
    struct Case {
        BYTE mode;
        int count;
        int before;
        int control;
        int after;
    };
    const std::vector<Case> cases = {
        // select view: slots wrap at the character count
        {kCharSelectSelectMode, 2, 0, 0, 1},
        {kCharSelectSelectMode, 2, 1, 1, 0},
        {kCharSelectSelectMode, 3, 1, 1, 2},
        {kCharSelectSelectMode, 3, 2, 0, 1},
        {kCharSelectSelectMode, 3, 2, 7, 2},
        // a list of five: no slot beyond the three is shown, the slot stays
        {kCharSelectSelectMode, 5, 0, 0, 0},
        {kCharSelectSelectMode, 5, 2, 1, 2},
        // create view: classes 1 to 4
        {kCharSelectCreateMode, 2, 1, 0, 4},
        {kCharSelectCreateMode, 2, 4, 1, 1},
        {kCharSelectCreateMode, 2, 2, 1, 3},
        {kCharSelectCreateMode, 2, 3, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " count " << c.count << " from " << c.before << " control "
                                        << c.control);
        GiveCharacters(c.count);
        scene->byMode = c.mode;
        scene->byCurSlot = static_cast<BYTE>(c.mode == kCharSelectSelectMode ? c.before : 0);
        scene->byCreateClass = static_cast<BYTE>(c.mode == kCharSelectCreateMode ? c.before : 1);
        OnSelectPanelEvent(c.control);
        EXPECT_EQ(c.mode == kCharSelectSelectMode ? scene->byCurSlot : scene->byCreateClass, c.after);
    }
}

TEST_F(CharWindowEventsTest, GameStartEntersTheWorldWithTheSlotsCharacter)
{
    GiveCharacters(2);
    scene->byMode = kCharSelectSelectMode;
    scene->byCurSlot = 1;
    g_bCameraLocked = 1;
    g_ClientApp.dwSessionId = 0x0A0B0C0D;
    g_strChannelName = "Channel 3";
    g_GameOption.fViewDistance = 5.0f;
    g_MapRenderInfo.wViewRange = 1;
    g_LocalPlayer.byChargePoints = 4;
    g_LocalPlayer.bChargeReady = 1;
    manager->Show(WND_MAIN_BAR, -1);
    manager->Show(WND_CHARGE_READY, -1);
    QuorGameEngine::g_RainSnow.Start(2);

    OnCharSelectEvent(1);

    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].opcode, CS_ENTER_WORLD);
    EXPECT_EQ(Sent()[0].body, (std::vector<BYTE>{101, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_TRUE(manager->IsInFrontList(WND_LOADING));
    EXPECT_EQ(g_bCameraLocked, 0);
    EXPECT_EQ(Text(WND_EXIT_MENU, 2), "Connection Channel : Channel 3");
    EXPECT_EQ(g_MapRenderInfo.wViewRange, ViewRangeForDistance(5.0f));
    EXPECT_EQ(QuorGameEngine::g_RainSnow.GetType(), 0);
    for (int control = 27; control <= 31; ++control)
        EXPECT_FALSE(Shown(WND_MAIN_BAR, control)) << control;
    EXPECT_FALSE(Shown(WND_CHARGE_READY));
    EXPECT_EQ(g_LocalPlayer.byChargePoints, 0);
    EXPECT_EQ(g_LocalPlayer.bChargeReady, 0);
}

TEST_F(CharWindowEventsTest, GameStartOnAnEmptySlotOnlySounds)
{
    struct Case {
        int count;
        int slot;
    };
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{5, 2 + 1}}) {
        SCOPED_TRACE(c.count);
        GiveCharacters(c.count);
        scene->byCurSlot = static_cast<BYTE>(c.slot);
        g_bCameraLocked = 1;
        g_MapRenderInfo.wViewRange = 7;
        Sent().clear();
        OnCharSelectEvent(1);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(g_bCameraLocked, 1);
        EXPECT_EQ(g_MapRenderInfo.wViewRange, 7);
        EXPECT_FALSE(Shown(WND_LOADING));
    }
}

TEST_F(CharWindowEventsTest, CreateButtonRefusedAtThreeCharacters)
{
    GiveCharacters(3);
    scene->byMode = kCharSelectSelectMode;
    OnCharSelectEvent(0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].first, "Unable to create an additional character");
    EXPECT_EQ(scene->byMode, kCharSelectSelectMode);
}

TEST_F(CharWindowEventsTest, LogoutButtonsSendTheirMode)
{
    struct Case {
        int button;
        std::vector<BYTE> body;
        bool closes;
    };
    const std::vector<Case> cases = {{2, {1, 1}, false}, {3, {1, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        GiveCharacters(1);
        scene->byMode = kCharSelectSelectMode;
        Sent().clear();
        MSG drained{};
        while (PeekMessageA(&drained, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {}
        OnCharSelectEvent(c.button);
        ASSERT_EQ(Sent().size(), 1u);
        EXPECT_EQ(Sent()[0].opcode, CS_LOGOUT);
        EXPECT_EQ(Sent()[0].body, c.body);
        MSG msg{};
        EXPECT_EQ(PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE) != 0, c.closes);
    }
}

TEST_F(CharWindowEventsTest, DroppingThePickRestoresTheButtonsAndBacksOut)
{
    struct Case {
        int count;
        bool createShown;
    };
    for (const Case c : {Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.count);
        GiveCharacters(c.count);
        scene->byMode = kCharSelectSelectMode;
        scene->bSlotPicked = 1;
        scene->nTurnPhase = 2;
        manager->Show(WND_CHAR_SELECT, -1);
        manager->Show(WND_CHAR_INFO, -1);
        g_GameCamera.fTargetPitch = 0.0f;
        OnCharSelectEvent(0);
        EXPECT_FALSE(Shown(WND_CHAR_INFO));
        EXPECT_EQ(Shown(WND_CHAR_SELECT, 0), c.createShown);
        EXPECT_FALSE(Shown(WND_CHAR_SELECT, 1));
        EXPECT_TRUE(Shown(WND_CHAR_SELECT, 2));
        EXPECT_EQ(Text(WND_CHAR_SELECT, 3), "Exit Game");
        EXPECT_EQ(scene->nTurnPhase, 3);
        EXPECT_FLOAT_EQ(g_GameCamera.fTargetPitch, -0.43633234f);
    }
}

TEST_F(CharWindowEventsTest, TheTableHoldsThePanelAndTheSelectWindow)
{
    g_UIEventHandlerMap.clear();
    RegisterUIEventHandlers();
    EXPECT_EQ(g_UIEventHandlerMap.at(WND_SELECT_PANEL), &OnSelectPanelEvent);
    EXPECT_EQ(g_UIEventHandlerMap.at(WND_CHAR_SELECT), &OnCharSelectEvent);
    EXPECT_TRUE(g_UIEventHandlerMap.contains(WND_CHAR_INFO));
    EXPECT_TRUE(g_UIEventHandlerMap.contains(WND_NOTICE_OK));
    g_UIEventHandlerMap.clear();
}

} // namespace
