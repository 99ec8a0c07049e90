// Arbitrary bytes as a server's stream: framing, key messages, unscramble, dispatch and the
// handlers' bounded reads; the rest of the input drives the writers of a request.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "handlers/ServerMessages.h"
#include "net/Opcodes.h"
#include "net/PacketDispatch.h"
#include "net/ServerConnection.h"

namespace {

// Reads fields until the body ends, in an order picked by the opcode.
int ReadFields(CPacket* packet)
{
    BYTE b = 0;
    WORD w = 0;
    DWORD d = 0;
    DWORD high = 0;
    std::string text;
    for (int i = 0; i < 64; ++i) {
        switch ((packet->GetOpcode() + i) % 5) {
        case 0: packet->ReadByte(b); break;
        case 1: packet->ReadWord(w); break;
        case 2: packet->ReadDword(d); break;
        case 3: packet->ReadQword(d, high); break;
        default: packet->ReadString(text); break;
        }
    }
    return 1;
}

int ReadAndDisconnect(CPacket* packet)
{
    ReadFields(packet);
    DisconnectServer();
    return 1;
}

void Ignore()
{}

struct Handlers {
    Handlers()
    {
        for (unsigned opcode = 1; opcode < 0x10000; opcode += 3)
            RegisterPacketHandler(static_cast<WORD>(opcode), ReadFields);
        RegisterPacketHandler(SC_LOGIN, ReadAndDisconnect);
    }
};

void DriveWriters(const std::uint8_t* data, std::size_t size)
{
    CPacket packet;
    packet.SetOpcode(CS_LOGIN);
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t op = data[at++];
        const std::size_t left = size - at;
        switch (op % 6) {
        case 0: packet.WriteByte(op); break;
        case 1: packet.WriteWord(static_cast<WORD>(op * 257)); break;
        case 2: packet.WriteDword(0x01000001u * op); break;
        case 3: {
            const std::size_t length = left < 64 ? left : 64;
            packet.WriteString(std::string(reinterpret_cast<const char*>(data + at), length));
            at += length;
            break;
        }
        case 4: packet.WriteString(std::string(static_cast<std::size_t>(op) * 20, 'x')); break;
        default: packet.WriteBytes(data + at, static_cast<int>(left < 300 ? left : 300)); break;
        }
    }
    packet.Scramble(static_cast<BYTE>(size));
    packet.Unscramble(static_cast<BYTE>(size));
    std::string text;
    packet.ReadString(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Handlers handlers;
    if (size < 2)
        return 0;
    g_pfnOnPacket = DispatchPacket;
    g_pfnOnDisconnect = Ignore;
    g_pfnOnServerKey = Ignore;

    // The first byte picks the size of the reads the stream arrives in, the second how much
    // of the input is stream.
    const std::size_t readSize = 1 + data[0] % 97;
    const std::size_t streamEnd = 2 + (size - 2) * data[1] / 255;
    auto connection = std::make_unique<CServerConnection>();
    std::size_t at = 2;
    while (at < streamEnd) {
        const std::size_t count = streamEnd - at < readSize ? streamEnd - at : readSize;
        const int taken = connection->FeedReceived(data + at, static_cast<int>(count));
        if (taken <= 0)
            break;
        at += static_cast<std::size_t>(taken);
    }
    DriveWriters(data + streamEnd, size - streamEnd);
    return 0;
}
