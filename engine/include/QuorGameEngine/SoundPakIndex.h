// The index at the start of a sound package (.qps), little-endian: a u32 count, then that
// many 20-byte records; each record names a byte range of the file holding a wave image.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "shared/formats/QpsFormat.h"
#include "win32/Types.h"

namespace QuorGameEngine::QuorSoundPak {

struct sSoundPakRecord {
    std::uint32_t dwId;
    std::uint32_t dwPlayTime; // when in an animation the sound is played
    std::uint32_t dwReserved;
    std::uint32_t dwOffset; // from the start of the file
    std::uint32_t dwSize;
};

// The format's constants under the engine's names.
inline constexpr LONG kSoundPakRecordBytes = QuorFormat::Qps::kRecordBytes;
// The largest sound a package may hold.
inline constexpr std::uint32_t kMaxSoundBytes = QuorFormat::Qps::kMaxSoundBytes;

// Reads the count and the records from the start of the file into records (replacing its
// contents). False when they cannot be read, a count whose records do not fit in the file
// included; records is then empty.
bool ReadSoundPakIndex(std::FILE* file, std::vector<sSoundPakRecord>& records);

} // namespace QuorGameEngine::QuorSoundPak
