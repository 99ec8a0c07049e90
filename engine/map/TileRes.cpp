// Tile resources: the indexes read at start, objects and meshes read on first use into the
// shared scratch and checked against it before anything is made from them.
#include "QuorGameEngine/TileRes.h"

#include <cstring>
#include <vector>

#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorPak.h"
#include "core/LoadError.h"
#include "d3d9/D3D9.h"
#include "map/MapFileRead.h"
#include "shared/ByteReader.h"
#include "shared/formats/MapFormat.h"
#include "win32/Files.h"

namespace QuorGameEngine::Map {

namespace {

using QuorShared::ByteReader;
using QuorShared::ReadFailure;
namespace Fmt = QuorFormat::Map;

// Names the format in every read failure logged here; the LoadError values below are thrown rather
// than logged.
constexpr const char* kFormatName = "tile file";
constexpr LoadError kOpenError{"TileRes: File OpenError"};
constexpr LoadError kReadError{"File Read Error"};
constexpr LoadError kMeshLoadFail{"TileMesh Load Fail"};
constexpr LoadError kIndexBufferFail{"Create Index Buffer Fail"};

// A u32 count and count records of recordBytes from the start of the file, whole in memory.
std::vector<std::uint8_t> ReadCountedTable(std::FILE* file, std::size_t recordBytes, std::uint32_t& count)
{
    // The size is needed before the count is trusted, so that a count larger than the file holds
    // fails before any allocation.
    std::uint64_t size = 0;
    std::uint8_t head[4] = {};
    if (!detail::FileSize(file, size) || !detail::ReadAt(file, 0, head, 4)) {
        throw kReadError;
    }
    ByteReader(head, 4).ReadU32(count);
    // The count is widened to 64 bits first so the product cannot wrap: 0xFFFFFFFF records of any
    // recordBytes stay exact and then fail the size check.
    const std::uint64_t bytes = std::uint64_t{count} * recordBytes;
    // mended: a count whose records do not fit in the file fails instead of reading past it
    if (bytes > size - 4) {
        QuorShared::LogReadFailure(kFormatName, nullptr, ReadFailure::CountTooLarge);
        throw kReadError;
    }
    // The records start right after the 4-byte count, so the table is read from offset 4.
    std::vector<std::uint8_t> table(static_cast<std::size_t>(bytes));
    if (!detail::ReadAt(file, 4, table.data(), table.size())) {
        throw kReadError;
    }
    return table;
}

// The block at offset (u32 length, then the bytes) in the scratch; false when refused.
bool ReadScratchBlock(std::FILE* file, std::uint64_t offset, ByteReader& block, std::uint64_t& next)
{
    // The length prefix is read on its own so it can be checked against both the format limit and
    // the file size before any bytes reach the scratch.
    std::uint64_t size = 0;
    std::uint8_t head[4] = {};
    if (!detail::FileSize(file, size) || offset + 4 > size || !detail::ReadAt(file, offset, head, 4)) {
        QuorShared::LogReadFailure(kFormatName, nullptr, ReadFailure::OutOfRange);
        return false;
    }
    std::uint32_t length = 0;
    ByteReader(head, 4).ReadU32(length);
    if (length > Fmt::kMaxTileBlockBytes || offset + 4 + length > size) {
        QuorShared::LogReadFailure(kFormatName, nullptr, ReadFailure::TooLarge);
        return false;
    }
    // A zero length skips the read and gives an empty block.
    if (length > 0 && std::fread(g_CharPakScratch, 1, length, file) != length) {
        QuorShared::LogReadFailure(kFormatName, nullptr, ReadFailure::IoError);
        return false;
    }
    // The block views g_CharPakScratch, so its bytes are valid only until the next read into the
    // scratch; callers must finish with it first.
    block = ByteReader(g_CharPakScratch, length);
    // next is the first byte after the block, where ReadTileMesh looks for the bone matrices.
    next = offset + 4 + length;
    return true;
}

// Reads the fixed header fields in file order, then the texture ids, parts and effects; the
// texture count comes from the body, but the part and effect counts come from the index record.
bool ReadTileBody(ByteReader& body, const sTileRecord& record, Map3DRes_TileObject& object)
{
    if (!body.ReadU32(object.dwReserved1) || !body.ReadU32(object.dwReserved2) || !body.ReadU8(object.byReserved1) ||
        !body.ReadU8(object.byReserved2) || !body.ReadU32(object.dwMeshID) || !body.ReadU32(object.dwTextureID) ||
        !body.CopyBytes(object.byReserved3, 3) || !body.ReadU32(object.dwReserved4) ||
        !body.ReadU32(object.dwBlendClass) || !body.ReadU32(object.dwReserved5) || !body.ReadU16(object.wFrameTime) ||
        !body.ReadU32(object.dwTextureCount)) {
        return false;
    }
    // mended: the body must hold the textures, parts and effects it claims
    const std::uint64_t need = std::uint64_t{object.dwTextureCount} * 4 +
                               std::uint64_t{record.dwPartCount} * Fmt::kTilePartBytes +
                               std::uint64_t{record.dwEffectCount} * Fmt::kTileEffectBytes;
    // With need checked against the bytes left, the unchecked reads in the three loops below stay
    // inside the body.
    if (need > body.Remaining()) {
        return body.Fail(ReadFailure::CountTooLarge);
    }
    // A zero count gives an empty array and the loop reads nothing.
    object.pTextureIDs = std::make_unique<DWORD[]>(object.dwTextureCount);
    for (DWORD i = 0; i < object.dwTextureCount; ++i) {
        body.ReadU32(object.pTextureIDs[i]);
    }
    object.dwPartCount = record.dwPartCount;
    object.pParts = std::make_unique<sTilePart[]>(object.dwPartCount);
    for (DWORD i = 0; i < object.dwPartCount; ++i) {
        sTilePart& part = object.pParts[i];
        // These reads are unchecked; the need check above is what keeps them in bounds.
        body.ReadU32(part.dwReserved1), body.ReadU32(part.dwReserved2), body.ReadU8(part.byKind);
        body.ReadU8(part.byReserved), body.ReadI32(part.nX), body.ReadI32(part.nY), body.ReadI32(part.nZ);
        body.ReadU8(part.bySizeX), body.ReadU8(part.bySizeY), body.ReadU8(part.bySizeZ);
        body.ReadU8(part.byReserved2);
    }
    object.dwEffectCount = record.dwEffectCount;
    object.pEffects = std::make_unique<sTileEffect[]>(object.dwEffectCount);
    for (DWORD i = 0; i < object.dwEffectCount; ++i) {
        sTileEffect& effect = object.pEffects[i];
        body.ReadU32(effect.dwEffectID), body.ReadI32(effect.nX), body.ReadI32(effect.nY);
        body.ReadI32(effect.nZ), body.ReadU32(effect.dwReserved);
    }
    return true;
}

// One sub-mesh as found in the block; both spans view the block's bytes, so this lives only as
// long as the scratch content.
struct SubMeshBytes {
    BYTE skinned = 0;
    WORD vertexCount = 0;
    WORD triangleCount = 0;
    std::span<const std::uint8_t> vertices;
    std::span<const std::uint8_t> indices;
};

// Checks every sub-mesh of the block before any buffer is made.
bool ReadSubMeshes(ByteReader& block, std::vector<SubMeshBytes>& subMeshes, WORD& frameCount)
{
    // A count of 0 leaves no sub-meshes, and the frame count is still read.
    WORD count = 0;
    if (!block.ReadU16(count)) {
        return false;
    }
    subMeshes.resize(count);
    for (SubMeshBytes& sub : subMeshes) {
        if (!block.ReadU8(sub.skinned) || !block.ReadU16(sub.vertexCount) || !block.ReadU16(sub.triangleCount)) {
            return false;
        }
        // Skinned and rigid vertices differ in size, so the flag picks the stride; e.g. 4 vertices
        // take 4 strides of bytes.
        const std::size_t stride = sub.skinned != 0 ? Fmt::kSkinnedVertexBytes : Fmt::kRigidVertexBytes;
        if (!block.ReadBytes(stride * sub.vertexCount, sub.vertices) ||
            !block.ReadBytes(std::size_t{Fmt::kTriangleBytes} * sub.triangleCount, sub.indices)) {
            return false;
        }
        ByteReader indices(sub.indices);
        // Each triangle holds three u16 indices; an index equal to or above the vertex count (4
        // with 4 vertices) refuses the whole block before any buffer is made.
        for (std::size_t i = 0; i < std::size_t{sub.triangleCount} * 3; ++i) {
            WORD index = 0;
            indices.ReadU16(index);
            if (index >= sub.vertexCount) {
                return block.Fail(ReadFailure::OutOfRange);
            }
        }
    }
    // The frame count follows the last sub-mesh.
    return block.ReadU16(frameCount);
}

// Creates and fills the vertex and index buffers of one sub-mesh and throws on any failure;
// buffers already stored in sub are released by its destructor.
void MakeSubMesh(const SubMeshBytes& bytes, Map3DRes_TileSubMesh& sub)
{
    const bool skinned = bytes.skinned != 0;
    sub.bySkinned = bytes.skinned;
    sub.wVertexCount = bytes.vertexCount;
    sub.wTriangleCount = bytes.triangleCount;
    IDirect3DDevice9* device = g_pDirect3DDevice;
    // Skinned buffers go to system memory without D3DUSAGE_WRITEONLY, so the CPU may read them
    // back; rigid ones are managed and write-only.
    const D3DPOOL pool = skinned ? D3DPOOL_SYSTEMMEM : D3DPOOL_MANAGED;
    if (device == nullptr ||
        FAILED(device->CreateVertexBuffer(static_cast<UINT>(bytes.vertices.size()), skinned ? 0 : D3DUSAGE_WRITEONLY,
                                          skinned ? Fmt::kSkinnedFVF : Fmt::kRigidFVF, pool, &sub.pVertexBuffer,
                                          nullptr)) ||
        sub.pVertexBuffer == nullptr) {
        throw kMeshLoadFail;
    }
    void* data = nullptr;
    // Offset 0 and size 0 lock the whole buffer.
    if (FAILED(sub.pVertexBuffer->Lock(0, 0, &data, 0)) || data == nullptr) {
        throw kMeshLoadFail;
    }
    // Vertices are copied byte for byte from the file.
    std::memcpy(data, bytes.vertices.data(), bytes.vertices.size());
    sub.pVertexBuffer->Unlock();
    if (FAILED(device->CreateIndexBuffer(static_cast<UINT>(bytes.indices.size()), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                         pool, &sub.pIndexBuffer, nullptr)) ||
        sub.pIndexBuffer == nullptr) {
        throw kIndexBufferFail;
    }
    if (FAILED(sub.pIndexBuffer->Lock(0, 0, &data, 0)) || data == nullptr) {
        throw kIndexBufferFail;
    }
    // Indices go through ReadU16 one by one, so the value stored in each WORD is the one the
    // reader decoded, not a raw byte copy.
    ByteReader indices(bytes.indices);
    auto* target = static_cast<WORD*>(data);
    for (std::size_t i = 0; i < bytes.indices.size() / 2; ++i) {
        indices.ReadU16(target[i]);
    }
    sub.pIndexBuffer->Unlock();
}

} // namespace

// Each buffer is released at most once, and only when it was created, so a half-built sub-mesh can
// be destroyed.
Map3DRes_TileSubMesh::~Map3DRes_TileSubMesh()
{
    if (pVertexBuffer != nullptr) {
        pVertexBuffer->Release();
    }
    if (pIndexBuffer != nullptr) {
        pIndexBuffer->Release();
    }
}

CMap3DRes_Tile::~CMap3DRes_Tile() = default;

void CMap3DRes_Tile::Initialize(const char* tileIndex, const char* tileObjects, const char* /*meshIndex*/,
                                const char* tileMeshes)
{
    // Starts from empty so a second call does not mix old records, caches or open files with the
    // new ones.
    ReleaseAll();
    PakFile index(tileIndex != nullptr ? OpenFile(tileIndex, "rb") : nullptr);
    if (index == nullptr) {
        throw kOpenError;
    }
    std::uint32_t count = 0;
    // The index file holds a u32 count and then count fixed-size tile records.
    const std::vector<std::uint8_t> records = ReadCountedTable(index.get(), Fmt::kTileRecordBytes, count);
    ByteReader reader(records.data(), records.size());
    m_Records.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto record = std::make_unique<sTileRecord>();
        // The fields are read in file order, with the row between the group id and kind key and
        // the column after them; the table size keeps these unchecked reads in bounds.
        reader.ReadU32(record->dwTileID), reader.ReadU32(record->dwGroupID), reader.ReadU8(record->byRow);
        reader.ReadU32(record->dwKindKey), reader.ReadU8(record->byColumn), reader.ReadU32(record->dwPartCount);
        reader.ReadU32(record->dwEffectCount), reader.ReadU32(record->dwOffset);
        // A repeated tile id keeps the first record in the id map; later ones are still owned and
        // may still be filed in a group.
        m_RecordMap.try_emplace(record->dwTileID, record.get());
        // mended: a record outside the 5 x 5 grid matches no tile and is not filed
        if (record->byRow < kTileGridSide && record->byColumn < kTileGridSide) {
            // Groups are made on the first record that names them; m_Records owns each record and
            // the maps and group lists hold only raw pointers to it.
            std::unique_ptr<sTileGroup>& group = m_Groups[record->dwGroupID];
            if (group == nullptr) {
                group = std::make_unique<sTileGroup>();
                group->dwGroupID = record->dwGroupID;
            }
            group->List[record->byRow][record->byColumn].push_back(record.get());
        }
        m_Records.push_back(std::move(record));
    }
    // The index file is closed once read; only the object and mesh files stay open for reads on
    // first use.
    index.reset();

