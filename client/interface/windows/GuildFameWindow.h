// The guild fame window: the fame level wanted, the contribution it costs, and the payment.
#pragma once

#include "interface/windows/Controls.h"
#include "win32/Types.h"

// WND_GUILD_FAME.
enum class GuildFameControl : int {
    Text = 1,
    Cancel = 2,
    Pay = 3,
    Confirm = 5,
    CurrentLabel = 6,
    Fame = 8,
    DesiredLabel = 9,
    LevelEdit = 11,
    ContributionLabel = 12,
    Contribution = 13,
};

void SetupGuildFameWindow();

// Opens the window on the guild's present fame with the level edit empty and focused; Pay
// stays pressed until a contribution is quoted.
void OpenGuildFameWindow();

// The quoted contribution as "%s jeon", and Pay free.
void ShowFameContribution(DWORD amount);

// WND_GUILD_FAME: Confirm or Enter asks the contribution for the typed level, Pay raises the
// fame to it, Cancel closes.
void OnGuildFameEvent(int value);
