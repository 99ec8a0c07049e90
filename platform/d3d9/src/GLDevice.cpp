#include "GLDevice.h"

#include "Skinning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include "Caps.h"
#include "PrimitiveCounts.h"

namespace d3d9_detail {

namespace {

inline constexpr std::size_t kUserMemoryRing = 4u << 20;

GLenum BlendFactor(DWORD blend, bool source)
{
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    // The "both" factors set the destination from the source.
    case D3DBLEND_BOTHSRCALPHA: return source ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_BOTHINVSRCALPHA: return source ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    default: return source ? GL_ONE : GL_ZERO;
    }
}

GLenum BlendEquation(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum CompareFunc(DWORD func)
{
    switch (func) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLenum AddressMode(DWORD mode)
{
    switch (mode) {
    case D3DTADDRESS_MIRROR:
    case D3DTADDRESS_MIRRORONCE: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

GLenum MinFilter(DWORD min, DWORD mip)
{
    const bool linear = min != D3DTEXF_POINT && min != D3DTEXF_NONE;
    if (mip == D3DTEXF_NONE) {
        return linear ? GL_LINEAR : GL_NEAREST;
    }
    if (mip == D3DTEXF_POINT) {
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    }
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

void ColorToVec4(D3DCOLOR c, float out[4])
{
    out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(c & 0xFF) / 255.0f;
    out[3] = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
}

void CopyColor(const D3DCOLORVALUE& c, float out[4])
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Row-vector product a x b, both in Direct3D's row-major layout.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    const auto* x = &a._11;
    const auto* y = &b._11;
    D3DMATRIX r{};
    auto* o = &r._11;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += x[row * 4 + k] * y[k * 4 + col];
            }
            o[row * 4 + col] = sum;
        }
    }
    return r;
}

// Inverse transpose of the upper 3x3, the normal transform of row vectors.
void NormalMatrix(const D3DMATRIX& m, float out[16])
{
    const float a = m._11, b = m._12, c = m._13;
    const float d = m._21, e = m._22, f = m._23;
    const float g = m._31, h = m._32, i = m._33;
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    const float det = a * A + b * B + c * C;
    const float s = det != 0.0f ? 1.0f / det : 0.0f;
    // inverse = adjugate / det, adjugate = cofactor transposed; its transpose is the cofactor matrix.
    const float rows[3][3] = {{A * s, B * s, C * s}, {D * s, E * s, F * s}, {G * s, H * s, I * s}};
    std::memset(out, 0, 16 * sizeof(float));
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col) {
            out[r * 4 + col] = rows[r][col];
        }
    }
    out[15] = 1.0f;
}

GLTexture* AsGLTexture(IDirect3DBaseTexture9* texture)
{
    return dynamic_cast<GLTexture*>(texture);
}

// The back buffer as a lockable surface.
class BackBufferSurface final : public RefCounted<IDirect3DSurface9> {
public:
    explicit BackBufferSurface(std::shared_ptr<GLContextLife> life) : m_life(std::move(life)) {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override
    {
        if (desc == nullptr || !m_life->alive) {
            return D3DERR_INVALIDCALL;
        }
        const D3DPRESENT_PARAMETERS& p = m_life->device->Parameters();
        *desc = {p.BackBufferFormat, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, D3DMULTISAMPLE_NONE, 0,
                 p.BackBufferWidth, p.BackBufferHeight};
        return D3D_OK;
    }
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override
    {
        if (locked == nullptr || !m_life->alive || m_locked || !m_life->device->ReadBackBuffer(m_pixels, m_pitch)) {
            return D3DERR_INVALIDCALL;
        }
        const D3DPRESENT_PARAMETERS& p = m_life->device->Parameters();
        const UINT bytes = m_pitch / std::max(1u, p.BackBufferWidth);
        std::size_t offset = 0;
        if (rect != nullptr) {
            if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(p.BackBufferWidth) ||
                rect->bottom > static_cast<LONG>(p.BackBufferHeight) || rect->left >= rect->right ||
                rect->top >= rect->bottom) {
                return D3DERR_INVALIDCALL;
            }
            offset = static_cast<std::size_t>(rect->top) * m_pitch + static_cast<std::size_t>(rect->left) * bytes;
        }
        m_locked = true;
        m_readOnly = (flags & D3DLOCK_READONLY) != 0;
        locked->Pitch = static_cast<INT>(m_pitch);
        locked->pBits = m_pixels.data() + offset;
        return D3D_OK;
    }
    HRESULT UnlockRect() override
    {
        if (!m_locked) {
            return D3DERR_INVALIDCALL;
        }
        m_locked = false;
        if (!m_readOnly && m_life->alive) {
            m_life->device->WriteBackBuffer(m_pixels);
        }
        return D3D_OK;
    }

private:
    std::shared_ptr<GLContextLife> m_life;
    std::vector<std::byte> m_pixels;
    UINT m_pitch = 0;
    bool m_locked = false;
    bool m_readOnly = false;
};

bool HasExtension(const char* name)
{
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

// Read-back formats of the back buffer: 16-bit formats come back packed as they are named.
struct ReadFormat {
    GLenum format;
    GLenum type;
    UINT bytes;
};

ReadFormat BackBufferReadFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R5G6B5: return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2};
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: return {GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2};
    default: return {GL_BGRA, GL_UNSIGNED_BYTE, 4};
    }
}

