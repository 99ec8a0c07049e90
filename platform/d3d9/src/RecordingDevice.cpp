/*
 * RecordingDevice stands in for a Direct3D 9 device without drawing anything. Most calls append a
 * RecordedCall through Record, holding up to six DWORD arguments, an object pointer and any extras
 * such as a depth, a matrix or copied vertex and index bytes. The call then returns what Answer
 * chooses from the failures a test has set up. Setters pass their values to the DeviceState
 * setters, which refuse or store them, and getters read that state back. Resources are
 * memory-backed objects, and MakeTargets and ReleaseTargets build and drop the back buffer and
 * automatic depth surface that Reset replaces. ClearCalls keeps the copied byte storage so the
 * next frame's draws can reuse it.
 */
#include "d3d9/RecordingDevice.h"

#include <algorithm>
#include <cstring>

#include "DeviceState.h"
#include "IndexedDraw.h"
#include "MemoryResources.h"
#include "PrimitiveCounts.h"

using namespace d3d9_detail;

namespace {

// Parameters for the default constructor: a windowed 1024 by 768 X8R8G8B8 back buffer with an
// automatic D16 depth surface.
D3DPRESENT_PARAMETERS TestParameters()
{
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 1024;
    p.BackBufferHeight = 768;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    return p;
}

// Copies into spare storage when there is some; no data leaves the copy empty.
void CopyBytes(std::vector<std::byte>& into, std::vector<std::vector<std::byte>>& spares, const void* data,
               std::size_t size)
{
    // Leaves the spare storage untouched when there is nothing to copy, so a null or empty draw
    // does not use up a spare.
    if (data == nullptr || size == 0) {
        return;
    }
    if (!spares.empty()) {
        into = std::move(spares.back());
        spares.pop_back();
    }
    const auto* bytes = static_cast<const std::byte*>(data);
    // assign reuses the capacity taken from the spare, so a frame that copies the same amounts as
    // the last one needs no new allocation.
    into.assign(bytes, bytes + size);
}

} // namespace

RecordingDevice::RecordingDevice() : RecordingDevice(TestParameters())
{}

RecordingDevice::RecordingDevice(const D3DPRESENT_PARAMETERS& parameters)
    : m_state(std::make_unique<DeviceState>()),
      m_indexedDraws(std::make_unique<IndexedDrawCheck>()),
      m_parameters(parameters)
{
    // The defaults come from the present parameters, so the state is set before the targets sized
    // from those same parameters are made.
    ResetToDefaults(*m_state, m_parameters);
    MakeTargets();
}

RecordingDevice::~RecordingDevice()
{
    ReleaseTargets();
}

void RecordingDevice::MakeTargets()
{
    m_backBuffer = new MemorySurface(m_parameters.BackBufferWidth, m_parameters.BackBufferHeight,
                                     m_parameters.BackBufferFormat, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, false);
    // The render target takes its own reference alongside m_backBuffer's, so ReleaseTargets can
    // release each of the four pointers once.
    m_renderTarget = m_backBuffer;
    m_renderTarget->AddRef();
    // Without an automatic depth surface, both depth pointers are left as they were.
    if (m_parameters.EnableAutoDepthStencil) {
        m_autoDepth =
            new MemorySurface(m_parameters.BackBufferWidth, m_parameters.BackBufferHeight,
                              m_parameters.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false);
        m_depthStencil = m_autoDepth;
        m_depthStencil->AddRef();
    }
}

void RecordingDevice::ReleaseTargets()
{
    // Releases whatever is bound at the time, including targets the caller set, and nulls each
    // pointer so a second call releases nothing.
    for (IDirect3DSurface9** surface : {&m_renderTarget, &m_depthStencil, &m_backBuffer, &m_autoDepth}) {
        if (*surface != nullptr) {
            (*surface)->Release();
            *surface = nullptr;
        }
    }
}

std::size_t RecordingDevice::Count(D3DCall call) const
{
    // Counts every recorded call of that kind, including calls that were later refused or forced
    // to fail.
    return static_cast<std::size_t>(
        std::count_if(m_calls.begin(), m_calls.end(), [call](const RecordedCall& c) { return c.call == call; }));
}

