// The GL device: creation and reset, clears, resources, render targets, and the setters,
// which store the Direct3D state and mark the dirty groups the next draw applies.
#include "GLDevice.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include "Caps.h"
#include "GLConversions.h"

namespace d3d9_detail {

namespace {

bool HasExtension(const char* name)
{
    // A core profile context has no single extension string, so the indexed list is walked name by
    // name; a context must be current.
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (ext != nullptr && std::strcmp(ext, name) == 0) {
            return true;
        }
    }
    return false;
}

// SDL closes the display at exit, which unloads Mesa's driver before the leak check runs; the
// driver's process-lifetime allocations then lose their module name and escape the system-library
// suppressions. One extra reference keeps the driver mapped until the process ends.
void PinLoadedGLDriver()
{
    // The static flag makes the scan run once per process, even when devices are made again.
    static bool pinned = false;
    if (pinned) {
        return;
    }
    pinned = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            // Every loaded object whose path contains _dri.so is matched; RTLD_NOLOAD only adds a
            // reference to an object already mapped and never loads a new one.
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr) {
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD); // never closed, on purpose
            }
            // Returning 0 keeps the walk going over every loaded object.
            return 0;
        },
        nullptr);
}

// Says once per process that a state is not carried out, the first time it leaves its default.
void ReportIgnoredState(DWORD state, DWORD value)
{
    // The defaults come from a state reset with empty present parameters; it is built on the heap
    // once, and only its render array is kept.
    static const auto defaults = [] {
        auto fresh = std::make_unique<DeviceState>();
        ResetToDefaults(*fresh, D3DPRESENT_PARAMETERS{});
        return fresh->render;
    }();
    // One flag per ignored-state entry; exchange lets exactly one caller print, even when two
    // threads hit the same state at once.
    static std::array<std::atomic<bool>, std::size(quirks::kIgnoredRenderStates)> reported{};
    for (std::size_t i = 0; i < reported.size(); ++i) {
        const quirks::IgnoredRenderState& ignored = quirks::kIgnoredRenderStates[i];
        // A state is reported only when its new value differs from its default, so setting it back
        // to the default stays silent.
        if (ignored.state == state && value != defaults[state] && !reported[i].exchange(true)) {
            std::fprintf(stderr, "d3d9: %s = 0x%X is accepted but not carried out: %s\n", ignored.name,
                         static_cast<unsigned>(value), ignored.reason);
        }
    }
}

} // namespace