// SDL closes the display at exit, which unloads Mesa's driver before the leak check runs; the
// driver's process-lifetime allocations then lose their module name and escape the system-library
// suppressions. One extra reference keeps the driver mapped until the process ends.
void PinLoadedGLDriver()
{
    static bool pinned = false;
    if (pinned) {
        return;
    }
    pinned = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr) {
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD); // never closed, on purpose
            }
            return 0;
        },
        nullptr);
}

} // namespace

GLDevice* GLDevice::Create(SDL_Window* window, const D3DPRESENT_PARAMETERS& parameters, DWORD behaviorFlags)
{
    (void)behaviorFlags;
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
    : m_window(window), m_context(context), m_life(std::make_shared<GLContextLife>()), m_parameters(parameters),
      m_programs(std::make_unique<ProgramCache>())
{
    m_life->window = window;
    m_life->context = context;
    m_life->MakeCurrent();
    // Immediate presentation does not wait for the retrace; the default interval does.
    SDL_GL_SetSwapInterval(parameters.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    m_life->cache = &m_gl;
    m_life->device = this;
    m_life->compressedTextures = HasExtension("GL_EXT_texture_compression_s3tc");
    m_backBufferSurface.Reset(new BackBufferSurface(m_life));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGenVertexArrays(1, &m_vao);
    m_gl.BindVertexArray(m_vao);
    glGenBuffers(1, &m_uniformBuffer);
    m_gl.BindUniformBufferBase(0, m_uniformBuffer);
    glBufferData(GL_UNIFORM_BUFFER, sizeof m_uniforms, nullptr, GL_DYNAMIC_DRAW);
    glGenSamplers(static_cast<GLsizei>(quirks::kStageCount), m_samplers);
    glGenBuffers(1, &m_upVertices);
    glGenBuffers(1, &m_upIndices);
    ResetToDefaults(m_state, m_parameters);
    m_layout = DescribeVertexFormat(0);
    TouchUniforms(&m_uniforms, sizeof m_uniforms);
}

GLDevice::~GLDevice()
{
    m_life->MakeCurrent();
    ReleaseBindings();
    m_programs.reset();
    FreeTargets();
    glDeleteSamplers(static_cast<GLsizei>(quirks::kStageCount), m_samplers);
    glDeleteBuffers(1, &m_uniformBuffer);
    glDeleteBuffers(1, &m_upVertices);
    glDeleteBuffers(1, &m_upIndices);
    glDeleteVertexArrays(1, &m_vao);
    m_life->alive = false;
    m_life->cache = nullptr;
    m_life->device = nullptr;
    SDL_GL_MakeCurrent(m_window, nullptr);
    SDL_GL_DeleteContext(m_context);
}

bool GLDevice::MakeTargets()
{
    const auto w = static_cast<GLsizei>(m_parameters.BackBufferWidth);
    const auto h = static_cast<GLsizei>(m_parameters.BackBufferHeight);
    // A back buffer without alpha reads as alpha 1 (DESTALPHA), like X8R8G8B8.
    const bool alpha = m_parameters.BackBufferFormat == D3DFMT_A8R8G8B8;
    glGenTextures(1, &m_colorTexture);
    m_gl.BindTexture(kUploadUnit, m_colorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_RGBA8 : GL_RGB8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &m_framebuffer);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colorTexture, 0);
    if (m_parameters.EnableAutoDepthStencil) {
        const D3DFORMAT format =
            m_parameters.AutoDepthStencilFormat == D3DFMT_D24S8 ? D3DFMT_D24S8 : D3DFMT_D16;
        m_autoDepth.Reset(new GLDepthSurface(m_life, m_parameters.BackBufferWidth, m_parameters.BackBufferHeight,
                                             format));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, m_autoDepth->Attachment(), GL_RENDERBUFFER, m_autoDepth->Name());
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    m_renderTarget.Share(m_backBufferSurface.Get());
    m_depthStencil.Share(m_autoDepth.Get());
    AttachTargets();
    return complete;
}

void GLDevice::FreeTargets()
{
    // Targets set by the program go first, while the context still deletes what they free.
    m_renderTarget.Reset();
    m_depthStencil.Reset();
    m_autoDepth.Reset();
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (m_framebuffer != 0) {
        glDeleteFramebuffers(1, &m_framebuffer);
    }
    if (m_targetFramebuffer != 0) {
        glDeleteFramebuffers(1, &m_targetFramebuffer);
    }
    if (m_colorTexture != 0) {
        m_gl.ForgetTexture(m_colorTexture);
        glDeleteTextures(1, &m_colorTexture);
    }
    m_framebuffer = m_targetFramebuffer = m_drawFramebuffer = m_colorTexture = 0;
}

void GLDevice::AttachTargets()
{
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
    m_hasDepth = depth != nullptr && depth->Valid();
    m_dirty |= kDirtyDepth;
    if (texture == nullptr && depth == m_autoDepth.Get()) {
        m_drawFramebuffer = m_framebuffer;
        return;
    }
    if (m_targetFramebuffer == 0) {
        glGenFramebuffers(1, &m_targetFramebuffer);
    }
    m_drawFramebuffer = m_targetFramebuffer;
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_targetFramebuffer);
    // Rows are drawn top row first, as into the back buffer, so texel row 0 is the target's top.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           texture != nullptr ? texture->Name() : m_colorTexture,
                           texture != nullptr ? static_cast<GLint>(level->Level()) : 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (m_hasDepth) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, depth->Attachment(), GL_RENDERBUFFER, depth->Name());
    }
}

