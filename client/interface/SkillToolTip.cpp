// The tooltips of the martial-art windows' slots, built from the martial-art tables.
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "QuorGameEngine/UIManager.h"
#include "data/IndexTable.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/SkillList.h"

namespace {

// Tooltip line colours.
constexpr BYTE kWhite = 0;
constexpr BYTE kYellow = 1;
constexpr BYTE kRed = 2;
constexpr BYTE kTitleByte = 1;
// Title placement for a slot: even slots get kPlacementEven and odd slots kPlacementOdd, apart
// from the slot 8 and 9 swap in SetSkillToolTip.
constexpr BYTE kPlacementEven = 6;
constexpr BYTE kPlacementOdd = 7;

// Template columns.
constexpr int kTemplateDescription = 0;
constexpr int kTemplateName = 1;
constexpr int kTemplatePlacement = 3;
constexpr int kTemplateSlot = 11;
// List columns.
constexpr int kListManaCost = 7;
constexpr int kListTraining = 10;
constexpr int kListBook = 11;
// Read from the next level's list row to colour the five-element requirement line.
constexpr int kListFiveElementSkill = 37;

// An integer column; 0 for a column the row does not have.
int Column(const sIndexRecord& row, int column)
{
    // A negative or past-the-end column yields 0, which callers read as no value: effect and
    // rebirth lines skip it, and requirement lines show it as 0.
    return column >= 0 && static_cast<std::size_t>(column) < row.vecInt.size() ? row.vecInt[column] : 0;
}

// Every tooltip line goes through here or Title; with no UI manager both do nothing, so the
// tooltip is built without error but stays empty.
void Line(int wnd, int ctrl, const char* text, BYTE colour)
{
    if (g_pUIManager != nullptr)
        g_pUIManager->AddToolTip(wnd, ctrl, text, colour);
}

void Title(int wnd, int ctrl, BYTE placement, const std::string& title)
{
    if (g_pUIManager != nullptr)
        g_pUIManager->SetToolTip(wnd, ctrl, placement, title.c_str(), kTitleByte);
}

// Formats one int into a 256-byte buffer; snprintf cuts longer text short, and the format is given
// exactly one int argument.
void NumberLine(int wnd, int ctrl, const char* format, int value, BYTE colour)
{
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    Line(wnd, ctrl, text, colour);
}

// The character's value against a requirement: red when it falls short.
BYTE Need(int have, int need)
{
    // Equal values count as met: have 50 against need 50 is white, 49 is red, and a requirement of
    // 0 is met by any non-negative value.
    return have < need ? kRed : kWhite;
}

// The ids a row of the effect tables names; none stands for every id.
struct IdSet {
    // Ids past the sixteenth in an initializer list are dropped without notice;
    // QUOR_DAMAGE_RATE_IDS already fills all sixteen places.
    static constexpr std::size_t kMax = 16;
    int ids[kMax] = {};
    std::size_t count = 0;

