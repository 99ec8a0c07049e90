// Makes a demo installation: make_demo_install [--server <host>:<port>] <folder> writes
// <folder>/install with the data the client reads while it starts and loads, the launcher's
// check lists data1.dat and data2.dat, and the settings store <folder>/registry.ini pointing at it. INFO.DAT names the login server (127.0.0.1:9100
// unless given). The client reads and deletes INFO.DAT, so the installation is made anew
// before every start.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/IndexTable.h"
#include "writers/DemoInstallWriter.h"
#include "writers/FileCheckListWriter.h"

namespace {

// The settings keep a fixed version, which the login request carries.
constexpr std::uint32_t kDemoVersion = 1;

int Usage(const char* program)
{
    std::fprintf(stderr, "usage: %s [--server <host>:<port>] <folder>\n", program);
    return 2;
}

// "<host>:<port>" with a port from 1 to 65535.
bool ParseServer(const std::string& text, InfoDatServer& server)
{
    std::size_t const colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        return false;
    char* end = nullptr;
    long const port = std::strtol(text.c_str() + colon + 1, &end, 10);
    if (*end != '\0' || port < 1 || port > 65535)
        return false;
    server.host = text.substr(0, colon);
    server.port = static_cast<int>(port);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    InfoDatServer server{"127.0.0.1", 9100};
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--server") == 0) {
            if (i + 1 >= argc || !ParseServer(argv[i + 1], server)) {
                std::fprintf(stderr, "%s: --server wants <host>:<port>\n", argv[0]);
                return 2;
            }
            ++i;
        } else if (folder == nullptr) {
            folder = argv[i];
        } else {
            return Usage(argv[0]);
        }
    }
    if (folder == nullptr)
        return Usage(argv[0]);

    std::error_code error;
    std::filesystem::path const root = std::filesystem::absolute(folder, error);
    std::filesystem::create_directories(root / "install", error);
    if (error) {
        std::fprintf(stderr, "cannot make %s: %s\n", (root / "install").c_str(), error.message().c_str());
        return 1;
    }
    QuorTools::DemoInstallDesc desc;
    desc.installDir = (root / "install").string();
    desc.settingsPath = (root / "registry.ini").string();
    desc.version = kDemoVersion;
    desc.server = server;
    for (const sIndexFileEntry& entry : g_IndexFiles)
        desc.indexFiles.emplace_back(entry.path);
    std::string reason;
    if (!QuorTools::WriteDemoInstallation(desc, reason)) {
        std::fprintf(stderr, "cannot write the demo installation in %s: %s\n", root.c_str(), reason.c_str());
        return 1;
    }
    // The launcher's Game Start checks the installation against these lists; INFO.DAT is made
    // anew by every Game Start.
    if (!QuorTools::WriteFileCheckListsFromFolder(desc.installDir, QuorTools::ListLineEnd::CrLf, {"INFO.DAT"})) {
        std::fprintf(stderr, "cannot write the check lists in %s\n", desc.installDir.c_str());
        return 1;
    }
    std::printf("%s\n", desc.settingsPath.c_str());
    return 0;
}
