// The guild fame window: the fame level wanted, the contribution it costs, and the payment.
// Its controls are GuildFameControl (CommunityWindows.h).
#pragma once

// Opens the window on the guild's present fame with the level edit empty and focused; Pay
// stays pressed until a contribution is quoted.
void OpenGuildFameWindow();

// WND_GUILD_FAME: Confirm or Enter asks the contribution for the typed level, Pay raises the
// fame to it, Cancel closes.
void OnGuildFameEvent(int value);
