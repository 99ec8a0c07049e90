// Textures and buffers with a GL copy next to the memory copy. They outlive the device
// safely: once the context is gone they free their memory and make no GL call.
#pragma once

#include <memory>

#include <SDL2/SDL_video.h>

#include "GLHeaders.h"
#include "GLStateCache.h"
#include "MemoryResources.h"

namespace d3d9_detail {

class GLDevice;

// Shared by the device and everything it made; the device clears it when the context goes.
struct GLContextLife {
    // Makes the device's context current before a GL call (a no-op when it already is).
    void MakeCurrent() const;

    bool alive = true;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLStateCache* cache = nullptr;
    GLDevice* device = nullptr;
    bool compressedTextures = false;
};

struct GLTextureFormat {
    GLenum internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
    bool compressed = false;
    bool opaque = false; // the X formats: alpha reads as 1
};

GLTextureFormat DescribeGLFormat(D3DFORMAT format);

// The unit used for uploads, out of the way of the stages.
inline constexpr unsigned kUploadUnit = GLStateCache::kUnits - 1;

class GLTexture final : public MemoryTexture {
public:
    GLTexture(std::shared_ptr<GLContextLife> life, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
              D3DPOOL pool);
    ~GLTexture() override;
    bool Valid() const { return m_name != 0; }
    GLuint Name() const { return m_name; }

protected:
    void OnLevelChanged(UINT level) override;

private:
    void Upload(UINT level, bool allocate);

    std::shared_ptr<GLContextLife> m_life;
    GLTextureFormat m_gl;
    GLuint m_name = 0;
};

// A depth-stencil surface: a renderbuffer the device attaches next to its colour target.
class GLDepthSurface final : public MemorySurface {
public:
    GLDepthSurface(std::shared_ptr<GLContextLife> life, UINT width, UINT height, D3DFORMAT format);
    ~GLDepthSurface() override;
    bool Valid() const { return m_name != 0; }
    GLuint Name() const { return m_name; }
    // GL_DEPTH_STENCIL_ATTACHMENT when the format carries stencil, else GL_DEPTH_ATTACHMENT.
    GLenum Attachment() const { return m_attachment; }

private:
    std::shared_ptr<GLContextLife> m_life;
    GLuint m_name = 0;
    GLenum m_attachment = GL_DEPTH_ATTACHMENT;
};

class GLVertexBuffer final : public MemoryVertexBuffer {
public:
    GLVertexBuffer(std::shared_ptr<GLContextLife> life, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~GLVertexBuffer() override;
    GLuint Name() const { return m_name; }

protected:
    void OnChanged(UINT begin, UINT end) override;

private:
    std::shared_ptr<GLContextLife> m_life;
    GLuint m_name = 0;
};

class GLIndexBuffer final : public MemoryIndexBuffer {
public:
    GLIndexBuffer(std::shared_ptr<GLContextLife> life, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~GLIndexBuffer() override;
    GLuint Name() const { return m_name; }

protected:
    void OnChanged(UINT begin, UINT end) override;

private:
    std::shared_ptr<GLContextLife> m_life;
    GLuint m_name = 0;
};

} // namespace d3d9_detail