GLDevice* GLDevice::Create(SDL_Window* window, const D3DPRESENT_PARAMETERS& parameters, DWORD behaviorFlags)
{
    (void)behaviorFlags;
    // Null is returned for a null window, a zero-sized back buffer, a missing 3.3 core context, or
    // a back buffer that cannot be made; in the last case the half-made device is released again.
    if (window == nullptr || parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0) {
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        std::fprintf(stderr, "d3d9: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return nullptr;
    }
    PinLoadedGLDriver();
    auto* device = new GLDevice(window, context, parameters);
    if (!device->MakeTargets()) {
        std::fprintf(stderr, "d3d9: the back buffer could not be made\n");
        device->Release();
        return nullptr;
    }
    return device;
}

GLDevice::GLDevice(SDL_Window* window, SDL_GLContext context, const D3DPRESENT_PARAMETERS& parameters)
    : m_window(window),
      m_context(context),
      m_life(std::make_shared<GLContextLife>()),
      m_parameters(parameters),
      m_gl(GLStateCache::CachingWanted()),
      m_programs(std::make_unique<ProgramCache>())
{
    // Caching is on unless the environment variable named in quirks turns it off; the note says so
    // once per device.
    if (!m_gl.Caching()) {
        std::fprintf(stderr, "d3d9: the GL state cache is off (%s=0)\n", quirks::kCacheGLStateVariable);
    }
    m_state.holdsReferences = true;
    // m_life is shared with every resource this device makes; through it they make the context
    // current and reach the state cache and the device.
    m_life->window = window;
    m_life->context = context;
    // The context must be current before any GL call that follows.
    m_life->MakeCurrent();
    // Immediate presentation does not wait for the retrace; the default interval does.
    SDL_GL_SetSwapInterval(parameters.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    m_life->cache = &m_gl;
    m_life->device = this;
    m_life->compressedTextures = HasExtension("GL_EXT_texture_compression_s3tc");
    MakeBackBufferSurface();
    // Rows are packed with no padding both ways, which matches RowPitch: 3-byte and odd-width rows
    // are not padded to four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Core profile draws need a bound vertex array object, so one is made and bound here.
    glGenVertexArrays(1, &m_vao);
    m_gl.BindVertexArray(m_vao);
    glGenBuffers(1, &m_uniformBuffer);
    m_gl.BindUniformBufferBase(0, m_uniformBuffer);
    // The uniform buffer is sized once for the whole uniform struct and bound at index 0, the
    // binding the generated programs read.
    glBufferData(GL_UNIFORM_BUFFER, sizeof m_uniforms, nullptr, GL_DYNAMIC_DRAW);
    // One sampler object is made for each texture stage a program runs.
    glGenSamplers(static_cast<GLsizei>(kStageCount), m_samplers);
    glGenBuffers(1, &m_upVertices);
    glGenBuffers(1, &m_upIndices);
    // The defaults are set after the GL objects exist, and the whole uniform struct is passed to
    // TouchUniforms.
    ResetToDefaults(m_state, m_parameters);
    m_layout = DescribeVertexFormat(0);
    TouchUniforms(&m_uniforms, sizeof m_uniforms);
}

GLDevice::~GLDevice()
{
    // The context is made current first, because every deletion below is a GL call.
    m_life->MakeCurrent();
    ReleaseBindings();
    m_programs.reset();
    FreeTargets();
    glDeleteSamplers(static_cast<GLsizei>(kStageCount), m_samplers);
    glDeleteBuffers(1, &m_uniformBuffer);
    glDeleteBuffers(1, &m_upVertices);
    glDeleteBuffers(1, &m_upIndices);
    glDeleteVertexArrays(1, &m_vao);
    // Resources can outlive the device while still holding m_life; clearing alive, cache and
    // device leaves them no path back to objects freed here.
    m_life->alive = false;
    m_life->cache = nullptr;
    m_life->device = nullptr;
    // The context is released from the window before it is deleted.
    SDL_GL_MakeCurrent(m_window, nullptr);
    SDL_GL_DeleteContext(m_context);
}

void GLDevice::ReleaseBindings()
{
    m_state.ReleaseBindings();
    // Once the bindings are dropped, every group is marked, so the next draw applies all state
    // again.
    m_dirty = DirtyGroups::All();
}

// ---- device ----------------------------------------------------------------------------------

HRESULT GLDevice::TestCooperativeLevel()
{
    return D3D_OK;
}

HRESULT GLDevice::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    // Zero sizes are refused before anything is touched. Otherwise bindings and targets are
    // dropped, the new parameters taken, all state returned to defaults, any open scene left, and
    // the targets rebuilt; if they cannot be made, the result is NOTAVAILABLE.
    if (parameters == nullptr || parameters->BackBufferWidth == 0 || parameters->BackBufferHeight == 0) {
        return D3DERR_INVALIDCALL;
    }
    m_life->MakeCurrent();
    ReleaseBindings();
    FreeTargets();
    m_parameters = *parameters;
    SDL_GL_SetSwapInterval(m_parameters.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    ResetToDefaults(m_state, m_parameters);
    m_layout = DescribeVertexFormat(0);
    m_input = {};
    // Every bit of the low sixteen is set, so all samplers are dirty.
    m_samplerDirtyMask = 0xFFFF;
    m_inScene = false;
    TouchUniforms(&m_uniforms, sizeof m_uniforms);
    return MakeTargets() ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT GLDevice::GetDeviceCaps(D3DCAPS9* caps)
{
    if (caps == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    FillCaps(*caps);
    return D3D_OK;
}

HRESULT GLDevice::BeginScene()
{
    // Scenes do not nest, so a second BeginScene is refused.
    if (m_inScene) {
        return D3DERR_INVALIDCALL;
    }
    m_inScene = true;
    return D3D_OK;
}

HRESULT GLDevice::EndScene()
{
    // EndScene outside a scene is refused.
    if (!m_inScene) {
        return D3DERR_INVALIDCALL;
    }
    m_inScene = false;
    return D3D_OK;
}

HRESULT GLDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD)
{
    m_life->MakeCurrent();
    GLbitfield bits = 0;
    // Clears obey the colour and depth write masks, so both are opened here; Blend and Depth are
    // marked afterwards so the next draw puts the draw-time masks back.
    if (flags & D3DCLEAR_TARGET) {
        float c[4];
        ColorToVec4(color, c);
        m_gl.SetClearColor(c[0], c[1], c[2], c[3]);
        m_gl.SetColorMask(true, true, true, true);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    // Depth is cleared only when the target has a depth attachment, and z is clamped to 0..1.
    if ((flags & D3DCLEAR_ZBUFFER) && m_hasDepth) {
        m_gl.SetClearDepth(std::clamp(z, 0.0f, 1.0f));
        m_gl.SetDepthMask(true);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits == 0) {
        // With nothing to clear, flags of 0 are refused, while flags that name only a missing
        // depth buffer or other bits succeed and do nothing.
        return flags == 0 ? D3DERR_INVALIDCALL : D3D_OK;
    }
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_drawFramebuffer);
    const D3DVIEWPORT9& vp = m_state.viewport;
    const LONG vx1 = static_cast<LONG>(vp.X), vy1 = static_cast<LONG>(vp.Y);
    const LONG vx2 = vx1 + static_cast<LONG>(vp.Width), vy2 = vy1 + static_cast<LONG>(vp.Height);
    // Without rectangles the viewport is cleared; rectangles are cut to it.
    const DWORD n = (rects == nullptr || count == 0) ? 1 : count;
    for (DWORD i = 0; i < n; ++i) {
        D3DRECT r = (rects == nullptr || count == 0) ? D3DRECT{vx1, vy1, vx2, vy2} : rects[i];
        r.x1 = std::max(r.x1, vx1);
        r.y1 = std::max(r.y1, vy1);
        r.x2 = std::min(r.x2, vx2);
        r.y2 = std::min(r.y2, vy2);
        // A rectangle left empty after the cut to the viewport is skipped.
        if (r.x1 >= r.x2 || r.y1 >= r.y2) {
            continue;
        }
        // Window rows run bottom-up, so y is flipped: on a 600-row target, a rectangle from y1 100
        // to y2 200 is scissored from 400 with height 100.
        const LONG y = m_windowRows ? static_cast<LONG>(m_targetHeight) - r.y2 : r.y1;
        m_gl.SetScissor(true, r.x1, y, r.x2 - r.x1, r.y2 - r.y1);
        glClear(bits);
    }
    // The scissor is turned off again so later draws are not cut to the last rectangle.
    m_gl.SetScissor(false, 0, 0, 0, 0);
    m_dirty |= DirtyGroup::Blend | DirtyGroup::Depth;
    return D3D_OK;
}

// ---- resources ----------------------------------------------------------------------------

HRESULT GLDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DTexture9** texture, HANDLE*)
{
    if (texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    // Size, format, usage and pool are checked before any GL object is made; a texture that still
    // ends up invalid is released and reported NOTAVAILABLE.
    if (!MemoryTexture::Acceptable(width, height, format) || !MemoryTexture::AcceptableUsage(usage, format, pool)) {
        return D3DERR_INVALIDCALL;
    }
    auto* made = new GLTexture(m_life, width, height, levels, usage, format, pool);
    if (!made->Valid()) {
        made->Release();
        return D3DERR_NOTAVAILABLE;
    }
    *texture = made;
    return D3D_OK;
}

HRESULT GLDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                                     HANDLE*)
{
    if (buffer == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = nullptr;
    if (length == 0) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = new GLVertexBuffer(m_life, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT GLDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer9** buffer, HANDLE*)
{
    if (buffer == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = nullptr;
    // Only 16-bit and 32-bit index formats are accepted.
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = new GLIndexBuffer(m_life, length, usage, format, pool);
    return D3D_OK;
}

HRESULT GLDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                            DWORD, BOOL, IDirect3DSurface9** surface, HANDLE*)
{
    if (surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *surface = nullptr;
    // A failed check of the surface description is reported as INVALIDCALL, whatever the check
    // returned.
    if (FAILED(CheckDepthSurface(width, height, format, multiSample))) {
        return D3DERR_INVALIDCALL;
    }
    auto* made = new GLDepthSurface(m_life, width, height, format);
    if (!made->Valid()) {
        made->Release();
        return D3DERR_NOTAVAILABLE;
    }
    *surface = made;
    return D3D_OK;
}

HRESULT GLDevice::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                              IDirect3DSurface9** surface, HANDLE*)
{
    return MakeOffscreenPlainSurface(width, height, format, pool, surface);
}

// ---- render targets -----------------------------------------------------------------------

void GLDevice::AttachTargets()
{
    // A target that is a level of a GL texture takes that level's size; anything else is the back
    // buffer and takes the back buffer size.
    const auto* level = dynamic_cast<TextureLevelSurface*>(m_renderTarget.Get());
    const auto* texture = level != nullptr ? dynamic_cast<GLTexture*>(level->Texture()) : nullptr;
    auto* depth = dynamic_cast<GLDepthSurface*>(m_depthStencil.Get());
    if (texture != nullptr) {
        const GLTexture::Level& l = texture->LevelData(level->Level());
        m_targetWidth = l.width;
        m_targetHeight = l.height;
    } else {
        m_targetWidth = m_parameters.BackBufferWidth;
        m_targetHeight = m_parameters.BackBufferHeight;
    }
    // Depth counts only when the surface is valid; Clear reads m_hasDepth to decide whether z is
    // cleared.
    m_hasDepth = depth != nullptr && depth->Valid();
    m_dirty |= DirtyGroup::Depth;
    // The window has only its own depth buffer: the back buffer leaves it for the colour
    // texture while it is paired with another depth surface.
    bool window = false;
    if (m_windowBackBuffer && texture == nullptr) {
        // The back buffer draws into the window only when its depth is none or the automatic one;
        // otherwise its colour is moved to a texture so another depth surface can be attached, and
        // moved back when the pairing returns.
        window = depth == nullptr || depth == m_autoDepth.Get();
        if (window && m_backBufferInTexture) {
            MoveBackBuffer(false);
        } else if (!window && !m_backBufferInTexture) {
            MoveBackBuffer(true);
        }
    }
    // The row order changes with the window, so the viewport and raster state must be sent again.
    if (window != m_windowRows) {
        m_windowRows = window;
        m_dirty |= DirtyGroup::Viewport | DirtyGroup::Raster;
    }
    if (window) {
        m_drawFramebuffer = 0;
        return;
    }
    // The back buffer paired with its automatic depth uses m_framebuffer directly.
    if (texture == nullptr && depth == m_autoDepth.Get()) {
        m_drawFramebuffer = m_framebuffer;
        return;
    }
    // The target framebuffer is made on first need and reused, with its attachments replaced each
    // time.
    if (m_targetFramebuffer == 0) {
        glGenFramebuffers(1, &m_targetFramebuffer);
    }
    m_drawFramebuffer = m_targetFramebuffer;
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_targetFramebuffer);
    // Rows are drawn top row first, as into the back buffer, so texel row 0 is the target's top.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           texture != nullptr ? texture->Name() : m_colorTexture,
                           texture != nullptr ? static_cast<GLint>(level->Level()) : 0);
    // The combined depth-stencil slot is emptied first, so no earlier depth surface stays attached
    // when none is set or when it used another attachment point.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (m_hasDepth) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, depth->Attachment(), GL_RENDERBUFFER, depth->Name());
    }
}

HRESULT GLDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    // One target at a time; index 0 always has one.
    if (index != 0 || surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // Any surface other than the back buffer must be a render-target level of a valid GL texture.
    if (surface != m_backBufferSurface.Get()) {
        const auto* level = dynamic_cast<TextureLevelSurface*>(surface);
        const auto* texture = level != nullptr ? dynamic_cast<GLTexture*>(level->Texture()) : nullptr;
        if (texture == nullptr || !level->IsRenderTarget() || !texture->Valid()) {
            return D3DERR_INVALIDCALL;
        }
    }
    m_life->MakeCurrent();
    m_renderTarget.Share(surface);
    AttachTargets();
    // A new target brings a viewport over all of it.
    m_state.viewport = {0, 0, m_targetWidth, m_targetHeight, 0.0f, 1.0f};
    m_dirty |= DirtyGroup::Viewport;
    return D3D_OK;
}

HRESULT GLDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *surface = nullptr;
    if (index != 0 || !m_renderTarget) {
        return D3DERR_INVALIDCALL;
    }
    // The returned surface carries a reference the caller must release.
    m_renderTarget->AddRef();
    *surface = m_renderTarget.Get();
    return D3D_OK;
}

