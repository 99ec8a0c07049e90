// Reading a resource package's index: checked against the file's size before it is read.
#include "QuorGameEngine/QuorPakIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "shared/ByteReader.h"
#include "shared/WholeFile.h"

namespace QuorGameEngine::QuorPak {

namespace {

using QuorShared::ByteReader;
using QuorShared::ReadFailure;
namespace Qpk = QuorFormat::Qpk;

// Most indexes fit in the first read with their header; a longer one reads the rest after.
constexpr std::size_t kFirstReadBytes = 4096;
static_assert(sizeof(sPakRecord) == Qpk::kRecordBytes && std::is_standard_layout_v<sPakRecord>);

// The file's size, leaving it at its start. A regular file's size comes from the file system
// in one call and a file just opened is at its start already; a stream over memory is measured.
ReadFailure FileSize(std::FILE* file, std::uint64_t& size, bool atStart)
{
    // mended: the size came from ftell at the end, which a folder answers with 2^63 - 1.
    if (const ReadFailure failure = QuorShared::RegularFileSize(file, size); failure != ReadFailure::None) {
        return failure;
    }
    if ((!atStart || fileno(file) < 0) && std::fseek(file, 0, SEEK_SET) != 0) {
        return ReadFailure::IoError;
    }
    return ReadFailure::None;
}

ReadFailure ReadIndex(std::FILE* file, std::vector<sPakRecord>& records, std::uint64_t& fileSize, bool atStart)
{
    if (const ReadFailure failure = FileSize(file, fileSize, atStart); failure != ReadFailure::None) {
        return failure;
    }
    std::uint8_t first[kFirstReadBytes];
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, sizeof first));
    const std::size_t got = wanted != 0 ? std::fread(first, 1, wanted, file) : 0;
    ByteReader header(first, std::min<std::size_t>(got, Qpk::kHeaderBytes));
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
    const std::size_t inFirst = std::min<std::size_t>(got - Qpk::kHeaderBytes, static_cast<std::size_t>(indexBytes));
    records.resize(count);
    if (inFirst == indexBytes && std::endian::native == std::endian::little) {
        // The whole index came with the first read and is checked to fit: the records are the
        // bytes as they are.
        if (count != 0) {
            std::memcpy(records.data(), first + Qpk::kHeaderBytes, inFirst);
        }
        return ReadFailure::None;
    }
    std::vector<std::uint8_t> rest;
    ByteReader reader(first + Qpk::kHeaderBytes, inFirst);
    if (inFirst < indexBytes) {
        rest.resize(static_cast<std::size_t>(indexBytes));
        std::memcpy(rest.data(), first + Qpk::kHeaderBytes, inFirst);
        const std::size_t more = rest.size() - inFirst;
        if (std::fread(rest.data() + inFirst, 1, more, file) != more) {
            return ReadFailure::IoError;
        }
        reader = ByteReader(rest.data(), rest.size());
    }
    for (sPakRecord& record : records) {
        if (!reader.ReadU32(record.dwId) || !reader.ReadU32(record.dwType) || !reader.ReadU32(record.dwSize) ||
            !reader.ReadU32(record.dwOffset)) {
            return reader.Failure();
        }
    }
    return ReadFailure::None;
}

} // namespace

PakIndexResult ReadPakIndex(std::FILE* file, std::vector<sPakRecord>& records, std::uint64_t& fileSize, bool atStart)
{
    // The records are not emptied first: ReadIndex sizes them to the count and writes every
    // one, so records kept from the previous package are overwritten instead of zeroed again.
    const ReadFailure failure = ReadIndex(file, records, fileSize, atStart);
    if (failure == ReadFailure::None) {
        return PakIndexResult::Ok;
    }
    records.clear();
    QuorShared::LogReadFailure("resource package", nullptr, failure);
    return failure == ReadFailure::BadVersion ? PakIndexResult::WrongVersion : PakIndexResult::ReadError;
}

} // namespace QuorGameEngine::QuorPak
