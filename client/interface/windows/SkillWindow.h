// The learned martial arts and their windows.
#pragma once

#include "interface/SkillList.h"
#include "interface/windows/Controls.h"
#include "win32/Types.h"

// The four martial-art windows share their tabs: hard force, soft force, five elements, rebirth.

// WND_SKILL_HARD: slot s (1 to 12) shows its level at FirstLevel + s - 1 (LevelBase + s), its
// icon at FirstIcon + s - 1 (IconBase + s) and its learn button at LearnBase + s.
enum class HardSkillControl : int {
    Title = 0,
    Close = 1,
    DoNotAttack = 5,
    AllUsers = 6,
    GuildOnly = 7,
    NoTarget = 8,
    TrainingLabel = 10,
    Training = 11,
    LevelBase = 23,
    FirstLevel = 24,
    IconBase = 35,
    FirstIcon = 36,
    LearnBase = 47,
    HardForceTab = 60,
    SoftForceTab = 61,
    FiveElementsTab = 62,
    RebirthTab = 63,
};
// WND_SKILL_SOFT: slot s (1 to 9) at FirstArt + s - 1 (ArtBase + s; buttons to 7, icons after),
// its level at FirstLevel + s - 1 (LevelBase + s) and its learn button at LearnBase + s.
enum class SoftSkillControl : int {
    Title = 0,
    Close = 1,
    HardForceTab = 4,
    SoftForceTab = 5,
    FiveElementsTab = 6,
    RebirthTab = 7,
    ArtBase = 7,
    FirstArt = 8,
    TrainingLabel = 18,
    Training = 19,
    LevelBase = 28,
    FirstLevel = 29,
    LearnBase = 37,
};
// WND_SKILL_REBIRTH: the art of slot s shows its icon at FirstIcon + s - 1, its level at
// FirstLevel + s - 1 for the arts 161 to 163 and at FirstOtherLevel + s - 1 for the others
// (IconBase, LevelBase and OtherLevelBase + s).
enum class RebirthSkillControl : int {
    Title = 0,
    TrainingLabel = 5,
    Training = 6,
    RebirthSoftLabel = 8,
    RebirthHardLabel = 10,
    GuildHardLabel = 12,
    IconBase = 19,
    FirstIcon = 20,
    LevelBase = 26,
    FirstLevel = 27,
    OtherLevelBase = 29,
    FirstOtherLevel = 30,
    HardForceTab = 41,
    SoftForceTab = 42,
    FiveElementsTab = 43,
    RebirthTab = 44,
};

// The martial-art tabs' and the Five Elements window's clicks.
void OnSkillHardEvent(int value);
void OnSkillSoftEvent(int value);

// The attack-target buttons show the kept choice.
void OnOpenHardSkill();
