/*
 * Keeps a copy of GL binding and fixed-function state so that each setter reaches GL only when the
 * wanted value differs from the stored one, mostly through the shared Changed helper. Comparison
 * is decided once per cache: with caching off, every setter stores its value and calls GL. Texture
 * binding and selection share the active-unit copy, so they switch units through ActiveUnit rather
 * than calling glActiveTexture directly. The Forget methods must run before an object is deleted
 * so a reused name is not mistaken for the bound one.
 */
#include "GLStateCache.h"

#include <cstdlib>
#include <cstring>

namespace d3d9_detail {

bool GLStateCache::CachingWanted()
{
    // Only the exact value "0" turns caching off. An unset variable or any other value falls back
    // to kCacheGLState, so the environment cannot turn caching on.
    const char* setting = std::getenv(quirks::kCacheGLStateVariable);
    if (setting != nullptr && std::strcmp(setting, "0") == 0) {
        return false;
    }
    return quirks::kCacheGLState;
}

template<class T> bool GLStateCache::Changed(T& current, const T& wanted)
{
    // The wanted value is stored either way, so the copy stays current even while every call goes
    // to GL.
    if (m_caching && current == wanted) {
        return false;
    }
    current = wanted;
    return true;
}

void GLStateCache::UseProgram(GLuint program)
{
    if (Changed(m_program, program)) {
        glUseProgram(program);
    }
}

void GLStateCache::BindVertexArray(GLuint vao)
{
    if (Changed(m_vao, vao)) {
        glBindVertexArray(vao);
    }
}

void GLStateCache::BindArrayBuffer(GLuint buffer)
{
    if (Changed(m_arrayBuffer, buffer)) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
    }
}

void GLStateCache::BindElementBuffer(GLuint buffer)
{
    if (Changed(m_elementBuffer, buffer)) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    }
}

void GLStateCache::BindUniformBuffer(GLuint buffer)
{
    if (Changed(m_uniformBuffer, buffer)) {
        glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    }
}

void GLStateCache::BindUniformBufferBase(GLuint index, GLuint buffer)
{
    // Only indices 0 to 3 are tracked; a higher index is ignored and never reaches GL.
    if (index < m_uniformBases.size() && Changed(m_uniformBases[index], buffer)) {
        glBindBufferBase(GL_UNIFORM_BUFFER, index, buffer);
        m_uniformBuffer = buffer; // BindBufferBase also binds the generic point
    }
}

void GLStateCache::ActiveUnit(unsigned unit)
{
    if (Changed(m_activeUnit, unit)) {
        glActiveTexture(GL_TEXTURE0 + unit);
    }
}

void GLStateCache::BindTexture(unsigned unit, GLuint texture)
{
    if (unit >= kUnits) {
        return;
    }
    // Changed is not used here because the unit must be made active before glBindTexture, and only
    // when a bind is needed. A skipped bind therefore leaves the active unit as it was.
    if (!m_caching || m_textures[unit] != texture) {
        ActiveUnit(unit);
        m_textures[unit] = texture;
        glBindTexture(GL_TEXTURE_2D, texture);
    }
}

void GLStateCache::SelectTexture(unsigned unit, GLuint texture)
{
    if (unit >= kUnits) {
        return;
    }
    // If unit 15 already holds this texture, BindTexture does nothing and a draw may have left
    // unit 0 active; the ActiveUnit call after it covers that case.
    BindTexture(unit, texture);
    // mended: a texture already bound on its unit was updated through whichever unit a draw
    // had left active, so its new texels went into another texture.
    ActiveUnit(unit);
}

void GLStateCache::BindSampler(unsigned unit, GLuint sampler)
{
    if (unit < kUnits && Changed(m_samplers[unit], sampler)) {
        glBindSampler(unit, sampler);
    }
}

