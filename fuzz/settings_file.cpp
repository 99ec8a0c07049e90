// The settings store as a person may have edited it: any bytes as the file, read by the client's
// option loader and by direct queries, then written back. A second load and write of what the
// first wrote changes nothing: the lines the store does not understand are kept as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "QuorGameEngine/EngineCreateInfo.h"
#include "ScratchFolder.h"
#include "data/ClientApp.h"
#include "data/ClientOptions.h"
#include "win32/Registry.h"

namespace {

const std::string& StorePath()
{
    static const ScratchFolder folder("quor-fuzz-settings", true); // every change is synced
    static const std::string path = [] {
        const std::string file = (folder.Path() / "registry.ini").string();
        setenv("QUOR_REGISTRY", file.c_str(), 1);
        return file;
    }();
    return path;
}

std::string ReadStore()
{
    std::ifstream in(StorePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every value of the key, asked for its size first and then read into a buffer of that size
// and into one a byte short.
void QueryDirectly(std::string_view names)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tolmera\\Quor Online", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    std::size_t start = 0;
    while (start < names.size()) {
        std::size_t end = names.find('\n', start);
        if (end == std::string_view::npos)
            end = names.size();
        const std::string name(names.substr(start, end - start));
        start = end + 1;
        DWORD type = REG_NONE;
        DWORD needed = 0;
        if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &needed) != ERROR_SUCCESS)
            continue;
        std::string buffer(needed, '\0');
        DWORD size = needed;
        if (RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
                ERROR_SUCCESS ||
            size > needed || (type == REG_SZ && (size == 0 || buffer[size - 1] != '\0')))
            std::abort();
        if (needed > 0) {
            size = needed - 1;
            if (RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
                ERROR_MORE_DATA)
                std::abort();
        }
    }
    RegCloseKey(key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = StorePath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    QueryDirectly(text.substr(0, 512));
    if (LoadOptions() == 0 && (g_GameOption.szInstallDir[sizeof g_GameOption.szInstallDir - 1] != '\0'))
        std::abort();
    WriteOptionSettings(g_GameOption);
    const std::string first = ReadStore();
    LoadOptions();
    WriteOptionSettings(g_GameOption);
    if (ReadStore() != first)
        std::abort();
    return 0;
}
