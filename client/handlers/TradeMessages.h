// The trade messages that carry an item record or more than a few fields.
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

// SC_TRADE_REMOVE_ITEM: an item taken out of one side's offer.
struct TradeRemoveItemMessage {
    BYTE result = 0;
    // Whose offer it leaves.
    DWORD charId = 0;
    BYTE slot = 0;
};
// False when the body ends before the slot.
bool Read(CPacket& packet, TradeRemoveItemMessage& message);
