/*
 * Lays out a sound package in memory: entry count, one index record per entry, then the entries'
 * bytes in entry order; WriteSoundPak passes the image to WriteBytes. Offsets start after the
 * header and the whole index and grow by each real size, so claimed offsets or sizes change only
 * the index.
 */
#include "writers/SoundPakWriter.h"

#include "shared/formats/QpsFormat.h"
#include "writers/WaveWriter.h"

namespace QuorTools {
namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

} // namespace

std::vector<std::uint8_t> BuildSoundPak(const std::vector<SoundPakEntry>& entries)
{
    std::vector<std::uint8_t> out;
    PutU32(out, static_cast<std::uint32_t>(entries.size()));
    auto offset =
        static_cast<std::uint32_t>(QuorFormat::Qps::kHeaderBytes + entries.size() * QuorFormat::Qps::kRecordBytes);
    for (const SoundPakEntry& entry : entries) {
        const auto size = static_cast<std::uint32_t>(entry.data.size());
        PutU32(out, entry.id);
        PutU32(out, entry.playTime);
        PutU32(out, entry.reserved);
        // Offset precedes size here, the reverse of the resource package's records.
        PutU32(out, entry.claimedOffset.value_or(offset));
        PutU32(out, entry.claimedSize.value_or(size));
        offset += size;
    }
    for (const SoundPakEntry& entry : entries) {
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    }
    return out;
}

bool WriteSoundPak(const std::string& linuxPath, const std::vector<SoundPakEntry>& entries)
{
    return WriteBytes(linuxPath, BuildSoundPak(entries));
}

} // namespace QuorTools
