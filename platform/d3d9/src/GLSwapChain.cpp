// The swap chain of the GL device: the back buffer with its automatic depth surface, the
// surface object that locks it, presentation into the window, and reading targets back.
#include "GLDevice.h"

#include <algorithm>
#include <cstdint>

#include <SDL2/SDL.h>

namespace d3d9_detail {

namespace {

// The back buffer as a lockable surface.
class BackBufferSurface final : public RefCounted<IDirect3DSurface9> {
public:
    // Holds no pixels of its own between locks: each lock reads the whole back buffer from the
    // device into m_pixels, and unlocking writes it all back unless the lock was read-only. Every
    // call checks the shared life first, so after the context is gone the object still exists but
    // its calls fail.
    explicit BackBufferSurface(std::shared_ptr<GLContextLife> life) : m_life(std::move(life)) {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override
    {
        if (desc == nullptr || !m_life->alive) {
            return D3DERR_INVALIDCALL;
        }
        // Size and format come from the device's current present parameters, so a reset device
        // reports its new back buffer through the same object.
        const D3DPRESENT_PARAMETERS& p = m_life->device->Parameters();
        *desc = {p.BackBufferFormat, D3DRTYPE_SURFACE,  D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, D3DMULTISAMPLE_NONE, 0,
                 p.BackBufferWidth,  p.BackBufferHeight};
        return D3D_OK;
    }
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override
    {
        // A second lock before unlocking fails, as does a failed read-back. The read happens
        // before the rectangle is checked, so a bad rectangle still costs a full read.
        if (locked == nullptr || !m_life->alive || m_locked || !m_life->device->ReadBackBuffer(m_pixels, m_pitch)) {
            return D3DERR_INVALIDCALL;
        }
        const D3DPRESENT_PARAMETERS& p = m_life->device->Parameters();
        // Bytes per pixel come back from the pitch: a 640-wide R5G6B5 buffer has pitch 1280,
        // giving 2. The max keeps a zero width from dividing by zero.
        const UINT bytes = m_pitch / std::max(1u, p.BackBufferWidth);
        std::size_t offset = 0;
        if (rect != nullptr) {
            // The rectangle must be non-empty and inside the back buffer, with right and bottom
            // exclusive.
            if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(p.BackBufferWidth) ||
                rect->bottom > static_cast<LONG>(p.BackBufferHeight) || rect->left >= rect->right ||
                rect->top >= rect->bottom) {
                return D3DERR_INVALIDCALL;
            }
            // With pitch 1280, 2 bytes a pixel and a rectangle at left 10, top 5, the offset is
            // 5*1280 + 10*2 = 6420. The returned pitch still spans whole rows.
            offset = static_cast<std::size_t>(rect->top) * m_pitch + static_cast<std::size_t>(rect->left) * bytes;
        }
        m_locked = true;
        // The read-only flag is kept so that UnlockRect can skip the upload.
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
            // The whole buffer is written back even when only a rectangle was locked, since the
            // untouched rows hold what was just read. WriteBackBuffer's result is not checked.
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

// Read-back formats of the back buffer: 16-bit formats come back packed as they are named.
struct ReadFormat {
    GLenum format;
    GLenum type;
    UINT bytes;
};

// The byte count must match the GL format and type. 5_6_5 and 1_5_5_5_REV pack a pixel into 2
// bytes, and every other format, X8R8G8B8 and A8R8G8B8 included, reads as 4 bytes in BGRA order.
ReadFormat BackBufferReadFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R5G6B5: return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2};
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: return {GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2};
    default: return {GL_BGRA, GL_UNSIGNED_BYTE, 4};
    }
}

} // namespace

void GLDevice::MakeBackBufferSurface()
{
    // Built once with the shared life; MakeTargets and GetBackBuffer both use this same object.
    m_backBufferSurface.Reset(new BackBufferSurface(m_life));
}

