#include "handlers/PetMessages.h"

#include <utility>

#include "handlers/HandlerSupport.h"
#include "net/Packet.h"
#include "world/PetManager.h"

namespace {

// An item at the read position into a new record; null when it falls short.
std::unique_ptr<sItem> ReadWholeItem(CPacket& packet)
{
    auto item = std::make_unique<sItem>();
    ReadItem(item.get(), packet);
    if (packet.IsShort())
        return nullptr;
    return item;
}

} // namespace

void ReadPetRecord(FieldReader& read, PetRecord& p, bool withLook)
{
    read(p.id)(p.ownerValue)(p.mapId)(p.dataFlag)(p.name)(p.level)(p.x)(p.z);
    read(p.kept1)(p.kept2)(p.kept3)(p.kept4)(p.direction)(p.maxLife)(p.life);
    read(p.damage)(p.defense)(p.attackRating)(p.kept5)(p.speedValue);
    read(p.kept6)(p.kept7)(p.kept8)(p.kept9)(p.kept10)(p.exp)(p.expBase)(p.expNext);
    read(p.petType)(p.wildness);
    if (withLook) {
        for (WORD& word : p.look)
            read(word);
    }
}

void FillPetInfo(CPetInfo& info, const PetRecord& pet, int state)
{
    info.dwPetId = pet.id;
    info.dwOwnerId = pet.ownerValue;
    info.dwMapId = pet.mapId;
    info.byDataFlag = pet.dataFlag;
    info.strName = pet.name;
    info.wLevel = pet.level;
    info.wCellX = pet.x;
    info.wCellZ = pet.z;
    info.byKept1 = pet.kept1;
    info.wKept2 = pet.kept2;
    info.wKept3 = pet.kept3;
    info.byKept4 = pet.kept4;
    info.wDirection = pet.direction;
    info.wMaxLife = pet.maxLife;
    info.wLife = pet.life;
    info.wDamage = pet.damage;
    info.wDefense = pet.defense;
    info.wAttackRating = pet.attackRating;
    info.wKept5 = pet.kept5;
    info.bySpeedValue = pet.speedValue;
    info.wKept6 = pet.kept6;
    info.wKept7 = pet.kept7;
    info.byKept8 = pet.kept8;
    info.dwKept9 = pet.kept9;
    info.byKept10 = pet.kept10;
    info.qwExp = pet.exp;
    info.qwExpBase = pet.expBase;
    info.qwExpNext = pet.expNext;
    info.byPetType = pet.petType;
    info.byWildness = pet.wildness;
    info.bAIEnabled = 1;
    info.nAIMode = PETAI_ATTACK_TOGETHER;
    info.nState = state;
}

bool Read(CPacket& packet, PetDataMessage& m)
{
    m = PetDataMessage{};
    FieldReader read(packet);
    read.Skip<BYTE>();
    ReadPetRecord(read, m.pet, true);
    return read.Whole();
}

bool Read(CPacket& packet, PetRecordResultMessage& m)
{
    m = PetRecordResultMessage{};
    FieldReader read(packet);
    read(m.result);
    if (read.Whole() && m.result == 0)
        ReadPetRecord(read, m.pet, true);
    return read.Whole();
}

bool Read(CPacket& packet, PetAddMessage& m)
{
    m = PetAddMessage{};
    FieldReader read(packet);
    read.Skip<BYTE>();
    ReadPetRecord(read, m.pet, false);
    return read.Whole();
}

bool Read(CPacket& packet, PetSackListMessage& m)
{
    m = PetSackListMessage{};
    FieldReader read(packet);
    read(m.petId)(m.page)(m.count);
    for (int i = 0; i < m.count && read.Whole() && BodyLeft(packet); ++i) {
        PetSackEntry entry;
        read(entry.slot);
        if (!read.Whole())
            break;
        entry.item = ReadWholeItem(packet);
        // mended: the list ends at the first entry that falls short; no zeroed item is placed.
        if (entry.item == nullptr)
            break;
        m.entries.push_back(std::move(entry));
    }
    return read.Whole();
}

bool Read(CPacket& packet, PetSackItemMessage& m)
{
    m = PetSackItemMessage{};
    FieldReader read(packet);
    read(m.petId)(m.page)(m.entry.slot);
    if (read.Whole())
        m.entry.item = ReadWholeItem(packet);
    return read.Whole();
}

bool Read(CPacket& packet, PetListMessage& m)
{
    m = PetListMessage{};
    FieldReader read(packet);
    read(m.result);
    if (!read.Whole() || m.result != 0)
        return read.Whole();
    read(m.count);
    m.counted = read.Whole();
    if (m.count > PetListMessage::kMaxEntries)
        return read.Whole();
    for (int i = 0; i < m.count && BodyLeft(packet); ++i) {
        PetListEntry entry;
        read(entry.petId).Skip<BYTE>()(entry.name)(entry.value);
        for (int unused = 0; unused < 5; ++unused)
            read.Skip<WORD>();
        if (!read.Whole())
            break;
        m.entries.push_back(std::move(entry));
    }
    return read.Whole();
}

bool Read(CPacket& packet, PetTradeOfferMessage& m)
{
    m = PetTradeOfferMessage{};
    FieldReader read(packet);
    read(m.result);
    if (!read.Whole() || m.result != 0)
        return read.Whole();
    read(m.sellerId).Skip<DWORD>()(m.petId)(m.price)(m.typeText)(m.name).Skip<WORD>();
    read(m.life)(m.damage)(m.defense)(m.accuracy).Skip<WORD>();
    return read.Whole();
}
