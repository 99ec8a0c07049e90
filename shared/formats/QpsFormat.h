// Sound packages (.qps), little-endian: a u32 record count, then that many 20-byte records
// (id, play time, reserved, offset, size: offset before size, the reverse of the resource
// packages), each naming a byte range of the file holding a wave image. Read by the engine,
// written by the tools.
#pragma once

#include <cstdint>

namespace QuorFormat::Qps {

inline constexpr std::uint32_t kHeaderBytes = 4; // the record count
inline constexpr std::uint32_t kRecordBytes = 20;

// The largest sound a package may hold: 3 MiB.
inline constexpr std::uint32_t kMaxSoundBytes = 3 * 1024 * 1024;

} // namespace QuorFormat::Qps