bool GLDevice::MakeTargets()
{
    const auto w = static_cast<GLsizei>(m_parameters.BackBufferWidth);
    const auto h = static_cast<GLsizei>(m_parameters.BackBufferHeight);
    // A back buffer without alpha reads as alpha 1 (DESTALPHA), like X8R8G8B8.
    const bool alpha = m_parameters.BackBufferFormat == D3DFMT_A8R8G8B8;
    glGenTextures(1, &m_colorTexture);
    m_gl.SelectTexture(kUploadUnit, m_colorTexture);
    // MAX_LEVEL 0 makes this one level the whole mip chain. No data is given, so the storage
    // starts undefined until it is drawn into or cleared.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_RGBA8 : GL_RGB8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &m_framebuffer);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colorTexture, 0);
    if (m_parameters.EnableAutoDepthStencil) {
        // Only D24S8 keeps its format; any other requested depth format becomes D16.
        const D3DFORMAT format = m_parameters.AutoDepthStencilFormat == D3DFMT_D24S8 ? D3DFMT_D24S8 : D3DFMT_D16;
        m_autoDepth.Reset(
            new GLDepthSurface(m_life, m_parameters.BackBufferWidth, m_parameters.BackBufferHeight, format));
        // The renderbuffer goes to the depth-stencil or depth-only attachment, whichever
        // GLDepthSurface picked from its format.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, m_autoDepth->Attachment(), GL_RENDERBUFFER, m_autoDepth->Name());
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The window's own framebuffer serves as back buffer only when the texture framebuffer is
    // complete and WindowCanHoldBackBuffer passes. Otherwise rendering goes to the texture, which
    // Present copies to the window.
    m_windowBackBuffer = complete && WindowCanHoldBackBuffer();
    m_backBufferInTexture = !m_windowBackBuffer;
    // Render target and depth stencil start as the back buffer surface and the auto depth surface,
    // which is null without EnableAutoDepthStencil, before AttachTargets runs.
    m_renderTarget.Share(m_backBufferSurface.Get());
    m_depthStencil.Share(m_autoDepth.Get());
    AttachTargets();
    // Reports only whether the texture framebuffer is complete; failing the window test alone is
    // not a failure.
    return complete;
}

void GLDevice::FreeTargets()
{
    // Targets set by the program go first, while the context still deletes what they free.
    m_renderTarget.Reset();
    m_depthStencil.Reset();
    m_autoDepth.Reset();
    // Binding 0 first keeps the cache's framebuffer record from naming a framebuffer about to be
    // deleted.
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
    // Every name and the draw framebuffer are zeroed and the back buffer returns to texture mode,
    // so MakeTargets can start over.
    m_framebuffer = m_targetFramebuffer = m_drawFramebuffer = m_colorTexture = 0;
    m_windowBackBuffer = m_windowRows = false;
    m_backBufferInTexture = true;
}

bool GLDevice::WindowCanHoldBackBuffer()
{
    const auto w = static_cast<GLint>(m_parameters.BackBufferWidth);
    const auto h = static_cast<GLint>(m_parameters.BackBufferHeight);
    int drawableWidth = 0;
    int drawableHeight = 0;
    // The drawable must match the back buffer size exactly; any difference keeps the back buffer
    // in the texture.
    SDL_GL_GetDrawableSize(m_window, &drawableWidth, &drawableHeight);
    if (drawableWidth != w || drawableHeight != h) {
        return false;
    }
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // Reads one size from an attachment of the default framebuffer, or 0 when that attachment
    // holds no object.
    auto bits = [](GLenum attachment, GLenum size) {
        GLint type = GL_NONE;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        GLint value = 0;
        if (type != GL_NONE) {
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, size, &value);
        }
        return value;
    };
    const bool alpha = m_parameters.BackBufferFormat == D3DFMT_A8R8G8B8;
    const bool d24s8 = m_parameters.AutoDepthStencilFormat == D3DFMT_D24S8;
    const bool depthNeeded = m_parameters.EnableAutoDepthStencil != FALSE;
    // Colour needs exactly 8 bits a channel, with alpha 8 for A8R8G8B8 and 0 otherwise. For D24S8,
    // depth needs at least 24 bits and stencil at least 8; any other format needs at least 16
    // depth bits. Depth and stencil are skipped when no auto depth is asked for.
    const bool formatMatches =
        bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) == 8 &&
        bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) == 8 &&
        bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) == 8 &&
        bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE) == (alpha ? 8 : 0) &&
        (!depthNeeded || (bits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) >= (d24s8 ? 24 : 16) &&
                          bits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE) >= (d24s8 ? 8 : 0)));
    // An error from any of the queries above also rules the window out.
    if (glGetError() != GL_NO_ERROR || !formatMatches) {
        return false;
    }
    // A presented frame must still read back, and the next frame starts from it as from the
    // texture: two swaps of two colours tell a copying swap from one that hands out another buffer.
    m_gl.SetScissor(false, 0, 0, 0, 0);
    // The clear must reach every pixel and channel, so scissor and colour mask are opened, and
    // Blend is marked dirty alongside, as in MoveBackBuffer and Present.
    m_gl.SetColorMask(true, true, true, true);
    m_dirty |= DirtyGroup::Blend;
    constexpr std::uint8_t kProbes[2][3] = {{1, 2, 3}, {3, 2, 1}};
    // The three spots span the drawable: for 640 by 480 they are (0,0), (320,240) and (639,479).
    const GLint spots[3][2] = {{0, 0}, {w / 2, h / 2}, {w - 1, h - 1}};
    bool kept = true;
    for (const auto& probe : kProbes) {
        m_gl.SetClearColor(probe[0] / 255.0f, probe[1] / 255.0f, probe[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(m_window);
        for (const auto& spot : spots) {
            std::uint8_t read[4] = {};
            glReadPixels(spot[0], spot[1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, read);
            // kept stays true only if all six reads match the colour cleared before each swap; the
            // alpha byte is not compared.
            kept = kept && std::equal(probe, probe + 3, read);
        }
    }
    // The window starts as a fresh texture does.
    m_gl.SetClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    m_gl.SetClearDepth(1.0f);
    m_gl.SetDepthMask(true);
    m_dirty |= DirtyGroup::Depth;
    // With depth mask on and clear depth 1, this clear resets colour, depth and stencil, and Depth
    // is marked dirty alongside the changed depth state.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return kept && glGetError() == GL_NO_ERROR;
}

void GLDevice::MoveBackBuffer(bool intoTexture)
{
    const auto w = static_cast<GLint>(m_parameters.BackBufferWidth);
    const auto h = static_cast<GLint>(m_parameters.BackBufferHeight);
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, intoTexture ? 0 : m_framebuffer);
    m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, intoTexture ? m_framebuffer : 0);
    m_gl.SetScissor(false, 0, 0, 0, 0);
    m_gl.SetColorMask(true, true, true, true);
    // Destination y runs from h down to 0, so the copy flips rows between the texture's top-first
    // order and the window's bottom-first order. intoTexture true copies window to texture, and
    // false copies the other way.
    glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_backBufferInTexture = intoTexture;
    m_dirty |= DirtyGroup::Blend;
}

