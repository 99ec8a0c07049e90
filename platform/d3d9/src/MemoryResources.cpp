/*
 * Keeps textures, surfaces and buffers in process memory, and every lock hands out a pointer into
 * that memory. Unlocks that could have written call OnLevelChanged or OnChanged, so a derived type
 * can act on the changed level or byte span. Buffers count nested locks and collect the union of
 * written spans in BufferMemory, whose bytes appear zeroed on first use. Each vertex and index
 * buffer enters a mutex-guarded set when made and leaves it when destroyed. This lets
 * FindMemoryBuffer turn an interface pointer back into its class only while it is one of these
 * live buffers.
 */
#include "MemoryResources.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace d3d9_detail {

namespace {

// Largest side shared by the texture, plain-surface and depth-surface checks.
inline constexpr UINT kMaxTextureSide = 8192;

} // namespace

bool MemoryTexture::Acceptable(UINT width, UINT height, D3DFORMAT format)
{
    return IsTextureFormat(format) && width > 0 && height > 0 && width <= kMaxTextureSide && height <= kMaxTextureSide;
}

bool MemoryTexture::AcceptableUsage(DWORD usage, D3DFORMAT format, D3DPOOL pool)
{
    if (usage & D3DUSAGE_DEPTHSTENCIL) {
        return false;
    }
    if (usage & D3DUSAGE_RENDERTARGET) {
        // A render target must be in the default pool and be A8R8G8B8 or X8R8G8B8. Usages without
        // either flag are accepted for any format and pool.
        return pool == D3DPOOL_DEFAULT && (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8);
    }
    return true;
}

bool IsDepthFormat(D3DFORMAT format)
{
    return format == D3DFMT_D16 || format == D3DFMT_D24S8;
}

