// The launcher server's bytes come from outside: any bytes, split anywhere, go through the
// framing and the handlers; the tables never pass their sizes. When the input asks for it, Game
// Start was sent first over a loopback connection, so a game start answer hands over to the
// client: INFO.DAT is written into a folder of the target's own.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "LauncherData.h"
#include "LauncherSocket.h"
#include "ScratchFolder.h"
#include "win32/MessageBox.h"

namespace {

// A loopback listener that takes every connection and drops what it is sent.
int ListenerPort()
{
    static const int port = [] {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 64) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        std::thread([listener] {
            for (;;) {
                const int connection = ::accept(listener, nullptr, nullptr);
                if (connection >= 0)
                    ::close(connection);
            }
        }).detach();
        return static_cast<int>(ntohs(address.sin_port));
    }();
    return port;
}

const ScratchFolder& SetUpOnce()
{
    static const ScratchFolder folder("quor-fuzz-launcher");
    static const bool done = [] {
        g_strInstallDir = folder.Str();
        SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return IDOK; });
        return InitNetwork() == 1;
    }();
    (void)done;
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ScratchFolder& folder = SetUpOnce();
    const ScratchFolder::Entered inside(folder);
    ResetLauncherData();
    g_strInstallDir = folder.Str();
    CLauncherSocket socket;
    socket.SetMessageSink([](bool, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    // The first byte: its low seven bits pick the split points (reads of 1 to 128 bytes); its
    // high bit sends Game Start before the bytes arrive.
    const std::size_t step = size > 0 ? static_cast<std::size_t>(data[0] & 0x7F) + 1 : 1;
    if (size > 0 && (data[0] & 0x80) != 0) {
        g_strLauncherServer = "127.0.0.1";
        socket.SetServerPort(ListenerPort());
        if (socket.Connect(nullptr) == 1) {
            socket.JoinConnectThread();
            socket.SendGameStart();
        }
    }
    for (std::size_t offset = 1; offset < size; offset += step) {
        const std::size_t count = std::min(step, size - offset);
        socket.ReceiveBytes(data + offset, static_cast<int>(count));
        if (g_nLoginServerCount < 0 || g_nLoginServerCount > kMaxLoginServers || g_nPatchFileCount < 0 ||
            g_nPatchFileCount > kMaxPatchFiles)
            std::abort();
    }
    socket.Close();
    folder.Clear();
    return 0;
}
