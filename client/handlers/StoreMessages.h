// The personal store's messages that carry goods, and its takings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interface/Item.h"
#include "win32/Types.h"

class CPacket;

struct StoreSetupMessage {
    BYTE byResult = 0;
    std::string strName;
    std::string strPhrase;
    DWORD dwSales = 0;
    WORD wTime = 0;
    BYTE byCount = 0;
    // Goods with their slot and price, in message order; fewer than byCount when the body
    // ends first.
    std::vector<std::unique_ptr<sItem>> goods;
};

struct StoreViewMessage {
    BYTE byResult = 0;
    BYTE byCount = 0;
    std::vector<std::unique_ptr<sItem>> goods;
};

struct StoreItemAddMessage {
    BYTE byResult = 0;
    BYTE bySlot = 0;
    DWORD dwPrice = 0;
    std::unique_ptr<sItem> item;
};

// One goods record (slot, item, price); null when the body does not hold it whole.
std::unique_ptr<sItem> ReadGoods(CPacket& packet);

// False when the result is missing, or when a result that carries the store's fields has them
// cut short. The goods lists stop at the first record the body does not hold whole.
bool Read(CPacket& packet, StoreSetupMessage& message);
bool Read(CPacket& packet, StoreViewMessage& message);
bool Read(CPacket& packet, StoreItemAddMessage& message);

// SC_STORE_WITHDRAW: the store's takings taken out.
struct StoreWithdrawMessage {
    BYTE result = 0;
    DWORD earned = 0;
    DWORD fee = 0;
    DWORD guildShare = 0;
    std::string guildName;
};
// False when the result is missing, or when result 0's fields are cut short.
bool Read(CPacket& packet, StoreWithdrawMessage& message);
