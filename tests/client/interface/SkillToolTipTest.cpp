/*
 * Tests the skill-list tooltip builders by loading in-memory template, list and rebirth tables,
 * setting the local player's stats and learned skills, and then calling SetSkillToolTip,
 * SetFiveElementSkillToolTip, SetRebirthSkillToolTip or AddDescriptionLines. Each test then reads
 * back the title, placement, title byte and coloured lines stored on one window control. The
 * fixture's Template and FullRow build table rows, LearnedAt records a skill and builds its tip,
 * and Tip reads that tip back. Tables and player state must be in place before each build call,
 * because each expectation reads what the latest call stored. The derived fixtures load their own
 * tables in SetUp, but only after the base SetUp succeeds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MartialArtsFixture.h"

namespace {

using namespace arts_test;

// Colour codes a TipLine pairs with its text: descriptions and the maximum-level line come out
// yellow, a requirement the character misses comes out red, and everything else is white.
constexpr int W = 0; // white
constexpr int Y = 1; // yellow
constexpr int R = 2; // red

// Every martial-art tooltip lands on control 36 of the Hard Force window here.
constexpr int kWnd = WND_SKILL_HARD;
// Tip() reads back from this same window and control, so every build in the base fixture must
// target kWnd and kCtrl for its result to be seen.
constexpr int kCtrl = 36;

// Base fixture over MartialArtsTest. The static row builders fill only the columns a test cares
// about, and the member helpers keep every build and every read on the one control above.
class SkillToolTipTest : public MartialArtsTest {
protected:
    // A template row: slot, placement switch, the five learning requirements; one description.
    static IndexFileRow Template(int id, int slot, int placementSwitch, std::vector<int> needs = {0, 0, 0, 0, 0})
    {
        // Column 0 holds the id, 1 holds 900 + id, 3 the switch, 6 to 10 the needs and 11 the
        // slot; the first test shows 6 to 10 read as level, strength, stamina, dexterity and
        // energy. needs must hold at least five values because all five are indexed. The two
        // strings become the description and the title, so Template(5, ...) yields title "Art 5"
        // and description "Art 5 text".
        return {Ints(kTemplateInts, {{0, id},
                                     {1, 900 + id},
                                     {3, placementSwitch},
                                     {6, needs[0]},
                                     {7, needs[1]},
                                     {8, needs[2]},
                                     {9, needs[3]},
                                     {10, needs[4]},
                                     {11, slot}}),
                {"Art " + std::to_string(id) + " text", "Art " + std::to_string(id)}};
    }
    // Every effect column c of a list row holds c x 100, the mana cost 700.
    static IndexFileRow FullRow(int id, int level)
    {
        // All columns other than the id, the level, column 7 and 12 to 35 stay zero. For example
        // column 13 holds 1300, which art 8 prints as "Increase Damage Rate (%): 1300".
        std::vector<std::int32_t> ints(kListInts, 0);
        ints[0] = id;
        ints[1] = level;
        ints[7] = 700;
        for (int c = 12; c <= 35; ++c)
            ints[static_cast<std::size_t>(c)] = c * 100;
        return {ints, {}};
    }
    void LearnedAt(int id, int level)
    {
        // The skill is recorded before the tooltip is built, so the builder lists the level's
        // effects rather than the unlearned requirements.
        g_LocalPlayer.pSkillList->SetSkill(static_cast<DWORD>(id), 1, level);
        g_LocalPlayer.pSkillList->SetSkillToolTip(static_cast<DWORD>(id), kWnd, kCtrl);
    }
    ToolTip Tip() { return TipOf(kWnd, kCtrl); }
};

TEST_F(SkillToolTipTest, UnlearnedArtListsItsRequirementsRedWhereTheCharacterFallsShort)
{
    IndexFileWriter list(kListInts, 0);
    // Column 10 of art 5's level-1 list row supplies the training requirement, which is compared
    // against wSkillPoints.
    list.AddRow({Ints(kListInts, {{0, 5}, {1, 1}, {10, 3}}), {}});
    Load(g_idxMugongList, list);
    // Each template row carries two strings, hence the 2; art 6 gets no list row at all.
    Load(g_idxMugongTemplate, IndexFileWriter(kTemplateInts, 2)
                                  .AddRow(Template(5, 1, 1, {10, 20, 30, 40, 50}))
                                  .AddRow(Template(6, 2, 1, {0, 0, 0, 0, 0})));
    CLocalPlayer& p = g_LocalPlayer;
    p.wLevel = 10;
    p.wStat[0] = 49; // energy
    p.wStat[1] = 19; // strength
    p.wStat[2] = 30; // stamina
    p.wStat[3] = 41; // dexterity
    p.wSkillPoints = 2;
    p.pSkillList->SetSkillToolTip(5, kWnd, kCtrl);
    // Level 10 meets its 10 and stamina 30 meets its 30, so both stay white, as does dexterity 41
    // over its 40. Strength 19 under 20, energy 49 under 50 and 2 skill points under training 3
    // are red. The odd slot 1 gives placement 7.
    EXPECT_EQ(Tip(), (ToolTip{"Art 5",
                              7,
                              1,
                              {{"Art 5 text", Y},
                               {"Required Level: 10", W},
                               {"Required Strength: 20", R},
                               {"Required Stamina: 30", W},
                               {"Required Dexterity: 40", W},
                               {"Required Energy: 50", R},
                               {"Required Training : 3", R}}}));
    // Without its first list row the training line is left out; an even slot sits on side 6.
    p.pSkillList->SetSkillToolTip(6, kWnd, kCtrl);
    // Every need is zero, so any stat meets it and each requirement line is white.
    EXPECT_EQ(Tip(), (ToolTip{"Art 6",
                              6,
                              1,
                              {{"Art 6 text", Y},
                               {"Required Level: 0", W},
                               {"Required Strength: 0", W},
                               {"Required Stamina: 0", W},
                               {"Required Dexterity: 0", W},
                               {"Required Energy: 0", W}}}));
}

TEST_F(SkillToolTipTest, PlacementFollowsTheSlotWithEightAndNineSwappedWhenTheSwitchIsOff)
{
    struct Case {
        int slot, placementSwitch, placement;
    };
    // Odd slots give placement 7 and even slots 6. With the switch at 0, slot 8 gives 7 and slot 9
    // gives 6 instead, while slots 10 and 7 keep their parity, so the swap touches only 8 and 9.
    const Case cases[] = {{2, 1, 6}, {3, 1, 7}, {8, 1, 6}, {9, 1, 7}, {8, 0, 7}, {9, 0, 6}, {10, 0, 6}, {7, 0, 7}};
    for (const Case& c : cases) {
        // Each case reloads the template table, replacing the previous row. Only the placement is
        // compared, so whatever lines the build produces do not matter here.
        Load(g_idxMugongTemplate, IndexFileWriter(kTemplateInts, 2).AddRow(Template(5, c.slot, c.placementSwitch)));
        g_LocalPlayer.pSkillList->SetSkillToolTip(5, kWnd, kCtrl);
        EXPECT_EQ(Tip().placement, c.placement) << "slot " << c.slot << " switch " << c.placementSwitch;
    }
}

// Each art's current-level lines at its top level, every effect column filled.
TEST_F(SkillToolTipTest, TopLevelArtsShowTheirOwnLinesAndTheMaximumInYellow)
{
    struct Case {
        int id;
        std::vector<TipLine> lines;
    };
    // Columns 18, 23, 21 and 26 print in that order for every art, between its own head lines and
    // its tail lines.
    const std::vector<TipLine> common = {
        {"Increase Max Life: 1800", W},
        {"Increase Max Mana: 2300", W},
        {"Life Regernation Increase: 2100", W},
        {"Mana Regeneration Increase: 2600", W},
    };
    // Builds one art's expected block: head, the shared lines, tail, then the mana cost from
    // column 7 and the yellow maximum line. The maximum line shows because no level-2 row exists.
    auto with = [&common](std::vector<TipLine> head, std::vector<TipLine> tail) {
        head.insert(head.end(), common.begin(), common.end());
        head.insert(head.end(), tail.begin(), tail.end());
        head.emplace_back("Mana Cost: 700", W);
        head.emplace_back("Reached the maximum level", Y);
        return head;
    };
    // Each art picks its own columns and labels. Arts 69, 70, 99 and 129 print column 12 as their
    // damage line, the others column 13. Art 70 moves column 20 into its head, and art 129 skips
    // column 32 and prints column 34 as shield durability. Art 31 prints column 34's 3400 as 3.4.
    const Case cases[] = {
        {8, with({{"Increase Damage Rate (%): 1300", W},
                  {"Defense Increase (%) : 1500", W},
                  {"Attack Rating Increase(%): 1700", W},
                  {"Attack Rating Increase: 1600", W}},
                 {{"Replenish Life: 1900", W},
                  {"Life Decreased (%): 2000", W},
                  {"Critical Hit Increase: 2800", W},
                  {"Effective Time (sec): 3100", W},
                  {"Effective Distance: 3200", W},
                  {"Attack Rating (%): 3300", W},
                  {"Effective Range: 3400", W}})},
        {31, with({{"Increase Weapon Damage (%): 1300", W},
                   {"Defense Increase: 1400", W},
                   {"Attack Rating Increase: 1600", W}},
                  {{"Replenish Life: 1900", W},
                   {"Life Decreased (%): 2000", W},
                   {"Critical Hit Increase: 2800", W},
                   {"Effective Time (sec): 3100", W},
                   {"Effective Distance: 3200", W},
                   {"Attack Rating (%): 3300", W},
                   {"Weapon Durability Decrease Rate (%): 3.4", W}})},
        {41, with({{"Shadow Damage Increase(%): 1300", W},
                   {"Defense Increase: 1400", W},
                   {"Attack Rating Increase: 1600", W}},
                  {{"Replenish Life: 1900", W},
                   {"Shadow Life Increase(%): 2000", W},
                   {"Critical Hit Increase: 2800", W},
                   {"Effective Time (sec): 3100", W},
                   {"Effective Distance: 3200", W},
                   {"Attack Rating (%): 3300", W},
                   {"Effective Range: 3400", W}})},
        {65, with({{"Pet's Damage Increase(%): 1300", W},
                   {"Defense Increase: 1400", W},
                   {"Pet's Attack Rating Increase(%): 1700", W},
                   {"Attack Rating Increase: 1600", W}},
                  {{"Replenish Life: 1900", W},
                   {"Life Decreased (%): 2000", W},
                   {"Critical Hit Increase: 2800", W},
                   {"Effective Time (sec): 3100", W},
                   {"Effective Distance: 3200", W},
                   {"Attack Rating (%): 3300", W},
                   {"Effective Range: 3400", W}})},
        {69, with({{"Target Damage Increase: 1200", W},
                   {"Defense Increase: 1400", W},
                   {"Target Attack Rating Increase: 1600", W}},
                  {{"Replenish Life: 1900", W},
                   {"Life Decreased (%): 2000", W},
                   {"Critical Hit Increase: 2800", W},
                   {"Effective Time (sec): 3100", W},
                   {"Effective Distance: 3200", W},
                   {"Attack Rating (%): 3300", W},
                   {"Effective Range: 3400", W}})},
        {70, with({{"Increase Damage: 1200", W},
                   {"Steal Target's Life (%): 2000", W},
                   {"Defense Increase: 1400", W},
                   {"Attack Rating Increase: 1600", W}},
                  {{"Replenish Life: 1900", W},
                   {"Critical Hit Increase: 2800", W},
                   {"Effective Time (sec): 3100", W},
                   {"Effective Distance: 3200", W},
                   {"Attack Rating (%): 3300", W},
                   {"Effective Range: 3400", W}})},
        {99, with({{"Increase Damage: 1200", W},
                   {"Defense Conversion Rate (%): 1500", W},
                   {"Attack Rating Increase: 1600", W}},
                  {{"Replenish Life: 1900", W},
                   {"Life Decreased (%): 2000", W},
                   {"Critical Hit Increase: 2800", W},
                   {"Effective Time (sec): 3100", W},
                   {"Effective Distance: 3200", W},
                   {"Attack Rating (%): 3300", W}})},
        {127, with({{"Increase Damage Rate (%): 1300", W},
                    {"Defense Increase: 1400", W},
                    {"Attack Rating Increase: 1600", W}},
                   {{"Replenish Life: 1900", W},
                    {"Life Decreased (%): 2000", W},
                    {"Critical Hit Increase: 2800", W},
                    {"Effective Time (sec): 3100", W},
                    {"Effective Distance: 3200", W},
                    {"Attack Rating (%): 3300", W},
                    {"Attack Range: 3400", W},
                    {"Hit Cycle (sec): 3500", W}})},
        {129, with({{"Increase Damage: 1200", W}, {"Defense Increase: 1400", W}, {"Attack Rating Increase: 1600", W}},
                   {{"Replenish Life: 1900", W},
                    {"Life Decreased (%): 2000", W},
                    {"Critical Hit Increase: 2800", W},
                    {"Effective Time (sec): 3100", W},
                    {"Attack Rating (%): 3300", W},
                    {"Protective Shield Durability: 3400", W}})},
    };
    for (const Case& c : cases) {
        // Slot 2 with the switch on puts every tip at placement 6. The list table is reloaded per
        // art, so only that art's level-1 row exists.
        Load(g_idxMugongTemplate, IndexFileWriter(kTemplateInts, 2).AddRow(Template(c.id, 2, 1)));
        Load(g_idxMugongList, IndexFileWriter(kListInts, 0).AddRow(FullRow(c.id, 1)));
        LearnedAt(c.id, 1);
        // The yellow description line leads the tip, so it is put in front of each case's block.
        std::vector<TipLine> lines = {{"Art " + std::to_string(c.id) + " text", Y}};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(Tip(), (ToolTip{"Art " + std::to_string(c.id), 6, 1, lines})) << "art " << c.id;
    }
}

TEST_F(SkillToolTipTest, NextLevelNeedsItsBookAndMoreThanTheCharacterHas)
{
    Load(g_idxMugongTemplate, IndexFileWriter(kTemplateInts, 2).AddRow(Template(127, 2, 1)));
    IndexFileWriter list(kListInts, 0);
    // The level-1 row sets only column 13, so the current-level block is the single damage line
    // with 5. No mana line shows, since column 7 is zero in that row.
    list.AddRow({Ints(kListInts, {{0, 127}, {1, 1}, {13, 5}}), {}});
    // The level-2 row holds the next level's figures. Columns 2 to 6 give level, strength,
    // stamina, dexterity and energy as 11 to 15, 7 the mana cost 1200, 10 training 4 and 11 the
    // book line. Art 127 prints columns 13, 34 and 35, but not the 6 in column 12 or the 40 in
    // column 32.
    list.AddRow({Ints(kListInts, {{0, 127},
                                  {1, 2},
                                  {2, 11},
                                  {3, 12},
                                  {4, 13},
                                  {5, 14},
                                  {6, 15},
                                  {7, 1200},
                                  {10, 4},
                                  {11, 1},
                                  {13, 9},
                                  {12, 6},
                                  {32, 40},
                                  {34, 31},
                                  {35, 2}}),
                 {}});
    Load(g_idxMugongList, list);
    CLocalPlayer& p = g_LocalPlayer;
    p.wLevel = 11;
    p.wStat[1] = 11; // strength short
    p.wStat[2] = 13;
    p.wStat[3] = 13; // dexterity short
    p.wStat[0] = 15;
    p.wSkillPoints = 4;
    p.wMaxMana = 1000;
    LearnedAt(127, 1);
    // Level 11, stamina 13, energy 15 and 4 skill points each meet their need exactly and stay
    // white. Strength 11 under 12, dexterity 13 under 14 and max mana 1000 under the 1200 cost are
    // red. Because a level-2 row exists there is no maximum line, and a " " line opens the
    // next-level block.
    EXPECT_EQ(Tip(), (ToolTip{"Art 127",
                              6,
                              1,
                              {{"Art 127 text", Y},
                               {"Increase Damage Rate (%): 5", W},
                               {" ", W},
                               {"Next Level Martial Art Book is Required", W},
                               {"Next Level Required Level: 11", W},
                               {"Next Level Required Strength: 12", R},
                               {"Next Level Required Stamina: 13", W},
                               {"Next Level Required Dexterity: 14", R},
                               {"Next Level Required Energy: 15", W},
                               {"Next Level Required Training: 4", W},
                               {"Next Level Damage Increase (%): 9", W},
                               {"Next Level Attack Range: 31", W},
                               {"Next Level Hit Duration(Sec): 2", W},
                               {"Next Level Mana Cost: 1200", R}}}));
}

TEST_F(SkillToolTipTest, NextLevelLinesOfTheSpecialArts)
{
    struct Case {
        int id;
        std::vector<TipLine> lines;
    };
    // The level-2 row sets columns 12 to 15, 32 and 34, and each art labels its own choice of
    // them; art 31 prints a 1500 as 1.5.
    const Case cases[] = {
        {31,
         {{"Next Level Weapon Damage Increase(%): 1300", W},
          {"Next Level Defense Increase: 1400", W},
          {"Next Level Distance: 3200", W},
          {"Next Level Weapon Durability Decrease(%): 1.5", W}}},
        {69,
         {{"Next Level Target Damage Increase: 1200", W},
          {"Next Level Defense Increase: 1400", W},
          {"Next Level Distance: 3200", W},
          {"Next Level Range: 1500", W}}},
        {92,
         {{"Next Level Damage Increase: 1200", W},
          {"Next Level Defense Increase: 1400", W},
          {"Next Level Range: 3200", W},
          {"Next Level Range: 1500", W}}},
        {8,
         {{"Next Level Damage Increase (%): 1300", W},
          {"Next Level Defense Increase(%):1500", W},
          {"Next Level Distance: 3200", W},
          {"Next Level Range: 1500", W}}},
    };
    for (const Case& c : cases) {
        Load(g_idxMugongTemplate, IndexFileWriter(kTemplateInts, 2).AddRow(Template(c.id, 2, 1)));
        IndexFileWriter list(kListInts, 0);
        list.AddRow({Ints(kListInts, {{0, c.id}, {1, 1}}), {}});
        list.AddRow({Ints(kListInts,
                          {{0, c.id}, {1, 2}, {12, 1200}, {13, 1300}, {14, 1400}, {15, 1500}, {32, 3200}, {34, 1500}}),
                     {}});
        Load(g_idxMugongList, list);
        LearnedAt(c.id, 1);
        // The level-1 row is empty, so no current-level lines appear. The next-level requirement
        // lines still print although their columns are zero, while no book or mana line appears.
        std::vector<TipLine> lines = {
            {"Art " + std::to_string(c.id) + " text", Y}, {" ", W},
            {"Next Level Required Level: 0", W},          {"Next Level Required Strength: 0", W},
            {"Next Level Required Stamina: 0", W},        {"Next Level Required Dexterity: 0", W},
            {"Next Level Required Energy: 0", W},         {"Next Level Required Training: 0", W}};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(Tip().lines, lines) << "art " << c.id;
    }
}

TEST_F(SkillToolTipTest, LearnedArtWithoutItsLevelRowShowsTitleAndDescriptionOnly)
{
    Load(g_idxMugongTemplate, IndexFileWriter(kTemplateInts, 2).AddRow(Template(8, 3, 1)));
    Load(g_idxMugongList, IndexFileWriter(kListInts, 0).AddRow(FullRow(8, 1)));
    // Learned at level 2 while only a level-1 row exists, the tip stops after the description.
    // Slot 3 still gives placement 7.
    LearnedAt(8, 2);
    EXPECT_EQ(Tip(), (ToolTip{"Art 8", 7, 1, {{"Art 8 text", Y}}}));
    // And without a template row the control keeps what it had.
    g_LocalPlayer.pSkillList->SetSkillToolTip(77, kWnd, kCtrl);
    EXPECT_EQ(Tip().title, "Art 8");
}

TEST_F(SkillToolTipTest, DescriptionsSplitAtBarsCutToLength)
{
    struct Case {
        std::string text;
        std::vector<TipLine> lines;
    };
    // Empty pieces between, before or after bars are dropped. 250 x's, the bar and "abcd" make 255
    // characters, where the text ends, and each piece keeps only its first 63 characters. So 70
    // y's lose their last 7 rather than wrapping, and an empty text adds no line.
    const Case cases[] = {
        {"a||b|", {{"a", Y}, {"b", Y}}},
        {"|lead", {{"lead", Y}}},
        {std::string(250, 'x') + "|abcdefghij", {{std::string(63, 'x'), Y}, {"abcd", Y}}},
        {std::string(70, 'y') + "|z", {{std::string(63, 'y'), Y}, {"z", Y}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // Only the id and the two strings matter here; the title "T" is never compared.
        Load(g_idxMugongTemplate,
             IndexFileWriter(kTemplateInts, 2).AddRow({Ints(kTemplateInts, {{0, 5}}), {c.text, "T"}}));
        // Resets the control before each case, so only this case's description lines are compared.
        ui->SetToolTip(kWnd, kCtrl, 1, "", 0);
        CSkillList::AddDescriptionLines(*g_idxMugongTemplate.Find(5), 0, kWnd, kCtrl);
        EXPECT_EQ(Tip().lines, c.lines) << c.text;
    }
}

// Loads art 150 with list rows for levels 1 and 2, and art 151 with none. In this tooltip the
// first need, column 6, is compared against wFiveElementSkill, and column 37 of the level-2 row is
// the next-level five-element need.
class FiveElementToolTipTest : public SkillToolTipTest {
protected:
    void SetUp() override
    {
        SkillToolTipTest::SetUp();
        // Stops when the base SetUp failed fatally, so no tables are loaded into a broken fixture.
        if (HasFatalFailure())
            return;
        Load(g_idxMugongTemplate, IndexFileWriter(kTemplateInts, 2)
                                      .AddRow(Template(150, 0, 1, {10, 0, 0, 0, 0}))
                                      .AddRow(Template(151, 1, 1)));
        IndexFileWriter list(kListInts, 0);
        list.AddRow({Ints(kListInts, {{0, 150}, {1, 1}, {13, 5}, {31, 60}}), {}});
        list.AddRow({Ints(kListInts, {{0, 150}, {1, 2}, {11, 1}, {37, 20}, {13, 8}, {15, 3}}), {}});
        Load(g_idxMugongList, list);
    }
    ToolTip FiveTip(DWORD id)
    {
        // Resets the control to an empty title, placement 0 and title byte 0 first, so a build
        // that writes nothing leaves exactly that, as art 151 shows.
        ui->SetToolTip(WND_FIVE_ELEMENTS, 35, 0, "", 0);
        g_LocalPlayer.pSkillList->SetFiveElementSkillToolTip(id, WND_FIVE_ELEMENTS, 35);
        return TipOf(WND_FIVE_ELEMENTS, 35);
    }
};

TEST_F(FiveElementToolTipTest, UnlearnedShowsTheRequirementWithoutItsValue)
{
    g_LocalPlayer.wFiveElementSkill = 9;
    // 9 is under the need of 10, so the line is red; at 10 it turns white. Slot 0 is even, so
    // placement is 6.
    EXPECT_EQ(FiveTip(150), (ToolTip{"Art 150", 6, 1, {{"Art 150 text", Y}, {"Required Five Elements Skill", R}}}));
    g_LocalPlayer.wFiveElementSkill = 10;
    EXPECT_EQ(FiveTip(150).lines, (std::vector<TipLine>{{"Art 150 text", Y}, {"Required Five Elements Skill", W}}));
    // Without its first list row nothing is built.
    EXPECT_EQ(FiveTip(151), (ToolTip{"", 0, 0, {}}));
}

TEST_F(FiveElementToolTipTest, LearnedShowsItsLevelAndTheNextOrTheMaximum)
{
    // 19 is under the 20 in column 37, so the next-level requirement is red. The current block
    // shows columns 13 and 31 of the level-1 row.
    g_LocalPlayer.wFiveElementSkill = 19;
    g_LocalPlayer.pSkillList->SetSkill(150, 5, 1);
    EXPECT_EQ(FiveTip(150), (ToolTip{"Art 150",
                                     6,
                                     1,
                                     {{"Art 150 text", Y},
                                      {"Increase Damage Rate (%): 5", W},
                                      {"Effective Time (sec): 60", W},
                                      {" ", W},
                                      {"Next Level Martial Art Book is Required", W},
                                      {"Next level required Five Elements Skill", R},
                                      {"Next Level Damage Increase (%): 8", W},
                                      {"Next Level Defense Increase(%):3", W}}}));
    // At level 2 no level-3 row exists. The level-2 row's columns 13 and 15 print as current
    // lines, the yellow maximum line closes the tip, and column 37 prints nothing.
    g_LocalPlayer.pSkillList->SetSkill(150, 5, 2);
    EXPECT_EQ(FiveTip(150).lines, (std::vector<TipLine>{{"Art 150 text", Y},
                                                        {"Increase Damage Rate (%): 8", W},
                                                        {"Defense Increase (%) : 3", W},
                                                        {"Reached the maximum level", Y}}));
}

// Loads one rebirth art, id 164, with a row per level 0 to 3, each filled column storing its own
// number, so every printed value names its column.
class RebirthToolTipTest : public SkillToolTipTest {
protected:
    // Level 0 fills columns 4 to 20, level 1 columns 21 to 36, level 2 columns 37 to 54, level 3
    // none: each a tooltip of at most 20 lines.
    void SetUp() override
    {
        SkillToolTipTest::SetUp();
        if (HasFatalFailure())
            return;
        // Two strings per row: the description, then the title.
        IndexFileWriter rebirth(kRebirthInts, 2);
        const int ranges[][2] = {{4, 20}, {21, 36}, {37, 54}, {0, -1}};
        for (int level = 0; level < 4; ++level) {
            std::vector<std::int32_t> ints(kRebirthInts, 0);
            ints[0] = 164;
            ints[1] = level;
            ints[2] = 3000;
            ints[55] = 4;
            for (int c = ranges[level][0]; c <= ranges[level][1]; ++c)
                ints[static_cast<std::size_t>(c)] = c;
            rebirth.AddRow({ints, {"Rebirth text", "Rebirth art"}});
        }
        Load(g_idxRebirthMugong, rebirth);
    }
    // Level 0 leaves the art unlearned, so the level-0 row supplies the lines; higher levels are
    // recorded first. Every build must give the same title, placement and title byte.
    std::vector<TipLine> LinesAt(int level)
    {
        if (level > 0)
            g_LocalPlayer.pSkillList->SetSkill(164, 0, level);
        g_LocalPlayer.pSkillList->SetRebirthSkillToolTip(164, WND_SKILL_REBIRTH, 23);
        const ToolTip tip = TipOf(WND_SKILL_REBIRTH, 23);
        EXPECT_EQ(tip.title, "Rebirth art");
        EXPECT_EQ(tip.placement, 6);
        EXPECT_EQ(tip.titleByte, 1);
        return tip.lines;
    }
};

// wLevel 1 is below the required 5, yet the line stays white: nothing in the rebirth tip is
// coloured by the character's stats here.
TEST_F(RebirthToolTipTest, EveryColumnHasItsLineAndNothingIsRed)
{
    g_LocalPlayer.wLevel = 1;
    EXPECT_EQ(LinesAt(0), (std::vector<TipLine>{{"Rebirth text", Y},
                                                {"Requirement: 4 time(s) rebirthed", W},
                                                {"Required Level: 5", W},
                                                {"Required Training : 6", W},
                                                {"Need Martial Arts Book", W},
                                                {"Mana Cost: 8", W},
                                                {"Increase Damage Rate (%): 9", W},
                                                {"Defense Increase (%) : 10", W},
                                                {"Increase Weapon Damage rate(%): 11", W},
                                                {"Increase Weapon Defense rate (%): 12", W},
                                                {"Increase Weapon Accuracy rate (%): 13", W},
                                                {"Pet's Damage Increase(%): 14", W},
                                                {"Pet's Defense Increase rate(%): 15", W},
                                                {"Pet's Attack Rating Increase(%): 16", W},
                                                {"Shadow Life Increase(%): 17", W},
                                                {"Pet's Life Increase rate(%): 18", W},
                                                {"Increase the rate of Soft Force(%):19", W},
                                                {"Additional Damage rate(%): 20", W}}));
    // The lines come only from the learned level's own row. Level 1 therefore shows columns 21 to
    // 36, with next-level labels on 31 to 36, rather than values from the level-2 row; no line
    // prints the 30 in column 30.
    EXPECT_EQ(LinesAt(1), (std::vector<TipLine>{{"Rebirth text", Y},
                                                {"Decrease amount of Life: 21", W},
                                                {"Reduced rate of Damage,Defense, Accuracy(%): 22", W},
                                                {"Increase Effective Distance: 23", W},
                                                {"Steal rate for Martial Arts(%): 24", W},
                                                {"Effective Range: 25", W},
                                                {"Mana Decrease Per Second: 26", W},
                                                {"Duration (Sec.) : 27", W},
                                                {"Effective Distance: 28", W},
                                                {"Attack Rating (%): 29", W},
                                                {"Reached the maximum level", Y},
                                                {" ", W},
                                                {"Next Level Required Training: 31", W},
                                                {"Next Level Requirement: 32 time(s) Rebirthed", W},
                                                {"Next Level Mana Cost: 33", W},
                                                {"Next Level Damage Increase (%): 34", W},
                                                {"Next Level Defense Increase(%):35", W},
                                                {"Next Level Weapon Damage Increase(%) : 36", W}}));
    // Level 2's row fills only next-level columns, so every line carries a next-level label and
    // neither the " " line nor the maximum line appears.
    EXPECT_EQ(LinesAt(2), (std::vector<TipLine>{{"Rebirth text", Y},
                                                {"Next Level Weapon Defense Increase(%): 37", W},
                                                {"Next Level Weapon Accuracy Increase(%): 38", W},
                                                {"Next Level Pet Damage Increase(%): 39", W},
                                                {"Next Level Pet Defense Rating Increase(%): 40", W},
                                                {"Next Level Pet Attack Rating Increase(%): 41", W},
                                                {"Next Level Shadow's Life Increased by(%): 42", W},
                                                {"Next Level Pet Life Rating Increase(%): 43", W},
                                                {"Next Level Efficieny Soft Force Rating Increase(%): 44", W},
                                                {"Next Level additional Damage rate(%): 45", W},
                                                {"Next Level Life decrease(%): 46", W},
                                                {"Next Level Damage, Defense,and Accuracy Decrease rate(%): 47", W},
                                                {"Increase next Level Effective Distance: 48", W},
                                                {"Next Level Martial Arts Steal rate(%): 49", W},
                                                {"Next Level Effective range: 50", W},
                                                {"Next Level Mana Decreased Per Second: 51", W},
                                                {"Next Level Duration (Sec.) : 52", W},
                                                {"Next Level Distance: 53", W},
                                                {"Next Level Feature transfer Success(%) : 54", W}}));
    // All zeros: the title and the description only.
    EXPECT_EQ(LinesAt(3), (std::vector<TipLine>{{"Rebirth text", Y}}));
}

} // namespace