HRESULT GLDevice::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    // Null leaves the target without depth: the z test and z clears then do nothing.
    if (surface != nullptr && dynamic_cast<GLDepthSurface*>(surface) == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    m_life->MakeCurrent();
    m_depthStencil.Share(surface);
    AttachTargets();
    return D3D_OK;
}

HRESULT GLDevice::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    if (surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *surface = m_depthStencil.Get();
    // With no depth surface, NOTFOUND is returned and the out pointer is left null.
    if (*surface == nullptr) {
        return D3DERR_NOTFOUND;
    }
    (*surface)->AddRef();
    return D3D_OK;
}

// ---- state --------------------------------------------------------------------------------

HRESULT GLDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    const StateChange change = m_state.SetTransform(state, matrix);
    if (change == StateChange::Refused) {
        return D3DERR_INVALIDCALL;
    }
    if (change == StateChange::Changed) {
        m_dirty |= DirtyGroup::Transforms;
        // Lights are kept in eye space, so a new view matrix changes their uniforms too.
        if (state == D3DTS_VIEW) {
            m_dirty |= DirtyGroup::Lights;
        }
    }
    return D3D_OK;
}

HRESULT GLDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(m_state, state);
    if (slot == nullptr || matrix == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *matrix = *slot;
    return D3D_OK;
}

