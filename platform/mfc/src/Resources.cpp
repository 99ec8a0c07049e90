// Images compiled into the program, by number: bitmaps and icons decoded from BMP or PNG bytes.
#include <SDL.h>

#include <cstring>
#include <map>
#include <mutex>

#include "MfcState.h"
#include "d3dx9/Image.h"
#include "win32/SdlBridge.h"

namespace {

// A decoded picture: width times height pixels.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb; // 0xAARRGGBB, rows from the top
};

// One process-wide store guarded by one mutex. It holds the raw bytes by id, decoded icons by
// handle, and each window's big and small icon.
struct Resources {
    std::mutex mutex;
    std::map<UINT, std::vector<std::uint8_t>> data;
    std::map<HICON, Image> icons;
    std::map<HWND, HICON> bigIcons;
    std::map<HWND, HICON> smallIcons;
    // Icon handles are this counter stepped by 4 before each use, so the first is 0x7004. They
    // serve only as map keys and are never reused, even after DestroyIcon.
    std::uintptr_t nextIcon = 0x7000;
};

Resources& resources()
{
    // Built on first use.
    static Resources instance;
    return instance;
}

bool Decode(UINT id, Image& image)
{
    // The bytes are copied under the lock and decoded outside it, so decoding never holds the
    // mutex. It fails for an unknown id, more than 0x7FFFFFFF bytes, a type other than BMP or PNG,
    // or a decode error.
    std::vector<std::uint8_t> bytes;
    {
        Resources& r = resources();
        std::lock_guard lock(r.mutex);
        auto it = r.data.find(id);
        if (it == r.data.end() || it->second.size() > 0x7FFFFFFF)
            return false;
        bytes = it->second;
    }
    // The game's image reader, with its checks of the compressed stream and of the sizes;
    // a skin picture is a BMP or a PNG.
    d3dx9::ImageDescription description;
    d3dx9::ArgbImage decoded;
    if (!d3dx9::DescribeImage(bytes, description) ||
        (description.kind != d3dx9::FileKind::Bmp && description.kind != d3dx9::FileKind::Png) ||
        !d3dx9::DecodeDescribedImage(bytes, description, decoded))
        return false;
    image.width = static_cast<int>(decoded.width);
    image.height = static_cast<int>(decoded.height);
    image.argb = std::move(decoded.pixels);
    return true;
}

} // namespace

void AfxRegisterResource(UINT id, const void* data, std::size_t size)
{
    Resources& r = resources();
    std::lock_guard lock(r.mutex);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Registering an id again replaces its bytes. The data is copied, so the caller's buffer need
    // not outlive the call.
    r.data[id].assign(bytes, bytes + size);
}

HBITMAP LoadBitmapA(HINSTANCE, UINT id)
{
    Image image;
    if (!Decode(id, image))
        return nullptr;
    // Each call decodes again and makes a new bitmap from 32-bit pixels, with the top row first.
    return CreateBitmap(image.width, image.height, 1, 32, image.argb.data());
}

HICON LoadIconA(HINSTANCE, UINT id)
{
    Image image;
    if (!Decode(id, image))
        return nullptr;
    Resources& r = resources();
    std::lock_guard lock(r.mutex);
    r.nextIcon += 4;
    auto icon = reinterpret_cast<HICON>(r.nextIcon);
    r.icons.emplace(icon, std::move(image));
    return icon;
}

// TRUE only for a known icon. Windows whose slots still name it keep that handle.
BOOL DestroyIcon(HICON icon)
{
    Resources& r = resources();
    std::lock_guard lock(r.mutex);
    return r.icons.erase(icon) != 0 ? TRUE : FALSE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    Image image;
    {
        Resources& r = resources();
        std::lock_guard lock(r.mutex);
        auto it = r.icons.find(icon);
        if (it == r.icons.end())
            return FALSE;
        // Copied under the lock, so drawing runs without it.
        image = it->second;
    }
    for (int row = 0; row < image.height; ++row) {
        for (int column = 0; column < image.width; ++column) {
            const std::uint32_t argb = image.argb[static_cast<std::size_t>(row) * image.width + column];
            // No blending: pixels with alpha at or above 128 are drawn, the rest skipped. For
            // example, 0x80FF0000 is drawn red and 0x7FFF0000 is skipped.
            if ((argb >> 24) >= 0x80)
                SetPixel(dc, x + column, y + row, RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
        }
    }
    return TRUE;
}

namespace mfc_detail {

HICON ApplyIcon(HWND window, HICON icon, bool big)
{
    Resources& r = resources();
    std::lock_guard lock(r.mutex);
    // operator[] adds a null slot the first time a window is seen.
    auto& slot = big ? r.bigIcons[window] : r.smallIcons[window];
    HICON previous = slot;
    auto it = r.icons.find(icon);
    // An unknown icon leaves the slot as it was.
    if (it == r.icons.end())
        return previous;
    slot = icon;
    // SDL has one icon per window: the big one, or the small one while there is no big one.
    if (!big && r.bigIcons[window] != nullptr)
        return previous;
    if (SDL_Window* sdl = Win32_GetSdlWindow(window)) {
        Image& image = it->second;
        // The surface only borrows image.argb. It is freed right after the icon is set, while the
        // lock still keeps the map entry alive.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.argb.data(), image.width, image.height, 32,
                                                                  image.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface != nullptr) {
            SDL_SetWindowIcon(sdl, surface);
            SDL_FreeSurface(surface);
        }
    }
    // The old handle is returned whether or not SDL's icon changed.
    return previous;
}

} // namespace mfc_detail