    constexpr IdSet(std::initializer_list<int> list)
    {
        for (const int id : list) {
            if (count < kMax)
                ids[count++] = id;
        }
    }
    constexpr bool Holds(DWORD id) const
    {
        // An empty set matches every id, so a row written with {} is the fallback of its group.
        if (count == 0)
            return true;
        for (std::size_t i = 0; i < count; ++i) {
            if (ids[i] == static_cast<int>(id))
                return true;
        }
        return false;
    }
};

// One effect line of a martial-art tooltip, with its text for the current level and for the
// next. Rows that follow a row with `startsGroup` false belong to its group: the first row of a
// group whose ids hold the art decides that group's line. A null text shows nothing.
enum class Value { Plain, Thousandths, ManaCost };
struct EffectRow {
    bool startsGroup;
    int column;
    IdSet ids;
    const char* current;
    const char* next;
    // Plain shows the column as an integer, Thousandths divides it by 1000 for a %.1f format, and
    // ManaCost is an integer coloured against the character's maximum mana.
    Value value = Value::Plain;
};

constexpr EffectRow Row(int column, IdSet ids, const char* current, const char* next, Value value = Value::Plain)
{
    return {true, column, ids, current, next, value};
}
constexpr EffectRow Else(int column, IdSet ids, const char* current, const char* next, Value value = Value::Plain)
{
    return {false, column, ids, current, next, value};
}

// Exactly sixteen ids, the most an IdSet holds.
#define QUOR_DAMAGE_RATE_IDS 8, 9, 10, 11, 12, 13, 14, 15, 33, 67, 91, 97, 121, 122, 127, 131
#define QUOR_RATE_ARTS 8, 9, 10, 11, 12, 13, 14, 15

// Scanned top to bottom for every tooltip, so row order inside a group is its priority. Example:
// for art 70 the column-20 'Steal Target's Life' row stands as its own group and shows; in the
// later column-20 group its {70} row with null texts matches before the {} fallback, so 'Life
// Decreased' never shows for that art.
constexpr EffectRow kEffects[] = {
    Row(13, {QUOR_DAMAGE_RATE_IDS}, "Increase Damage Rate (%%): %d", "Next Level Damage Increase (%%): %d"),
    Else(13, {31, 40}, "Increase Weapon Damage (%%): %d", "Next Level Weapon Damage Increase(%%): %d"),
    Else(13, {41}, "Shadow Damage Increase(%%): %d", "Next Level Shadow Damage Increase(%%): %d"),
    Else(13, {65}, "Pet's Damage Increase(%%): %d", "Next Level Pet Damage Increase(%%): %d"),
    Else(13, {71}, "Summoner Damage Increase(%%): %d", "Next Level Summoner Damage Increase(%%): %d"),
    Else(12, {69}, "Target Damage Increase: %d", "Next Level Target Damage Increase: %d"),
    Else(12, {}, "Increase Damage: %d", "Next Level Damage Increase: %d"),
    Row(20, {70}, "Steal Target's Life (%%): %d", "Next Level Target Life Leech (%%): %d"),
    Row(15, {QUOR_RATE_ARTS}, "Defense Increase (%%) : %d", "Next Level Defense Increase(%%):%d"),
    Else(15, {99}, "Defense Conversion Rate (%%): %d", "Next Level Defense Conversion Rate (%%): %d"),
    Else(14, {}, "Defense Increase: %d", "Next Level Defense Increase: %d"),
    Row(17, {QUOR_RATE_ARTS}, "Attack Rating Increase(%%): %d", "Next Level Attack Rating Increase(%%):%d"),
    Else(17, {65}, "Pet's Attack Rating Increase(%%): %d", "Next Level Pet Attack Rating Increase(%%): %d"),
    Else(17, {95}, "Attack Rating Decrease (%%): %d", "Next Level Attack Rating Decrease (%%): %d"),
    Row(16, {69}, "Target Attack Rating Increase: %d", "Next Level Target Attack Rating Increase: %d"),
    Else(16, {}, "Attack Rating Increase: %d", "Next Level Attack Rating Increase:%d"),
    Row(18, {}, "Increase Max Life: %d", "Next Level Max Life Increase: %d"),
    Row(23, {}, "Increase Max Mana: %d", "Next Level Max Mana Increase: %d"),
    Row(21, {}, "Life Regernation Increase: %d", "Next Level Life Regeneration Increase: %d"),
    Row(26, {}, "Mana Regeneration Increase: %d", "Next Level Mana Regeneration Increase: %d"),
    Row(19, {63}, "Target Life Regeneration: %d", "Next Level Replensih Target's Life: %d"),
    Else(19, {66}, "Party Life Regeneration: %d", "Next Level Replenish Party Members' Life: %d"),
    Else(19, {}, "Replenish Life: %d", "Next Level Replenish Life : %d"),
    Row(20, {71}, "Summoner Life Increase(%%): %d", "Next Level Summoner Life Increase(%%): %d"),
    Else(20, {41}, "Shadow Life Increase(%%): %d", "Next Level Shadow's Life Increased by(%%): %d"),
    Else(20, {70}, nullptr, nullptr),
    Else(20, {}, "Life Decreased (%%): %d", "Next Level Life Decreased By (%%): %d"),
    Row(28, {}, "Critical Hit Increase: %d", "Next Level Critical Hit Increase: %d"),
    Row(31, {}, "Effective Time (sec): %d", "Next Level Duration (Sec): %d"),
    Row(32, {92}, "Effective Range: %d", "Next Level Range: %d"),
    Else(32, {38, 129}, nullptr, nullptr),
    Else(32, {127}, "Effective Distance: %d", nullptr),
    Else(32, {}, "Effective Distance: %d", "Next Level Distance: %d"),
    Row(33, {}, "Attack Rating (%%): %d", "Next Level Cast Success Rate (%%): %d"),
    Row(34, {6, 7}, "Regeneration Cycle (sec): %d", "Next Level Regeneration Cycle (Sec): %d"),
    Else(34, {31}, "Weapon Durability Decrease Rate (%%): %.1f", "Next Level Weapon Durability Decrease(%%): %.1f",
         Value::Thousandths),
    Else(34, {37}, "Damage Conversion Rate (%%): %d", "Next Level Damage Conversion Rate (%%): %d"),
    Else(34, {40}, "Durability Decrease (%%): %d", "Next Level Durability Decreased by (%%): %d"),
    Else(34, {68}, "Additional Experience (%%): %d", "Next Level Additional Experience(%%): %d"),
    Else(34, {71, 91, 99}, nullptr, nullptr),
    Else(34, {101}, "Damage Reflection Ratio (%%): %d", "Next Level Reflection Rate (%%): %d"),
    Else(34, {125}, "Mana Decrease Per Second: %d", "Next Level Mana Decreased Per Second: %d"),
    Else(34, {126}, "Life Decrease Per Second: %d", "Next Level Life Decreased Per Second: %d"),
    Else(34, {127}, "Attack Range: %d", "Next Level Attack Range: %d"),
    Else(34, {128}, "Double the Chance of Item Drop(%%): %d", "Next Level Better Chance to Find Items (%%): %d"),
    Else(34, {129}, "Protective Shield Durability: %d", "Next Level Defense Shield Durability: %d"),
    Else(34, {131}, "Additional Damage Received: %d", "Next Level Additional Damage: %d"),
    Else(34, {}, "Effective Range: %d", "Next Level Range: %d"),
    Row(35, {127}, "Hit Cycle (sec): %d", "Next Level Hit Duration(Sec): %d"),
    Row(kListManaCost, {}, "Mana Cost: %d", "Next Level Mana Cost: %d", Value::ManaCost),
};

#undef QUOR_DAMAGE_RATE_IDS
#undef QUOR_RATE_ARTS

// The effect lines of a list row, its non-zero values only, in the texts `level` picks.
void EffectLines(const char* EffectRow::*level, const sIndexRecord& row, DWORD id, int wnd, int ctrl)
{
    // Whether the current group already has its row; reset at each row that starts a group.
    bool decided = false;
    for (const EffectRow& rule : kEffects) {
        if (rule.startsGroup)
            decided = false;
        if (decided || !rule.ids.Holds(id))
            continue;
        // The group is decided as soon as the ids match, even when the value is 0 or the text is
        // null, so a matched row with nothing to show still hides the rows after it. Example: art
        // 31 matches the {31, 40} row of column 13; with 0 there, the {} 'Increase Damage' row is
        // never tried.
        decided = true;
        const int value = Column(row, rule.column);
        // level points at either the current or the next member, so one table serves both halves
        // of the tooltip.
        const char* format = rule.*level;
        if (format == nullptr || value == 0)
            continue;
        if (rule.value == Value::Thousandths) {
            char text[256];
            // The value becomes a double for the %.1f format: 2500 shows as 2.5.
            std::snprintf(text, sizeof text, format, value * 0.001);
            Line(wnd, ctrl, text, kWhite);
        } else {
            // The mana cost turns red when it exceeds the character's maximum mana.
            const BYTE colour = rule.value == Value::ManaCost ? Need(g_LocalPlayer.wMaxMana, value) : kWhite;
            NumberLine(wnd, ctrl, format, value, colour);
        }
    }
}

// A requirement line: its value against the character's.
struct Requirement {
    int column;
    const char* text;
    // Called at display time, so the colour follows the character's current values.
    int (*have)();
};
int Level()
{
    return g_LocalPlayer.wLevel;
}
int Strength()
{
    return g_LocalPlayer.wStat[1];
}
int Stamina()
{
    return g_LocalPlayer.wStat[2];
}
int Dexterity()
{
    return g_LocalPlayer.wStat[3];
}
int Energy()
{
    return g_LocalPlayer.wStat[0];
}
int Training()
{
    return g_LocalPlayer.wSkillPoints;
}

// Columns 6 to 10 of the template row, shown only before the art is learned.
constexpr Requirement kLearnRequirements[] = {
    {6, "Required Level: %d", Level},     {7, "Required Strength: %d", Strength},
    {8, "Required Stamina: %d", Stamina}, {9, "Required Dexterity: %d", Dexterity},
    {10, "Required Energy: %d", Energy},
};
// Columns of the next level's list row; unlike the learn list it also checks training, read from
// kListTraining.
constexpr Requirement kNextRequirements[] = {
    {2, "Next Level Required Level: %d", Level},     {3, "Next Level Required Strength: %d", Strength},
    {4, "Next Level Required Stamina: %d", Stamina}, {5, "Next Level Required Dexterity: %d", Dexterity},
    {6, "Next Level Required Energy: %d", Energy},   {kListTraining, "Next Level Required Training: %d", Training},
};

template<std::size_t N> void RequirementLines(const Requirement (&lines)[N], const sIndexRecord& row, int wnd, int ctrl)
{
    for (const Requirement& line : lines) {
        const int value = Column(row, line.column);
        // Every requirement line shows, a 0 value included, and is red only when the character's
        // value is below it.
        NumberLine(wnd, ctrl, line.text, value, Need(line.have(), value));
    }
}

// The rebirth tooltip's lines by column, each shown for a non-zero value.
struct RebirthLine {
    int column;
    const char* text;
    BYTE colour = kWhite;
    // The text stands without the value.
    bool bare = false;
    // A blank line goes first.
    bool blankFirst = false;
};

// Walked in order, so lines appear in column order; columns 7 and 30 show their text alone, column
// 30 in yellow, and column 31 opens the next-level part with a blank line.
const RebirthLine kRebirthLines[] = {
    {4, "Requirement: %d time(s) rebirthed"},
    {5, "Required Level: %d"},
    {6, "Required Training : %d"},
    {7, "Need Martial Arts Book", kWhite, true},
    {8, "Mana Cost: %d"},
    {9, "Increase Damage Rate (%%): %d"},
    {10, "Defense Increase (%%) : %d"},
    {11, "Increase Weapon Damage rate(%%): %d"},
    {12, "Increase Weapon Defense rate (%%): %d"},
    {13, "Increase Weapon Accuracy rate (%%): %d"},
    {14, "Pet's Damage Increase(%%): %d"},
    {15, "Pet's Defense Increase rate(%%): %d"},
    {16, "Pet's Attack Rating Increase(%%): %d"},
    {17, "Shadow Life Increase(%%): %d"},
    {18, "Pet's Life Increase rate(%%): %d"},
    {19, "Increase the rate of Soft Force(%%):%d"},
    {20, "Additional Damage rate(%%): %d"},
    {21, "Decrease amount of Life: %d"},
    {22, "Reduced rate of Damage,Defense, Accuracy(%%): %d"},
    {23, "Increase Effective Distance: %d"},
    {24, "Steal rate for Martial Arts(%%): %d"},
    {25, "Effective Range: %d"},
    {26, "Mana Decrease Per Second: %d"},
    {27, "Duration (Sec.) : %d"},
    {28, "Effective Distance: %d"},
    {29, "Attack Rating (%%): %d"},
    {30, "Reached the maximum level", kYellow, true},
    {31, "Next Level Required Training: %d", kWhite, false, true},
    {32, "Next Level Requirement: %d time(s) Rebirthed"},
    {33, "Next Level Mana Cost: %d"},
    {34, "Next Level Damage Increase (%%): %d"},
    {35, "Next Level Defense Increase(%%):%d"},
    {36, "Next Level Weapon Damage Increase(%%) : %d"},
    {37, "Next Level Weapon Defense Increase(%%): %d"},
    {38, "Next Level Weapon Accuracy Increase(%%): %d"},
    {39, "Next Level Pet Damage Increase(%%): %d"},
    {40, "Next Level Pet Defense Rating Increase(%%): %d"},
    {41, "Next Level Pet Attack Rating Increase(%%): %d"},
    {42, "Next Level Shadow's Life Increased by(%%): %d"},
    {43, "Next Level Pet Life Rating Increase(%%): %d"},
    {44, "Next Level Efficieny Soft Force Rating Increase(%%): %d"},
    {45, "Next Level additional Damage rate(%%): %d"},
    {46, "Next Level Life decrease(%%): %d"},
    {47, "Next Level Damage, Defense,and Accuracy Decrease rate(%%): %d"},
    {48, "Increase next Level Effective Distance: %d"},
    {49, "Next Level Martial Arts Steal rate(%%): %d"},
    {50, "Next Level Effective range: %d"},
    {51, "Next Level Mana Decreased Per Second: %d"},
    {52, "Next Level Duration (Sec.) : %d"},
    {53, "Next Level Distance: %d"},
    {54, "Next Level Feature transfer Success(%%) : %d"},
};

constexpr char kMaximumLevel[] = "Reached the maximum level";
constexpr char kBookRequired[] = "Next Level Martial Art Book is Required";
// A one-space line used as the separator before the next-level part.
constexpr char kBlank[] = " ";

// The next level's row, its lines headed by a blank line and the book line when it asks for a
// book; null after the maximum level's line when the art has no next level.
const sIndexRecord* NextLevelRow(int key, int level, int wnd, int ctrl)
{
    // The next level is level + 1 in the list table; a missing row means the art is at its
    // maximum, and the yellow line ends the tooltip because callers stop on null.
    const sIndexRecord* next = g_idxMugongList.Find(key, level + 1);
    if (next == nullptr) {
        Line(wnd, ctrl, kMaximumLevel, kYellow);
        return nullptr;
    }
    Line(wnd, ctrl, kBlank, kWhite);
    // A non-zero book column puts the book line after the blank separator and before the
    // next-level requirements.
    if (Column(*next, kListBook) != 0)
        Line(wnd, ctrl, kBookRequired, kWhite);
    return next;
}

} // namespace

