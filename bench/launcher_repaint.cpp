// A full repaint of the launcher's main dialog (erase, skin background, every control) into its
// surface and presented, against uploading and presenting the same finished pixels through
// SDL's renderer alone.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "LauncherData.h"
#include "LauncherDlg.h"
#include "win32/Surface.h"
#include "writers/ImageWriter.h"
#include "writers/LauncherSkinWriter.h"

namespace {

// Private message posted from OnInitDialog; its handler runs the benchmark body inside the modal
// loop, once the dialog is fully set up. WM_APP values are free for application use.
constexpr UINT kRun = WM_APP + 7;

// Encodes each launcher skin image as a BMP and registers the bytes under its id, so the dialog
// loads them as ordinary resources. Image 154 gets 32 bits per pixel; every other image gets 24.
void RegisterSkin()
{
    for (const QuorTools::SkinImage& skin : QuorTools::LauncherSkinImages()) {
        const auto bytes = QuorTools::EncodeBmp(skin.image, skin.id == 154 ? 32 : 24);
        AfxRegisterResource(skin.id, bytes.data(), bytes.size());
    }
}

// The main dialog with its whole set-up, without the connection it would start.
class BenchLauncherDlg : public CLauncherDlg {
public:
    // Set before DoModal and called once, from WindowProc, when kRun arrives.
    std::function<void(BenchLauncherDlg&)> body;

    // Posting rather than calling body here lets OnInitDialog return first, so the repaints happen
    // on a dialog that DoModal has already shown and is pumping.
    BOOL OnInitDialog() override
    {
        const BOOL result = CLauncherDlg::OnInitDialog();
        PostMessage(kRun);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Swallowing this message keeps the dialog from starting the connection its set-up would
        // otherwise begin.
        if (message == WM_LAUNCHER_CONNECT)
            return 0;
        if (message == kRun) {
            body(*this);
            // Ending the dialog right after the body makes DoModal return, so the benchmark
            // function itself returns.
            EndDialog(IDOK);
            return 0;
        }
        return CLauncherDlg::WindowProc(message, wParam, lParam);
    }
};

// A finished repaint: width × height pixels at one 32-bit value each, row by row.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Shared between the two benchmarks. MainDialogFullRepaint fills it and
// SameFramePresentedBySdlAlone reads it, so the SDL benchmark only has a frame if the repaint
// benchmark ran earlier in the same process.
Frame& FinishedFrame()
{
    static Frame frame;
    return frame;
}

void MainDialogFullRepaint(benchmark::State& state)
{
    RegisterSkin();
    ResetLauncherData();
    BenchLauncherDlg dialog;
    dialog.body = [&](BenchLauncherDlg& self) {
        for (auto _ : state) {
            // Invalidate(TRUE) marks the whole client area and asks for the background to be
            // erased. UpdateWindow then sends WM_PAINT at once, so each iteration times one
            // complete erase-and-paint.
            self.Invalidate(TRUE);
            self.UpdateWindow();
        }
        // Copied after the timed loop, so the SDL reference presents exactly the pixels the dialog
        // drew.
        if (auto surface = Win32_GetWindowSurface(self.m_hWnd)) {
            FinishedFrame() = Frame{surface->width, surface->height, surface->pixels};
        }
    };
    dialog.DoModal();
}
BENCHMARK(MainDialogFullRepaint)->Unit(benchmark::kMicrosecond);

void SameFramePresentedBySdlAlone(benchmark::State& state)
{
    const Frame& frame = FinishedFrame();
    if (frame.pixels.empty()) {
        state.SkipWithError("the repaint benchmark made no frame");
        return;
    }
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    // The hint and the software renderer keep the reference presenting through SDL's software
    // path.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, frame.width,
                                          frame.height, SDL_WINDOW_BORDERLESS);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    // RGB888 takes 4 bytes per pixel with one byte unused, matching the 32-bit pixels copied from
    // the surface.
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                        frame.width, frame.height)
                                    : nullptr;
    if (texture == nullptr) {
        state.SkipWithError("no SDL renderer");
    } else {
        for (auto _ : state) {
            // The pitch is the width times 4 bytes. For example, a 700-pixel-wide frame has 2800
            // bytes per row. The whole frame is uploaded every iteration, as a full repaint would
            // require.
            SDL_UpdateTexture(texture, nullptr, frame.pixels.data(), frame.width * 4);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        }
    }
    // Freed in reverse order of creation. Each is checked because creation stops at the first
    // failure.
    if (texture != nullptr)
        SDL_DestroyTexture(texture);
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
    if (window != nullptr)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(SameFramePresentedBySdlAlone)->Unit(benchmark::kMicrosecond);

} // namespace
