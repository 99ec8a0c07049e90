// The resource package tables inside the engine.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

#include "QuorGameEngine/PakFile.h"
#include "QuorGameEngine/QuorPakIndex.h"

class IDirect3DTexture9;
struct FSOUND_SAMPLE;

namespace QuorGameEngine::QuorPak {

// One index record with the package file it came from and, once loaded, its texture or sample.
class Res_PakEntry {
public:
    Res_PakEntry() = default;
    virtual ~Res_PakEntry();
    Res_PakEntry(const Res_PakEntry&) = delete;
    Res_PakEntry& operator=(const Res_PakEntry&) = delete;

    // Frees the texture and the sample and clears the loaded flag.
    void Unload();

    std::uint32_t dwId = 0;
    std::uint32_t dwType = 0;
    std::uint32_t dwSize = 0;
    std::uint32_t dwOffset = 0;
    bool bLoaded = false;
    std::FILE* pFile = nullptr; // owned by g_PakFiles
    std::uint64_t qwFileSize = 0; // of pFile, for checking offset and size before reading
    IDirect3DTexture9* pTexture = nullptr;
    FSOUND_SAMPLE* pSample = nullptr;
};

using PakMap = std::unordered_map<std::uint32_t, Res_PakEntry*>;

// Filled from its first slot by each initialisation, one slot per record that enters the index.
extern std::array<Res_PakEntry, kPakTableSlots> g_PakResTable;
// Every known id that is not loaded, and every loaded one: an id is in one of them or neither.
extern PakMap g_PakIndex;
extern PakMap g_PakLoaded;
// Every open package file, in the order of the names.
extern std::vector<PakFile> g_PakFiles;

} // namespace QuorGameEngine::QuorPak
