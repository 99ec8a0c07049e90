// The device over OpenGL 3.3 core. Setters store the Direct3D state and mark what it
// touches; draws bring GL up to date through the state cache and the program cache.
#pragma once

#include <memory>
#include <vector>

#include <SDL2/SDL_video.h>

#include "DeviceState.h"
#include "DirtyGroups.h"
#include "FixedFunction.h"
#include "GLResources.h"
#include "GLStateCache.h"
#include "IndexedDraw.h"
#include "RefCounted.h"

namespace d3d9_detail {

// Writes into the buffer bound to target without waiting for draws that read it: the caller
// writes only where no draw in flight reads (the rings write after their last write and
// start a fresh store when full).
void WriteUnsynchronized(GLenum target, GLintptr offset, const void* data, std::size_t size);

class GLDevice final : public RefCounted<IDirect3DDevice9> {
public:
    // Null with the reason on standard error when no GL 3.3 core context can be made.
    static GLDevice* Create(SDL_Window* window, const D3DPRESENT_PARAMETERS& parameters, DWORD behaviorFlags);
    ~GLDevice() override;

    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow, const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* shared) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                              HANDLE* shared) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD multiSampleQuality, BOOL discard, IDirect3DSurface9** surface,
                                      HANDLE* shared) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetSoftwareVertexProcessing(BOOL software) override;
    BOOL GetSoftwareVertexProcessing() override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* indices) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** indices) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                            UINT vertexStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices, UINT primitiveCount,
                                   const void* indexData, D3DFORMAT indexFormat, const void* vertexData,
                                   UINT vertexStride) override;

    // The back buffer in Direct3D's row order (top row first), for its surface.
    bool ReadBackBuffer(std::vector<std::byte>& pixels, UINT& pitch);
    bool WriteBackBuffer(const std::vector<std::byte>& pixels);
    const D3DPRESENT_PARAMETERS& Parameters() const { return m_parameters; }
    std::size_t ProgramCount() const { return m_programs->Size(); }

private:
    GLDevice(SDL_Window* window, SDL_GLContext context, const D3DPRESENT_PARAMETERS& parameters);
    void ReleaseBindings();
    // Points draws and clears at the current colour target and depth surface.
    void AttachTargets();
    void MarkRenderState(DWORD state);

    // ---- swap chain (GLSwapChain.cpp) ----
    // The back buffer with its framebuffer and automatic depth surface; false when incomplete.
    bool MakeTargets();
    void FreeTargets();
    // The one surface object GetBackBuffer hands out.
    void MakeBackBufferSurface();
    // Whether the back buffer can be the window's own framebuffer: same size and format, and a
    // swap that leaves the presented frame in the back buffer, so it still reads back.
    bool WindowCanHoldBackBuffer();
    // Moves the back buffer's pixels from the window into the colour texture or back, mirroring rows.
    void MoveBackBuffer(bool intoTexture);
    // Whether the back buffer's pixels are in the window now.
    bool BackBufferInWindow() const { return m_windowBackBuffer && !m_backBufferInTexture; }

    // ---- draws (GLDraw.cpp) ----
    // Brings GL up to date for a draw; false when the draw cannot be made.
    bool Prepare(DWORD& gl_mode, D3DPRIMITIVETYPE type, UINT stride);
    // Stages 0.. with a valid texture bound, one bit each; and those the current key samples.
    unsigned TexturedStages() const;
    unsigned KeyTexturedStages() const;
    // One per dirty group.
    void ApplyKey();
    void ApplyViewport();
    void ApplyTransforms();
    void ApplyLights();
    void ApplyMaterial();
    void ApplyPixelUniforms();
    void ApplyFog();
    void ApplyBlend();
    void ApplyDepth();
    void ApplyRaster();
    void ApplySamplers();
    void ApplyTextures();
    void BindVertexInput(GLuint buffer, std::size_t offset, UINT stride);
    void TouchUniforms(const void* begin, std::size_t size);
    void UploadUniforms();
    // Gives the current program the pixel uniforms when it has not had these values yet.
    void UploadPixelUniforms();

    // ---- user-memory draws (GLUserMemory.cpp) ----
    std::size_t StreamUp(GLuint buffer, std::size_t& ringOffset, std::size_t& capacity, std::size_t unit,
                         const void* data, std::size_t size);
    void AfterUserMemoryDraw();

    SDL_Window* m_window;
    SDL_GLContext m_context;
    std::shared_ptr<GLContextLife> m_life;
    D3DPRESENT_PARAMETERS m_parameters;
    GLStateCache m_gl;
    std::unique_ptr<ProgramCache> m_programs;
    DeviceState m_state;
    VertexLayout m_layout;
    FixedFunctionKey m_key{};
    FixedFunctionUniforms m_uniforms{};
    // The program of the current key, looked up only when the key changes.
    FixedFunctionProgram* m_program = nullptr;
    PixelUniforms m_pixel{};
    std::uint64_t m_pixelVersion = 1; // counts changes of m_pixel
    std::size_t m_uniformDirtyBegin = 0;
    std::size_t m_uniformDirtyEnd = 0;
    DirtyGroups m_dirty = DirtyGroups::All();
    unsigned m_samplerDirtyMask = 0xFFFF;
    bool m_inScene = false;
    bool m_blending = false;
    IndexedDrawCheck m_indexedDraws;
    std::vector<std::byte> m_blended; // blended vertices, reused draw after draw

    GLuint m_vao = 0;
    GLuint m_uniformBuffer = 0;
    GLuint m_samplers[kStageCount] = {};
    // The back buffer with its automatic depth surface; every other pairing of colour target
    // and depth surface goes through the second framebuffer. When the window holds the back
    // buffer, the colour texture takes its pixels only while the back buffer is paired with
    // another depth surface, or when the window stops matching it.
    GLuint m_framebuffer = 0;
    bool m_windowBackBuffer = false; // the window's framebuffer (0) is the back buffer
    bool m_backBufferInTexture = true; // its pixels are in the colour texture
    bool m_windowRows = false; // draws go to the window, whose rows run bottom-up
    GLuint m_colorTexture = 0;
    GLuint m_targetFramebuffer = 0;
    GLuint m_drawFramebuffer = 0;
    ComRef<IDirect3DSurface9> m_backBufferSurface;
    ComRef<GLDepthSurface> m_autoDepth;
    ComRef<IDirect3DSurface9> m_renderTarget; // the device's references while they are set
    ComRef<IDirect3DSurface9> m_depthStencil;
    UINT m_targetWidth = 0;
    UINT m_targetHeight = 0;
    bool m_hasDepth = false;
    std::vector<std::byte> m_readBack;
    GLuint m_upVertices = 0;
    GLuint m_upIndices = 0;
    std::size_t m_upVertexOffset = 0;
    std::size_t m_upVertexCapacity = 0;
    std::size_t m_upIndexOffset = 0;
    std::size_t m_upIndexCapacity = 0;

    struct VertexInput {
        GLuint buffer = ~0u;
        std::size_t offset = 0;
        UINT stride = 0;
        DWORD fvf = ~0u;
        unsigned enabled = 0;
    } m_input;
};

} // namespace d3d9_detail
