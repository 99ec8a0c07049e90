// Playing with a game pad: locking onto the nearest monster, NPC or ground item and acting on it,
// the potion buttons, the rumble while life is low, the menu over the two button bars and the
// martial-art quick slots chosen with the selection buttons.
#pragma once

#include "win32/Types.h"

class CCharacter;

inline constexpr int kPadMenuEntries = 10;
inline constexpr int kPadSkillSlots = 5;

// The gamepad menu is open and which entry is highlighted.
extern int g_bPadMenuOpen;
extern int g_nPadMenuItem;
// The quick slot the selection buttons chose last.
extern int g_nPadSkillSlot;
// When the last low-life rumble started.
extern DWORD g_dwLastRumble;

// One menu entry: where the cursor goes, what it does, and whether the own store blocks it.
struct sPadMenuEntry {
    int nCursorX;
    void (*pfnAction)();
    bool bBlockedByStore;
};
extern const sPadMenuEntry g_PadMenu[kPadMenuEntries];
inline constexpr int kPadMenuCursorY = 700;

// The per-frame steps, in the order player control calls them while a pad exists.
void UpdateGamepadLockOn(CCharacter* me);
void UsePotionButtons();
void UpdateLowLifeRumble();
void UpdateGamepadMenu();
void CycleGamepadSkillSlot();
// The nearest ground item, NPC or living monster within reach into g_pPadLockEntry, or null.
void FindNearestLockTarget(CCharacter* me);
