// The terrain renderer: one render object per cell of the sector, each with its 64 mesh
// blocks. Visibility is decided in two levels: when the camera's view rectangle changes, the
// cells around it and their blocks overlapping it; then, in every frame the camera changed,
// the blocks and map objects the frustum sees, sorted into three object layers. The caller
// orders the passes: terrain (with fog and decals), water, object layers 1, 3 and 2.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "QuorGameEngine/Grass.h"
#include "QuorGameEngine/IndexBufferPool.h"
#include "QuorGameEngine/MapRenderInfo.h"
#include "QuorGameEngine/QuorMath.h"
#include "QuorGameEngine/RenderObject.h"
#include "QuorGameEngine/ScreenTypes.h"
#include "win32/Types.h"

class IDirect3DIndexBuffer9;
class IDirect3DTexture9;

namespace QuorGameEngine {
class CCamera;
}

namespace QuorGameEngine::Map {

class CRes_MapCell;
class CRes_MeshBlock;
class CMapObjectRender;
class CMapDecal;

using MapObjectList = std::vector<CMapObjectRender*>;

inline constexpr int kCellsPerSide = 8;
inline constexpr int kSectorCells = kCellsPerSide * kCellsPerSide;
inline constexpr int kMaxCellObjects = 1000;
// A cell's block boxes as a tree: the cell, its 2 x 2 groups of 4 x 4 blocks, its 4 x 4 groups of
// 2 x 2 blocks, then the 8 x 8 blocks, each level row by row.
inline constexpr int kBlockTreeLevels = 4;
inline constexpr int kBlockTreeBoxes = 1 + 4 + 16 + 64;
inline constexpr int kGrassSetCount = 30;
// Water textures of the water classes 0, 1 and 2.
inline constexpr int kWaterTextureIds[3] = {50000205, 50000801, 50001241};

inline constexpr int kGrassZoneRows = 50;
// The index buffers and map objects of the cells that left view, kept for those coming in: room
// for the blocks of a whole view of 3 x 3 cells and their objects' sub-meshes.
inline constexpr std::size_t kIndexBufferPoolSize = 9 * 64 + 1024;
inline constexpr std::size_t kMapObjectPoolSize = 512;

// A grass zone of a visible cell: points scattered over its rectangle row by row, and the
// blade sets taken from the renderer's pool for it.
struct sGrassZone {
    int bVisible = 0;
    BYTE byKind = 0;
    BYTE byDensity = 0;
    // The rectangle: x from left to right, z from far up to near (z = -depth).
    float fLeft = 0.0f;
    float fRight = 0.0f;
    float fNear = 0.0f;
    float fFar = 0.0f;
    // Each row maps x to z; a second point at an x already there is dropped.
    std::array<std::map<float, float>, kGrassZoneRows> Rows;
    int nLastRow = 0;
    std::vector<CGrass*> Sets;
};

class CMapCellRender_MeshBlock : public CRenderObject {
public:
    CMapCellRender_MeshBlock() = default;
    ~CMapCellRender_MeshBlock() override;
    CMapCellRender_MeshBlock(const CMapCellRender_MeshBlock&) = delete;
    CMapCellRender_MeshBlock& operator=(const CMapCellRender_MeshBlock&) = delete;

    void SetRenderType() override;
    int Render() override;
    int PrepareRender() override { return 1; }
    int IsValid() override { return 1; }

    // Builds the block's own index buffer from the resource, reusing one of the renderer's pool
    // when there is one of the length; 1, or 0 when it cannot be made.
    int Create(CRes_MeshBlock* block, IDirect3DTexture9* detail);
    // Gives the index buffer to the renderer's pool and forgets the resource; 1.
    int Release();
    // Rewrites the vertex colours when the colour changed; 0 when the buffer cannot be locked.
    int SetDiffuseColor(DWORD color);
    int ShowDetail(int show);
    const BBoxAABB3& GetBoundBox() const;
    MapObjectList& GetMapObjectList() { return m_Objects; }

    // Resource and index buffer both there: the block takes part in queries and passes.
    bool IsUsable() const { return m_pRes != nullptr && m_pIndexBuffer != nullptr; }
    int GetDetail() const { return m_bDetail; }
    IDirect3DIndexBuffer9* GetIndexBuffer() const { return m_pIndexBuffer; }
    DWORD GetDiffuseColor() const { return m_dwDiffuseColor; }

private:
    CRes_MeshBlock* m_pRes = nullptr; // the cell resource's
    WORD m_wVertexCount = 0;
    WORD m_wTriangleCount = 0;
    IDirect3DIndexBuffer9* m_pIndexBuffer = nullptr; // owned
    UINT m_nIndexBytes = 0;
    IDirect3DTexture9* m_pDetailTexture = nullptr; // the detail list's
    DWORD m_dwDiffuseColor = 0xFFFFFFFF;
    int m_bDetail = 0;
    MapObjectList m_Objects;
};

class CMapCellRender : public CRenderObject {
public:
    CMapCellRender();
    ~CMapCellRender() override;
    CMapCellRender(const CMapCellRender&) = delete;
    CMapCellRender& operator=(const CMapCellRender&) = delete;

