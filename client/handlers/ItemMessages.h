// The item messages that carry a record or a list: an item added and the ground items.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win32/Types.h"

class CPacket;
struct sItem;

// An item added to a container: its place and the record read from the wire.
struct ItemAddMessage {
    BYTE location = 0;
    BYTE slot = 0;
    std::unique_ptr<sItem> item;
};

// False when the place or the record is cut short.
bool Read(CPacket& packet, ItemAddMessage& message);

// Ground items gone: the object ids the body holds, never more than the count.
struct GroundItemRemoveListMessage {
    std::vector<DWORD> objectIds;
};

// False when the count is missing.
bool Read(CPacket& packet, GroundItemRemoveListMessage& message);

// Items dropped on the ground, in the message's order; a record cut short is not kept.
struct GroundItemDropRecord {
    DWORD mapId = 0;
    WORD x = 0;
    WORD z = 0;
    DWORD objectId = 0;
    BYTE itemClass = 0;
    WORD typeId = 0;
    std::string name;
    DWORD uid = 0;
    DWORD count = 0;
    DWORD ownerId = 0;
    BYTE ownerKind = 0;
    BYTE highlight = 0;
    BYTE nameMark = 0;
};

struct GroundItemDropMessage {
    std::vector<GroundItemDropRecord> records;
};

// False when the head is cut short.
bool Read(CPacket& packet, GroundItemDropMessage& message);

// Ground items the client asked about: one, or a list on one map.
struct GroundItemInfoEntry {
    DWORD objectId = 0;
    WORD x = 0;
    WORD z = 0;
    BYTE itemClass = 0;
    WORD typeId = 0;
    std::string name;
    DWORD uid = 0;
    DWORD count = 0;
    BYTE nameMark = 0;
};

struct GroundItemInfoListMessage {
    DWORD mapId = 0;
    std::vector<GroundItemInfoEntry> entries;
};

// False when the head is cut short; the entries the body holds whole, never more than the count.
bool Read(CPacket& packet, GroundItemInfoListMessage& message);

// SC_GROUND_ITEM_INFO: one ground item the client asked about, its map in the head.
struct GroundItemInfoMessage {
    DWORD mapId = 0;
    GroundItemInfoEntry entry;
};
bool Read(CPacket& packet, GroundItemInfoMessage& message);

// SC_ITEM_MOVE: the result of moving an item between two places.
struct ItemMoveMessage {
    BYTE result = 0;
    BYTE source = 0;
    BYTE sourceSlot = 0;
    BYTE target = 0;
    BYTE targetSlot = 0;
};
bool Read(CPacket& packet, ItemMoveMessage& message);

// SC_ITEM_DURABILITY: an item's durability now.
struct ItemDurabilityMessage {
    DWORD uid = 0;
    BYTE location = 0;
    WORD durability = 0;
};
bool Read(CPacket& packet, ItemDurabilityMessage& message);

// SC_GATHER_POCKET: an item moved into the gathering pocket; the fields follow result 0.
struct GatherPocketMessage {
    BYTE result = 0;
    DWORD uid = 0;
    BYTE pocketSlot = 0;
    BYTE source = 0;
    BYTE sourceSlot = 0;
};
// False when the result, or after result 0 a field, is cut short.
bool Read(CPacket& packet, GatherPocketMessage& message);

// SC_ITEM_EXTRACT: an item moved out of the gathering pocket; the fields follow result 0.
struct ItemExtractMessage {
    BYTE result = 0;
    DWORD uid = 0;
    BYTE target = 0;
    BYTE targetSlot = 0;
};
// False when the result, or after result 0 a field up to the pocket slot, is cut short.
bool Read(CPacket& packet, ItemExtractMessage& message);
