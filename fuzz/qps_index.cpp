// The sound package index reader over arbitrary file contents.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "QuorGameEngine/SoundPakIndex.h"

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
    std::vector<QuorGameEngine::QuorSoundPak::sSoundPakRecord> records;
    if (QuorGameEngine::QuorSoundPak::ReadSoundPakIndex(file, records)) {
        // Every record read must have come from inside the file.
        if (4 + records.size() * QuorGameEngine::QuorSoundPak::kSoundPakRecordBytes > size) {
            std::abort();
        }
    } else if (!records.empty()) {
        std::abort();
    }
    std::fclose(file);
    return 0;
}
