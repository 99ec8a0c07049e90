/*
 * Builds an item as an ordered list of typed, named fields: a fixed head, then a tail chosen by
 * byClass, in either the general item layout or the NPC shop's. The one list is then turned into
 * little-endian bytes by FieldBytes or into the scripted server's JSON by FieldsJson, so the bytes
 * and the JSON of an item always hold the same fields in the same order. Each public call builds
 * its own FieldList, so nothing is shared between calls.
 */
#include "writers/ItemWriter.h"

#include <cstdio>

namespace QuorTools {

namespace {

// Collects fields in call order; each adder returns the list so calls chain. The order of the
// calls is the wire order.
class FieldList {
public:
    FieldList& u8(const char* name, std::uint8_t value) { return Add("u8", name, value); }
    FieldList& u16(const char* name, std::uint16_t value) { return Add("u16", name, value); }
    FieldList& u32(const char* name, std::uint32_t value) { return Add("u32", name, value); }
    FieldList& str(const char* name, const std::string& text)
    {
        fields.push_back({"str", name, 0, text});
        return *this;
    }
    // Expands an array into one u8 field per element, named with its index, e.g. byForceMarks[0],
    // byForceMarks[1], byForceMarks[2]; N comes from the array type, so byEventData gives eight
    // fields and byLotteryNumbers four.
    template<std::size_t N> FieldList& u8s(const char* name, const std::uint8_t (&values)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            Add("u8", std::string(name) + "[" + std::to_string(i) + "]", values[i]);
        return *this;
    }

