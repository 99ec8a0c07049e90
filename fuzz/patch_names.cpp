// The patch list's name check over arbitrary names: every entry it accepts must install inside
// the installation folder (file, zip entry and the sub-folder's levels).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "LauncherData.h"
#include "PatchNames.h"

namespace {

constexpr std::string_view kInstall = "/install";

// Lexically resolves a path made of "\" and "/" separated parts below the installation folder;
// false when it would leave it or name the folder itself.
bool StaysInside(const std::string& path)
{
    if (path.compare(0, kInstall.size(), kInstall) != 0)
        return false;
    int depth = 0;
    std::size_t begin = kInstall.size();
    while (begin <= path.size()) {
        std::size_t end = path.find_first_of("/\\", begin);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view part(path.data() + begin, end - begin);
        if (part == "..")
            --depth;
        else if (!part.empty() && part != ".")
            ++depth;
        if (depth < 0 || part.find(':') != std::string_view::npos)
            return false;
        begin = end + 1;
    }
    return depth > 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // type byte, then file name, local folder and remote folder separated by zero bytes
    if (size < 1)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> fields(3);
    std::size_t field = 0;
    for (char c : text) {
        if (c == '\0' && field < 2)
            ++field;
        else
            fields[field] += c;
    }
    sPatchFileInfo entry;
    entry.byType = data[0];
    entry.strFileName = fields[0];
    entry.strLocalFolder = fields[1];
    entry.strRemoteFolder = fields[2];
    std::string reason;
    if (!IsPatchEntryAllowed(entry, reason))
        return 0;
    const std::string folder = InstallFolderPath(std::string(kInstall), entry.strLocalFolder);
    if (!StaysInside(folder + "\\" + entry.strFileName))
        __builtin_trap();
    if (entry.byType == PATCH_FILE_ZIP && !StaysInside(folder + "\\" + ZipEntryName(entry.strFileName)))
        __builtin_trap();
    for (char c : entry.strRemoteFolder + entry.strFileName + entry.strLocalFolder)
        if (c == '\r' || c == '\n')
            __builtin_trap();
    return 0;
}
