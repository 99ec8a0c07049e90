// The real message handlers behind the connection's framing: the input's plain messages are
// framed and scrambled as a server sends them and fed to a connection in pieces, in the world
// DispatchWorld.h describes.
// Input: key, read size, then messages as u16 opcode, u16 body length, body (a length past the
// input's end takes what is left). The character and item lists are also read alone.
// QUOR_FUZZ_TRACE set: each message's name goes to stderr. After each input the world registry
// must keep its rules, also after a few frames of the game scene.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "DispatchWorld.h"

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
    std::vector<BYTE> stream = framer.KeyAnnouncement();
    for (std::size_t at = 2; at < size;) {
        if (!framer.Next(data, size, at, stream))
            return 0;
    }

    if (!world.Begin(key))
        return 0;
    auto connection = std::make_unique<CServerConnection>();
    DispatchFuzz::Feed(*connection, stream, readSize);
    // A few frames of the game scene over what the handlers left.
    for (int frame = 0; frame < kGameFrames; ++frame)
        world.Frame(DispatchFuzz::kPetThinkMs);
    world.End();
    return 0;
}
