// One item instance as the client holds it, and its one wire layout.
#pragma once

#include <string>

#include "win32/Types.h"

class CPacket;

// Fields in the record's order. "wire" fields come from ReadItem, "type table" fields from
// LoadItemTypeInfo, the rest the client sets itself.
struct sItem {
    // Key of the item description table; the special item ids are item ids.
    WORD wItemId = 0;
    // Item mark: 1 quest item, 3 sold to internet cafes only, 4 recoverable; for class 9, 2 and
    // 3 mark a seal that holds monsters.
    WORD wState = 0;
    // Level value (classes 1-9, 34; class 34 shows it as the required level).
    BYTE byLevel = 0;
    // Class 9: absorption rates in percent.
    WORD wLifeAbsorb = 0;
    WORD wDamageAbsorb = 0;
    WORD wDefenseAbsorb = 0;
    WORD wRatingAbsorb = 0;
    // Class 16.
    WORD wExtraA = 0;
    // Class 21.
    BYTE byExtraA = 0;
    // Map of a ground item.
    DWORD dwMapId = 0;
    // Object id of a ground item.
    DWORD dwObjectId = 0;
    // Unique item id; requests name items by it.
    DWORD dwUid = 0;
    // Count of a stackable item (1 for single items); a u16 on the wire.
    int nCount = 0;
    // Key of the item type table.
    WORD wTypeId = 0;
    // Item class 1..34 and its sub-class; the item type table's replace the message's.
    BYTE byClass = 0;
    BYTE bySubClass = 0;
    std::string strName;
    // Item type values of the item type table (int columns 6 and 13).
    BYTE byTypeFlag1 = 0;
    BYTE byTypeFlag2 = 0;
    // Required class: 0 any, 1 to 4 a class; above 250 a special item.
    BYTE byReqClass = 0;
    // Base of the selling, repair and storage prices.
    DWORD dwPrice = 0;
    // Requirements (classes 1-9).
    WORD wReqDexterity = 0;
    WORD wReqLevel = 0;
    WORD wReqStrength = 0;
    WORD wReqStamina = 0;
    WORD wReqEnergy = 0;
    // Classes 1-9, 15.
    BYTE byExtraB = 0;
    // Current and maximum durability, or used and total uses by wUseKind.
    WORD wDurability = 0;
    WORD wMaxDurability = 0;
    WORD wDamage = 0;
    WORD wDefense = 0;
    WORD wAttackRating = 0;
    // Attack speed increase (class 4: faster run).
    WORD wAttackSpeed = 0;
    // Never on the wire.
    WORD wSlowRun = 0;
    WORD wAttackRange = 0;
    WORD wLife = 0;
    WORD wMana = 0;
    WORD wLifeRegen = 0;
    WORD wManaRegen = 0;
    // Imbue tries (class 18 combining number, class 9 pets sealed).
    BYTE byImbueCount = 0;
    BYTE byRepairsLeft = 0;
    // Critical hit chance increase in percent.
    BYTE byCritical = 0;
    // Equipment appearance; the grade also colours the name.
    BYTE byLook = 0;
    BYTE byGrade = 0;
    // Class 21.
    DWORD dwExtraA = 0;
    BYTE byExtraC = 0;
    BYTE byExtraD = 0;
    // Type of the container the item lies in (ITEMBOX_).
    BYTE byContainerType = 0;
    // Inventory page, 0 or 1.
    BYTE byPage = 0;
    BYTE bySlot = 0;
    // Container index and slot the item came from, for its return when a transient window closes.
    BYTE bySrcContainer = 0;
    BYTE bySrcSlot = 0;
    // Class 25: additional attack rating in percent; tier of a remaking gem.
    WORD wAddAttackRating = 0;
    WORD wGemTier = 0;
    // Class 22: map of the recorded location (0 none).
    DWORD dwRecallMapId = 0;
    BYTE byExtraE = 0;
    // Class 9: the sealed monster; non-zero when monsters are sealed.
    DWORD dwSealedPetId = 0;
    // Class 16.
    BYTE byExtraF = 0;
    WORD wExtraC = 0;
    BYTE byWildnessDecrease = 0;
    // Class 15.
    BYTE byExtraG = 0;
    BYTE byExtraH = 0;
    // Icon texture id of the resource packages.
    int nIconId = 0;
    // Size in grid cells, 1 or 2 each.
    BYTE byWidth = 0;
    BYTE byHeight = 0;
    // The model shown while the item lies on the ground.
    int nGroundCharId = 0;
    int nGroundMeshType = 0;
    int nGroundTextureType = 0;
    // Further type values; for equipment the worn model (character id, mesh type, texture type).
    int nTypeValue[3] = {};
    // Durability percentage of the last low-durability warning.
    WORD wDurabilityWarnLevel = 0;
    // A low-durability warning is due.
    BYTE bDurabilityWarn = 1;
    // Amount chosen for an NPC purchase.
    DWORD nBuyAmount = 0;
    // Class 32: 0 period, 1 to 5 and 9 times, 6 withdrawals, 7 messages, else durability.
    WORD wUseKind = 0xFFFF;
    // Class 22: the recorded cell.
    WORD wRecallX = 0;
    WORD wRecallZ = 0;
    // Class 8: event item values.
    BYTE byEventData[8] = {};
    // Classes 18, 20 (kind in byOptionKind2); class 32 deposit amount.
    DWORD dwOptionValue = 0;
    // Class 27: state (0 unconfirmed, 1 to 3 prize, 4 no prize), numbers, draw, prize in
    // thousands of jeon.
    BYTE byLotteryState = 0;
    BYTE byLotteryNumbers[4] = {};
    DWORD dwLotteryDraw = 0;
    DWORD dwLotteryPrize = 0;
    // Class 25.
    BYTE byOptionKind = 0;
    // Classes 1-7: 0 none, 1 level, 2 strength, 3 dexterity, 4 stamina, 5 durability, 6 moving fast.
    BYTE byCombineKind = 0;
    // Classes 1-4: number of force marks, and the marks (tens the element, units its level).
    BYTE byForceCount = 0;
    BYTE byForce[3] = {};
    // Classes 18, 20: kind 1..8 of dwOptionValue.
    BYTE byOptionKind2 = 0;
    // Class 29.
    WORD wExtraD = 0;
    WORD wExtraE = 0;
    // Repair fee discount in percent (classes 1-7, 9).
    BYTE byRepairDiscount = 0;
    // Class 31: rebirth count of the target user (0 not rebirthed), a class value, limit level.
    BYTE byRebirthTarget = 0;
    WORD wExtraF = 0;
    WORD wLimitLevel = 0;
    // Class 34.
    DWORD dwExtraB = 0;
};

// The item classes; a class outside 1..34 reads no tail.
inline constexpr int kItemClassCount = 34;

// Reads one item at the packet's read position: the common head, then the tail of its class.
// Nothing happens for a null item. A field the body does not hold keeps its value.
void ReadItem(sItem* item, CPacket& packet);

// Completes the record from the item type table by wTypeId: 1, or 0 (unchanged) when the
// table does not have it. A name from the message is kept.
int LoadItemTypeInfo(sItem* item);

// User-data free functions of world objects; each accepts null and returns 1.
// Deletes an sItem.
int FreeItemData(void* item);
// Deletes the own character's look record (sPlayerLook), a record without owned strings.
int FreeRawData(void* data);
