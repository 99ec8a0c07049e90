/*
 * Turns the bodies of the own pets' messages into the structs of PetMessages.h. Each Read first
 * resets its message, then pulls fields in wire order through a FieldReader whose Whole() stays
 * true until a field comes up short. Items are read straight from the packet by ReadWholeItem,
 * between the reader's own fields, so both move through the same body. ReadPetRecord is the shared
 * reader of the pet record for the data, unseal/rejuvenate and add messages. FillPetInfo copies a
 * record into a CPetInfo.
 */
#include "handlers/PetMessages.h"

#include <utility>

#include "handlers/HandlerSupport.h"
#include "net/Packet.h"

namespace {

// An item at the read position into a new record; null when it falls short.
std::unique_ptr<sItem> ReadWholeItem(CPacket& packet)
{
    auto item = std::make_unique<sItem>();
    ReadItem(item.get(), packet);
    // A read past the body's end leaves the record part-filled; it is freed with the unique_ptr
    // instead of being returned.
    if (packet.IsShort())
        return nullptr;
    return item;
}

} // namespace

void ReadPetRecord(FieldReader& read, PetRecord& p, bool withLook)
{
    // These calls follow the wire order exactly; dropping or swapping one, the Kept fields
    // included, shifts every later field.
    read(p.dwPetId)(p.dwOwnerId)(p.dwMapId)(p.byDataFlag)(p.strName)(p.wLevel)(p.wCellX)(p.wCellZ);
    read(p.byKept1)(p.wKept2)(p.wKept3)(p.byKept4)(p.wDirection)(p.wMaxLife)(p.wLife);
    read(p.wDamage)(p.wDefense)(p.wAttackRating)(p.wKept5)(p.bySpeedValue);
    read(p.wKept6)(p.wKept7)(p.byKept8)(p.dwKept9)(p.byKept10)(p.qwExp)(p.qwExpBase)(p.qwExpNext);
    read(p.byPetType)(p.byWildness);
    if (withLook) {
        // The look words come last and only when asked for; the add message passes false and keeps
        // the zeroed look.
        for (WORD& word : p.look)
            read(word);
    }
}

void FillPetInfo(CPetInfo& info, const PetRecord& pet, int state)
{
    // Only the sPetData part is copied, so the look words stay behind; the AI fields and state are
    // set after the copy, so they override anything it brought.
    static_cast<sPetData&>(info) = pet;
    info.bAIEnabled = 1;
    info.nAIMode = PETAI_ATTACK_TOGETHER;
    info.nState = state;
}

bool Read(CPacket& packet, PetDataMessage& m)
{
    // The reset keeps a reused message from carrying fields of an earlier body.
    m = PetDataMessage{};
    FieldReader read(packet);
    // The leading byte is read past and not kept.
    read.Skip<BYTE>();
    ReadPetRecord(read, m.pet, true);
    return read.Whole();
}

bool Read(CPacket& packet, PetRecordResultMessage& m)
{
    m = PetRecordResultMessage{};
    FieldReader read(packet);
    read(m.result);
    // The record follows only result 0; any other result is the whole message, so Read is true
    // with a default pet.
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
    // Three stops: the count, a field cut short, and no body left. A count of 255 on a body
    // holding two entries reads two and ends.
    for (int i = 0; i < m.count && read.Whole() && BodyLeft(packet); ++i) {
        PetSackEntry entry;
        read(entry.slot);
        if (!read.Whole())
            break;
        entry.item = ReadWholeItem(packet);
        // mended: the list ends at the first entry that falls short; no zeroed item is placed.
        if (entry.item == nullptr)
            break;
        // Moving the entry hands the item's ownership to the vector.
        m.entries.push_back(std::move(entry));
    }
    return read.Whole();
}

bool Read(CPacket& packet, PetSackItemMessage& m)
{
    m = PetSackItemMessage{};
    FieldReader read(packet);
    read(m.petId)(m.page)(m.entry.slot);
    // The item is read only after the slot came whole; a short item leaves entry.item null.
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
    // A count above kMaxEntries keeps no entries at all rather than the first five.
    if (m.count > PetListMessage::kMaxEntries)
        return read.Whole();
    for (int i = 0; i < m.count && BodyLeft(packet); ++i) {
        PetListEntry entry;
        // The byte after the id and the five words after the value are skipped to keep the next
        // entry aligned.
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
    // The DWORD after the seller, the WORD after the name and the trailing WORD are read past and
    // not kept.
    read(m.sellerId).Skip<DWORD>()(m.petId)(m.price)(m.typeText)(m.name).Skip<WORD>();
    read(m.life)(m.damage)(m.defense)(m.accuracy).Skip<WORD>();
    return read.Whole();
}

bool Read(CPacket& packet, PetUpdateMessage& m)
{
    m = PetUpdateMessage{};
    FieldReader read(packet);
    read(m.oldId)(m.oldKind).Skip<DWORD>()(m.newId)(m.newKind)(m.ownerId).Skip<std::string>();
    return read.Whole();
}

bool Read(CPacket& packet, PetLevelUpMessage& m)
{
    m = PetLevelUpMessage{};
    FieldReader read(packet);
    read.Skip<DWORD>()(m.petId)(m.level)(m.damage)(m.defense)(m.rating)(m.kept)(m.life)(m.maxLife)(m.exp)(m.expBase)(
        m.expNext);
    return read.Whole();
}

bool Read(CPacket& packet, PetEvolveMessage& m)
{
    m = PetEvolveMessage{};
    // One temporary reader is enough, since nothing follows the five fields.
    return FieldReader{packet}(m.ownerId)(m.petId)(m.modelType)(m.petClass)(m.transformed).Whole();
}
