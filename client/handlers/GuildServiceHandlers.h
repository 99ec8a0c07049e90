// The guild NPC's services: fame, the monument, the fund, the board's answers and the mark's.
#pragma once

#include <string>
#include <vector>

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

// The entries the body holds whole, at most its count; false when the body ended early.
bool Read(CPacket& packet, GuildBoardListMessage& message);

// The board's message list: each entry a row of the list the controller keeps.
int OnGuildBoardList(CPacket* packet);

int OnGuildFameRaise(CPacket* packet);
int OnGuildFameQuery(CPacket* packet);
int OnGuildFame(CPacket* packet);
int OnGuildMonumentBuy(CPacket* packet);
int OnGuildMonumentGiveUp(CPacket* packet);
int OnGuildFundWithdraw(CPacket* packet);
int OnGuildMarkSet(CPacket* packet);
int OnGuildBoardWrite(CPacket* packet);
int OnGuildBoardDelete(CPacket* packet);
