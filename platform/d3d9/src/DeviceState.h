// Everything a device remembers between calls, with the documented defaults. The GL
// device and the recording device both keep one.
#pragma once

#include <array>
#include <bit>
#include <map>

#include "d3d9/D3D9.h"

namespace d3d9_detail {

inline constexpr DWORD kWorldMatrixCount = 256;
inline constexpr DWORD kTextureMatrixCount = 8;

struct LightSlot {
    D3DLIGHT9 light{};
    bool enabled = false;
};

struct StreamBinding {
    IDirect3DVertexBuffer9* buffer = nullptr;
    UINT offset = 0;
    UINT stride = 0;
};

// What a setter did with its value.
enum class StateChange {
    Refused, // an argument is out of range or missing: D3DERR_INVALIDCALL, nothing stored
    Unchanged, // accepted; the state already had that value (or keeps its own, see Quirks.h)
    Changed, // accepted and stored
};

// The setters are the one set of rules both devices follow: each checks its arguments,
// stores the value and answers whether the state changed; a device then marks or records
// what it must. The members stay open for the devices' getters and draws.
struct DeviceState {
    StateChange SetRenderState(DWORD state, DWORD value);
    StateChange SetStageState(DWORD stage, DWORD type, DWORD value);
    StateChange SetSamplerState(DWORD sampler, DWORD type, DWORD value);
    StateChange SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix);
    // The viewport must lie inside the current target and cover at least one pixel.
    StateChange SetViewport(const D3DVIEWPORT9* viewport, UINT targetWidth, UINT targetHeight);
    StateChange SetMaterial(const D3DMATERIAL9* material);
    StateChange SetLight(DWORD index, const D3DLIGHT9* light);
    // Enabling or disabling an index never set gives it the default light first.
    StateChange LightEnable(DWORD index, BOOL enable);
    StateChange SetTexture(DWORD stage, IDirect3DBaseTexture9* texture);
    StateChange SetFVF(DWORD fvf);
    StateChange SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
    StateChange SetIndices(IDirect3DIndexBuffer9* indices);
    // Unbinds every texture, the stream and the indices.
    void ReleaseBindings();

    // The GL device holds a reference to each texture and buffer bound, as Direct3D does; the
    // recording device, which tests give made-up pointers, holds none.
    bool holdsReferences = false;

    std::array<DWORD, D3D_RENDERSTATE_COUNT> render{};
    std::array<std::array<DWORD, D3D_TEXTURESTAGESTATE_COUNT>, D3D_TEXTURESTAGE_COUNT> stage{};
    std::array<std::array<DWORD, D3D_SAMPLERSTATE_COUNT>, D3D_SAMPLER_COUNT> sampler{};
    std::array<D3DMATRIX, kWorldMatrixCount> world{};
    D3DMATRIX view{};
    D3DMATRIX projection{};
    std::array<D3DMATRIX, kTextureMatrixCount> textureMatrix{};
    D3DVIEWPORT9 viewport{};
    D3DMATERIAL9 material{};
    // Sparse, as on Direct3D 9: an index exists once it was set or enabled.
    std::map<DWORD, LightSlot> lights;
    std::array<IDirect3DBaseTexture9*, D3D_SAMPLER_COUNT> textures{};
    StreamBinding stream0;
    IDirect3DIndexBuffer9* indices = nullptr;
    DWORD fvf = 0;
    BOOL softwareVertexProcessing = FALSE;
    // One past the highest world matrix ever set: blend indices are clamped below it.
    DWORD worldMatricesSet = 1;
};

D3DMATRIX IdentityMatrix();
// The state a freshly created or reset device has; bindings and lights are left alone.
void ResetToDefaults(DeviceState& state, const D3DPRESENT_PARAMETERS& parameters);
// The light LightEnable creates at an index that was never set.
D3DLIGHT9 DefaultLight();

inline DWORD FloatBits(float value)
{
    return std::bit_cast<DWORD>(value);
}
inline float BitsFloat(DWORD value)
{
    return std::bit_cast<float>(value);
}

// Checked index helpers; false for values outside the tables.
bool ValidRenderState(DWORD state);
bool ValidStageState(DWORD stage, DWORD type);
bool ValidSamplerState(DWORD sampler, DWORD type);
// The matrix slot of a transform state, or null for an unknown state.
D3DMATRIX* TransformSlot(DeviceState& state, D3DTRANSFORMSTATETYPE type);

} // namespace d3d9_detail
