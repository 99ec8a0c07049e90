// The login server list from the launcher server's message to the client's server list: the
// launcher takes the list, writes INFO.DAT, and the client reads back exactly the servers the
// launcher kept, in order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "LauncherData.h"
#include "LauncherSocket.h"
#include "ScratchFolder.h"
#include "data/ClientApp.h"
#include "data/ServerList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScratchFolder folder("quor-fuzz-info-dat");
    const ScratchFolder::Entered inside(folder);
    if (size > CPacket::BUFFER_SIZE - CPacket::HEADER_SIZE)
        return 0;
    ResetLauncherData();
    g_strInstallDir = ".";
    // The input is the body of one login server list.
    std::uint8_t message[CPacket::BUFFER_SIZE];
    message[0] = LSC_LOGIN_SERVER_LIST & 0xFF;
    message[1] = LSC_LOGIN_SERVER_LIST >> 8;
    message[2] = static_cast<std::uint8_t>(size & 0xFF);
    message[3] = static_cast<std::uint8_t>(size >> 8);
    if (size > 0)
        std::memcpy(message + CPacket::HEADER_SIZE, data, size);
    CLauncherSocket socket;
    socket.SetMessageSink([](bool, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    socket.ReceiveBytes(message, static_cast<int>(size + CPacket::HEADER_SIZE));
    if (g_nLoginServerCount < 0 || g_nLoginServerCount > kMaxLoginServers)
        std::abort();

    const bool written = socket.WriteInfoDat() == 0;
    if (written != (g_nLoginServerCount > 0))
        std::abort();
    g_ClientApp.nServerCount = 0;
    const int loaded = LoadServerList();
    if (loaded != (written ? 1 : 0))
        std::abort();
    const int expected = written ? std::min(g_nLoginServerCount, CClientApp::kMaxServers) : 0;
    if (g_ClientApp.nServerCount != expected)
        std::abort();
    for (int i = 0; i < expected; ++i) {
        if (g_ClientApp.ServerList[i].host != g_LoginServers[i].host ||
            g_ClientApp.ServerList[i].port != g_LoginServers[i].port)
            std::abort();
    }
    // The client deletes the file once read.
    if (!std::filesystem::is_empty(folder.Path()))
        std::abort();
    return 0;
}
