// Image information and textures from image files in memory.
#include <algorithm>
#include <cstring>
#include <utility>

#include "Filters.h"
#include "d3dx9/D3DX9Tex.h"
#include "d3dx9/Image.h"
#include "d3dx9/TextureRequirements.h"

using namespace d3dx9;
using namespace d3dx9_detail;

namespace {

using Bytes = std::span<const std::uint8_t>;

// A null info is allowed. Depth and resource type are fixed for 2D textures, and format and kind
// are cast straight across, so their numbering must match the D3D enums.
void FillInfo(const ImageDescription& description, D3DXIMAGE_INFO* info)
{
    if (info == nullptr) {
        return;
    }
    info->Width = description.width;
    info->Height = description.height;
    info->Depth = 1;
    info->MipLevels = description.mipLevels;
    info->Format = static_cast<D3DFORMAT>(description.format);
    info->ResourceType = D3DRTYPE_TEXTURE;
    info->ImageFileFormat = static_cast<D3DXIMAGE_FILEFORMAT>(description.kind);
}

// Zero and both default markers all mean the file's own size is used.
bool IsDefaultSize(UINT value)
{
    return value == 0 || value == D3DX_DEFAULT || value == D3DX_DEFAULT_NONPOW2;
}

// The texture made so far; released unless handed to the caller.
class TextureHolder {
public:
    TextureHolder() = default;
    ~TextureHolder()
    {
        if (m_texture != nullptr) {
            m_texture->Release();
        }
    }
    TextureHolder(const TextureHolder&) = delete;
    TextureHolder& operator=(const TextureHolder&) = delete;

    IDirect3DTexture9** Out() { return &m_texture; }
    IDirect3DTexture9* Get() const { return m_texture; }
    IDirect3DTexture9* Take() { return std::exchange(m_texture, nullptr); }

private:
    IDirect3DTexture9* m_texture = nullptr;
};

// Fills one level through Lock; rowBytes of every row come from write(row, target).
template<typename WriteRows> HRESULT FillLevel(IDirect3DTexture9* texture, UINT level, WriteRows write)
{
    // The null rect locks the whole level; if the lock fails, write is never called and the lock's
    // HRESULT is returned; otherwise the result is UnlockRect's.
    D3DLOCKED_RECT locked{};
    const HRESULT hr = texture->LockRect(level, &locked, nullptr, 0);
    if (FAILED(hr)) {
        return hr;
    }
    write(static_cast<std::uint8_t*>(locked.pBits), static_cast<std::size_t>(locked.Pitch));
    return texture->UnlockRect(level);
}

// The DXT levels of the file as they are; fails when the device refuses the format.
HRESULT CreateCompressed(IDirect3DDevice9* device, const DdsImage& dds, UINT levels, DWORD usage, D3DPOOL pool,
                         IDirect3DTexture9** texture)
{
    // On any failure the holder releases the texture and *texture is left as the caller set it.
    TextureHolder made;
    HRESULT hr = device->CreateTexture(dds.width, dds.height, levels, usage, static_cast<D3DFORMAT>(dds.format), pool,
                                       made.Out(), nullptr);
    if (FAILED(hr)) {
        return hr;
    }
    for (UINT level = 0; level < levels; ++level) {
        const DdsLevel& source = dds.levels[level];
        // Rows are copied one at a time because the locked pitch can be wider than a packed source
        // row; the caller guarantees levels is no more than dds.levels.size().
        const std::size_t rowBytes = RowBytes(dds.format, source.width);
        const std::uint32_t rows = RowCount(dds.format, source.height);
        hr = FillLevel(made.Get(), level, [&](std::uint8_t* target, std::size_t pitch) {
            for (std::uint32_t row = 0; row < rows; ++row) {
                std::memcpy(target + pitch * row, source.data.data() + rowBytes * row, rowBytes);
            }
        });
        if (FAILED(hr)) {
            return hr;
        }
    }
    *texture = made.Take();
    return D3D_OK;
}

// The image at width x height; filters D3DX does not define resize as linear does.
void Scale(const ArgbImage& source, UINT width, UINT height, DWORD filter, ArgbImage& target)
{
    ResizeFilter resize = ResizeFilter::Linear;
    ResizeFilterOf(filter, resize);
    ResizeImage(source, width, height, resize, target);
}

} // namespace

