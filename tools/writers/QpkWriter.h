// Resource packages (.qpk): u32 version, u32 record count, 16-byte index records (id, type,
// size, offset) and the resources after the index, little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/formats/QpkFormat.h"

namespace QuorTools {

// The format's record types under the writer's names.
inline constexpr std::uint32_t kQpkTexture = QuorFormat::Qpk::kTypeTexture;
inline constexpr std::uint32_t kQpkSound = QuorFormat::Qpk::kTypeSound;
inline constexpr std::uint32_t kQpkTextureToo = QuorFormat::Qpk::kTypeTextureToo; // loaded as a texture as well

struct QpkEntry {
    std::uint32_t id = 0;
    std::uint32_t type = kQpkTexture;
    std::vector<std::uint8_t> data; // a complete image or wave file
    // For damaged packages: what the index claims instead of where the data really is.
    std::optional<std::uint32_t> claimedSize;
    std::optional<std::uint32_t> claimedOffset;
};

struct QpkOptions {
    std::uint32_t version = QuorFormat::Qpk::kVersion;
    std::optional<std::uint32_t> claimedCount; // a count other than the records written
};

// The package image: index in entry order, data in entry order right after it.
std::vector<std::uint8_t> BuildQpk(const std::vector<QpkEntry>& entries, const QpkOptions& options = {});
bool WriteQpk(const std::string& linuxPath, const std::vector<QpkEntry>& entries, const QpkOptions& options = {});

} // namespace QuorTools
