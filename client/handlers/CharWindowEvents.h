// The character screens' windows: the select panel's arrows, the select window's buttons, the
// creation window, and the in-game exit menu that leads back to them.
#pragma once

// WND_SELECT_PANEL: control 0 the previous, 1 the next slot (select view) or class (create view).
void OnSelectPanelEvent(int value);
// WND_CHAR_SELECT: buttons 0 to 3 (create or drop the pick, Game Start, channels, exit or return).
void OnCharSelectEvent(int value);
// WND_CHAR_CREATE: 4 Enter in the name edit, 2 the create button.
void OnCharCreateEvent(int value);
// WND_EXIT_MENU: 4 another character, 5 close, 6 exit game.
void OnExitMenuEvent(int value);
// Who leaves the world: the player for another character (the logout and the character list
// requests go out, the select scene waits for the list), or the server with its logout.
enum class WorldExit { AnotherCharacter, ServerLogout };
// Out of the world, for either exit alike: the own store shut, every window closed (the held
// item put back, the repair cursor and a trade ended), the intro music, the pets, the world's
// objects, the select scene's state, the interface state and the map's look of the select
// view; the next world entry is accepted.
void LeaveWorld(WorldExit exit);