HRESULT GLDevice::Present(const RECT*, const RECT*, HWND, const void*)
{
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(m_window, &drawableWidth, &drawableHeight);
    // The drawable size is read on every present, so a window resize is caught here.
    m_life->MakeCurrent();
    const auto w = static_cast<GLint>(m_parameters.BackBufferWidth);
    const auto h = static_cast<GLint>(m_parameters.BackBufferHeight);
    if (m_windowBackBuffer && (w != drawableWidth || h != drawableHeight)) {
        // The window changed size under the back buffer: it is copied in from now on.
        if (!m_backBufferInTexture) {
            // A frame still held in the window is copied into the texture first so it survives the
            // switch.
            MoveBackBuffer(true);
        }
        m_windowBackBuffer = false;
        // Window mode is not turned back on here; only MakeTargets sets it.
        AttachTargets();
    }
    if (BackBufferInWindow()) {
        SDL_GL_SwapWindow(m_window);
        return D3D_OK;
    }
    // The texture is blitted flipped over the whole drawable: GL_NEAREST when the sizes match, and
    // GL_LINEAR when stretched, such as 640 by 480 into 1280 by 960.
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    m_gl.SetScissor(false, 0, 0, 0, 0);
    m_gl.SetColorMask(true, true, true, true);
    // Our back buffer keeps Direct3D's top row first; the window's first row is its bottom.
    glBlitFramebuffer(0, 0, w, h, 0, drawableHeight, drawableWidth, 0, GL_COLOR_BUFFER_BIT,
                      (w == drawableWidth && h == drawableHeight) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(m_window);
    // The blit left read and draw bound apart, so binding m_drawFramebuffer to both restores the
    // target the device draws into.
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_drawFramebuffer);
    m_dirty |= DirtyGroup::Blend;
    return D3D_OK;
}