    std::vector<ItemField> fields;

private:
    // Values are widened to 32 bits here; the kind alone decides how many bytes FieldBytes writes
    // later.
    FieldList& Add(const char* kind, std::string name, std::uint32_t value)
    {
        fields.push_back({kind, std::move(name), value, {}});
        return *this;
    }
};

// Fixed fields shared by classes 1 to 9, then one branch: class 9 adds the pet id and four absorb
// words, class 8 its eight event bytes, every other class a combine-kind byte. The three
// force-mark bytes follow only for classes 1 to 4, so classes 5 to 9 end without them.
void EquipmentTail(const WireItem& item, FieldList& f)
{
    f.u16("wReqLevel", item.wReqLevel)
        .u16("wReqDexterity", item.wReqDexterity)
        .u16("wReqStrength", item.wReqStrength)
        .u16("wReqStamina", item.wReqStamina)
        .u16("wReqEnergy", item.wReqEnergy)
        .u8("byExtraB", item.byExtraB)
        .u16("wDurability", item.wDurability)
        .u16("wMaxDurability", item.wMaxDurability)
        .u16("wDamage", item.wDamage)
        .u16("wDefense", item.wDefense)
        .u16("wAttackRating", item.wAttackRating)
        .u16("wAttackSpeed", item.wAttackSpeed)
        .u16("wAttackRange", item.wAttackRange)
        .u16("wLife", item.wLife)
        .u16("wMana", item.wMana)
        .u16("wLifeRegen", item.wLifeRegen)
        .u16("wManaRegen", item.wManaRegen)
        .u8("byCritical", item.byCritical)
        .u8("byGrade", item.byGrade)
        .u8("byLook", item.byLook)
        .u8("byLevel", item.byLevel)
        .u8("byImbueCount", item.byImbueCount)
        .u8("byRepairsLeft", item.byRepairsLeft)
        .u8("byRepairDiscount", item.byRepairDiscount);
    if (item.byClass == 9) {
        f.u32("dwSealedPetId", item.dwSealedPetId)
            .u16("wLifeAbsorb", item.wLifeAbsorb)
            .u16("wDamageAbsorb", item.wDamageAbsorb)
            .u16("wDefenseAbsorb", item.wDefenseAbsorb)
            .u16("wRatingAbsorb", item.wRatingAbsorb);
    } else if (item.byClass == 8) {
        f.u8s("byEventData", item.byEventData);
    } else {
        f.u8("byCombineKind", item.byCombineKind);
    }
    if (item.byClass <= 4)
        f.u8s("byForceMarks", item.byForceMarks);
}

void Tail(const WireItem& item, FieldList& f)
{
    // Classes not listed (0, 10, 19, 24, 26, 28, 30, 33 and above 34) fall to default and carry
    // the head alone.
    switch (item.byClass) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: EquipmentTail(item, f); break;
    case 11:
    case 12:
    case 13:
    case 14:
    case 17:
        f.u8("byUnused", item.byUnused).u16("wDurability", item.wDurability).u16("wMaxDurability", item.wMaxDurability);
        break;
    case 15:
        f.u8("byExtraB", item.byExtraB)
            .u16("wDurability", item.wDurability)
            .u16("wMaxDurability", item.wMaxDurability)
            .u8("byExtraG", item.byExtraG)
            .u8("byExtraH", item.byExtraH);
        break;
    case 16:
        f.u16("wExtraA", item.wExtraA)
            .u8("byExtraF", item.byExtraF)
            .u16("wExtraC", item.wExtraC)
            .u8("byWildnessDecrease", item.byWildnessDecrease)
            .u16("wLife", item.wLife);
        break;
    case 18:
        f.u8("byOptionKind2", item.byOptionKind2)
            .u32("dwOptionValue", item.dwOptionValue)
            .u16("wDurability", item.wDurability)
            .u16("wMaxDurability", item.wMaxDurability)
            .u8("byImbueCount", item.byImbueCount);
        break;
    case 20: f.u8("byOptionKind2", item.byOptionKind2).u32("dwOptionValue", item.dwOptionValue); break;
    case 21:
        f.u16("wReqLevel", item.wReqLevel)
            .u32("dwExtraA", item.dwExtraA)
            .u8("byExtraC", item.byExtraC)
            .u8("byExtraD", item.byExtraD)
            .u8("byExtraA", item.byExtraA);
        break;
    case 22:
        f.u32("dwRecallMapId", item.dwRecallMapId)
            .u8("byExtraE", item.byExtraE)
            .u16("wRecallX", item.wRecallX)
            .u16("wRecallZ", item.wRecallZ);
        break;
    case 23: f.u16("wLife", item.wLife).u16("wMana", item.wMana); break;
    case 25:
        f.u8("byOptionKind", item.byOptionKind)
            .u16("wAddAttackRating", item.wAddAttackRating)
            .u16("wGemTier", item.wGemTier);
        break;
    case 27:
        f.u8("byLotteryState", item.byLotteryState)
            .u32("dwLotteryDraw", item.dwLotteryDraw)
            .u8s("byLotteryNumbers", item.byLotteryNumbers)
            .u32("dwLotteryPrize", item.dwLotteryPrize);
        break;
    case 29: f.u16("wExtraD", item.wExtraD).u16("wExtraE", item.wExtraE); break;
    case 31:
        f.u8("byRebirthTarget", item.byRebirthTarget).u16("wExtraF", item.wExtraF).u16("wLimitLevel", item.wLimitLevel);
        break;
    case 32:
        f.u16("wUseKind", item.wUseKind)
            .u16("wDurability", item.wDurability)
            .u16("wMaxDurability", item.wMaxDurability)
            .u32("dwOptionValue", item.dwOptionValue);
        break;
    case 34: f.u32("dwExtraB", item.dwExtraB).u8("byLevel", item.byLevel); break;
    default: break;
    }
}

// Numbers go out low byte first in 1, 2 or 4 bytes by kind; anything not "u8" or "u16" is written
// as 4 bytes.
std::vector<std::uint8_t> FieldBytes(const std::vector<ItemField>& fields)
{
    std::vector<std::uint8_t> bytes;
    auto put = [&bytes](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    for (const ItemField& field : fields) {
        // Copied into a std::string so == compares text; comparing the const char* directly would
        // compare pointers.
        const std::string kind = field.kind;
        if (kind == "str") {
            // Strings carry a u16 length that counts the trailing NUL: "Sword" writes 06 00, the
            // five letters, then 00.
            put(static_cast<std::uint32_t>(field.text.size() + 1), 2);
            bytes.insert(bytes.end(), field.text.begin(), field.text.end());
            bytes.push_back(0);
        } else {
            put(field.value, kind == "u8" ? 1 : kind == "u16" ? 2 : 4);
        }
    }
    return bytes;
}

// Field names are left out of the JSON; only kind and value are written, joined by ", " with no
// separator before the first entry.
std::string FieldsJson(const std::vector<ItemField>& fields)
{
    std::string json;
    for (const ItemField& field : fields) {
        if (!json.empty())
            json += ", ";
        const std::string kind = field.kind;
        if (kind == "str") {
            // Names go as hex of their bytes without length or NUL: "Ab" becomes ["strhex",
            // "4162"].
            json += "[\"strhex\", \"";
            // unsigned char keeps bytes above 0x7F from sign-extending, so each prints as exactly
            // two hex digits and fits the three-byte buffer with its NUL.
            for (unsigned char c : field.text) {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02x", c);
                json += hex;
            }
            json += "\"]";
        } else {
            json += "[\"" + kind + "\", " + std::to_string(field.value) + "]";
        }
    }
    return json;
}

// The shop's tails: the equipment's values all words, other classes as their own.
void NpcShopTail(const WireItem& item, FieldList& f)
{
    // Classes 1 to 9 send every value as a u16, byte fields included, with wShopValue where the
    // general layout has byLevel, and no repair, combine, event or force-mark fields. Class 9 adds
    // the four absorb words but no pet id.
    if (item.byClass >= 1 && item.byClass <= 9) {
        f.u16("wReqLevel", item.wReqLevel)
            .u16("wReqDexterity", item.wReqDexterity)
            .u16("wReqStrength", item.wReqStrength)
            .u16("wReqStamina", item.wReqStamina)
            .u16("wReqEnergy", item.wReqEnergy)
            .u16("byExtraB", item.byExtraB)
            .u16("wDurability", item.wDurability)
            .u16("wMaxDurability", item.wMaxDurability)
            .u16("wDamage", item.wDamage)
            .u16("wDefense", item.wDefense)
            .u16("wAttackRating", item.wAttackRating)
            .u16("wAttackSpeed", item.wAttackSpeed)
            .u16("wAttackRange", item.wAttackRange)
            .u16("wLife", item.wLife)
            .u16("wMana", item.wMana)
            .u16("wLifeRegen", item.wLifeRegen)
            .u16("wManaRegen", item.wManaRegen)
            .u16("byCritical", item.byCritical)
            .u16("byGrade", item.byGrade)
            .u16("byLook", item.byLook)
            .u16("wShopValue", item.wShopValue)
            .u16("byImbueCount", item.byImbueCount);
        if (item.byClass == 9)
            f.u16("wLifeAbsorb", item.wLifeAbsorb)
                .u16("wDamageAbsorb", item.wDamageAbsorb)
                .u16("wDefenseAbsorb", item.wDefenseAbsorb)
                .u16("wRatingAbsorb", item.wRatingAbsorb);
        return;
    }
    // Other classes differ from Tail: 15 drops byExtraG and byExtraH, 16 widens byExtraF and
    // byWildnessDecrease to words, 18 sends only byImbueCount, and 21, 22, 25, 29, 31 and 34 get
    // no tail.
    switch (item.byClass) {
    case 11:
    case 12:
    case 13:
    case 14:
    case 17:
        f.u8("byUnused", item.byUnused).u16("wDurability", item.wDurability).u16("wMaxDurability", item.wMaxDurability);
        break;
    case 15:
        f.u8("byExtraB", item.byExtraB).u16("wDurability", item.wDurability).u16("wMaxDurability", item.wMaxDurability);
        break;
    case 16:
        f.u16("wExtraA", item.wExtraA)
            .u16("byExtraF", item.byExtraF)
            .u16("wExtraC", item.wExtraC)
            .u16("byWildnessDecrease", item.byWildnessDecrease)
            .u16("wLife", item.wLife);
        break;
    case 18: f.u8("byImbueCount", item.byImbueCount); break;
    case 20: f.u8("byOptionKind2", item.byOptionKind2).u32("dwOptionValue", item.dwOptionValue); break;
    case 23: f.u16("wLife", item.wLife).u16("wMana", item.wMana); break;
    case 27:
        f.u8("byLotteryState", item.byLotteryState)
            .u32("dwLotteryDraw", item.dwLotteryDraw)
            .u8s("byLotteryNumbers", item.byLotteryNumbers)
            .u32("dwLotteryPrize", item.dwLotteryPrize);
        break;
    case 32:
        f.u16("wUseKind", item.wUseKind)
            .u16("wDurability", item.wDurability)
            .u16("wMaxDurability", item.wMaxDurability)
            .u32("dwOptionValue", item.dwOptionValue);
        break;
    default: break;
    }
}

} // namespace

std::vector<ItemField> ItemFields(const WireItem& item)
{
    FieldList f;
    // The head is the same for every class; byClass in it is what tells a reader which tail comes
    // next.
    f.u32("dwUid", item.dwUid)
        .u16("wItemId", item.wItemId)
        .u8("byClass", item.byClass)
        .u8("bySubClass", item.bySubClass)
        .u16("wTypeId", item.wTypeId)
        .str("strName", item.strName)
        .u32("dwPrice", item.dwPrice)
        .u16("wState", item.wState)
        .u8("byReqClass", item.byReqClass)
        .u16("nCount", item.wCount);
    Tail(item, f);
    // Moving the vector out of the local FieldList avoids copying every field and its name.
    return std::move(f.fields);
}

// Bytes and JSON both come from ItemFields, so a change to the layout there changes both.
std::vector<std::uint8_t> BuildItem(const WireItem& item)
{
    return FieldBytes(ItemFields(item));
}

std::string ItemFieldsJson(const WireItem& item)
{
    return FieldsJson(ItemFields(item));
}

std::vector<ItemField> NpcShopItemFields(const WireItem& item, std::uint8_t slot)
{
    FieldList f;
    // Unlike ItemFields the head has no dwUid and ends with slot and grade; for classes 1 to 9
    // byGrade is then written a second time, as a word, in the tail.
    f.u16("wItemId", item.wItemId)
        .u8("byClass", item.byClass)
        .u8("bySubClass", item.bySubClass)
        .u16("wTypeId", item.wTypeId)
        .str("strName", item.strName)
        .u32("dwPrice", item.dwPrice)
        .u16("wState", item.wState)
        .u8("byReqClass", item.byReqClass)
        .u16("nCount", item.wCount)
        .u8("bySlot", slot)
        .u8("byGrade", item.byGrade);
    NpcShopTail(item, f);
    return std::move(f.fields);
}

// Same path as BuildItem, but with the shop layout and the slot placed in the head.
std::vector<std::uint8_t> BuildNpcShopItem(const WireItem& item, std::uint8_t slot)
{
    return FieldBytes(NpcShopItemFields(item, slot));
}

std::string NpcShopItemFieldsJson(const WireItem& item, std::uint8_t slot)
{
    return FieldsJson(NpcShopItemFields(item, slot));
}

} // namespace QuorTools
