// The D3DX 9 texture calls the engine makes: image information and textures from image files
// in memory (BMP, TGA, PNG, JPEG and DDS). A texture keeps the file's own format when the
// device offers it; other formats become X8R8G8B8 or A8R8G8B8, as alpha requires.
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
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* sourceInfo, void* palette, IDirect3DTexture9** texture);
