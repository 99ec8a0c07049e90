// The party and friend messages that carry a record or a list.
#pragma once

#include <string>
#include <vector>

#include "interface/CommunityRecords.h"
#include "win32/Types.h"

class CPacket;

// The whole party: the leader is the record of slot 0.
struct PartyMemberAddMessage {
    DWORD partyId = 0;
    BYTE count = 0;
    BYTE partyKind = 0;
    std::vector<sPartyMemberInfo> members;
};

// The party join message's record, without its map id.
struct PartyJoinMessage {
    sPartyMemberInfo member;
};

struct RelationRecord {
    BYTE kind = 0;
    DWORD id = 0;
    std::string name;
    BYTE online = 0;
};

// The friend list, and the guild family's relation list.
struct FriendListMessage {
    BYTE count = 0;
    std::vector<RelationRecord> relations;
};

struct FriendAddMessage {
    BYTE result = 0;
    DWORD id = 0;
    BYTE kind = 0;
    std::string name;
    WORD x = 0;
    WORD z = 0;
};

// The lists hold only the records the body holds whole. The party list is false only when its
// party id, count or kind is cut short; the others are false when any field fell short.
bool Read(CPacket& packet, PartyMemberAddMessage& message);
bool Read(CPacket& packet, PartyJoinMessage& message);
bool Read(CPacket& packet, FriendListMessage& message);
bool Read(CPacket& packet, FriendAddMessage& message);
