// The storage lists and the item choice, read into structs the handlers act on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interface/Item.h"
#include "win32/Types.h"

class CPacket;

// The records of a storage list, each with its slot.
struct StashOpenMessage {
    BYTE byKind = 0;
    DWORD dwCount = 0;
    // Read whole, in message order; fewer than dwCount when the body ends first.
    std::vector<std::unique_ptr<sItem>> items;
};

struct ItemMallOpenMessage {
    DWORD dwCount = 0;
    std::vector<std::unique_ptr<sItem>> items;
};

// One storage record with its slot; used by the item mall's addition and the storage fee.
struct ItemMallAddMessage {
    BYTE byKind = 0;
    std::unique_ptr<sItem> item;
};

struct ItemChoiceMessage {
    BYTE byA = 0;
    BYTE byCount = 0;
    std::vector<DWORD> ids;
    std::vector<std::string> names;
};

// Each reader is false when the head is cut short; a list stops at the first entry the body
// does not hold whole.
bool Read(CPacket& packet, StashOpenMessage& message);
bool Read(CPacket& packet, ItemMallOpenMessage& message);

// The slot then the record; withKind reads the storage fee's leading kind first.
bool Read(CPacket& packet, ItemMallAddMessage& message, bool withKind);
bool Read(CPacket& packet, ItemChoiceMessage& message);
