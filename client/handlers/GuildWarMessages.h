// The guild war messages that carry a record or a list.
#pragma once

#include <string>
#include <vector>

#include "interface/CommunityRecords.h"
#include "win32/Types.h"

class CPacket;

// One war structure as the war NPC list brings it.
struct GuildWarNpcEntry {
    DWORD id = 0;
    std::string name;
    BYTE monumentFlag = 0;
    BYTE type = 0;
    // The record's byte after the type (100: a target of martial arts).
    BYTE flag = 0;
    WORD cellX = 0;
    WORD cellZ = 0;
    // Degrees.
    WORD facing = 0;
    WORD gaugeMax = 0;
    WORD gauge = 0;
    DWORD ownerGuildId = 0;
    BYTE warState = 0;
    DWORD attackerGuildId = 0;
};

// Only whole entries are kept: the count is not trusted.
struct GuildWarNpcListMessage {
    std::vector<GuildWarNpcEntry> entries;
};

struct GuildWarEffectMessage {
    DWORD npcId = 0;
    WORD gaugeMax = 0;
    WORD gauge = 0;
};

struct GuildWarQueryMessage {
    BYTE result = 0;
    // Result 0 only.
    DWORD targetGuildId = 0;
    DWORD bet = 0;
    std::vector<sGuildWarTime> times;
};

struct GuildWarNoticeMessage {
    BYTE kind = 0;
    BYTE winner = 0;
    // A time code (kind 0) or hours from now (kind 3).
    DWORD time = 0;
    std::string guildA;
    std::string guildB;
    BYTE channel = 0;
    DWORD zoneA = 0;
    DWORD zoneB = 0;
};

struct StrongestGuildWarNoticeMessage {
    BYTE kind = 0;
    // Kinds 5 and 6 only.
    std::string guildName;
};

// Places 1 to 3 in order.
struct StrongestGuildWarScoreMessage {
    DWORD ownScore = 0;
    DWORD scores[3] = {};
    std::string names[3];
    WORD minutesLeft = 0;
};

struct PartyFightRequestMessage {
    BYTE result = 0;
    DWORD partyId = 0;
    DWORD challengerId = 0;
    DWORD bet = 0;
};

struct PartyFightStartMessage {
    std::string challenger;
    std::string champion;
};

struct PartyFightResultMessage {
    std::string winner;
    DWORD prize = 0;
};

// Each reads its message in wire order; false when the body fell short.
bool Read(CPacket& packet, GuildWarNpcListMessage& message);
bool Read(CPacket& packet, GuildWarEffectMessage& message);
bool Read(CPacket& packet, GuildWarQueryMessage& message);
bool Read(CPacket& packet, GuildWarNoticeMessage& message);
bool Read(CPacket& packet, StrongestGuildWarNoticeMessage& message);
bool Read(CPacket& packet, StrongestGuildWarScoreMessage& message);
bool Read(CPacket& packet, PartyFightRequestMessage& message);
bool Read(CPacket& packet, PartyFightStartMessage& message);
bool Read(CPacket& packet, PartyFightResultMessage& message);
