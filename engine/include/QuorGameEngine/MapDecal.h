// A decal: a textured square laid onto the ground or onto the top of a map object under it
// (selection rings, skill markers, shadows). The client owns its decals and adds each to the map
// renderer's visible decal list in every frame it is to be seen.
#pragma once

#include "QuorGameEngine/RenderObject.h"
#include "win32/Types.h"

class IDirect3DTexture9;

namespace QuorGameEngine::Map {

inline constexpr int kDecalMaxVertices = 1024;
inline constexpr int kDecalMaxIndices = 1536;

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
    sDecalVertex m_Vertices[kDecalMaxVertices] = {};
    int m_nVertexCount = 0;
    WORD m_Indices[kDecalMaxIndices] = {};
    int m_nIndexCount = 0;
};

} // namespace QuorGameEngine::Map
