// The client's frame with nothing to draw but the fade: the intro scene right after start-up,
// covered in black, and the same frame uncovered by a finished fade in. On the recording device
// (the frame's own CPU cost) and on the GL device in a 1024 x 768 window (presented each frame).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include "IntroFrames.h"
#include "d3d9/SdlDevice.h"

namespace {

BENCHMARK(BM_EmptyFrameRecordingDevice);
BENCHMARK(BM_UncoveredFrameRecordingDevice);

void FramesOnGLDevice(benchmark::State& state, bool covered)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("frame", 0, 0, 1024, 768, SDL_WINDOW_OPENGL);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 1024;
    p.BackBufferHeight = 768;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    if (window == nullptr || FAILED(D3D9_CreateDeviceOnSdlWindow(window, &p, &device))) {
        state.SkipWithError("no GL device");
    } else {
        IntroFrames frames(device, covered);
        for (auto _ : state)
            ProcessFrame();
    }
    if (device != nullptr)
        device->Release();
    if (window != nullptr)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
void BM_EmptyFrameGLDevice(benchmark::State& state)
{
    FramesOnGLDevice(state, true);
}
BENCHMARK(BM_EmptyFrameGLDevice)->Unit(benchmark::kMicrosecond);

void BM_UncoveredFrameGLDevice(benchmark::State& state)
{
    FramesOnGLDevice(state, false);
}
BENCHMARK(BM_UncoveredFrameGLDevice)->Unit(benchmark::kMicrosecond);

} // namespace