void GLDevice::ReleaseBindings()
{
    for (auto& texture : m_state.textures) {
        if (texture != nullptr) {
            texture->Release();
            texture = nullptr;
        }
    }
    if (m_state.stream0.buffer != nullptr) {
        m_state.stream0.buffer->Release();
        m_state.stream0 = {};
    }
    if (m_state.indices != nullptr) {
        m_state.indices->Release();
        m_state.indices = nullptr;
    }
    m_dirty = kDirtyAll;
}

// ---- device and presentation ---------------------------------------------------------

HRESULT GLDevice::TestCooperativeLevel() { return D3D_OK; }

HRESULT GLDevice::Reset(D3DPRESENT_PARAMETERS* parameters)
{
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
    m_samplerDirtyMask = 0xFFFF;
    m_inScene = false;
    TouchUniforms(&m_uniforms, sizeof m_uniforms);
    return MakeTargets() ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT GLDevice::Present(const RECT*, const RECT*, HWND, const void*)
{
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(m_window, &drawableWidth, &drawableHeight);
    m_life->MakeCurrent();
    const auto w = static_cast<GLint>(m_parameters.BackBufferWidth);
    const auto h = static_cast<GLint>(m_parameters.BackBufferHeight);
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    m_gl.SetScissor(false, 0, 0, 0, 0);
    m_gl.SetColorMask(true, true, true, true);
    // Our back buffer keeps Direct3D's top row first; the window's first row is its bottom.
    glBlitFramebuffer(0, 0, w, h, 0, drawableHeight, drawableWidth, 0, GL_COLOR_BUFFER_BIT,
                      (w == drawableWidth && h == drawableHeight) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(m_window);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_drawFramebuffer);
    m_dirty |= kDirtyBlend;
    return D3D_OK;
}

HRESULT GLDevice::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
    if (surface == nullptr || swapChain != 0 || index != 0) {
        return D3DERR_INVALIDCALL;
    }
    // One surface object for the back buffer, as Direct3D hands out.
    m_backBufferSurface->AddRef();
    *surface = m_backBufferSurface.Get();
    return D3D_OK;
}

bool GLDevice::ReadBackBuffer(std::vector<std::byte>& pixels, UINT& pitch)
{
    const ReadFormat read = BackBufferReadFormat(m_parameters.BackBufferFormat);
    pitch = m_parameters.BackBufferWidth * read.bytes;
    pixels.resize(static_cast<std::size_t>(pitch) * m_parameters.BackBufferHeight);
    m_life->MakeCurrent();
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glReadPixels(0, 0, static_cast<GLsizei>(m_parameters.BackBufferWidth),
                 static_cast<GLsizei>(m_parameters.BackBufferHeight), read.format, read.type, pixels.data());
    return glGetError() == GL_NO_ERROR;
}

bool GLDevice::WriteBackBuffer(const std::vector<std::byte>& pixels)
{
    const ReadFormat read = BackBufferReadFormat(m_parameters.BackBufferFormat);
    if (pixels.size() < static_cast<std::size_t>(m_parameters.BackBufferWidth) * m_parameters.BackBufferHeight * read.bytes) {
        return false;
    }
    m_life->MakeCurrent();
    m_gl.BindTexture(kUploadUnit, m_colorTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(m_parameters.BackBufferWidth),
                    static_cast<GLsizei>(m_parameters.BackBufferHeight), read.format, read.type, pixels.data());
    return true;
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
    if (m_inScene) {
        return D3DERR_INVALIDCALL;
    }
    m_inScene = true;
    return D3D_OK;
}

HRESULT GLDevice::EndScene()
{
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
    if (flags & D3DCLEAR_TARGET) {
        float c[4];
        ColorToVec4(color, c);
        m_gl.SetClearColor(c[0], c[1], c[2], c[3]);
        m_gl.SetColorMask(true, true, true, true);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & D3DCLEAR_ZBUFFER) && m_hasDepth) {
        m_gl.SetClearDepth(std::clamp(z, 0.0f, 1.0f));
        m_gl.SetDepthMask(true);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits == 0) {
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
        if (r.x1 >= r.x2 || r.y1 >= r.y2) {
            continue;
        }
        m_gl.SetScissor(true, r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);
        glClear(bits);
    }
    m_gl.SetScissor(false, 0, 0, 0, 0);
    m_dirty |= kDirtyBlend | kDirtyDepth;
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

HRESULT GLDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer9** buffer, HANDLE*)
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
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = new GLIndexBuffer(m_life, length, usage, format, pool);
    return D3D_OK;
}

HRESULT GLDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                            D3DMULTISAMPLE_TYPE multiSample, DWORD, BOOL,
                                            IDirect3DSurface9** surface, HANDLE*)
{
    if (surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *surface = nullptr;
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

HRESULT GLDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    // One target at a time; index 0 always has one.
    if (index != 0 || surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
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
    m_dirty |= kDirtyViewport;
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
    if (*surface == nullptr) {
        return D3DERR_NOTFOUND;
    }
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT GLDevice::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination)
{
    if (FAILED(CheckRenderTargetCopy(renderTarget, destination))) {
        return D3DERR_INVALIDCALL;
    }
    UINT pitch = 0;
    if (renderTarget == m_backBufferSurface.Get()) {
        if (!ReadBackBuffer(m_readBack, pitch)) {
            return D3DERR_INVALIDCALL;
        }
        return WriteSurfaceRows(destination, m_readBack.data(), pitch);
    }
    const auto* level = dynamic_cast<TextureLevelSurface*>(renderTarget);
    const auto* texture = level != nullptr ? dynamic_cast<GLTexture*>(level->Texture()) : nullptr;
    if (texture == nullptr || !texture->Valid()) {
        return D3DERR_INVALIDCALL;
    }
    const GLTexture::Level& l = texture->LevelData(level->Level());
    const GLTextureFormat gl = DescribeGLFormat(texture->Format());
    pitch = l.pitch;
    m_readBack.resize(static_cast<std::size_t>(pitch) * l.height);
    m_life->MakeCurrent();
    m_gl.BindTexture(kUploadUnit, texture->Name());
    // Texel row 0 is the target's top row, as Direct3D lays out the copy.
    glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level->Level()), gl.format, gl.type, m_readBack.data());
    if (glGetError() != GL_NO_ERROR) {
        return D3DERR_INVALIDCALL;
    }
    return WriteSurfaceRows(destination, m_readBack.data(), pitch);
}

