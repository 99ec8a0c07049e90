// The ring menu on another player and its relation sub-menu.
#pragma once

// The ring menu's items.
enum class PlayerMenuItem : int { Fight = 0, Relation = 1, Trade = 2 };
// The relation sub-menu's items.
enum class RelationSubMenuItem : int {
    Party = 0,
    RelationParty = 1,
    Guild = 2,
    Friend = 3,
    TeachStudent = 4,
    Lovers = 5
};

// WND_MENU_PLAYER: the party fight's bet, the relation sub-menu, and trading or the player's store.
void OnPlayerMenuEvent(int value);
// WND_SUBMENU_RELATION: invitations to the party and the guild, and relation requests.
void OnRelationSubMenuEvent(int value);
