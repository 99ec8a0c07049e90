// Zip archive constants the launcher's reader and the test writer share.
#pragma once

#include <cstdint>

namespace ZipFormat {

inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
inline constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50;
inline constexpr std::uint32_t kEndOfCentralSignature = 0x06054B50;
inline constexpr std::uint16_t kVersionNeeded = 20;
inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflated = 8;
inline constexpr std::uint16_t kMadeByUnix = 3 << 8;

// The extended timestamp extra block ("UT"): a flag byte, then the 32-bit Unix times present,
// in the order modification (bit 0), access (bit 1), creation (bit 2).
inline constexpr std::uint16_t kExtendedTimestampId = 0x5455;
inline constexpr std::uint8_t kTimeModification = 0x01;
inline constexpr std::uint8_t kTimeAccess = 0x02;
inline constexpr std::uint8_t kTimeCreation = 0x04;
inline constexpr std::size_t kExtraBlockHeaderSize = 4; // id, data size

// External attributes: DOS bits in the low byte, Unix mode in the high 16 bits.
inline constexpr std::uint32_t kDosReadOnly = 0x01;
inline constexpr std::uint32_t kDosHidden = 0x02;
inline constexpr std::uint32_t kDosSystem = 0x04;
inline constexpr std::uint32_t kDosDirectory = 0x10;
inline constexpr std::uint32_t kDosArchive = 0x20;
inline constexpr std::uint32_t kUnixDirectory = 0x40000000; // S_IFDIR << 16

} // namespace ZipFormat
