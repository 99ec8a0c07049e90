// The trade messages that carry an item record.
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
