// A device without GL for unit tests: it keeps the state like the real device, answers
// the getters from it, makes memory-backed resources, and records every call that sets
// state, creates a resource or draws. It never dereferences the textures or buffers it is
// given unless it made them (an indexed draw checks its indices against the bound buffers
// it made), so tests may pass made-up pointers; surfaces given as render targets or depth
// surfaces are kept with a reference, as on Direct3D, and must be real.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "d3d9/D3D9.h"

namespace d3d9_detail {
struct DeviceState;
class IndexedDrawCheck;
} // namespace d3d9_detail

enum class D3DCall {
    TestCooperativeLevel,
    Reset,
    Present,
    BeginScene,
    EndScene,
    Clear,
    CreateTexture,
    CreateVertexBuffer,
    CreateIndexBuffer,
    CreateDepthStencilSurface,
    CreateOffscreenPlainSurface,
    SetRenderTarget,
    SetDepthStencilSurface,
    GetRenderTargetData,
    SetTransform,
    SetViewport,
    SetMaterial,
    SetLight,
    LightEnable,
    SetRenderState,
    SetTexture,
    SetTextureStageState,
    SetSamplerState,
    SetSoftwareVertexProcessing,
    SetFVF,
    SetStreamSource,
    SetIndices,
    DrawPrimitive,
    DrawIndexedPrimitive,
    DrawPrimitiveUP,
    DrawIndexedPrimitiveUP,
};

struct RecordedCall {
    D3DCall call;
    // The call's integer arguments in their order (stage, state, value, counts ...).
    std::array<DWORD, 6> args{};
    // The object argument: texture, buffer or index buffer (also null).
    const void* object = nullptr;
    float z = 0.0f; // Clear
    D3DMATRIX matrix{}; // SetTransform
    std::vector<std::byte> vertexData; // the user-memory draws: vertices as given
    std::vector<std::byte> indexData; // and their indices
};

class RecordingDevice final : public IDirect3DDevice9 {
public:
    RecordingDevice();
    explicit RecordingDevice(const D3DPRESENT_PARAMETERS& parameters);
    ~RecordingDevice() override;
    RecordingDevice(const RecordingDevice&) = delete;
    RecordingDevice& operator=(const RecordingDevice&) = delete;

    // ---- for tests -----------------------------------------------------------
    const std::vector<RecordedCall>& Calls() const { return m_calls; }
    std::size_t Count(D3DCall call) const;
    // The last recorded call of that kind, or null.
    const RecordedCall* Last(D3DCall call) const;
    // Forgets the calls; the copies of user-memory draws keep their storage for the next ones.
    void ClearCalls();
    // Makes a call answer D3DERR_INVALIDCALL (it is still recorded); false also ends a
    // SetFailingFrom of that call.
    void SetFailing(D3DCall call, bool fail);
    // Lets the next n - 1 calls of that kind succeed and fails it from the n-th on.
    void SetFailingFrom(D3DCall call, std::size_t n);
    // Makes a call answer the given result (D3D_OK undoes it), e.g. a lost device.
    void SetAnswer(D3DCall call, HRESULT result);
    ULONG References() const { return m_references; }

    // ---- IDirect3DDevice9 ------------------------------------------------------
    // The object lives as long as the test owns it; the count is only reported.
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override { return m_references > 0 ? --m_references : 0; }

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

private:
    RecordedCall& Record(D3DCall call, std::array<DWORD, 6> args = {}, const void* object = nullptr);
    HRESULT Answer(D3DCall call) const;
    void MakeTargets();
    void ReleaseTargets();

    std::unique_ptr<d3d9_detail::DeviceState> m_state;
    // Refuses indexed draws past the bound buffers it made.
    std::unique_ptr<d3d9_detail::IndexedDrawCheck> m_indexedDraws;
    D3DPRESENT_PARAMETERS m_parameters{};
    std::vector<RecordedCall> m_calls;
    // Storage of cleared calls' vertex and index copies, taken back by later draws in the order
    // the cleared calls were made, so that a repeated frame records without allocating.
    std::vector<std::vector<std::byte>> m_spareVertexBytes;
    std::vector<std::vector<std::byte>> m_spareIndexBytes;
    std::vector<D3DCall> m_failing;
    // Calls that still succeed this many more times before they fail.
    std::vector<std::pair<D3DCall, std::size_t>> m_failingFrom;
    std::vector<std::pair<D3DCall, HRESULT>> m_answers;
    ULONG m_references = 1;
    // The stand-in back buffer and automatic depth surface (no memory behind them), and the
    // current target and depth surface, each holding a reference.
    IDirect3DSurface9* m_backBuffer = nullptr;
    IDirect3DSurface9* m_autoDepth = nullptr;
    IDirect3DSurface9* m_renderTarget = nullptr;
    IDirect3DSurface9* m_depthStencil = nullptr;
};
