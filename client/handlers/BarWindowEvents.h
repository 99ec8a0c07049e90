// The bars' windows: the menu bar, the system bar, the main bar and the minimap.
#pragma once

// WND_MENU_BAR: 1 bag, 2 status, 3 martial arts, 4 party, 5 quests, 6 gathering.
void OnMenuBarEvent(int value);
// WND_SYSTEM_BAR: 1 big map, 2 help guide, 3 options, 4 exit menu.
void OnSystemBarEvent(int value);
// WND_MAIN_BAR: 3 and 4 the two menus, 14 and 15 the quick bar's pages, 18 the chat log's mode.
void OnMainBarEvent(int value);
// WND_MINIMAP: 3 the big map's mode, 4 the rotation.
void OnMinimapEvent(int value);
