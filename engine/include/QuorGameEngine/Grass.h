// Grass: camera-facing blades in sets of up to 399 sharing one vertex and one index buffer. The
// terrain renderer keeps a pool of 30 sets that the visible cells fill from their grass zones.
#pragma once

#include <array>

#include "QuorGameEngine/QuorMath.h"
#include "win32/Types.h"

class IDirect3DIndexBuffer9;
class IDirect3DTexture9;
class IDirect3DVertexBuffer9;

namespace QuorGameEngine {

inline constexpr int kGrassMaxBlades = 399;
// The blade atlas: 4 x 2 pictures.
inline constexpr int kGrassTextureId = 50000938;

struct sGrassVertex {
    float x, y, z;
    DWORD color;
    float u, v;
};

class CGrass {
public:
    CGrass() = default;
    // Frees what Release did not; the renderer releases its sets before the device goes.
    ~CGrass();
    CGrass(const CGrass&) = delete;
    CGrass& operator=(const CGrass&) = delete;

    // Both buffers and the texture; a buffer the device refuses leaves the set empty. 1.
    int Init();
    int Release();
    int ClearAllGrass();
    int VBLock();
    // Nothing when the buffer is not locked. 1.
    int VBUnlock();
    // A blade of atlas picture kind from a to b, height high: 1, or 0 when the set is full or
    // its vertex buffer is not locked.
    int AddGrass(int kind, Vector3 a, Vector3 b, float height);
    // Turns every blade to the camera of the device's view matrix. 1.
    int Update();
    int Render();

    int GetBladeCount() const { return m_nCount; }
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_pVertexBuffer; }
    IDirect3DIndexBuffer9* GetIndexBuffer() const { return m_pIndexBuffer; }
    bool IsLocked() const { return m_pLocked != nullptr; }

private:
    struct sBlade {
        Vector3 centre;
        float height = 0.0f;
        float halfWidth = 0.0f;
    };

    IDirect3DVertexBuffer9* m_pVertexBuffer = nullptr; // owned
    IDirect3DIndexBuffer9* m_pIndexBuffer = nullptr; // owned
    IDirect3DTexture9* m_pTexture = nullptr; // the packages'
    int m_nCount = 0;
    std::array<sBlade, kGrassMaxBlades> m_Blades{};
    bool m_bRebuildIndices = false;
    sGrassVertex* m_pLocked = nullptr;
};

// A blade set of the library that nothing uses.
extern CGrass g_Grass;

} // namespace QuorGameEngine
