// The entries of the messages that bring objects into view, read whole into zeroed fields:
// a reader returns false when its entry falls short.
#pragma once

#include <string>

#include "win32/Types.h"
#include "world/EquipmentLook.h"

class CPacket;

inline constexpr int PET_EQUIP_WORDS = 6;

struct PlayerEntry {
    DWORD id = 0;
    DWORD mapId = 0;
    WORD x = 0;
    WORD z = 0;
    WORD direction = 0;
    BYTE posture = 0;
    BYTE playerClass = 0;
    std::string name;
    DWORD fame = 0;
    BYTE storeSign = 0;
    std::string storeTitle;
    std::string storeText;
    BYTE nameState = 0;
    BYTE auraKind = 0;
    BYTE auraLevel = 0;
    bool marks[2] = {};
    BYTE nameMark = 0;
    DWORD guildId = 0;
    std::string guildName;
    DWORD guildRing = 0;
    std::string guildTitle;
    DWORD guildMarkId = 0;
    BYTE warState = 0;
    DWORD enemyGuildId = 0;
    std::string warText;
    DWORD warValue = 0;
    DWORD partyId = 0;
    DWORD partyLeaderId = 0;
    DWORD allianceId = 0;
    sPlayerLook look;
    BYTE rebirthCount = 0;
    BYTE hidden = 0;
};

// Reads one player entry whole; false when it falls short.

struct MonsterEntry {
    DWORD id = 0;
    BYTE type = 0;
    DWORD mapId = 0;
    WORD x = 0;
    WORD level = 0;
    WORD z = 0;
    WORD direction = 0;
    std::string name;
    BYTE state = 0;
    WORD gaugeMax = 0;
    WORD gauge = 0;
    BYTE grade = 0;
    BYTE look = 0;
};

struct NpcEntry {
    DWORD id = 0;
    BYTE type = 0;
    BYTE flag = 0;
    DWORD mapId = 0;
    WORD x = 0;
    WORD z = 0;
    WORD direction = 0;
    std::string name;
    BYTE kept1 = 0;
    DWORD kept2 = 0;
    BYTE kept3 = 0;
    BYTE kept4 = 0;
    WORD kept5 = 0;
};

struct PetEntry {
    DWORD id = 0;
    BYTE modelType = 0;
    DWORD mapId = 0;
    WORD x = 0;
    WORD z = 0;
    BYTE kept1 = 0;
    WORD direction = 0;
    std::string name;
    BYTE state = 0;
    WORD kept2 = 0;
    WORD kept3 = 0;
    BYTE kept4 = 0;
    WORD gaugeMax = 0;
    WORD gauge = 0;
    BYTE speed = 0;
    DWORD ownerId = 0;
    BYTE petClass = 0;
    WORD equip[PET_EQUIP_WORDS] = {};
};

// withMap: the single messages' layout, with the map id inside the entry.
bool ReadPlayerEntry(CPacket& packet, bool withMap, PlayerEntry& entry);
bool ReadMonsterEntry(CPacket& packet, bool withMap, MonsterEntry& entry);
bool ReadNpcEntry(CPacket& packet, bool withMap, NpcEntry& entry);
bool ReadPetEntry(CPacket& packet, PetEntry& entry);
