// The map messages of entering a map, read whole into structs before a handler acts on them.
#pragma once

#include <string>
#include <vector>

#include "win32/Types.h"

class CPacket;

// A portal region of the map, as the map message lists it.
struct PortalEntry {
    DWORD dwId = 0;
    WORD x = 0;
    WORD z = 0;
    WORD wWidth = 0;
    WORD wHeight = 0;
    BYTE byKind = 0;
};

// SC_MAP_INFO: the result; result 0 carries the map and its portals.
struct MapInfoMessage {
    BYTE result = 0;
    DWORD mapId = 0;
    std::string mapName;
    WORD mapWidth = 0;
    WORD mapHeight = 0;
    BYTE mapByte = 0;
    BYTE portalCount = 0;
    // The portals the body holds whole, at most the count; the list ends at the first one cut
    // short, and the map is still entered.
    std::vector<PortalEntry> portals;
};
// False when the result, or after result 0 the map's fields, are cut short.
bool Read(CPacket& packet, MapInfoMessage& message);

// SC_MAP_ENTER: the result; result 0 carries where a character enters. The unused fields
// behind the state are not read, so a body without them is whole.
struct MapEnterMessage {
    BYTE result = 0;
    DWORD mapId = 0;
    DWORD charId = 0;
    WORD x = 0;
    WORD z = 0;
    BYTE dir = 0;
    WORD value = 0;
    BYTE state = 0;
};
// False when the result, or after result 0 a field up to the state, is cut short.
bool Read(CPacket& packet, MapEnterMessage& message);
