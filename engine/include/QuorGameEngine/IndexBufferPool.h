// Index buffers of map cells that left view, kept for the cells that come into view next: a
// camera moving across the map then makes no new buffers once the first cells have gone by.
// Every buffer here is a 16-bit index buffer; they are matched by length in bytes and memory pool
// (a D3DPOOL value).
#pragma once

#include <cstddef>
#include <vector>

#include "win32/Types.h"

class IDirect3DDevice9;
class IDirect3DIndexBuffer9;

namespace QuorGameEngine::Map {

class CIndexBufferPool {
public:
    // Holds at most `capacity` buffers; a buffer given past that is released.
    explicit CIndexBufferPool(std::size_t capacity);
    // Releases what is still kept; the renderer's Release clears the pool while the device is there.
    ~CIndexBufferPool();
    CIndexBufferPool(const CIndexBufferPool&) = delete;
    CIndexBufferPool& operator=(const CIndexBufferPool&) = delete;

    // A kept buffer of `length` bytes, or a new one from the current device; null when none can
    // be made. The caller owns it and writes it whole. Buffers kept from another device are
    // released first.
    IDirect3DIndexBuffer9* Take(UINT length, DWORD pool);
    // Keeps `buffer` of `length` bytes for a later Take, or releases it when the pool is full.
    void Give(IDirect3DIndexBuffer9* buffer, UINT length, DWORD pool);
    // Releases every kept buffer.
    void Clear();

    std::size_t GetCount() const { return m_Kept.size(); }
    std::size_t GetCapacity() const { return m_nCapacity; }

private:
    struct sKept {
        IDirect3DIndexBuffer9* pBuffer;
        UINT nLength;
        DWORD dwPool;
    };
    std::vector<sKept> m_Kept;
    std::size_t m_nCapacity;
    IDirect3DDevice9* m_pDevice = nullptr; // the one the kept buffers came from
};

} // namespace QuorGameEngine::Map
