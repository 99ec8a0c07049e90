// Map files: the sector of the current map, read cell by cell on first use, and the detail
// textures. A sector is 2048 x 2048 world units in 8 x 8 cells of 256, each cell 8 x 8 mesh
// blocks of 32; x runs 0..2048 and z runs negative, depth = -z.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "QuorGameEngine/PakFile.h"
#include "QuorGameEngine/QuorMath.h"
#include "win32/Types.h"

class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;
class IDirect3DTexture9;

namespace QuorShared {
class ByteReader;
}

namespace QuorGameEngine::Map {

// Every cell block and detail texture passes through this buffer.
inline constexpr std::size_t kMapReadBufferBytes = 409600;
extern std::uint8_t g_MapReadBuffer[kMapReadBufferBytes];

inline constexpr int kMeshBlocksPerCell = 64;
inline constexpr int kCellHeightSide = 65;

// One map object placed in a cell, as stored in the sector file.
struct sObjTileInstance {
    int nX;
    int nY;
    int nDepth; // the object's z is minus this
    int nRotX; // degrees
    int nRotY;
    int nRotZ;
    DWORD dwGroupID;
    BYTE byRow;
    BYTE byPadding[3];
    DWORD dwKindKey;
};
static_assert(sizeof(sObjTileInstance) == 36);

// A grass zone (kept as read; the grass renderer interprets it).
struct sGrassRecord {
    float fLeft;
    float fNear; // depth
    float fRight;
    float fFar; // depth
    BYTE byKind;
    BYTE byReserved1[3];
    BYTE byDensity;
    BYTE byReserved2[3];
};
static_assert(sizeof(sGrassRecord) == 24);

class CRes_MeshBlock {
public:
    CRes_MeshBlock() = default;
    ~CRes_MeshBlock();
    CRes_MeshBlock(const CRes_MeshBlock&) = delete;
    CRes_MeshBlock& operator=(const CRes_MeshBlock&) = delete;

    // Reads one block and moves the reader past it; 1, or throws a load error text.
    int ReadData(QuorShared::ByteReader& reader);
    int Release();

    DWORD dwVertexCount = 0;
    DWORD dwTriangleCount = 0;
    WORD wReserved = 0;
    IDirect3DVertexBuffer9* pVertexBuffer = nullptr; // owned, FVF 0x242
    std::unique_ptr<WORD[]> pIndices; // 3 per triangle, every one below dwVertexCount
    std::unique_ptr<WORD[]> pVertexData1; // per vertex, not interpreted
    std::unique_ptr<WORD[]> pVertexData2;
    BBoxAABB3 Bounds;
};

class CRes_MapCell {
public:
    CRes_MapCell() = default;
    ~CRes_MapCell();
    CRes_MapCell(const CRes_MapCell&) = delete;
    CRes_MapCell& operator=(const CRes_MapCell&) = delete;

    // Reads the cell block once; 1, or throws a load error text after freeing what it made.
    int Realize();
    // Local x 0..256 and z 0..-256 from the cell's corner; 0 outside.
    float GetHeight(float lx, float lz) const;
    // Frees the cell's data and returns it to the unread state; 1.
    int Release();

    WORD wKeyX = 0; // corner x / 4
    WORD wKeyZ = 0; // corner depth / 4
    DWORD dwOffset = 0;
    DWORD dwLength = 0;
    std::FILE* pFile = nullptr; // the sector's, owned by CMapRes
    int bRealized = 0;
    // A cell that failed to read stays missing until the sector is loaded again.
    bool bRefused = false;
    CRes_MeshBlock MeshBlocks[kMeshBlocksPerCell];
    IDirect3DTexture9* pColorMap = nullptr; // owned
    IDirect3DTexture9* pDetailTextures[kMeshBlocksPerCell] = {}; // the detail list's
    BYTE Reserved[512] = {};
    BYTE Heights[kCellHeightSide * kCellHeightSide] = {};
    WORD wObjectCount = 0;
    std::unique_ptr<sObjTileInstance[]> pObjects;
    DWORD dwWaterVertexCount = 0;
    DWORD dwWaterIndexCount = 0;
    IDirect3DVertexBuffer9* pWaterVertexBuffer = nullptr; // owned
    IDirect3DIndexBuffer9* pWaterIndexBuffer = nullptr; // owned
    WORD wGrassCount = 0;
    std::unique_ptr<sGrassRecord[]> pGrass;

private:
    void ReadBlock(QuorShared::ByteReader& reader);
};

class CMapRes {
public:
    CMapRes() = default;
    ~CMapRes();
    CMapRes(const CMapRes&) = delete;
    CMapRes& operator=(const CMapRes&) = delete;

    // Opens a sector and reads its cell index; 1, or 0 (nothing kept) on failure. A sector
    // already loaded is kept and the call refused with 0: Release comes first.
    int LoadMapFile(const char* name);
    // The cell, realized on first use; null when the sector lacks it or it cannot be read.
    CRes_MapCell* GetMapCell(WORD keyX, WORD keyZ);
    // Ground height at world x and z; 0 outside the sector or where no cell is readable.
    float GetHeight(float x, float z);
    // Deletes every cell and closes the sector file; 1.
    int Release();

    std::size_t CellCount() const { return m_Cells.size(); }
    bool IsFileOpen() const { return m_File != nullptr; }

    BYTE bNewSector = 0; // set by LoadMapFile, cleared once the water texture is fetched
    BYTE byWaterClass = 0; // 0, 1 or 2

private:
    std::unordered_map<DWORD, std::unique_ptr<CRes_MapCell>> m_Cells; // key z << 16 | x
    PakFile m_File;
};

class CDetailTextureList {
public:
    CDetailTextureList() = default;
    ~CDetailTextureList();
    CDetailTextureList(const CDetailTextureList&) = delete;
    CDetailTextureList& operator=(const CDetailTextureList&) = delete;

    // 1, 0 when the file cannot be opened; throws "Create Texture Fail".
    int LoadDetailTexture(const char* name);
    IDirect3DTexture9* GetDetailTexture(int id) const;
    // Releases every texture and empties the list; 1.
    int Release();

    std::size_t Count() const { return m_Textures.size(); }

private:
    std::unordered_map<int, IDirect3DTexture9*> m_Textures; // owned
};

extern CDetailTextureList g_DetailTextureList;
extern CMapRes g_MapRes;

// names: tile index, tile objects, mesh index (never opened), tile meshes, detail textures.
// 1 on success, 0 on any failure.
int InitializeQuorMap(const char** names);
// Releases the sector, the detail textures and all tile resources; 1.
int UninitializeQuorMap();

} // namespace QuorGameEngine::Map
