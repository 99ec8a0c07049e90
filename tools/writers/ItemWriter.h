// Writes one item in the game protocol's item layout: the common head, then the tail its class
// chooses. The same fields can be printed as a scripted server "fields" list, so scenarios,
// fuzz seeds and tests carry items without hand-counted bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QuorTools {

// Every field an item can carry on the wire, named as the client's item record names them.
// Which of them are written depends on itemClass.
struct WireItem {
    // Head.
    std::uint32_t dwUid = 0;
    std::uint16_t wItemId = 0;
    std::uint8_t byClass = 0;
    std::uint8_t bySubClass = 0;
    std::uint16_t wTypeId = 0;
    std::string strName;
    std::uint32_t dwPrice = 0;
    std::uint16_t wState = 0;
    std::uint8_t byReqClass = 0;
    std::uint16_t wCount = 0;
    // Classes 1 to 9.
    std::uint16_t wReqLevel = 0;
    std::uint16_t wReqDexterity = 0;
    std::uint16_t wReqStrength = 0;
    std::uint16_t wReqStamina = 0;
    std::uint16_t wReqEnergy = 0;
    std::uint8_t byExtraB = 0;
    std::uint16_t wDurability = 0;
    std::uint16_t wMaxDurability = 0;
    std::uint16_t wDamage = 0;
    std::uint16_t wDefense = 0;
    std::uint16_t wAttackRating = 0;
    std::uint16_t wAttackSpeed = 0;
    std::uint16_t wAttackRange = 0;
    std::uint16_t wLife = 0;
    std::uint16_t wMana = 0;
    std::uint16_t wLifeRegen = 0;
    std::uint16_t wManaRegen = 0;
    std::uint8_t byCritical = 0;
    std::uint8_t byGrade = 0;
    std::uint8_t byLook = 0;
    std::uint8_t byLevel = 0;
    std::uint8_t byImbueCount = 0;
    std::uint8_t byRepairsLeft = 0;
    std::uint8_t byRepairDiscount = 0;
    std::uint32_t dwSealedPetId = 0;
    std::uint16_t wLifeAbsorb = 0;
    std::uint16_t wDamageAbsorb = 0;
    std::uint16_t wDefenseAbsorb = 0;
    std::uint16_t wRatingAbsorb = 0;
    std::uint8_t byEventData[8] = {};
    std::uint8_t byCombineKind = 0;
    // The three force marks as sent (classes 1 to 4).
    std::uint8_t byForceMarks[3] = {};
    // Other classes.
    std::uint8_t byUnused = 0; // classes 11 to 14 and 17 lead with a byte the client drops
    std::uint8_t byExtraG = 0;
    std::uint8_t byExtraH = 0;
    std::uint16_t wExtraA = 0;
    std::uint8_t byExtraF = 0;
    std::uint16_t wExtraC = 0;
    std::uint8_t byWildnessDecrease = 0;
    std::uint8_t byOptionKind2 = 0;
    std::uint32_t dwOptionValue = 0;
    std::uint32_t dwExtraA = 0;
    std::uint8_t byExtraC = 0;
    std::uint8_t byExtraD = 0;
    std::uint8_t byExtraA = 0;
    std::uint32_t dwRecallMapId = 0;
    std::uint8_t byExtraE = 0;
    std::uint16_t wRecallX = 0;
    std::uint16_t wRecallZ = 0;
    std::uint8_t byOptionKind = 0;
    std::uint16_t wAddAttackRating = 0;
    std::uint16_t wGemTier = 0;
    std::uint8_t byLotteryState = 0;
    std::uint32_t dwLotteryDraw = 0;
    std::uint8_t byLotteryNumbers[4] = {};
    std::uint32_t dwLotteryPrize = 0;
    std::uint16_t wExtraD = 0;
    std::uint16_t wExtraE = 0;
    std::uint8_t byRebirthTarget = 0;
    std::uint16_t wExtraF = 0;
    std::uint16_t wLimitLevel = 0;
    std::uint16_t wUseKind = 0;
    std::uint32_t dwExtraB = 0;
    // An NPC shop's own word in the equipment tail.
    std::uint16_t wShopValue = 0;
};

// One field in wire order: kind "u8", "u16", "u32" or "str"; name the record's field (an
// array element as "byForceMarks[1]").
struct ItemField {
    const char* kind;
    std::string name;
    std::uint32_t value = 0;
    std::string text;
};

// The fields the item's class puts on the wire, in order.
std::vector<ItemField> ItemFields(const WireItem& item);
// The item's bytes as a message carries them.
std::vector<std::uint8_t> BuildItem(const WireItem& item);
// The fields as the scripted server's JSON list, without the brackets around the whole:
// ["u32", 1], ["u16", 2], ... (the name as "strhex").
std::string ItemFieldsJson(const WireItem& item);

// The same three for an item in an NPC shop's own layout: no unique id, the shop grid's slot
// and the grade in the head, and the shop's class tails.
std::vector<ItemField> NpcShopItemFields(const WireItem& item, std::uint8_t slot);
std::vector<std::uint8_t> BuildNpcShopItem(const WireItem& item, std::uint8_t slot);
std::string NpcShopItemFieldsJson(const WireItem& item, std::uint8_t slot);

} // namespace QuorTools
