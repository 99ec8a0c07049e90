// Arbitrary bytes opened as a zip archive through a descriptor over an in-memory file: every
// entry described, each name found with and without case, each entry extracted into memory.
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "ZipExtract.h"

namespace {

constexpr int kMaxEntries = 64;
constexpr int kMaxBlocks = 64; // per entry: bounds what a small archive may inflate to

int InputFile()
{
    static const int fd = memfd_create("zip-input", MFD_CLOEXEC);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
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
    CloseZipArchive(zip);
    return 0;
}