void RecordingDevice::ClearCalls()
{
    // Last call first, so that the next frame's first draw takes back the first draw's storage.
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it) {
        // Only vectors that own storage become spares, so calls that copied nothing add no empty
        // spares.
        if (it->vertexData.capacity() > 0) {
            m_spareVertexBytes.push_back(std::move(it->vertexData));
        }
        if (it->indexData.capacity() > 0) {
            m_spareIndexBytes.push_back(std::move(it->indexData));
        }
    }
    m_calls.clear();
}

const RecordedCall* RecordingDevice::Last(D3DCall call) const
{
    // Searches from the newest record. The pointer refers into m_calls, and ClearCalls destroys
    // what it points to.
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it) {
        if (it->call == call) {
            return &*it;
        }
    }
    return nullptr;
}

void RecordingDevice::SetFailing(D3DCall call, bool fail)
{
    // Clears both the plain failure and any countdown for the call, so SetFailing(call, false)
    // returns it to succeeding unless SetAnswer forces a result.
    std::erase(m_failing, call);
    std::erase_if(m_failingFrom, [call](const auto& entry) { return entry.first == call; });
    if (fail) {
        m_failing.push_back(call);
    }
}

void RecordingDevice::SetFailingFrom(D3DCall call, std::size_t n)
{
    // Replaces an earlier countdown for the call but leaves the plain failing list alone, so an
    // entry there still makes the call fail.
    std::erase_if(m_failingFrom, [call](const auto& entry) { return entry.first == call; });
    m_failingFrom.emplace_back(call, n);
}

RecordedCall& RecordingDevice::Record(D3DCall call, std::array<DWORD, 6> args, const void* object)
{
    // The countdown drops as the call is recorded, before Answer reads it. With n = 2, the first
    // call takes it to 1 and succeeds, and the second takes it to 0 and fails, as does every later
    // call. With n = 0 or 1, the first call already fails. Calls that return before asking Answer
    // still count down.
    for (auto& [counted, remaining] : m_failingFrom) {
        if (counted == call && remaining > 0) {
            --remaining;
        }
    }
    // Callers fill their extras through the returned reference straight away, before anything else
    // is recorded.
    RecordedCall& c = m_calls.emplace_back();
    c.call = call;
    c.args = args;
    c.object = object;
    return c;
}

void RecordingDevice::SetAnswer(D3DCall call, HRESULT result)
{
    std::erase_if(m_answers, [call](const auto& answer) { return answer.first == call; });
    // D3D_OK is what Answer gives when nothing is set, so setting it only removes an earlier
    // forced answer.
    if (result != D3D_OK) {
        m_answers.emplace_back(call, result);
    }
}

HRESULT RecordingDevice::Answer(D3DCall call) const
{
    // A forced answer wins over a countdown, and a countdown wins over the plain failing list.
    for (const auto& [answered, result] : m_answers) {
        if (answered == call) {
            return result;
        }
    }
    for (const auto& [counted, remaining] : m_failingFrom) {
        if (counted == call && remaining == 0) {
            return D3DERR_INVALIDCALL;
        }
    }
    return std::find(m_failing.begin(), m_failing.end(), call) != m_failing.end() ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT RecordingDevice::TestCooperativeLevel()
{
    Record(D3DCall::TestCooperativeLevel);
    return Answer(D3DCall::TestCooperativeLevel);
}

HRESULT RecordingDevice::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    Record(D3DCall::Reset);
    // A null pointer is still recorded and counted, but is refused before the forced answer is
    // read.
    if (parameters == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    const HRESULT hr = Answer(D3DCall::Reset);
    // On failure the parameters, state and targets stay as they were. On success any render target
    // or depth surface the caller set is dropped, and the render target becomes the new back
    // buffer.
    if (SUCCEEDED(hr)) {
        m_parameters = *parameters;
        ResetToDefaults(*m_state, m_parameters);
        ReleaseTargets();
        MakeTargets();
    }
    return hr;
}

HRESULT RecordingDevice::Present(const RECT*, const RECT*, HWND, const void*)
{
    Record(D3DCall::Present);
    return Answer(D3DCall::Present);
}

HRESULT RecordingDevice::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
    // Not recorded. Only swap chain 0, buffer 0 exists, and the caller gets its own reference.
    if (surface == nullptr || swapChain != 0 || index != 0) {
        return D3DERR_INVALIDCALL;
    }
    // Described but without pixels: it cannot be locked.
    m_backBuffer->AddRef();
    *surface = m_backBuffer;
    return D3D_OK;
}

