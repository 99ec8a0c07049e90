// The chest combat window (WND_CHEST_COMBAT): the two chests' pictures and their marks.
#pragma once

#include "interface/windows/Controls.h"

enum class ChestCombatControl : int { LeftPicture = 9, RightPicture = 11, LeftMark = 13, RightMark = 15 };

// The textures of the pictures and marks; a picture of 0 is left as it is.
void ShowChestCombatPictures(int leftPicture, int rightPicture, int leftMark, int rightMark);
