// Textures and buffers whose contents live in memory. Every lock hands out this copy, so
// any buffer can be read back, write-only ones included; the GL device derives from
// these and uploads what an unlock changed.
#pragma once

#include <cstddef>
#include <vector>

#include "Formats.h"
#include "RefCounted.h"

namespace d3d9 {

class MemoryTexture : public RefCounted<IDirect3DTexture9> {
public:
    struct Level {
        UINT width = 0;
        UINT height = 0;
        UINT pitch = 0;
        std::vector<std::byte> bytes;
        bool locked = false;
        bool readOnly = false;
    };

    // Levels 0 makes a full chain; false for sizes or formats the device refuses.
    static bool Acceptable(UINT width, UINT height, D3DFORMAT format);
    MemoryTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_levels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    D3DFORMAT Format() const { return m_format; }
    DWORD Usage() const { return m_usage; }
    const Level& LevelData(UINT level) const { return m_levels[level]; }

protected:
    // A level's contents changed (after an unlock that could write).
    virtual void OnLevelChanged(UINT level) { (void)level; }

private:
    DWORD m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    std::vector<Level> m_levels;
};

// The memory of a buffer with nested locks; reports the span written since the first lock.
class BufferMemory {
public:
    explicit BufferMemory(UINT length) : m_bytes(length) {}
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    // True when the last unlock closed a lock that could write; the span is then valid.
    HRESULT Unlock(bool* changed);
    UINT DirtyBegin() const { return m_dirtyBegin; }
    UINT DirtyEnd() const { return m_dirtyEnd; }
    const std::byte* Data() const { return m_bytes.data(); }
    UINT Size() const { return static_cast<UINT>(m_bytes.size()); }

private:
    std::vector<std::byte> m_bytes;
    int m_lockCount = 0;
    bool m_writing = false;
    UINT m_dirtyBegin = 0;
    UINT m_dirtyEnd = 0;
};

class MemoryVertexBuffer : public RefCounted<IDirect3DVertexBuffer9> {
public:
    MemoryVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
    const BufferMemory& Memory() const { return m_memory; }

protected:
    virtual void OnChanged(UINT begin, UINT end) { (void)begin, (void)end; }

private:
    BufferMemory m_memory;
    D3DVERTEXBUFFER_DESC m_desc;
};

class MemoryIndexBuffer : public RefCounted<IDirect3DIndexBuffer9> {
public:
    MemoryIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    const BufferMemory& Memory() const { return m_memory; }
    D3DFORMAT Format() const { return m_desc.Format; }

protected:
    virtual void OnChanged(UINT begin, UINT end) { (void)begin, (void)end; }

private:
    BufferMemory m_memory;
    D3DINDEXBUFFER_DESC m_desc;
};

} // namespace d3d9
