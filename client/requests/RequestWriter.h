// What every request builder shares: a packet on the stack, the fields written in order by
// their exact wire type, and the send gate.
#pragma once

#include <string>

#include "net/Packet.h"
#include "net/ServerConnection.h"
#include "win32/Types.h"

namespace requests {

// Cell coordinates of a map sector run from 0 to 2047.
inline constexpr WORD kCellLimit = 2048;

// The position check of the requests that carry a map position: their first x and z only.
inline bool IsCellInMap(WORD x, WORD z)
{
    return x < kCellLimit && z < kCellLimit;
}

inline void WriteField(CPacket& packet, BYTE value)
{
    packet.WriteByte(value);
}

inline void WriteField(CPacket& packet, WORD value)
{
    packet.WriteWord(value);
}

inline void WriteField(CPacket& packet, DWORD value)
{
    packet.WriteDword(value);
}

inline void WriteField(CPacket& packet, const std::string& text)
{
    packet.WriteString(text);
}

inline void WriteField(CPacket& packet, const char* text)
{
    packet.WriteString(text);
}

// Every field must name its wire width; a plain int would not say which.
template<typename T> void WriteField(CPacket& packet, const T& value) = delete;

template<typename... Fields> void WriteFields(CPacket& packet, const Fields&... fields)
{
    (WriteField(packet, fields), ...);
}

// Builds the request from its fields in wire order and hands it to the gate; 1 sent, 0 dropped.
template<typename... Fields> int Send(WORD opcode, const Fields&... fields)
{
    CPacket packet;
    packet.SetOpcode(opcode);
    WriteFields(packet, fields...);
    return SendPacket(&packet);
}

// The view-list requests: the map, then the count and at most 16 of the ids.
void SendInfoList(WORD opcode, DWORD mapId, const DWORD* ids, int count);

} // namespace requests
