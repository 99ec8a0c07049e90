// The silhouette of a skinned mesh seen from a fixed oblique viewpoint, drawn into a small
// render-target texture that is then shown in the top-left corner of the screen.
#pragma once

#include "QuorGameEngine/QuorMath.h"

class IDirect3DTexture9;
class IDirect3DSurface9;
class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;
class ID3DXRenderToSurface;

namespace QuorGameEngine {

class cShadow {
public:
    static constexpr unsigned kTextureSize = 128;

    // Creates the texture and its render-to-surface object.
    cShadow();
    virtual ~cShadow();
    cShadow(const cShadow&) = delete;
    cShadow& operator=(const cShadow&) = delete;

    // A 128 x 128 render-target texture, its level 0 and a render-to-surface object with a D16
    // depth buffer; what cannot be made stays null, and Render then draws nothing. 1.
    int Create();
    // Releases the render-to-surface object, the texture and the surface; 1.
    int Destroy();
    // Keeps the mesh (48-byte skinned vertices of format 0x111C) and fits the projection so
    // that its silhouette fills the texture with a 2 % margin. 1, or 0 for a buffer of another
    // format or too small for the vertex count, which leaves everything as it was.
    int Detect(IDirect3DVertexBuffer9* vertices, int vertexCount, int faceCount);
    // Draws the kept mesh's silhouette with the given indices into the texture, then the
    // texture at the screen's top-left corner. The caller sets the skinning matrices as world
    // matrices; this sets world matrix 0 only. The states it changes (and the world, view and
    // projection matrices) are given back; the shadow texture stays on stage 0. 1, or 0
    // without a texture, a render-to-surface object or a mesh from Detect.
    int Render(IDirect3DIndexBuffer9* indices);

    IDirect3DTexture9* m_pShadowTexture = nullptr;
    int m_nVertexCount = 0;
    int m_nFaceCount = 0;
    Matrix4x4 m_matWorld;
    Matrix4x4 m_matView;
    Matrix4x4 m_matProj;
    ID3DXRenderToSurface* m_pRenderToSurface = nullptr;
    IDirect3DSurface9* m_pSurface = nullptr;
    // The caller's buffer, not owned.
    IDirect3DVertexBuffer9* m_pVertexBuffer = nullptr;
};

} // namespace QuorGameEngine
