// A decal: a textured square laid onto the ground or onto the top of a map object under it
// (selection rings, skill markers, shadows). The client owns its decals and adds each to the map
// renderer's visible decal list in every frame it is to be seen.
#pragma once

#include <memory>

#include "QuorGameEngine/RenderObject.h"
#include "win32/Types.h"

class IDirect3DTexture9;

namespace QuorGameEngine::Map {

// Room for the largest terrain grid, 18 x 18 quads (a size clamped to 64).
inline constexpr int kDecalMaxVertices = 1296;
inline constexpr int kDecalMaxIndices = 1944;
// Kinds 1 and 3 turn at this speed once created.
inline constexpr float kDecalTurnSpeed = 0.034906585f;

struct sDecalVertex {
    float x, y, z;
    DWORD color;
    float u, v;
};

class CMapDecal : public CRenderObject {
public:
    CMapDecal() = default;

    int Render() override;
    int PrepareRender() override { return 1; }
    int IsValid() override { return 1; }

    // Stores everything and builds when x, z, size or kind differ (or on the first call); 1.
    int Create(IDirect3DTexture9* texture, float x, float z, float size, DWORD color, int depthTest, BYTE kind,
               int checkMapObject, float referenceHeight, float heightSpan, float alternativeHeight);
    // Builds at a new position; 1.
    int Move(float x, float z);
    // For 0 <= f <= 1 the opacity cut 255 - 240 f; else 0 and nothing changes.
    int SetSize(float f);
    int SetRotate(float speed);
    int SetDecalZ(int depthTest);
    int SetCheckMapObject(int check);
    // Rebuilds the geometry on the terrain or on the map object under it; 1.
    int BuildDecal();
    // Empties the decal; position, size and kind are kept. 1.
    int Release();

    // Non-zero when the last build put the decal on a map object.
    int IsObjectMode() const { return m_bObjectMode; }
    void SetObjectMode(int objectMode) { m_bObjectMode = objectMode; }

    float m_fX = 0.0f;
    float m_fZ = 0.0f; // world z, negative
    float m_fSize = 0.0f;
    DWORD m_dwColor = 0;
    BYTE m_byKind = 0;
    float m_fRotateSpeed = 0.0f; // radians per unit of frame scale
    float m_fRotateAngle = 0.0f; // radians, [0, 2 pi)
    int m_bDepthTest = 0;
    IDirect3DTexture9* m_pTexture = nullptr; // not owned
    int m_nOpacityCut = 0;
    int m_bCheckMapObject = 0;
    float m_fReferenceHeight = 0.0f;
    float m_fHeightSpan = 0.0f;
    float m_fAlternativeHeight = 0.0f;
    int m_bObjectMode = 0;
    // The first Create builds whatever its arguments.
    bool m_bNeverBuilt = true;
    void BuildOnTerrain(float left, float front);
    void BuildOnObject(float left, float right, float back, float front);
    void AddVertex(float x, float y, float z, float u, float v);
    // Room for at least this many vertices and indices; what the stores held is not kept.
    void ReserveStores(int vertices, int indices);

    // Made by the first build and grown only for a larger one: a shadow's grid is a few dozen
    // vertices, and most decals never reach the largest.
    std::unique_ptr<sDecalVertex[]> m_Vertices;
    int m_nVertexCount = 0;
    int m_nVertexRoom = 0;
    std::unique_ptr<WORD[]> m_Indices;
    int m_nIndexCount = 0;
    int m_nIndexRoom = 0;
};

} // namespace QuorGameEngine::Map
