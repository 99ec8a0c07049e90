// The opcode dispatch map: one handler per server message.
#pragma once

#include <unordered_map>

#include "net/Packet.h"
#include "win32/Types.h"

using PacketHandler = int (*)(CPacket* packet);

extern std::unordered_map<WORD, PacketHandler> g_PacketHandlerMap;

// An opcode already present keeps its first handler; 1.
int RegisterPacketHandler(WORD opcode, PacketHandler handler);
// 1 handled, 0 dropped (no handler for the opcode).
int DispatchPacket(CPacket* packet);
