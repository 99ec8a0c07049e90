#include "QuorGameEngine/SoundPakIndex.h"

#include "shared/ByteReader.h"
#include "shared/WholeFile.h"

namespace QuorGameEngine::QuorSoundPak {
namespace {

using QuorShared::ByteReader;
using QuorShared::ReadFailure;
namespace Qps = QuorFormat::Qps;

ReadFailure ReadIndex(std::FILE* file, std::vector<sSoundPakRecord>& records)
{
    if (file == nullptr) {
        return ReadFailure::NotFound;
    }
    // mended: the size came from ftell at the end, which a folder answers with 2^63 - 1.
    std::uint64_t fileSize = 0;
    if (const ReadFailure failure = QuorShared::RegularFileSize(file, fileSize); failure != ReadFailure::None) {
        return failure;
    }
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        return ReadFailure::IoError;
    }
    if (fileSize < Qps::kHeaderBytes) {
        return ReadFailure::Truncated;
    }
    std::uint8_t countBytes[Qps::kHeaderBytes];
    ByteReader header(countBytes, std::fread(countBytes, 1, sizeof countBytes, file));
    std::uint32_t count = 0;
    if (!header.ReadU32(count)) {
        return header.Failure();
    }
    // mended: a count whose records cannot all be in the file fails before anything is
    // allocated for it
    if (count > (fileSize - Qps::kHeaderBytes) / Qps::kRecordBytes) {
        return ReadFailure::CountTooLarge;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * Qps::kRecordBytes);
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        return ReadFailure::IoError;
    }
    ByteReader reader(bytes.data(), bytes.size());
    records.resize(count);
    for (sSoundPakRecord& record : records) {
        // Offset before size: the reverse of the resource packages.
        if (!reader.ReadU32(record.dwId) || !reader.ReadU32(record.dwPlayTime) || !reader.ReadU32(record.dwReserved) ||
            !reader.ReadU32(record.dwOffset) || !reader.ReadU32(record.dwSize)) {
            return reader.Failure();
        }
    }
    return ReadFailure::None;
}

} // namespace

bool ReadSoundPakIndex(std::FILE* file, std::vector<sSoundPakRecord>& records)
{
    records.clear();
    const ReadFailure failure = ReadIndex(file, records);
    if (failure == ReadFailure::None) {
        return true;
    }
    records.clear();
    QuorShared::LogReadFailure("sound package", nullptr, failure);
    return false;
}

} // namespace QuorGameEngine::QuorSoundPak
