// The guild NPC's services: fame, the monument, the fund, the board's answers and the mark's.
#pragma once

class CPacket;

int OnGuildFameRaise(CPacket* packet);
int OnGuildFameQuery(CPacket* packet);
int OnGuildFame(CPacket* packet);
int OnGuildMonumentBuy(CPacket* packet);
int OnGuildMonumentGiveUp(CPacket* packet);
int OnGuildFundWithdraw(CPacket* packet);
int OnGuildMarkSet(CPacket* packet);
int OnGuildBoardWrite(CPacket* packet);
int OnGuildBoardDelete(CPacket* packet);
