// Resource packages (.qpk): u32 version, u32 record count, 16-byte index records (id, type,
// size, offset) and the resources after the index, little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QuorTools {

inline constexpr std::uint32_t kQpkTexture = 1;
inline constexpr std::uint32_t kQpkSound = 2;
inline constexpr std::uint32_t kQpkTextureToo = 4;  // loaded as a texture as well
inline constexpr std::size_t kQpkRecordSize = 16;

struct QpkEntry {
    std::uint32_t id = 0;
    std::uint32_t type = kQpkTexture;
    std::vector<std::uint8_t> data;  // a complete image or wave file
    // For damaged packages: what the index claims instead of where the data really is.
    std::optional<std::uint32_t> claimedSize;
    std::optional<std::uint32_t> claimedOffset;
};

struct QpkOptions {
    std::uint32_t version = 1;
    std::optional<std::uint32_t> claimedCount;  // a count other than the records written
};

// The package image: index in entry order, data in entry order right after it.
std::vector<std::uint8_t> BuildQpk(const std::vector<QpkEntry>& entries, const QpkOptions& options = {});
bool WriteQpk(const std::string& linuxPath, const std::vector<QpkEntry>& entries, const QpkOptions& options = {});

} // namespace QuorTools
