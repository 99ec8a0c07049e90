// Effect packages: the directory, the records and their texture and mesh tables.
#include <vector>

#include "QuorGameEngine/Effect.h"
#include "effect/EffectFileBytes.h"
#include "effect/EffectRecordReader.h"
#include "shared/formats/QpeFormat.h"
#include "win32/Debug.h"
#include "win32/Files.h"

namespace QuorGameEngine {

using QuorShared::ByteReader;
using QuorShared::ReadFailure;
namespace Qpe = QuorFormat::Qpe;

namespace {

constexpr const char* kFormat = "effect package";
constexpr const char* kCharacterOpenText = "CharEffect.qpe file can't open \n";
constexpr const char* kTileOpenText = "TileEffect.qpe file can't open \n";

// One directory slot: the record's id and its byte offset from the start of the package file.
struct DirectoryEntry {
    std::uint32_t id = 0;
    std::uint32_t offset = 0;
};

} // namespace

// Kind 2 loads into the second character slot, and every other kind into the first.
int CEffect::LoadQuorEffectPackage(const char* path, int kind)
{
    return LoadPackageFromPath(path, kind == 2 ? kCharacterFile2 : kCharacterFile, kCharacterOpenText);
}

int CEffect::LoadQuorTileEffectPackage(const char* path)
{
    return LoadPackageFromPath(path, kTileFile, kTileOpenText);
}

// A null path or a file that will not open sends failureText to the debugger output and returns 0.
int CEffect::LoadPackageFromPath(const char* path, PackageFile slot, const char* failureText)
{
    std::FILE* file = path != nullptr ? OpenFile(path, "rb") : nullptr;
    if (file == nullptr) {
        OutputDebugStringA(failureText);
        return 0;
    }
    return LoadEffectPackage(file, slot);
}

int CEffect::LoadEffectPackage(std::FILE* file, PackageFile slot)
{
    if (file == nullptr) {
        return 0;
    }
    // From here the file is owned: any early return closes it, and a successful load keeps it in
    // m_PackageFiles[slot].
    OwnedFile owned(file);
    std::vector<std::uint8_t> bytes;
    ReadFailure failure = std::fseek(file, 0, SEEK_SET) == 0 ? EffectFile::ReadRest(file, bytes) : ReadFailure::IoError;
    ByteReader reader(bytes.data(), bytes.size());
    std::uint32_t count = 0;
    // Each directory entry needs kDirectoryEntryBytes, so a larger count fails. A short count
    // field leaves its reason in the reader, which is picked up below.
    if (failure == ReadFailure::None && reader.ReadU32(count) &&
        count > reader.Remaining() / Qpe::kDirectoryEntryBytes) {
        reader.Fail(ReadFailure::CountTooLarge);
    }
    if (failure == ReadFailure::None) {
        failure = reader.Failure();
    }
    if (failure != ReadFailure::None) {
        // mended: a directory that does not fit in the file fails the load
        QuorShared::LogReadFailure(kFormat, nullptr, failure);
        return 0;
    }
    std::vector<DirectoryEntry> directory(count);
    // These reads need no checks, because count was bounded so that every entry fits.
    for (DirectoryEntry& entry : directory) {
        reader.ReadU32(entry.id);
        reader.ReadU32(entry.offset);
    }
    // The file stays open: meshes are read from it on an effect's first spawn.
    // mended: a package loaded again into the same place closes the file it replaces
    m_PackageFiles[slot] = std::move(owned);
    // Records read from this package take this kind, which RealizeEffectResouce maps back to the
    // same file slot.
    switch (slot) {
    case kCharacterFile: m_byCurPackageKind = 0; break;
    case kCharacterFile2: m_byCurPackageKind = 3; break;
    default: m_byCurPackageKind = 1; break;
    }
    for (const DirectoryEntry& entry : directory) {
        // Each record is read on its own: a damaged one is dropped and the next one read.
        ByteReader record(bytes.data(), bytes.size());
        // LoadEffectRecord uses m_dwLoadEffectId as both the map key and the effect's id.
        m_dwLoadEffectId = entry.id;
        if (!record.Seek(entry.offset) || !record.Skip(Qpe::kRecordReservedBytes)) {
            m_pCurEffect = nullptr;
            QuorShared::LogReadFailure(kFormat, nullptr, record.Failure());
            continue;
        }
        LoadEffectRecord(record, true, false, nullptr);
    }
    // Returns 1 once the directory reads, however many records were dropped.
    return 1;
}

// m_byLoadVersion is set even when the read fails. On failure, m_pCurEffect is cleared and false
// returned. A duplicate id returns true with m_pCurEffect null, so only a newly stored effect
// becomes current.
bool CEffect::LoadEffectRecord(ByteReader& reader, bool readTables, bool loadResources, const char* source)
{
    auto effect = std::make_unique<EFFECT>();
    effect->byPackageKind = m_byCurPackageKind;
    const EffectReader::RecordResult result = EffectReader::ReadRecord(reader, *effect, m_pDevice);
    m_byLoadVersion = effect->byVersion;
    bool read = result == EffectReader::RecordResult::Read;
    if (read && readTables) {
        read =
            EffectReader::ReadTable(reader, effect->TextureTable) && EffectReader::ReadTable(reader, effect->MeshTable);
    }
    if (!read) {
        m_pCurEffect = nullptr;
        QuorShared::LogReadFailure(kFormat, source, reader.Failure());
        return false;
    }
    // Each record that reads takes the next serial, duplicates included.
    effect->dwSerial = ++m_dwSerialCounter;
    effect->dwEffectId = m_dwLoadEffectId;
    auto [at, inserted] = m_EffectMap.try_emplace(m_dwLoadEffectId, nullptr);
    if (!inserted) {
        // mended: a record under an id already registered is freed, not left unreachable
        m_pCurEffect = nullptr;
        return true;
    }
    at->second = std::move(effect);
    m_pCurEffect = at->second.get();
    if (loadResources && m_pResourceManager != nullptr) {
        for (const EFFECTELEMENT& element : m_pCurEffect->Elements) {
            for (const EFFECTLAYER& layer : element.Layers) {
                m_pResourceManager->GetTexture(layer.strTextureName);
                m_pResourceManager->GetMesh(layer.strMeshName);
            }
        }
    }
    return true;
}

// Parses one record without tables from the current position, then seeks to where the reader
// stopped: starting at 100, a 340-byte record leaves the file at 440. The seek happens after a
// failed parse too.
bool CEffect::LoadEffect(std::FILE* file, bool loadResources)
{
    if (file == nullptr) {
        return false;
    }
    const long start = std::ftell(file);
    std::vector<std::uint8_t> bytes;
    if (start < 0 || EffectFile::ReadRest(file, bytes) != ReadFailure::None) {
        m_pCurEffect = nullptr;
        return false;
    }
    ByteReader reader(bytes.data(), bytes.size());
    const bool read = LoadEffectRecord(reader, false, loadResources, nullptr);
    std::fseek(file, start + static_cast<long>(reader.Position()), SEEK_SET);
    return read;
}

// Returns null for an id that no record was stored under.
EFFECT* CEffect::GetEffect(DWORD id)
{
    const auto found = m_EffectMap.find(static_cast<DWORD>(id));
    return found != m_EffectMap.end() ? found->second.get() : nullptr;
}

} // namespace QuorGameEngine
