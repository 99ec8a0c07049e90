#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MartialArtsFixture.h"
#include "MessageBuilder.h"
#include "handlers/CharacterDataHandlers.h"
#include "net/Packet.h"
#include "ui/UIButton.h"

namespace {

using namespace arts_test;

constexpr int kSoundPickUp = 50000556;
constexpr WORD kQuickslotSetRequest = 0x4431;

// Class 1's outer slots 1 (art 5) and 2 (art 6), inner slot 1 (art 20); templates of arts 5, 6,
// 20 (Soft Force slot 7), 21 (slot 8) and 150 (Five Elements, slot 0); rebirth arts 163 (slot 3)
// and 164 (slot 4) at levels 1 to 3.
class SkillListTest : public MartialArtsTest {
protected:
    void SetUp() override
    {
        MartialArtsTest::SetUp();
        if (HasFatalFailure())
            return;
        Load(g_idxOutMugongGum, IndexFileWriter(2, 0).AddRow({{1, 5}, {}}).AddRow({{2, 6}, {}}));
        Load(g_idxOutMugongYun, IndexFileWriter(2, 0).AddRow({{1, 6}, {}}));
        Load(g_idxInMugongGum, IndexFileWriter(2, 0).AddRow({{1, 20}, {}}));
        IndexFileWriter templ(kTemplateInts, 2);
        for (const auto& [id, slot, icon] : {std::tuple{5, 1, 1000}, std::tuple{6, 2, 1010}, std::tuple{20, 7, 1020},
                                             std::tuple{21, 8, 1030}, std::tuple{150, 0, 1336}})
            templ.AddRow({Ints(kTemplateInts, {{0, id}, {1, icon}, {3, 1}, {11, slot}}), {"text", "Art"}});
        Load(g_idxMugongTemplate, templ);
        IndexFileWriter rebirth(kRebirthInts, 2);
        for (const auto& [id, slot] : {std::pair{163, 3}, std::pair{164, 4}}) {
            for (int level = 1; level <= 3; ++level)
                rebirth.AddRow(
                    {Ints(kRebirthInts, {{0, id}, {1, level}, {2, 3000 + id}, {55, slot}}), {"r", "Rebirth"}});
        }
        Load(g_idxRebirthMugong, rebirth);
    }
    CSkillList& Skills() { return *g_LocalPlayer.pSkillList; }
};

TEST_F(SkillListTest, EachKindGoesToItsWindowSlot)
{
    Skills().SetSkill(20, 0, 1); // Soft Force slot 7: a button
    Skills().SetSkill(21, 0, 1); // slot 8: an icon
    Skills().SetSkill(150, 5, 3); // Five Elements: one texture per level
    Skills().SetSkill(5, 2, 1); // Hard Force slot 1
    Skills().SetSkill(163, 0, 2); // rebirth slot 3, first row of levels
    Skills().SetSkill(164, 0, 3); // rebirth slot 4, second row of levels
    auto* button = dynamic_cast<QuorGameEngine::CUIButton*>(Control(WND_SKILL_SOFT, 14));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetForcedState(), 0);
    EXPECT_EQ(TextureOf(WND_SKILL_SOFT, 15), 1030);
    EXPECT_EQ(TextureOf(WND_FIVE_ELEMENTS, 35), 1339);
    EXPECT_EQ(TextureOf(WND_SKILL_HARD, 36), 1000);
    EXPECT_EQ(TextureOf(WND_SKILL_REBIRTH, 22), 3163);
    EXPECT_EQ(TextOf(WND_SKILL_REBIRTH, 29), "2");
    EXPECT_EQ(TextureOf(WND_SKILL_REBIRTH, 23), 3164);
    EXPECT_EQ(TextOf(WND_SKILL_REBIRTH, 33), "3");
    EXPECT_EQ(TipOf(WND_SKILL_HARD, 36).title, "Art");
    EXPECT_EQ(TipOf(WND_SKILL_REBIRTH, 23).title, "Rebirth");
    // The force windows' levels wait for the refresh.
    EXPECT_EQ(TextOf(WND_SKILL_HARD, 24), "");
    EXPECT_EQ(TextOf(WND_SKILL_SOFT, 35), "");
    Skills().RefreshWindows();
    EXPECT_EQ(TextOf(WND_SKILL_HARD, 24), "1");
    EXPECT_EQ(TextOf(WND_SKILL_SOFT, 35), "1");
    EXPECT_EQ(TextOf(WND_SKILL_SOFT, 36), "1");
}

TEST_F(SkillListTest, ALaterKindPlacesTheArtButTheFirstKindStays)
{
    Skills().SetSkill(21, 0, 1);
    Skills().SetSkill(21, 3, 2);
    const sSkill* skill = Skills().FindSkill(21);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->byKind, 0);
    EXPECT_EQ(skill->byLevel, 2);
    EXPECT_EQ(TextureOf(WND_SKILL_HARD, 43), 1030); // placed as Hard Force slot 8
    Skills().RefreshWindows(); // the stored kind decides here
    EXPECT_EQ(TextOf(WND_SKILL_SOFT, 36), "2");
}