void GLStateCache::BindFramebuffer(GLenum target, GLuint framebuffer)
{
    if (target == GL_FRAMEBUFFER) {
        // GL_FRAMEBUFFER binds both read and draw, so the call is skipped only when both already
        // hold this name. After a blit has set them apart, one call rejoins them.
        if (!m_caching || m_readFramebuffer != framebuffer || m_drawFramebuffer != framebuffer) {
            m_readFramebuffer = m_drawFramebuffer = framebuffer;
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        }
    } else if (target == GL_READ_FRAMEBUFFER) {
        if (Changed(m_readFramebuffer, framebuffer)) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        }
    } else if (Changed(m_drawFramebuffer, framebuffer)) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    }
}

void GLStateCache::SetBlend(bool enable)
{
    if (Changed(m_blend, enable)) {
        enable ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    }
}

void GLStateCache::SetBlendFunc(GLenum source, GLenum dest)
{
    // Both comparisons run before the test so that each stored value is updated. Writing them as a
    // || inside one expression would skip storing dest whenever source had changed.
    const bool a = Changed(m_blendSource, source);
    const bool b = Changed(m_blendDest, dest);
    if (a || b) {
        glBlendFunc(source, dest);
    }
}

void GLStateCache::SetBlendEquation(GLenum equation)
{
    if (Changed(m_blendEquation, equation)) {
        glBlendEquation(equation);
    }
}

void GLStateCache::SetDepthTest(bool enable)
{
    if (Changed(m_depthTest, enable)) {
        enable ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    }
}

void GLStateCache::SetDepthMask(bool write)
{
    if (Changed(m_depthMask, write)) {
        glDepthMask(write ? GL_TRUE : GL_FALSE);
    }
}

void GLStateCache::SetDepthFunc(GLenum func)
{
    if (Changed(m_depthFunc, func)) {
        glDepthFunc(func);
    }
}

void GLStateCache::SetCull(bool enable, GLenum face)
{
    if (Changed(m_cull, enable)) {
        enable ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    }
    // The face is compared and sent only while culling is on. A face asked for while culling is
    // off is not stored, so the next enable compares against the old face.
    if (enable && Changed(m_cullFace, face)) {
        glCullFace(face);
    }
}

void GLStateCache::SetColorMask(bool r, bool g, bool b, bool a)
{
    if (Changed(m_colorMask, std::array<bool, 4>{r, g, b, a})) {
        glColorMask(r, g, b, a);
    }
}

void GLStateCache::SetViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    // The stored viewport starts as all -1, so a first call with any other values reaches GL.
    if (Changed(m_viewport, std::array<GLint, 4>{x, y, width, height})) {
        glViewport(x, y, width, height);
    }
}

void GLStateCache::SetDepthRange(float nearZ, float farZ)
{
    if (Changed(m_depthRange, std::array<float, 2>{nearZ, farZ})) {
        glDepthRange(nearZ, farZ);
    }
}

void GLStateCache::SetScissor(bool enable, GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (Changed(m_scissor, enable)) {
        enable ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
    }
    // As with culling, the box is stored and sent only while the test is enabled.
    if (enable && Changed(m_scissorBox, std::array<GLint, 4>{x, y, width, height})) {
        glScissor(x, y, width, height);
    }
}

void GLStateCache::SetClearColor(float r, float g, float b, float a)
{
    if (Changed(m_clearColor, std::array<float, 4>{r, g, b, a})) {
        glClearColor(r, g, b, a);
    }
}

void GLStateCache::SetClearDepth(float depth)
{
    if (Changed(m_clearDepth, depth)) {
        glClearDepth(depth);
    }
}

void GLStateCache::ForgetTexture(GLuint texture)
{
    // Only texture bindings are cleared; samplers and the active unit keep their values.
    for (GLuint& bound : m_textures) {
        if (bound == texture) {
            bound = 0; // GL unbinds a deleted texture from every unit
        }
    }
}

void GLStateCache::ForgetBuffer(GLuint buffer)
{
    // Uniform base bindings and the vertex array are left as they are; only these three generic
    // bindings are cleared.
    if (m_arrayBuffer == buffer) {
        m_arrayBuffer = 0;
    }
    if (m_elementBuffer == buffer) {
        m_elementBuffer = 0;
    }
    if (m_uniformBuffer == buffer) {
        m_uniformBuffer = 0;
    }
}

} // namespace d3d9_detail
