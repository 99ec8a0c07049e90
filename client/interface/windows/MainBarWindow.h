// The main bar's quick slot bar: ten shortcut slots, five a page, and the selected martial art.
#pragma once

#include "interface/QuickSlotBar.h"
#include "interface/windows/Controls.h"
#include "win32/Types.h"

// WND_MAIN_BAR: the four gauges (percent) with their texts, the two menu buttons, the bar's
// picture, the selected quick slot's icon, the five quick slots of the page shown and the five
// charge markers.
enum class MainBarControl : int {
    Picture = 2,
    GameMenu = 3,
    SystemMenu = 4,
    Mana = 6,
    Life = 8,
    Experience = 12,
    SecondExperience = 13,
    ExperienceRate = 16,
    SecondExperienceRate = 17,
    ManaText = 19,
    LifeText = 20,
    SelectedSlot = 21,
    FirstSlot = 22,
    FirstChargeMarker = 27,
};

// The mana gauge's drawing mode, given once per run with the other fixed set-ups.
void SetupMainBarGaugeModes();
// The gauges and texts of the selected character, again with every character information.
void SetupMainBar();

// The gauge percentages: life or mana of its maximum (100 when the maximum is 0 or below the
// value); an experience counter between a gauge's start and end (0 outside).
int MainBarPercent(int value, int maximum);
int ExperiencePercent(unsigned long long current, unsigned long long start, unsigned long long end);
