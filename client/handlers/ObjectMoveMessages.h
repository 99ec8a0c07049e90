// The NPC shop's goods, read into a struct the handler acts on.
#pragma once

#include <memory>
#include <vector>

#include "win32/Types.h"

class CPacket;
struct sItem;

// The goods an NPC shop offers, each with its slot of the shop grid.
struct NpcShopMessage {
    BYTE byKept1 = 0;
    DWORD dwKept2 = 0;
    BYTE byKept3 = 0;
    WORD wCount = 0;
    // The items read whole, in message order; fewer than wCount when the body ends first.
    std::vector<std::unique_ptr<sItem>> items;
};

// The head, then the goods up to the first one the body does not hold whole; false when the
// head is cut short.
bool Read(CPacket& packet, NpcShopMessage& message);

// One item in the shop's own layout (not ReadItem's): a head with slot and grade, then the
// tail of its class. The fields the body does not hold keep their values.
void ReadNpcShopItem(sItem& item, CPacket& packet);
