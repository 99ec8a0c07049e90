// The pet command bar: one button for each order the own pets take together.
#pragma once

#include "interface/windows/Controls.h"

// WND_PET_COMMAND_BAR.
enum class PetCommandBarControl : int {
    Call = 1,
    AttackTogether = 2,
    TargetAttack = 3,
    MartialArtsAttack = 4,
    PickUp = 5
};

void SetupPetCommandBar();

// Every pet takes the order of the button; the attack order waits for the player's next target.
void OnPetCommandBarEvent(int value);
