// The input script is written by tests while the program runs: any bytes, in any bursts, are
// split into lines and parsed, and nothing is delivered.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "win32/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        Win32_RegisterScriptCondition("enabled", 1, [](const std::vector<std::string>&) { return false; });
        return true;
    }();
    (void)registered;
    InputScriptParser parser("fuzz");
    std::vector<InputScriptLine> lines;
    // The first byte of each burst gives the length of the burst that follows it.
    std::size_t at = 0;
    DWORD now = 0;
    while (at < size) {
        const std::size_t burst = data[at++] % 64;
        const std::size_t take = burst < size - at ? burst : size - at;
        parser.Append(std::string_view(reinterpret_cast<const char*>(data) + at, take), now, lines);
        at += take;
        now += 7;
    }
    return 0;
}
