// The whole texture path over arbitrary bytes: every format the loader reads (BMP with its
// run-length variants, TGA, PNG, JPEG, DDS), decoded into a texture of the recording device as
// the program loads it: as stored; from a package at the size the texture quality clamps it to,
// resized linearly, and at full size; and as a guild mark, with the file's mip levels, an alpha
// channel and the magenta colour key. The texture quality (0 to 4) comes from the input's
// length, so that the seeds keep their bytes.
#include <cstddef>
#include <cstdint>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "d3d9/RecordingDevice.h"
#include "d3dx9/D3DX9Tex.h"

namespace {

// The guild marks' transparent colour.
constexpr D3DCOLOR kColourKey = 0xFFFF00FF;

struct Load {
    UINT width;
    UINT height;
    UINT mipLevels;
    D3DFORMAT format;
    D3DPOOL pool;
    DWORD filter;
    DWORD mipFilter;
    D3DCOLOR colourKey;
};

void Create(IDirect3DDevice9* device, const std::uint8_t* data, std::size_t size, const Load& load)
{
    IDirect3DTexture9* texture = nullptr;
    if (SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(device, data, static_cast<UINT>(size), load.width, load.height,
                                                      load.mipLevels, 0, load.format, load.pool, load.filter,
                                                      load.mipFilter, load.colourKey, nullptr, nullptr, &texture))) {
        if (texture == nullptr)
            __builtin_trap(); // success hands out a texture
        texture->Release();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static RecordingDevice device;
    D3DXIMAGE_INFO info{};
    if (FAILED(D3DXGetImageInfoFromFileInMemory(data, static_cast<UINT>(size), &info))) {
        return 0;
    }
    // Large pictures only cost time: their sides were already checked against the limit.
    if (static_cast<std::size_t>(info.Width) * info.Height > 1u << 20) {
        return 0;
    }
    QuorGameEngine::g_EngineInfo.wTextureQuality = static_cast<WORD>(size % 5);
    DWORD clampedWidth = 0;
    DWORD clampedHeight = 0;
    QuorGameEngine::ClampTextureSize(clampedWidth, clampedHeight, info.Width, info.Height);
    const D3DFORMAT markFormat =
        info.Format == D3DFMT_R8G8B8 || info.Format == D3DFMT_X8R8G8B8 ? D3DFMT_A8R8G8B8 : info.Format;
    const Load loads[] = {
        {0, 0, 1, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0},
        {clampedWidth, clampedHeight, 1, info.Format, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0},
        {info.Width, info.Height, 1, info.Format, D3DPOOL_DEFAULT, D3DX_FILTER_POINT, D3DX_FILTER_LINEAR, 0},
        {info.Width, info.Height, info.MipLevels, markFormat, D3DPOOL_MANAGED, D3DX_FILTER_POINT, D3DX_FILTER_LINEAR,
         kColourKey},
    };
    for (const Load& load : loads)
        Create(&device, data, size, load);
    device.ClearCalls();
    return 0;
}