HRESULT RecordingDevice::GetDeviceCaps(D3DCAPS9* caps)
{
    if (caps == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *caps = {};
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps->MaxTextureWidth = caps->MaxTextureHeight = 8192;
    return D3D_OK;
}

HRESULT RecordingDevice::BeginScene()
{
    Record(D3DCall::BeginScene);
    return Answer(D3DCall::BeginScene);
}

HRESULT RecordingDevice::EndScene()
{
    Record(D3DCall::EndScene);
    return Answer(D3DCall::EndScene);
}

HRESULT RecordingDevice::Clear(DWORD count, const D3DRECT*, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    // The rectangles are not kept, and the float depth is stored beside the DWORD arguments
    // because it does not fit among them.
    Record(D3DCall::Clear, {count, flags, color, stencil}).z = z;
    return Answer(D3DCall::Clear);
}

HRESULT RecordingDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                       D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*)
{
    Record(D3DCall::CreateTexture, {width, height, levels, usage, format, pool});
    if (texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    // A forced answer is checked before the size, format and usage checks. On any refusal the
    // caller's pointer stays null.
    if (FAILED(Answer(D3DCall::CreateTexture)) || !MemoryTexture::Acceptable(width, height, format) ||
        !MemoryTexture::AcceptableUsage(usage, format, pool)) {
        return D3DERR_INVALIDCALL;
    }
    *texture = new MemoryTexture(width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT RecordingDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                            IDirect3DVertexBuffer9** buffer, HANDLE*)
{
    Record(D3DCall::CreateVertexBuffer, {length, usage, fvf, pool});
    if (buffer == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = nullptr;
    // A zero length is refused. The vertex format is not checked here.
    if (FAILED(Answer(D3DCall::CreateVertexBuffer)) || length == 0) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = new MemoryVertexBuffer(length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT RecordingDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           IDirect3DIndexBuffer9** buffer, HANDLE*)
{
    Record(D3DCall::CreateIndexBuffer, {length, usage, format, pool});
    if (buffer == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = nullptr;
    // Only 16-bit and 32-bit index formats are accepted.
    if (FAILED(Answer(D3DCall::CreateIndexBuffer)) || length == 0 ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = new MemoryIndexBuffer(length, usage, format, pool);
    return D3D_OK;
}

HRESULT RecordingDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                   D3DMULTISAMPLE_TYPE multiSample, DWORD, BOOL,
                                                   IDirect3DSurface9** surface, HANDLE*)
{
    Record(D3DCall::CreateDepthStencilSurface, {width, height, format, multiSample});
    if (surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *surface = nullptr;
    // The discard and lockable arguments are ignored. Size, format and multisample go to
    // CheckDepthSurface.
    if (FAILED(Answer(D3DCall::CreateDepthStencilSurface)) ||
        FAILED(CheckDepthSurface(width, height, format, multiSample))) {
        return D3DERR_INVALIDCALL;
    }
    *surface = new MemorySurface(width, height, format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false);
    return D3D_OK;
}

HRESULT RecordingDevice::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                     IDirect3DSurface9** surface, HANDLE*)
{
    Record(D3DCall::CreateOffscreenPlainSurface, {width, height, format, pool});
    // A forced failure is applied only when there is somewhere to write null, and a null output is
    // left to MakeOffscreenPlainSurface to answer.
    if (surface != nullptr && FAILED(Answer(D3DCall::CreateOffscreenPlainSurface))) {
        *surface = nullptr;
        return D3DERR_INVALIDCALL;
    }
    return MakeOffscreenPlainSurface(width, height, format, pool, surface);
}

HRESULT RecordingDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    Record(D3DCall::SetRenderTarget, {index}, surface);
    if (index != 0 || surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    const auto* level = dynamic_cast<TextureLevelSurface*>(surface);
    // Accepts only this device's back buffer or a texture level made as a render target. Both
    // checks run before a forced answer is read.
    if (surface != m_backBuffer && (level == nullptr || !level->IsRenderTarget())) {
        return D3DERR_INVALIDCALL;
    }
    const HRESULT hr = Answer(D3DCall::SetRenderTarget);
    if (FAILED(hr)) {
        return hr;
    }
    // The new surface is referenced before the old one is released, so setting the current target
    // again cannot drop its last reference.
    surface->AddRef();
    m_renderTarget->Release();
    m_renderTarget = surface;
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    // As in Direct3D 9, setting a render target resets the viewport to cover the whole target with
    // depth 0 to 1.
    m_state->viewport = {0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
    return D3D_OK;
}

HRESULT RecordingDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *surface = nullptr;
    // The output is nulled before the index check, so a refused call still leaves it set to null.
    if (index != 0) {
        return D3DERR_INVALIDCALL;
    }
    m_renderTarget->AddRef();
    *surface = m_renderTarget;
    return D3D_OK;
}

HRESULT RecordingDevice::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    Record(D3DCall::SetDepthStencilSurface, {}, surface);
    D3DSURFACE_DESC desc{};
    // A null surface unbinds depth. A non-null one must describe a depth format.
    if (surface != nullptr && (FAILED(surface->GetDesc(&desc)) || !IsDepthFormat(desc.Format))) {
        return D3DERR_INVALIDCALL;
    }
    const HRESULT hr = Answer(D3DCall::SetDepthStencilSurface);
    if (FAILED(hr)) {
        return hr;
    }
    // Referencing before releasing keeps a surface that is set again alive.
    if (surface != nullptr) {
        surface->AddRef();
    }
    if (m_depthStencil != nullptr) {
        m_depthStencil->Release();
    }
    m_depthStencil = surface;
    return D3D_OK;
}

HRESULT RecordingDevice::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    if (surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *surface = m_depthStencil;
    // With no depth surface bound, the output is null and the answer is D3DERR_NOTFOUND.
    if (*surface == nullptr) {
        return D3DERR_NOTFOUND;
    }
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT RecordingDevice::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination)
{
    Record(D3DCall::GetRenderTargetData, {}, renderTarget);
    if (FAILED(CheckRenderTargetCopy(renderTarget, destination))) {
        return D3DERR_INVALIDCALL;
    }
    const HRESULT hr = Answer(D3DCall::GetRenderTargetData);
    // Nothing is drawn here: a texture target holds what its memory holds; the back buffer has no pixels.
    const auto* level = dynamic_cast<TextureLevelSurface*>(renderTarget);
    // A forced failure comes first. The back buffer has no pixels, so copying from it answers
    // D3DERR_NOTAVAILABLE.
    if (FAILED(hr) || level == nullptr) {
        return FAILED(hr) ? hr : D3DERR_NOTAVAILABLE;
    }
    const MemoryTexture::Level& l = level->Texture()->LevelData(level->Level());
    // Copies the level's bytes row by row with the level's pitch into the destination.
    return WriteSurfaceRows(destination, l.bytes.data(), l.pitch);
}

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    RecordedCall& c = Record(D3DCall::SetTransform, {state});
    if (m_state->SetTransform(state, matrix) == StateChange::Refused) {
        return D3DERR_INVALIDCALL;
    }
    // The matrix is copied into the record only once the state has accepted it, so a refused
    // call's record keeps an empty matrix.
    c.matrix = *matrix;
    return Answer(D3DCall::SetTransform);
}

HRESULT RecordingDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    // TransformSlot gives null for a transform type the state does not hold.
    D3DMATRIX* slot = TransformSlot(*m_state, state);
    if (slot == nullptr || matrix == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *matrix = *slot;
    return D3D_OK;
}

HRESULT RecordingDevice::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (viewport == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // Unlike most setters, a null viewport is refused before anything is recorded, so it does not
    // appear in the log.
    Record(D3DCall::SetViewport, {viewport->X, viewport->Y, viewport->Width, viewport->Height});
    D3DSURFACE_DESC target{};
    m_renderTarget->GetDesc(&target);
    // The viewport is checked against the size of whichever render target is bound now.
    if (m_state->SetViewport(viewport, target.Width, target.Height) == StateChange::Refused) {
        return D3DERR_INVALIDCALL;
    }
    return Answer(D3DCall::SetViewport);
}

HRESULT RecordingDevice::GetViewport(D3DVIEWPORT9* viewport)
{
    if (viewport == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *viewport = m_state->viewport;
    return D3D_OK;
}

HRESULT RecordingDevice::SetMaterial(const D3DMATERIAL9* material)
{
    // Only the fact of the call is recorded, not the material itself.
    Record(D3DCall::SetMaterial);
    if (m_state->SetMaterial(material) == StateChange::Refused) {
        return D3DERR_INVALIDCALL;
    }
    return Answer(D3DCall::SetMaterial);
}

HRESULT RecordingDevice::GetMaterial(D3DMATERIAL9* material)
{
    if (material == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *material = m_state->material;
    return D3D_OK;
}

HRESULT RecordingDevice::SetLight(DWORD index, const D3DLIGHT9* light)
{
    Record(D3DCall::SetLight, {index});
    if (m_state->SetLight(index, light) == StateChange::Refused) {
        return D3DERR_INVALIDCALL;
    }
    return Answer(D3DCall::SetLight);
}

HRESULT RecordingDevice::GetLight(DWORD index, D3DLIGHT9* light)
{
    const auto it = m_state->lights.find(index);
    // Only lights that have been set exist, so an index never given to SetLight is refused.
    if (light == nullptr || it == m_state->lights.end()) {
        return D3DERR_INVALIDCALL;
    }
    *light = it->second.light;
    return D3D_OK;
}

HRESULT RecordingDevice::LightEnable(DWORD index, BOOL enable)
{
    Record(D3DCall::LightEnable, {index, static_cast<DWORD>(enable)});
    // Always accepted, and the result depends only on the configured answer.
    m_state->LightEnable(index, enable);
    return Answer(D3DCall::LightEnable);
}

HRESULT RecordingDevice::GetLightEnable(DWORD index, BOOL* enable)
{
    const auto it = m_state->lights.find(index);
    if (enable == nullptr || it == m_state->lights.end()) {
        return D3DERR_INVALIDCALL;
    }
    *enable = it->second.enabled ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // Recorded as called, stored as the device stores it.
    Record(D3DCall::SetRenderState, {state, value});
    if (m_state->SetRenderState(state, value) == StateChange::Refused) {
        return D3DERR_INVALIDCALL;
    }
    return Answer(D3DCall::SetRenderState);
}

HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (!ValidRenderState(state) || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = m_state->render[state];
    return D3D_OK;
}

HRESULT RecordingDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    Record(D3DCall::SetTexture, {stage}, texture);
    if (m_state->SetTexture(stage, texture) == StateChange::Refused) {
        return D3DERR_INVALIDCALL;
    }
    return Answer(D3DCall::SetTexture);
}

HRESULT RecordingDevice::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    // The stage must be below D3D_SAMPLER_COUNT.
    if (stage >= D3D_SAMPLER_COUNT || texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // Handed out without a reference: the recorded pointers may be made up.
    *texture = m_state->textures[stage];
    return D3D_OK;
}

HRESULT RecordingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    Record(D3DCall::SetTextureStageState, {stage, type, value});
    if (m_state->SetStageState(stage, type, value) == StateChange::Refused) {
        return D3DERR_INVALIDCALL;
    }
    return Answer(D3DCall::SetTextureStageState);
}

HRESULT RecordingDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (!ValidStageState(stage, type) || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = m_state->stage[stage][type];
    return D3D_OK;
}

HRESULT RecordingDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    Record(D3DCall::SetSamplerState, {sampler, type, value});
    if (m_state->SetSamplerState(sampler, type, value) == StateChange::Refused) {
        return D3DERR_INVALIDCALL;
    }
    return Answer(D3DCall::SetSamplerState);
}

HRESULT RecordingDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (!ValidSamplerState(sampler, type) || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = m_state->sampler[sampler][type];
    return D3D_OK;
}

HRESULT RecordingDevice::SetSoftwareVertexProcessing(BOOL software)
{
    Record(D3DCall::SetSoftwareVertexProcessing, {static_cast<DWORD>(software)});
    // Stored as given, with no check.
    m_state->softwareVertexProcessing = software;
    return Answer(D3DCall::SetSoftwareVertexProcessing);
}

BOOL RecordingDevice::GetSoftwareVertexProcessing()
{
    return m_state->softwareVertexProcessing;
}

HRESULT RecordingDevice::SetFVF(DWORD fvf)
{
    Record(D3DCall::SetFVF, {fvf});
    m_state->SetFVF(fvf);
    return Answer(D3DCall::SetFVF);
}

HRESULT RecordingDevice::GetFVF(DWORD* fvf)
{
    if (fvf == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *fvf = m_state->fvf;
    return D3D_OK;
}

HRESULT RecordingDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    Record(D3DCall::SetStreamSource, {stream, offset, stride}, buffer);
    if (m_state->SetStreamSource(stream, buffer, offset, stride) == StateChange::Refused) {
        return D3DERR_INVALIDCALL;
    }
    return Answer(D3DCall::SetStreamSource);
}

HRESULT RecordingDevice::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride)
{
    // Only stream 0 exists. The buffer is handed out without a reference, as textures are.
    if (stream != 0 || buffer == nullptr || offset == nullptr || stride == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = m_state->stream0.buffer;
    *offset = m_state->stream0.offset;
    *stride = m_state->stream0.stride;
    return D3D_OK;
}

HRESULT RecordingDevice::SetIndices(IDirect3DIndexBuffer9* indices)
{
    Record(D3DCall::SetIndices, {}, indices);
    m_state->SetIndices(indices);
    return Answer(D3DCall::SetIndices);
}

HRESULT RecordingDevice::GetIndices(IDirect3DIndexBuffer9** indices)
{
    if (indices == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *indices = m_state->indices;
    return D3D_OK;
}

HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    Record(D3DCall::DrawPrimitive, {type, startVertex, primitiveCount});
    // Not checked against the bound stream, and it answers only as configured.
    return Answer(D3DCall::DrawPrimitive);
}

HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                              UINT numVertices, UINT startIndex, UINT primitiveCount)
{
    // A negative base vertex index is recorded as its DWORD bit pattern, so -1 reads as
    // 0xFFFFFFFF.
    Record(D3DCall::DrawIndexedPrimitive,
           {type, static_cast<DWORD>(baseVertexIndex), minVertexIndex, numVertices, startIndex, primitiveCount});
    // The bound buffers are checked against the index count the draw reads. For example, 4
    // triangles as a list read 12 indices, and as a strip read 6. The minimum vertex index and
    // vertex count are recorded but not checked.
    if (FAILED(m_indexedDraws->Check(FindMemoryBuffer(m_state->indices), FindMemoryBuffer(m_state->stream0.buffer),
                                     m_state->stream0, baseVertexIndex, startIndex,
                                     VerticesForPrimitives(type, primitiveCount)))) {
        return D3DERR_INVALIDCALL;
    }
    return Answer(D3DCall::DrawIndexedPrimitive);
}

HRESULT RecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                         UINT vertexStride)
{
    RecordedCall& c = Record(D3DCall::DrawPrimitiveUP, {type, primitiveCount, vertexStride});
    // Copies the vertices the draw reads. For example, 2 list triangles with a 24-byte stride copy
    // 6 × 24 = 144 bytes. An unknown primitive type gives 0, so nothing is copied.
    CopyBytes(c.vertexData, m_spareVertexBytes, vertexData,
              static_cast<std::size_t>(VerticesForPrimitives(type, primitiveCount)) * vertexStride);
    // The copy runs before the null check, so a null pointer leaves a record with no bytes and
    // returns D3DERR_INVALIDCALL.
    return vertexData == nullptr ? D3DERR_INVALIDCALL : Answer(D3DCall::DrawPrimitiveUP);
}

HRESULT RecordingDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                                UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                                const void* vertexData, UINT vertexStride)
{
    RecordedCall& c = Record(D3DCall::DrawIndexedPrimitiveUP,
                             {type, minVertexIndex, numVertices, primitiveCount, indexFormat, vertexStride});
    // Any format other than D3DFMT_INDEX32 is read as 16-bit indices.
    const std::size_t indexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    // One index per vertex the primitives read. For example, 3 strip triangles read 5 indices,
    // which is 10 bytes as 16-bit.
    CopyBytes(c.indexData, m_spareIndexBytes, indexData, VerticesForPrimitives(type, primitiveCount) * indexSize);
    // Copies from the start of the vertices up to the highest one the indices may use. For
    // example, a minimum of 10 with 5 vertices and a 32-byte stride gives 15 × 32 = 480 bytes.
    CopyBytes(c.vertexData, m_spareVertexBytes, vertexData,
              static_cast<std::size_t>(minVertexIndex + numVertices) * vertexStride);
    return (indexData == nullptr || vertexData == nullptr) ? D3DERR_INVALIDCALL
                                                           : Answer(D3DCall::DrawIndexedPrimitiveUP);
}
