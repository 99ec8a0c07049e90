/*
 * Lays out a resource package in memory: version and record count, one index record per entry,
 * then every entry's bytes back to back in entry order; WriteQpk writes that image to a file.
 * Index offsets come from the real sizes, so a claimed size or offset alters only its own field
 * and never moves the data.
 */
#include "writers/QpkWriter.h"

#include "writers/WriteFile.h"

namespace QuorTools {

namespace {

// Little-endian: 0x01020304 goes out as 04 03 02 01.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

} // namespace

std::vector<std::uint8_t> BuildQpk(const std::vector<QpkEntry>& entries, const QpkOptions& options)
{
    std::vector<std::uint8_t> out;
    Put32(out, options.version);
    Put32(out, options.claimedCount.value_or(static_cast<std::uint32_t>(entries.size())));
    auto offset =
        static_cast<std::uint32_t>(QuorFormat::Qpk::kHeaderBytes + QuorFormat::Qpk::kRecordBytes * entries.size());
    for (const QpkEntry& entry : entries) {
        const auto size = static_cast<std::uint32_t>(entry.data.size());
        Put32(out, entry.id);
        Put32(out, entry.type);
        Put32(out, entry.claimedSize.value_or(size));
        Put32(out, entry.claimedOffset.value_or(offset));
        // Advances by the real size, never a claimed one.
        offset += size;
    }
    for (const QpkEntry& entry : entries) {
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    }
    return out;
}

bool WriteQpk(const std::string& linuxPath, const std::vector<QpkEntry>& entries, const QpkOptions& options)
{
    const std::vector<std::uint8_t> bytes = BuildQpk(entries, options);
    return WriteFileBytes(linuxPath, bytes.data(), bytes.size());
}

} // namespace QuorTools
