// The chest combat window (WND_CHEST_COMBAT): the two chests' pictures and their marks.
#pragma once

#include "interface/windows/Controls.h"

enum class ChestCombatControl : int {
    Close = 2,
    LeftPicture = 9,
    RightPicture = 11,
    LeftMark = 13,
    RightMark = 15,
    Start = 17,
    Cancel = 18,
};

// The textures of the pictures and marks; a picture of 0 is left as it is.
void ShowChestCombatPictures(int leftPicture, int rightPicture, int leftMark, int rightMark);
// A new game: both chests closed, both marks cleared, the buttons captioned.
void ResetChestCombatWindow();
void SetupChestCombatWindow();

// WND_CHEST_COMBAT: 2 and 18 close the chest combat list; 17 marks the game started when slot 1
// holds an item.
void OnChestCombatEvent(int value);
