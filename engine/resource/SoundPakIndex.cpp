#include "QuorGameEngine/SoundPakIndex.h"

namespace QuorGameEngine::QuorSoundPak {
namespace {

std::uint32_t ReadU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

bool ReadSoundPakIndex(std::FILE* file, std::vector<sSoundPakRecord>& records) {
    records.clear();
    if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) {
        return false;
    }
    const long fileSize = std::ftell(file);
    if (fileSize < 4 || std::fseek(file, 0, SEEK_SET) != 0) {
        return false;
    }
    unsigned char countBytes[4];
    if (std::fread(countBytes, 1, sizeof countBytes, file) != sizeof countBytes) {
        return false;
    }
    const std::uint32_t count = ReadU32(countBytes);
    // mended: a count whose records cannot all be in the file fails before anything is
    // allocated for it
    if (count > static_cast<unsigned long>((fileSize - 4) / kSoundPakRecordBytes)) {
        return false;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count) * kSoundPakRecordBytes);
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        return false;
    }
    records.resize(count);
    const unsigned char* p = bytes.data();
    for (sSoundPakRecord& record : records) {
        // Offset before size: the reverse of the resource packages.
        record.dwId = ReadU32(p);
        record.dwPlayTime = ReadU32(p + 4);
        record.dwReserved = ReadU32(p + 8);
        record.dwOffset = ReadU32(p + 12);
        record.dwSize = ReadU32(p + 16);
        p += kSoundPakRecordBytes;
    }
    return true;
}

}  // namespace QuorGameEngine::QuorSoundPak
