// Sectors: the cell index read at load, each cell block read on first use through the map
// read buffer and checked against the block before anything is made from it.
#include "QuorGameEngine/MapRes.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/TileRes.h"
#include "core/LoadError.h"
#include "d3d9/D3D9.h"
#include "map/MapFileRead.h"
#include "map/MapTexture.h"
#include "shared/ByteReader.h"
#include "shared/formats/MapFormat.h"
#include "win32/Files.h"

namespace QuorGameEngine::Map {

namespace {

using QuorShared::ByteReader;
using QuorShared::ReadFailure;
namespace Fmt = QuorFormat::Map;

// The format name that each read failure is logged under.
constexpr const char* kFormatName = "sector file";
// Errors are thrown as values; each catcher prints the error's text.
constexpr LoadError kOpenError{"File Open Error"};
constexpr LoadError kReadError{"File Read Error"};
constexpr LoadError kSeekError{"File Seek Error"};
constexpr LoadError kOverflow{"Buffer Size Overflow :Critical Error!!"};
constexpr LoadError kVertexCreateFail{"Vertex Buffer Create Fail"};
constexpr LoadError kVertexLockFail{"Vertex Buffer Lock Fail"};
constexpr LoadError kIndexCreateFail{"Index Buffer Crate Fail"};
constexpr LoadError kIndexLockFail{"Index Buffer Lock Fail"};

// Nulls the pointer after releasing it, so a second call does nothing.
template<class T> void ReleaseCom(T*& object)
{
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

// Fails the cell when count records of recordBytes do not fit in what is left of the block.
void RequireFits(ByteReader& reader, std::uint64_t count, std::uint64_t recordBytes)
{
    // The product is 64-bit, so a count near 2^32 times the record size cannot wrap past the
    // check.
    if (count * recordBytes > reader.Remaining()) {
        QuorShared::LogReadFailure(kFormatName, nullptr, ReadFailure::CountTooLarge);
        throw kReadError;
    }
}

// Logs the reader's own failure reason before throwing.
void Require(ByteReader& reader, bool ok)
{
    if (!ok) {
        QuorShared::LogReadFailure(kFormatName, nullptr, reader.Failure());
        throw kReadError;
    }
}

// Reads count u16 indices and refuses one at or above limit.
void ReadIndices(ByteReader& reader, WORD* target, std::size_t count, std::uint64_t limit)
{
    // ReadU16 results are not checked here; callers fit the count against the data first.
    for (std::size_t i = 0; i < count; ++i) {
        reader.ReadU16(target[i]);
        if (target[i] >= limit) {
            QuorShared::LogReadFailure(kFormatName, nullptr, ReadFailure::OutOfRange);
            throw kReadError;
        }
    }
}

// Throws on a null device or a failed create or lock, releasing the buffer if the lock fails. For
// water, the four bytes at offset 12 of each kTerrainVertexBytes-sized vertex are overwritten with
// waterColor.
IDirect3DVertexBuffer9* MakeVertexBuffer(std::span<const std::uint8_t> vertices, DWORD usage, D3DPOOL pool,
                                         std::uint32_t waterColor, bool water)
{
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (g_pDirect3DDevice == nullptr ||
        FAILED(g_pDirect3DDevice->CreateVertexBuffer(static_cast<UINT>(vertices.size()), usage, Fmt::kTerrainFVF, pool,
                                                     &buffer, nullptr)) ||
        buffer == nullptr) {
        throw kVertexCreateFail;
    }
    void* data = nullptr;
    if (FAILED(buffer->Lock(0, 0, &data, 0)) || data == nullptr) {
        buffer->Release();
        throw kVertexLockFail;
    }
    std::memcpy(data, vertices.data(), vertices.size());
    if (water) {
        auto* bytes = static_cast<std::uint8_t*>(data);
        for (std::size_t at = 12; at < vertices.size(); at += Fmt::kTerrainVertexBytes) {
            std::memcpy(bytes + at, &waterColor, 4);
        }
    }
    buffer->Unlock();
    return buffer;
}

} // namespace

// One buffer is shared by every cell: each Realize reads its block into it. Spans taken from it
// are used only during that cell's ReadBlock.
alignas(16) std::uint8_t g_MapReadBuffer[kMapReadBufferBytes];

// ---- mesh blocks -----------------------------------------------------------------------------

CRes_MeshBlock::~CRes_MeshBlock()
{
    Release();
}

// The layout is the vertex count V, the triangle count T, a u16 field, V vertices, T triangles of
// three u16 indices, V u16 values for pVertexData1, V for pVertexData2, then six bound floats. For
// V = 100 the two value arrays take 400 bytes, the first 200 for pVertexData1.
int CRes_MeshBlock::ReadData(ByteReader& reader)
{
    Require(reader, reader.ReadU32(dwVertexCount) && reader.ReadU32(dwTriangleCount) && reader.ReadU16(wReserved));
    // mended: every count is checked against the block before it is used
    RequireFits(reader, dwVertexCount, Fmt::kTerrainVertexBytes);
    std::span<const std::uint8_t> vertices;
    reader.ReadBytes(std::size_t{dwVertexCount} * Fmt::kTerrainVertexBytes, vertices);
    RequireFits(reader, dwTriangleCount, Fmt::kTriangleBytes);
    const std::size_t indexCount = std::size_t{dwTriangleCount} * 3;
    std::span<const std::uint8_t> indexBytes;
    reader.ReadBytes(indexCount * 2, indexBytes);
    RequireFits(reader, dwVertexCount, 4);
    std::span<const std::uint8_t> extraBytes;
    reader.ReadBytes(std::size_t{dwVertexCount} * 4, extraBytes);
    Require(reader, reader.ReadF32(Bounds.min.x) && reader.ReadF32(Bounds.min.y) && reader.ReadF32(Bounds.min.z) &&
                        reader.ReadF32(Bounds.max.x) && reader.ReadF32(Bounds.max.y) && reader.ReadF32(Bounds.max.z));

    // mended: an index at or above V is refused; the renderer draws the array unchecked
    pIndices = std::make_unique<WORD[]>(indexCount);
    ByteReader indices(indexBytes);
    ReadIndices(indices, pIndices.get(), indexCount, dwVertexCount);
    pVertexData1 = std::make_unique<WORD[]>(dwVertexCount);
    pVertexData2 = std::make_unique<WORD[]>(dwVertexCount);
    ByteReader extra(extraBytes);
    for (DWORD i = 0; i < dwVertexCount; ++i) {
        extra.ReadU16(pVertexData1[i]);
    }
    for (DWORD i = 0; i < dwVertexCount; ++i) {
        extra.ReadU16(pVertexData2[i]);
    }
    // kept: a block of V = 0 fails here, as an empty buffer does on the platform
    pVertexBuffer = MakeVertexBuffer(vertices, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED, 0, false);
    return 1;
}

// Bounds and wReserved are left as read.
int CRes_MeshBlock::Release()
{
    ReleaseCom(pVertexBuffer);
    pIndices.reset();
    pVertexData1.reset();
    pVertexData2.reset();
    dwVertexCount = 0;
    dwTriangleCount = 0;
    return 1;
}

// ---- cells -----------------------------------------------------------------------------------

CRes_MapCell::~CRes_MapCell()
{
    Release();
}

// Seeks to the cell's offset, reads dwLength bytes into g_MapReadBuffer and parses them. Throws
// made before ReadBlock leave nothing to free. With dwLength 0 the read is skipped and ReadBlock
// fails on its first field. bRealized is set only on success.
int CRes_MapCell::Realize()
{
    if (bRealized != 0) {
        return 1;
    }
    if (pFile == nullptr || std::fseek(pFile, static_cast<long>(dwOffset), SEEK_SET) != 0) {
        throw kSeekError;
    }
    if (dwLength > kMapReadBufferBytes) {
        throw kOverflow;
    }
    if (dwLength > 0 && std::fread(g_MapReadBuffer, 1, dwLength, pFile) != dwLength) {
        throw kReadError;
    }
    ByteReader reader(g_MapReadBuffer, dwLength);
    try {
        ReadBlock(reader);
    } catch (...) {
        // mended: what the cell made before the failure is freed, not left behind
        Release();
        throw;
    }
    bRealized = 1;
    return 1;
}

// Fields come in file order: the mesh blocks, the colour map, the detail ids, the reserved bytes
// and object count, the objects, the heights, the water and the grass.
void CRes_MapCell::ReadBlock(ByteReader& reader)
{
    for (CRes_MeshBlock& block : MeshBlocks) {
        block.ReadData(reader);
    }
    std::span<const std::uint8_t> colorMap;
    Require(reader, reader.ReadBytes(Fmt::kColorMapBytes, colorMap));
    pColorMap = MakeMipmappedTexture(colorMap.data(), Fmt::kColorMapSide, Fmt::kColorMapSide);

    std::int32_t detailIds[kMeshBlocksPerCell] = {};
    Require(reader, reader.ReadI32s(detailIds, kMeshBlocksPerCell));
    for (int i = 0; i < kMeshBlocksPerCell; ++i) {
        // Detail textures are borrowed from g_DetailTextureList; Release nulls them without
        // releasing them.
        pDetailTextures[i] = g_DetailTextureList.GetDetailTexture(detailIds[i]);
    }
    Require(reader, reader.CopyBytes(Reserved, sizeof Reserved) && reader.ReadU16(wObjectCount));
    RequireFits(reader, wObjectCount, Fmt::kObjInstanceBytes);
    if (wObjectCount > 0) {
        pObjects = std::make_unique<sObjTileInstance[]>(wObjectCount);
        for (WORD i = 0; i < wObjectCount; ++i) {
            // After the fit check the reads are not checked one by one; each comma expression runs
            // left to right.
            sObjTileInstance& object = pObjects[i];
            reader.ReadI32(object.nX), reader.ReadI32(object.nY), reader.ReadI32(object.nDepth);
            reader.ReadI32(object.nRotX), reader.ReadI32(object.nRotY), reader.ReadI32(object.nRotZ);
            reader.ReadU32(object.dwGroupID), reader.ReadU8(object.byRow);
            reader.CopyBytes(object.byPadding, 3), reader.ReadU32(object.dwKindKey);
        }
    }
    Require(reader, reader.CopyBytes(Heights, sizeof Heights));

    Require(reader, reader.ReadU32(dwWaterVertexCount) && reader.ReadU32(dwWaterIndexCount));
    // With no water vertices the index count is read, but no index bytes are read and no buffers
    // are made.
    if (dwWaterVertexCount != 0) {
        RequireFits(reader, dwWaterVertexCount, Fmt::kTerrainVertexBytes);
        std::span<const std::uint8_t> vertices;
        reader.ReadBytes(std::size_t{dwWaterVertexCount} * Fmt::kTerrainVertexBytes, vertices);
        RequireFits(reader, dwWaterIndexCount, 2);
        std::span<const std::uint8_t> indexBytes;
        reader.ReadBytes(std::size_t{dwWaterIndexCount} * 2, indexBytes);
        // mended: water indices at or above W are refused before they reach a buffer
        ByteReader check(indexBytes);
        for (DWORD i = 0; i < dwWaterIndexCount; ++i) {
            WORD index = 0;
            check.ReadU16(index);
            if (index >= dwWaterVertexCount) {
                QuorShared::LogReadFailure(kFormatName, nullptr, ReadFailure::OutOfRange);
                throw kReadError;
            }
        }
        // The colour follows the sector's water class that LoadMapFile set; class 3 or above uses
        // entry 0.
        const std::uint32_t color = Fmt::kWaterColors[g_MapRes.byWaterClass < 3 ? g_MapRes.byWaterClass : 0];
        pWaterVertexBuffer =
            MakeVertexBuffer(vertices, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT, color, true);
        if (g_pDirect3DDevice == nullptr ||
            FAILED(g_pDirect3DDevice->CreateIndexBuffer(static_cast<UINT>(indexBytes.size()), D3DUSAGE_WRITEONLY,
                                                        D3DFMT_INDEX16, D3DPOOL_MANAGED, &pWaterIndexBuffer,
                                                        nullptr)) ||
            pWaterIndexBuffer == nullptr) {
            throw kIndexCreateFail;
        }
        void* data = nullptr;
        if (FAILED(pWaterIndexBuffer->Lock(0, 0, &data, 0)) || data == nullptr) {
            // A failed lock leaves pWaterIndexBuffer set; the Release in Realize's catch frees it
            // along with the vertex buffer.
            throw kIndexLockFail;
        }
        ByteReader indices(indexBytes);
        // The same bytes are read again into the locked buffer and checked a second time.
        ReadIndices(indices, static_cast<WORD*>(data), dwWaterIndexCount, dwWaterVertexCount);
        pWaterIndexBuffer->Unlock();
    }

    Require(reader, reader.ReadU16(wGrassCount));
    RequireFits(reader, wGrassCount, Fmt::kGrassRecordBytes);
    pGrass = std::make_unique<sGrassRecord[]>(wGrassCount);
    WORD kept = 0;
    for (WORD i = 0; i < wGrassCount; ++i) {
        // Records are compacted in place: a refused record's slot is overwritten by the next one.
        // Of three records with a bad second, slots 0 and 1 hold the first and third, and the
        // count becomes 2.
        sGrassRecord& grass = pGrass[kept];
        reader.ReadF32(grass.fLeft), reader.ReadF32(grass.fNear), reader.ReadF32(grass.fRight);
        reader.ReadF32(grass.fFar), reader.ReadU8(grass.byKind), reader.CopyBytes(grass.byReserved1, 3);
        reader.ReadU8(grass.byDensity), reader.CopyBytes(grass.byReserved2, 3);
        // A zone edge that is no number would never let the scattering's steps move: the
        // record is left out, the rest of the cell stays.
        if (!std::isfinite(grass.fLeft) || !std::isfinite(grass.fNear) || !std::isfinite(grass.fRight) ||
            !std::isfinite(grass.fFar)) {
            QuorShared::LogReadFailure(kFormatName, nullptr, ReadFailure::BadData);
            continue;
        }
        ++kept;
    }
    wGrassCount = kept;
}

// lx runs right from the cell's origin and lz runs negative into depth. Each 4-unit square is
// split along fx = fz into two triangles, and the height is interpolated on the triangle that
// holds the point. For example, lx = 7 and lz = -5 give c = 1, r = 1, fx = 3 and fz = 1, so the
// first formula applies.
float CRes_MapCell::GetHeight(float lx, float lz) const
{
    // Out-of-range values end here before they are truncated to integers.
    if (!(lx > -4.0f && lx <= 2047.0f && lz < 4.0f && -lz <= 2047.0f)) {
        return 0.0f;
    }
    const int c = static_cast<int>(lx) / 4;
    // Truncation toward zero maps lx just above -4 to column 0, with a negative fx.
    const int r = -(static_cast<int>(lz) / 4);
    if (c < 0 || c > 63 || r < 0 || r > 63) {
        return 0.0f;
    }
    const float fx = lx - 4.0f * static_cast<float>(c);
    const float fz = -lz - 4.0f * static_cast<float>(r);
    const auto h = [this](int row, int column) { return static_cast<float>(Heights[row * kCellHeightSide + column]); };
    if (fx > fz) {
        return h(r, c + 1) + (h(r, c) - h(r, c + 1)) * (4.0f - fx) / 4.0f + fz * (h(r + 1, c + 1) - h(r, c + 1)) / 4.0f;
    }
    return h(r + 1, c) + (h(r, c) - h(r + 1, c)) * (4.0f - fz) / 4.0f + fx * (h(r + 1, c + 1) - h(r + 1, c)) / 4.0f;
}

// Frees everything read and clears bRealized. The key, offset, length, file and bRefused are kept,
// so the cell can be read again.
int CRes_MapCell::Release()
{
    for (CRes_MeshBlock& block : MeshBlocks) {
        block.Release();
    }
    ReleaseCom(pColorMap);
    for (IDirect3DTexture9*& detail : pDetailTextures) {
        detail = nullptr;
    }
    pObjects.reset();
    wObjectCount = 0;
    ReleaseCom(pWaterVertexBuffer);
    ReleaseCom(pWaterIndexBuffer);
    dwWaterVertexCount = 0;
    dwWaterIndexCount = 0;
    pGrass.reset();
    wGrassCount = 0;
    bRealized = 0;
    return 1;
}

// ---- the sector ------------------------------------------------------------------------------

CMapRes::~CMapRes() = default;

// Sets the water class from the name, then reads the cell index: a u32 count followed by records
// of keyX, keyZ, offset and length. Cells are not read here, only listed. A duplicate key keeps
// the first record. Each cell holds the raw FILE pointer; the file moves to m_File only once the
// whole index has been read.
int CMapRes::LoadMapFile(const char* name)
{
    if (name == nullptr) {
        return 0;
    }
    // mended: a second load without Release would drop the file that the first load's cells
    // read from, while the renderer still holds those cells; it is refused instead.
    if (m_File != nullptr || !m_Cells.empty()) {
        std::fprintf(stderr, "%s: not loaded, a sector is loaded already (release it first)\n", name);
        return 0;
    }
    // kept: a byte-exact compare of the name as given, not of the file it resolves to
    if (std::strcmp(name, "map\\sec1.qmp") == 0 || std::strcmp(name, "map\\sec3.qmp") == 0) {
        byWaterClass = 1;
    } else if (std::strcmp(name, "map\\sec5.qmp") == 0) {
        byWaterClass = 2;
    } else {
        byWaterClass = 0;
    }
    // Set before the file is opened, so it stays set even if the load fails.
    bNewSector = 1;
    std::vector<DWORD> added;
    try {
        PakFile file(OpenFile(name, "rb"));
        if (file == nullptr) {
            throw kOpenError;
        }
        std::uint64_t size = 0;
        std::uint8_t head[4] = {};
        if (!detail::FileSize(file.get(), size) || !detail::ReadAt(file.get(), 0, head, 4)) {
            throw kReadError;
        }
        std::uint32_t count = 0;
        ByteReader(head, 4).ReadU32(count);
        // mended: an index that does not fit in the file fails the load
        if (std::uint64_t{count} * Fmt::kCellIndexBytes > size - 4) {
            QuorShared::LogReadFailure(kFormatName, name, ReadFailure::CountTooLarge);
            throw kReadError;
        }
        std::vector<std::uint8_t> index(std::size_t{count} * Fmt::kCellIndexBytes);
        if (!detail::ReadAt(file.get(), 4, index.data(), index.size())) {
            throw kReadError;
        }
        ByteReader reader(index.data(), index.size());
        for (std::uint32_t i = 0; i < count; ++i) {
            auto cell = std::make_unique<CRes_MapCell>();
            reader.ReadU16(cell->wKeyX), reader.ReadU16(cell->wKeyZ);
            reader.ReadU32(cell->dwOffset), reader.ReadU32(cell->dwLength);
            cell->pFile = file.get();
            // z goes in the high 16 bits and x in the low 16; GetMapCell builds keys the same way.
            const DWORD key = (DWORD{cell->wKeyZ} << 16) | cell->wKeyX;
            if (m_Cells.try_emplace(key, std::move(cell)).second) {
                added.push_back(key);
            }
        }
        m_File = std::move(file);
    } catch (const LoadError& error) {
        // mended: a failed load keeps no file and none of its cells
        for (const DWORD key : added) {
            m_Cells.erase(key);
        }
        std::fprintf(stderr, "%s: %s\n", name, error.text);
        return 0;
    }
    return 1;
}

// Reads a cell the first time it is asked for. Returns null for an unknown key or a refused cell,
// and a refused cell stays refused until Release clears the map.
CRes_MapCell* CMapRes::GetMapCell(WORD keyX, WORD keyZ)
{
    const auto found = m_Cells.find((DWORD{keyZ} << 16) | keyX);
    if (found == m_Cells.end() || found->second == nullptr) {
        return nullptr;
    }
    CRes_MapCell& cell = *found->second;
    if (cell.bRealized != 0) {
        return &cell;
    }
    // mended: a cell that failed is not read again (and leaked again) on every lookup
    if (cell.bRefused) {
        return nullptr;
    }
    try {
        cell.Realize();
    } catch (const LoadError& error) {
        std::fprintf(stderr, "map cell (%u, %u): %s\n", keyX, keyZ, error.text);
        cell.bRefused = true;
        return nullptr;
    }
    return &cell;
}

float CMapRes::GetHeight(float x, float z)
{
    const float depth = -z;
    if (!(x >= 0.0f && x <= 2047.0f && depth >= 0.0f && depth <= 2047.0f)) {
        return 0.0f;
    }
    // With x = 600 and z = -300, the keys are (128, 64) and the local point is (88, -44); the
    // lookup may read the cell.
    const auto keyX = static_cast<WORD>((static_cast<int>(x) / 256) * 64);
    const auto keyZ = static_cast<WORD>((static_cast<int>(depth) / 256) * 64);
    const CRes_MapCell* cell = GetMapCell(keyX, keyZ);
    if (cell == nullptr) {
        return 0.0f;
    }
    return cell->GetHeight(x - 4.0f * keyX, z + 4.0f * keyZ);
}

int CMapRes::Release()
{
    // The cells go before the file they read from.
    m_Cells.clear();
    m_File.reset();
    return 1;
}

// ---- start-up --------------------------------------------------------------------------------

int InitializeQuorMap(const char** names)
{
    // names needs five entries: the four tile resource files, then the detail texture list. The
    // result is LoadDetailTexture's.
    if (names == nullptr) {
        return 0;
    }
    try {
        g_TileRes.Initialize(names[0], names[1], names[2], names[3]);
        return g_DetailTextureList.LoadDetailTexture(names[4]);
    } catch (const LoadError& error) {
        std::fprintf(stderr, "map files: %s\n", error.text);
        return 0;
    }
}

int UninitializeQuorMap()
{
    // The sector goes first because its cells borrow detail textures.
    g_MapRes.Release();
    g_DetailTextureList.Release();
    g_TileRes.ReleaseAll();
    return 1;
}

} // namespace QuorGameEngine::Map
