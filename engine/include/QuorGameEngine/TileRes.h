// Tile resources: the shared object definitions map objects are instances of. The tile index
// and the mesh index are read at start and the object and mesh files stay open; a tile object
// or tile mesh is read on first use and cached until Clear.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "QuorGameEngine/PakFile.h"
#include "QuorGameEngine/QuorMath.h"
#include "win32/Types.h"

class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;

namespace QuorGameEngine::Map {

struct sTileRecord {
    DWORD dwTileID = 0;
    DWORD dwGroupID = 0;
    BYTE byRow = 0;
    DWORD dwKindKey = 0;
    BYTE byColumn = 0;
    DWORD dwPartCount = 0;
    DWORD dwEffectCount = 0;
    DWORD dwOffset = 0; // in the tile object file
};

inline constexpr int kTileGridSide = 5;

struct sTileGroup {
    DWORD dwGroupID = 0;
    // [row][column], records in file order.
    std::vector<const sTileRecord*> List[kTileGridSide][kTileGridSide];
};

// A part of a tile object; kind 1 is a collision box spanning x..x+sx, y..y+sy, z down to z-sz.
struct sTilePart {
    DWORD dwReserved1 = 0;
    DWORD dwReserved2 = 0;
    BYTE byKind = 0;
    BYTE byReserved = 0;
    int nX = 0;
    int nY = 0;
    int nZ = 0;
    BYTE bySizeX = 0;
    BYTE bySizeY = 0;
    BYTE bySizeZ = 0;
    BYTE byReserved2 = 0;
};

// A tile effect: spawned at the object's position plus the offset.
struct sTileEffect {
    DWORD dwEffectID = 0;
    int nX = 0;
    int nY = 0;
    int nZ = 0;
    DWORD dwReserved = 0;
};

struct Map3DRes_TileObject {
    DWORD dwReserved1 = 0;
    DWORD dwReserved2 = 0;
    BYTE byReserved1 = 0;
    BYTE byReserved2 = 0;
    DWORD dwMeshID = 0;
    DWORD dwTextureID = 0; // default texture
    BYTE byReserved3[3] = {};
    DWORD dwReserved4 = 0;
    DWORD dwBlendClass = 0; // 0 opaque, 1 alpha-blended, 2 alpha-tested and blended
    DWORD dwReserved5 = 0;
    WORD wFrameTime = 0; // milliseconds a frame of a skinned mesh
    DWORD dwTextureCount = 0;
    std::unique_ptr<DWORD[]> pTextureIDs; // per sub-mesh; 0 means the default texture
    DWORD dwPartCount = 0;
    std::unique_ptr<sTilePart[]> pParts;
    DWORD dwEffectCount = 0;
    std::unique_ptr<sTileEffect[]> pEffects;
};

struct Map3DRes_TileSubMesh {
    Map3DRes_TileSubMesh() = default;
    ~Map3DRes_TileSubMesh();
    Map3DRes_TileSubMesh(const Map3DRes_TileSubMesh&) = delete;
    Map3DRes_TileSubMesh& operator=(const Map3DRes_TileSubMesh&) = delete;

    BYTE bySkinned = 0;
    WORD wVertexCount = 0;
    WORD wTriangleCount = 0;
    IDirect3DVertexBuffer9* pVertexBuffer = nullptr; // owned
    IDirect3DIndexBuffer9* pIndexBuffer = nullptr; // owned
};

struct Map3DRes_TileMesh {
    WORD wFrameCount = 0;
    WORD wSubMeshCount = 0;
    std::unique_ptr<Map3DRes_TileSubMesh[]> pSubMeshes;
    BYTE bySkinned = 0; // any sub-mesh skinned
    WORD wBoneCount = 0;
    // Frame f's bones are entries f x wBoneCount to f x wBoneCount + wBoneCount - 1.
    std::unique_ptr<Matrix4x4[]> pMatrices;
};

class CMap3DRes_Tile {
public:
    CMap3DRes_Tile() = default;
    virtual ~CMap3DRes_Tile();
    CMap3DRes_Tile(const CMap3DRes_Tile&) = delete;
    CMap3DRes_Tile& operator=(const CMap3DRes_Tile&) = delete;

    // Reads the tile index and the mesh index and keeps the object and mesh files open; the
    // mesh index name is never opened. Throws the load error texts.
    void Initialize(const char* tileIndex, const char* tileObjects, const char* meshIndex, const char* tileMeshes);
    // Null when the mesh index lacks the id or the mesh is refused; throws "TileMesh Load Fail"
    // and "Create Index Buffer Fail" when a buffer cannot be made.
    Map3DRes_TileMesh* GetTileMesh(DWORD meshId);
    // The tile an instance shows: the kind key in [row][column], then [row][4], then [row][0].
    Map3DRes_TileObject* GetTileObject(DWORD groupId, int row, DWORD kindKey, int column);
    // Frees both caches and releases the objects' texture ids; the indexes and files stay. 1.
    int Clear();
    // Closes the files and frees everything; releases no texture.
    void ReleaseAll();

    std::size_t TileObjectCount() const { return m_TileObjects.size(); }
    std::size_t TileMeshCount() const { return m_TileMeshes.size(); }

private:
    struct sMeshIndexEntry {
        DWORD dwMeshID = 0;
        DWORD dwOffset = 0;
    };

    Map3DRes_TileObject* ReadTileObject(DWORD tileId);
    std::unique_ptr<Map3DRes_TileMesh> ReadTileMesh(const sMeshIndexEntry& entry);

    PakFile m_TileFile;
    PakFile m_MeshFile;
    std::vector<std::unique_ptr<sTileRecord>> m_Records; // every record, in file order
    std::unordered_map<DWORD, const sTileRecord*> m_RecordMap; // the first record of an id
    std::unordered_map<DWORD, std::unique_ptr<sTileGroup>> m_Groups;
    std::unordered_map<DWORD, sMeshIndexEntry> m_MeshIndex;
    std::unordered_map<DWORD, std::unique_ptr<Map3DRes_TileMesh>> m_TileMeshes;
    std::unordered_map<DWORD, std::unique_ptr<Map3DRes_TileObject>> m_TileObjects;
};

extern CMap3DRes_Tile g_TileRes;

} // namespace QuorGameEngine::Map
