// The guild NPC's services: fame, the monument, the fund, the board's answers and the mark's.
#pragma once

#include <string>
#include <vector>

#include "interface/windows/GuildBoardWindow.h"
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

bool Read(CPacket& packet, GuildBoardReadMessage& message);

// A guild's detail page.
struct GuildDetailMessage {
    // Non-zero: the page opens with the facts.
    BYTE open = 0;
    DWORD guildId = 0;
    // 1 waiting for a war, 2 at war.
    BYTE warState = 0;
    sGuildPage page;
};

bool Read(CPacket& packet, GuildDetailMessage& message);
// A message's body as the board shows it: at most 319 bytes, split at each "|" with no empty
// line, each line at most 63 bytes, never ending inside a two-byte character.
std::vector<std::string> BoardLines(const std::string& body);

// The entries the body holds whole, at most its count; false when the body ended early.
bool Read(CPacket& packet, GuildBoardListMessage& message);

// The board's message list: each entry a row of the list the controller keeps.
int OnGuildBoardList(CPacket* packet);
// A message read: its title and first eight lines in the message window, which replaces the list.
int OnGuildBoardRead(CPacket* packet);

// The guild's page: the own guild's fame and war news, the page opened when asked, and the
// board's buttons by who reads it.
int OnGuildDetail(CPacket* packet);
int OnGuildFameRaise(CPacket* packet);
int OnGuildFameQuery(CPacket* packet);
int OnGuildFame(CPacket* packet);
int OnGuildMonumentBuy(CPacket* packet);
int OnGuildMonumentGiveUp(CPacket* packet);
int OnGuildFundWithdraw(CPacket* packet);
int OnGuildMarkSet(CPacket* packet);
int OnGuildBoardWrite(CPacket* packet);
int OnGuildBoardDelete(CPacket* packet);

// A guild's mark as received: the pixel bytes without the sender's terminating zero (they may
// hold zero bytes themselves).
struct GuildMarkMessage {
    BYTE result = 0;
    DWORD guildId = 0;
    std::string mark;
};

// The unused first byte, the guild and its mark; false when the body ended early.
bool Read(CPacket& packet, GuildMarkMessage& message);
// A guild's mark sent unasked: saved to its file.
int OnGuildMark(CPacket* packet);
// The answer to a mark asked for: saved to its file when the result is 0.
int OnGuildMarkGet(CPacket* packet);