HRESULT CheckDepthSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample)
{
    const bool size = width > 0 && height > 0 && width <= kMaxTextureSide && height <= kMaxTextureSide;
    // The conjunction is evaluated before the conditional, so all three conditions together choose
    // D3D_OK.
    return size && IsDepthFormat(format) && multiSample == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT MakeOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, IDirect3DSurface9** surface)
{
    if (surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *surface = nullptr;
    if (pool == D3DPOOL_MANAGED || !MemoryTexture::Acceptable(width, height, format)) {
        return D3DERR_INVALIDCALL;
    }
    *surface = new MemorySurface(width, height, format, 0, pool, true);
    return D3D_OK;
}

HRESULT CheckRenderTargetCopy(IDirect3DSurface9* target, IDirect3DSurface9* destination)
{
    D3DSURFACE_DESC from{};
    D3DSURFACE_DESC to{};
    if (target == nullptr || destination == nullptr || FAILED(target->GetDesc(&from)) ||
        FAILED(destination->GetDesc(&to))) {
        return D3DERR_INVALIDCALL;
    }
    // Only the destination's pool is checked. The source needs only the render-target usage, and
    // both must agree on format and size.
    const bool matches = (from.Usage & D3DUSAGE_RENDERTARGET) != 0 && to.Pool == D3DPOOL_SYSTEMMEM &&
                         to.Format == from.Format && to.Width == from.Width && to.Height == from.Height;
    return matches ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT WriteSurfaceRows(IDirect3DSurface9* destination, const std::byte* rows, UINT pitch)
{
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (FAILED(destination->GetDesc(&desc)) || FAILED(destination->LockRect(&locked, nullptr, 0))) {
        return D3DERR_INVALIDCALL;
    }
    // Each row copies the smaller of the source pitch and the destination's row bytes. Rows step
    // by the source pitch in rows and by the locked pitch in the destination, which may differ.
    const UINT bytes = std::min(pitch, RowPitch(desc.Format, desc.Width));
    auto* out = static_cast<std::byte*>(locked.pBits);
    for (UINT row = 0; row < RowCount(desc.Format, desc.Height); ++row) {
        std::copy_n(rows + static_cast<std::size_t>(row) * pitch, bytes,
                    out + static_cast<std::size_t>(row) * static_cast<std::size_t>(locked.Pitch));
    }
    // The result of the unlock becomes the result of the copy.
    return destination->UnlockRect();
}

bool RectOffset(const RECT* rect, UINT width, UINT height, D3DFORMAT format, UINT pitch, std::size_t& offset)
{
    offset = 0;
    if (rect == nullptr) {
        return true;
    }
    // right and bottom are exclusive, and empty or inverted rectangles are refused. For example,
    // in a 64x64 surface, {0,0,64,64} passes and {10,0,10,5} fails.
    if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(width) ||
        rect->bottom > static_cast<LONG>(height) || rect->left >= rect->right || rect->top >= rect->bottom) {
        return false;
    }
    const FormatInfo info = DescribeFormat(format);
    if (info.compressed) {
        // Compressed formats address 4x4 blocks, with pitch taken as the bytes of one row of
        // blocks. For example, top 8, left 12, pitch 256 and 8-byte blocks give 2*256 + 3*8 = 536.
        offset = static_cast<std::size_t>(rect->top / 4) * pitch +
                 static_cast<std::size_t>(rect->left / 4) * info.bytesPerBlock;
    } else {
        offset =
            static_cast<std::size_t>(rect->top) * pitch + static_cast<std::size_t>(rect->left) * info.bytesPerPixel;
    }
    return true;
}

MemoryTexture::MemoryTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_usage(usage),
      m_format(format),
      m_pool(pool)
{
    const UINT full = FullMipCount(width, height);
    // Levels of 0, or more than the full chain, become the full chain.
    const UINT count = (levels == 0 || levels > full) ? full : levels;
    m_levels.resize(count);
    for (UINT i = 0; i < count; ++i) {
        Level& level = m_levels[i];
        // Each side halves per level and stops at 1. For example, 256x64 at level 7 is 2x1.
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
    *desc = {m_format,
             D3DRTYPE_SURFACE,
             m_usage,
             m_pool,
             D3DMULTISAMPLE_NONE,
             0,
             m_levels[level].width,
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
    // Render targets live in the default pool, which cannot be locked: GetRenderTargetData reads them.
    if (level >= m_levels.size() || locked == nullptr || m_levels[level].locked ||
        (m_usage & D3DUSAGE_RENDERTARGET) != 0) {
        return D3DERR_INVALIDCALL;
    }
    Level& l = m_levels[level];
    std::size_t offset = 0;
    if (!RectOffset(rect, l.width, l.height, m_format, l.pitch, offset)) {
        return D3DERR_INVALIDCALL;
    }
    l.locked = true;
    // readOnly is recorded so that the matching unlock skips OnLevelChanged.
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

MemorySurface::MemorySurface(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool, bool lockable)
    : m_desc{format, D3DRTYPE_SURFACE, usage, pool, D3DMULTISAMPLE_NONE, 0, width, height},
      m_lockable(lockable)
{
    // A non-lockable surface allocates nothing and keeps pitch 0, and LockRect refuses it.
    if (m_lockable) {
        m_pitch = RowPitch(format, width);
        m_bytes.resize(LevelSize(format, width, height));
    }
}

HRESULT MemorySurface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *desc = m_desc;
    return D3D_OK;
}

// Lock flags are ignored, because surface unlocks notify no one.
HRESULT MemorySurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD)
{
    std::size_t offset = 0;
    if (!m_lockable || locked == nullptr || m_locked ||
        !RectOffset(rect, m_desc.Width, m_desc.Height, m_desc.Format, m_pitch, offset)) {
        return D3DERR_INVALIDCALL;
    }
    m_locked = true;
    locked->Pitch = static_cast<INT>(m_pitch);
    locked->pBits = m_bytes.data() + offset;
    return D3D_OK;
}

HRESULT MemorySurface::UnlockRect()
{
    if (!m_locked) {
        return D3DERR_INVALIDCALL;
    }
    m_locked = false;
    return D3D_OK;
}

HRESULT BufferMemory::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    const UINT length = Size();
    // offset may equal the length, and size 0 means up to the end. length - offset is only formed
    // once offset <= length, so it cannot wrap.
    if (data == nullptr || offset > length || (size != 0 && size > length - offset)) {
        return D3DERR_INVALIDCALL;
    }
    const UINT end = size == 0 ? length : offset + size;
    // Read-only locks leave the dirty span as it is.
    if ((flags & D3DLOCK_READONLY) == 0) {
        if (!m_writing) {
            // The first writing lock sets the span, and later writing locks widen it. For example,
            // writes to [0,16) then [64,80) give [0,80).
            m_dirtyBegin = offset;
            m_dirtyEnd = end;
            m_writing = true;
        } else {
            m_dirtyBegin = std::min(m_dirtyBegin, offset);
            m_dirtyEnd = std::max(m_dirtyEnd, end);
        }
    }
    // The count lets locks nest, and only the matching number of unlocks closes them.
    ++m_lockCount;
    *data = Bytes() + offset;
    return D3D_OK;
}

HRESULT BufferMemory::Unlock(bool* changed)
{
    *changed = false;
    if (m_lockCount == 0) {
        return D3DERR_INVALIDCALL;
    }
    // changed is reported once the outermost lock closes after some write, and only when the span
    // is non-empty. For example, a size-0 lock at offset == length yields false.
    if (--m_lockCount == 0 && m_writing) {
        m_writing = false;
        *changed = m_dirtyEnd > m_dirtyBegin;
    }
    return D3D_OK;
}

namespace {

// Every live buffer made here; buffers may be made and released on a loading thread.
struct LiveBuffers {
    std::mutex lock;
    std::unordered_set<const void*> buffers;
};
LiveBuffers& Live()
{
    // A function-local static, so the set exists before the first buffer registers it.
    static LiveBuffers live;
    return live;
}
void AddLive(const void* buffer)
{
    LiveBuffers& live = Live();
    const std::lock_guard guard(live.lock);
    live.buffers.insert(buffer);
}
void RemoveLive(const void* buffer)
{
    LiveBuffers& live = Live();
    const std::lock_guard guard(live.lock);
    live.buffers.erase(buffer);
}
bool IsLive(const void* buffer)
{
    LiveBuffers& live = Live();
    const std::lock_guard guard(live.lock);
    // Null is never live, even though the set is searched under the lock.
    return buffer != nullptr && live.buffers.contains(buffer);
}

} // namespace

MemoryVertexBuffer* FindMemoryBuffer(IDirect3DVertexBuffer9* buffer)
{
    // The cast is used only for pointers the set holds, which were registered in this same
    // interface form by the constructor.
    return IsLive(buffer) ? static_cast<MemoryVertexBuffer*>(buffer) : nullptr;
}

MemoryIndexBuffer* FindMemoryBuffer(IDirect3DIndexBuffer9* buffer)
{
    return IsLive(buffer) ? static_cast<MemoryIndexBuffer*>(buffer) : nullptr;
}

MemoryVertexBuffer::MemoryVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : m_memory(length),
      m_desc{D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf}
{
    // Registered as the interface pointer so that FindMemoryBuffer, which receives one, finds the
    // same address.
    AddLive(static_cast<IDirect3DVertexBuffer9*>(this));
}

MemoryVertexBuffer::~MemoryVertexBuffer()
{
    RemoveLive(static_cast<IDirect3DVertexBuffer9*>(this));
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
        // The span covers every write made since the outermost lock began.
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
    : m_memory(length),
      m_desc{format, D3DRTYPE_INDEXBUFFER, usage, pool, length}
{
    AddLive(static_cast<IDirect3DIndexBuffer9*>(this));
}

MemoryIndexBuffer::~MemoryIndexBuffer()
{
    RemoveLive(static_cast<IDirect3DIndexBuffer9*>(this));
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
        // Written indices may change any remembered span, so the whole cache is dropped.
        m_boundsUsed = 0;
        m_nextBounds = 0;
        OnChanged(m_memory.DirtyBegin(), m_memory.DirtyEnd());
    }
    return hr;
}

bool MemoryIndexBuffer::IndexBounds(UINT start, UINT count, UINT& lowest, UINT& highest)
{
    const std::size_t indexSize = m_desc.Format == D3DFMT_INDEX32 ? 4 : 2;
    // Checked in size_t so large start and count values do not wrap. For example, INDEX16 with
    // start 10 and count 5 needs 30 bytes.
    if ((static_cast<std::size_t>(start) + count) * indexSize > m_memory.Size()) {
        return false;
    }
    // Only an exact start and count pair is served from the cache.
    for (std::size_t i = 0; i < m_boundsUsed; ++i) {
        const Bounds& b = m_bounds[i];
        if (b.start == start && b.count == count) {
            lowest = b.lowest;
            highest = b.highest;
            return true;
        }
    }
    UINT low = 0xFFFFFFFFu;
    UINT high = 0;
    // Reading through memcpy avoids misaligned loads from the byte array. If the buffer was never
    // locked, Data allocates zeroed bytes.
    const std::byte* at = m_memory.Data() + static_cast<std::size_t>(start) * indexSize;
    for (UINT i = 0; i < count; ++i, at += indexSize) {
        UINT index = 0;
        if (indexSize == 4) {
            std::uint32_t value = 0;
            std::memcpy(&value, at, sizeof(value));
            index = value;
        } else {
            std::uint16_t value = 0;
            std::memcpy(&value, at, sizeof(value));
            index = value;
        }
        low = std::min(low, index);
        high = std::max(high, index);
    }
    // An empty span reports 0 for both bounds.
    if (count == 0) {
        low = 0;
    }
    // Entries are replaced in turn. m_boundsUsed grows to 4 and stays there, so after a fifth scan
    // next is 1 and slot 0 was overwritten.
    m_bounds[m_nextBounds] = {start, count, low, high};
    m_nextBounds = (m_nextBounds + 1) % kRememberedBounds;
    m_boundsUsed = std::max(m_boundsUsed, m_nextBounds == 0 ? kRememberedBounds : m_nextBounds);
    lowest = low;
    highest = high;
    return true;
}

HRESULT MemoryIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *desc = m_desc;
    return D3D_OK;
}

} // namespace d3d9_detail