void CSkillList::AddDescriptionLines(const sIndexRecord& record, int column, int wnd, int ctrl)
{
    if (g_pUIManager == nullptr || column < 0 || static_cast<std::size_t>(column) >= record.vecString.size())
        return;
    constexpr std::size_t kMaxText = 255;
    constexpr std::size_t kMaxPiece = 63;
    // The whole text is cut to 255 characters before splitting on '|', and each piece to 63
    // characters, the rest of a longer piece being dropped. Example: 'Strikes|' followed by a
    // 70-character piece gives 'Strikes' and the first 63 characters of the second piece.
    const std::string_view text = record.vecString[column].substr(0, kMaxText);
    BYTE index = 0;
    std::size_t start = 0;
    // start <= size lets a text without a trailing separator give its last piece; after it start
    // is size + 1 and the loop ends. An empty text runs once and adds nothing.
    while (start <= text.size()) {
        std::size_t end = text.find('|', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view piece = text.substr(start, std::min(end - start, kMaxPiece));
        // Empty pieces, as from '||' or a leading '|', are skipped without using up an index, so
        // the line indices stay consecutive.
        if (!piece.empty()) {
            char line[kMaxPiece + 1];
            // string_view::copy writes no terminator, so one is added; the piece holds at most 63
            // characters, so it fits the buffer.
            piece.copy(line, piece.size());
            line[piece.size()] = '\0';
            g_pUIManager->AddToolTip(wnd, ctrl, index, line, kYellow);
            ++index;
        }
        start = end + 1;
    }
}

void CSkillList::SetSkillToolTip(DWORD id, int wnd, int ctrl) const
{
    // The art id is the template key; with no template nothing is shown, not even the title.
    const sIndexRecord* templ = g_idxMugongTemplate.Find(static_cast<int>(id));
    if (templ == nullptr)
        return;
    const int slot = Column(*templ, kTemplateSlot);
    // Example: slot 4 gives kPlacementEven, slot 5 kPlacementOdd.
    BYTE placement = slot % 2 == 0 ? kPlacementEven : kPlacementOdd;
    // kept: with the placement switch off, slots 8 and 9 swap sides.
    if (Column(*templ, kTemplatePlacement) == 0 && (slot == 8 || slot == 9))
        placement = slot == 8 ? kPlacementOdd : kPlacementEven;
    Title(wnd, ctrl, placement, templ->GetString(kTemplateName));
    AddDescriptionLines(*templ, kTemplateDescription, wnd, ctrl);

    const int key = static_cast<int>(id);
    // A level of 0 means the art is not learned yet: the tooltip shows the learn requirements and
    // ends there.
    const int level = LevelOf(id);
    if (level == 0) {
        // Learn requirements come from the template row; the training needed comes from the
        // level-1 list row and is left out when that row is missing.
        RequirementLines(kLearnRequirements, *templ, wnd, ctrl);
        if (const sIndexRecord* first = g_idxMugongList.Find(key, 1)) {
            const int training = Column(*first, kListTraining);
            NumberLine(wnd, ctrl, "Required Training : %d", training, Need(Training(), training));
        }
        return;
    }
    // A learned art with no list row for its level shows only the title and description.
    const sIndexRecord* current = g_idxMugongList.Find(key, level);
    if (current == nullptr)
        return;
    EffectLines(&EffectRow::current, *current, id, wnd, ctrl);
    // For a learned art the order is current effects, then the separator and book line, then
    // next-level requirements and effects; at the maximum level the yellow line ends it.
    const sIndexRecord* next = NextLevelRow(key, level, wnd, ctrl);
    if (next == nullptr)
        return;
    RequirementLines(kNextRequirements, *next, wnd, ctrl);
    EffectLines(&EffectRow::next, *next, id, wnd, ctrl);
}

void CSkillList::SetFiveElementSkillToolTip(DWORD id, int wnd, int ctrl) const
{
    const int key = static_cast<int>(id);
    const sIndexRecord* templ = g_idxMugongTemplate.Find(key);
    // A level-1 list row is needed even for the title; without one nothing is shown.
    if (templ == nullptr || g_idxMugongList.Find(key, 1) == nullptr)
        return;
    // Always the even placement, unlike the regular tooltip.
    Title(wnd, ctrl, kPlacementEven, templ->GetString(kTemplateName));
    AddDescriptionLines(*templ, kTemplateDescription, wnd, ctrl);
    const int skill = g_LocalPlayer.wFiveElementSkill;
    const int level = LevelOf(id);
    if (level == 0) {
        // The required value itself is not shown.
        const int needed = Column(*templ, 6);
        // A zero template requirement shows no line at all.
        if (needed != 0)
            Line(wnd, ctrl, "Required Five Elements Skill", Need(skill, needed));
        return;
    }
    const sIndexRecord* current = g_idxMugongList.Find(key, level);
    if (current == nullptr)
        return;
    // Shows only non-zero values, always in white; columns 13, 15 and 31 are the ones the effect
    // table reads for damage rate, defense rate and effective time.
    const auto valueLine = [wnd, ctrl](const sIndexRecord& row, int column, const char* format) {
        const int value = Column(row, column);
        if (value != 0)
            NumberLine(wnd, ctrl, format, value, kWhite);
    };
    valueLine(*current, 13, "Increase Damage Rate (%%): %d");
    valueLine(*current, 15, "Defense Increase (%%) : %d");
    valueLine(*current, 31, "Effective Time (sec): %d");
    const sIndexRecord* next = NextLevelRow(key, level, wnd, ctrl);
    if (next == nullptr)
        return;
    // The next level's requirement comes from the list row, while the learn requirement came from
    // template column 6.
    const int needed = Column(*next, kListFiveElementSkill);
    if (needed != 0)
        Line(wnd, ctrl, "Next level required Five Elements Skill", Need(skill, needed));
    valueLine(*next, 13, "Next Level Damage Increase (%%): %d");
    valueLine(*next, 15, "Next Level Defense Increase(%%):%d");
    valueLine(*next, 31, "Next Level Duration (Sec): %d");
}

void CSkillList::SetRebirthSkillToolTip(DWORD id, int wnd, int ctrl) const
{
    // Rebirth arts are keyed by id and current level together, and one row supplies both the
    // current lines and those labelled next-level from column 31 on.
    const sIndexRecord* row = g_idxRebirthMugong.Find(static_cast<int>(id), LevelOf(id));
    if (row == nullptr)
        return;
    // Name and description come from columns 1 and 0 of the rebirth row.
    Title(wnd, ctrl, kPlacementEven, row->GetString(1));
    AddDescriptionLines(*row, 0, wnd, ctrl);
    for (const RebirthLine& line : kRebirthLines) {
        const int value = Column(*row, line.column);
        // Zero means absent for every rebirth line, the bare ones included: only a non-zero column
        // 7 shows the book line.
        if (value == 0)
            continue;
        if (line.blankFirst)
            Line(wnd, ctrl, kBlank, kWhite);
        if (line.bare)
            Line(wnd, ctrl, line.text, line.colour);
        else
            NumberLine(wnd, ctrl, line.text, value, line.colour);
    }
}
