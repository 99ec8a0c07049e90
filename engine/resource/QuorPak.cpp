// Resource packages: indexes read at start, each resource read and made on first request.
#include "QuorGameEngine/QuorPak.h"

#include <algorithm>

#include "QuorGameEngine/Direct3DDevice.h"
#include "core/LoadError.h"
#include "d3dx9/D3DX9Tex.h"
#include "fmod/fmod.h"
#include "resource/QuorPakTable.h"
#include "win32/Files.h"

namespace QuorGameEngine::QuorPak {

std::array<Res_PakEntry, kPakTableSlots> g_PakResTable;
PakIndex g_PakIndex;
std::size_t g_PakSlotsUsed = 0;
std::size_t g_PakLoadedCount = 0;
std::vector<PakFile> g_PakFiles;

namespace {

// "Pak파일이 없습니다" (package file missing)
constexpr LoadError kMissing{"Pak\xC6\xC4\xC0\xCF\xC0\xCC \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9"};
// "Pak파일 읽기 에러" (package read error)
constexpr LoadError kReadError{"Pak\xC6\xC4\xC0\xCF \xC0\xD0\xB1\xE2 \xBF\xA1\xB7\xAF"};
// "Pak파일 버전이 다름입니다." (package version differs)
constexpr LoadError kWrongVersion{
    "Pak\xC6\xC4\xC0\xCF \xB9\xF6\xC0\xFC\xC0\xCC \xB4\xD9\xB8\xA7\xC0\xD4\xB4\xCF\xB4\xD9."};
// "Pak Res Header Handle갯수가 모자랍니다" (not enough index slots)
constexpr LoadError kTableFull{
    "Pak Res Header Handle\xB0\xB9\xBC\xF6\xB0\xA1 \xB8\xF0\xC0\xDA\xB6\xF8\xB4\xCF\xB4\xD9"};
// "단일 파일의 사이즈가 3메가를 초과합니다." (one resource is over 3 MB)
// kept: the text names 3 MB while the limit is kMaxPakResourceBytes, 4 MiB
constexpr LoadError kTooLarge{"\xB4\xDC\xC0\xCF \xC6\xC4\xC0\xCF\xC0\xC7 \xBB\xE7\xC0\xCC\xC1\xEE\xB0\xA1 "
                              "3\xB8\xDE\xB0\xA1\xB8\xA6 \xC3\xCA\xB0\xFA\xC7\xD5\xB4\xCF\xB4\xD9."};
// "파일 Offset값이 잘못 되었습니다" (bad offset)
constexpr LoadError kBadOffset{
    "\xC6\xC4\xC0\xCF Offset\xB0\xAA\xC0\xCC \xC0\xDF\xB8\xF8 \xB5\xC7\xBE\xFA\xBD\xC0\xB4\xCF\xB4\xD9"};
// "파일을 읽는데 실패하였습니다" (reading failed)
constexpr LoadError kReadFailed{
    "\xC6\xC4\xC0\xCF\xC0\xBB \xC0\xD0\xB4\xC2\xB5\xA5 \xBD\xC7\xC6\xD0\xC7\xCF\xBF\xB4\xBD\xC0\xB4\xCF\xB4\xD9"};
constexpr LoadError kNoImageInfo{"Get Image Info Fail"};
constexpr LoadError kNoTexture{"Create Texture Fail"};
// "알 수 없는 Resource Type입니다" (unknown resource type)
constexpr LoadError kUnknownType{"\xBE\xCB \xBC\xF6 \xBE\xF8\xB4\xC2 Resource Type\xC0\xD4\xB4\xCF\xB4\xD9"};

// Mono, 16-bit, signed, 2D, from memory: the wave header decides the real format.
constexpr unsigned int kSampleMode = FSOUND_LOADMEMORY | FSOUND_2D | FSOUND_SIGNED | FSOUND_MONO | FSOUND_16BITS;

// One resource at a time is read into this buffer, made once for the life of the library.
std::uint8_t* ReadBuffer()
{
    static const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kMaxPakResourceBytes]);
    return buffer.get();
}

IDirect3DTexture9* CreateTexture(const std::uint8_t* data, std::uint32_t size, int sizeMode)
{
    D3DXIMAGE_INFO info{};
    if (FAILED(D3DXGetImageInfoFromFileInMemory(data, size, &info))) {
        throw kNoImageInfo;
    }
    IDirect3DTexture9* texture = nullptr;
    HRESULT hr;
    if (sizeMode == 0) {
        DWORD width = 0;
        DWORD height = 0;
        ClampTextureSize(width, height, info.Width, info.Height);
        hr = D3DXCreateTextureFromFileInMemoryEx(g_pDirect3DDevice, data, size, width, height, 1, 0, info.Format,
                                                 D3DPOOL_MANAGED, D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0, nullptr,
                                                 nullptr, &texture);
    } else {
        hr = D3DXCreateTextureFromFileInMemoryEx(g_pDirect3DDevice, data, size, info.Width, info.Height, 1, 0,
                                                 info.Format, D3DPOOL_DEFAULT, D3DX_FILTER_POINT, D3DX_FILTER_LINEAR, 0,
                                                 nullptr, nullptr, &texture);
    }
    if (FAILED(hr) || texture == nullptr) {
        throw kNoTexture;
    }
    return texture;
}

