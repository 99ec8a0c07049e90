/*
 * Gives each Direct3D texture, depth surface, vertex buffer and index buffer a GL object beside
 * the memory copy its base class keeps, all tied to one shared GLContextLife. Each constructor,
 * change hook and destructor first checks that the life is still alive and then makes its context
 * current, so once the device clears it they make no GL call and keep only their memory. Textures
 * are created and updated through kUploadUnit, selected on the state cache. Buffers are created
 * and updated through GL_COPY_WRITE_BUFFER, a target the cache does not track. Before an object is
 * deleted, the cache is told to forget it.
 */
#include "GLResources.h"

namespace d3d9_detail {

void GLContextLife::MakeCurrent() const
{
    // SDL_GL_MakeCurrent runs only when another context, or none, is current, and its result is
    // not checked.
    if (SDL_GL_GetCurrentContext() != context) {
        SDL_GL_MakeCurrent(window, context);
    }
}

GLTextureFormat DescribeGLFormat(D3DFORMAT format)
{
    // Returns the GL internal format, the upload format and type, then the compressed and opaque
    // flags. For example, X8R8G8B8 gives RGBA8 with BGRA bytes and opaque set, so alpha is
    // swizzled to one. Compressed formats carry no upload format or type because their bytes go in
    // as stored.
    switch (format) {
    case D3DFMT_A8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false, false};
    case D3DFMT_X8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false, true};
    case D3DFMT_R5G6B5: return {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false, false};
    case D3DFMT_X1R5G5B5: return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, true};
    case D3DFMT_A1R5G5B5: return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, false};
    case D3DFMT_A4R4G4B4: return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false, false};
    case D3DFMT_DXT1: return {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true, false};
    case D3DFMT_DXT3: return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true, false};
    case D3DFMT_DXT5: return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true, false};
    // Any other format returns internalFormat 0, which the GLTexture constructor takes as having
    // no GL copy.
    default: return {};
    }
}

GLTexture::GLTexture(std::shared_ptr<GLContextLife> life, UINT width, UINT height, UINT levels, DWORD usage,
                     D3DFORMAT format, D3DPOOL pool)
    : MemoryTexture(width, height, levels, usage, format, pool),
      m_life(std::move(life)),
      m_gl(DescribeGLFormat(format))
{
    // No GL texture is made when the context is gone, when the format has no GL mapping, or when
    // it is compressed and the context lacks compressed support. In those cases m_name stays 0,
    // Valid() is false and the texture lives in memory only.
    if (!m_life->alive || m_gl.internalFormat == 0 || (m_gl.compressed && !m_life->compressedTextures)) {
        return;
    }
    m_life->MakeCurrent();
    glGenTextures(1, &m_name);
    // Upload acts on the active unit's texture, so the new name is bound and its unit made active
    // before any parameter or image call.
    m_life->cache->SelectTexture(kUploadUnit, m_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Capping the chain at the level count makes a partial chain complete: 3 levels give a max
    // level of 2.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(GetLevelCount()) - 1);
    if (m_gl.opaque) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
    for (UINT level = 0; level < GetLevelCount(); ++level) {
        // With allocate set to true, each level's storage is created holding its current memory
        // contents; later edits arrive through OnLevelChanged as sub-image uploads.
        Upload(level, true);
    }
}

GLTexture::~GLTexture()
{
    if (m_name != 0 && m_life->alive) {
        m_life->MakeCurrent();
        // Forgetting before deleting keeps the cache from skipping the bind of a later texture
        // that reuses this name.
        m_life->cache->ForgetTexture(m_name);
        glDeleteTextures(1, &m_name);
    }
}

// Sends one whole level from memory to the texture bound on the active unit, so callers must bind
// it first through SelectTexture. The allocate flag chooses between creating the level's storage
// and overwriting it.
void GLTexture::Upload(UINT level, bool allocate)
{
    const Level& l = LevelData(level);
    const auto w = static_cast<GLsizei>(l.width);
    const auto h = static_cast<GLsizei>(l.height);
    const auto lv = static_cast<GLint>(level);
    if (m_gl.compressed) {
        // Compressed data goes up with the level's full byte count, in the block layout the memory
        // copy holds.
        const auto size = static_cast<GLsizei>(l.bytes.size());
        if (allocate) {
            glCompressedTexImage2D(GL_TEXTURE_2D, lv, m_gl.internalFormat, w, h, 0, size, l.bytes.data());
        } else {
            glCompressedTexSubImage2D(GL_TEXTURE_2D, lv, 0, 0, w, h, m_gl.internalFormat, size, l.bytes.data());
        }
    } else if (allocate) {
        glTexImage2D(GL_TEXTURE_2D, lv, static_cast<GLint>(m_gl.internalFormat), w, h, 0, m_gl.format, m_gl.type,
                     l.bytes.data());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, lv, 0, 0, w, h, m_gl.format, m_gl.type, l.bytes.data());
    }
}

