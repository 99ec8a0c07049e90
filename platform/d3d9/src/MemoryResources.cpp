#include "MemoryResources.h"

#include <algorithm>

namespace d3d9 {

namespace {

inline constexpr UINT kMaxTextureSide = 8192;

// One level of a texture seen as a surface; keeps its texture alive.
class TextureLevelSurface final : public RefCounted<IDirect3DSurface9> {
public:
    TextureLevelSurface(IDirect3DTexture9* texture, UINT level) : m_level(level) { m_texture.Share(texture); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override { return m_texture->GetLevelDesc(m_level, desc); }
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override
    {
        return m_texture->LockRect(m_level, locked, rect, flags);
    }
    HRESULT UnlockRect() override { return m_texture->UnlockRect(m_level); }

private:
    ComRef<IDirect3DTexture9> m_texture;
    UINT m_level;
};

} // namespace

bool MemoryTexture::Acceptable(UINT width, UINT height, D3DFORMAT format)
{
    return IsTextureFormat(format) && width > 0 && height > 0 && width <= kMaxTextureSide &&
           height <= kMaxTextureSide;
}

MemoryTexture::MemoryTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_usage(usage), m_format(format), m_pool(pool)
{
    const UINT full = FullMipCount(width, height);
    const UINT count = (levels == 0 || levels > full) ? full : levels;
    m_levels.resize(count);
    for (UINT i = 0; i < count; ++i) {
        Level& level = m_levels[i];
        level.width = std::max(1u, width >> i);
        level.height = std::max(1u, height >> i);
        level.pitch = RowPitch(format, level.width);
        level.bytes.resize(LevelSize(format, level.width, level.height));
    }
}

HRESULT MemoryTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= m_levels.size() || desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *desc = {m_format, D3DRTYPE_SURFACE, m_usage, m_pool, D3DMULTISAMPLE_NONE, 0, m_levels[level].width,
             m_levels[level].height};
    return D3D_OK;
}

HRESULT MemoryTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (level >= m_levels.size() || surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *surface = new TextureLevelSurface(this, level);
    return D3D_OK;
}

HRESULT MemoryTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (level >= m_levels.size() || locked == nullptr || m_levels[level].locked) {
        return D3DERR_INVALIDCALL;
    }
    Level& l = m_levels[level];
    std::size_t offset = 0;
    if (rect != nullptr) {
        if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(l.width) ||
            rect->bottom > static_cast<LONG>(l.height) || rect->left >= rect->right || rect->top >= rect->bottom) {
            return D3DERR_INVALIDCALL;
        }
        const FormatInfo info = DescribeFormat(m_format);
        if (info.compressed) {
            offset = static_cast<std::size_t>(rect->top / 4) * l.pitch +
                     static_cast<std::size_t>(rect->left / 4) * info.bytesPerBlock;
        } else {
            offset = static_cast<std::size_t>(rect->top) * l.pitch +
                     static_cast<std::size_t>(rect->left) * info.bytesPerPixel;
        }
    }
    l.locked = true;
    l.readOnly = (flags & D3DLOCK_READONLY) != 0;
    locked->Pitch = static_cast<INT>(l.pitch);
    locked->pBits = l.bytes.data() + offset;
    return D3D_OK;
}

HRESULT MemoryTexture::UnlockRect(UINT level)
{
    if (level >= m_levels.size() || !m_levels[level].locked) {
        return D3DERR_INVALIDCALL;
    }
    m_levels[level].locked = false;
    if (!m_levels[level].readOnly) {
        OnLevelChanged(level);
    }
    return D3D_OK;
}

HRESULT BufferMemory::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    const UINT length = Size();
    if (data == nullptr || offset > length || (size != 0 && size > length - offset)) {
        return D3DERR_INVALIDCALL;
    }
    const UINT end = size == 0 ? length : offset + size;
    if ((flags & D3DLOCK_READONLY) == 0) {
        if (!m_writing) {
            m_dirtyBegin = offset;
            m_dirtyEnd = end;
            m_writing = true;
        } else {
            m_dirtyBegin = std::min(m_dirtyBegin, offset);
            m_dirtyEnd = std::max(m_dirtyEnd, end);
        }
    }
    ++m_lockCount;
    *data = m_bytes.data() + offset;
    return D3D_OK;
}

HRESULT BufferMemory::Unlock(bool* changed)
{
    *changed = false;
    if (m_lockCount == 0) {
        return D3DERR_INVALIDCALL;
    }
    if (--m_lockCount == 0 && m_writing) {
        m_writing = false;
        *changed = m_dirtyEnd > m_dirtyBegin;
    }
    return D3D_OK;
}

MemoryVertexBuffer::MemoryVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : m_memory(length), m_desc{D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf}
{
}

HRESULT MemoryVertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    return m_memory.Lock(offset, size, data, flags);
}

HRESULT MemoryVertexBuffer::Unlock()
{
    bool changed = false;
    const HRESULT hr = m_memory.Unlock(&changed);
    if (changed) {
        OnChanged(m_memory.DirtyBegin(), m_memory.DirtyEnd());
    }
    return hr;
}

HRESULT MemoryVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *desc = m_desc;
    return D3D_OK;
}

MemoryIndexBuffer::MemoryIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_memory(length), m_desc{format, D3DRTYPE_INDEXBUFFER, usage, pool, length}
{
}

HRESULT MemoryIndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    return m_memory.Lock(offset, size, data, flags);
}

HRESULT MemoryIndexBuffer::Unlock()
{
    bool changed = false;
    const HRESULT hr = m_memory.Unlock(&changed);
    if (changed) {
        OnChanged(m_memory.DirtyBegin(), m_memory.DirtyEnd());
    }
    return hr;
}

HRESULT MemoryIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *desc = m_desc;
    return D3D_OK;
}

} // namespace d3d9
