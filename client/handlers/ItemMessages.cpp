/*
 * Decodes the item messages from a packet into plain structs, each Read chaining FieldReader reads
 * in wire order and checking Whole() for whether the fields arrived. The list readers keep
 * whatever entries arrive whole and still return true, so only a missing head fails them. The
 * pocket and extract readers stop after a nonzero result and leave the other fields at their
 * defaults.
 */
#include "handlers/ItemMessages.h"

#include "handlers/HandlerSupport.h"
#include "interface/Item.h"
#include "net/Packet.h"

bool Read(CPacket& packet, ItemAddMessage& message)
{
    if (!FieldReader{packet}(message.location)(message.slot).Whole())
        return false;
    message.item = std::make_unique<sItem>();
    // The record is read straight from the packet, so the shortness check comes after it rather
    // than from the field reader.
    ReadItem(message.item.get(), packet);
    return !packet.IsShort();
}

bool Read(CPacket& packet, GroundItemRemoveListMessage& message)
{
    DWORD count = 0;
    FieldReader read(packet);
    if (!read(count).Whole())
        return false;
    // Stops at the count, at an id cut short, or when the body runs out; a count of 5 with three
    // ids in the body yields those three and still returns true.
    while (read.Whole() && message.objectIds.size() < count && BodyLeft(packet)) {
        DWORD id = 0;
        read(id);
        if (read.Whole())
            message.objectIds.push_back(id);
    }
    return true;
}

bool Read(CPacket& packet, GroundItemDropMessage& message)
{
    WORD count = 0;
    FieldReader read(packet);
    if (!read.Skip<BYTE>()(count).Whole())
        return false;
    ReadEntries(packet, count, message.records, [&](GroundItemDropRecord& r) {
        // Every record reuses the same reader, so each one starts where the previous one ended;
        // the byte after z is skipped.
        read(r.mapId)(r.x)(r.z).Skip<BYTE>()(r.objectId)(r.itemClass)(r.typeId)(r.name)(r.uid)(r.count)(r.ownerId)(
            r.ownerKind)(r.highlight)(r.nameMark);
    });
    return true;
}

bool Read(CPacket& packet, GroundItemInfoListMessage& message)
{
    WORD count = 0;
    FieldReader read(packet);
    if (!read.Skip<BYTE>()(message.mapId)(count).Whole())
        return false;
    ReadEntries(packet, count, message.entries, [&](GroundItemInfoEntry& e) {
        read(e.objectId)(e.x)(e.z).Skip<BYTE>()(e.itemClass)(e.typeId)(e.name)(e.uid)(e.count)(e.nameMark);
    });
    return true;
}

bool Read(CPacket& packet, GroundItemInfoMessage& m)
{
    // Reset first so that fields past a shortage hold defaults, not values from an earlier
    // message.
    m = GroundItemInfoMessage{};
    GroundItemInfoEntry& e = m.entry;
    FieldReader read(packet);
    read.Skip<BYTE>()(e.objectId)(m.mapId)(e.x)(e.z).Skip<BYTE>()(e.itemClass)(e.typeId)(e.name)(e.uid)(e.count)(
        e.nameMark);
    return read.Whole();
}

bool Read(CPacket& packet, ItemMoveMessage& m)
{
    m = ItemMoveMessage{};
    return FieldReader{packet}(m.result)(m.source)(m.sourceSlot)(m.target)(m.targetSlot).Whole();
}

bool Read(CPacket& packet, ItemDurabilityMessage& m)
{
    m = ItemDurabilityMessage{};
    return FieldReader{packet}(m.uid).Skip<BYTE>()(m.location).Skip<BYTE>()(m.durability).Whole();
}

bool Read(CPacket& packet, GatherPocketMessage& m)
{
    m = GatherPocketMessage{};
    FieldReader read(packet);
    // A nonzero result such as 3 returns true with uid and slots left at 0; only a missing result
    // returns false.
    if (!read(m.result).Whole() || m.result != 0)
        return read.Whole();
    return read(m.uid)(m.pocketSlot)(m.source)(m.sourceSlot).Whole();
}

bool Read(CPacket& packet, ItemExtractMessage& m)
{
    m = ItemExtractMessage{};
    FieldReader read(packet);
    if (!read(m.result).Whole() || m.result != 0)
        return read.Whole();
    // The trailing byte is skipped but must still be present for Whole() to hold.
    return read(m.uid)(m.target)(m.targetSlot).Skip<BYTE>().Whole();
}
