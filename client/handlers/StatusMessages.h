// The own character's messages read into structs the handlers then act on: the status block,
// life and mana, experience, money, gains and the own pets placed after entering a map. Each Read
// returns false when a field was cut short by the body's end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "handlers/PetMessages.h"
#include "win32/Types.h"

class CPacket;

// SC_STATUS, in wire order. A Read that falls short leaves the fields from there on as the
// struct held them.
struct StatusMessage {
    WORD level = 0;
    // Strength, stamina, dexterity, energy (the record keeps energy first).
    WORD strength = 0;
    WORD stamina = 0;
    WORD dexterity = 0;
    WORD energy = 0;
    WORD statPoints = 0;
    DWORD value1 = 0;
    DWORD damageTotal = 0;
    DWORD defenseTotal = 0;
    DWORD attackRatingTotal = 0;
    BYTE entryState = 0;
    BYTE moveSpeed = 0;
    WORD life = 0;
    WORD maxLife = 0;
    WORD mana = 0;
    WORD maxMana = 0;
    WORD criticalHit = 0;
    WORD damage = 0;
    WORD defense = 0;
    WORD attackRating = 0;
    BYTE byte3 = 0;
    WORD attackRange = 0;
    BYTE moveSpeedBonus = 0;
    WORD skillPoints = 0;
    DWORD value2 = 0;
    DWORD fame = 0;
    // For the own character's object.
    BYTE nameMark = 0;
    BYTE rebirthCount = 0;
    DWORD value4 = 0;
    DWORD value5 = 0;
};
bool Read(CPacket& packet, StatusMessage& message);

// SC_LIFE_MANA.
struct LifeManaMessage {
    WORD maxLife = 0;
    WORD life = 0;
    WORD maxMana = 0;
    WORD mana = 0;
    BYTE effectKind = 0;
};
bool Read(CPacket& packet, LifeManaMessage& message);

// SC_EXP_GAIN.
struct ExpGainMessage {
    DWORD gained = 0;
    std::uint64_t current = 0;
    BYTE levelUp = 0;
    BYTE trainingUp = 0;
    std::uint64_t nextLevel = 0;
    std::uint64_t nextTraining = 0;
    WORD fiveElementSkill = 0;
    DWORD fiveElementValue = 0;
    DWORD fiveElementMax = 0;
    DWORD fiveElementCharge = 0;
    DWORD bonus = 0;
    WORD fiveElementsGained = 0;
};
bool Read(CPacket& packet, ExpGainMessage& message);

// SC_MONEY: the low half of the amount is kept.
struct MoneyMessage {
    DWORD money = 0;
};
bool Read(CPacket& packet, MoneyMessage& message);

// SC_GAIN: kinds 1 and 3 name an item, kinds 1 to 4 carry an amount.
struct GainMessage {
    WORD kind = 0;
    std::string itemName;
    DWORD amount = 0;
};
bool Read(CPacket& packet, GainMessage& message);

// SC_PET_SPAWN: the records the body holds whole, at most the count it gives.
struct PetSpawnMessage {
    std::vector<PetRecord> pets;
};
bool Read(CPacket& packet, PetSpawnMessage& message);
