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

struct DeviceState {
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

inline DWORD FloatBits(float value) { return std::bit_cast<DWORD>(value); }
inline float BitsFloat(DWORD value) { return std::bit_cast<float>(value); }

// Checked index helpers; false for values outside the tables.
bool ValidRenderState(DWORD state);
bool ValidStageState(DWORD stage, DWORD type);
bool ValidSamplerState(DWORD sampler, DWORD type);
// The matrix slot of a transform state, or null for an unknown state.
D3DMATRIX* TransformSlot(DeviceState& state, D3DTRANSFORMSTATETYPE type);

} // namespace d3d9_detail
