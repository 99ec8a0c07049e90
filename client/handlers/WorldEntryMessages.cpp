/*
 * Reads the map information and map entry messages into fresh structs. A non-zero result ends the
 * read there, and true is then returned because the result byte itself was whole.
 */
#include "handlers/WorldEntryMessages.h"

#include "handlers/HandlerSupport.h"
#include "net/Packet.h"

bool Read(CPacket& packet, MapInfoMessage& m)
{
    m = MapInfoMessage{};
    FieldReader read(packet);
    if (!read(m.result).Whole() || m.result != 0)
        return read.Whole();
    if (!read(m.mapId)(m.mapName)(m.mapWidth)(m.mapHeight)(m.mapByte)(m.portalCount).Whole())
        return false;
    ReadEntries(packet, m.portalCount, m.portals,
                [&](PortalEntry& p) { read(p.dwId)(p.x)(p.z)(p.wWidth)(p.wHeight)(p.byKind); });
    return true;
}

bool Read(CPacket& packet, MapEnterMessage& m)
{
    m = MapEnterMessage{};
    FieldReader read(packet);
    if (!read(m.result).Whole() || m.result != 0)
        return read.Whole();
    // One byte between the character id and the cell is read past and not kept.
    return read(m.mapId)(m.charId).Skip<BYTE>()(m.x)(m.z)(m.dir)(m.value)(m.state).Whole();
}
