// The installed-file check's two lists over arbitrary bytes (split at the first zero byte into
// data1.dat and data2.dat) against a small fixed installation.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "FileCheck.h"
#include "LauncherData.h"
#include "win32/Files.h"

namespace {

// The installation is built once per process in the temp folder: a.dat of 5 bytes, Data/Map.QPK of
// 1 byte and Data/Sub/b.bin of 300 bytes. Later inputs reuse it and rewrite only data1.dat and
// data2.dat.
const std::filesystem::path& Installation()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path made = std::filesystem::temp_directory_path() / "quor-fuzz-file-check";
        std::filesystem::create_directories(made / "Data" / "Sub");
        std::ofstream(made / "a.dat") << "12345";
        std::ofstream(made / "Data" / "Map.QPK") << "x";
        std::ofstream(made / "Data" / "Sub" / "b.bin") << std::string(300, 'b');
        return made;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const char*>(data);
    // Bytes before the first zero go to data1.dat and bytes after it to data2.dat, the zero itself
    // to neither. "ab\0cd" gives "ab" and "cd"; with no zero everything goes to data1.dat and
    // data2.dat is empty, since second equals size.
    const auto* zero = static_cast<const char*>(std::memchr(bytes, 0, size));
    const std::size_t first = zero != nullptr ? static_cast<std::size_t>(zero - bytes) : size;
    const std::size_t second = zero != nullptr ? first + 1 : size;
    const std::filesystem::path& install = Installation();
    std::ofstream(install / "data1.dat", std::ios::binary).write(bytes, static_cast<std::streamsize>(first));
    std::ofstream(install / "data2.dat", std::ios::binary)
        .write(bytes + second, static_cast<std::streamsize>(size - second));
    // The path cache is cleared before each check, as files under the installation were just
    // rewritten.
    ClearPathCache();
    g_strInstallDir = install.string();
    const int result = CheckInstalledFiles();
    // Only the two result codes are allowed, and OK must come exactly when the list is empty.
    if (result != FILECHECK_RESULT_OK && result != FILECHECK_RESULT_BAD)
        __builtin_trap();
    if ((result == FILECHECK_RESULT_OK) != g_FileCheckList.empty())
        __builtin_trap();
    // Entries come from data2.dat's words: never more of them than its bytes allow.
    if (g_FileCheckList.size() > size - second + 1)
        __builtin_trap();
    for (const auto& entry : g_FileCheckList) {
        // Each listed name must fit in 255 characters and be marked either missing or of bad size.
        if (std::strlen(entry->szFileName) > 255)
            __builtin_trap();
        if (entry->byState != FILECHECK_MISSING && entry->byState != FILECHECK_BAD_SIZE)
            __builtin_trap();
    }
    return 0;
}
