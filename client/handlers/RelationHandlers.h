// The personal relationships: requests to form and to end one, the list's additions and removals,
// and the relation gift's results.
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

int OnRelationRequest(CPacket* packet);
int OnRelationEnd(CPacket* packet);
int OnRelationAdd(CPacket* packet);
int OnRelationRemove(CPacket* packet);
int OnRelationGiveItem(CPacket* packet);
