// The INFO.DAT server list reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/ClientApp.h"
#include "data/ServerList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CClientApp app;
    // The returned count must lie in 0 to kMaxServers and equal the nServerCount the reader
    // stored; otherwise the run traps.
    int const read = ReadServerList(std::string_view(reinterpret_cast<const char*>(data), size), app);
    if (read < 0 || read > CClientApp::kMaxServers || read != app.nServerCount) {
        __builtin_trap();
    }
    return 0;
}
