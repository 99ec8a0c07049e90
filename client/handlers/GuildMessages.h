// The guild messages that carry a record or a list.
#pragma once

#include <string>
#include <vector>

#include "interface/CommunityRecords.h"
#include "win32/Types.h"

class CPacket;

struct GuildCreateMessage {
    BYTE result = 0;
    DWORD guildId = 0;
    std::string guildName;
};

struct GuildJoinMessage {
    BYTE result = 0;
    DWORD requesterId = 0;
    DWORD targetId = 0;
    // Result 6 only.
    std::string requesterName;
};

// A member that joined, with an empty nickname and no details yet.
struct GuildJoinResultMessage {
    BYTE result = 0;
    sGuildMember member;
};

struct GuildLeaveMessage {
    BYTE result = 0;
    DWORD id = 0;
};

struct GuildSetPositionMessage {
    BYTE result = 0;
    DWORD id = 0;
    DWORD rank = 0;
    std::string position;
};

struct GuildInfoMessage {
    DWORD guildId = 0;
    std::string guildName;
    DWORD count = 0;
    std::vector<sGuildMember> members;
};

struct GuildMemberInfoMessage {
    sGuildMember member;
};

struct GuildSetNicknameMessage {
    BYTE result = 0;
    DWORD id = 0;
    std::string nickname;
};

// Another player's guild data for its world object.
struct GuildMemberMessage {
    DWORD id = 0;
    DWORD guildId = 0;
    std::string guildName;
    DWORD rank = 0;
    std::string position;
    BYTE warState = 0;
    DWORD enemyGuildId = 0;
    std::string warText;
    DWORD warValue = 0;
    DWORD markGuildId = 0;
};

struct GuildChatMessage {
    DWORD senderId = 0;
    BYTE kind = 0;
    std::string text;
};

// The lists hold only the records the body holds whole; false when a field fell short.
bool Read(CPacket& packet, GuildCreateMessage& message);
bool Read(CPacket& packet, GuildJoinMessage& message);
bool Read(CPacket& packet, GuildJoinResultMessage& message);
bool Read(CPacket& packet, GuildLeaveMessage& message);
bool Read(CPacket& packet, GuildSetPositionMessage& message);
bool Read(CPacket& packet, GuildInfoMessage& message);
bool Read(CPacket& packet, GuildMemberInfoMessage& message);
bool Read(CPacket& packet, GuildSetNicknameMessage& message);
bool Read(CPacket& packet, GuildMemberMessage& message);
bool Read(CPacket& packet, GuildChatMessage& message);