void GLTexture::OnLevelChanged(UINT level)
{
    if (m_name == 0 || !m_life->alive) {
        return;
    }
    m_life->MakeCurrent();
    // Rebinding matters because draws may have left another unit active or another texture on the
    // upload unit.
    m_life->cache->SelectTexture(kUploadUnit, m_name);
    Upload(level, false);
}

GLDepthSurface::GLDepthSurface(std::shared_ptr<GLContextLife> life, UINT width, UINT height, D3DFORMAT format)
    : MemorySurface(width, height, format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false),
      m_life(std::move(life))
{
    if (!m_life->alive || !IsDepthFormat(format)) {
        return;
    }
    // Only D24S8 carries stencil; every other accepted depth format gets a 16-bit depth
    // renderbuffer.
    const bool stencil = format == D3DFMT_D24S8;
    m_attachment = stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    m_life->MakeCurrent();
    glGenRenderbuffers(1, &m_name);
    glBindRenderbuffer(GL_RENDERBUFFER, m_name);
    glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16,
                          static_cast<GLsizei>(width), static_cast<GLsizei>(height));
}

GLDepthSurface::~GLDepthSurface()
{
    if (m_name != 0 && m_life->alive) {
        m_life->MakeCurrent();
        glDeleteRenderbuffers(1, &m_name);
    }
}

namespace {

// Creates a buffer of length bytes with undefined contents, or returns 0 once the context is gone;
// the buffer classes keep that 0 as their name. Binding to GL_COPY_WRITE_BUFFER leaves the cache's
// array and element bindings accurate. D3DUSAGE_DYNAMIC picks GL_DYNAMIC_DRAW.
GLuint MakeBuffer(const std::shared_ptr<GLContextLife>& life, UINT length, DWORD usage)
{
    if (!life->alive) {
        return 0;
    }
    life->MakeCurrent();
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    glBufferData(GL_COPY_WRITE_BUFFER, length, nullptr, (usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    return name;
}

// Copies bytes begin to end of the memory copy into the same offsets of the GL buffer. For
// example, begin 16 and end 48 send 32 bytes from offset 16. The end value must not be below
// begin.
void UploadSpan(const std::shared_ptr<GLContextLife>& life, GLuint name, const BufferMemory& memory, UINT begin,
                UINT end)
{
    if (name == 0 || !life->alive) {
        return;
    }
    life->MakeCurrent();
    glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    glBufferSubData(GL_COPY_WRITE_BUFFER, begin, end - begin, memory.Data() + begin);
}

void FreeBuffer(const std::shared_ptr<GLContextLife>& life, GLuint name)
{
    if (name != 0 && life->alive) {
        life->MakeCurrent();
        // Forgetting the name first means a buffer that later reuses it is bound again rather than
        // skipped.
        life->cache->ForgetBuffer(name);
        glDeleteBuffers(1, &name);
    }
}

} // namespace

GLVertexBuffer::GLVertexBuffer(std::shared_ptr<GLContextLife> life, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : MemoryVertexBuffer(length, usage, fvf, pool),
      m_life(std::move(life)),
      m_name(MakeBuffer(m_life, length, usage))
{}

GLVertexBuffer::~GLVertexBuffer()
{
    FreeBuffer(m_life, m_name);
}

void GLVertexBuffer::OnChanged(UINT begin, UINT end)
{
    // The memory copy already holds the change, so only the touched byte span goes to GL.
    UploadSpan(m_life, m_name, Memory(), begin, end);
}

GLIndexBuffer::GLIndexBuffer(std::shared_ptr<GLContextLife> life, UINT length, DWORD usage, D3DFORMAT format,
                             D3DPOOL pool)
    : MemoryIndexBuffer(length, usage, format, pool),
      m_life(std::move(life)),
      m_name(MakeBuffer(m_life, length, usage))
{}

GLIndexBuffer::~GLIndexBuffer()
{
    FreeBuffer(m_life, m_name);
}

void GLIndexBuffer::OnChanged(UINT begin, UINT end)
{
    UploadSpan(m_life, m_name, Memory(), begin, end);
}

} // namespace d3d9_detail
