// Showing a dialog's surface through SDL's renderer, and the input script's captures.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MfcState.h"
#include "win32/SdlBridge.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace mfc_detail {
namespace {

// The PNGs the top dialog's next repaint goes to, in the order they were asked for.
std::vector<std::string>& pendingCaptures()
{
    static std::vector<std::string> paths;
    return paths;
}

} // namespace

void Present(DialogState& dialog, HWND window)
{
    SDL_Window* sdl = Win32_GetSdlWindow(window);
    auto surface = Win32_GetWindowSurface(window);
    if (sdl == nullptr || !surface || surface->width <= 0 || surface->height <= 0)
        return;
    if (dialog.renderer == nullptr) {
        // The pixels are finished already: SDL's software renderer only copies them to the window,
        // straight through X (no GL driver is loaded for it, and none unloaded per dialog).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        dialog.renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_SOFTWARE);
        if (dialog.renderer == nullptr)
            dialog.renderer = SDL_CreateRenderer(sdl, -1, 0);
        if (dialog.renderer == nullptr)
            return;
    }
    if (dialog.texture == nullptr || dialog.textureWidth != surface->width || dialog.textureHeight != surface->height) {
        if (dialog.texture != nullptr)
            SDL_DestroyTexture(dialog.texture);
        // 0x00RRGGBB pixels, the surface's own layout.
        dialog.texture = SDL_CreateTexture(dialog.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                           surface->width, surface->height);
        dialog.textureWidth = surface->width;
        dialog.textureHeight = surface->height;
        if (dialog.texture == nullptr)
            return;
    }
    SDL_UpdateTexture(dialog.texture, nullptr, surface->pixels.data(), surface->width * 4);
    SDL_RenderClear(dialog.renderer);
    SDL_RenderCopy(dialog.renderer, dialog.texture, nullptr, nullptr);
    SDL_RenderPresent(dialog.renderer);
}

void ReleasePresenter(DialogState& dialog)
{
    if (dialog.texture != nullptr)
        SDL_DestroyTexture(dialog.texture);
    if (dialog.renderer != nullptr)
        SDL_DestroyRenderer(dialog.renderer);
    dialog.texture = nullptr;
    dialog.renderer = nullptr;
}

void RequestCapture(const std::string& path)
{
    CDialog* top = AfxGetTopDialog();
    if (top == nullptr) {
        std::fprintf(stderr, "input script: no dialog to capture for %s\n", path.c_str());
        return;
    }
    pendingCaptures().push_back(path);
    top->Invalidate(TRUE); // the capture shows the dialog after its next repaint
}

void TakeCapture(HWND window)
{
    std::vector<std::string>& paths = pendingCaptures();
    if (paths.empty())
        return;
    auto surface = Win32_GetWindowSurface(window);
    if (!surface || surface->width <= 0 || surface->height <= 0)
        return;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(surface->width) * surface->height * 3);
    for (std::size_t i = 0; i < surface->pixels.size(); ++i) {
        const std::uint32_t p = surface->pixels[i];
        rgb[i * 3] = static_cast<unsigned char>(p >> 16);
        rgb[i * 3 + 1] = static_cast<unsigned char>(p >> 8);
        rgb[i * 3 + 2] = static_cast<unsigned char>(p);
    }
    for (const std::string& path : paths) {
        if (!stbi_write_png(path.c_str(), surface->width, surface->height, 3, rgb.data(), surface->width * 3))
            std::fprintf(stderr, "input script: cannot write %s\n", path.c_str());
    }
    paths.clear();
}

} // namespace mfc_detail
