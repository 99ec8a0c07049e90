// Detail textures and the colour-map texture maker they share with the cells.
#include <cstdio>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/MapRes.h"
#include "core/LoadError.h"
#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Tex.h"
#include "map/MapTexture.h"
#include "shared/ByteReader.h"
#include "shared/formats/MapFormat.h"
#include "win32/Files.h"

namespace QuorGameEngine::Map {

namespace {

using QuorShared::ByteReader;
namespace Fmt = QuorFormat::Map;

constexpr LoadError kCreateTextureFail{"Create Texture Fail"};

} // namespace

// Builds a managed R5G6B5 texture from width × height 16-bit pixels, scaled into every mip level
// with linear filtering; the result is never null, since any failure to create it throws
// kCreateTextureFail.
IDirect3DTexture9* MakeMipmappedTexture(const void* pixels, UINT width, UINT height)
{
    DWORD clampedWidth = 0;
    DWORD clampedHeight = 0;
    // The texture's size starts from the clamped size, not the source size; the pixels are still
    // read at their own width and height and scaled into it.
    ClampTextureSize(clampedWidth, clampedHeight, width, height);
    UINT w = clampedWidth;
    UINT h = clampedHeight;
    UINT levels = 0;
    // D3DXCheckTextureRequirements may change w, h, the level count and the format to what the
    // device accepts; a level count of 0 asks for the full mip chain.
    D3DFORMAT format = D3DFMT_R5G6B5;
    IDirect3DDevice9* device = g_pDirect3DDevice;
    IDirect3DTexture9* texture = nullptr;
    if (device == nullptr ||
        FAILED(D3DXCheckTextureRequirements(device, &w, &h, &levels, 0, &format, D3DPOOL_MANAGED)) ||
        FAILED(device->CreateTexture(w, h, levels, 0, format, D3DPOOL_MANAGED, &texture, nullptr)) ||
        texture == nullptr) {
        throw kCreateTextureFail;
    }
    // The source rectangle covers the whole picture, so each level gets all of it, shrunk to that
    // level's size.
    const RECT source{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    const DWORD count = texture->GetLevelCount();
    for (DWORD level = 0; level < count; ++level) {
        IDirect3DSurface9* surface = nullptr;
        if (FAILED(texture->GetSurfaceLevel(level, &surface)) || surface == nullptr) {
            // A level whose surface cannot be had keeps whatever the texture held; the others are
            // still filled.
            continue;
        }
        // The pitch is width × 2 because each R5G6B5 pixel takes two bytes.
        D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, pixels, D3DFMT_R5G6B5, width * 2, nullptr, &source,
                                  D3DX_FILTER_LINEAR, 0);
        surface->Release();
    }
    return texture;
}

CDetailTextureList::~CDetailTextureList()
{
    Release();
}

int CDetailTextureList::LoadDetailTexture(const char* name)
{
    // Returns 0 only when the file cannot be opened; a short or damaged record ends the read, but
    // the call still returns 1.
    PakFile file(name != nullptr ? OpenFile(name, "rb") : nullptr);
    if (file == nullptr) {
        return 0;
    }
    // Each record is a 4-byte id, then 4-byte width and height, then width × height × 2 bytes of
    // pixels; the end id stops the list before any size is read.
    for (;;) {
        std::uint8_t head[Fmt::kDetailHeadBytes] = {};
        // A record cut short ends the list, as the end of the file does.
        if (std::fread(head, 1, 4, file.get()) != 4) {
            break;
        }
        // The reader works on head only, so the id and the two sizes come out in order from the
        // same 12 bytes.
        ByteReader reader(head, sizeof head);
        std::int32_t id = 0;
        reader.ReadI32(id);
        if (id == Fmt::kDetailEndId) {
            break;
        }
        if (std::fread(head + 4, 1, 8, file.get()) != 8) {
            break;
        }
        std::int32_t width = 0;
        std::int32_t height = 0;
        reader.ReadI32(width), reader.ReadI32(height);
        // mended: a record without pixels fails as the texture creation does, before any size is computed
        if (width <= 0 || height <= 0) {
            throw kCreateTextureFail;
        }
        // The size is computed in 64 bits: two 32-bit sizes times 2 cannot overflow it.
        const std::uint64_t bytes = std::uint64_t(width) * std::uint64_t(height) * 2;
        // mended: pixels larger than the read buffer are skipped, and their id stays unlisted
        if (bytes > kMapReadBufferBytes) {
            std::fprintf(stderr, "detail texture %d: %dx%d is larger than the read buffer\n", id, width, height);
            if (std::fseek(file.get(), static_cast<long>(bytes), SEEK_CUR) != 0) {
                break;
            }
            continue;
        }
        if (std::fread(g_MapReadBuffer, 1, bytes, file.get()) != bytes) {
            break;
        }
        // A throw here leaves the textures already listed in m_Textures, where Release or the
        // destructor gives them back.
        IDirect3DTexture9* texture =
            MakeMipmappedTexture(g_MapReadBuffer, static_cast<UINT>(width), static_cast<UINT>(height));
        if (!m_Textures.try_emplace(id, texture).second) {
            texture->Release(); // a repeated id keeps its first texture
        }
    }
    return 1;
}

IDirect3DTexture9* CDetailTextureList::GetDetailTexture(int id) const
{
    const auto found = m_Textures.find(id);
    // An unknown id gives null.
    return found != m_Textures.end() ? found->second : nullptr;
}

int CDetailTextureList::Release()
{
    // Every listed texture is non-null, because MakeMipmappedTexture throws rather than return
    // null.
    for (auto& [id, texture] : m_Textures) {
        texture->Release();
    }
    m_Textures.clear();
    return 1;
}

} // namespace QuorGameEngine::Map
