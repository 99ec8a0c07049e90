// The guild NPC's services: fame, the monument, the fund, the board's answers and the mark's.
#pragma once

#include <string>
#include <vector>

class CPacket;

// A message's body as the board shows it: at most 319 bytes, split at each "|" with no empty
// line, each line at most 63 bytes, never ending inside a two-byte character.
std::vector<std::string> BoardLines(const std::string& body);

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

// A guild's mark sent unasked: saved to its file.
int OnGuildMark(CPacket* packet);
// The answer to a mark asked for: saved to its file when the result is 0.
int OnGuildMarkGet(CPacket* packet);