// ---- state --------------------------------------------------------------------------------

void GLDevice::TouchUniforms(const void* begin, std::size_t size)
{
    const auto offset = static_cast<std::size_t>(static_cast<const std::byte*>(begin) -
                                                 reinterpret_cast<const std::byte*>(&m_uniforms));
    if (m_uniformDirtyEnd == 0) {
        m_uniformDirtyBegin = offset;
        m_uniformDirtyEnd = offset + size;
    } else {
        m_uniformDirtyBegin = std::min(m_uniformDirtyBegin, offset);
        m_uniformDirtyEnd = std::max(m_uniformDirtyEnd, offset + size);
    }
}

HRESULT GLDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(m_state, state);
    if (slot == nullptr || matrix == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *slot = *matrix;
    m_dirty |= kDirtyTransforms;
    const DWORD t = state;
    if (t >= D3DTS_WORLD && t < D3DTS_WORLD + kWorldMatrixCount) {
        m_state.worldMatricesSet = std::max(m_state.worldMatricesSet, t - D3DTS_WORLD + 1);
    }
    if (state == D3DTS_VIEW) {
        m_dirty |= kDirtyLights;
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
    if (viewport == nullptr || viewport->Width == 0 || viewport->Height == 0 ||
        viewport->X + viewport->Width > m_targetWidth || viewport->Y + viewport->Height > m_targetHeight) {
        return D3DERR_INVALIDCALL;
    }
    m_state.viewport = *viewport;
    m_dirty |= kDirtyViewport;
    return D3D_OK;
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
    if (material == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    m_state.material = *material;
    m_dirty |= kDirtyMaterial;
    return D3D_OK;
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
    if (light == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    m_state.lights[index].light = *light;
    m_dirty |= kDirtyLights;
    return D3D_OK;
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
    auto [it, created] = m_state.lights.try_emplace(index);
    if (created) {
        it->second.light = DefaultLight();
    }
    it->second.enabled = enable != FALSE;
    m_dirty |= kDirtyLights;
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
    switch (state) {
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ZFUNC: m_dirty |= kDirtyDepth; break;
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_BLENDOP:
    case D3DRS_COLORWRITEENABLE: m_dirty |= kDirtyBlend; break;
    case D3DRS_CULLMODE: m_dirty |= kDirtyRaster; break;
    case D3DRS_TEXTUREFACTOR:
    case D3DRS_ALPHAREF: m_dirty |= kDirtyPixelUniforms; break;
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY: m_dirty |= kDirtyFog; break;
    case D3DRS_AMBIENT: m_dirty |= kDirtyMaterial; break;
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
    case D3DRS_SHADEMODE: m_dirty |= kDirtyKey; break;
    default: break;
    }
}

HRESULT GLDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (!ValidRenderState(state)) {
        return D3DERR_INVALIDCALL;
    }
    if (quirks::kZeroBlendCodeKeepsState && value == 0 &&
        (state == D3DRS_SRCBLEND || state == D3DRS_DESTBLEND || state == D3DRS_BLENDOP)) {
        return D3D_OK;
    }
    if (m_state.render[state] != value) {
        m_state.render[state] = value;
        MarkRenderState(state);
    }
    return D3D_OK;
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
    if (stage >= D3D_SAMPLER_COUNT) {
        return D3DERR_INVALIDCALL;
    }
    IDirect3DBaseTexture9*& slot = m_state.textures[stage];
    if (slot != texture) {
        if (texture != nullptr) {
            texture->AddRef();
        }
        if (slot != nullptr) {
            slot->Release();
        }
        slot = texture;
        m_dirty |= kDirtyTextures;
    }
    return D3D_OK;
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
    if (!ValidStageState(stage, type)) {
        return D3DERR_INVALIDCALL;
    }
    if (m_state.stage[stage][type] != value) {
        m_state.stage[stage][type] = value;
        m_dirty |= kDirtyKey;
    }
    return D3D_OK;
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
    if (!ValidSamplerState(sampler, type)) {
        return D3DERR_INVALIDCALL;
    }
    if (m_state.sampler[sampler][type] != value) {
        m_state.sampler[sampler][type] = value;
        m_samplerDirtyMask |= 1u << sampler;
        m_dirty |= kDirtySamplers;
    }
    return D3D_OK;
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
    m_state.softwareVertexProcessing = software;
    return D3D_OK;
}

BOOL GLDevice::GetSoftwareVertexProcessing() { return m_state.softwareVertexProcessing; }

HRESULT GLDevice::SetFVF(DWORD fvf)
{
    if (m_state.fvf != fvf) {
        m_state.fvf = fvf;
        m_layout = DescribeVertexFormat(fvf);
        m_dirty |= kDirtyKey;
    }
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
    if (stream != 0) {
        return D3DERR_INVALIDCALL;
    }
    StreamBinding& s = m_state.stream0;
    if (s.buffer != buffer) {
        if (buffer != nullptr) {
            buffer->AddRef();
        }
        if (s.buffer != nullptr) {
            s.buffer->Release();
        }
    }
    s = {buffer, offset, stride};
    return D3D_OK;
}

HRESULT GLDevice::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride)
{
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
    if (m_state.indices != indices) {
        if (indices != nullptr) {
            indices->AddRef();
        }
        if (m_state.indices != nullptr) {
            m_state.indices->Release();
        }
        m_state.indices = indices;
    }
    return D3D_OK;
}

HRESULT GLDevice::GetIndices(IDirect3DIndexBuffer9** indices)
{
    if (indices == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *indices = m_state.indices;
    if (*indices != nullptr) {
        (*indices)->AddRef();
    }
    return D3D_OK;
}

// ---- drawing --------------------------------------------------------------------------------

void GLDevice::ApplyViewport()
{
    const D3DVIEWPORT9& vp = m_state.viewport;
    m_gl.SetViewport(static_cast<GLint>(vp.X), static_cast<GLint>(vp.Y), static_cast<GLsizei>(vp.Width),
                     static_cast<GLsizei>(vp.Height));
    m_gl.SetDepthRange(vp.MinZ, vp.MaxZ);
    const float shift = quirks::kPixelCentreShift - quirks::kEdgeBias;
    const float sx = 2.0f / static_cast<float>(vp.Width);
    const float sy = 2.0f / static_cast<float>(vp.Height);
    const float viewport[4] = {static_cast<float>(vp.X), static_cast<float>(vp.Y), sx, sy};
    const float shifts[4] = {shift, shift, shift * sx, shift * sy};
    std::memcpy(m_uniforms.viewport, viewport, sizeof viewport);
    std::memcpy(m_uniforms.shift, shifts, sizeof shifts);
    TouchUniforms(m_uniforms.viewport, sizeof m_uniforms.viewport + sizeof m_uniforms.shift);
}

void GLDevice::ApplyTransforms()
{
    // Blended vertices arrive in world space.
    const D3DMATRIX worldView = m_blending ? m_state.view : Multiply(m_state.world[0], m_state.view);
    std::memcpy(m_uniforms.worldView, &worldView, sizeof worldView);
    std::memcpy(m_uniforms.projection, &m_state.projection, sizeof m_state.projection);
    NormalMatrix(worldView, m_uniforms.normalMatrix);
    for (unsigned i = 0; i < quirks::kStageCount; ++i) {
        std::memcpy(m_uniforms.textureMatrix[i], &m_state.textureMatrix[i], sizeof(D3DMATRIX));
    }
    TouchUniforms(m_uniforms.worldView, reinterpret_cast<const std::byte*>(m_uniforms.viewport) -
                                            reinterpret_cast<const std::byte*>(m_uniforms.worldView));
}

void GLDevice::ApplyLights()
{
    // The first lights enabled, by index, up to the shader's table; further ones give no light.
    const D3DMATRIX& v = m_state.view;
    int count = 0;
    for (const auto& [index, slot] : m_state.lights) {
        if (!slot.enabled || count == static_cast<int>(kMaxLights)) {
            continue;
        }
        const D3DLIGHT9& l = slot.light;
        auto& out = m_uniforms.lights[count++];
        CopyColor(l.Diffuse, out.diffuse);
        CopyColor(l.Specular, out.specular);
        CopyColor(l.Ambient, out.ambient);
        const D3DVECTOR& p = l.Position;
        out.position[0] = p.x * v._11 + p.y * v._21 + p.z * v._31 + v._41;
        out.position[1] = p.x * v._12 + p.y * v._22 + p.z * v._32 + v._42;
        out.position[2] = p.x * v._13 + p.y * v._23 + p.z * v._33 + v._43;
        out.position[3] = static_cast<float>(l.Type);
        const D3DVECTOR& d = l.Direction;
        float dir[3] = {d.x * v._11 + d.y * v._21 + d.z * v._31, d.x * v._12 + d.y * v._22 + d.z * v._32,
                        d.x * v._13 + d.y * v._23 + d.z * v._33};
        const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
        const float s = length > 0.0f ? -1.0f / length : 0.0f;  // towards the light
        out.direction[0] = dir[0] * s;
        out.direction[1] = dir[1] * s;
        out.direction[2] = dir[2] * s;
        out.direction[3] = 0.0f;
        out.attenuation[0] = l.Type == D3DLIGHT_DIRECTIONAL ? 0.0f : l.Range;
        out.attenuation[1] = l.Attenuation0;
        out.attenuation[2] = l.Attenuation1;
        out.attenuation[3] = l.Attenuation2;
    }
    m_uniforms.lightCount[0] = count;
    TouchUniforms(m_uniforms.lights, sizeof m_uniforms.lights + sizeof m_uniforms.lightCount);
}

void GLDevice::ApplySamplers()
{
    for (unsigned i = 0; i < quirks::kStageCount; ++i) {
        if (!(m_samplerDirtyMask & (1u << i))) {
            continue;
        }
        const auto& s = m_state.sampler[i];
        const GLuint sampler = m_samplers[i];
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressMode(s[D3DSAMP_ADDRESSU])));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressMode(s[D3DSAMP_ADDRESSV])));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(AddressMode(s[D3DSAMP_ADDRESSW])));
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                            s[D3DSAMP_MAGFILTER] == D3DTEXF_POINT || s[D3DSAMP_MAGFILTER] == D3DTEXF_NONE ? GL_NEAREST
                                                                                                         : GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                            static_cast<GLint>(MinFilter(s[D3DSAMP_MINFILTER], s[D3DSAMP_MIPFILTER])));
        float border[4];
        ColorToVec4(s[D3DSAMP_BORDERCOLOR], border);
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(s[D3DSAMP_MAXMIPLEVEL]));
    }
    m_samplerDirtyMask &= ~((1u << quirks::kStageCount) - 1);
}

