// The in-game exit menu.
#pragma once

#include "interface/windows/Controls.h"

// WND_EXIT_MENU.
enum class ExitMenuControl : int { ChannelText = 2, Title = 3, AnotherCharacter = 4, Close = 5, ExitGame = 6 };

void SetupExitMenu();
// "Connection Channel : " and the channel's name (Arial 15), as the world is entered.
void ShowConnectionChannel();
