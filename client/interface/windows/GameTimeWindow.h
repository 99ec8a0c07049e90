// The top bar: the game date and the character's level.
#pragma once

#include "interface/windows/Controls.h"

// WND_GAME_TIME.
enum class GameTimeControl : int { Date = 1, Level = 2 };

// Its place only.
void SetupGameTimeWindow();

// Forgets what the level text shows, so that the next update writes it (the windows are new).
void ForgetLevelText();
