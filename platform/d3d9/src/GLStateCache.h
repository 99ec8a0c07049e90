// The only path from the device to GL state: each setter compares with what GL has,
// stores, and calls GL only on a change. Nothing here is reset per draw or per frame.
#pragma once

#include <array>

#include "GLHeaders.h"
#include "Quirks.h"

namespace d3d9_detail {

class GLStateCache {
public:
    static constexpr unsigned kUnits = 16;

    // Whether a cache made now compares: kCacheGLState, unless the environment variable
    // named in Quirks.h is "0".
    static bool CachingWanted();

    // Without caching every change goes to GL, compared or not.
    explicit GLStateCache(bool caching) : m_caching(caching) {}
    GLStateCache(const GLStateCache&) = delete;
    GLStateCache& operator=(const GLStateCache&) = delete;
    bool Caching() const { return m_caching; }

    void UseProgram(GLuint program);
    void BindVertexArray(GLuint vao);
    void BindArrayBuffer(GLuint buffer);
    // Element-array binding belongs to the vertex array; the device uses one.
    void BindElementBuffer(GLuint buffer);
    void BindUniformBuffer(GLuint buffer);
    void BindUniformBufferBase(GLuint index, GLuint buffer);
    void BindTexture(unsigned unit, GLuint texture);
    // Binds the texture and makes its unit the active one, for the texture calls that follow
    // (uploads, parameters, read-back): those act on the active unit's texture, whatever the
    // cache remembers as bound elsewhere.
    void SelectTexture(unsigned unit, GLuint texture);
    void BindSampler(unsigned unit, GLuint sampler);
    void BindFramebuffer(GLenum target, GLuint framebuffer);

    void SetBlend(bool enable);
    void SetBlendFunc(GLenum source, GLenum dest);
    void SetBlendEquation(GLenum equation);
    void SetDepthTest(bool enable);
    void SetDepthMask(bool write);
    void SetDepthFunc(GLenum func);
    void SetCull(bool enable, GLenum face);
    void SetColorMask(bool r, bool g, bool b, bool a);
    void SetViewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void SetDepthRange(float nearZ, float farZ);
    void SetScissor(bool enable, GLint x, GLint y, GLsizei width, GLsizei height);
    void SetClearColor(float r, float g, float b, float a);
    void SetClearDepth(float depth);

    // Forgets a deleted object so that a reused name is bound again.
    void ForgetTexture(GLuint texture);
    void ForgetBuffer(GLuint buffer);

private:
    // Stores the new value and says whether GL must hear of it.
    template<class T> bool Changed(T& current, const T& wanted);
    void ActiveUnit(unsigned unit);

    bool m_caching;

    GLuint m_program = 0;
    GLuint m_vao = 0;
    GLuint m_arrayBuffer = 0;
    GLuint m_elementBuffer = 0;
    GLuint m_uniformBuffer = 0;
    std::array<GLuint, 4> m_uniformBases{};
    unsigned m_activeUnit = 0;
    std::array<GLuint, kUnits> m_textures{};
    std::array<GLuint, kUnits> m_samplers{};
    GLuint m_readFramebuffer = 0;
    GLuint m_drawFramebuffer = 0;

    bool m_blend = false;
    GLenum m_blendSource = GL_ONE;
    GLenum m_blendDest = GL_ZERO;
    GLenum m_blendEquation = GL_FUNC_ADD;
    bool m_depthTest = false;
    bool m_depthMask = true;
    GLenum m_depthFunc = GL_LESS;
    bool m_cull = false;
    GLenum m_cullFace = GL_BACK;
    std::array<bool, 4> m_colorMask{true, true, true, true};
    std::array<GLint, 4> m_viewport{-1, -1, -1, -1};
    std::array<float, 2> m_depthRange{0.0f, 1.0f};
    bool m_scissor = false;
    std::array<GLint, 4> m_scissorBox{-1, -1, -1, -1};
    std::array<float, 4> m_clearColor{0.0f, 0.0f, 0.0f, 0.0f};
    float m_clearDepth = 1.0f;
};

} // namespace d3d9_detail
