// The own pets' AI: each frame a pet follows its owner, acts on its mode's target, idles, and
// tells the server every move, stop, idle action, pick-up and attack as it makes it.
#pragma once

#include "win32/Types.h"

class CCharacter;
class CPetInfo;

// One frame of the pet's AI: a decision every think interval, the walk re-reported in between.
// Nothing without an own character, the pet's object or record, or with its AI off. 1.
int UpdatePetAI(DWORD petId, CCharacter* pet);
// The act of the pet's mode on its target (or the nearest ground item): 1 when it acted, 0
// when the mode gives it nothing to do.
int PetActOnTarget(DWORD petId, CCharacter* pet, CPetInfo* info, CCharacter* focus);

// Shared with the pet manager.
// CS_PET_STOP where the pet stands, with its facing.
void SendPetStopHere(DWORD petId, CCharacter* pet);
// A cell coordinate kept on the map (0..2047).
WORD ClampPetCell(int cell);
