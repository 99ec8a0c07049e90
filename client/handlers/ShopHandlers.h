// The NPC shop's results, the stash and the account book, the item mall storage and the list
// of recoverable items.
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

// The storage fee of a record: a hundredth of its price per item, at least 1.
std::uint64_t StorageFee(const sItem& item);

int OnNpcBuy(CPacket* packet);
int OnNpcSell(CPacket* packet);
int OnStashOpen(CPacket* packet);
int OnStashFee(CPacket* packet);
int OnItemMallOpen(CPacket* packet);
int OnItemMallAdd(CPacket* packet);
// The stash's and the item mall's: the held item now lies on the server's side.
int OnStashResult(CPacket* packet);
int OnStashPut(CPacket* packet);
int OnStashTake(CPacket* packet);
int OnStashMove(CPacket* packet);
int OnItemChoice(CPacket* packet);
