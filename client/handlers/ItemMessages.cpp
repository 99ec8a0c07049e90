#include "handlers/ItemMessages.h"

#include "handlers/HandlerSupport.h"
#include "interface/Item.h"
#include "net/Packet.h"

bool Read(CPacket& packet, ItemAddMessage& message)
{
    if (!FieldReader{packet}(message.location)(message.slot).Whole())
        return false;
    message.item = std::make_unique<sItem>();
    ReadItem(message.item.get(), packet);
    return !packet.IsShort();
}

bool Read(CPacket& packet, GroundItemRemoveListMessage& message)
{
    DWORD count = 0;
    FieldReader read(packet);
    if (!read(count).Whole())
        return false;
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