    m_MeshFile.reset(tileMeshes != nullptr ? OpenFile(tileMeshes, "rb") : nullptr);
    if (m_MeshFile == nullptr) {
        throw kOpenError;
    }
    const std::vector<std::uint8_t> entries = ReadCountedTable(m_MeshFile.get(), Fmt::kMeshIndexEntryBytes, count);
    reader = ByteReader(entries.data(), entries.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        sMeshIndexEntry entry;
        reader.ReadU32(entry.dwMeshID), reader.ReadU32(entry.dwOffset);
        // A repeated mesh id keeps its first entry.
        m_MeshIndex.try_emplace(entry.dwMeshID, entry);
    }
    m_TileFile.reset(tileObjects != nullptr ? OpenFile(tileObjects, "rb") : nullptr);
    if (m_TileFile == nullptr || m_MeshFile == nullptr) {
        throw kOpenError;
    }
}

// Returns the first record in the group with a matching kind key, looking in the given column,
// then Fmt::kTileFallbackColumn, then column 0; e.g. with column 3 and no match there, the
// fallback column and then column 0 are tried.
Map3DRes_TileObject* CMap3DRes_Tile::GetTileObject(DWORD groupId, int row, DWORD kindKey, int column)
{
    // The row comes from a sector file byte.
    if (row < 0 || row >= kTileGridSide || column < 0 || column >= kTileGridSide) {
        return nullptr;
    }
    const auto group = m_Groups.find(groupId);
    if (group == m_Groups.end()) {
        return nullptr;
    }
    const auto& lists = group->second->List[row];
    for (const int searched : {column, static_cast<int>(Fmt::kTileFallbackColumn), 0}) {
        for (const sTileRecord* record : lists[searched]) {
            if (record->dwKindKey == kindKey) {
                return ReadTileObject(record->dwTileID);
            }
        }
    }
    return nullptr;
}

