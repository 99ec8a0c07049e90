// Arbitrary bytes opened as a zip archive through a descriptor over an in-memory file: every
// entry described, each name found with and without case, each entry extracted into memory and
// then as a file (folders and all) into a folder of the target's own, as the patch installs.
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ScratchFolder.h"
#include "ZipExtract.h"

namespace {

constexpr int kMaxEntries = 64;
constexpr int kMaxBlocks = 64; // per entry: bounds what a small archive may inflate to
// An entry's declared size bounds what extracting it writes.
constexpr std::int32_t kMaxFileBytes = kMaxBlocks * 4096;

int InputFile()
{
    static const int fd = memfd_create("zip-input", MFD_CLOEXEC);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The archive's base folder is the current folder: the scratch folder.
    static const ScratchFolder folder("quor-fuzz-zip");
    const ScratchFolder::Entered inside(folder);
    const int fd = InputFile();
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size) ||
        lseek(fd, 0, SEEK_SET) != 0)
        return 0;
    HZIP zip = OpenZipArchive(ZipHandle(fd), 0, ZIP_SOURCE_HANDLE);
    if (zip == nullptr)
        return 0;
    sZipEntry archive;
    if (GetZipEntry(zip, -1, &archive) != ZIP_RESULT_OK)
        __builtin_trap();
    static std::array<char, 4096> block;
    for (int i = 0; i < archive.nIndex && i < kMaxEntries; ++i) {
        sZipEntry entry;
        if (GetZipEntry(zip, i, &entry) != ZIP_RESULT_OK)
            continue;
        if (entry.szName[kZipNameSize - 1] != '\0')
            __builtin_trap();
        int index = -1;
        sZipEntry found;
        FindZipEntry(zip, entry.szName, true, &index, &found);
        FindZipEntry(zip, entry.szName, false, &index, &found);
        int result = ZIP_RESULT_MORE;
        for (int blocks = 0; result == ZIP_RESULT_MORE && blocks < kMaxBlocks; ++blocks)
            result = ExtractZipEntry(zip, i, block.data(), static_cast<int>(block.size()), ZIP_SOURCE_MEMORY);
    }
    // The caller names the file: a name that stays below the base folder is used as it is,
    // any other goes to a name of ours, as the patch passes only checked names.
    for (int i = 0; i < archive.nIndex && i < kMaxEntries; ++i) {
        sZipEntry entry;
        if (GetZipEntry(zip, i, &entry) != ZIP_RESULT_OK || entry.nUncompressedSize < 0 ||
            entry.nUncompressedSize > kMaxFileBytes)
            continue;
        const std::string target = IsContainedRelativePath(entry.szName) ? entry.szName : "entry" + std::to_string(i);
        ExtractZipEntry(zip, i, target.c_str(), 0, ZIP_SOURCE_FILE);
    }
    CloseZipArchive(zip);
    folder.Clear();
    return 0;
}
