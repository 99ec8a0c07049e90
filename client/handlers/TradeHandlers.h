// The trade between two players (the request, the window, both offers of items and money, the
// acceptance and the end) and the selling tag's window.
#pragma once

#include <memory>

#include "interface/Item.h"
#include "win32/Types.h"

class CPacket;

// An item put into one side's offer.
struct TradeAddItemMessage {
    BYTE byResult = 0;
    // Whose offer it goes into.
    DWORD dwCharId = 0;
    BYTE byContainerType = 0;
    BYTE bySlot = 0;
    DWORD dwUid = 0;
    DWORD dwCount = 0;
    // Read after the header; its unique id, count, container type and slot are the header's.
    std::unique_ptr<sItem> item;
};

// False when the header or the record is cut short.
bool Read(CPacket& packet, TradeAddItemMessage& message);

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
