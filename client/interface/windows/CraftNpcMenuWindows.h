// The menus of the crafting NPCs: the refiner's, the imbuer's and the combiner's. Each choice
// acts only while the NPC dealt with is in the world with its record, and every choice ends with
// the menus gone.
#pragma once

// WND_MENU_REFINE_NPC: 1 opens the refine list, 2 the combining grid, each beside the bag and the
// equipment.
void OnRefineNpcMenuEvent(int value);
// WND_MENU_IMBUE_NPC: 0 starts the help dialogue at its first question.
void OnImbueNpcMenuEvent(int value);
// WND_MENU_COMBINE_NPC: 0 asks the NPC's goods, 1 sets up a new chest combat, 2 opens the
// combining grid.
void OnCombineNpcMenuEvent(int value);