    void SetRenderType() override;
    using CRenderObject::Render;
    int PrepareRender() override { return 1; }
    // True once created from a cell resource.
    int IsValid() override { return m_pRes != nullptr; }

    // Builds the objects and blocks; 1, or 0 when a block's index buffer cannot be made.
    int Create(CRes_MapCell* cell);
    int Release();
    int QueryVisibleMeshblock_Level1(const sRect* rect);
    int QueryVisibleMeshblock_Level2(CCamera* camera, WORD viewRange);
    // Layer 0 the terrain, 1 to 3 the object layers.
    int Render(BYTE layer);
    int RenderWater();
    int RenderGrass();
    int UpdateGrass();
    int SetGrassZonePos();
    int ResetGrassZone();
    int SetDiffuseColor(DWORD color);
    int SetDetailRatio(float ratio);
    // Block row x 8 + column.
    MapObjectList* GetMeshBlockObjectList(int column, int row);
    int GetVisibleMeshblockCount_Level1() const { return static_cast<int>(m_Level1.size()); }
    int GetVisibleMeshBlockCount_Level2() const { return static_cast<int>(m_Level2.size()); }
    // The three object layers together.
    int GetVisibleObjectList_Level2() const;
    int ClearVisible();
    int ReleaseEffect();
    // The first opaque (layer 1) object a decal square lies on; remembered here. 1 when found.
    int SearchDecalObject(float left, float right, float back, float front, float referenceHeight, float heightSpan,
                          float alternativeHeight);
    int Show_BoundBox();

    // For the renderer and tests.
    CRes_MapCell* GetResource() const { return m_pRes; }
    CMapCellRender_MeshBlock& GetMeshBlock(int i) { return m_Blocks[i]; }
    const std::vector<CMapCellRender_MeshBlock*>& GetLevel1List() const { return m_Level1; }
    const std::vector<CMapCellRender_MeshBlock*>& GetLevel2List() const { return m_Level2; }
    // Layer 1, 2 or 3.
    const MapObjectList& GetLayer(int layer) const { return m_Layers[layer - 1]; }
    int GetObjectCount() const { return m_nObjectCount; }
    CMapObjectRender* GetObject(int i) const { return m_Objects[i].get(); }
    DWORD GetLightColor() const { return m_dwLightColor; }
    float GetDetailRatio() const { return m_fDetailRatio; }
    const std::vector<sGrassZone>& GetGrassZones() const { return m_GrassZones; }
    // The map object a decal search found here, and the decal to draw right after it.
    CMapObjectRender* m_pDecalObject = nullptr;
    CMapDecal* m_pDecal = nullptr;

private:
    void AddToPreviousSet(CMapObjectRender* object);
    void StopEffects(const MapObjectList& list);
    // The boxes of the tree from the usable blocks' bounds.
    void BuildBlockTree();
    // The blocks among `candidates` (bit = block index) that the frustum sees, the tree walked
    // from the node at `level`, (x, z): a node wholly outside or inside answers for its blocks.
    std::uint64_t SeenBlocks(const FrustumBoxTest& frustum, int level, int x, int z, std::uint64_t candidates) const;

    CRes_MapCell* m_pRes = nullptr; // g_MapRes's
    // What the visibility queries read, side by side: which blocks are usable and in the level 1
    // list (bit = block index), and the tree of the usable blocks' boxes.
    std::uint64_t m_UsableBlocks = 0;
    std::uint64_t m_Level1Blocks = 0;
    std::array<BBoxAABB3, kBlockTreeBoxes> m_BlockTree;
    std::array<CMapCellRender_MeshBlock, 64> m_Blocks;
    std::vector<CMapCellRender_MeshBlock*> m_Level1;
    std::vector<CMapCellRender_MeshBlock*> m_Level2;
    std::array<MapObjectList, 3> m_Layers;
    int m_nObjectCount = 0;
    std::array<std::unique_ptr<CMapObjectRender>, kMaxCellObjects> m_Objects;
    // The objects that were in a layer list and have not been seen since; an object's own
    // flag says whether it is in.
    MapObjectList m_PreviousSet;
    DWORD m_dwQueryStamp = 0;
    DWORD m_dwLightColor = 0xFFFFFFFF;
    float m_fDetailRatio = 0.0f;
    int m_bShowBoundBox = 0;
    // Made by the first UpdateGrass; the sets go back to the pool when the cell is released.
    std::vector<sGrassZone> m_GrassZones;
    bool m_bGrassMade = false;
};

class CMapRender {
public:
    CMapRender();
    // Frees memory only: the device resources are given back by Release, which the client
    // calls before the device goes.
    virtual ~CMapRender();
    CMapRender(const CMapRender&) = delete;
    CMapRender& operator=(const CMapRender&) = delete;