void GLDevice::ApplyTextures()
{
    for (unsigned i = 0; i < quirks::kStageCount; ++i) {
        if (m_key.stages[i].colorOp == 0) {
            break;
        }
        if (m_key.stages[i].textured) {
            const GLTexture* texture = AsGLTexture(m_state.textures[i]);
            m_gl.BindTexture(i, texture->Name());
            m_gl.BindSampler(i, m_samplers[i]);
        }
    }
}

void GLDevice::UploadUniforms()
{
    if (m_uniformDirtyEnd == 0) {
        return;
    }
    m_gl.BindUniformBuffer(m_uniformBuffer);
    glBufferSubData(GL_UNIFORM_BUFFER, static_cast<GLintptr>(m_uniformDirtyBegin),
                    static_cast<GLsizeiptr>(m_uniformDirtyEnd - m_uniformDirtyBegin),
                    reinterpret_cast<const std::byte*>(&m_uniforms) + m_uniformDirtyBegin);
    m_uniformDirtyBegin = m_uniformDirtyEnd = 0;
}

bool GLDevice::Prepare(DWORD& mode, D3DPRIMITIVETYPE type, UINT stride)
{
    if (!m_layout.valid || type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN) {
        return false;
    }
    // mended: a stride shorter than the vertex format would make GL read past every vertex
    if (stride < m_layout.stride) {
        return false;
    }
    mode = PrimitiveMode(type);
    const bool blending = BlendsVertices(m_state, m_layout);
    if (blending != m_blending) {
        m_blending = blending;
        m_dirty |= kDirtyTransforms;
    }
    m_life->MakeCurrent();
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_drawFramebuffer);
    m_gl.BindVertexArray(m_vao);
    if (m_dirty & kDirtyTextures) {
        unsigned mask = 0;
        for (unsigned i = 0; i < quirks::kStageCount; ++i) {
            const GLTexture* texture = AsGLTexture(m_state.textures[i]);
            if (texture != nullptr && texture->Valid()) {
                mask |= 1u << i;
            }
        }
        unsigned previous = 0;
        for (unsigned i = 0; i < quirks::kStageCount; ++i) {
            previous |= static_cast<unsigned>(m_key.stages[i].textured) << i;
        }
        if (mask != previous) {
            m_dirty |= kDirtyKey;
        }
    }
    if (m_dirty & kDirtyKey) {
        unsigned mask = 0;
        for (unsigned i = 0; i < quirks::kStageCount; ++i) {
            const GLTexture* texture = AsGLTexture(m_state.textures[i]);
            mask |= (texture != nullptr && texture->Valid()) ? 1u << i : 0u;
        }
        BuildKey(m_state, m_layout, mask, m_key);
        m_dirty |= kDirtyTextures;
    }
    const GLuint program = m_programs->Get(m_key);
    if (program == 0) {
        return false;
    }
    m_gl.UseProgram(program);
    if (m_dirty & kDirtyViewport) {
        ApplyViewport();
    }
    if (m_dirty & kDirtyTransforms) {
        ApplyTransforms();
    }
    if (m_dirty & kDirtyLights) {
        ApplyLights();
    }
    const auto& r = m_state.render;
    if (m_dirty & kDirtyMaterial) {
        CopyColor(m_state.material.Diffuse, m_uniforms.materialDiffuse);
        CopyColor(m_state.material.Ambient, m_uniforms.materialAmbient);
        CopyColor(m_state.material.Specular, m_uniforms.materialSpecular);
        CopyColor(m_state.material.Emissive, m_uniforms.materialEmissive);
        m_uniforms.materialPower[0] = m_state.material.Power;
        ColorToVec4(r[D3DRS_AMBIENT], m_uniforms.ambient);
        TouchUniforms(m_uniforms.ambient, reinterpret_cast<const std::byte*>(m_uniforms.lights) -
                                              reinterpret_cast<const std::byte*>(m_uniforms.ambient));
    }
    if (m_dirty & kDirtyPixelUniforms) {
        ColorToVec4(r[D3DRS_TEXTUREFACTOR], m_uniforms.textureFactor);
        m_uniforms.alphaRef[0] = static_cast<float>(r[D3DRS_ALPHAREF] & 0xFF);
        TouchUniforms(m_uniforms.textureFactor, sizeof m_uniforms.textureFactor + sizeof m_uniforms.alphaRef);
    }
    if (m_dirty & kDirtyFog) {
        ColorToVec4(r[D3DRS_FOGCOLOR], m_uniforms.fogColor);
        const float start = BitsFloat(r[D3DRS_FOGSTART]);
        const float end = BitsFloat(r[D3DRS_FOGEND]);
        m_uniforms.fogParams[0] = start;
        m_uniforms.fogParams[1] = end;
        m_uniforms.fogParams[2] = BitsFloat(r[D3DRS_FOGDENSITY]);
        m_uniforms.fogParams[3] = end != start ? 1.0f / (end - start) : 0.0f;
        TouchUniforms(m_uniforms.fogColor, sizeof m_uniforms.fogColor + sizeof m_uniforms.fogParams);
    }
    UploadUniforms();
    if (m_dirty & kDirtyBlend) {
        m_gl.SetBlend(r[D3DRS_ALPHABLENDENABLE] != FALSE);
        m_gl.SetBlendFunc(BlendFactor(r[D3DRS_SRCBLEND], true),
                          r[D3DRS_SRCBLEND] == D3DBLEND_BOTHSRCALPHA || r[D3DRS_SRCBLEND] == D3DBLEND_BOTHINVSRCALPHA
                              ? BlendFactor(r[D3DRS_SRCBLEND], false)
                              : BlendFactor(r[D3DRS_DESTBLEND], false));
        m_gl.SetBlendEquation(BlendEquation(r[D3DRS_BLENDOP]));
        const DWORD mask = r[D3DRS_COLORWRITEENABLE];
        m_gl.SetColorMask(mask & 1, mask & 2, mask & 4, mask & 8);
    }
    if (m_dirty & kDirtyDepth) {
        const bool test = r[D3DRS_ZENABLE] != D3DZB_FALSE && m_hasDepth;
        m_gl.SetDepthTest(test);
        m_gl.SetDepthFunc(CompareFunc(r[D3DRS_ZFUNC]));
        m_gl.SetDepthMask(test && r[D3DRS_ZWRITEENABLE] != FALSE);
    }
    if (m_dirty & kDirtyRaster) {
        // Our rows run top-down like Direct3D's screen, so its clockwise is GL's counter-clockwise.
        const DWORD cull = r[D3DRS_CULLMODE];
        m_gl.SetCull(cull == D3DCULL_CW || cull == D3DCULL_CCW, cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
    }
    if (m_dirty & kDirtySamplers) {
        ApplySamplers();
    }
    if (m_dirty & kDirtyTextures) {
        ApplyTextures();
    }
    m_dirty = 0;
    return true;
}