HRESULT GLDevice::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
    // Only swap chain 0 and back buffer 0 exist; the type argument is ignored.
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
    // The pitch is width times bytes per pixel, for example 640 * 4 = 2560, and the vector holds
    // pitch times height bytes.
    pitch = m_parameters.BackBufferWidth * read.bytes;
    pixels.resize(static_cast<std::size_t>(pitch) * m_parameters.BackBufferHeight);
    m_life->MakeCurrent();
    const bool window = BackBufferInWindow();
    // Reads from the window when the back buffer lives there, and from the texture framebuffer
    // otherwise.
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, window ? 0 : m_framebuffer);
    glReadPixels(0, 0, static_cast<GLsizei>(m_parameters.BackBufferWidth),
                 static_cast<GLsizei>(m_parameters.BackBufferHeight), read.format, read.type, pixels.data());
    // Rows are swapped pairwise from both ends: for height 4, rows 0 and 3 swap, then 1 and 2, and
    // the loop stops when top meets bottom.
    if (window) {
        // The window's first row is its bottom one.
        for (UINT top = 0, bottom = m_parameters.BackBufferHeight - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(top * pitch),
                             pixels.begin() + static_cast<std::ptrdiff_t>((top + 1) * pitch),
                             pixels.begin() + static_cast<std::ptrdiff_t>(bottom * pitch));
        }
    }
    // Any recorded GL error, including one left over from earlier calls, reports failure.
    return glGetError() == GL_NO_ERROR;
}

bool GLDevice::WriteBackBuffer(const std::vector<std::byte>& pixels)
{
    const ReadFormat read = BackBufferReadFormat(m_parameters.BackBufferFormat);
    // A buffer shorter than width * height * bytes per pixel is refused before any GL call.
    if (pixels.size() <
        static_cast<std::size_t>(m_parameters.BackBufferWidth) * m_parameters.BackBufferHeight * read.bytes) {
        return false;
    }
    m_life->MakeCurrent();
    m_gl.SelectTexture(kUploadUnit, m_colorTexture);
    // Uploads with the same format and type that ReadBackBuffer reads with, so the bytes
    // round-trip unchanged.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(m_parameters.BackBufferWidth),
                    static_cast<GLsizei>(m_parameters.BackBufferHeight), read.format, read.type, pixels.data());
    if (BackBufferInWindow()) {
        // When the back buffer lives in the window, the new texture contents are copied out to it,
        // and MoveBackBuffer then records that the back buffer is no longer in the texture.
        MoveBackBuffer(false);
    }
    return true;
}

HRESULT GLDevice::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination)
{
    if (FAILED(CheckRenderTargetCopy(renderTarget, destination))) {
        return D3DERR_INVALIDCALL;
    }
    UINT pitch = 0;
    if (renderTarget == m_backBufferSurface.Get()) {
        // m_readBack is a member, so its capacity carries over between calls.
        if (!ReadBackBuffer(m_readBack, pitch)) {
            return D3DERR_INVALIDCALL;
        }
        return WriteSurfaceRows(destination, m_readBack.data(), pitch);
    }
    // Any other target must be a level of a GLTexture with a GL name; a memory-only texture fails
    // here.
    const auto* level = dynamic_cast<TextureLevelSurface*>(renderTarget);
    const auto* texture = level != nullptr ? dynamic_cast<GLTexture*>(level->Texture()) : nullptr;
    if (texture == nullptr || !texture->Valid()) {
        return D3DERR_INVALIDCALL;
    }
    const GLTexture::Level& l = texture->LevelData(level->Level());
    const GLTextureFormat gl = DescribeGLFormat(texture->Format());
    // The level's memory pitch sizes the read-back buffer, pitch times the level height.
    pitch = l.pitch;
    m_readBack.resize(static_cast<std::size_t>(pitch) * l.height);
    m_life->MakeCurrent();
    m_gl.SelectTexture(kUploadUnit, texture->Name());
    // Texel row 0 is the target's top row, as Direct3D lays out the copy.
    glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level->Level()), gl.format, gl.type, m_readBack.data());
    if (glGetError() != GL_NO_ERROR) {
        return D3DERR_INVALIDCALL;
    }
    return WriteSurfaceRows(destination, m_readBack.data(), pitch);
}

} // namespace d3d9_detail
