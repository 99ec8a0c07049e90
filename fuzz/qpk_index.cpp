// The resource package index reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "QuorGameEngine/QuorPakIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    std::vector<std::uint8_t> bytes(data, data + size);
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (file == nullptr) {
        return 0;
    }
    std::vector<QuorGameEngine::QuorPak::sPakRecord> records;
    std::uint64_t fileSize = 0;
    if (QuorGameEngine::QuorPak::ReadPakIndex(file, records, fileSize) == QuorGameEngine::QuorPak::PakIndexResult::Ok) {
        // Every record read must lie inside the index the file holds.
        if (8 + records.size() * QuorGameEngine::QuorPak::kPakRecordBytes > fileSize) {
            __builtin_trap();
        }
    }
    std::fclose(file);
    return 0;
}
