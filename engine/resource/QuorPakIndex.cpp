// Reading a resource package's index: checked against the file's size before it is read.
#include "QuorGameEngine/QuorPakIndex.h"

#include "shared/ByteReader.h"
#include "shared/WholeFile.h"

namespace QuorGameEngine::QuorPak {

namespace {

using QuorShared::ByteReader;
using QuorShared::ReadFailure;
namespace Qpk = QuorFormat::Qpk;

ReadFailure ReadIndex(std::FILE* file, std::vector<sPakRecord>& records, std::uint64_t& fileSize)
{
    // mended: the size came from ftell at the end, which a folder answers with 2^63 - 1.
    if (const ReadFailure failure = QuorShared::RegularFileSize(file, fileSize); failure != ReadFailure::None) {
        return failure;
    }
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        return ReadFailure::IoError;
    }
    std::uint8_t headerBytes[Qpk::kHeaderBytes];
    ByteReader header(headerBytes, std::fread(headerBytes, 1, sizeof headerBytes, file));
    std::uint32_t version = 0;
    std::uint32_t count = 0;
    if (!header.ReadU32(version)) {
        return header.Failure();
    }
    if (version != Qpk::kVersion) {
        return ReadFailure::BadVersion;
    }
    if (!header.ReadU32(count)) {
        return header.Failure();
    }
    // mended: the index is sized by the package's own count, checked against the file first
    const std::uint64_t indexBytes = static_cast<std::uint64_t>(count) * Qpk::kRecordBytes;
    if (indexBytes > fileSize - Qpk::kHeaderBytes) {
        return ReadFailure::CountTooLarge;
    }
    std::vector<std::uint8_t> index(static_cast<std::size_t>(indexBytes));
    if (!index.empty() && std::fread(index.data(), 1, index.size(), file) != index.size()) {
        return ReadFailure::IoError;
    }
    ByteReader reader(index.data(), index.size());
    records.resize(count);
    for (sPakRecord& record : records) {
        if (!reader.ReadU32(record.dwId) || !reader.ReadU32(record.dwType) || !reader.ReadU32(record.dwSize) ||
            !reader.ReadU32(record.dwOffset)) {
            return reader.Failure();
        }
    }
    return ReadFailure::None;
}

} // namespace

PakIndexResult ReadPakIndex(std::FILE* file, std::vector<sPakRecord>& records, std::uint64_t& fileSize)
{
    records.clear();
    const ReadFailure failure = ReadIndex(file, records, fileSize);
    if (failure == ReadFailure::None) {
        return PakIndexResult::Ok;
    }
    records.clear();
    QuorShared::LogReadFailure("resource package", nullptr, failure);
    return failure == ReadFailure::BadVersion ? PakIndexResult::WrongVersion : PakIndexResult::ReadError;
}

} // namespace QuorGameEngine::QuorPak
