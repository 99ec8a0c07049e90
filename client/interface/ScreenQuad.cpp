/*
 * Owns one vertex buffer holding four pre-transformed vertices that are drawn as a two-triangle
 * strip. SetRect builds the corners and either creates the buffer with Create, which releases any
 * old one first, or overwrites it with Write. Draw binds texture, stream and vertex format through
 * the engine's device cache before drawing. Release clears that cache before freeing the buffer,
 * and the destructor calls it.
 */
#include "interface/ScreenQuad.h"

#include <cstring>

#include "QuorGameEngine/Direct3DDevice.h"
#include "d3d9/D3D9.h"

using QuorGameEngine::g_Device;
using QuorGameEngine::g_pDirect3DDevice;

// Seven 4-byte fields; the buffer size (4 × 28 = 112) and the stream stride both depend on this.
static_assert(sizeof(sScreenVertex) == 28);

bool ScreenQuad::Create(const sScreenVertex (&vertices)[4])
{
    // Releasing first means a second Create replaces the old buffer instead of losing it.
    Release();
    if (g_pDirect3DDevice == nullptr)
        return false;
    if (FAILED(g_pDirect3DDevice->CreateVertexBuffer(sizeof vertices, 0, kScreenVertexFormat, D3DPOOL_MANAGED,
                                                     &m_buffer, nullptr))) {
        m_buffer = nullptr;
        return false;
    }
    return Write(vertices);
}

bool ScreenQuad::Write(const sScreenVertex (&vertices)[4])
{
    if (m_buffer == nullptr)
        return false;
    void* data = nullptr;
    // Locks the whole 112 bytes; the lock must succeed and give a pointer before the copy.
    if (FAILED(m_buffer->Lock(0, sizeof vertices, &data, 0)) || data == nullptr)
        return false;
    std::memcpy(data, vertices, sizeof vertices);
    m_buffer->Unlock();
    return true;
}

bool ScreenQuad::SetRect(float left, float top, float right, float bottom, DWORD colour)
{
    // This corner order makes the strip's triangles (top-left, top-right, bottom-left) and
    // (top-right, bottom-left, bottom-right).
    sScreenVertex const vertices[4] = {
        {left, top, 0, 1, colour, 0, 0},
        {right, top, 0, 1, colour, 1, 0},
        {left, bottom, 0, 1, colour, 0, 1},
        {right, bottom, 0, 1, colour, 1, 1},
    };
    return m_buffer == nullptr ? Create(vertices) : Write(vertices);
}

void ScreenQuad::Draw(IDirect3DTexture9* texture) const
{
    if (m_buffer == nullptr || g_pDirect3DDevice == nullptr)
        return;
    g_Device.SetTexture(0, texture);
    g_Device.SetStreamSource(m_buffer, sizeof(sScreenVertex));
    g_Device.SetFVF(kScreenVertexFormat);
    g_pDirect3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

void ScreenQuad::Release()
{
    if (m_buffer == nullptr)
        return;
    // The cache must not keep a pointer to a buffer that is gone.
    g_Device.Clear();
    m_buffer->Release();
    m_buffer = nullptr;
}

void SetOverlayStates(IDirect3DDevice9* device)
{
    // device must be non-null, since it is used without a check; blending gives source × alpha +
    // destination × (1 − alpha).
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}
