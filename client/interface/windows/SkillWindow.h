// The learned martial arts and their windows.
#pragma once

#include <map>

#include "interface/windows/Controls.h"
#include "win32/Types.h"

// The four martial-art windows share their tabs: hard force, soft force, five elements, rebirth.

// WND_SKILL_HARD: slot s (1 to 12) shows its level at FirstLevel + s - 1 and its icon at
// FirstIcon + s - 1.
enum class HardSkillControl : int {
    Title = 0,
    DoNotAttack = 5,
    AllUsers = 6,
    GuildOnly = 7,
    NoTarget = 8,
    TrainingLabel = 10,
    Training = 11,
    FirstLevel = 24,
    FirstIcon = 36,
    HardForceTab = 60,
    SoftForceTab = 61,
    FiveElementsTab = 62,
    RebirthTab = 63,
};
// WND_SKILL_SOFT: slot s (1 to 9) at FirstArt + s - 1 (buttons to 7, icons after) and its level
// at FirstLevel + s - 1.
enum class SoftSkillControl : int {
    Title = 0,
    HardForceTab = 4,
    SoftForceTab = 5,
    FiveElementsTab = 6,
    RebirthTab = 7,
    FirstArt = 8,
    TrainingLabel = 18,
    Training = 19,
    FirstLevel = 29,
};
// WND_SKILL_REBIRTH: the art of slot s shows its icon at FirstIcon + s - 1, its level at
// FirstLevel + s - 1 for the arts 161 to 163 and at FirstOtherLevel + s - 1 for the others.
enum class RebirthSkillControl : int {
    Title = 0,
    TrainingLabel = 5,
    Training = 6,
    RebirthSoftLabel = 8,
    RebirthHardLabel = 10,
    GuildHardLabel = 12,
    FirstIcon = 20,
    FirstLevel = 27,
    FirstOtherLevel = 30,
    HardForceTab = 41,
    SoftForceTab = 42,
    FiveElementsTab = 43,
    RebirthTab = 44,
};
// WND_FIVE_ELEMENTS: the five arts' icons (150 to 152 at Art1 to Art3, 153 and 154 at Art4 and
// Art5), three unused icons, the gauges and the elements' captions; element e (0 to 4) shows
// its value at FirstElement + e.
enum class FiveElementsControl : int {
    Title = 3,
    SkillLabel = 6,
    AttacksLabel = 7,
    Choice = 13,
    SecondGauge = 14,
    FirstGauge = 17,
    Skill = 18,
    FirstRate = 19,
    FirstElement = 30,
    Art1 = 35,
    Art2 = 36,
    Art3 = 37,
    Unused1 = 38,
    Unused2 = 39,
    Unused3 = 40,
    Art4 = 41,
    Art5 = 42,
    Rate = 43,
    Fire = 44,
    Water = 45,
    Wood = 46,
    Steel = 47,
    Soil = 48,
    HardForceTab = 49,
    SoftForceTab = 50,
    FiveElementsTab = 51,
    RebirthTab = 52,
};

// One learned martial art. Kind 0 a Soft Force art, 5 a Five Elements skill, any other a Hard
// Force art; ids 161 to 179 are rebirth arts whatever their kind.
struct sSkill {
    DWORD dwId = 0;
    BYTE byLevel = 0;
    BYTE byKind = 0;
};

class CSkillList {
public:
    CSkillList() = default;
    ~CSkillList() = default;
    CSkillList(const CSkillList&) = delete;
    CSkillList& operator=(const CSkillList&) = delete;

    // A new entry {id, level, kind}, or only the new level for an id already learned (its first
    // kind stays).
    // TODO(skill windows): the art shown on its window slot by the kind given.
    void SetSkill(DWORD id, BYTE kind, int level)
    {
        const auto [entry, added] = skills.try_emplace(id, sSkill{id, static_cast<BYTE>(level), kind});
        if (!added)
            entry->second.byLevel = static_cast<BYTE>(level);
    }
    // The learned art, or null.
    const sSkill* FindSkill(DWORD id) const
    {
        const auto found = skills.find(id);
        return found != skills.end() ? &found->second : nullptr;
    }
    const std::map<DWORD, sSkill>& GetSkills() const { return skills; }

    // Left press on a martial-art window: the art under the mouse goes on the mouse.
    void PickUpSkill() {}
    // Every martial-art window shows the learned arts again.
    // TODO(skill windows): the windows' slots.
    void RefreshWindows() {}
    // The tooltip of one control of a martial-art window, learned or not.
    void SetSkillToolTip(DWORD id, int wnd, int ctrl) { Ignore(id, wnd, ctrl); }
    void SetRebirthSkillToolTip(DWORD id, int wnd, int ctrl) { Ignore(id, wnd, ctrl); }
    void SetFiveElementSkillToolTip(DWORD id, int wnd, int ctrl) { Ignore(id, wnd, ctrl); }

private:
    // By id, in ascending order.
    std::map<DWORD, sSkill> skills;

    static void Ignore(DWORD id, int wnd, int ctrl)
    {
        static_cast<void>(id);
        static_cast<void>(wnd);
        static_cast<void>(ctrl);
    }
};
