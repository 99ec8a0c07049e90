/*
 * Records the encoded picture bytes passed to D3DXCreateTextureFromFileInMemoryEx. The definition
 * below is found before the library's; it copies its input into g_pictures while noting is on,
 * then calls the library's own function, found by dlsym with RTLD_NEXT. StartNotingPictures
 * empties the list and turns noting on, and StopNotingPictures turns it off and moves the list
 * out. One mutex guards both the flag and the list, and it is released before the library call.
 */
#include "DecodedPictures.h"

#include <dlfcn.h>

#include <mutex>

#include "d3dx9/D3DX9Tex.h"

namespace {

std::mutex g_mutex;
bool g_noting = false;
std::vector<std::vector<std::uint8_t>> g_pictures;

using CreateFunction = HRESULT (*)(IDirect3DDevice9*, const void*, UINT, UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL,
                                   DWORD, DWORD, D3DCOLOR, D3DXIMAGE_INFO*, void*, IDirect3DTexture9**);

// The name the library exports the texture loader under.
constexpr const char* kCreateName =
    "_Z35D3DXCreateTextureFromFileInMemoryExP16IDirect3DDevice9PKvjjjjj9D3DFORMAT7D3DPOO"
    "LjjjP14D3DXIMAGE_INFOPvPP17IDirect3DTexture9";

} // namespace

namespace bench {

void StartNotingPictures()
{
    std::lock_guard lock(g_mutex);
    g_pictures.clear();
    g_noting = true;
}

std::vector<std::vector<std::uint8_t>> StopNotingPictures()
{
    std::lock_guard lock(g_mutex);
    g_noting = false;
    // The move hands the list over without copying it; StartNotingPictures clears whatever is left
    // before the next run.
    return std::move(g_pictures);
}

} // namespace bench

// The program's own texture loader stands before the library's; it notes the file and loads
// through the library's.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* sourceInfo, void* palette, IDirect3DTexture9** texture)
{
    // Looked up once, on the first call. If the library's symbol isn't found, every call fails
    // with D3DERR_INVALIDCALL and notes nothing.
    static auto const real = reinterpret_cast<CreateFunction>(dlsym(RTLD_NEXT, kCreateName));
    if (real == nullptr)
        return D3DERR_INVALIDCALL;
    {
        std::lock_guard lock(g_mutex);
        if (g_noting && data != nullptr) {
            auto const* bytes = static_cast<const std::uint8_t*>(data);
            g_pictures.emplace_back(bytes, bytes + size);
        }
    }
    return real(device, data, size, width, height, mipLevels, usage, format, pool, filter, mipFilter, colorKey,
                sourceInfo, palette, texture);
}
