// Server messages as plain bytes, dispatched as the network poll hands them on: what the
// benchmarks that drive the client through its handlers share.
#pragma once

#include <vector>

#include "net/Packet.h"
#include "net/PacketDispatch.h"
#include "win32/Types.h"

namespace bench {

// The plain bytes of one message: opcode and body.
struct Message {
    WORD opcode = 0;
    std::vector<BYTE> body;
};

// Appends the low `width` bytes of value, lowest first.
inline void Put(std::vector<BYTE>& body, DWORD value, int width)
{
    for (int i = 0; i < width; ++i)
        body.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// The message through the dispatch map, as the network poll hands it on.
inline void Dispatch(CPacket& packet, const Message& message)
{
    packet.Init();
    packet.SetOpcode(message.opcode);
    packet.WriteBytes(message.body.data(), static_cast<int>(message.body.size()));
    DispatchPacket(&packet);
}

} // namespace bench
