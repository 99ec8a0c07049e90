// The real message handlers behind the connection's framing: the input's plain messages are
// framed and scrambled as a server sends them and fed to the program's connection in pieces, in
// the world DispatchWorld.h describes.
// Input: key, read size, then messages as u16 opcode, u16 body length, body (a length past the
// input's end takes what is left); opcode 0xFFFF starts a new connection (the one after a
// logout). The character and item lists are also read alone.
// QUOR_FUZZ_TRACE set: each message's name goes to stderr. After each input the world registry
// must keep its rules, also after a few frames of the game scene.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "DispatchWorld.h"
#include "net/ServerConnection.h"

namespace {

constexpr int kGameFrames = 3;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static DispatchFuzz::World world;
    if (size < 2)
        return 0;
    const BYTE key = data[0];
    const std::size_t readSize = 1 + data[1] % 97;

    DispatchFuzz::MessageFramer framer(key);
    std::vector<std::vector<BYTE>> connections = {framer.KeyAnnouncement()};
    for (std::size_t at = 2; at < size;) {
        const bool more = framer.Next(data, size, at, connections.back());
        if (framer.TakeNewConnection())
            connections.push_back(framer.KeyAnnouncement());
        if (!more)
            break;
    }

    if (!world.Begin(key))
        return 0;
    // The program's connection, which the handlers close (a logout does, ending its read); each
    // stream starts in an empty buffer, as a new connection does.
    for (const std::vector<BYTE>& stream : connections) {
        g_ServerConnection.nRecvSize = 0;
        DispatchFuzz::Feed(g_ServerConnection, stream, readSize);
    }
    // A few frames of the game scene over what the handlers left.
    for (int frame = 0; frame < kGameFrames; ++frame)
        world.Frame(DispatchFuzz::kPetThinkMs);
    world.End();
    return 0;
}
