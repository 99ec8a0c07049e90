// The sound package tables inside the engine.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

#include "QuorGameEngine/PakFile.h"
#include "QuorGameEngine/SoundPakIndex.h"

struct FSOUND_SAMPLE;

namespace QuorGameEngine::QuorSoundPak {

// One index record with the package file it came from and, once loaded, its sample.
class Res_SoundEntry {
public:
    Res_SoundEntry(const sSoundPakRecord& record, std::FILE* file);
    virtual ~Res_SoundEntry();
    Res_SoundEntry(const Res_SoundEntry&) = delete;
    Res_SoundEntry& operator=(const Res_SoundEntry&) = delete;

    std::uint32_t dwId;
    std::uint32_t dwPlayTime;
    std::uint32_t dwReserved;
    std::uint32_t dwOffset;
    std::uint32_t dwSize;
    std::FILE* pFile; // owned by g_SoundPakFiles
    bool bLoaded = false;
    FSOUND_SAMPLE* pSample = nullptr;
};

// Every open package file, in the order of the names.
extern std::vector<PakFile> g_SoundPakFiles;
// Every known sound by id, loaded or not.
extern std::unordered_map<std::uint32_t, std::unique_ptr<Res_SoundEntry>> g_SoundPakIndex;

} // namespace QuorGameEngine::QuorSoundPak
