// What the surface calls share: a surface's format as ours, rectangle checks, and a lock
// that is undone when it goes.
#pragma once

#include <cstdint>

#include "d3d9/D3D9.h"
#include "d3dx9/Image.h"

namespace d3dx9_detail {

// The uncompressed colour formats a surface call reads or writes; Unknown for others.
inline d3dx9::ImageFormat SurfaceFormat(D3DFORMAT format)
{
    const auto image = static_cast<d3dx9::ImageFormat>(format);
    return (d3dx9::IsTextureFormat(image) && !d3dx9::IsCompressed(image)) ? image : d3dx9::ImageFormat::Unknown;
}

// A non-empty rectangle with its corners at or inside (0, 0)-(width, height).
inline bool RectInside(const RECT& rect, std::uint32_t width, std::uint32_t height)
{
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           static_cast<std::int64_t>(rect.right) <= width && static_cast<std::int64_t>(rect.bottom) <= height;
}

class SurfaceLock {
public:
    SurfaceLock(IDirect3DSurface9* surface, const RECT& rect, DWORD flags) : m_surface(surface)
    {
        m_result = surface->LockRect(&m_locked, &rect, flags);
    }
    ~SurfaceLock()
    {
        if (SUCCEEDED(m_result)) {
            m_surface->UnlockRect();
        }
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

    HRESULT Result() const { return m_result; }
    std::uint8_t* Bits() const { return static_cast<std::uint8_t*>(m_locked.pBits); }
    std::size_t Pitch() const { return static_cast<std::size_t>(m_locked.Pitch); }

private:
    IDirect3DSurface9* m_surface;
    D3DLOCKED_RECT m_locked{};
    HRESULT m_result;
};

} // namespace d3dx9_detail