void GLDevice::BindVertexInput(GLuint buffer, std::size_t offset, UINT stride)
{
    if (quirks::kCacheGLState && m_input.buffer == buffer && m_input.offset == offset && m_input.stride == stride &&
        m_input.fvf == m_state.fvf) {
        return;
    }
    m_gl.BindArrayBuffer(buffer);
    const VertexLayout& l = m_layout;
    unsigned enabled = 0;
    auto attribute = [&](GLuint location, GLint size, GLenum type, bool normalized, unsigned at) {
        glVertexAttribPointer(location, size, type, normalized ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(offset + at));
        enabled |= 1u << location;
    };
    attribute(kAttribPosition, l.pretransformed ? 4 : 3, GL_FLOAT, false, 0);
    if (l.hasNormal) {
        attribute(kAttribNormal, 3, GL_FLOAT, false, l.normalOffset);
    }
    // D3DCOLOR is B, G, R, A in memory.
    if (l.hasDiffuse) {
        attribute(kAttribDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, true, l.diffuseOffset);
    }
    if (l.hasSpecular) {
        attribute(kAttribSpecular, GL_BGRA, GL_UNSIGNED_BYTE, true, l.specularOffset);
    }
    for (unsigned i = 0; i < l.texCoordCount; ++i) {
        attribute(kAttribTexCoord0 + i, static_cast<GLint>(l.texCoordSize[i]), GL_FLOAT, false, l.texCoordOffset[i]);
    }
    const unsigned change = enabled ^ m_input.enabled;
    for (GLuint location = 0; location < kAttribTexCoord0 + kMaxTexCoordSets; ++location) {
        if (change & (1u << location)) {
            (enabled & (1u << location)) ? glEnableVertexAttribArray(location) : glDisableVertexAttribArray(location);
        }
    }
    m_input = {buffer, offset, stride, m_state.fvf, enabled};
}

