// The D3DX 9 texture calls the engine makes: image information and textures from image files
// in memory (BMP, TGA, PNG, JPEG and DDS), texture size requirements, surfaces filled from
// pixels in memory, and surfaces saved as image files. A texture keeps the file's own format
// when the device offers it; other formats become X8R8G8B8 or A8R8G8B8, as alpha requires.
#pragma once

#include "d3d9/D3D9.h"

// Formats that image files report but the device does not offer.
inline constexpr D3DFORMAT D3DFMT_P8 = static_cast<D3DFORMAT>(41);
inline constexpr D3DFORMAT D3DFMT_L8 = static_cast<D3DFORMAT>(50);
inline constexpr D3DFORMAT D3DFMT_A8L8 = static_cast<D3DFORMAT>(51);

inline constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);

inline constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
inline constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;

// Filters: the low byte picks the kind; higher flag bits (mirroring, dithering) are accepted
// and ignored. Triangle and box filters resize as linear does.
inline constexpr DWORD D3DX_FILTER_NONE = 1;
inline constexpr DWORD D3DX_FILTER_POINT = 2;
inline constexpr DWORD D3DX_FILTER_LINEAR = 3;
inline constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
inline constexpr DWORD D3DX_FILTER_BOX = 5;

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

// Entries of a palettised image; the flags byte is the entry's alpha.
struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info);

// width, height: 0 or D3DX_DEFAULT(_NONPOW2) take the image's size; other sizes are reached
// with filter. mipLevels 0 or D3DX_DEFAULT make a full chain, each level made from the first
// with mipFilter. format D3DFMT_UNKNOWN takes the image's format. A non-zero colorKey (all 32
// bits compared) turns those texels into transparent black. palette is not written: palettised
// images become 32-bit textures.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* sourceInfo, void* palette, IDirect3DTexture9** texture);

// Corrects a texture request to what the device accepts (null pointers are left alone):
// a size of 0 becomes 1; D3DX_DEFAULT for both sides gives 256, for one side the other's
// size; sizes are rounded up to powers of two where the device's caps demand it, squared for
// a square-only device and cut to its largest texture; levels 0 or D3DX_DEFAULT become the
// full chain and are at most the full chain; D3DFMT_UNKNOWN becomes A8R8G8B8 and a format
// the device does not offer the nearest one it offers with the same alpha (render targets
// are A8R8G8B8 or X8R8G8B8). D3DERR_NOTAVAILABLE for a format with no such neighbour.
HRESULT D3DXCheckTextureRequirements(IDirect3DDevice9* device, UINT* width, UINT* height, UINT* mipLevels, DWORD usage,
                                     D3DFORMAT* format, D3DPOOL pool);

// Fills destRect of the surface (null: all of it) from the pixels of sourceRect (required)
// of an image in memory whose top-left pixel is at source, rows sourcePitch bytes apart.
// Source and surface formats: the 16- and 32-bit colour formats, plus R8G8B8, L8 and A8L8 as
// source. Differing rectangle sizes are resized with filter; D3DX_FILTER_NONE copies the
// overlap and leaves the rest transparent black. A non-zero colorKey (32-bit ARGB, compared
// after widening the source texel) turns matching texels into transparent black before
// filtering. Palettes are not used. D3DERR_INVALIDCALL for null arguments, rectangles that are
// empty, outside the surface or (in the source) beyond 8192 texels, a pitch shorter than the
// source rectangle's right edge, or formats outside that set.
HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface9* destSurface, const PALETTEENTRY* destPalette, const RECT* destRect,
                                  const void* source, D3DFORMAT sourceFormat, UINT sourcePitch,
                                  const PALETTEENTRY* sourcePalette, const RECT* sourceRect, DWORD filter,
                                  D3DCOLOR colorKey);

// Writes rect of the surface (null: all of it) to the file as BMP, JPEG (quality 90), TGA or
// PNG; PNG and TGA keep the alpha of formats that have one. The path is a Windows path.
// D3DERR_INVALIDCALL for null arguments, another file format, a bad rectangle, a surface that
// cannot be read, or a file that cannot be written (a partly written file is removed).
HRESULT D3DXSaveSurfaceToFileA(const char* path, D3DXIMAGE_FILEFORMAT fileFormat, IDirect3DSurface9* surface,
                               const PALETTEENTRY* palette, const RECT* rect);
