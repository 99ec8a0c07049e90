#include "net/PacketDispatch.h"

std::unordered_map<WORD, PacketHandler> g_PacketHandlerMap;

int RegisterPacketHandler(WORD opcode, PacketHandler handler)
{
    if (handler != nullptr)
        g_PacketHandlerMap.emplace(opcode, handler);
    return 1;
}

int DispatchPacket(CPacket* packet)
{
    if (packet == nullptr)
        return 0;
    const auto found = g_PacketHandlerMap.find(packet->GetOpcode());
    if (found == g_PacketHandlerMap.end())
        return 0;
    found->second(packet);
    return 1;
}
