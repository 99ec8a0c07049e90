// The menu bar, the system bar at its right and the charge gauge above them.
#pragma once

#include "interface/windows/Controls.h"

// WND_MENU_BAR.
enum class MenuBarControl : int {
    Bag = 1,
    CharacterStatus = 2,
    MartialArt = 3,
    Relationship = 4,
    Quest = 5,
    Gathering = 6,
};
// WND_SYSTEM_BAR.
enum class SystemBarControl : int { MiniMap = 1, Help = 2, Option = 3, Exit = 4 };

void SetupMenuBar();
void SetupSystemBar();
