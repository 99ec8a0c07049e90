/*
 * Tests the five-elements handlers: each test frames a MessageBuilder body into a CPacket, passes
 * it to a handler and checks the effects on the local player, window texts and pictures, forced
 * buttons, notes and the global charge countdown. SetUp puts each element at 7, the skill at 3 and
 * all charge state at zero. The table-driven tests also reset, before each case, whatever that
 * case may change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../interface/MartialArtsFixture.h"
#include "MessageBuilder.h"
#include "handlers/FiveElementsHandlers.h"
#include "interface/Countdown.h"
#include "net/Packet.h"
#include "ui/UIButton.h"

namespace {

using arts_test::MartialArtsTest;
using quortest::MessageBuilder;
using Notes = std::vector<std::pair<std::string, int>>;

class FiveElementsHandlersTest : public MartialArtsTest {
protected:
    void SetUp() override
    {
        MartialArtsTest::SetUp();
        if (HasFatalFailure())
            return;
        CLocalPlayer& p = g_LocalPlayer;
        for (WORD& value : p.wFiveElement)
            value = 7;
        p.wFiveElementSkill = 3;
        p.byChargePoints = 0;
        p.bChargeReady = 0;
        g_ChargeCountdown = CCountdown{};
    }
    void TearDown() override
    {
        // The countdown is global, so resetting it here keeps a countdown started by the release
        // test out of later tests.
        g_ChargeCountdown = CCountdown{};
        MartialArtsTest::TearDown();
    }
    // Handlers return 1 even for short or refused bodies, so only the effects show what a message
    // did.
    static void Handle(int (*handler)(CPacket*), const MessageBuilder& body)
    {
        CPacket packet;
        body.Frame(packet, 0x3B00);
        EXPECT_EQ(handler(&packet), 1);
    }
    // -99 marks a missing or non-button control, a value no case expects, so such a control cannot
    // pass as -1 (not forced).
    int Forced(int wnd, int ctrl)
    {
        auto* button = dynamic_cast<QuorGameEngine::CUIButton*>(Control(wnd, ctrl));
        return button != nullptr ? button->GetForcedState() : -99;
    }
    std::vector<WORD> Elements() const
    {
        return {std::begin(g_LocalPlayer.wFiveElement), std::end(g_LocalPlayer.wFiveElement)};
    }
};

TEST_F(FiveElementsHandlersTest, TrainingStoresAndShowsOnlyElementsOneToFive)
{
    struct Case {
        BYTE element;
        std::vector<WORD> values;
        WORD skill;
        const char* shown; // on control 29 + element
    };
    // Element 1 stores 120 at index 0 and shows it on control 30, and element 5 stores it at index
    // 4 and shows it on control 34; elements 0, 6 and 255 change nothing.
    const Case cases[] = {
        {1, {120, 7, 7, 7, 7}, 9, "120"},   {5, {7, 7, 7, 7, 120}, 9, "120"},
        {0, {7, 7, 7, 7, 7}, 3, nullptr}, // mended: would write before the five values
        {6, {7, 7, 7, 7, 7}, 3, nullptr}, // mended: past them, onto another control
        {255, {7, 7, 7, 7, 7}, 3, nullptr},
    };
    for (const Case& c : cases) {
        for (WORD& value : g_LocalPlayer.wFiveElement)
            value = 7;
        g_LocalPlayer.wFiveElementSkill = 3;
        // Control 35 is 29 + 6, where element 6 would land, so its text must stay "icon" in every
        // case.
        ui->SetString(WND_FIVE_ELEMENTS, 35, "icon", 0);
        Handle(OnFiveElementsTrain, MessageBuilder().u8(0).u8(c.element).u16(120).u16(9));
        EXPECT_EQ(Elements(), c.values) << int(c.element);
        EXPECT_EQ(g_LocalPlayer.wFiveElementSkill, c.skill) << int(c.element);
        if (c.shown != nullptr) {
            EXPECT_EQ(TextOf(WND_FIVE_ELEMENTS, 29 + c.element), c.shown);
            EXPECT_EQ(TextOf(WND_FIVE_ELEMENTS, 18), "9");
        }
        EXPECT_EQ(TextOf(WND_FIVE_ELEMENTS, 35), "icon");
    }
    // These three nonzero results give two notes, both in colour 2.
    Handle(OnFiveElementsTrain, MessageBuilder().u8(1));
    Handle(OnFiveElementsTrain, MessageBuilder().u8(3));
    Handle(OnFiveElementsTrain, MessageBuilder().u8(2));
    Handle(OnFiveElementsTrain, MessageBuilder().u8(0).u8(2).u16(5)); // short: nothing
    EXPECT_EQ(notes(), (Notes{{"Need more Five Elements training", 2}, {"Already trained", 2}}));
    // Element 2 is index 1, so this shows that the cut body naming element 2 stored nothing.
    EXPECT_EQ(g_LocalPlayer.wFiveElement[1], 7);
}

TEST_F(FiveElementsHandlersTest, UseForcesTheElementInUseAndThePicture)
{
    struct Case {
        BYTE element, active;
        int pressed; // control, 0 none
        int picture;
    };
    // Element 3 forces control 10, so elements 1 to 5 use controls 8 to 12; element 7 forces no
    // control yet still gets picture 1536, so the picture follows the active byte alone.
    const Case cases[] = {{3, 1, 10, 1536}, {0, 0, 0, 1535}, {7, 1, 0, 1536}};
    for (const Case& c : cases) {
        // Forcing each button to 2 first proves that the handler returns the buttons not in use to
        // -1.
        for (int ctrl = 8; ctrl <= 12; ++ctrl)
            ui->SetData(WND_FIVE_ELEMENTS, ctrl, QuorGameEngine::UISET_STATE, 2, 0, 0);
        Handle(OnFiveElementsUse, MessageBuilder().u8(0).u8(c.element).u8(c.active));
        for (int ctrl = 8; ctrl <= 12; ++ctrl)
            EXPECT_EQ(Forced(WND_FIVE_ELEMENTS, ctrl), ctrl == c.pressed ? 2 : -1)
                << "element " << int(c.element) << " control " << ctrl;
        EXPECT_EQ(TextureOf(WND_MAIN_BAR, 2), c.picture);
    }
    EXPECT_EQ(Forced(WND_FIVE_ELEMENTS, 13), -1) << "the stop button is no element";
    for (BYTE result = 1; result <= 5; ++result)
        Handle(OnFiveElementsUse, MessageBuilder().u8(result));
    EXPECT_EQ(notes(), (Notes{{"Using Five Elements", 2},
                              {"Unable to use", 2},
                              {"There is no Five Elements you are using.", 2},
                              {"You cannot stop Five Elements now.", 2}}));
}

TEST_F(FiveElementsHandlersTest, PointsShowTheirMarkersAndTheReleaseButtonAtFive)
{
    struct Case {
        BYTE points;
        int markers;
        bool ready;
    };
    // Three points show three markers; five or more, 255 included, show all five and set ready;
    // zero shows none.
    const Case cases[] = {{3, 3, false}, {5, 5, true}, {255, 5, true}, {0, 0, false}};
    ui->Show(WND_MAIN_BAR, -1);
    for (const Case& c : cases) {
        g_LocalPlayer.bChargeReady = 0;
        Handle(OnFiveElementsPoints, MessageBuilder().u8(c.points));
        // The count is kept as received, 255 included, even though the markers stop at five.
        EXPECT_EQ(g_LocalPlayer.byChargePoints, c.points);
        EXPECT_EQ(g_LocalPlayer.bChargeReady, c.ready ? 1 : 0);
        EXPECT_EQ(Shown(WND_CHARGE_READY), c.ready) << int(c.points);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(ui->IsShow(WND_MAIN_BAR, 27 + i), i < c.markers) << int(c.points) << " marker " << i;
    }
    Handle(OnFiveElementsPoints, MessageBuilder()); // empty: nothing
    EXPECT_EQ(g_LocalPlayer.byChargePoints, 0);
}

TEST_F(FiveElementsHandlersTest, ReleaseStartsTheCountdownOnSuccessOnly)
{
    Handle(OnFiveElementsPoints, MessageBuilder().u8(5));
    // Result 1 is a refusal: ready stays set, no countdown starts and the ready window stays
    // shown.
    Handle(OnFiveElementsRelease, MessageBuilder().u8(1));
    EXPECT_EQ(g_LocalPlayer.bChargeReady, 1);
    EXPECT_EQ(g_ChargeCountdown.bActive, 0);
    EXPECT_TRUE(Shown(WND_CHARGE_READY));
    // Result 0 clears ready, starts the countdown with interval 12000 and count 5, and hides the
    // ready window.
    Handle(OnFiveElementsRelease, MessageBuilder().u8(0));
    EXPECT_EQ(g_LocalPlayer.bChargeReady, 0);
    EXPECT_EQ(g_ChargeCountdown.bActive, 1);
    EXPECT_EQ(g_ChargeCountdown.dwInterval, 12000u);
    EXPECT_EQ(g_ChargeCountdown.nCount, 5);
    EXPECT_FALSE(Shown(WND_CHARGE_READY));
}

TEST_F(FiveElementsHandlersTest, ValuesAddTrainingAndStatPoints)
{
    g_LocalPlayer.wSkillPoints = 10;
    g_LocalPlayer.wStatPoints = 4;
    // The first byte is added to the skill points and the second to the stat points: 10 + 3 = 13
    // and 4 + 2 = 6.
    Handle(OnFiveElementsValue, MessageBuilder().u8(3).u8(2));
    EXPECT_EQ(g_LocalPlayer.wSkillPoints, 13);
    EXPECT_EQ(g_LocalPlayer.wStatPoints, 6);
    Handle(OnFiveElementsValue, MessageBuilder().u8(0)); // short: the second byte stays 0
    EXPECT_EQ(g_LocalPlayer.wSkillPoints, 13);
    EXPECT_EQ(g_LocalPlayer.wStatPoints, 6);
}

} // namespace
