// Sound packages (.qps): a u32 count, 20-byte index records (id, play time, reserved, offset,
// size) and the sound data after the index, little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QuorTools {

struct SoundPakEntry {
    std::uint32_t id = 0;
    std::uint32_t playTime = 0;
    std::uint32_t reserved = 0;
    std::vector<std::uint8_t> data; // a complete wave file image
    // For damaged packages: what the index claims instead of where the data really is.
    std::optional<std::uint32_t> claimedOffset;
    std::optional<std::uint32_t> claimedSize;
};

// The package image: index in entry order, data in entry order right after it.
std::vector<std::uint8_t> BuildSoundPak(const std::vector<SoundPakEntry>& entries);
bool WriteSoundPak(const std::string& linuxPath, const std::vector<SoundPakEntry>& entries);

} // namespace QuorTools
