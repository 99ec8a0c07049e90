/*
 * Decodes one item from a packet and completes it from the item type table. ReadItem reads a
 * common head, then a tail whose layout ReadTail picks by the class just read. ReadItem must run
 * before LoadItemTypeInfo, because LoadItemTypeInfo overwrites the class and sub-class with the
 * table's values while the tail was chosen by the wire class. The file also provides the delete
 * functions that world objects use for their user data.
 */
#include "interface/Item.h"

#include <cstring>

#include "data/IndexTable.h"
#include "net/Packet.h"
#include "world/EquipmentLook.h"

namespace {

// Force marks of value 1 are stored as 0 but still counted.
constexpr BYTE kHiddenForceMark = 1;

// Durability is always read as two words, current then maximum, at whichever point of a tail the
// class places it.
void ReadDurability(sItem& item, CPacket& packet)
{
    packet.ReadWord(item.wDurability).ReadWord(item.wMaxDurability);
}

// Layout A: classes 1 to 9.
void ReadEquipmentTail(sItem& item, CPacket& packet)
{
    // The field order here is the wire order; reordering any read shifts every later field of the
    // item.
    packet.ReadWord(item.wReqLevel)
        .ReadWord(item.wReqDexterity)
        .ReadWord(item.wReqStrength)
        .ReadWord(item.wReqStamina)
        .ReadWord(item.wReqEnergy)
        .ReadByte(item.byExtraB);
    ReadDurability(item, packet);
    packet.ReadWord(item.wDamage)
        .ReadWord(item.wDefense)
        .ReadWord(item.wAttackRating)
        .ReadWord(item.wAttackSpeed)
        .ReadWord(item.wAttackRange)
        .ReadWord(item.wLife)
        .ReadWord(item.wMana)
        .ReadWord(item.wLifeRegen)
        .ReadWord(item.wManaRegen)
        .ReadByte(item.byCritical)
        .ReadByte(item.byGrade)
        .ReadByte(item.byLook)
        .ReadByte(item.byLevel)
        .ReadByte(item.byImbueCount)
        .ReadByte(item.byRepairsLeft)
        .ReadByte(item.byRepairDiscount);
    // Classes 9 and 8 replace the one combine-kind byte with their own data, so only classes 1 to
    // 7 read byCombineKind.
    if (item.byClass == 9) {
        packet.ReadDword(item.dwSealedPetId)
            .ReadWord(item.wLifeAbsorb)
            .ReadWord(item.wDamageAbsorb)
            .ReadWord(item.wDefenseAbsorb)
            .ReadWord(item.wRatingAbsorb);
    } else if (item.byClass == 8) {
        for (BYTE& value : item.byEventData)
            packet.ReadByte(value);
        // Event items carry no repair discount: the byte read into it above is set back to zero.
        item.byRepairDiscount = 0;
    } else {
        packet.ReadByte(item.byCombineKind);
    }
    // Only classes 1 to 4 carry the three force mark bytes; classes 5 to 9 end here.
    if (item.byClass > 4)
        return;
    BYTE marks[3] = {};
    for (BYTE& mark : marks)
        packet.ReadByte(mark);
    // Worked example: wire marks {1, 21, 0} give byForce {0, 21, 0} and byForceCount 2. The hidden
    // value 1 is counted but stored as 0, so it draws no mark quad.
    item.byForceCount = 0;
    for (int i = 0; i < 3; ++i) {
        item.byForce[i] = marks[i] == kHiddenForceMark ? 0 : marks[i];
        if (marks[i] != 0)
            ++item.byForceCount;
    }
}

void ReadTail(sItem& item, CPacket& packet)
{
    // Classes without a case (10, 19, 24, 26, 28, 30, 33, and any class above 34) read nothing
    // past the head.
    switch (item.byClass) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: ReadEquipmentTail(item, packet); return;
    case 11:
    case 12:
    case 13:
    case 14:
    case 17: {
        // This byte is read and discarded only to keep the read position aligned for the
        // durability words that follow.
        BYTE unused = 0;
        packet.ReadByte(unused);
        ReadDurability(item, packet);
        return;
    }
    case 15:
        packet.ReadByte(item.byExtraB);
        ReadDurability(item, packet);
        packet.ReadByte(item.byExtraG).ReadByte(item.byExtraH);
        return;
    case 16:
        packet.ReadWord(item.wExtraA)
            .ReadByte(item.byExtraF)
            .ReadWord(item.wExtraC)
            .ReadByte(item.byWildnessDecrease)
            .ReadWord(item.wLife);
        return;
    case 18:
        packet.ReadByte(item.byOptionKind2).ReadDword(item.dwOptionValue);
        ReadDurability(item, packet);
        packet.ReadByte(item.byImbueCount);
        return;
    case 20: packet.ReadByte(item.byOptionKind2).ReadDword(item.dwOptionValue); return;
    case 21:
        packet.ReadWord(item.wReqLevel)
            .ReadDword(item.dwExtraA)
            .ReadByte(item.byExtraC)
            .ReadByte(item.byExtraD)
            .ReadByte(item.byExtraA);
        return;
    case 22:
        packet.ReadDword(item.dwRecallMapId).ReadByte(item.byExtraE).ReadWord(item.wRecallX).ReadWord(item.wRecallZ);
        return;
    case 23: packet.ReadWord(item.wLife).ReadWord(item.wMana); return;
    case 25: packet.ReadByte(item.byOptionKind).ReadWord(item.wAddAttackRating).ReadWord(item.wGemTier); return;
    case 27:
        packet.ReadByte(item.byLotteryState).ReadDword(item.dwLotteryDraw);
        for (BYTE& number : item.byLotteryNumbers)
            packet.ReadByte(number);
        packet.ReadDword(item.dwLotteryPrize);
        return;
    case 29: packet.ReadWord(item.wExtraD).ReadWord(item.wExtraE); return;
    case 31: packet.ReadByte(item.byRebirthTarget).ReadWord(item.wExtraF).ReadWord(item.wLimitLevel); return;
    case 32:
        packet.ReadWord(item.wUseKind);
        ReadDurability(item, packet);
        packet.ReadDword(item.dwOptionValue);
        return;
    case 34: packet.ReadDword(item.dwExtraB).ReadByte(item.byLevel); return;
    // 10, 19, 24, 26, 28, 30, 33, and any class outside 1..34: the head only.
    default: return;
    }
}

} // namespace

