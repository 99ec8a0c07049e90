/*
 * Keeps a set of grass blades as camera-facing quads in one managed vertex buffer and one 16-bit
 * index buffer. Blades are added only between VBLock and VBUnlock: AddGrass stores each blade's
 * centre, half width and height, and writes its four vertices' colour and texture coordinates.
 * Each frame Update reads the view matrix, rewrites every quad's corner positions along the
 * camera's right axis, and rebuilds the indices after new blades; Render then draws the set as one
 * triangle list. ClearAllGrass empties the set without touching either buffer.
 */
#include "QuorGameEngine/Grass.h"

#include <cstring>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorPak.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine {

namespace {

// 38,400 bytes at 24 bytes a vertex; the index buffer holds 9,600 bytes, that is 4,800 16-bit
// indices.
constexpr UINT kVertexBytes = 38400; // 1,600 vertices
constexpr UINT kIndexBytes = 9600;
constexpr DWORD kGrassFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr UINT kGrassStride = sizeof(sGrassVertex);
static_assert(kGrassStride == 24);

} // namespace

CGrass::~CGrass()
{
    Release();
}

int CGrass::Init()
{
    // Releasing first lets Init be called again without leaking the old buffers.
    Release();
    IDirect3DDevice9* device = g_pDirect3DDevice;
    if (FAILED(device->CreateVertexBuffer(kVertexBytes, 0, kGrassFVF, D3DPOOL_MANAGED, &m_pVertexBuffer, nullptr))) {
        // A failed creation leaves the pointer null, which Update and Render test for; Init still
        // returns 1.
        m_pVertexBuffer = nullptr;
    }
    if (FAILED(device->CreateIndexBuffer(kIndexBytes, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_pIndexBuffer, nullptr))) {
        m_pIndexBuffer = nullptr;
    }
    m_pTexture = QuorPak::GetTexture(kGrassTextureId, 0);
    return 1;
}

int CGrass::Release()
{
    // A locked buffer must be unlocked before it is released.
    VBUnlock();
    if (m_pVertexBuffer != nullptr) {
        m_pVertexBuffer->Release();
        m_pVertexBuffer = nullptr;
    }
    if (m_pIndexBuffer != nullptr) {
        m_pIndexBuffer->Release();
        m_pIndexBuffer = nullptr;
    }
    m_pTexture = nullptr;
    return 1;
}

int CGrass::ClearAllGrass()
{
    m_nCount = 0;
    // With no blades there are no indices to rebuild.
    m_bRebuildIndices = false;
    return 1;
}

int CGrass::VBLock()
{
    void* data = nullptr;
    // mended: a set without a buffer, or one that cannot be locked, stays unlocked and refuses blades
    if (m_pLocked == nullptr && m_pVertexBuffer != nullptr && SUCCEEDED(m_pVertexBuffer->Lock(0, 0, &data, 0))) {
        m_pLocked = static_cast<sGrassVertex*>(data);
    }
    return 1;
}

int CGrass::VBUnlock()
{
    // mended: unlocking a set that is not locked does nothing
    if (m_pLocked != nullptr) {
        m_pVertexBuffer->Unlock();
        m_pLocked = nullptr;
    }
    return 1;
}

int CGrass::AddGrass(int kind, Vector3 a, Vector3 b, float height)
{
    // A refusal here is what tells the caller to start another set.
    if (m_nCount >= kGrassMaxBlades || m_pLocked == nullptr) {
        return 0;
    }
    sBlade& blade = m_Blades[static_cast<std::size_t>(m_nCount)];
    blade.centre = (a + b) / 2.0f;
    blade.halfWidth = (a - b).GetLength() / 2.0f;
    blade.height = height;
    // The kind picks a cell of a texture atlas four columns wide and two rows high: kind 5 gives
    // column 1, row 1, so u runs 0.25 to 0.5 and v 0.5 to 1.0.
    const float left = static_cast<float>(kind % 4) * 0.25f;
    const float right = left + 0.25f;
    const float top = static_cast<float>(kind / 4) * 0.5f;
    const float bottom = top + 0.5f;
    sGrassVertex* v = m_pLocked + 4 * m_nCount;
    // Vertex order is bottom-left, top-left, bottom-right, top-right, the same order Update gives
    // the corners; positions are left for Update to fill.
    const float uv[4][2] = {{left, bottom}, {left, top}, {right, bottom}, {right, top}};
    for (int i = 0; i < 4; ++i) {
        v[i].color = 0xFFFFFFFF;
        v[i].u = uv[i][0];
        v[i].v = uv[i][1];
    }
    ++m_nCount;
    m_bRebuildIndices = true;
    return 1;
}

