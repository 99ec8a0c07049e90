// The GL device on a 1024 x 768 SDL window, windowed, presenting at once, with a 16-bit depth
// buffer: what the frame benchmarks on the GL device draw on. Ok() is false without video or GL.
#pragma once

#include <SDL2/SDL.h>

#include "d3d9/SdlDevice.h"

namespace bench {

class GLWindowDevice {
public:
    GLWindowDevice()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        m_video = true;
        m_window = SDL_CreateWindow("frame", 0, 0, 1024, 768, SDL_WINDOW_OPENGL);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = 1024;
        p.BackBufferHeight = 768;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.Windowed = TRUE;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = D3DFMT_D16;
        p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (m_window != nullptr && FAILED(D3D9_CreateDeviceOnSdlWindow(m_window, &p, &m_device)))
            m_device = nullptr;
    }
    ~GLWindowDevice()
    {
        if (m_device != nullptr)
            m_device->Release();
        if (m_window != nullptr)
            SDL_DestroyWindow(m_window);
        if (m_video)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    GLWindowDevice(const GLWindowDevice&) = delete;
    GLWindowDevice& operator=(const GLWindowDevice&) = delete;

    bool Ok() const { return m_device != nullptr; }
    IDirect3DDevice9* Device() const { return m_device; }

private:
    bool m_video = false;
    SDL_Window* m_window = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};

} // namespace bench