TEST_F(SkillListTest, ClassSkillIdsAndRebirthSlots)
{
    Skills().SetSkill(5, 2, 1);
    Skills().SetSkill(164, 0, 1);
    Skills().SetSkill(163, 0, 1);
    struct Case {
        BYTE cls, outer, slot;
        DWORD id;
    };
    const Case cases[] = {
        {1, 1, 1, 5}, // learned
        {1, 1, 2, 0}, // not learned
        {1, 1, 3, 0}, // no row
        {1, 0, 1, 0}, // the inner table's art 20, not learned
        {2, 1, 1, 0}, // class 2's art 6, not learned
        {0, 1, 1, 0}, // no class
        {5, 1, 1, 0},
    };
    for (const Case& c : cases) {
        g_LocalPlayer.byClass = c.cls;
        EXPECT_EQ(Skills().GetClassSkillId(c.outer, c.slot), c.id)
            << "class " << int(c.cls) << " outer " << int(c.outer) << " slot " << int(c.slot);
    }
    EXPECT_EQ(Skills().GetRebirthSkillAtSlot(4), 164u);
    EXPECT_EQ(Skills().GetRebirthSkillAtSlot(3), 163u);
    EXPECT_EQ(Skills().GetRebirthSkillAtSlot(5), 0u);
}

class PickUpTest : public SkillListTest {
protected:
    void SetUp() override
    {
        SkillListTest::SetUp();
        if (HasFatalFailure())
            return;
        Skills().SetSkill(5, 2, 1);
        Skills().SetSkill(164, 0, 1);
        Skills().SetSkill(163, 0, 1);
        sounds().clear();
    }
    DWORD Held() const { return g_LocalPlayer.pHeldItem->dwSkillId; }
};

TEST_F(PickUpTest, OnlyLearnedArtsOfTheHardForceAndRebirthWindowsComeUp)
{
    ui->Show(WND_SKILL_HARD, -1);
    MouseOn(WND_SKILL_HARD, 37); // slot 2: art 6, not learned
    Skills().PickUpSkill();
    EXPECT_EQ(Held(), 0u);
    EXPECT_TRUE(sounds().empty());
    MouseOn(WND_SKILL_HARD, 36);
    Skills().PickUpSkill();
    EXPECT_EQ(Held(), 5u);
    EXPECT_EQ(sounds(), std::vector<int>{kSoundPickUp});
    g_LocalPlayer.pHeldItem->Cancel();

    ui->Hide(WND_SKILL_HARD, -1);
    ui->Show(WND_SKILL_REBIRTH, -1);
    MouseOn(WND_SKILL_REBIRTH, 22); // slot 3 cannot be picked up
    Skills().PickUpSkill();
    EXPECT_EQ(Held(), 0u);
    MouseOn(WND_SKILL_REBIRTH, 23); // slot 4
    Skills().PickUpSkill();
    EXPECT_EQ(Held(), 164u);
    // The soft force window offers nothing.
    g_LocalPlayer.pHeldItem->Cancel();
    ui->Hide(WND_SKILL_REBIRTH, -1);
    ui->Show(WND_SKILL_SOFT, -1);
    MouseOn(WND_SKILL_SOFT, 15);
    Skills().PickUpSkill();
    EXPECT_EQ(Held(), 0u);
}

TEST_F(PickUpTest, DropOnASlotAsksForItAndTheAnswerShowsItAndFreesTheMouse)
{
    g_LocalPlayer.pHeldItem->HoldSkill(5);
    g_LocalPlayer.pQuickSlotBar->byPage = 1;
    MouseOn(WND_MAIN_BAR, 24);
    g_LocalPlayer.DropSkillOnQuickSlot();
    ExpectOneMessage(kQuickslotSetRequest, requests_test::Hex("05 00 00 00 08"));
    EXPECT_EQ(Held(), 5u); // held until the server answers

    // The answer: result 0, slot 8, art 5.
    CPacket packet;
    quortest::MessageBuilder().u8(0).u8(8).u32(5).Frame(packet, 0x4432);
    OnQuickslotSet(&packet);
    EXPECT_EQ(Held(), 0u);
    EXPECT_EQ(g_LocalPlayer.pQuickSlotBar->values[7], 5u);
    EXPECT_EQ(TextureOf(WND_MAIN_BAR, 24), 1000);
    EXPECT_EQ(TipOf(WND_MAIN_BAR, 24).title, "Art");
}

TEST_F(PickUpTest, DroppedElsewhereTheArtIsLetGoWithItsSound)
{
    g_LocalPlayer.pHeldItem->HoldSkill(5);
    sounds().clear();
    MouseOn(WND_MAIN_BAR, 21); // the selected slot's icon is no slot
    g_LocalPlayer.DropSkillOnQuickSlot();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(Held(), 0u);
    EXPECT_EQ(sounds(), std::vector<int>{kSoundPickUp});
}

} // namespace
