// The bytes of an open file from a position to its end, for the readers that parse what
// follows a position with the byte reader. The size is found by seeking, so memory streams
// work as well as files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "shared/ByteReader.h"
#include "shared/WholeFile.h"

namespace QuorGameEngine::EffectFile {

// The file's size, restoring its position; false when the stream cannot seek.
inline bool FileSize(std::FILE* file, std::size_t& size)
{
    const long at = std::ftell(file);
    if (at < 0 || std::fseek(file, 0, SEEK_END) != 0) {
        return false;
    }
    const long end = std::ftell(file);
    if (std::fseek(file, at, SEEK_SET) != 0 || end < 0) {
        return false;
    }
    size = static_cast<std::size_t>(end);
    return true;
}

// Up to `count` bytes from the file's position, never more than the file holds; the
// position moves past what was read. Truncated when fewer are there.
inline QuorShared::ReadFailure ReadBytesAt(std::FILE* file, std::size_t count, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    std::size_t size = 0;
    const long at = std::ftell(file);
    if (at < 0 || !FileSize(file, size)) {
        return QuorShared::ReadFailure::IoError;
    }
    const auto position = static_cast<std::size_t>(at);
    if (position > size || count > size - position) {
        return QuorShared::ReadFailure::Truncated;
    }
    if (count > QuorShared::kMaxWholeFileBytes) {
        return QuorShared::ReadFailure::TooLarge;
    }
    bytes.resize(count);
    if (count != 0 && std::fread(bytes.data(), 1, count, file) != count) {
        bytes.clear();
        return QuorShared::ReadFailure::IoError;
    }
    return QuorShared::ReadFailure::None;
}

// Everything from the file's position to its end.
inline QuorShared::ReadFailure ReadRest(std::FILE* file, std::vector<std::uint8_t>& bytes)
{
    std::size_t size = 0;
    const long at = std::ftell(file);
    if (at < 0 || !FileSize(file, size) || static_cast<std::size_t>(at) > size) {
        bytes.clear();
        return QuorShared::ReadFailure::IoError;
    }
    return ReadBytesAt(file, size - static_cast<std::size_t>(at), bytes);
}

} // namespace QuorGameEngine::EffectFile
