// Reading a whole file into one buffer of its size, for the readers that parse a file at once.
// The size comes from the file system and is checked before anything is allocated: a folder
// opened as a file has no size to trust.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "shared/ByteReader.h"

namespace QuorShared {

// The largest file read whole: what a signed 32-bit file size can say, as the file calls of
// the system the data was made for could.
inline constexpr std::size_t kMaxWholeFileBytes = 0x7FFFFFFF;

struct WholeFile {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};

// The size of an open regular file, for readers that read part of a file and check what the
// file names against its size. A folder or device has no size to trust and is refused.
inline ReadFailure RegularFileSize(std::FILE* stream, std::uint64_t& size)
{
    size = 0;
    if (stream == nullptr) {
        return ReadFailure::NotFound;
    }
    const int descriptor = fileno(stream);
    if (descriptor < 0) {
        // A stream over memory (fmemopen) has no descriptor; its end is its size.
        const long end = std::fseek(stream, 0, SEEK_END) == 0 ? std::ftell(stream) : -1;
        if (end < 0) {
            return ReadFailure::IoError;
        }
        size = static_cast<std::uint64_t>(end);
        return ReadFailure::None;
    }
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        return ReadFailure::IoError;
    }
    if (!S_ISREG(info.st_mode)) {
        return ReadFailure::NotRegularFile;
    }
    if (info.st_size < 0) {
        return ReadFailure::IoError;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return ReadFailure::None;
}

// Reads an open file from its start into `file`. A folder or device, or a size above
// maxBytes, is refused before allocating; a file that shrinks while it is read gives the
// bytes that were there.
inline ReadFailure ReadWholeFile(std::FILE* stream, WholeFile& file, std::size_t maxBytes = kMaxWholeFileBytes)
{
    file = {};
    if (stream == nullptr) {
        return ReadFailure::NotFound;
    }
    struct stat info {};
    if (fstat(fileno(stream), &info) != 0) {
        return ReadFailure::IoError;
    }
    if (!S_ISREG(info.st_mode)) {
        return ReadFailure::NotRegularFile;
    }
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        return ReadFailure::TooLarge;
    }
    if (std::fseek(stream, 0, SEEK_SET) != 0) {
        return ReadFailure::IoError;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    const std::size_t got = size != 0 ? std::fread(bytes.get(), 1, size, stream) : 0;
    if (got != size && std::ferror(stream) != 0) {
        return ReadFailure::IoError;
    }
    file.bytes = std::move(bytes);
    file.size = got;
    return ReadFailure::None;
}

// The same for a Linux path.
inline ReadFailure ReadWholeFile(const char* path, WholeFile& file, std::size_t maxBytes = kMaxWholeFileBytes)
{
    file = {};
    struct Closer {
        void operator()(std::FILE* stream) const { std::fclose(stream); }
    };
    const std::unique_ptr<std::FILE, Closer> stream(path != nullptr ? std::fopen(path, "rb") : nullptr);
    if (!stream) {
        return ReadFailure::NotFound;
    }
    return ReadWholeFile(stream.get(), file, maxBytes);
}

} // namespace QuorShared
