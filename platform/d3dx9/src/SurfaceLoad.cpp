// Surfaces filled from pixels in memory, resized and converted on the way.
#include "Filters.h"
#include "SurfaceAccess.h"
#include "d3dx9/D3DX9Tex.h"

using namespace d3dx9;
using namespace d3dx9_detail;

namespace {

// Source formats beyond the surface formats: those without a palette.
ImageFormat SourceFormat(D3DFORMAT format)
{
    // On top of the surface formats, this accepts 24-bit and luminance sources. P8 stays Unknown,
    // so a paletted source is refused.
    const auto image = static_cast<ImageFormat>(format);
    switch (image) {
    case ImageFormat::R8G8B8:
    case ImageFormat::L8:
    case ImageFormat::A8L8: return image;
    default: return SurfaceFormat(format);
    }
}

} // namespace

HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface9* destSurface, const PALETTEENTRY* /*destPalette*/,
                                  const RECT* destRect, const void* source, D3DFORMAT sourceFormat, UINT sourcePitch,
                                  const PALETTEENTRY* /*sourcePalette*/, const RECT* sourceRect, DWORD filter,
                                  D3DCOLOR colorKey)
{
    // Palettes are ignored, and a source rectangle is required.
    if (destSurface == nullptr || source == nullptr || sourceRect == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    const ImageFormat from = SourceFormat(sourceFormat);
    ResizeFilter resize{};
    if (from == ImageFormat::Unknown || !ResizeFilterOf(filter, resize)) {
        return D3DERR_INVALIDCALL;
    }
    const RECT& s = *sourceRect;
    // The pitch must cover bytes up to the rectangle's right edge, measured from the row start and
    // not from left.
    if (!RectInside(s, kMaxImageSide, kMaxImageSide) ||
        static_cast<std::uint64_t>(sourcePitch) < static_cast<std::uint64_t>(s.right) * FormatUnitBytes(from)) {
        return D3DERR_INVALIDCALL;
    }

    D3DSURFACE_DESC desc{};
    if (FAILED(destSurface->GetDesc(&desc))) {
        return D3DERR_INVALIDCALL;
    }
    const ImageFormat to = SurfaceFormat(desc.Format);
    // Without a destination rectangle the whole surface is written.
    const RECT d =
        destRect != nullptr ? *destRect : RECT{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    if (to == ImageFormat::Unknown || !RectInside(d, desc.Width, desc.Height)) {
        return D3DERR_INVALIDCALL;
    }

    const auto sourceWidth = static_cast<std::uint32_t>(s.right - s.left);
    const auto sourceHeight = static_cast<std::uint32_t>(s.bottom - s.top);
    const auto* first = static_cast<const std::uint8_t*>(source) + static_cast<std::size_t>(sourcePitch) * s.top +
                        static_cast<std::size_t>(s.left) * FormatUnitBytes(from);
    ArgbImage pixels;
    DecodeRows(first, sourcePitch, from, sourceWidth, sourceHeight, pixels);
    // A colour key of 0 means no keying.
    if (colorKey != 0) {
        ApplyColorKey(pixels, colorKey);
    }
    const auto width = static_cast<std::uint32_t>(d.right - d.left);
    const auto height = static_cast<std::uint32_t>(d.bottom - d.top);
    // When the sizes match, no resize happens, so the filter has no effect.
    const bool sameSize = width == sourceWidth && height == sourceHeight;
    ArgbImage resized;
    if (!sameSize) {
        ResizeImage(pixels, width, height, resize, resized);
    }
    const ArgbImage& written = sameSize ? pixels : resized;

    // Only the destination rectangle is locked, and the lock is released when the function
    // returns.
    const SurfaceLock lock(destSurface, d, 0);
    if (FAILED(lock.Result())) {
        return lock.Result();
    }
    EncodeRows(written, to, lock.Bits(), lock.Pitch());
    return D3D_OK;
}
