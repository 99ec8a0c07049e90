// The pet window (the shown pet's status and its new name) and the pet's bag.
#pragma once

#include "interface/windows/Controls.h"

// WND_PET.
enum class PetControl : int {
    Title = 1,
    Close = 2,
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
    Level = 20,
    Life = 21,
    Experience = 22,
    Wildness = 23,
    Damage = 24,
    Defense = 25,
    AttackRating = 26,
    RecoverySpeed = 27,
};
// WND_PET_INVENTORY.
enum class PetInventoryControl : int { Close = 2 };

void SetupPetWindow();
void SetupPetInventoryWindow();

// Close puts the bag back in the item window column when it is shown; Change asks for the typed
// name for the shown pet.
void OnPetEvent(int value);
// Close closes the pet's bag.
void OnPetInventoryEvent(int value);
