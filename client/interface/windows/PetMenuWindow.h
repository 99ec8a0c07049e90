// The own pet's ring menu with its order and items sub-menus, the pet orders they share with
// the command bar, and the combo menus of the Ice Crystal and the rejuvenation potion.
#pragma once

#include "win32/Types.h"

struct sItem;

// The ring menu's entries.
enum class PetMenuItem : int { Status = 0, Orders = 1, Items = 2 };
// The order sub-menu's entries.
enum class PetOrderItem : int { Call = 0, AttackTogether = 1, Attack = 2, MartialArtsAttack = 3, CollectItems = 4 };
// The items sub-menu's entries.
enum class PetItemsItem : int { OpenBag = 0, Release = 1 };

// An order every pet whose AI is on takes.
enum class PetOrder { Call, AttackTogether, Attack, CollectItems };
// The attack order also makes the player's next target the pets'.
void OrderPets(PetOrder order);

// The Ice Crystal in use, while it is still on the shown inventory page; null otherwise.
sItem* FindSealCrystal();

void OnPetMenuEvent(int value);
void OnPetOrderSubMenuEvent(int value);
void OnPetItemsSubMenuEvent(int value);
// Any choice asks whether to seal.
void OnPetSealComboEvent(int value);
// Seals the chosen pet into the Ice Crystal.
void OnPetSelectComboEvent(int value);
// Asks whether to bring the chosen pet of the resurrection list back to life.
void OnResurrectComboEvent(int value);