std::size_t GLDevice::StreamUp(GLuint buffer, std::size_t& ringOffset, std::size_t& capacity, std::size_t unit,
                               const void* data, std::size_t size)
{
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    // Whole units from the start, so a draw can begin at an element index instead of
    // pointing the vertex attributes somewhere new.
    const std::size_t aligned = (ringOffset + unit - 1) / unit * unit;
    if (capacity < size || aligned + size > capacity) {
        // A fresh store lets GL keep the old one for draws still in flight.
        capacity = std::max(capacity, std::max(kUserMemoryRing, size));
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        ringOffset = 0;
    } else {
        ringOffset = aligned;
    }
    glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(ringOffset), static_cast<GLsizeiptr>(size), data);
    const std::size_t at = ringOffset;
    ringOffset += size;
    return at;
}

void GLDevice::AfterUserMemoryDraw()
{
    if (!quirks::kUserMemoryDrawsKeepBindings) {
        SetStreamSource(0, nullptr, 0, 0);
        SetIndices(nullptr);
    }
}

HRESULT GLDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    const auto* buffer = dynamic_cast<GLVertexBuffer*>(m_state.stream0.buffer);
    const UINT count = VerticesForPrimitives(type, primitiveCount);
    DWORD mode = 0;
    if (buffer == nullptr || buffer->Name() == 0 || m_state.stream0.stride == 0 ||
        !Prepare(mode, type, m_state.stream0.stride)) {
        return D3DERR_INVALIDCALL;
    }
    if (count == 0) {
        return D3D_OK;
    }
    if (m_blending) {
        const std::size_t stride = m_state.stream0.stride;
        const std::size_t first = m_state.stream0.offset + static_cast<std::size_t>(startVertex) * stride;
        if (first + count * stride > buffer->Memory().Size()) {
            return D3DERR_INVALIDCALL;
        }
        BlendVertices(m_state, m_layout, buffer->Memory().Data() + first, count, stride, m_blended);
        const std::size_t at =
            StreamUp(m_upVertices, m_upVertexOffset, m_upVertexCapacity, stride, m_blended.data(), m_blended.size());
        BindVertexInput(m_upVertices, 0, static_cast<UINT>(stride));
        glDrawArrays(mode, static_cast<GLint>(at / stride), static_cast<GLsizei>(count));
        return D3D_OK;
    }
    const std::size_t end = m_state.stream0.offset +
                            (static_cast<std::size_t>(startVertex) + count) * m_state.stream0.stride;
    if (end > buffer->Memory().Size()) {
        return D3DERR_INVALIDCALL;  // mended: GL would read past the buffer
    }
    BindVertexInput(buffer->Name(), m_state.stream0.offset, m_state.stream0.stride);
    glDrawArrays(mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(count));
    return D3D_OK;
}

