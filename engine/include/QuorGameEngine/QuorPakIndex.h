// The start of a resource package (.qpk), little-endian: u32 version (1), u32 record count,
// then that many 16-byte records, each naming a byte range of the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "shared/formats/QpkFormat.h"

namespace QuorGameEngine::QuorPak {

struct sPakRecord {
    std::uint32_t dwId;
    std::uint32_t dwType; // 1 or 4 texture, 2 sound sample
    std::uint32_t dwSize; // bytes of the resource
    std::uint32_t dwOffset; // from the start of the file
};

// The format's constants under the engine's names.
inline constexpr std::uint32_t kPakVersion = QuorFormat::Qpk::kVersion;
inline constexpr std::uint32_t kPakRecordBytes = QuorFormat::Qpk::kRecordBytes;
inline constexpr std::uint32_t kPakTypeTexture = QuorFormat::Qpk::kTypeTexture;
inline constexpr std::uint32_t kPakTypeSound = QuorFormat::Qpk::kTypeSound;
inline constexpr std::uint32_t kPakTypeTextureToo = QuorFormat::Qpk::kTypeTextureToo;
// The largest resource a package may hold; the shared read buffer has this size.
inline constexpr std::uint32_t kMaxPakResourceBytes = QuorFormat::Qpk::kMaxResourceBytes;
// Records one initialisation can index over all its packages.
inline constexpr std::size_t kPakTableSlots = 10000;

enum class PakIndexResult { Ok, ReadError, WrongVersion };

// Reads version, count and records from the start of the file into records (replacing its
// contents) and gives the file's size. A count whose records do not fit in the file is a read
// error; records is then empty. Records may still name data outside the file. A file just
// opened is at its start already and need not seek there (atStart).
PakIndexResult ReadPakIndex(std::FILE* file, std::vector<sPakRecord>& records, std::uint64_t& fileSize,
                            bool atStart = false);

} // namespace QuorGameEngine::QuorPak
