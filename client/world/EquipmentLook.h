// What a player character or a pet wears decides what it looks like: body, weapon, head part
// and a texture layer from the item types of its equipment slots.
#pragma once

#include "win32/Types.h"

class CCharacter;

inline constexpr int LOOK_SLOT_COUNT = 9;

// A player character's look: the item type (0 empty), grade and look byte of each equipment
// slot. The user data of a player object; freed with FreePlayerLook.
struct sPlayerLook {
    WORD wEquipType[LOOK_SLOT_COUNT] = {};
    BYTE byEquipGrade[LOOK_SLOT_COUNT] = {};
    BYTE byEquipLook[LOOK_SLOT_COUNT] = {};
};

// The user-data free function of a player object: deletes the look record; 1 (null allowed).
inline int FreePlayerLook(void* record)
{
    delete static_cast<sPlayerLook*>(record);
    return 1;
}

// Equipment slots of a look record that decide the look.
inline constexpr int LOOK_SLOT_WEAPON = 0;
inline constexpr int LOOK_SLOT_HEAD = 1;
inline constexpr int LOOK_SLOT_BODY = 2;
inline constexpr int LOOK_SLOT_TEXTURE = 3;

// Attaches the models of the look record's item types to the character by its class
// (bySubKind 1..4); an empty body slot gets the class's default body item, written back into
// the record. grades and looks are the slots' grade and look bytes (null: none). 1.
int ApplyEquipmentLook(CCharacter* character, WORD* look, const BYTE* grades, const BYTE* looks);

// Entries of a pet look record that decide the look.
inline constexpr int PET_LOOK_PART2 = 1;
inline constexpr int PET_LOOK_PART1 = 3;
inline constexpr int PET_LOOK_TEXTURE = 4;
inline constexpr int PET_LOOK_BODY = 5;

// Attaches the models of the pet look record's item types to the pet, without mesh effects; an
// empty body or texture entry gets the bare pet model 1024. true.
bool ApplyPetEquipmentLook(CCharacter* pet, const WORD* look);

// The weapon's mesh effect level of a grade or look byte: -1 for none, else 0..3.
int WeaponGlowLevel(BYTE grade);
