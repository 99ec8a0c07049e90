// The object move messages and the NPC shop's goods, read into structs the handlers act on.
#pragma once

#include <memory>
#include <vector>

#include "win32/Types.h"

class CPacket;
struct sItem;

// The goods an NPC shop offers, each with its slot of the shop grid.
struct NpcShopMessage {
    BYTE byKept1 = 0;
    DWORD dwKept2 = 0;
    BYTE byKept3 = 0;
    WORD wCount = 0;
    // The items read whole, in message order; fewer than wCount when the body ends first.
    std::vector<std::unique_ptr<sItem>> items;
};

// The head, then the goods up to the first one the body does not hold whole; false when the
// head is cut short.
bool Read(CPacket& packet, NpcShopMessage& message);

// One item in the shop's own layout (not ReadItem's): a head with slot and grade, then the
// tail of its class. The fields the body does not hold keep their values.
void ReadNpcShopItem(sItem& item, CPacket& packet);

// SC_OBJECT_MOVE: an object walks or runs to a destination.
struct ObjectMoveMessage {
    DWORD id = 0;
    BYTE kind = 0;
    WORD x = 0;
    WORD z = 0;
    WORD destX = 0;
    WORD destZ = 0;
    BYTE moveKind = 0;
    BYTE speed = 0;
};
bool Read(CPacket& packet, ObjectMoveMessage& message);

// SC_OBJECT_CHASE: an object follows another from where it stands.
struct ObjectChaseMessage {
    DWORD id = 0;
    BYTE kind = 0;
    WORD x = 0;
    WORD z = 0;
    WORD direction = 0;
    BYTE moveKind = 0;
    BYTE speed = 0;
};
bool Read(CPacket& packet, ObjectChaseMessage& message);

// SC_OBJECT_STOP: where an object stopped.
struct ObjectStopMessage {
    DWORD id = 0;
    BYTE kind = 0;
    WORD x = 0;
    WORD z = 0;
};
bool Read(CPacket& packet, ObjectStopMessage& message);

// SC_PET_WARP: an object that went elsewhere, to be asked about.
struct PetWarpMessage {
    DWORD id = 0;
    BYTE kind = 0;
};
bool Read(CPacket& packet, PetWarpMessage& message);

// SC_OBJECT_STATUS: an object's gauge.
struct ObjectStatusMessage {
    DWORD id = 0;
    BYTE kind = 0;
    WORD gauge = 0;
    WORD gaugeMax = 0;
    BYTE effect = 0;
};
bool Read(CPacket& packet, ObjectStatusMessage& message);

// SC_PET_ACTION: a monster's or pet's action or look.
struct PetActionMessage {
    BYTE kind = 0;
    DWORD id = 0;
    BYTE action = 0;
    BYTE lookByte = 0;
};
bool Read(CPacket& packet, PetActionMessage& message);
