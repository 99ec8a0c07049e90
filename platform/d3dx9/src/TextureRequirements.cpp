// Texture requests corrected to what the device accepts.
#include "d3dx9/TextureRequirements.h"

#include <algorithm>
#include <bit>

#include "d3dx9/D3DX9Tex.h"
#include "d3dx9/Image.h"

namespace d3dx9 {

namespace {

// Used when both sides are left to default.
constexpr UINT kDefaultSide = 256;

// Zero counts as no default here; the max(1u, ...) below turns a zero side into 1.
bool IsDefault(UINT side)
{
    return side == D3DX_DEFAULT || side == D3DX_DEFAULT_NONPOW2;
}

// The side a largest-texture cap allows; a cap of 0 means none was given.
UINT CapSide(UINT side, DWORD cap)
{
    return cap == 0 ? side : std::min<UINT>(side, cap);
}

// The largest power of two not above value (value > 0).
UINT PowerOfTwoFloor(UINT value)
{
    // e.g. 1000 gives 512; bit_floor(0) would give 0, so callers pass only sides of 1 or more.
    return std::bit_floor(value);
}

UINT PowerOfTwoCeil(UINT value)
{
    // Values above 2^31 are clamped because their next power of two does not fit a UINT; e.g. 300
    // gives 512.
    return value > (1u << 31) ? (1u << 31) : std::bit_ceil(value);
}

// Render targets are limited to the two 32-bit formats, chosen by alpha, e.g. a format with alpha
// becomes A8R8G8B8; every other colour format goes through RequiredFormat.
HRESULT AdjustFormat(DWORD usage, D3DFORMAT& format)
{
    if (format == D3DFMT_UNKNOWN || static_cast<DWORD>(format) == D3DX_DEFAULT) {
        format = D3DFMT_A8R8G8B8;
        return D3D_OK;
    }
    const auto requested = static_cast<ImageFormat>(format);
    if (FormatUnitBytes(requested) == 0) {
        return D3DERR_NOTAVAILABLE; // a depth, index or unknown format: no colour neighbour
    }
    if ((usage & D3DUSAGE_RENDERTARGET) != 0) {
        if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) {
            format = HasAlpha(requested) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        }
        return D3D_OK;
    }
    format = static_cast<D3DFORMAT>(RequiredFormat(requested));
    return D3D_OK;
}

} // namespace

UINT MipLevelsFor(UINT width, UINT height, UINT requested)
{
    // The full chain length is the bit width of the longer side, e.g. 256x64 gives 9 levels; the
    // 1u makes 0x0 give 1.
    const auto chain = static_cast<UINT>(std::bit_width(std::max({width, height, 1u})));
    // A requested count above the chain is cut to it, e.g. 12 for 256x64 gives 9.
    return (requested == 0 || requested == D3DX_DEFAULT) ? chain : std::min(requested, chain);
}

// Null pointers are skipped, and the outputs are written only after the format check passes, so a
// format failure leaves every output unchanged.
HRESULT AdjustTextureRequest(const D3DCAPS9& caps, UINT* width, UINT* height, UINT* mipLevels, DWORD usage,
                             D3DFORMAT* format)
{
    UINT w = width != nullptr ? *width : D3DX_DEFAULT;
    UINT h = height != nullptr ? *height : D3DX_DEFAULT;
    if (IsDefault(w) && IsDefault(h)) {
        w = h = kDefaultSide;
    } else if (IsDefault(w)) {
        w = h;
    } else if (IsDefault(h)) {
        h = w;
    }
    w = std::max(1u, w);
    h = std::max(1u, h);

    // A null mipLevels counts as one level, which lets conditional non-power-of-two devices keep
    // the size.
    const UINT levels = mipLevels != nullptr ? *mipLevels : 1;
    const bool conditional = (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0;
    // Conditional devices take other sizes for textures without mipmaps.
    const bool powerOfTwo = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0 && !(conditional && levels == 1);
    if (powerOfTwo) {
        // Rounding up comes before the caps and rounding down after them, e.g. 300 with cap 400
        // becomes 512, then 400, then 256.
        w = PowerOfTwoCeil(w);
        h = PowerOfTwoCeil(h);
    }
    if ((caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0) {
        // Square devices first take the larger side so the image fits; after the caps, the smaller
        // side is taken so neither cap is exceeded.
        w = h = std::max(w, h);
    }
    w = CapSide(w, caps.MaxTextureWidth);
    h = CapSide(h, caps.MaxTextureHeight);
    if (powerOfTwo) {
        w = PowerOfTwoFloor(w); // a cap that is no power of two itself
        h = PowerOfTwoFloor(h);
    }
    if ((caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0) {
        w = h = std::min(w, h);
    }

    D3DFORMAT corrected = format != nullptr ? *format : D3DFMT_A8R8G8B8;
    if (format != nullptr) {
        const HRESULT hr = AdjustFormat(usage, corrected);
        if (FAILED(hr)) {
            return hr;
        }
    }

    if (width != nullptr) {
        *width = w;
    }
    if (height != nullptr) {
        *height = h;
    }
    if (mipLevels != nullptr) {
        *mipLevels = MipLevelsFor(w, h, levels);
    }
    if (format != nullptr) {
        *format = corrected;
    }
    return D3D_OK;
}

} // namespace d3dx9

// Reads the device caps and hands them to AdjustTextureRequest; pool is ignored.
HRESULT D3DXCheckTextureRequirements(IDirect3DDevice9* device, UINT* width, UINT* height, UINT* mipLevels, DWORD usage,
                                     D3DFORMAT* format, D3DPOOL /*pool*/)
{
    if (device == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    D3DCAPS9 caps{};
    const HRESULT hr = device->GetDeviceCaps(&caps);
    if (FAILED(hr)) {
        return hr;
    }
    return d3dx9::AdjustTextureRequest(caps, width, height, mipLevels, usage, format);
}
