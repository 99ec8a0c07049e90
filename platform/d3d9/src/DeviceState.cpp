/*
 * Keeps the device's fixed-function state and tells each setter's caller whether a value was
 * refused, left unchanged or changed. ResetToDefaults fills every table with Direct3D's starting
 * values, with depth testing following the automatic depth surface and the viewport covering the
 * back buffer. Most setters first check the index or pointer, then compare against the stored
 * value, and structures of floats compare by bytes. Bound textures, the stream 0 buffer and the
 * index buffer change through Rebind, which moves references only when holdsReferences is set;
 * ReleaseBindings drops them all.
 */
#include "DeviceState.h"

#include <algorithm>
#include <cstring>

#include "Quirks.h"

namespace d3d9_detail {

// Ones on the diagonal; every transform slot starts with this matrix.
D3DMATRIX IdentityMatrix()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Used when LightEnable touches an index that was never set: white diffuse with zero alpha,
// pointing along +z, everything else zero.
D3DLIGHT9 DefaultLight()
{
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    return light;
}

void ResetToDefaults(DeviceState& s, const D3DPRESENT_PARAMETERS& parameters)
{
    // Zeroing first means every state not named below starts at 0, e.g. alpha blending, fog and
    // stencil are off.
    s.render.fill(0);
    auto& r = s.render;
    r[D3DRS_ZENABLE] = parameters.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    r[D3DRS_FILLMODE] = D3DFILL_SOLID;
    r[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    r[D3DRS_ZWRITEENABLE] = TRUE;
    r[D3DRS_LASTPIXEL] = TRUE;
    r[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    r[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    r[D3DRS_CULLMODE] = D3DCULL_CCW;
    r[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    r[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    r[D3DRS_FOGSTART] = FloatBits(0.0f);
    r[D3DRS_FOGEND] = FloatBits(1.0f);
    r[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    r[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    r[D3DRS_CLIPPING] = TRUE;
    r[D3DRS_LIGHTING] = TRUE;
    r[D3DRS_COLORVERTEX] = TRUE;
    r[D3DRS_LOCALVIEWER] = TRUE;
    r[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    r[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    r[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    r[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    r[D3DRS_POINTSIZE] = FloatBits(1.0f);
    r[D3DRS_COLORWRITEENABLE] = 0xF;
    r[D3DRS_BLENDOP] = D3DBLENDOP_ADD;

    for (DWORD i = 0; i < D3D_TEXTURESTAGE_COUNT; ++i) {
        auto& st = s.stage[i];
        st.fill(0);
        // Only stage 0 is active by default: its color is the texture times the incoming color and
        // its alpha is the texture's. From stage 1 on, both operations are DISABLE.
        st[D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        st[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        st[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        st[D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        st[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        st[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Stage i reads coordinate set i, with a zero high word meaning passthrough.
        st[D3DTSS_TEXCOORDINDEX] = i;
        st[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        st[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        st[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        st[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    for (auto& sm : s.sampler) {
        sm.fill(0);
        sm[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        sm[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        sm[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sm[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        sm[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        sm[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        sm[D3DSAMP_MAXANISOTROPY] = 1;
    }
    const D3DMATRIX identity = IdentityMatrix();
    s.world.fill(identity);
    s.view = identity;
    s.projection = identity;
    s.textureMatrix.fill(identity);
    // The whole back buffer with a depth range of 0 to 1, which SetViewport's bounds check accepts
    // for this target.
    s.viewport = {0, 0, parameters.BackBufferWidth, parameters.BackBufferHeight, 0.0f, 1.0f};
    s.material = {};
    s.fvf = 0;
    s.softwareVertexProcessing = FALSE;
    // Only world matrix 0 counts as set after a reset; SetTransform raises the count.
    s.worldMatricesSet = 1;
}

bool ValidRenderState(DWORD state)
{
    return state < D3D_RENDERSTATE_COUNT;
}

bool ValidStageState(DWORD stage, DWORD type)
{
    return stage < D3D_TEXTURESTAGE_COUNT && type < D3D_TEXTURESTAGESTATE_COUNT;
}

bool ValidSamplerState(DWORD sampler, DWORD type)
{
    return sampler < D3D_SAMPLER_COUNT && type < D3D_SAMPLERSTATE_COUNT;
}

// Maps a transform code to its slot, or null for any other code, which SetTransform refuses.
// D3DTS_TEXTURE3 (19) gives textureMatrix[3], and D3DTS_WORLDMATRIX(2) (258) gives world[2] when
// kWorldMatrixCount is above 2.
D3DMATRIX* TransformSlot(DeviceState& state, D3DTRANSFORMSTATETYPE type)
{
    const DWORD t = type;
    if (t == D3DTS_VIEW) {
        return &state.view;
    }
    if (t == D3DTS_PROJECTION) {
        return &state.projection;
    }
    if (t >= D3DTS_TEXTURE0 && t < D3DTS_TEXTURE0 + kTextureMatrixCount) {
        return &state.textureMatrix[t - D3DTS_TEXTURE0];
    }
    if (t >= D3DTS_WORLD && t < D3DTS_WORLD + kWorldMatrixCount) {
        return &state.world[t - D3DTS_WORLD];
    }
    return nullptr;
}

namespace {

// Compares with == and writes only on a difference, so setting the same value twice reports
// Unchanged the second time.
template<class T> StateChange Store(T& slot, const T& value)
{
    if (slot == value) {
        return StateChange::Unchanged;
    }
    slot = value;
    return StateChange::Changed;
}

// Structures of floats compare by their bytes, so that a changed bit always counts.
template<class T> StateChange StoreBytes(T& slot, const T& value)
{
    // With a byte comparison, -0.0f replacing 0.0f counts as a change, even though == would call
    // the two equal.
    if (std::memcmp(&slot, &value, sizeof(T)) == 0) {
        return StateChange::Unchanged;
    }
    slot = value;
    return StateChange::Changed;
}

// Swaps a bound object, moving the reference when the state holds one.
template<class T> void Rebind(T*& slot, T* object, bool holdsReferences)
{
    // AddRef comes before Release: if both were the same object, releasing first could free it
    // before it is taken again.
    if (holdsReferences) {
        if (object != nullptr) {
            object->AddRef();
        }
        if (slot != nullptr) {
            slot->Release();
        }
    }
    slot = object;
}

bool IsBlendCode(DWORD state)
{
    return state == D3DRS_SRCBLEND || state == D3DRS_DESTBLEND || state == D3DRS_BLENDOP;
}

} // namespace

StateChange DeviceState::SetRenderState(DWORD state, DWORD value)
{
    if (!ValidRenderState(state)) {
        return StateChange::Refused;
    }
    // Under this quirk a zero blend code is dropped as Unchanged instead of being stored.
    if (quirks::kZeroBlendCodeKeepsState && value == 0 && IsBlendCode(state)) {
        return StateChange::Unchanged;
    }
    return Store(render[state], value);
}

StateChange DeviceState::SetStageState(DWORD stageIndex, DWORD type, DWORD value)
{
    if (!ValidStageState(stageIndex, type)) {
        return StateChange::Refused;
    }
    return Store(stage[stageIndex][type], value);
}

StateChange DeviceState::SetSamplerState(DWORD samplerIndex, DWORD type, DWORD value)
{
    if (!ValidSamplerState(samplerIndex, type)) {
        return StateChange::Refused;
    }
    return Store(sampler[samplerIndex][type], value);
}

StateChange DeviceState::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(*this, type);
    if (slot == nullptr || matrix == nullptr) {
        return StateChange::Refused;
    }
    // A world matrix counts as set even when it holds the value it had.
    const DWORD t = type;
    if (t >= D3DTS_WORLD && t < D3DTS_WORLD + kWorldMatrixCount) {
        // worldMatricesSet is one past the highest world index ever set: setting
        // D3DTS_WORLDMATRIX(3) raises it from 1 to 4. Only ResetToDefaults lowers it.
        worldMatricesSet = std::max(worldMatricesSet, t - D3DTS_WORLD + 1);
    }
    return StoreBytes(*slot, *matrix);
}

StateChange DeviceState::SetViewport(const D3DVIEWPORT9* value, UINT targetWidth, UINT targetHeight)
{
    // Zero-sized viewports and those reaching past the target are refused; X + Width must not
    // exceed targetWidth.
    if (value == nullptr || value->Width == 0 || value->Height == 0 || value->X + value->Width > targetWidth ||
        value->Y + value->Height > targetHeight) {
        return StateChange::Refused;
    }
    return StoreBytes(viewport, *value);
}

StateChange DeviceState::SetMaterial(const D3DMATERIAL9* value)
{
    if (value == nullptr) {
        return StateChange::Refused;
    }
    return StoreBytes(material, *value);
}

StateChange DeviceState::SetLight(DWORD index, const D3DLIGHT9* light)
{
    if (light == nullptr) {
        return StateChange::Refused;
    }
    // A new index gets a default-constructed entry and always reports Changed, even when the given
    // light's bytes equal that default.
    auto [it, created] = lights.try_emplace(index);
    const StateChange change = StoreBytes(it->second.light, *light);
    return created ? StateChange::Changed : change;
}

StateChange DeviceState::LightEnable(DWORD index, BOOL enable)
{
    // Enabling a never-set light creates it holding DefaultLight. enable != FALSE folds any
    // nonzero BOOL to true, so enabling with 2 and then with 1 reports Unchanged.
    auto [it, created] = lights.try_emplace(index);
    if (created) {
        it->second.light = DefaultLight();
    }
    const StateChange change = Store(it->second.enabled, enable != FALSE);
    return created ? StateChange::Changed : change;
}

StateChange DeviceState::SetTexture(DWORD stageIndex, IDirect3DBaseTexture9* texture)
{
    // Bounded by the 16 samplers, not the 8 texture stages.
    if (stageIndex >= D3D_SAMPLER_COUNT) {
        return StateChange::Refused;
    }
    if (textures[stageIndex] == texture) {
        return StateChange::Unchanged;
    }
    Rebind(textures[stageIndex], texture, holdsReferences);
    return StateChange::Changed;
}

StateChange DeviceState::SetFVF(DWORD value)
{
    return Store(fvf, value);
}

StateChange DeviceState::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    // Only stream 0 exists; any other index is refused.
    if (stream != 0) {
        return StateChange::Refused;
    }
    if (stream0.buffer == buffer && stream0.offset == offset && stream0.stride == stride) {
        return StateChange::Unchanged;
    }
    // The buffer is rebound only when it differs, so changing just the offset or stride moves no
    // references.
    if (stream0.buffer != buffer) {
        Rebind(stream0.buffer, buffer, holdsReferences);
    }
    stream0.offset = offset;
    stream0.stride = stride;
    return StateChange::Changed;
}

StateChange DeviceState::SetIndices(IDirect3DIndexBuffer9* value)
{
    if (indices == value) {
        return StateChange::Unchanged;
    }
    Rebind(indices, value, holdsReferences);
    return StateChange::Changed;
}

void DeviceState::ReleaseBindings()
{
    // Releases bindings only; render, stage and sampler states, transforms and lights stay as they
    // are.
    for (auto& texture : textures) {
        // The cast to the slot's pointer type lets Rebind deduce T from both arguments, which a
        // bare nullptr would not.
        Rebind(texture, static_cast<IDirect3DBaseTexture9*>(nullptr), holdsReferences);
    }
    Rebind(stream0.buffer, static_cast<IDirect3DVertexBuffer9*>(nullptr), holdsReferences);
    // Zeroes the offset and stride too, once the buffer has been released.
    stream0 = {};
    Rebind(indices, static_cast<IDirect3DIndexBuffer9*>(nullptr), holdsReferences);
}

} // namespace d3d9_detail
