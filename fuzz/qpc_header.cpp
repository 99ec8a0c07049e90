// The character package header reader over arbitrary file contents.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "QuorGameEngine/Character.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    std::vector<std::uint8_t> bytes(data, data + size);
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (file == nullptr) {
        return 0;
    }
    const int registered = QuorGameEngine::ReadCharacterHeaders(file);
    // A character header is at least 8 bytes after the 4-byte count.
    if (registered < 0 || (registered > 0 && static_cast<std::size_t>(registered) * 8 + 4 > size) ||
        QuorGameEngine::g_CharacterMap.size() != static_cast<std::size_t>(registered)) {
        std::abort();
    }
    QuorGameEngine::ReleaseCharacterAll();
    std::fclose(file);
    return 0;
}
