/*
 * Calls the martial-art, five-elements, status and charge-ready event handlers directly with
 * control ids, and checks what each one sends to the server, which sounds it plays and which
 * windows it shows or hides. The fixture captures sends and sounds. SetUp loads one class's outer
 * and inner art tables but puts only arts 5 and 20 into the skill list, so one learn slot of each
 * kind is learned and the next is not. Each table case clears both captures before its call, so
 * its checks see that call alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MartialArtsFixture.h"
#include "data/ClientApp.h"
#include "interface/OptionSave.h"
#include "interface/windows/ChargeReadyWindow.h"
#include "interface/windows/FiveElementsWindow.h"
#include "interface/windows/SkillWindow.h"
#include "interface/windows/StatusWindow.h"
#include "net/Opcodes.h"
#include "requests/Requests.h"
#include "ui/UIButton.h"

namespace {

using namespace arts_test;
using requests_test::Hex;

// Sound id a learn button is expected to play when its request goes out.
constexpr int kClick = 50000556;

// Class 1's outer slot 1 holds art 5 (learned), slot 2 art 6 (not learned); its inner slot 1 art
// 20 (learned).
class MartialArtWindowEventsTest : public MartialArtsTest {
protected:
    void SetUp() override
    {
        MartialArtsTest::SetUp();
        if (HasFatalFailure())
            return;
        // Two outer rows give slot 2 a real art, so its button fails because the art is unlearned
        // rather than because the slot is empty.
        Load(g_idxOutMugongGum, IndexFileWriter(2, 0).AddRow({{1, 5}, {}}).AddRow({{2, 6}, {}}));
        Load(g_idxInMugongGum, IndexFileWriter(2, 0).AddRow({{1, 20}, {}}));
        // Art 6 is left out of the skill list, which makes outer slot 2 the not-learned case.
        g_LocalPlayer.pSkillList->SetSkill(5, 2, 1);
        g_LocalPlayer.pSkillList->SetSkill(20, 0, 1);
        // Starts at 2 so the do-not-attack test can see the handler set 1.
        g_GameOption.byNoAttackMode = 2;
        // Clears any sound made while the tables and skills were being set up.
        sounds().clear();
    }
};

TEST_F(MartialArtWindowEventsTest, ClicksSendTheirRequests)
{
    struct Case {
        void (*handler)(int);
        int control;
        WORD opcode; // 0: nothing sent
        const char* body;
        bool click;
    };
    // Learn bodies are the art id as a 4-byte little-endian value: 5 gives 05 00 00 00, and 20
    // (0x14) gives 14 00 00 00. Five-elements controls 8 to 12 send use with elements 1 to 5, and
    // controls 25 to 29 send train with 1 to 5. Status controls 18 to 21 send a stat byte and then
    // 01. Only the two accepted learn clicks expect a sound.
    const Case cases[] = {
        {OnSkillHardEvent, 48, CS_SKILL_LEARN, "05 00 00 00", true}, // slot 1
        {OnSkillHardEvent, 49, 0, "", false}, // slot 2: not learned
        {OnSkillHardEvent, 60, 0, "", false},
        {OnSkillHardEvent, 20, 0, "", false}, // below the learn buttons: a byte past every slot
        {OnSkillSoftEvent, 38, CS_SKILL_LEARN, "14 00 00 00", true},
        {OnSkillSoftEvent, 39, 0, "", false},
        {OnSkillSoftEvent, 5, 0, "", false},
        {OnFiveElementsEvent, 8, CS_FIVE_ELEMENTS_USE, "01", false},
        {OnFiveElementsEvent, 12, CS_FIVE_ELEMENTS_USE, "05", false},
        {OnFiveElementsEvent, 13, CS_FIVE_ELEMENTS_STOP, "", false},
        {OnFiveElementsEvent, 25, CS_FIVE_ELEMENTS_TRAIN, "01", false},
        {OnFiveElementsEvent, 29, CS_FIVE_ELEMENTS_TRAIN, "05", false},
        {OnFiveElementsEvent, 30, 0, "", false},
        {OnStatusEvent, 18, CS_STAT_RAISE, "02 01", false},
        {OnStatusEvent, 19, CS_STAT_RAISE, "03 01", false},
        {OnStatusEvent, 20, CS_STAT_RAISE, "01 01", false},
        {OnStatusEvent, 21, CS_STAT_RAISE, "04 01", false},
        {OnStatusEvent, 22, 0, "", false},
        {OnChargeReadyEvent, 0, CS_FIVE_ELEMENTS_RELEASE, "", false},
        {OnChargeReadyEvent, 1, 0, "", false},
    };
    for (const Case& c : cases) {
        messages().clear();
        sounds().clear();
        // The trace is declared after the call, but it still labels every expectation that follows
        // in this iteration.
        c.handler(c.control);
        SCOPED_TRACE("control " + std::to_string(c.control));
        if (c.opcode == 0)
            EXPECT_TRUE(messages().empty());
        else
            ExpectOneMessage(c.opcode, Hex(c.body));
        // The whole sound list is compared, so an extra or repeated sound also fails the case.
        EXPECT_EQ(sounds(), c.click ? std::vector<int>{kClick} : std::vector<int>{});
    }
}

TEST_F(MartialArtWindowEventsTest, DoNotAttackChoicePressesOneButtonAndTellsTheServer)
{
    // Presses the two neighbouring choices first, so the checks below show that choosing control 7
    // releases them.
    ui->SetData(WND_SKILL_HARD, 6, QuorGameEngine::UISET_STATE, 2, 0, 0);
    ui->SetData(WND_SKILL_HARD, 8, QuorGameEngine::UISET_STATE, 2, 0, 0);
    OnSkillHardEvent(7);
    EXPECT_EQ(g_GameOption.byNoAttackMode, 1);
    EXPECT_EQ(Forced(WND_SKILL_HARD, 6), -1);
    EXPECT_EQ(Forced(WND_SKILL_HARD, 7), 2);
    EXPECT_EQ(Forced(WND_SKILL_HARD, 8), -1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].opcode, CS_OPTIONS_SAVE);
    ASSERT_GE(messages()[0].body.size(), 8u);
    // Byte 7 of the saved options carries the new mode, which is 1 here.
    EXPECT_EQ(messages()[0].body[7], 1) << "the do-not-attack byte";
}

TEST_F(MartialArtWindowEventsTest, TabsAndCloseButtons)
{
    // Each tab button opens the named window; the calls below walk hard to soft, soft to five
    // elements and five elements to hard, then go round the other way.
    OnSkillHardEvent(61);
    EXPECT_TRUE(Shown(WND_SKILL_SOFT));
    OnSkillSoftEvent(6);
    EXPECT_TRUE(Shown(WND_FIVE_ELEMENTS));
    EXPECT_FALSE(Shown(WND_SKILL_SOFT));
    OnFiveElementsEvent(49);
    EXPECT_TRUE(Shown(WND_SKILL_HARD));
    OnSkillHardEvent(62);
    EXPECT_TRUE(Shown(WND_FIVE_ELEMENTS));
    OnFiveElementsEvent(50);
    EXPECT_TRUE(Shown(WND_SKILL_SOFT));
    OnSkillSoftEvent(4);
    EXPECT_TRUE(Shown(WND_SKILL_HARD));

    // The status window starts at x 500 so the later check can see that it moved to x 740 or more
    // once the skill window closed.
    ui->Show(WND_STATUS, -1);
    ui->SetPosition(WND_STATUS, 500, 0);
    OnSkillHardEvent(1);
    EXPECT_FALSE(Shown(WND_SKILL_HARD));
    EXPECT_TRUE(Shown(WND_GAME_TIME));
    RECT at{};
    ui->GetRegionData(WND_STATUS, 0, at);
    EXPECT_GE(at.left, 740);
    // Control 2 of the status window closes it.
    OnStatusEvent(2);
    EXPECT_FALSE(Shown(WND_STATUS));
}

} // namespace
