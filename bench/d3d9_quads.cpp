// 1,000 small textured quads with a few state changes per quad (texture, texture factor,
// blending), drawn through our Direct3D 9 device and, for reference, by a plain GL
// program written as the minimal way to draw the same quads, in the same window.
// Each iteration is one frame of 1,000 quads presented to the window and finished on the GPU.
// Both sides run under the same allocator settings, made when the program starts: freed memory
// is never given back to the system (trim threshold 2,000,000,000 bytes), the heap grows by
// 256 MiB at a time, and blocks under 32 MiB (the most the C library allows) come from the heap
// instead of mappings of their own. With the library's defaults, whether the GL driver's
// per-draw copies landed in memory that had been given back and was faulted in again depended on
// the run's layout, and either side could run several times slower for it.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <SDL2/SDL.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "d3d9/D3D9.h"
#include "d3d9/SdlDevice.h"

namespace {

// Construction of the namespace-scope constant below runs during static initialization, before
// main, so these settings are in place before the benchmark library, SDL or the GL driver
// allocates anything and hold for both benchmarks.
struct SteadyAllocator {
    SteadyAllocator()
    {
        mallopt(M_TRIM_THRESHOLD, 2'000'000'000);
        mallopt(M_TOP_PAD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
    }
};
const SteadyAllocator g_steadyAllocator;

// The back buffer and window size; the vertex shader's divisors 512 and 384 are half of these two
// values.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kQuads = 1000;
constexpr int kTextures = 4;

// Pre-transformed vertex for D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28 bytes: position and
// rhw take bytes 0 to 15, the colour sits at byte 16 and u, v at 20, the offsets MakePlain gives
// glVertexAttribPointer.
struct TLVertex {
    float x, y, z, rhw;
    DWORD color;
    float u, v;
};

// Both sides of the comparison in one window, built once by GetScene and shared by the two
// benchmarks; ready is set only when the Direct3D device came up and the GL program linked, so
// each early return in the constructor leaves it false.
struct Scene {
    SDL_Window* window = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::array<IDirect3DTexture9*, kTextures> textures{};
    std::vector<std::array<TLVertex, 4>> quads;

    SDL_GLContext plainContext = nullptr;
    GLuint program = 0, vao = 0, vbo = 0;
    GLint factorLocation = -1;
    std::array<GLuint, kTextures> plainTextures{};

    bool ready = false;

    Scene()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return;
        }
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
        // Texel colour for texture t and texel i: red is t * 60 and blue is i * 4, with alpha
        // fixed at 0xFF; for t = 1 and i = 10 that is red 60, green 0, blue 40.
        std::array<DWORD, 64> texels{};
        for (int t = 0; t < kTextures; ++t) {
            for (int i = 0; i < 64; ++i) {
                texels[i] = 0xFF000000u | static_cast<DWORD>((t * 60) << 16) | static_cast<DWORD>(i * 4);
            }
            device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &textures[t], nullptr);
            D3DLOCKED_RECT locked{};
            textures[t]->LockRect(0, &locked, nullptr, 0);
            std::memcpy(locked.pBits, texels.data(), sizeof texels);
            textures[t]->UnlockRect(0);
        }
        // Quads sit 20 pixels apart in 50 columns and 20 rows, each 16 pixels square; for i = 123,
        // x = 23 * 20 = 460 and y = 2 * 20 = 40.
        for (int i = 0; i < kQuads; ++i) {
            const float x = static_cast<float>((i % 50) * 20), y = static_cast<float>((i / 50) * 20);
            const DWORD c = 0x80FFFFFFu;
            quads.push_back({TLVertex{x, y, 0, 1, c, 0, 0}, TLVertex{x + 16, y, 0, 1, c, 1, 0},
                             TLVertex{x, y + 16, 0, 1, c, 0, 1}, TLVertex{x + 16, y + 16, 0, 1, c, 1, 1}});
        }
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        // With Direct3D 9's stage defaults, colour is texture times texture factor and alpha comes
        // from the texture, which is what the GL fragment shader computes.
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        // Runs last because MakePlain reads the Direct3D textures made above.
        ready = MakePlain();
    }