// Only checks and describes the file; null or empty input is an invalid call, while bytes that
// cannot be parsed are invalid data.
HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info)
{
    if (data == nullptr || size == 0) {
        return D3DERR_INVALIDCALL;
    }
    ImageDescription description;
    if (!DescribeImage(Bytes(static_cast<const std::uint8_t*>(data), size), description)) {
        return D3DXERR_INVALIDDATA;
    }
    FillInfo(description, info);
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* sourceInfo, void* /*palette*/, IDirect3DTexture9** texture)
{
    // Cleared first so that every failure path leaves the caller a null texture.
    if (texture != nullptr) {
        *texture = nullptr;
    }
    if (device == nullptr || data == nullptr || size == 0 || texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    const Bytes file(static_cast<const std::uint8_t*>(data), size);
    ImageDescription description;
    if (!DescribeImage(file, description)) {
        return D3DXERR_INVALIDDATA;
    }
    // sourceInfo describes the file and is filled even if creating the texture fails later.
    FillInfo(description, sourceInfo);

    // e.g. width D3DX_DEFAULT on a 300x200 file gives 300; sizes are not rounded to device limits
    // here.
    width = IsDefaultSize(width) ? description.width : width;
    height = IsDefaultSize(height) ? description.height : height;
    if (width > kMaxImageSide || height > kMaxImageSide) {
        return D3DERR_INVALIDCALL;
    }
    // e.g. 300x200 with mipLevels 0 gives bit_width(300) = 9 levels, from 300 down to 1.
    const UINT levels = MipLevelsFor(width, height, mipLevels);

    auto requested = static_cast<ImageFormat>(format);
    // Formats with no colour unit size (depth, index, unknown) fall back to the file's own format.
    if (format == D3DFMT_UNKNOWN || static_cast<DWORD>(format) == D3DX_DEFAULT || FormatUnitBytes(requested) == 0) {
        requested = description.format;
    }
    ImageFormat target = RequiredFormat(requested);

    // DXT blocks go to the device as they are when nothing has to change them.
    if (IsCompressed(target)) {
        DdsImage dds;
        // ReadDds comes last, so the file is parsed only when format, size and colour key already
        // allow storing the blocks unchanged.
        const bool asStored = target == description.format && width == description.width &&
                              height == description.height && colorKey == 0 && ReadDds(file, dds) &&
                              dds.levels.size() >= levels;
        // If CreateCompressed fails, *texture is still null and the decode path below runs with an
        // uncompressed format.
        if (asStored && SUCCEEDED(CreateCompressed(device, dds, levels, usage, pool, texture))) {
            return D3D_OK;
        }
        // The device keeps no compressed formats, or the blocks would need re-encoding.
        target = ImageFormat::A8R8G8B8;
    }

    ArgbImage image;
    if (!DecodeDescribedImage(file, description, image)) {
        return D3DXERR_INVALIDDATA;
    }
    // The key is applied before scaling, so filtering already sees the keyed pixels.
    if (colorKey != 0) {
        ApplyColorKey(image, colorKey);
    }
    ArgbImage top;
    const ArgbImage* first = &image;
    // top is filled only when the size changes; otherwise first points at the decoded image and no
    // copy is made.
    if (width != image.width || height != image.height) {
        Scale(image, width, height, filter, top);
        first = &top;
    }

    TextureHolder made;
    HRESULT hr =
        device->CreateTexture(width, height, levels, usage, static_cast<D3DFORMAT>(target), pool, made.Out(), nullptr);
    if (FAILED(hr)) {
        return hr;
    }
    ArgbImage smaller;
    for (UINT level = 0; level < levels; ++level) {
        const ArgbImage* pixels = first;
        if (level > 0) {
            // Each level is scaled from the top image, not from the level before it; max(1) keeps
            // sides positive, e.g. 300x200 at level 8 gives 1x1 (200>>8 is 0).
            Scale(*first, std::max(1u, width >> level), std::max(1u, height >> level),
                  mipFilter == D3DX_DEFAULT ? D3DX_FILTER_BOX : mipFilter, smaller);
            pixels = &smaller;
        }
        // pixels is captured by reference and smaller is reused from one level to the next, so
        // each level is encoded before the next Scale overwrites it.
        hr = FillLevel(made.Get(), level,
                       [&](std::uint8_t* rows, std::size_t pitch) { EncodeRows(*pixels, target, rows, pitch); });
        if (FAILED(hr)) {
            return hr;
        }
    }
    *texture = made.Take();
    return D3D_OK;
}