void ReadItem(sItem* item, CPacket& packet)
{
    if (item == nullptr)
        return;
    // Head order: uid, item id, class, sub-class, type id, name, price, state, required class,
    // then an optional count.
    packet.ReadDword(item->dwUid).ReadWord(item->wItemId).ReadByte(item->byClass).ReadByte(item->bySubClass);
    packet.ReadWord(item->wTypeId);
    packet.ReadString(item->strName);
    // The sender's terminating zero is not part of the name.
    item->strName.resize(std::strlen(item->strName.c_str()));
    packet.ReadDword(item->dwPrice).ReadWord(item->wState).ReadByte(item->byReqClass);
    // nCount is stored only when ReadWord moved the read position. When it did not, the record
    // keeps its earlier count.
    const int before = packet.GetReadPos();
    WORD count = 0;
    packet.ReadWord(count);
    if (packet.GetReadPos() != before)
        item->nCount = count;
    ReadTail(*item, packet);
}

int LoadItemTypeInfo(sItem* item)
{
    if (item == nullptr)
        return 0;
    // A type id missing from the table leaves every field untouched and returns 0.
    const sIndexRecord* row = g_idxItemType.Find(item->wTypeId);
    if (row == nullptr)
        return 0;
    // Integer columns 1 to 13 fill the type fields in order; column 0 is the name string.
    item->nIconId = row->GetInt(1);
    item->byWidth = static_cast<BYTE>(row->GetInt(2));
    item->byHeight = static_cast<BYTE>(row->GetInt(3));
    item->byClass = static_cast<BYTE>(row->GetInt(4));
    item->bySubClass = static_cast<BYTE>(row->GetInt(5));
    item->byTypeFlag1 = static_cast<BYTE>(row->GetInt(6));
    item->nGroundCharId = row->GetInt(7);
    item->nGroundMeshType = row->GetInt(8);
    item->nGroundTextureType = row->GetInt(9);
    for (int i = 0; i < 3; ++i)
        item->nTypeValue[i] = row->GetInt(10 + i);
    item->byTypeFlag2 = static_cast<BYTE>(row->GetInt(13));
    // The table name is only a fallback, used when the message brought no name.
    if (item->strName.empty())
        item->strName = row->GetString(0);
    return 1;
}

int FreeItemData(void* item)
{
    // Deleting a null pointer does nothing, so a null argument also returns 1.
    delete static_cast<sItem*>(item);
    return 1;
}

int FreeRawData(void* data)
{
    // The own character's look record is the one block handed out with this function: it is
    // released as the record it was made as, a delete through void* being undefined.
    delete static_cast<sPlayerLook*>(data);
    return 1;
}
