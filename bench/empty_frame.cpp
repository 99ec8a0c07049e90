// The client's frame with nothing to draw but the fade: the intro scene right after start-up,
// covered in black, and the same frame uncovered by a finished fade in. On the recording device
// (the frame's own CPU cost) and on the GL device in a 1024 x 768 window (presented each frame);
// for reference, a plain GL program that clears the same window and swaps. The GL cases also
// report the main thread's own CPU per frame (the rasteriser's threads left out).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "BenchScene.h"
#include "GLWindowDevice.h"
#include "IntroFrames.h"

namespace {

BENCHMARK(BM_EmptyFrameRecordingDevice);
BENCHMARK(BM_UncoveredFrameRecordingDevice);

void FramesOnGLDevice(benchmark::State& state, bool covered)
{
    bench::GLWindowDevice gl;
    if (!gl.Ok()) {
        state.SkipWithError("no GL device");
        return;
    }
    IntroFrames frames(gl.Device(), covered);
    bench::MeasureMainThread(state, [] { ProcessFrame(); });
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

// The least a frame can be on this GL: clear colour and depth of the window, swap.
void BM_ClearAndSwapPlainGL(benchmark::State& state)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* window = SDL_CreateWindow("frame", 0, 0, 1024, 768, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        state.SkipWithError("no GL context");
    } else {
        SDL_GL_SetSwapInterval(0);
        glClearColor(0, 0, 0, 1);
        bench::MeasureMainThread(state, [window] {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SDL_GL_SwapWindow(window);
        });
        SDL_GL_DeleteContext(context);
    }
    if (window != nullptr)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_ClearAndSwapPlainGL)->Unit(benchmark::kMicrosecond);

} // namespace
