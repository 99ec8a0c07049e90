// The interface drawn on the GL device: CUIManager::Draw of 40 shown frames holding 800 textured
// controls, beside the same quads drawn straight through the device in one loop (one vertex
// buffer per quad, as the controls hold them). Each iteration is one presented frame; the
// manager's frame also reports the heap allocations it made.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/UIManager.h"
#include "d3d9/D3D9.h"
#include "d3d9/SdlDevice.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"
#include "writers/UiLayoutWriter.h"

namespace {

using namespace QuorGameEngine;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFrames = 40;
constexpr int kControlsPerFrame = 20;
constexpr int kTextures = 8;

// A screen-space vertex laid out in the order D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1
// expects: position with rhw 1, colour, then one texture coordinate pair.
struct Vertex {
    float x, y, z, rhw;
    DWORD color;
    float u, v;
};

// Holds the window, device, manager and direct-draw resources that both benchmarks share. ready is
// set only when every setup step has succeeded. The destructor undoes whatever part was done.
struct Scene {
    SDL_Window* window = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::unique_ptr<CUIManager> manager;
    std::filesystem::path folder;
    std::vector<IDirect3DVertexBuffer9*> buffers;
    std::array<IDirect3DTexture9*, kTextures> textures{};
    bool ready = false;

    Scene()
    {
        // Without an X display no window can be made, so the benchmarks skip instead of failing.
        if (std::getenv("DISPLAY") == nullptr || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return;
        }
        // Hidden: frames are presented without the window being shown.
        window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = kWidth;
        p.BackBufferHeight = kHeight;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.Windowed = TRUE;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = D3DFMT_D16;
        p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (window == nullptr || FAILED(D3D9_CreateDeviceOnSdlWindow(window, &p, &device))) {
            return;
        }
        // The engine draws through these globals, so they must point at the device before the font
        // system starts and the layout loads.
        g_pDirect3DDevice = device;
        g_Device.SetD3DDevice(device);
        g_Device.Clear();
        g_EngineInfo.wTextureQuality = 4;
        // LoadLayout reads the files WriteFiles writes, so this order is required. A failure at
        // any step leaves ready false.
        if (InitializeFontSystem() != 1 || !WriteFiles() || !LoadLayout() || !MakeDirectQuads()) {
            return;
        }
        ready = true;
    }

