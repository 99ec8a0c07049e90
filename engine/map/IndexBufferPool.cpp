#include "QuorGameEngine/IndexBufferPool.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine::Map {

CIndexBufferPool::CIndexBufferPool(std::size_t capacity) : m_nCapacity(capacity)
{
    m_Kept.reserve(capacity);
}

// As the blocks' own destructors do, the buffers still kept at exit are given back here.
CIndexBufferPool::~CIndexBufferPool()
{
    Clear();
}

IDirect3DIndexBuffer9* CIndexBufferPool::Take(UINT length, DWORD pool)
{
    if (m_pDevice != g_pDirect3DDevice) {
        Clear();
    }
    // The latest given first: cells alike give buffers alike, so the search is short.
    for (std::size_t i = m_Kept.size(); i-- > 0;) {
        if (m_Kept[i].nLength == length && m_Kept[i].dwPool == pool) {
            IDirect3DIndexBuffer9* buffer = m_Kept[i].pBuffer;
            m_Kept[i] = m_Kept.back();
            m_Kept.pop_back();
            return buffer;
        }
    }
    IDirect3DIndexBuffer9* buffer = nullptr;
    if (g_pDirect3DDevice == nullptr || FAILED(g_pDirect3DDevice->CreateIndexBuffer(
                                            length, 0, D3DFMT_INDEX16, static_cast<D3DPOOL>(pool), &buffer, nullptr))) {
        return nullptr;
    }
    return buffer;
}

void CIndexBufferPool::Give(IDirect3DIndexBuffer9* buffer, UINT length, DWORD pool)
{
    if (buffer == nullptr) {
        return;
    }
    if (m_pDevice != g_pDirect3DDevice) {
        Clear();
    }
    if (m_Kept.size() >= m_nCapacity) {
        buffer->Release();
        return;
    }
    m_pDevice = g_pDirect3DDevice;
    m_Kept.push_back({buffer, length, pool});
}

void CIndexBufferPool::Clear()
{
    for (const sKept& kept : m_Kept) {
        kept.pBuffer->Release();
    }
    m_Kept.clear();
    m_pDevice = nullptr;
}

} // namespace QuorGameEngine::Map
