// The guild NPC's and the fame NPC's pop-up menus and the guild NPC's sub-menus.
#pragma once

// WND_MENU_GUILD_NPC: each item opens its sub-menu beside it (the mark sub-menu, the facilities
// and the requests); the menu stays.
void OnGuildNpcMenuEvent(int value);
// WND_SUBMENU_GUILD_MARK: delete or register the mark, give up the monument, or the guild's page.
void OnGuildMarkSubMenuEvent(int value);
// WND_SUBMENU_GUILD_FACILITY: its items are disabled; a click only closes the menus.
void OnGuildFacilitySubMenuEvent(int value);
// WND_MENU_FAME_NPC: item 1 opens the guild fame window.
void OnFameNpcMenuEvent(int value);