    ~Scene()
    {
        // The manager goes first, while the device and fonts it uses still exist. The device is
        // released only after the engine's globals stop pointing at it.
        manager.reset();
        for (IDirect3DVertexBuffer9* buffer : buffers)
            buffer->Release();
        for (IDirect3DTexture9* texture : textures)
            if (texture != nullptr)
                texture->Release();
        QuorPak::UninitializeQuorPak();
        UninitializeFontSystem();
        g_Device.Clear();
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
        if (device != nullptr)
            device->Release();
        if (window != nullptr)
            SDL_DestroyWindow(window);
        // folder stays empty when the constructor returned before WriteFiles made the directory.
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    bool WriteFiles()
    {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/quor-bench-ui-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return false;
        folder = pattern;
        std::vector<QuorTools::QpkEntry> entries;
        for (int t = 0; t < kTextures; ++t) {
            // t * 30 moves the red channel from 0 to 210 over the eight textures, so each one is a
            // different solid colour. For example, t = 2 gives 0xFF3C4080.
            const std::uint32_t colour = 0xFF000000u | static_cast<std::uint32_t>(t * 30) << 16 | 0x4080u;
            // Entry ids run from 1 to 8, the same numbers the template lines below carry.
            entries.push_back({static_cast<std::uint32_t>(t + 1),
                               QuorTools::kQpkTexture,
                               QuorTools::EncodeBmp(QuorTools::SolidImage(16, 16, colour), 32),
                               {},
                               {}});
        }
        const std::string pak = (folder / "ui.qpk").string();
        if (!QuorTools::WriteQpk(pak, entries))
            return false;
        const char* names[] = {pak.c_str()};
        // Registers the one pak with the engine; UninitializeQuorPak in the destructor undoes
        // this.
        if (QuorPak::InitializeQuorPak(names, 1) != 1)
            return false;

        // One image template per texture; each frame an opaque background with 20 images.
        std::string text;
        for (int t = 0; t < kTextures; ++t)
            text += "template 6 " + std::to_string(t + 1) + " 0  0 0 40 24 1 1 " + std::to_string(t + 1) + "\n";
        // Control c of frame f uses template 1 + (f + c) % 8, placed four to a row, 50 apart and
        // 30 down, with id c + 1. For example, f = 1 and c = 5 give template 7 at (50, 30) with id
        // 6.
        for (int f = 0; f < kFrames; ++f) {
            text += "frame " + std::to_string(f + 1) + " 120 230 0 0\n";
            for (int c = 0; c < kControlsPerFrame; ++c) {
                text += "control " + std::to_string(1 + (f + c) % kTextures) + " " + std::to_string((c % 4) * 50) +
                        " " + std::to_string((c / 4) * 30) + " " + std::to_string(c + 1) + " 6\n";
            }
        }
        QuorTools::UiLayout layout;
        std::string error;
        // The generated text goes through the same parser as a hand-written layout, then is
        // written out as the frame and template files that LoadLayout reads.
        return QuorTools::ParseUiLayoutText(text, layout, error) &&
               QuorTools::WriteUiLayout(layout, (folder / "quor.fmr").string(), (folder / "quor.cmr").string());
    }

    bool LoadLayout()
    {
        manager = std::make_unique<CUIManager>();
        return manager->FileLoad((folder / "quor.fmr").string().c_str(), (folder / "quor.cmr").string().c_str());
    }

    // The same number of textured quads, one managed vertex buffer each, drawn in one loop.
    bool MakeDirectQuads()
    {
        for (int t = 0; t < kTextures; ++t) {
            if (FAILED(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &textures[t], nullptr)))
                return false;
        }
        // 40 frames × (20 images + 1 background) = 840 quads, matching what the manager draws.
        // They are placed 25 to a row on a 40 × 24 grid.
        for (int i = 0; i < kFrames * (kControlsPerFrame + 1); ++i) {
            const float x = static_cast<float>((i % 25) * 40), y = static_cast<float>((i / 25) * 24);
            // Strip order is top-left, top-right, bottom-left, bottom-right, so two triangles
            // cover the 40 × 24 rectangle with u and v running from 0 to 1.
            const Vertex quad[4] = {{x, y, 0, 1, 0xFFFFFFFF, 0, 0},
                                    {x + 39, y, 0, 1, 0xFFFFFFFF, 1, 0},
                                    {x, y + 23, 0, 1, 0xFFFFFFFF, 0, 1},
                                    {x + 39, y + 23, 0, 1, 0xFFFFFFFF, 1, 1}};
            IDirect3DVertexBuffer9* buffer = nullptr;
            if (FAILED(device->CreateVertexBuffer(sizeof quad, 0, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1,
                                                  D3DPOOL_MANAGED, &buffer, nullptr)))
                return false;
            void* bytes = nullptr;
            buffer->Lock(0, 0, &bytes, 0);
            std::memcpy(bytes, quad, sizeof quad);
            buffer->Unlock();
            buffers.push_back(buffer);
        }
        return true;
    }
};

// Built on first use and kept for the whole run, so the window, device and files are made once for
// both benchmarks.
Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_ManagerDraw(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ready) {
        state.SkipWithError("no GL device (run under xvfb-run)");
        return;
    }
    long allocations = 0;
    for (auto _ : state) {
        scene.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0);
        scene.device->BeginScene();
        // Only the manager's Draw is counted; the clear, present and loop around it are left out.
        const long before = AllocationCount();
        scene.manager->Draw();
        allocations += AllocationCount() - before;
        scene.device->EndScene();
        scene.device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    // Divided by iterations, so the counter reads as allocations in one frame.
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ManagerDraw)->Unit(benchmark::kMillisecond);

void BM_DirectQuads(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ready) {
        state.SkipWithError("no GL device (run under xvfb-run)");
        return;
    }
    IDirect3DDevice9* device = scene.device;
    for (auto _ : state) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0);
        device->BeginScene();
        // Depth, fog and blending are off, so each quad draws as a plain opaque textured
        // rectangle.
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        for (std::size_t i = 0; i < scene.buffers.size(); ++i) {
            // Quad i takes texture i % 8, cycling through the eight textures.
            device->SetTexture(0, scene.textures[i % kTextures]);
            device->SetStreamSource(0, scene.buffers[i], 0, sizeof(Vertex));
            device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    g_Device.Clear(); // the binds above went around the engine's cache
}
BENCHMARK(BM_DirectQuads)->Unit(benchmark::kMillisecond);

} // namespace
