// The personal relationship messages, read into structs the handlers act on.
#pragma once

#include <string>

#include "win32/Types.h"

class CPacket;

struct RelationRequestMessage {
    BYTE kind = 0;
    BYTE result = 0;
    DWORD requesterId = 0;
    DWORD targetId = 0;
};

struct RelationEndMessage {
    BYTE kind = 0;
    BYTE result = 0;
    DWORD requesterId = 0;
    DWORD otherId = 0;
};

struct RelationAddMessage {
    BYTE kind = 0;
    DWORD id = 0;
    std::string name;
};

struct RelationRemoveMessage {
    DWORD id = 0;
};

struct RelationGiveItemMessage {
    BYTE result = 0;
};

// False when the body fell short.
bool Read(CPacket& packet, RelationRequestMessage& message);
bool Read(CPacket& packet, RelationEndMessage& message);
bool Read(CPacket& packet, RelationAddMessage& message);
bool Read(CPacket& packet, RelationRemoveMessage& message);
bool Read(CPacket& packet, RelationGiveItemMessage& message);