    virtual int Update();
    virtual int RenderTerrain();
    virtual int RenderObject(BYTE layer);
    virtual int RenderWater();
    virtual int UpdateGrassZone();
    virtual int RenderGrassZone();
    virtual int Release();
    virtual int ReleaseVisibleMapCell();
    virtual int PrepareMapCell();
    virtual int UpdateMapCellRenderInfo();

    // Copies the record; pushes light colour and detail ratio to the visible cells when
    // either changed. 1.
    int SetRenderInfo(const sMapRenderInfo* info);
    // The map objects over the mesh block under (x, depth): 1, or 0 outside the sector or
    // where the cell is not created.
    int QueryMeshblockObjectList(WORD x, WORD depth, MapObjectList** list);
    int GetVisibleMeshBlockCount() const { return m_nVisibleMeshBlockCount; }
    int GetVisibleObjectCount() const { return m_nVisibleObjectCount; }
    int GetVisibleMapCellCount() const { return static_cast<int>(m_VisibleCells.size()); }
    // Makes the 30 sets and lists them free; once made, a further call keeps them as they are
    // (the sets cells hold stay theirs) until ReleaseGrassZoneArray.
    int CreateGrassZoneArray();
    int ReleaseGrassZoneArray();
    int AddVisibalMapDecal(CMapDecal* decal);
    // Removes the first occurrence; 1.
    int DeleteVisibleMapDecal(CMapDecal* decal);
    int ClearVisibleMapDecalList();
    // Asks the visible cells in order for an object under a decal square and remembers the
    // cell that found one; 1 when found.
    int SearchDecalObject(float left, float right, float back, float front, float referenceHeight, float heightSpan,
                          float alternativeHeight);

    // For the client and tests.
    const sMapRenderInfo& GetRenderInfo() const { return m_RenderInfo; }
    const sRect& GetViewRect() const { return m_ViewRect; }
    const std::vector<CMapCellRender*>& GetVisibleCells() const { return m_VisibleCells; }
    CMapCellRender& GetCell(int index) { return m_Cells[index]; }
    std::size_t GetVisibleDecalCount() const { return m_VisibleDecals.size(); }
    float GetWaterOffset() const { return m_fWaterOffset; }
    // The cell the latest map object search found an object in.
    CMapCellRender* m_pDecalCell = nullptr;

    // The grass pool: the front of the free list is taken first, sets come back at its end.
    CGrass* TakeGrassSet();
    void ReturnGrassSet(CGrass* set);
    const std::deque<CGrass*>& GetFreeGrassSets() const { return m_FreeGrass; }
    CGrass& GetGrassSet(int i) { return m_GrassSets[static_cast<std::size_t>(i)]; }
    // Emptied by Release.
    CIndexBufferPool& GetIndexBufferPool() { return m_IndexBufferPool; }
    // A released map object kept for reuse, or a new one.
    std::unique_ptr<CMapObjectRender> TakeMapObject();
    // Keeps a released object for a later take while there is room; frees it otherwise.
    void GiveMapObject(std::unique_ptr<CMapObjectRender> object);
    std::size_t GetKeptMapObjectCount() const { return m_KeptObjects.size(); }

private:
    sRect m_ViewRect{};
    std::array<CMapCellRender, kSectorCells> m_Cells;
    std::vector<CMapCellRender*> m_VisibleCells;
    int m_nVisibleMeshBlockCount = 0;
    int m_nVisibleObjectCount = 0;
    sMapRenderInfo m_RenderInfo{};
    std::vector<CMapDecal*> m_VisibleDecals;
    // Fetched by the first water pass after a sector load; the packages own them.
    IDirect3DTexture9* m_pWaterTextures[3] = {};
    std::array<CGrass, kGrassSetCount> m_GrassSets;
    std::deque<CGrass*> m_FreeGrass;
    bool m_bGrassSetsMade = false;
    float m_fWaterOffset = 0.0f;
    bool m_bWaterRising = true;
    CIndexBufferPool m_IndexBufferPool{kIndexBufferPoolSize};
    std::vector<std::unique_ptr<CMapObjectRender>> m_KeptObjects;
};

extern CMapRender g_MapRender;

} // namespace QuorGameEngine::Map
