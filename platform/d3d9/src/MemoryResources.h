// Textures and buffers whose contents live in memory. Every lock hands out this copy, so
// any buffer can be read back, write-only ones included; the GL device derives from
// these and uploads what an unlock changed.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "Formats.h"
#include "RefCounted.h"

namespace d3d9_detail {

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
    // Render targets are 32-bit textures of the default pool; depth textures are not offered.
    static bool AcceptableUsage(DWORD usage, D3DFORMAT format, D3DPOOL pool);
    MemoryTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_levels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    D3DFORMAT Format() const { return m_format; }
    DWORD Usage() const { return m_usage; }
    D3DPOOL Pool() const { return m_pool; }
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

// One level of a texture seen as a surface; keeps its texture alive.
class TextureLevelSurface final : public RefCounted<IDirect3DSurface9> {
public:
    TextureLevelSurface(MemoryTexture* texture, UINT level) : m_level(level) { m_texture.Share(texture); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override { return m_texture->GetLevelDesc(m_level, desc); }
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override
    {
        return m_texture->LockRect(m_level, locked, rect, flags);
    }
    HRESULT UnlockRect() override { return m_texture->UnlockRect(m_level); }

    MemoryTexture* Texture() const { return m_texture.Get(); }
    UINT Level() const { return m_level; }
    bool IsRenderTarget() const { return (m_texture->Usage() & D3DUSAGE_RENDERTARGET) != 0; }

private:
    ComRef<MemoryTexture> m_texture;
    UINT m_level;
};

// A surface of its own: a depth buffer, an off-screen plain surface or a stand-in back buffer.
// Only lockable ones hold memory.
class MemorySurface : public RefCounted<IDirect3DSurface9> {
public:
    MemorySurface(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool, bool lockable);
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    const D3DSURFACE_DESC& Desc() const { return m_desc; }

private:
    D3DSURFACE_DESC m_desc;
    UINT m_pitch = 0;
    std::vector<std::byte> m_bytes;
    bool m_lockable;
    bool m_locked = false;
};

bool IsDepthFormat(D3DFORMAT format);
// D3DERR_INVALIDCALL for a depth surface the devices cannot make, else D3D_OK.
HRESULT CheckDepthSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample);
// A lockable surface of a texture format in any pool but MANAGED, which surfaces do not have.
HRESULT MakeOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, IDirect3DSurface9** surface);
// The destination of GetRenderTargetData: a SYSTEMMEM surface of the target's size and format.
HRESULT CheckRenderTargetCopy(IDirect3DSurface9* target, IDirect3DSurface9* destination);
// Copies rows of a target, top row first, into the (checked) destination.
HRESULT WriteSurfaceRows(IDirect3DSurface9* destination, const std::byte* rows, UINT pitch);
// The byte offset of a rectangle's first pixel, or false for a rectangle outside the size.
bool RectOffset(const RECT* rect, UINT width, UINT height, D3DFORMAT format, UINT pitch, std::size_t& offset);

// The memory of a buffer with nested locks; reports the span written since the first lock.
// The bytes are made, zeroed, when first locked or read: the engine makes pools of buffers at
// start-up (the effects' alone 23 MB) that many runs never fill.
class BufferMemory {
public:
    explicit BufferMemory(UINT length) : m_length(length) {}
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    // True when the last unlock closed a lock that could write; the span is then valid.
    HRESULT Unlock(bool* changed);
    UINT DirtyBegin() const { return m_dirtyBegin; }
    UINT DirtyEnd() const { return m_dirtyEnd; }
    const std::byte* Data() const { return Bytes(); }
    UINT Size() const { return m_length; }

private:
    std::byte* Bytes() const
    {
        if (!m_bytes) {
            m_bytes = std::make_unique<std::byte[]>(m_length);
        }
        return m_bytes.get();
    }

    mutable std::unique_ptr<std::byte[]> m_bytes;
    UINT m_length;
    int m_lockCount = 0;
    bool m_writing = false;
    UINT m_dirtyBegin = 0;
    UINT m_dirtyEnd = 0;
};

// The buffers made here, found from a pointer that may be made up (the recording device's
// tests pass such pointers): null unless it is a live buffer of ours.
class MemoryVertexBuffer;
class MemoryIndexBuffer;
MemoryVertexBuffer* FindMemoryBuffer(IDirect3DVertexBuffer9* buffer);
MemoryIndexBuffer* FindMemoryBuffer(IDirect3DIndexBuffer9* buffer);

class MemoryVertexBuffer : public RefCounted<IDirect3DVertexBuffer9> {
public:
    MemoryVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~MemoryVertexBuffer() override;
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
    ~MemoryIndexBuffer() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    const BufferMemory& Memory() const { return m_memory; }
    D3DFORMAT Format() const { return m_desc.Format; }

    // The lowest and highest of count indices from start; false when they do not all lie in
    // the buffer. A span is scanned once and remembered until the contents change, so the
    // steady draws of static buffers cost a lookup.
    bool IndexBounds(UINT start, UINT count, UINT& lowest, UINT& highest);

protected:
    virtual void OnChanged(UINT begin, UINT end) { (void)begin, (void)end; }

private:
    struct Bounds {
        UINT start = 0;
        UINT count = 0;
        UINT lowest = 0;
        UINT highest = 0;
    };
    // A few spans: terrain and objects draw several ranges of one buffer per frame.
    static constexpr std::size_t kRememberedBounds = 4;

    BufferMemory m_memory;
    D3DINDEXBUFFER_DESC m_desc;
    std::array<Bounds, kRememberedBounds> m_bounds{};
    std::size_t m_boundsUsed = 0;
    std::size_t m_nextBounds = 0;
};

} // namespace d3d9_detail
