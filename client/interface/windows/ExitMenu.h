// The in-game exit menu.
#pragma once

#include "interface/windows/Controls.h"

// WND_EXIT_MENU.
enum class ExitMenuControl : int { ChannelText = 2, Title = 3, AnotherCharacter = 4, Close = 5, ExitGame = 6 };

void SetupExitMenu();
