// Resource packages (.qpk), little-endian: u32 version, u32 record count, then that many
// 16-byte records (id, type, size, offset), each naming a byte range of the file; the
// resources follow the index. Read by the engine, written by the tools.
#pragma once

#include <cstdint>

namespace QuorFormat::Qpk {

inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::uint32_t kHeaderBytes = 8; // version and record count
inline constexpr std::uint32_t kRecordBytes = 16;

// Record types.
inline constexpr std::uint32_t kTypeTexture = 1;
inline constexpr std::uint32_t kTypeSound = 2;
inline constexpr std::uint32_t kTypeTextureToo = 4; // loaded as a texture as well

// The largest resource a package may hold: 4 MiB.
inline constexpr std::uint32_t kMaxResourceBytes = 4 * 1024 * 1024;

} // namespace QuorFormat::Qpk
