// The trade between two players (the request, the window, both offers of items and money, the
// acceptance and the end) and the selling tag's window.
#pragma once

#include "win32/Types.h"

class CPacket;

// A trade money total after an addition: worked out in 64 bits, held at the largest u32.
DWORD AddTradeMoney(DWORD total, DWORD amount);

int OnTradeRequest(CPacket* packet);
int OnTradeStart(CPacket* packet);
int OnTradeAddItem(CPacket* packet);
int OnTradeRemoveItem(CPacket* packet);
int OnTradeAction(CPacket* packet);
int OnTradeComplete(CPacket* packet);
int OnTradeMoneyAdd(CPacket* packet);
int OnTradeMoneyRemove(CPacket* packet);
int OnSellingTag(CPacket* packet);
