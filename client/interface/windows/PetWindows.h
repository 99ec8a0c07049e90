// The pet's windows: its command bar, its status and the pet trade's price and information.
#pragma once

#include "interface/windows/Controls.h"

// WND_PET_COMMAND_BAR.
enum class PetCommandBarControl : int {
    // These are control numbers within the bar; each of the five gets a tooltip in the bar's setup
    // rows.
    Call = 1,
    AttackTogether = 2,
    TargetAttack = 3,
    MartialArtsAttack = 4,
    PickUp = 5
};
// WND_PET.
enum class PetControl : int {
    Title = 1,
    NameLabel = 5,
    NameEdit = 6,
    Change = 7,
    LevelLabel = 12,
    LifeLabel = 13,
    ExperienceLabel = 14,
    WildnessLabel = 15,
    DamageLabel = 16,
    DefenseLabel = 17,
    AttackRatingLabel = 18,
    RecoverySpeedLabel = 19,
    // Each value control's number is its label's plus 8: Level 20 sits beside LevelLabel 12,
    // through RecoverySpeed 27 beside RecoverySpeedLabel 19.
    Level = 20,
    Life = 21,
    Experience = 22,
    Wildness = 23,
    Damage = 24,
    Defense = 25,
    AttackRating = 26,
    RecoverySpeed = 27,
};
// WND_PET_PRICE.
enum class PetPriceControl : int { Cancel = 1, Ok = 2, Label = 3, Text = 4 };
// WND_PET_TRADE_INFO.
enum class PetTradeInfoControl : int {
    // Every control listed here is given a caption by the trade information window's setup rows.
    Cancel = 1,
    Ok = 2,
    Question = 3,
    TypeLabel = 11,
    NameLabel = 12,
    DamageLabel = 13,
    AccuracyLabel = 14,
    DefenseLabel = 15,
    LifeLabel = 16,
    PriceLabel = 17,
    Title = 18,
};
