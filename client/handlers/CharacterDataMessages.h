// The own character's data messages that carry a list or a record, read into structs the
// handlers then act on.
#pragma once

#include <memory>
#include <vector>

#include "interface/Item.h"
#include "win32/Types.h"

class CLocalPlayer;
class CPacket;

// SC_CHARACTER_INFO goes straight into the record: a field the body does not hold keeps the
// record's value. Fields in wire order, not the record's. False when the body fell short.
bool ReadCharacterInfo(CPacket& packet, CLocalPlayer& record);

// One entry of a martial-art list; kind is 0 where the message carries none.
struct SkillEntry {
    DWORD id = 0;
    BYTE kind = 0;
    BYTE level = 0;
};

// The three martial-art lists: u8 count, then the entries as each message lays them out. An
// entry starts only while body bytes remain. False when the body fell short.
struct SkillListMessage {
    std::vector<SkillEntry> entries;
};
// SC_SKILL_LIST: id, name (dropped), u8, level, u8.
bool ReadSkillList(CPacket& packet, SkillListMessage& message);
// SC_SKILL_LEARNED_LIST: id, kind, level, u8.
bool ReadSkillLearnedList(CPacket& packet, SkillListMessage& message);
// SC_SKILL_LEARNED_LIST2: id, u8, level, u8.
bool ReadSkillLearnedList2(CPacket& packet, SkillListMessage& message);

// SC_ITEM_LIST: location, count, then per item its slot and the item. Every item is read
// whole, whatever its location, so the next one stays aligned; its container type is the
// location before it is read.
struct ItemListEntry {
    BYTE slot = 0;
    std::unique_ptr<sItem> item;
};
struct ItemListMessage {
    BYTE location = 0;
    std::vector<ItemListEntry> entries;
};
bool Read(CPacket& packet, ItemListMessage& message);

// SC_QUICKSLOT_LIST: the ten slots' values.
struct QuickslotListMessage {
    static constexpr int SLOT_COUNT = 10;
    DWORD values[SLOT_COUNT] = {};
};
bool Read(CPacket& packet, QuickslotListMessage& message);

// The seven server-side options, after a result byte in SC_OPTIONS_SAVE.
struct OptionsMessage {
    BYTE result = 0;
    BYTE bWhisperOn = 0;
    BYTE bAcceptRelation = 0;
    BYTE bAcceptTrade = 0;
    BYTE byNoAttackMode = 0;
    DWORD dwTradeMoneyLimit = 0;
    BYTE byPurchaseLimit = 0;
    BYTE bySellLimit = 0;
};
bool Read(CPacket& packet, OptionsMessage& message, bool withResult);