HRESULT GLDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT, UINT, UINT startIndex,
                                       UINT primitiveCount)
{
    const auto* buffer = dynamic_cast<GLVertexBuffer*>(m_state.stream0.buffer);
    const auto* indices = dynamic_cast<GLIndexBuffer*>(m_state.indices);
    const UINT count = VerticesForPrimitives(type, primitiveCount);
    DWORD mode = 0;
    if (buffer == nullptr || indices == nullptr || buffer->Name() == 0 || indices->Name() == 0 ||
        m_state.stream0.stride == 0 || !Prepare(mode, type, m_state.stream0.stride)) {
        return D3DERR_INVALIDCALL;
    }
    const std::size_t indexSize = indices->Format() == D3DFMT_INDEX32 ? 4 : 2;
    if (count == 0) {
        return D3D_OK;
    }
    if ((static_cast<std::size_t>(startIndex) + count) * indexSize > indices->Memory().Size()) {
        return D3DERR_INVALIDCALL;
    }
    if (m_blending) {
        // The whole buffer from the stream offset is blended; the indices stay where they are.
        const std::size_t stride = m_state.stream0.stride;
        const std::size_t size = buffer->Memory().Size();
        const std::size_t vertices = size > m_state.stream0.offset ? (size - m_state.stream0.offset) / stride : 0;
        BlendVertices(m_state, m_layout, buffer->Memory().Data() + m_state.stream0.offset, vertices, stride,
                      m_blended);
        const std::size_t at =
            StreamUp(m_upVertices, m_upVertexOffset, m_upVertexCapacity, stride, m_blended.data(), m_blended.size());
        BindVertexInput(m_upVertices, 0, static_cast<UINT>(stride));
        baseVertexIndex += static_cast<INT>(at / stride);
    } else {
        BindVertexInput(buffer->Name(), m_state.stream0.offset, m_state.stream0.stride);
    }
    m_gl.BindElementBuffer(indices->Name());
    glDrawElementsBaseVertex(mode, static_cast<GLsizei>(count), indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(startIndex * indexSize), baseVertexIndex);
    return D3D_OK;
}

HRESULT GLDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                  UINT vertexStride)
{
    const UINT count = VerticesForPrimitives(type, primitiveCount);
    DWORD mode = 0;
    if (vertexData == nullptr || vertexStride == 0 || !Prepare(mode, type, vertexStride)) {
        return D3DERR_INVALIDCALL;
    }
    if (count != 0) {
        if (m_blending) {
            BlendVertices(m_state, m_layout, static_cast<const std::byte*>(vertexData), count, vertexStride, m_blended);
            vertexData = m_blended.data();
        }
        const std::size_t at = StreamUp(m_upVertices, m_upVertexOffset, m_upVertexCapacity, vertexStride, vertexData,
                                        static_cast<std::size_t>(count) * vertexStride);
        BindVertexInput(m_upVertices, 0, vertexStride);
        glDrawArrays(mode, static_cast<GLint>(at / vertexStride), static_cast<GLsizei>(count));
    }
    AfterUserMemoryDraw();
    return D3D_OK;
}

HRESULT GLDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                         UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                         const void* vertexData, UINT vertexStride)
{
    const UINT count = VerticesForPrimitives(type, primitiveCount);
    DWORD mode = 0;
    if (indexData == nullptr || vertexData == nullptr || vertexStride == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) || !Prepare(mode, type, vertexStride)) {
        return D3DERR_INVALIDCALL;
    }
    if (count != 0) {
        const std::size_t indexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
        const std::size_t vertices = static_cast<std::size_t>(minVertexIndex) + numVertices;
        if (m_blending) {
            BlendVertices(m_state, m_layout, static_cast<const std::byte*>(vertexData), vertices, vertexStride,
                          m_blended);
            vertexData = m_blended.data();
        }
        const std::size_t at = StreamUp(m_upVertices, m_upVertexOffset, m_upVertexCapacity, vertexStride, vertexData,
                                        vertices * vertexStride);
        const std::size_t indexAt =
            StreamUp(m_upIndices, m_upIndexOffset, m_upIndexCapacity, indexSize, indexData, count * indexSize);
        BindVertexInput(m_upVertices, 0, vertexStride);
        m_gl.BindElementBuffer(m_upIndices);
        glDrawElementsBaseVertex(mode, static_cast<GLsizei>(count),
                                 indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(indexAt), static_cast<GLint>(at / vertexStride));
    }
    AfterUserMemoryDraw();
    return D3D_OK;
}

} // namespace d3d9_detail
