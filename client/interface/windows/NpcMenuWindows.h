// The ring menus of the NPCs with a trade, a repair, a travel or a guide's service
// (WND_MENU_NPC, WND_MENU_REPAIR_NPC, WND_MENU_WARP_NPC, WND_MENU_IMBUE_NPC), and the NPC's
// dialogue lines shown over its head.
#pragma once

#include "win32/Types.h"

class CCharacter;

// The function types of the NPCs these menus serve.
inline constexpr BYTE NPC_WEAPONS = 1;
inline constexpr BYTE NPC_CLOTHES = 2;
inline constexpr BYTE NPC_SHOES_AND_HATS = 3;
inline constexpr BYTE NPC_ACCESSORIES = 4;
inline constexpr BYTE NPC_LUCKY_TAG = 6;
inline constexpr BYTE NPC_STASH = 7;
inline constexpr BYTE NPC_QUEST_SHOP = 9;
inline constexpr BYTE NPC_QUEST_SHOP_2 = 10;

// Quest script rows: the NPC (key), the quest, the quest's step the line is for, the NPC's row
// count (read from its first row); the line's two texts.
inline constexpr int QUEST_SCRIPT_QUEST = 1;
inline constexpr int QUEST_SCRIPT_STEP = 2;
inline constexpr int QUEST_SCRIPT_COUNT = 3;

// The NPC's rows whose quest the quest window holds at the row's step show their two lines over
// the NPC, each over the last; true when one was shown. Stops at the first missing row.
bool ShowNpcDialogue(CCharacter& npc, DWORD npcId);

void OnNpcMenuEvent(int value);
void OnRepairNpcMenuEvent(int value);
void OnWarpNpcMenuEvent(int value);
