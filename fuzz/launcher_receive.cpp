// The launcher server's bytes come from outside: any bytes, split anywhere, go through the
// framing and the handlers; the tables never pass their sizes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "LauncherData.h"
#include "LauncherSocket.h"
#include "win32/MessageBox.h"

namespace {

// A folder of the target's own for INFO.DAT, should a game start answer ever be acted on (without
// a request it is ignored).
void SetUpOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quor-fuzz-launcher";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    g_strInstallDir = folder.string();
    SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return IDOK; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetUpOnce();
    ResetLauncherData();
    CLauncherSocket socket;
    socket.SetMessageSink([](bool, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    // The first byte picks the split points: reads of 1 to 256 bytes.
    const std::size_t step = size > 0 ? static_cast<std::size_t>(data[0]) + 1 : 1;
    for (std::size_t offset = 1; offset < size; offset += step) {
        const std::size_t count = std::min(step, size - offset);
        socket.ReceiveBytes(data + offset, static_cast<int>(count));
        if (g_nLoginServerCount > kMaxLoginServers || g_nPatchFileCount > kMaxPatchFiles)
            std::abort();
    }
    return 0;
}
