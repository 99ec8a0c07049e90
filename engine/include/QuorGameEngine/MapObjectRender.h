// A map object: one object instance of a cell placed in the world. Creation finds its tile,
// places it and builds the collision boxes and bounds the client's collision and picking read;
// the mesh, textures and tile effect are taken the first time the object is seen.
#pragma once

#include <memory>
#include <vector>

#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/QuorMath.h"
#include "QuorGameEngine/RenderObject.h"
#include "d3d9/D3D9Types.h"
#include "win32/Types.h"

class IDirect3DIndexBuffer9;
class IDirect3DTexture9;

namespace QuorGameEngine::Map {

struct sObjTileInstance;
struct Map3DRes_TileObject;
struct Map3DRes_TileMesh;
struct Map3DRes_TileSubMesh;

inline constexpr int kMaxCollideBoxes = 50;
inline constexpr int kMaxObjectSubMeshes = 10;
// The uniform scale every map object is drawn with.
inline constexpr float kMapObjectScale = 1.2254902f;

class CMapObjectRender : public CRenderObject {
public:
    struct sSubMeshDraw {
        Map3DRes_TileSubMesh* pSubMesh = nullptr; // the tile mesh's
        WORD wVertexCount = 0;
        WORD wTriangleCount = 0;
        IDirect3DIndexBuffer9* pIndexBuffer = nullptr; // owned
    };

    CMapObjectRender();
    // Frees the object's index buffers; the effect pair is only dropped (the cell's release
    // stops it first).
    ~CMapObjectRender() override;
    CMapObjectRender(const CMapObjectRender&) = delete;
    CMapObjectRender& operator=(const CMapObjectRender&) = delete;

    void SetRenderType() override;
    int Render() override;
    int PrepareRender() override { return 1; }
    // True when instance, tile object and tile mesh are all set.
    int IsValid() override;

    // Releases what the object held, then places it; 1, or 0 when no tile matches.
    int Create(sObjTileInstance* instance);
    // First sight: the mesh with the object's own index buffers, the animation matrices, the
    // textures and the tile effect; 1, also when there is no mesh (never drawn then).
    int Realize();
    // Forgets instance, tile and mesh, gives the index buffers to the renderer's pool, stops the
    // effect; 1.
    int Release();
    // Hands the effect pair back to the effect manager and forgets it; 1.
    int StopEffect();

    const BBoxAABB3& GetObjectBound() const { return m_Bound; }
    int GetCollideBoxCount() const { return static_cast<int>(m_CollideBoxes.size()); }
    // The first of the boxes, highest first; null when there is none.
    BBoxOBB3* GetCollideBoxList() { return m_CollideBoxes.empty() ? nullptr : m_CollideBoxes.data(); }
    // Draw layer: 3 for blend class 1, 2 for blend class 2, else 1.
    BYTE GetAlphaBlendType() const;
    int RenderCollisionBound();

    int IsRealized() const { return m_bRealized; }
    const sObjTileInstance* GetInstance() const { return m_pInstance; }
    const Map3DRes_TileObject* GetTileObject() const { return m_pTileObject; }
    const Matrix4x4& GetWorldMatrix() const { return m_matWorld; }
    const Matrix4x4& GetScaledWorldMatrix() const { return m_matScaledWorld; }
    sEffectPairHandle& EffectPair() { return m_EffectPair; }

    // Bookkeeping of the cell's visibility queries: the query that last took the object, and
    // whether it is in the cell's previously visible set.
    DWORD m_dwQueryStamp = 0;
    bool m_bInPreviousSet = false;

    // The animation frame drawn next; for tests.
    int GetCurrentFrame() const { return m_nCurrentFrame; }
    int GetSubMeshCount() const { return m_nSubMeshCount; }
    const sSubMeshDraw& GetSubMeshDraw(int i) const { return m_SubMeshes[i]; }
    IDirect3DTexture9* GetTexture(int i) const { return m_pTextures[i]; }

private:
    void ReleaseIndexBuffers();
    // The clock of skinned sub-meshes: the frames due since the last draw.
    void AdvanceAnimation();

    sObjTileInstance* m_pInstance = nullptr; // the cell resource's
    Map3DRes_TileObject* m_pTileObject = nullptr; // the tile resources'
    int m_bRealized = 0;
    Map3DRes_TileMesh* m_pTileMesh = nullptr; // the tile resources'
    int m_nSubMeshCount = 0;
    sSubMeshDraw m_SubMeshes[kMaxObjectSubMeshes];
    IDirect3DTexture9* m_pTextures[kMaxObjectSubMeshes] = {};
    D3DMATERIAL9 m_Material{};
    Matrix4x4 m_matWorld;
    Matrix4x4 m_matScaledWorld;
    BBoxAABB3 m_Bound;
    std::vector<BBoxOBB3> m_CollideBoxes; // at most kMaxCollideBoxes
    sEffectPairHandle m_EffectPair;
    DWORD m_dwLastDrawTime = 0;
    DWORD m_dwAccumulatedTime = 0;
    int m_nCurrentFrame = 0;
    // The frames' matrices of a skinned mesh, in storage kept from one realisation to the next.
    Matrix4x4* m_pAnimationMatrices = nullptr;
    std::unique_ptr<Matrix4x4[]> m_AnimationStorage;
    std::size_t m_nAnimationRoom = 0;
};

} // namespace QuorGameEngine::Map
