// The account messages that carry a list, read into structs the handlers then act on.
#pragma once

#include <string>

#include "interface/LocalPlayer.h"
#include "scenes/CharSelectScene.h"
#include "win32/Types.h"

class CPacket;

// One character as the list carries it, in wire order.
struct CharacterListEntry {
    DWORD mapId = 0;
    DWORD charId = 0;
    std::string name;
    BYTE charClass = 0;
    WORD level = 0;
    WORD life = 0;
    WORD maxLife = 0;
    WORD mana = 0;
    WORD maxMana = 0;
    WORD stats[CLocalPlayer::STAT_COUNT] = {};
    DWORD listValue = 0;
    std::string guildName;
    std::string text1;
    WORD equipType[CLocalPlayer::EQUIP_SLOTS] = {};
    BYTE equipGrade[CLocalPlayer::EQUIP_SLOTS] = {};
    BYTE equipLook[CLocalPlayer::EQUIP_SLOTS] = {};
    std::string text2;
    BYTE listFlag = 0;
    BYTE rebirthCount = 0;
};

// SC_CHARACTER_LIST: the count as reported (it may exceed the slots) and the entries of the
// first slots.
struct CharacterListMessage {
    BYTE count = 0;
    // Entries the body was read for: the count, at most the three slots.
    int entries = 0;
    CharacterListEntry entry[kCharSlotCount];
};

// Reads the message into a fresh struct. A field cut short by the body's end keeps its empty
// value, and so do the fields after it; false when a field was cut short.
bool Read(CPacket& packet, CharacterListMessage& message);
