// File helpers of the map readers: sizes and positioned reads over the stdio handles the map
// resources keep open. Offsets are 64-bit so that no sum taken from a file can wrap.
#pragma once

#include <cstdint>
#include <cstdio>

namespace QuorGameEngine::Map::detail {

inline bool FileSize(std::FILE* file, std::uint64_t& size)
{
    if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) {
        return false;
    }
    const long end = std::ftell(file);
    if (end < 0) {
        return false;
    }
    size = static_cast<std::uint64_t>(end);
    return true;
}

// Exactly size bytes from offset, or false.
inline bool ReadAt(std::FILE* file, std::uint64_t offset, void* target, std::size_t size)
{
    if (file == nullptr || offset > static_cast<std::uint64_t>(0x7FFFFFFF) ||
        std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) {
        return false;
    }
    return size == 0 || std::fread(target, 1, size, file) == size;
}

} // namespace QuorGameEngine::Map::detail
