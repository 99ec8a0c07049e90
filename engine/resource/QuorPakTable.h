// The resource package tables inside the engine.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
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

// Ids to their entries: one open-addressed table made once, no allocation per record. An
// entry's bLoaded says whether it is loaded; every listed id is either loaded or not.
class PakIndex {
public:
    // Null for an id not listed.
    Res_PakEntry* Find(std::uint32_t id) const;
    // Lists the id with its slot of g_PakResTable; false, and nothing stored, when the id is
    // listed already.
    bool Insert(std::uint32_t id, std::size_t slot);
    void Clear();
    std::size_t Size() const { return m_count; }

private:
    // A power of two with room to spare over kPakTableSlots, so probes stay short.
    static constexpr std::size_t kBuckets = 16384;
    static constexpr unsigned kBucketBits = 14;
    static_assert(kBuckets >= kPakTableSlots * 3 / 2 && kBuckets == 1u << kBucketBits);
    // Neighbouring ids land in neighbouring buckets, so a package's run of ids fills the table
    // in order; the higher bits are folded in so that ids far apart spread.
    static std::size_t Home(std::uint32_t id)
    {
        return (id ^ (id >> kBucketBits) ^ (id >> (2 * kBucketBits))) & (kBuckets - 1);
    }

    struct Bucket {
        std::uint32_t id = 0;
        std::uint32_t slotPlusOne = 0; // 0: empty
    };
    std::unique_ptr<Bucket[]> m_buckets;
    std::size_t m_count = 0; // ids listed
};

// Filled from its first slot by each initialisation, one slot per record that enters the index.
extern std::array<Res_PakEntry, kPakTableSlots> g_PakResTable;
// Every listed id.
extern PakIndex g_PakIndex;
// Slots of g_PakResTable in use, and how many of them are loaded.
extern std::size_t g_PakSlotsUsed;
extern std::size_t g_PakLoadedCount;
// Every open package file, in the order of the names.
extern std::vector<PakFile> g_PakFiles;

// Defined here so that the start-up loop and each request inline them.
inline Res_PakEntry* PakIndex::Find(std::uint32_t id) const
{
    if (!m_buckets) {
        return nullptr;
    }
    for (std::size_t at = Home(id);; at = (at + 1) & (kBuckets - 1)) {
        const Bucket& bucket = m_buckets[at];
        if (bucket.slotPlusOne == 0) {
            return nullptr;
        }
        if (bucket.id == id) {
            return &g_PakResTable[bucket.slotPlusOne - 1];
        }
    }
}

inline bool PakIndex::Insert(std::uint32_t id, std::size_t slot)
{
    if (!m_buckets) {
        m_buckets = std::make_unique<Bucket[]>(kBuckets);
    }
    // Never full: there are fewer slots to list than buckets.
    for (std::size_t at = Home(id);; at = (at + 1) & (kBuckets - 1)) {
        Bucket& bucket = m_buckets[at];
        if (bucket.slotPlusOne == 0) {
            bucket = {id, static_cast<std::uint32_t>(slot + 1)};
            ++m_count;
            return true;
        }
        if (bucket.id == id) {
            return false;
        }
    }
}

} // namespace QuorGameEngine::QuorPak
