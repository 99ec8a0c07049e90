// The character status window.
#pragma once

#include <string>

#include "interface/windows/Controls.h"
#include "win32/Types.h"

// WND_STATUS: the captions, the values beside them and the four raise buttons.
enum class StatusControl : int {
    Title = 0,
    Close = 2,
    StrengthLabel = 10,
    StaminaLabel = 11,
    DexterityLabel = 12,
    EnergyLabel = 13,
    Strength = 14,
    Stamina = 15,
    Dexterity = 16,
    Energy = 17,
    RaiseDamage = 18,
    RaiseDefense = 19,
    RaiseAttackRating = 20,
    RaiseLife = 21,
    PointsLabel = 23,
    Points = 24,
    DamageLabel = 25,
    DefenseLabel = 26,
    AttackRatingLabel = 27,
    MovingSpeedLabel = 28,
    CriticalHitLabel = 29,
    LifeLabel = 30,
    ManaLabel = 31,
    FameCaption = 32,
    Damage = 33,
    Defense = 34,
    AttackRating = 35,
    MovingSpeed = 36,
    CriticalHit = 37,
    Life = 38,
    Mana = 39,
    FameLevel = 40,
    Name = 41,
    Class = 42,
    Level = 43,
    Experience = 44,
    NameLabel = 45,
    ClassLabel = 46,
    LevelLabel = 47,
    ExperienceLabel = 48,
};

// The status window's name with the rebirth count, "Name(2 time(s) rebirthed)".
void ShowRebirthName(const std::string& name, BYTE rebirthCount);

void SetupStatusWindow();

// The status window's clicks: close, and one point on a stat.
void OnStatusEvent(int value);
