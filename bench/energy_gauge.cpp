// 500 energy gauges a frame (two buffer locks and two strips each) on the GL device under a
// virtual X screen, side by side in the same run with the same 1,000 quads drawn from one
// buffer filled once. Each frame is presented and finished on the GPU. Counters: wall time
// per frame of both, their ratio, and heap allocations per gauge.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <GL/gl.h>

#include <chrono>
#include <vector>

#include "AllocationCounter.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/TextEffect.h"
#include "d3d9/D3D9.h"
#include "d3d9/SdlDevice.h"

namespace {

using namespace QuorGameEngine;

// The hidden window and the back buffer share this size.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kGauges = 500;
// Each gauge is two quads, a black frame and a blue fill, so 500 gauges make 1,000 quads.
constexpr int kQuads = 2 * kGauges;
constexpr int kGaugeWidth = 80;
constexpr int kGaugeHeight = 5;

// Pre-transformed vertex whose field order must match D3DFVF_XYZRHW | D3DFVF_DIFFUSE |
// D3DFVF_TEX1: screen position with rhw, colour, one texture coordinate.
struct TLVertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};

// value is the gauge's fill out of a maximum of 100.
struct GaugePlace {
    int x, y, value;
};

// Steady-clock seconds as a double; only differences between calls are used.
double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Owns the window, the device and the reference buffer. While it lives, the engine globals point
// at its device. ready becomes true only when every set-up step succeeded; on an early return the
// destructor still releases whatever was made.
struct Scene {
    SDL_Window* window = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexBuffer9* reference = nullptr;
    std::vector<GaugePlace> places;
    bool ready = false;

    Scene()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = kWidth;
        p.BackBufferHeight = kHeight;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.Windowed = TRUE;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = D3DFMT_D16;
        // Immediate presentation, so Present does not wait for vertical sync and frames are not
        // capped by the display.
        p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (window == nullptr || FAILED(D3D9_CreateDeviceOnSdlWindow(window, &p, &device)))
            return;
        g_pDirect3DDevice = device;
        g_Device.SetD3DDevice(device);
        g_Device.Clear();
        // The gauge resources are set up only after the global device pointers point at the new
        // device.
        InitEnergyGauge();
        // Ten columns of fifty gauges, each a different share of its maximum.
        for (int i = 0; i < kGauges; ++i)
            places.push_back({10 + (i % 10) * 100, 20 + (i / 10) * 14, i % 101});
        // The same quads the gauges write, in one buffer filled once.
        if (FAILED(device->CreateVertexBuffer(kQuads * 4 * sizeof(TLVertex), D3DUSAGE_WRITEONLY,
                                              D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, D3DPOOL_MANAGED, &reference,
                                              nullptr)))
            return;
        void* data = nullptr;
        // Offset 0 and size 0 lock the whole buffer.
        if (FAILED(reference->Lock(0, 0, &data, 0)))
            return;
        auto* v = static_cast<TLVertex*>(data);
        for (const GaugePlace& g : places) {
            // Writes one quad as a four-vertex strip: left-bottom, left-top, right-bottom,
            // right-top, advancing v past it.
            const auto quad = [&v](float l, float t, float r, float b, DWORD c) {
                *v++ = {l, b, 0, 1, c, 0, 0};
                *v++ = {l, t, 0, 1, c, 0, 0};
                *v++ = {r, b, 0, 1, c, 0, 0};
                *v++ = {r, t, 0, 1, c, 0, 0};
            };
            const auto x = static_cast<float>(g.x);
            const auto y = static_cast<float>(g.y);
            // The frame spans kGaugeWidth pixels and ends at y, rising kGaugeHeight pixels above
            // it.
            quad(x, y - kGaugeHeight, x + kGaugeWidth, y, 0xFF000000);
            // The fill sits one pixel inside the frame and uses integer width value × 79 / 100;
            // value 50 gives 3950 / 100 = 39, so the fill runs from x + 1 to x + 39.
            quad(x + 1, y - kGaugeHeight + 1, x + static_cast<float>(g.value * (kGaugeWidth - 1) / 100), y - 1,
                 0xFF0000FF);
        }
        reference->Unlock();
        ready = true;
    }

    ~Scene()
    {
        // Gauge resources and the reference buffer go first. The globals are cleared before the
        // device they point at is released.
        ReleaseEnergyGauge();
        if (reference != nullptr)
            reference->Release();
        g_Device.Clear();
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
        if (device != nullptr)
            device->Release();
        if (window != nullptr)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // glFinish waits for the GPU, so each measured frame includes its drawing and not just the
    // queued commands.
    void EndFrame()
    {
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        glFinish();
    }

    // One frame of 500 gauge draws, each with a maximum of 100 and the same colours as the
    // reference quads.
    void GaugeFrame()
    {
        g_Device.Clear();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
        device->BeginScene();
        for (const GaugePlace& g : places)
            RenderEnergyGauge(g.x, g.y, kGaugeWidth, g.value, 100, 0xFF0000FF, 0xFF000000, kGaugeHeight);
        EndFrame();
    }

    // Draws the same 1,000 quads from the prefilled buffer, one strip each. Fog is turned off for
    // the draws and back on afterwards.
    void OneBufferFrame()
    {
        g_Device.Clear();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
        device->BeginScene();
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        g_Device.SetTexture(0, nullptr);
        g_Device.SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        g_Device.SetStreamSource(reference, sizeof(TLVertex));
        for (int q = 0; q < kQuads; ++q)
            device->DrawPrimitive(D3DPT_TRIANGLESTRIP, static_cast<UINT>(q) * 4, 2);
        device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        EndFrame();
    }
};