void Load(Res_PakEntry& entry, int sizeMode)
{
    if (entry.bLoaded) {
        return;
    }
    if (entry.dwSize > kMaxPakResourceBytes) {
        throw kTooLarge;
    }
    // mended: offset and size are checked against the file before the seek and the read
    if (entry.dwOffset > entry.qwFileSize ||
        std::fseek(entry.pFile, static_cast<long>(entry.dwOffset), SEEK_SET) != 0) {
        throw kBadOffset;
    }
    std::uint8_t* buffer = ReadBuffer();
    if (entry.dwSize > entry.qwFileSize - entry.dwOffset ||
        std::fread(buffer, 1, entry.dwSize, entry.pFile) != entry.dwSize) {
        throw kReadFailed;
    }
    switch (entry.dwType) {
    case kPakTypeTexture:
    case kPakTypeTextureToo: entry.pTexture = CreateTexture(buffer, entry.dwSize, sizeMode); break;
    case kPakTypeSound:
        // kept: a sample the sound library cannot make is stored as null and still counts as loaded
        entry.pSample = FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(buffer), kSampleMode, 0,
                                           static_cast<int>(entry.dwSize));
        break;
    default: throw kUnknownType;
    }
    entry.bLoaded = true;
}

// The entry of a listed id, loaded on first request; null when unlisted or not loadable.
Res_PakEntry* Request(int id, int sizeMode)
{
    Res_PakEntry* entry = g_PakIndex.Find(static_cast<std::uint32_t>(id));
    if (entry == nullptr) {
        return nullptr;
    }
    if (!entry->bLoaded) {
        try {
            Load(*entry, sizeMode);
        } catch (const LoadError&) {
            // The entry stays known and unloaded: the next request tries again.
            return nullptr;
        }
        ++g_PakLoadedCount;
    }
    return entry;
}

void ReadPackage(const char* name, std::size_t& slot, std::vector<sPakRecord>& records)
{
    PakFile file(name != nullptr ? OpenFile(name, "rb") : nullptr);
    if (!file) {
        throw kMissing;
    }
    // Each load is one seek and one read straight into the shared buffer.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    std::uint64_t fileSize = 0;
    switch (ReadPakIndex(file.get(), records, fileSize, true)) {
    case PakIndexResult::ReadError: throw kReadError;
    case PakIndexResult::WrongVersion: throw kWrongVersion;
    case PakIndexResult::Ok: break;
    }
    for (const sPakRecord& record : records) {
        if (slot >= kPakTableSlots) {
            // mended: the package's records already indexed keep their file open until
            // uninitialisation instead of naming a closed file
            g_PakFiles.push_back(std::move(file));
            throw kTableFull;
        }
        Res_PakEntry& entry = g_PakResTable[slot];
        entry.dwId = record.dwId;
        entry.dwType = record.dwType;
        entry.dwSize = record.dwSize;
        entry.dwOffset = record.dwOffset;
        entry.bLoaded = false;
        entry.pFile = file.get();
        entry.qwFileSize = fileSize;
        // A duplicate id is ignored and its slot taken by the next record.
        if (g_PakIndex.Insert(record.dwId, slot)) {
            ++slot;
        }
    }
    g_PakFiles.push_back(std::move(file));
}

} // namespace

void PakIndex::Clear()
{
    // One pass over the whole table costs less than remembering each bucket filled; an empty
    // index is left alone.
    if (m_count != 0) {
        std::fill_n(m_buckets.get(), kBuckets, Bucket{});
        m_count = 0;
    }
}

Res_PakEntry::~Res_PakEntry()
{
    Unload();
}

void Res_PakEntry::Unload()
{
    if (pTexture != nullptr) {
        pTexture->Release();
        pTexture = nullptr;
    }
    if (pSample != nullptr) {
        FSOUND_Sample_Free(pSample);
        pSample = nullptr;
    }
    bLoaded = false;
}

int InitializeQuorPak(const char** names, DWORD count)
{
    // mended: a second call while packages are indexed starts from an empty index
    if (!g_PakFiles.empty() || g_PakIndex.Size() != 0) {
        UninitializeQuorPak();
    }
    g_PakFiles.reserve(count);
    std::size_t slot = 0;
    std::vector<sPakRecord> records;
    try {
        for (DWORD i = 0; i < count; ++i) {
            ReadPackage(names != nullptr ? names[i] : nullptr, slot, records);
            g_PakSlotsUsed = slot;
        }
    } catch (const LoadError&) {
        g_PakSlotsUsed = slot;
        return 0;
    }
    return 1;
}

IDirect3DTexture9* GetTexture(int id, int sizeMode)
{
    const Res_PakEntry* entry = Request(id, sizeMode);
    return entry != nullptr ? entry->pTexture : nullptr;
}

FSOUND_SAMPLE* GetSound(int id, int /*unused*/)
{
    const Res_PakEntry* entry = Request(id, 0);
    return entry != nullptr ? entry->pSample : nullptr;
}

int ReleaseRes(int id)
{
    Res_PakEntry* entry = g_PakIndex.Find(static_cast<std::uint32_t>(id));
    if (entry == nullptr) {
        return 0;
    }
    if (entry->bLoaded) {
        entry->Unload();
        --g_PakLoadedCount;
    }
    return 1;
}

int ReleaseAllResource()
{
    // Start-up and most releases find nothing loaded: the table is walked only while some are.
    for (std::size_t slot = 0; slot < g_PakSlotsUsed && g_PakLoadedCount != 0; ++slot) {
        if (g_PakResTable[slot].bLoaded) {
            g_PakResTable[slot].Unload();
            --g_PakLoadedCount;
        }
    }
    return 1;
}

int UninitializeQuorPak()
{
    ReleaseAllResource();
    g_PakFiles.clear();
    g_PakIndex.Clear();
    g_PakSlotsUsed = 0;
    return 1;
}

} // namespace QuorGameEngine::QuorPak
