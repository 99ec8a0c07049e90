// The NPC shop's results, the stash and the account book, the item mall storage and the list
// of recoverable items.
#pragma once

#include "interface/Item.h"
#include "win32/Types.h"

class CPacket;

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
