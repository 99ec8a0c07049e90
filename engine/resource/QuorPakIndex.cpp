// Reading a resource package's index: checked against the file's size before it is read.
#include "QuorGameEngine/QuorPakIndex.h"

namespace QuorGameEngine::QuorPak {

namespace {

std::uint32_t Le32(const std::uint8_t* b)
{
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

} // namespace

PakIndexResult ReadPakIndex(std::FILE* file, std::vector<sPakRecord>& records, std::uint64_t& fileSize)
{
    records.clear();
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return PakIndexResult::ReadError;
    }
    const long end = std::ftell(file);
    if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        return PakIndexResult::ReadError;
    }
    fileSize = static_cast<std::uint64_t>(end);
    std::uint8_t header[8];
    if (std::fread(header, 1, 4, file) != 4) {
        return PakIndexResult::ReadError;
    }
    if (Le32(header) != kPakVersion) {
        return PakIndexResult::WrongVersion;
    }
    if (std::fread(header + 4, 1, 4, file) != 4) {
        return PakIndexResult::ReadError;
    }
    // mended: the index is sized by the package's own count, checked against the file first
    const std::uint64_t indexBytes = static_cast<std::uint64_t>(Le32(header + 4)) * kPakRecordBytes;
    if (indexBytes > fileSize - sizeof header) {
        return PakIndexResult::ReadError;
    }
    std::vector<std::uint8_t> index(static_cast<std::size_t>(indexBytes));
    if (!index.empty() && std::fread(index.data(), 1, index.size(), file) != index.size()) {
        return PakIndexResult::ReadError;
    }
    records.resize(index.size() / kPakRecordBytes);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::uint8_t* r = index.data() + i * kPakRecordBytes;
        records[i] = {Le32(r), Le32(r + 4), Le32(r + 8), Le32(r + 12)};
    }
    return PakIndexResult::Ok;
}

} // namespace QuorGameEngine::QuorPak
