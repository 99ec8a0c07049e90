// The guild window and the window shown in its place when not in a guild: their buttons.
#pragma once

// WND_GUILD's close box and page arrows, beside the controls its set-up names.
enum class GuildButton : int { Close = 2, PreviousPage = 55, NextPage = 57 };
// WND_GUILD_NONE's close box.
enum class GuildNoneButton : int { Close = 2 };

// WND_GUILD: tabs, pages, the nickname form, and expel, quit or close by the player's role.
void OnGuildEvent(int value);
// WND_GUILD_NONE: tabs and the founding of a guild with the name typed.
void OnGuildNoneEvent(int value);
