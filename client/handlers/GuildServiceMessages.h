// The guild NPC's messages that carry a record or a list: the board, the guild's page and its mark.
#pragma once

#include <string>
#include <vector>

#include "interface/CommunityRecords.h"
#include "win32/Types.h"

class CPacket;

struct GuildBoardEntry {
    DWORD id = 0;
    // Game hours.
    DWORD time = 0;
    std::string title;
};

struct GuildBoardListMessage {
    BYTE result = 0;
    std::vector<GuildBoardEntry> entries;
};

struct GuildBoardReadMessage {
    BYTE result = 0;
    DWORD id = 0;
    std::string title;
    std::string body;
};

// A guild's detail page.
struct GuildDetailMessage {
    // Non-zero: the page opens with the facts.
    BYTE open = 0;
    DWORD guildId = 0;
    // 1 waiting for a war, 2 at war.
    BYTE warState = 0;
    sGuildPage page;
};

// A guild's mark as received: the pixel bytes without the sender's terminating zero (they may
// hold zero bytes themselves).
struct GuildMarkMessage {
    BYTE result = 0;
    DWORD guildId = 0;
    std::string mark;
};

bool Read(CPacket& packet, GuildBoardReadMessage& message);
bool Read(CPacket& packet, GuildDetailMessage& message);

// The entries the body holds whole, at most its count; false when the body ended early.
bool Read(CPacket& packet, GuildBoardListMessage& message);

// The unused first byte, the guild and its mark; false when the body ended early.
bool Read(CPacket& packet, GuildMarkMessage& message);
