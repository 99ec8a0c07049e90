// Index table files (.idx), little-endian: int32 row count, int32 integer column count, int32
// string column count, then the rows: the integers as int32, each string as a u16 length and
// that many bytes holding a NUL-terminated text. Read by the client, written by the tools.
#pragma once

#include <cstdint>

namespace QuorFormat::IndexFile {

inline constexpr std::uint32_t kHeaderBytes = 12; // the three counts
inline constexpr std::uint32_t kIntBytes = 4;
inline constexpr std::uint32_t kStringLengthBytes = 2;
// The most bytes a string may take, its NUL included: what the u16 length can say.
inline constexpr std::uint32_t kMaxStringBytes = 0xFFFF;

} // namespace QuorFormat::IndexFile
