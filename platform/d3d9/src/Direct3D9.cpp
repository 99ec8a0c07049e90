// The Direct3D object: display mode, format checks and capabilities as a modern GL device
// answers them, and device creation on a window of the platform layer.
#include <SDL2/SDL.h>

#include "Caps.h"
#include "Formats.h"
#include "GLDevice.h"
#include "d3d9/SdlDevice.h"
#include "win32/SdlBridge.h"

namespace d3d9_detail {

namespace {

// Only these two desktop formats count as display formats; CheckDeviceType and CheckDeviceFormat
// both refuse any other.
bool DisplayFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5;
}

// An X8R8G8B8 display takes a back buffer with or without alpha; any other display format, here
// R5G6B5, needs an identical back buffer format.
bool BackBufferFormatFor(D3DFORMAT display, D3DFORMAT back)
{
    if (display == D3DFMT_X8R8G8B8) {
        return back == D3DFMT_X8R8G8B8 || back == D3DFMT_A8R8G8B8;
    }
    return back == display;
}

// Wraps SDL's video subsystem as the Direct3D object and answers every query for the default
// adapter and a HAL device only.
class Direct3D9 final : public RefCounted<IDirect3D9> {
public:
    // The subsystem is started only if nobody had it running, and m_ownsVideo records that, so the
    // destructor never shuts down video that another part of the program started.
    Direct3D9() { m_ownsVideo = SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
    ~Direct3D9() override
    {
        if (m_ownsVideo) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    // The reported format is always X8R8G8B8, whatever the desktop's real depth, and the mode
    // comes from SDL display 0.
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
            return D3DERR_NOTAVAILABLE;
        }
        *mode = {static_cast<UINT>(desktop.w), static_cast<UINT>(desktop.h), static_cast<UINT>(desktop.refresh_rate),
                 D3DFMT_X8R8G8B8};
        return D3D_OK;
    }

    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT back, BOOL windowed) override
    {
        if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL) {
            return D3DERR_INVALIDCALL;
        }
        if (!DisplayFormat(display)) {
            return D3DERR_NOTAVAILABLE;
        }
        // A windowed device may leave the back buffer format unknown; CreateOn later fills in
        // X8R8G8B8.
        if (windowed && back == D3DFMT_UNKNOWN) {
            return D3D_OK;
        }
        return BackBufferFormatFor(display, back) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT display, DWORD usage, D3DRESOURCETYPE resource,
                              D3DFORMAT format) override
    {
        if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || !DisplayFormat(display)) {
            return D3DERR_INVALIDCALL;
        }
        // Depth-stencil usage is tested before render-target usage, so a usage with both bits
        // takes the depth path and only D16 or D24S8 pass.
        if (usage & D3DUSAGE_DEPTHSTENCIL) {
            return (format == D3DFMT_D16 || format == D3DFMT_D24S8) ? D3D_OK : D3DERR_NOTAVAILABLE;
        }
        if (usage & D3DUSAGE_RENDERTARGET) {
            return (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8) ? D3D_OK : D3DERR_NOTAVAILABLE;
        }
        // Only plain textures and surfaces reach the texture format table; any other resource type
        // is not available.
        if (resource == D3DRTYPE_TEXTURE || resource == D3DRTYPE_SURFACE) {
            return IsTextureFormat(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
        }
        return D3DERR_NOTAVAILABLE;
    }

    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override
    {
        if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || caps == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        FillCaps(*caps);
        return D3D_OK;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override
    {
        // The output is cleared before the remaining checks, so every later failure leaves the
        // caller a null device.
        if (device == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        *device = nullptr;
        if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || parameters == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        // The device window wins over the focus window; a window unknown to the platform layer is
        // an invalid call.
        const HWND target = parameters->hDeviceWindow != nullptr ? parameters->hDeviceWindow : focusWindow;
        SDL_Window* window = Win32_GetSdlWindow(target);
        if (window == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        return CreateOn(window, *parameters, behaviorFlags, device);
    }

    // Fills defaults into the caller's own parameters, so the caller sees the size, format and
    // count chosen. Example: a windowed device with a 0 width on an 800×600 window becomes
    // 800×600, one X8R8G8B8 back buffer.
    static HRESULT CreateOn(SDL_Window* window, D3DPRESENT_PARAMETERS& parameters, DWORD behaviorFlags,
                            IDirect3DDevice9** device)
    {
        // A windowed device with no size takes the window's.
        if (parameters.Windowed && (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0)) {
            int w = 0;
            int h = 0;
            SDL_GetWindowSize(window, &w, &h);
            parameters.BackBufferWidth = static_cast<UINT>(w);
            parameters.BackBufferHeight = static_cast<UINT>(h);
        }
        if (parameters.BackBufferFormat == D3DFMT_UNKNOWN) {
            parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        }
        if (parameters.BackBufferCount == 0) {
            parameters.BackBufferCount = 1;
        }
        // A GL device that cannot be made, for any reason, is reported as not available.
        GLDevice* made = GLDevice::Create(window, parameters, behaviorFlags);
        if (made == nullptr) {
            return D3DERR_NOTAVAILABLE;
        }
        *device = made;
        return D3D_OK;
    }

private:
    bool m_ownsVideo = false;
};

} // namespace

} // namespace d3d9_detail

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    // Only the exact SDK version is accepted; any other gets no object.
    if (sdkVersion != D3D_SDK_VERSION) {
        return nullptr;
    }
    return new d3d9_detail::Direct3D9();
}

HRESULT D3D9_CreateDeviceOnSdlWindow(SDL_Window* window, D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device)
{
    if (device == nullptr || parameters == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *device = nullptr;
    // Skips the adapter, type and window lookup of CreateDevice and always asks for hardware
    // vertex processing.
    return d3d9_detail::Direct3D9::CreateOn(window, *parameters, D3DCREATE_HARDWARE_VERTEXPROCESSING, device);
}
