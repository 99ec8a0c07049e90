// The quads that weapon trails, line particles, rain and snow and hit marks draw: world-space
// vertices with a colour and one texture coordinate pair, kept in a vertex buffer and a 16-bit
// index buffer and drawn as an indexed triangle list.
#pragma once

#include <cstddef>

#include "QuorGameEngine/Direct3DDevice.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine::EffectQuads {

struct Vertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
static_assert(sizeof(Vertex) == 24);
inline constexpr DWORD kFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
static_assert(kFVF == 0x142);

inline D3DMATRIX IdentityMatrix()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Quad q's two triangles: (4q, 4q + 1, 4q + 2) and (4q + 1, 4q + 3, 4q + 2).
inline void WriteQuadIndices(WORD* indices, int quad)
{
    const auto first = static_cast<WORD>(quad * 4);
    WORD* i = indices + static_cast<std::ptrdiff_t>(quad) * 6;
    i[0] = first;
    i[1] = static_cast<WORD>(first + 1);
    i[2] = static_cast<WORD>(first + 2);
    i[3] = static_cast<WORD>(first + 1);
    i[4] = static_cast<WORD>(first + 3);
    i[5] = static_cast<WORD>(first + 2);
}

// A vertex buffer and a 16-bit index buffer of the managed pool.
struct BufferPair {
    IDirect3DVertexBuffer9*& vertices;
    IDirect3DIndexBuffer9*& indices;

    // False when either cannot be made (or there is no device); what was made stays for Release.
    bool Create(UINT vertexBytes, UINT indexBytes, DWORD usage) const
    {
        IDirect3DDevice9* d = g_pDirect3DDevice;
        return d != nullptr &&
               SUCCEEDED(d->CreateVertexBuffer(vertexBytes, usage, kFVF, D3DPOOL_MANAGED, &vertices, nullptr)) &&
               SUCCEEDED(d->CreateIndexBuffer(indexBytes, usage, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr));
    }

    // Releases both and clears the references; true when there was something to release. The
    // state cache is cleared then: a buffer made later at the same address must be bound again.
    bool Release() const
    {
        bool released = false;
        if (vertices != nullptr) {
            vertices->Release();
            vertices = nullptr;
            released = true;
        }
        if (indices != nullptr) {
            indices->Release();
            indices = nullptr;
            released = true;
        }
        if (released) {
            g_Device.Clear();
        }
        return released;
    }

    // Binds both (stride 24) and draws the first quads as an indexed triangle list.
    void Draw(int quads) const
    {
        if (quads <= 0) {
            return;
        }
        g_Device.SetStreamSource(vertices, sizeof(Vertex));
        g_Device.SetIndices(indices);
        g_pDirect3DDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(quads * 4), 0,
                                                static_cast<UINT>(quads * 2));
    }
};

// Locks both buffers of a pair whole for writing; unlocks them when it goes.
class PairLock {
public:
    PairLock(IDirect3DVertexBuffer9* vertices, IDirect3DIndexBuffer9* indices) : m_vb(vertices), m_ib(indices)
    {
        void* v = nullptr;
        void* i = nullptr;
        if (FAILED(m_vb->Lock(0, 0, &v, 0))) {
            return;
        }
        if (FAILED(m_ib->Lock(0, 0, &i, 0))) {
            m_vb->Unlock();
            return;
        }
        m_vertices = static_cast<Vertex*>(v);
        m_indices = static_cast<WORD*>(i);
    }
    ~PairLock()
    {
        if (m_vertices != nullptr) {
            m_ib->Unlock();
            m_vb->Unlock();
        }
    }
    PairLock(const PairLock&) = delete;
    PairLock& operator=(const PairLock&) = delete;

    bool Ok() const { return m_vertices != nullptr; }
    Vertex* Vertices() const { return m_vertices; }
    WORD* Indices() const { return m_indices; }

private:
    IDirect3DVertexBuffer9* m_vb;
    IDirect3DIndexBuffer9* m_ib;
    Vertex* m_vertices = nullptr;
    WORD* m_indices = nullptr;
};

} // namespace QuorGameEngine::EffectQuads
