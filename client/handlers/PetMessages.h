// The own pets' messages that carry the pet record, an item or a list, read whole into structs
// before a handler acts on them. Each Read returns false when a field was cut short.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interface/Item.h"
#include "win32/Types.h"
#include "world/PetManager.h"

class CPacket;
class FieldReader;

inline constexpr int PET_LOOK_WORDS = 6;

// A pet's record as the server sends it: the record's data, then the look words only in the
// messages that carry them.
struct PetRecord : sPetData {
    // Equipment item ids for the look; the last is the skin.
    WORD look[PET_LOOK_WORDS] = {};
};

// The record's fields in wire order, then the six look words when withLook.
void ReadPetRecord(FieldReader& read, PetRecord& record, bool withLook);
// The record's data into the pet's record; its AI on, attacking together, in the state.
void FillPetInfo(CPetInfo& info, const PetRecord& record, int state);

// SC_PET_DATA: a byte, then the record with its look words.
struct PetDataMessage {
    PetRecord pet;
};
bool Read(CPacket& packet, PetDataMessage& message);

// SC_PET_UNSEAL and SC_PET_REJUVENATE: the result; result 0 carries the record with its look.
struct PetRecordResultMessage {
    BYTE result = 0;
    PetRecord pet;
};
using PetUnsealMessage = PetRecordResultMessage;
using PetRejuvenateMessage = PetRecordResultMessage;
bool Read(CPacket& packet, PetRecordResultMessage& message);

// SC_PET_ADD: a byte, then the record without look words.
struct PetAddMessage {
    PetRecord pet;
};
bool Read(CPacket& packet, PetAddMessage& message);

// An item of a pet's container and the slot it goes to.
struct PetSackEntry {
    BYTE slot = 0;
    std::unique_ptr<sItem> item;
};

// SC_PET_SACK_LIST: the entries the body holds whole, at most the count it gives.
struct PetSackListMessage {
    DWORD petId = 0;
    BYTE page = 0;
    BYTE count = 0;
    std::vector<PetSackEntry> entries;
};
bool Read(CPacket& packet, PetSackListMessage& message);

// SC_PET_SACK_ITEM: one item for a slot of a page.
struct PetSackItemMessage {
    DWORD petId = 0;
    BYTE page = 0;
    PetSackEntry entry;
};
bool Read(CPacket& packet, PetSackItemMessage& message);

// One pet of the resurrection list.
struct PetListEntry {
    DWORD petId = 0;
    std::string name;
    WORD value = 0;
};

// SC_PET_LIST: the result; result 0 carries the count and up to five entries. The entries the
// body holds whole are kept; none for a count above five.
struct PetListMessage {
    static constexpr int kMaxEntries = 5;

    BYTE result = 0;
    // The count was there to read.
    bool counted = false;
    BYTE count = 0;
    std::vector<PetListEntry> entries;
};
bool Read(CPacket& packet, PetListMessage& message);

// SC_PET_TRADE_OFFER: a pet offered to this player; the fields follow result 0.
struct PetTradeOfferMessage {
    BYTE result = 0;
    DWORD sellerId = 0;
    DWORD petId = 0;
    DWORD price = 0;
    std::string typeText;
    std::string name;
    WORD life = 0;
    WORD damage = 0;
    WORD defense = 0;
    WORD accuracy = 0;
};
bool Read(CPacket& packet, PetTradeOfferMessage& message);

// SC_PET_UPDATE: a tamed monster's object taking its pet key.
struct PetUpdateMessage {
    DWORD oldId = 0;
    BYTE oldKind = 0;
    DWORD newId = 0;
    BYTE newKind = 0;
    DWORD ownerId = 0;
};
bool Read(CPacket& packet, PetUpdateMessage& message);

// SC_PET_LEVEL_UP: the level is a byte here, and the life comes before its maximum.
struct PetLevelUpMessage {
    DWORD petId = 0;
    BYTE level = 0;
    WORD damage = 0;
    WORD defense = 0;
    WORD rating = 0;
    WORD kept = 0;
    WORD life = 0;
    WORD maxLife = 0;
    std::uint64_t exp = 0;
    std::uint64_t expBase = 0;
    std::uint64_t expNext = 0;
};
bool Read(CPacket& packet, PetLevelUpMessage& message);

// SC_PET_EVOLVE: a pet's new model and class.
struct PetEvolveMessage {
    DWORD ownerId = 0;
    DWORD petId = 0;
    BYTE modelType = 0;
    BYTE petClass = 0;
    BYTE transformed = 0;
};
bool Read(CPacket& packet, PetEvolveMessage& message);