void BM_GaugesVersusOneBuffer(benchmark::State& state)
{
    Scene scene;
    if (!scene.ready) {
        state.SkipWithError("no GL 3.3 device");
        return;
    }
    double gaugeSeconds = 0;
    double oneBufferSeconds = 0;
    long allocations = 0;
    long oneBufferAllocations = 0;
    for (auto _ : state) {
        // Gauge time runs from gaugeStart to gaugeEnd. The one-buffer time runs from gaugeEnd to
        // oneBufferEnd, so it also includes the allocation-count reads between them.
        const long allocationsBefore = AllocationCount();
        const double gaugeStart = Seconds();
        scene.GaugeFrame();
        const double gaugeEnd = Seconds();
        allocations += AllocationCount() - allocationsBefore;
        const long oneBufferBefore = AllocationCount();
        scene.OneBufferFrame();
        const double oneBufferEnd = Seconds();
        oneBufferAllocations += AllocationCount() - oneBufferBefore;
        gaugeSeconds += gaugeEnd - gaugeStart;
        oneBufferSeconds += oneBufferEnd - gaugeEnd;
        // Only the gauge frame is the reported iteration time; the one-buffer time appears only in
        // the counters.
        state.SetIterationTime(gaugeEnd - gaugeStart);
    }
    const auto frames = static_cast<double>(state.iterations());
    // Skips the counters rather than divide by zero when nothing was measured.
    if (frames == 0 || gaugeSeconds <= 0 || oneBufferSeconds <= 0)
        return;
    state.counters["gauges_ms_per_frame"] = gaugeSeconds / frames * 1e3;
    state.counters["one_buffer_ms_per_frame"] = oneBufferSeconds / frames * 1e3;
    state.counters["gauges_vs_one_buffer_time"] = gaugeSeconds / oneBufferSeconds;
    // Divided by frames × 500 to give a per-gauge figure.
    state.counters["allocs_per_gauge"] = static_cast<double>(allocations) / (frames * kGauges);
    state.counters["one_buffer_allocs_per_frame"] = static_cast<double>(oneBufferAllocations) / frames;
}

} // namespace

BENCHMARK(BM_GaugesVersusOneBuffer)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