HRESULT GLDevice::SetViewport(const D3DVIEWPORT9* viewport)
{
    // The target size is passed so the setter can check the viewport against it.
    const StateChange change = m_state.SetViewport(viewport, m_targetWidth, m_targetHeight);
    if (change == StateChange::Changed) {
        m_dirty |= DirtyGroup::Viewport;
    }
    return change == StateChange::Refused ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT GLDevice::GetViewport(D3DVIEWPORT9* viewport)
{
    if (viewport == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *viewport = m_state.viewport;
    return D3D_OK;
}

HRESULT GLDevice::SetMaterial(const D3DMATERIAL9* material)
{
    const StateChange change = m_state.SetMaterial(material);
    if (change == StateChange::Changed) {
        m_dirty |= DirtyGroup::Material;
    }
    return change == StateChange::Refused ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT GLDevice::GetMaterial(D3DMATERIAL9* material)
{
    if (material == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *material = m_state.material;
    return D3D_OK;
}

HRESULT GLDevice::SetLight(DWORD index, const D3DLIGHT9* light)
{
    const StateChange change = m_state.SetLight(index, light);
    if (change == StateChange::Changed) {
        m_dirty |= DirtyGroup::Lights;
    }
    return change == StateChange::Refused ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT GLDevice::GetLight(DWORD index, D3DLIGHT9* light)
{
    const auto it = m_state.lights.find(index);
    if (light == nullptr || it == m_state.lights.end()) {
        return D3DERR_INVALIDCALL;
    }
    *light = it->second.light;
    return D3D_OK;
}

HRESULT GLDevice::LightEnable(DWORD index, BOOL enable)
{
    // Toggling a light is never refused here, even for an index with no light set.
    if (m_state.LightEnable(index, enable) == StateChange::Changed) {
        m_dirty |= DirtyGroup::Lights;
    }
    return D3D_OK;
}

HRESULT GLDevice::GetLightEnable(DWORD index, BOOL* enable)
{
    const auto it = m_state.lights.find(index);
    if (enable == nullptr || it == m_state.lights.end()) {
        return D3DERR_INVALIDCALL;
    }
    *enable = it->second.enabled ? TRUE : FALSE;
    return D3D_OK;
}

void GLDevice::MarkRenderState(DWORD state)
{
    // Maps a changed render state to the groups the next draw applies again; states outside every
    // case mark nothing. The states that reach Key change the generated program itself.
    switch (state) {
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ZFUNC: m_dirty |= DirtyGroup::Depth; break;
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_BLENDOP:
    case D3DRS_COLORWRITEENABLE: m_dirty |= DirtyGroup::Blend; break;
    case D3DRS_CULLMODE: m_dirty |= DirtyGroup::Raster; break;
    case D3DRS_TEXTUREFACTOR:
    // The texture factor and alpha reference go to the per-draw uniforms, not to the uniform
    // block.
    case D3DRS_ALPHAREF: m_dirty |= DirtyGroup::PixelUniforms; break;
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY: m_dirty |= DirtyGroup::Fog; break;
    // Ambient is uploaded with the material uniforms.
    case D3DRS_AMBIENT: m_dirty |= DirtyGroup::Material; break;
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAFUNC:
    case D3DRS_LIGHTING:
    case D3DRS_SPECULARENABLE:
    case D3DRS_COLORVERTEX:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
    case D3DRS_NORMALIZENORMALS:
    case D3DRS_LOCALVIEWER:
    case D3DRS_FOGENABLE:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGVERTEXMODE:
    case D3DRS_RANGEFOGENABLE:
    case D3DRS_SHADEMODE: m_dirty |= DirtyGroup::Key; break;
    default: break;
    }
}

HRESULT GLDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    const StateChange change = m_state.SetRenderState(state, value);
    if (change == StateChange::Changed) {
        // Groups are marked, and ignored states reported, only on a real change, so setting the
        // same value again costs nothing.
        MarkRenderState(state);
        ReportIgnoredState(state, value);
    }
    return change == StateChange::Refused ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT GLDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (!ValidRenderState(state) || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = m_state.render[state];
    return D3D_OK;
}

HRESULT GLDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    const StateChange change = m_state.SetTexture(stage, texture);
    if (change == StateChange::Changed) {
        m_dirty |= DirtyGroup::Textures;
    }
    return change == StateChange::Refused ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT GLDevice::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    if (stage >= D3D_SAMPLER_COUNT || texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *texture = m_state.textures[stage];
    if (*texture != nullptr) {
        (*texture)->AddRef();
    }
    return D3D_OK;
}

HRESULT GLDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    const StateChange change = m_state.SetStageState(stage, type, value);
    if (change == StateChange::Changed) {
        // Every stage state can shape the program key, so any change marks Key.
        m_dirty |= DirtyGroup::Key;
    }
    return change == StateChange::Refused ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT GLDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (!ValidStageState(stage, type) || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = m_state.stage[stage][type];
    return D3D_OK;
}

HRESULT GLDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    const StateChange change = m_state.SetSamplerState(sampler, type, value);
    if (change == StateChange::Changed) {
        // Each sampler has its own bit, so the draw can update only the samplers that changed.
        m_samplerDirtyMask |= 1u << sampler;
        m_dirty |= DirtyGroup::Samplers;
    }
    return change == StateChange::Refused ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT GLDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (!ValidSamplerState(sampler, type) || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = m_state.sampler[sampler][type];
    return D3D_OK;
}

HRESULT GLDevice::SetSoftwareVertexProcessing(BOOL software)
{
    // The flag is stored and handed back; nothing else in this file reads it.
    m_state.softwareVertexProcessing = software;
    return D3D_OK;
}

BOOL GLDevice::GetSoftwareVertexProcessing()
{
    return m_state.softwareVertexProcessing;
}

HRESULT GLDevice::SetFVF(DWORD fvf)
{
    if (m_state.SetFVF(fvf) == StateChange::Changed) {
        // The layout is described again only on a real change, and Key is marked because the
        // vertex format shapes the program.
        m_layout = DescribeVertexFormat(fvf);
        m_dirty |= DirtyGroup::Key;
    }
    // Any format is accepted here, even one DescribeVertexFormat finds invalid.
    return D3D_OK;
}

HRESULT GLDevice::GetFVF(DWORD* fvf)
{
    if (fvf == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *fvf = m_state.fvf;
    return D3D_OK;
}

HRESULT GLDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    // The vertex input is compared with the binding at draw time; nothing is marked here.
    return m_state.SetStreamSource(stream, buffer, offset, stride) == StateChange::Refused ? D3DERR_INVALIDCALL
                                                                                           : D3D_OK;
}

HRESULT GLDevice::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride)
{
    // Only stream 0 is kept, so any other stream is refused.
    if (stream != 0 || buffer == nullptr || offset == nullptr || stride == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = m_state.stream0.buffer;
    if (*buffer != nullptr) {
        (*buffer)->AddRef();
    }
    *offset = m_state.stream0.offset;
    *stride = m_state.stream0.stride;
    return D3D_OK;
}

HRESULT GLDevice::SetIndices(IDirect3DIndexBuffer9* indices)
{
    // Setting indices always succeeds and marks no group; as with stream sources, the binding is
    // compared at draw time.
    m_state.SetIndices(indices);
    return D3D_OK;
}

HRESULT GLDevice::GetIndices(IDirect3DIndexBuffer9** indices)
{
    if (indices == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *indices = m_state.indices;
    // As with the other getters, the caller receives a reference it must release.
    if (*indices != nullptr) {
        (*indices)->AddRef();
    }
    return D3D_OK;
}

} // namespace d3d9_detail
