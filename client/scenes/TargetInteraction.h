// Acting on the target the player chose: walking into reach, attacking, picking up, the ring
// menus of players, pets and NPCs.
#pragma once

#include "win32/Types.h"

// Recomputed by every InteractWithTarget: more than 300 ms since the last hit, no attack
// pending, alive and the target in reach.
extern int g_bCanAttackNow;
// When the approach last re-aimed the walk.
extern DWORD g_dwLastApproach;

// Walks toward the target or, in reach, acts on it: with 0 right after a target is chosen,
// with 1 every frame while the approach lasts. 1.
int ActOnTarget(int bFromUpdate);
// Acts on the object of (id, kind). Mode 0: reached by ActOnTarget; 1: a direct click on a
// player or an own pet; 2: the left button is held. 0 without the own character, else 1.
int InteractWithTarget(DWORD id, BYTE kind, int mode);

// Test seams: when set, each call goes to the seam in place of the function.
using ActOnTargetHook = void (*)(int bFromUpdate);
using InteractWithTargetHook = void (*)(DWORD id, BYTE kind, int mode);
extern ActOnTargetHook g_pfnActOnTargetHook;
extern InteractWithTargetHook g_pfnInteractWithTargetHook;