int CGrass::Update()
{
    if (m_nCount == 0 || m_pVertexBuffer == nullptr) {
        return 1;
    }
    D3DMATRIX view{};
    g_pDirect3DDevice->GetTransform(D3DTS_VIEW, &view);
    // The first column of the view matrix is the camera's right axis in world space, so each quad
    // spans centre ± right × halfWidth and always faces the viewer.
    const Vector3 right(view._11, view._21, view._31);
    void* data = nullptr;
    // While the set is still locked by VBLock, the positions are not rewritten this frame.
    if (m_pLocked == nullptr && SUCCEEDED(m_pVertexBuffer->Lock(0, 0, &data, 0))) {
        auto* v = static_cast<sGrassVertex*>(data);
        for (int i = 0; i < m_nCount; ++i) {
            const sBlade& blade = m_Blades[static_cast<std::size_t>(i)];
            const Vector3 p0 = blade.centre - right * blade.halfWidth;
            const Vector3 p2 = blade.centre + right * blade.halfWidth;
            const Vector3 corners[4] = {p0, {p0.x, p0.y + blade.height, p0.z}, p2, {p2.x, p2.y + blade.height, p2.z}};
            for (int k = 0; k < 4; ++k) {
                v[4 * i + k].x = corners[k].x;
                v[4 * i + k].y = corners[k].y;
                v[4 * i + k].z = corners[k].z;
            }
        }
        m_pVertexBuffer->Unlock();
    }
    // After a failed lock the flag stays set and the indices are rebuilt on a later Update.
    if (m_bRebuildIndices && m_pIndexBuffer != nullptr && SUCCEEDED(m_pIndexBuffer->Lock(0, 0, &data, 0))) {
        auto* indices = static_cast<WORD*>(data);
        for (int i = 0; i < m_nCount; ++i) {
            const auto q = static_cast<WORD>(4 * i);
            // Two triangles per quad: blade 2 has q = 8 and gives 8, 9, 10 and 9, 11, 10.
            const WORD quad[6] = {q,
                                  static_cast<WORD>(q + 1),
                                  static_cast<WORD>(q + 2),
                                  static_cast<WORD>(q + 1),
                                  static_cast<WORD>(q + 3),
                                  static_cast<WORD>(q + 2)};
            std::memcpy(indices + 6 * i, quad, sizeof quad);
        }
        m_pIndexBuffer->Unlock();
        m_bRebuildIndices = false;
    }
    return 1;
}

int CGrass::Render()
{
    if (m_nCount == 0 || m_pVertexBuffer == nullptr || m_pIndexBuffer == nullptr) {
        return 1;
    }
    IDirect3DDevice9* device = g_pDirect3DDevice;
    const Matrix4x4 identity;
    // The blade positions are already in world space, so the world transform is the identity.
    device->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(identity.m));
    g_Device.SetTexture(0, m_pTexture);
    g_Device.SetFVF(kGrassFVF);
    g_Device.SetStreamSource(m_pVertexBuffer, kGrassStride);
    g_Device.SetIndices(m_pIndexBuffer);
    // Four vertices and two triangles per blade.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(4 * m_nCount), 0,
                                 static_cast<UINT>(2 * m_nCount));
    return 1;
}

} // namespace QuorGameEngine