    ~Scene()
    {
        if (plainContext != nullptr) {
            SDL_GL_MakeCurrent(window, plainContext);
            glDeleteTextures(kTextures, plainTextures.data());
            glDeleteBuffers(1, &vbo);
            glDeleteVertexArrays(1, &vao);
            glDeleteProgram(program);
            SDL_GL_DeleteContext(plainContext);
        }
        for (IDirect3DTexture9* t : textures) {
            if (t != nullptr) {
                t->Release();
            }
        }
        if (device != nullptr) {
            device->Release();
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The reference: one program, one buffer, the same state changes made directly.
    bool MakePlain()
    {
        plainContext = SDL_GL_CreateContext(window);
        if (plainContext == nullptr) {
            return false;
        }
        // Presents do not wait for vertical sync, matching D3DPRESENT_INTERVAL_IMMEDIATE on the
        // device side.
        SDL_GL_SetSwapInterval(0);
        const char* vs =
            "#version 330 core\n"
            "layout(location = 0) in vec4 p; layout(location = 1) in vec4 c; layout(location = 2) in vec2 t;\n"
            "out vec4 vc; out vec2 vt;\n"
            "void main() { vc = c; vt = t; gl_Position = vec4(p.x / 512.0 - 1.0, 1.0 - p.y / 384.0, 0.0, 1.0); }\n";
        const char* fs = "#version 330 core\n"
                         "in vec4 vc; in vec2 vt; uniform sampler2D s; uniform vec4 factor; out vec4 o;\n"
                         "void main() { vec4 t = texture(s, vt); o = vec4(t.rgb * factor.rgb, t.a); }\n";
        auto compile = [](GLenum type, const char* source) {
            const GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            return shader;
        };
        const GLuint v = compile(GL_VERTEX_SHADER, vs);
        const GLuint f = compile(GL_FRAGMENT_SHADER, fs);
        program = glCreateProgram();
        glAttachShader(program, v);
        glAttachShader(program, f);
        glLinkProgram(program);
        glDeleteShader(v);
        glDeleteShader(f);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        factorLocation = glGetUniformLocation(program, "factor");
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Storage for every quad of a frame: 28 * 4 * 1000 = 112,000 bytes.
        glBufferData(GL_ARRAY_BUFFER, sizeof(TLVertex) * 4 * kQuads, nullptr, GL_STREAM_DRAW);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(TLVertex), nullptr);
        // GL_BGRA as the size reads the four colour bytes in the A8R8G8B8 order the Direct3D side
        // uses, normalized to 0..1.
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TLVertex), reinterpret_cast<void*>(16));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(TLVertex), reinterpret_cast<void*>(20));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glUseProgram(program);
        glGenTextures(kTextures, plainTextures.data());
        for (int t = 0; t < kTextures; ++t) {
            D3DLOCKED_RECT locked{};
            // Copying the locked Direct3D texels keeps the GL textures byte for byte the same as
            // the device's; GL_BGRA in glTexImage2D matches the A8R8G8B8 memory order.
            textures[t]->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
            glBindTexture(GL_TEXTURE_2D, plainTextures[t]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_BGRA, GL_UNSIGNED_BYTE, locked.pBits);
            textures[t]->UnlockRect(0);
        }
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glViewport(0, 0, kWidth, kHeight);
        return linked != 0;
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

// Per-quad texture factor: the index times a fixed constant, kept to its low 24 bits as RGB, with
// alpha 0xFF; i = 0 gives 0xFF000000, and the same i always gives the same factor on both sides.
DWORD Factor(int i)
{
    return 0xFF000000u | static_cast<DWORD>((i * 2654435761u) & 0x00FFFFFFu);
}

// Each quad changes texture (i % 4), texture factor and blending (on for odd i) before a
// two-triangle strip from its four vertices; glFinish makes the timed frame include the GPU's
// work.
void BM_DeviceQuads(benchmark::State& state)
{
    Scene& s = GetScene();
    if (!s.ready) {
        state.SkipWithError("no GL 3.3 device");
        return;
    }
    for (auto _ : state) {
        s.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        s.device->BeginScene();
        for (int i = 0; i < kQuads; ++i) {
            s.device->SetTexture(0, s.textures[i % kTextures]);
            s.device->SetRenderState(D3DRS_TEXTUREFACTOR, Factor(i));
            s.device->SetRenderState(D3DRS_ALPHABLENDENABLE, (i & 1) ? TRUE : FALSE);
            s.device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, s.quads[i].data(), sizeof(TLVertex));
        }
        s.device->EndScene();
        s.device->Present(nullptr, nullptr, nullptr, nullptr);
        glFinish();
    }
    // Items are quads, so the reported rate is quads per second.
    state.SetItemsProcessed(state.iterations() * kQuads);
}

void BM_PlainGLQuads(benchmark::State& state)
{
    Scene& s = GetScene();
    if (!s.ready) {
        state.SkipWithError("no GL 3.3 device");
        return;
    }
    // The plain context must be current here; the device draws through its own context in the same
    // window.
    SDL_GL_MakeCurrent(s.window, s.plainContext);
    for (auto _ : state) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The frame's vertices in one upload; each quad then drawn from its place.
        glBufferData(GL_ARRAY_BUFFER, sizeof(TLVertex) * 4 * kQuads, nullptr, GL_STREAM_DRAW);
        // glBufferData with no data just before replaces the buffer's storage, so this upload does
        // not wait on draws of the previous frame that still read the old storage.
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(TLVertex) * 4 * kQuads, s.quads.data());
        for (int i = 0; i < kQuads; ++i) {
            glBindTexture(GL_TEXTURE_2D, s.plainTextures[i % kTextures]);
            const DWORD f = Factor(i);
            // Splits the factor's bytes into 0..1 floats; f = 0xFF336699 gives 51/255 = 0.2, 0.4
            // and 0.6.
            glUniform4f(s.factorLocation, static_cast<float>((f >> 16) & 0xFF) / 255.0f,
                        static_cast<float>((f >> 8) & 0xFF) / 255.0f, static_cast<float>(f & 0xFF) / 255.0f, 1.0f);
            (i & 1) ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            // Quad i's four vertices start at vertex 4 * i in the buffer uploaded above.
            glDrawArrays(GL_TRIANGLE_STRIP, 4 * i, 4);
        }
        SDL_GL_SwapWindow(s.window);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}

BENCHMARK(BM_DeviceQuads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGLQuads)->Unit(benchmark::kMillisecond);

} // namespace