Map3DRes_TileObject* CMap3DRes_Tile::ReadTileObject(DWORD tileId)
{
    // Only successful reads are cached, so a tile whose body is refused is read again on every
    // request.
    if (const auto cached = m_TileObjects.find(tileId); cached != m_TileObjects.end()) {
        return cached->second.get();
    }
    const auto found = m_RecordMap.find(tileId);
    if (found == m_RecordMap.end() || m_TileFile == nullptr) {
        return nullptr;
    }
    // The record stays alive in m_Records for as long as the id map points at it.
    const sTileRecord& record = *found->second;
    ByteReader body;
    std::uint64_t next = 0;
    if (!ReadScratchBlock(m_TileFile.get(), record.dwOffset, body, next)) {
        return nullptr;
    }
    auto object = std::make_unique<Map3DRes_TileObject>();
    if (!ReadTileBody(body, record, *object)) {
        QuorShared::LogReadFailure(kFormatName, nullptr, body.Failure());
        return nullptr;
    }
    // The object is owned by m_TileObjects; the pointer holds until Clear or ReleaseAll.
    return m_TileObjects.emplace(tileId, std::move(object)).first->second.get();
}

// Same caching as ReadTileObject: a hit returns the stored mesh, a miss reads it, and a refused
// mesh is not stored.
Map3DRes_TileMesh* CMap3DRes_Tile::GetTileMesh(DWORD meshId)
{
    if (const auto cached = m_TileMeshes.find(meshId); cached != m_TileMeshes.end()) {
        return cached->second.get();
    }
    const auto entry = m_MeshIndex.find(meshId);
    if (entry == m_MeshIndex.end() || m_MeshFile == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Map3DRes_TileMesh> mesh = ReadTileMesh(entry->second);
    if (mesh == nullptr) {
        return nullptr;
    }
    return m_TileMeshes.emplace(meshId, std::move(mesh)).first->second.get();
}

std::unique_ptr<Map3DRes_TileMesh> CMap3DRes_Tile::ReadTileMesh(const sMeshIndexEntry& entry)
{
    std::FILE* file = m_MeshFile.get();
    ByteReader block;
    std::uint64_t next = 0;
    if (!ReadScratchBlock(file, entry.dwOffset, block, next)) {
        return nullptr;
    }
    std::vector<SubMeshBytes> subMeshes;
    auto mesh = std::make_unique<Map3DRes_TileMesh>();
    // The sub-mesh spans point into the scratch, so the buffers are made in this call from these
    // bytes.
    if (!ReadSubMeshes(block, subMeshes, mesh->wFrameCount)) {
        QuorShared::LogReadFailure(kFormatName, nullptr, block.Failure());
        return nullptr;
    }
    for (const SubMeshBytes& sub : subMeshes) {
        // The mesh counts as skinned when any of its sub-meshes is.
        mesh->bySkinned = mesh->bySkinned != 0 || sub.skinned != 0 ? 1 : 0;
    }
    // The bone matrices follow the block; check them before a buffer is made.
    std::vector<std::uint8_t> matrixBytes;
    // Bone matrices are present only for a skinned mesh with more than one frame: a u16 bone count
    // at next, then frameCount x boneCount matrices.
    if (mesh->bySkinned != 0 && mesh->wFrameCount > 1) {
        std::uint64_t size = 0;
        std::uint8_t head[2] = {};
        if (!detail::FileSize(file, size) || next + 2 > size || !detail::ReadAt(file, next, head, 2)) {
            QuorShared::LogReadFailure(kFormatName, nullptr, ReadFailure::Truncated);
            return nullptr;
        }
        ByteReader(head, 2).ReadU16(mesh->wBoneCount);
        // The product is taken in 64 bits; e.g. 3 frames and 10 bones need 30 matrices of
        // Fmt::kMatrixBytes each.
        const std::uint64_t bytes = std::uint64_t{mesh->wFrameCount} * mesh->wBoneCount * Fmt::kMatrixBytes;
        // mended: matrices the file cannot hold refuse the mesh
        if (bytes > size - next - 2) {
            QuorShared::LogReadFailure(kFormatName, nullptr, ReadFailure::CountTooLarge);
            return nullptr;
        }
        matrixBytes.resize(static_cast<std::size_t>(bytes));
        // A failed read here refuses the mesh without logging.
        if (!detail::ReadAt(file, next + 2, matrixBytes.data(), matrixBytes.size())) {
            return nullptr;
        }
        const std::size_t matrices = std::size_t{mesh->wFrameCount} * mesh->wBoneCount;
        mesh->pMatrices = std::make_unique<Matrix4x4[]>(matrices);
        ByteReader reader(matrixBytes.data(), matrixBytes.size());
        for (std::size_t i = 0; i < matrices; ++i) {
            // Each matrix is filled row by row from consecutive floats; the checked byte count
            // keeps these reads in bounds.
            for (auto& row : mesh->pMatrices[i].m) {
                for (float& value : row) {
                    reader.ReadF32(value);
                }
            }
        }
    }
    // The buffers last: a failure throws and the half-made mesh is freed with its buffers.
    mesh->wSubMeshCount = static_cast<WORD>(subMeshes.size());
    mesh->pSubMeshes = std::make_unique<Map3DRes_TileSubMesh[]>(subMeshes.size());
    for (std::size_t i = 0; i < subMeshes.size(); ++i) {
        MakeSubMesh(subMeshes[i], mesh->pSubMeshes[i]);
    }
    return mesh;
}

// Releases the texture resources of every cached tile object and drops the cached objects and
// meshes, while the indexes and open files remain so either can be read again; it returns 1.
int CMap3DRes_Tile::Clear()
{
    for (const auto& [id, object] : m_TileObjects) {
        // The object's own texture id is released as well as every id in its list.
        QuorPak::ReleaseRes(static_cast<int>(object->dwTextureID));
        for (DWORD i = 0; i < object->dwTextureCount; ++i) {
            // kept: an id shared by two objects (or 0) is released more than once
            QuorPak::ReleaseRes(static_cast<int>(object->pTextureIDs[i]));
        }
    }
    m_TileObjects.clear();
    m_TileMeshes.clear();
    return 1;
}

// Unlike Clear, this drops everything without releasing texture resources.
void CMap3DRes_Tile::ReleaseAll()
{
    // The caches and the maps of raw record pointers are cleared before m_Records, which owns the
    // records they point at.
    m_TileObjects.clear();
    m_TileMeshes.clear();
    m_MeshIndex.clear();
    m_Groups.clear();
    m_RecordMap.clear();
    m_Records.clear();
    m_TileFile.reset();
    m_MeshFile.reset();
}

} // namespace QuorGameEngine::Map
