// The whole texture path over arbitrary bytes: every format the loader reads (BMP with its
// run-length variants, TGA, PNG, JPEG, DDS), decoded into a texture of the recording device.
#include <cstddef>
#include <cstdint>

#include "d3d9/RecordingDevice.h"
#include "d3dx9/D3DX9Tex.h"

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
    IDirect3DTexture9* texture = nullptr;
    if (SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(&device, data, static_cast<UINT>(size), 0, 0, 1, 0,
                                                      D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                      D3DX_FILTER_NONE, 0, nullptr, nullptr, &texture))) {
        texture->Release();
    }
    return 0;
}
