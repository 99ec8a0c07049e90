// Draws of the GL device: Prepare brings GL up to date with what the setters marked, one
// apply function per dirty group, then the buffer draws bind their vertices and draw.
#include "GLDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "GLConversions.h"
#include "PrimitiveCounts.h"
#include "Skinning.h"

namespace d3d9_detail {

namespace {

// Row-vector product a x b, both in Direct3D's row-major layout.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    // Both matrices are walked as 16 floats, where element (row, col) sits at row * 4 + col; this
    // relies on _11 to _44 lying next to each other in that order.
    const auto* x = &a._11;
    const auto* y = &b._11;
    D3DMATRIX r{};
    auto* o = &r._11;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // Each entry is row of a times column of b. With row vectors the product v * a * b
                // applies a first, so Multiply(world, view) applies the world matrix and then the
                // view.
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
    // A singular matrix (det 0) gives an all-zero 3x3 rather than infinities, so normals become
    // zero instead of NaN.
    const float s = det != 0.0f ? 1.0f / det : 0.0f;
    // inverse = adjugate / det, adjugate = cofactor transposed; its transpose is the cofactor matrix.
    const float rows[3][3] = {{A * s, B * s, C * s}, {D * s, E * s, F * s}, {G * s, H * s, I * s}};
    // The whole 4x4 is cleared first, so the fourth row and column stay zero apart from the 1 in
    // the corner, and the result carries no translation.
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
    // Yields null for a null texture or an object that is not a GLTexture; TexturedStages treats
    // that stage as untextured.
    return dynamic_cast<GLTexture*>(texture);
}

} // namespace

void GLDevice::TouchUniforms(const void* begin, std::size_t size)
{
    // The offset is measured from the start of m_uniforms, so begin must point inside that struct.
    const auto offset = static_cast<std::size_t>(static_cast<const std::byte*>(begin) -
                                                 reinterpret_cast<const std::byte*>(&m_uniforms));
    // An end of 0 means nothing is pending. Any touched range has a nonzero end, so the two cases
    // stay apart. Later touches widen one range: touching bytes 64..128 and then 256..320 leaves
    // 64..320, and the bytes between are uploaded too.
    if (m_uniformDirtyEnd == 0) {
        m_uniformDirtyBegin = offset;
        m_uniformDirtyEnd = offset + size;
    } else {
        m_uniformDirtyBegin = std::min(m_uniformDirtyBegin, offset);
        m_uniformDirtyEnd = std::max(m_uniformDirtyEnd, offset + size);
    }
}

void GLDevice::ApplyViewport()
{
    const D3DVIEWPORT9& vp = m_state.viewport;
    // The window's rows run bottom-up: the viewport is mirrored there, and so is the picture.
    const auto y = static_cast<GLint>(m_windowRows ? m_targetHeight - vp.Y - vp.Height : vp.Y);
    m_gl.SetViewport(static_cast<GLint>(vp.X), y, static_cast<GLsizei>(vp.Width), static_cast<GLsizei>(vp.Height));
    m_gl.SetDepthRange(vp.MinZ, vp.MaxZ);
    // The shift is in pixels. Multiplying by sx or sy (2 over the viewport size) turns it into
    // clip-space units: at a width of 800, sx is 0.0025.
    const float shift = quirks::kPixelCentreShift - quirks::kEdgeBias;
    const float sx = 2.0f / static_cast<float>(vp.Width);
    const float sy = 2.0f / static_cast<float>(vp.Height);
    // vp.Y stays unmirrored here; the mirroring for the window is carried by the sign in clipY.
    const float viewport[4] = {static_cast<float>(vp.X), static_cast<float>(vp.Y), sx, sy};
    const float shifts[4] = {shift, shift, shift * sx, shift * sy};
    std::memcpy(m_uniforms.viewport, viewport, sizeof viewport);
    std::memcpy(m_uniforms.shift, shifts, sizeof shifts);
    m_uniforms.clipY[0] = m_windowRows ? -1.0f : 1.0f;
    // One touch covers viewport, shift and clipY, which relies on these three fields lying next to
    // each other in that order in FixedFunctionUniforms.
    TouchUniforms(m_uniforms.viewport, sizeof m_uniforms.viewport + sizeof m_uniforms.shift + sizeof m_uniforms.clipY);
}

void GLDevice::ApplyTransforms()
{
    // Blended vertices arrive in world space.
    const D3DMATRIX worldView = m_blending ? m_state.view : Multiply(m_state.world[0], m_state.view);
    std::memcpy(m_uniforms.worldView, &worldView, sizeof worldView);
    std::memcpy(m_uniforms.projection, &m_state.projection, sizeof m_state.projection);
    // The normal matrix is derived from worldView, so it follows the same choice between the
    // blended and unblended path.
    NormalMatrix(worldView, m_uniforms.normalMatrix);
    for (unsigned i = 0; i < kStageCount; ++i) {
        std::memcpy(m_uniforms.textureMatrix[i], &m_state.textureMatrix[i], sizeof(D3DMATRIX));
    }
    // The range runs from worldView up to viewport. It relies on projection, the normal matrix and
    // the texture matrices lying between those two fields.
    TouchUniforms(m_uniforms.worldView, reinterpret_cast<const std::byte*>(m_uniforms.viewport) -
                                            reinterpret_cast<const std::byte*>(m_uniforms.worldView));
}

void GLDevice::ApplyLights()
{
    // The first lights enabled, by index, up to the shader's table; further ones give no light.
    const D3DMATRIX& v = m_state.view;
    int count = 0;
    for (const auto& [index, slot] : m_state.lights) {
        // Once kMaxLights slots are filled, the loop keeps running but writes nothing more.
        if (!slot.enabled || count == static_cast<int>(kMaxLights)) {
            continue;
        }
        const D3DLIGHT9& l = slot.light;
        auto& out = m_uniforms.lights[count++];
        CopyColor(l.Diffuse, out.diffuse);
        CopyColor(l.Specular, out.specular);
        CopyColor(l.Ambient, out.ambient);
        const D3DVECTOR& p = l.Position;
        // The position is taken with w = 1, so the view's translation applies and the result is in
        // view space; the fourth slot is reused to carry the light type.
        out.position[0] = p.x * v._11 + p.y * v._21 + p.z * v._31 + v._41;
        out.position[1] = p.x * v._12 + p.y * v._22 + p.z * v._32 + v._42;
        out.position[2] = p.x * v._13 + p.y * v._23 + p.z * v._33 + v._43;
        out.position[3] = static_cast<float>(l.Type);
        const D3DVECTOR& d = l.Direction;
        // The direction is taken with w = 0, so no translation applies. It is then normalised and
        // negated: (0, 0, 2) under an identity view has length 2, s = -0.5, giving (0, 0, -1).
        float dir[3] = {d.x * v._11 + d.y * v._21 + d.z * v._31, d.x * v._12 + d.y * v._22 + d.z * v._32,
                        d.x * v._13 + d.y * v._23 + d.z * v._33};
        const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
        // A zero-length direction gives a zero vector instead of a division by zero.
        const float s = length > 0.0f ? -1.0f / length : 0.0f; // towards the light
        out.direction[0] = dir[0] * s;
        out.direction[1] = dir[1] * s;
        out.direction[2] = dir[2] * s;
        out.direction[3] = 0.0f;
        // Directional lights get a range of 0.
        out.attenuation[0] = l.Type == D3DLIGHT_DIRECTIONAL ? 0.0f : l.Range;
        out.attenuation[1] = l.Attenuation0;
        out.attenuation[2] = l.Attenuation1;
        out.attenuation[3] = l.Attenuation2;
    }
    // Slots at or past count keep whatever they held before; lightCount records how many were
    // written.
    m_uniforms.lightCount[0] = count;
    TouchUniforms(m_uniforms.lights, sizeof m_uniforms.lights + sizeof m_uniforms.lightCount);
}

void GLDevice::ApplySamplers()
{
    for (unsigned i = 0; i < kStageCount; ++i) {
        // Only stages whose bit is set in m_samplerDirtyMask have their sampler object rewritten.
        if (!(m_samplerDirtyMask & (1u << i))) {
            continue;
        }
        const auto& s = m_state.sampler[i];
        const GLuint sampler = m_samplers[i];
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressMode(s[D3DSAMP_ADDRESSU])));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressMode(s[D3DSAMP_ADDRESSV])));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(AddressMode(s[D3DSAMP_ADDRESSW])));
        // POINT and NONE both map to nearest; every other magnification filter becomes linear.
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                            s[D3DSAMP_MAGFILTER] == D3DTEXF_POINT || s[D3DSAMP_MAGFILTER] == D3DTEXF_NONE ? GL_NEAREST
                                                                                                          : GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                            static_cast<GLint>(MinFilter(s[D3DSAMP_MINFILTER], s[D3DSAMP_MIPFILTER])));
        float border[4];
        ColorToVec4(s[D3DSAMP_BORDERCOLOR], border);
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
        // MAXMIPLEVEL becomes GL's minimum LOD, so a value of 2 makes level 2 the finest level
        // sampled.
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(s[D3DSAMP_MAXMIPLEVEL]));
    }
    // Only the low kStageCount bits are cleared; any higher bits of the initial 0xFFFF stay set.
    m_samplerDirtyMask &= ~((1u << kStageCount) - 1);
}

void GLDevice::ApplyTextures()
{
    for (unsigned i = 0; i < kStageCount; ++i) {
        // The first stage whose key has colorOp 0 ends the loop, so later stages get no bindings.
        if (m_key.stages[i].colorOp == 0) {
            break;
        }
        // This relies on the key matching the textures: Prepare rebuilds the key whenever the set
        // of stages with valid textures changes, so a stage marked textured holds a valid
        // GLTexture.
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
    // A single upload covers the merged range. Offsets in the buffer equal offsets in m_uniforms,
    // so the buffer mirrors the struct's layout byte for byte.
    glBufferSubData(GL_UNIFORM_BUFFER, static_cast<GLintptr>(m_uniformDirtyBegin),
                    static_cast<GLsizeiptr>(m_uniformDirtyEnd - m_uniformDirtyBegin),
                    reinterpret_cast<const std::byte*>(&m_uniforms) + m_uniformDirtyBegin);
    // Resetting both to 0 marks the range empty for the next TouchUniforms.
    m_uniformDirtyBegin = m_uniformDirtyEnd = 0;
}

unsigned GLDevice::TexturedStages() const
{
    unsigned mask = 0;
    for (unsigned i = 0; i < kStageCount; ++i) {
        const GLTexture* texture = AsGLTexture(m_state.textures[i]);
        if (texture != nullptr && texture->Valid()) {
            mask |= 1u << i;
        }
    }
    return mask;
}

unsigned GLDevice::KeyTexturedStages() const
{
    unsigned mask = 0;
    for (unsigned i = 0; i < kStageCount; ++i) {
        // Bit i is stage i's textured flag in the current key; Prepare compares this mask with
        // TexturedStages to decide whether the key is stale.
        mask |= static_cast<unsigned>(m_key.stages[i].textured) << i;
    }
    return mask;
}

void GLDevice::ApplyKey()
{
    BuildKey(m_state, m_layout, TexturedStages(), m_key);
    // A new key can change which stages sample. Textures runs after Key in the same Prepare, so
    // the bindings follow at once.
    m_dirty |= DirtyGroup::Textures;
}

void GLDevice::ApplyMaterial()
{
    CopyColor(m_state.material.Diffuse, m_uniforms.materialDiffuse);
    CopyColor(m_state.material.Ambient, m_uniforms.materialAmbient);
    CopyColor(m_state.material.Specular, m_uniforms.materialSpecular);
    CopyColor(m_state.material.Emissive, m_uniforms.materialEmissive);
    m_uniforms.materialPower[0] = m_state.material.Power;
    ColorToVec4(m_state.render[D3DRS_AMBIENT], m_uniforms.ambient);
    // The range starts at ambient. It relies on ambient coming first and the material fields lying
    // between it and lights.
    TouchUniforms(m_uniforms.ambient, reinterpret_cast<const std::byte*>(m_uniforms.lights) -
                                          reinterpret_cast<const std::byte*>(m_uniforms.ambient));
}

void GLDevice::ApplyPixelUniforms()
{
    // These values go to each program as plain uniforms, not through the uniform block.
    const auto& r = m_state.render;
    ColorToVec4(r[D3DRS_TEXTUREFACTOR], m_pixel.textureFactor);
    // Only the low byte of ALPHAREF is used, as a float from 0 to 255: 0x1FF gives 255.
    m_pixel.alphaRef[0] = static_cast<float>(r[D3DRS_ALPHAREF] & 0xFF);
    // Bumping the version makes every program upload these values once, on its next use.
    ++m_pixelVersion;
}

void GLDevice::UploadPixelUniforms()
{
    FixedFunctionProgram& program = *m_program;
    // The upload is skipped only when GL caching is on and this program already holds this
    // version; with caching off it always uploads.
    if (m_gl.Caching() && program.pixelVersion == m_pixelVersion) {
        return;
    }
    // A location of -1 means the program has no such uniform, so the value is left out.
    if (program.textureFactor >= 0) {
        glUniform4fv(program.textureFactor, 1, m_pixel.textureFactor);
    }
    if (program.alphaRef >= 0) {
        glUniform4fv(program.alphaRef, 1, m_pixel.alphaRef);
    }
    program.pixelVersion = m_pixelVersion;
}

void GLDevice::ApplyFog()
{
    const auto& r = m_state.render;
    ColorToVec4(r[D3DRS_FOGCOLOR], m_uniforms.fogColor);
    // Fog start, end and density arrive as float bit patterns stored in the DWORD render states.
    const float start = BitsFloat(r[D3DRS_FOGSTART]);
    const float end = BitsFloat(r[D3DRS_FOGEND]);
    m_uniforms.fogParams[0] = start;
    m_uniforms.fogParams[1] = end;
    m_uniforms.fogParams[2] = BitsFloat(r[D3DRS_FOGDENSITY]);
    // This is the reciprocal of the fog span: a start of 10 and an end of 50 give 0.025. An equal
    // start and end give 0 instead of dividing by zero.
    m_uniforms.fogParams[3] = end != start ? 1.0f / (end - start) : 0.0f;
    TouchUniforms(m_uniforms.fogColor, sizeof m_uniforms.fogColor + sizeof m_uniforms.fogParams);
}

void GLDevice::ApplyBlend()
{
    const auto& r = m_state.render;
    m_gl.SetBlend(r[D3DRS_ALPHABLENDENABLE] != FALSE);
    // BOTHSRCALPHA and BOTHINVSRCALPHA set both factors. For these, the destination factor is
    // derived from SRCBLEND and DESTBLEND is ignored.
    m_gl.SetBlendFunc(BlendFactor(r[D3DRS_SRCBLEND], true),
                      r[D3DRS_SRCBLEND] == D3DBLEND_BOTHSRCALPHA || r[D3DRS_SRCBLEND] == D3DBLEND_BOTHINVSRCALPHA
                          ? BlendFactor(r[D3DRS_SRCBLEND], false)
                          : BlendFactor(r[D3DRS_DESTBLEND], false));
    m_gl.SetBlendEquation(BlendEquation(r[D3DRS_BLENDOP]));
    const DWORD mask = r[D3DRS_COLORWRITEENABLE];
    // The COLORWRITEENABLE bits 1, 2, 4 and 8 are red, green, blue and alpha.
    m_gl.SetColorMask(mask & 1, mask & 2, mask & 4, mask & 8);
}

void GLDevice::ApplyDepth()
{
    const auto& r = m_state.render;
    // The depth test runs only when Z is enabled and a depth surface is attached.
    const bool test = r[D3DRS_ZENABLE] != D3DZB_FALSE && m_hasDepth;
    m_gl.SetDepthTest(test);
    m_gl.SetDepthFunc(CompareFunc(r[D3DRS_ZFUNC]));
    // The depth mask follows the test, so writes stop when there is no depth surface.
    m_gl.SetDepthMask(test && r[D3DRS_ZWRITEENABLE] != FALSE);
}

void GLDevice::ApplyRaster()
{
    // Off-screen rows run top-down like Direct3D's screen, so its clockwise is GL's
    // counter-clockwise; the window's rows run bottom-up, where the two agree.
    const DWORD cull = m_state.render[D3DRS_CULLMODE];
    // For example, D3DCULL_CW off-screen gives (true != false), so GL culls front faces; the same
    // setting in the window culls back faces. D3DCULL_NONE turns culling off in both cases.
    const bool cullsGLFront = (cull == D3DCULL_CW) != m_windowRows;
    m_gl.SetCull(cull == D3DCULL_CW || cull == D3DCULL_CCW, cullsGLFront ? GL_FRONT : GL_BACK);
}

bool GLDevice::Prepare(DWORD& mode, D3DPRIMITIVETYPE type, UINT stride)
{
    // Draws are refused when the layout is invalid or the type lies outside point list to triangle
    // fan.
    if (!m_layout.valid || type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN) {
        return false;
    }
    // Under this quirk, a stream stride shorter than the FVF's vertex size refuses the draw.
    if (quirks::kRefuseShortStrideDraws && stride < m_layout.stride) {
        return false;
    }
    mode = PrimitiveMode(type);
    const bool blending = BlendsVertices(m_state, m_layout);
    if (blending != m_blending) {
        m_blending = blending;
        m_dirty |= DirtyGroup::Transforms;
    }
    // The context is made current before any GL call below.
    m_life->MakeCurrent();
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_drawFramebuffer);
    m_gl.BindVertexArray(m_vao);
    // A texture set or made valid changes the program only when it changes which stages sample.
    if (m_dirty.Has(DirtyGroup::Textures) && TexturedStages() != KeyTexturedStages()) {
        m_dirty |= DirtyGroup::Key;
    }
    if (m_dirty.Has(DirtyGroup::Key)) {
        ApplyKey();
        // The cache is consulted only when the key changes. Otherwise m_program from an earlier
        // draw is reused.
        m_program = m_programs->Get(m_key);
    }
    // Without a usable program the draw is refused. Nothing has been cleared yet, so the dirty
    // groups stay set for the next draw.
    if (m_program == nullptr || m_program->name == 0) {
        return false;
    }
    m_gl.UseProgram(m_program->name);

    using Apply = void (GLDevice::*)();
    // The uniform groups fill the uniform block, which goes to GL in one upload; then the
    // groups of GL state.
    static constexpr std::pair<DirtyGroup, Apply> kUniformGroups[] = {
        {DirtyGroup::Viewport, &GLDevice::ApplyViewport},
        {DirtyGroup::Transforms, &GLDevice::ApplyTransforms},
        {DirtyGroup::Lights, &GLDevice::ApplyLights},
        {DirtyGroup::Material, &GLDevice::ApplyMaterial},
        {DirtyGroup::PixelUniforms, &GLDevice::ApplyPixelUniforms},
        {DirtyGroup::Fog, &GLDevice::ApplyFog},
    };
    static constexpr std::pair<DirtyGroup, Apply> kStateGroups[] = {
        {DirtyGroup::Blend, &GLDevice::ApplyBlend},       {DirtyGroup::Depth, &GLDevice::ApplyDepth},
        {DirtyGroup::Raster, &GLDevice::ApplyRaster},     {DirtyGroup::Samplers, &GLDevice::ApplySamplers},
        {DirtyGroup::Textures, &GLDevice::ApplyTextures},
    };
    // All uniform groups fill m_uniforms before the single UploadUniforms. Pixel uniforms are
    // uploaded after UseProgram because glUniform writes to the current program.
    for (const auto& [group, apply] : kUniformGroups) {
        if (m_dirty.Has(group)) {
            (this->*apply)();
        }
    }
    UploadUniforms();
    UploadPixelUniforms();
    // The state groups follow. Textures runs last, so it sees the key built above.
    for (const auto& [group, apply] : kStateGroups) {
        if (m_dirty.Has(group)) {
            (this->*apply)();
        }
    }
    // Groups are cleared only here, after a successful prepare, so every early return leaves them
    // to be applied again.
    m_dirty.Clear();
    return true;
}

void GLDevice::BindVertexInput(GLuint buffer, std::size_t offset, UINT stride)
{
    // The attribute setup is skipped when buffer, offset, stride and FVF all match the last call;
    // with caching off it is always set again.
    if (m_gl.Caching() && m_input.buffer == buffer && m_input.offset == offset && m_input.stride == stride &&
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
    // Pretransformed positions carry four floats (x, y, z, rhw); the others carry three.
    attribute(kAttribPosition, l.pretransformed ? 4 : 3, GL_FLOAT, false, 0);
    if (l.hasNormal) {
        attribute(kAttribNormal, 3, GL_FLOAT, false, l.normalOffset);
    }
    // D3DCOLOR is B, G, R, A in memory.
    if (l.hasDiffuse) {
        // GL_BGRA as the size reads the bytes in D3DCOLOR order and normalises each one to 0..1.
        attribute(kAttribDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, true, l.diffuseOffset);
    }
    if (l.hasSpecular) {
        attribute(kAttribSpecular, GL_BGRA, GL_UNSIGNED_BYTE, true, l.specularOffset);
    }
    for (unsigned i = 0; i < l.texCoordCount; ++i) {
        attribute(kAttribTexCoord0 + i, static_cast<GLint>(l.texCoordSize[i]), GL_FLOAT, false, l.texCoordOffset[i]);
    }
    // Only attributes whose enabled state changed since the last call are switched on or off.
    const unsigned change = enabled ^ m_input.enabled;
    for (GLuint location = 0; location < kAttribTexCoord0 + kMaxTexCoordSets; ++location) {
        if (change & (1u << location)) {
            (enabled & (1u << location)) ? glEnableVertexAttribArray(location) : glDisableVertexAttribArray(location);
        }
    }
    m_input = {buffer, offset, stride, m_state.fvf, enabled};
}

HRESULT GLDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    const auto* buffer = dynamic_cast<GLVertexBuffer*>(m_state.stream0.buffer);
    // The vertex count comes from the primitive count for this type.
    const UINT count = VerticesForPrimitives(type, primitiveCount);
    DWORD mode = 0;
    // A missing buffer, a buffer without a GL name, or a zero stride refuses the draw before
    // Prepare.
    if (buffer == nullptr || buffer->Name() == 0 || m_state.stream0.stride == 0 ||
        !Prepare(mode, type, m_state.stream0.stride)) {
        return D3DERR_INVALIDCALL;
    }
    // A zero count returns success, after Prepare has already brought the state up to date.
    if (count == 0) {
        return D3D_OK;
    }
    if (m_blending) {
        const std::size_t stride = m_state.stream0.stride;
        // Example: offset 0, start vertex 10 and stride 32 give first = 320; six vertices then
        // need 320 + 192 = 512 bytes in the buffer.
        const std::size_t first = m_state.stream0.offset + static_cast<std::size_t>(startVertex) * stride;
        if (first + count * stride > buffer->Memory().Size()) {
            return D3DERR_INVALIDCALL;
        }
        // Blending reads the CPU-side copy of the buffer into m_blended, which StreamUp then
        // copies into the ring buffer.
        BlendVertices(m_state, m_layout, buffer->Memory().Data() + first, count, stride, m_blended);
        const std::size_t at =
            StreamUp(m_upVertices, m_upVertexOffset, m_upVertexCapacity, stride, m_blended.data(), m_blended.size());
        BindVertexInput(m_upVertices, 0, static_cast<UINT>(stride));
        // StreamUp is given the stride as its unit, and at / stride turns the ring's byte position
        // into the first vertex.
        glDrawArrays(mode, static_cast<GLint>(at / stride), static_cast<GLsizei>(count));
        return D3D_OK;
    }
    // This bound check covers the stream offset plus every vertex up to the last one drawn.
    const std::size_t end =
        m_state.stream0.offset + (static_cast<std::size_t>(startVertex) + count) * m_state.stream0.stride;
    if (end > buffer->Memory().Size()) {
        return D3DERR_INVALIDCALL; // mended: GL would read past the buffer
    }
    BindVertexInput(buffer->Name(), m_state.stream0.offset, m_state.stream0.stride);
    // The stream offset goes in through the attribute pointers, so only startVertex is passed as
    // the first vertex.
    glDrawArrays(mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(count));
    return D3D_OK;
}

// minVertexIndex and numVertices are unused; the bounds come from m_indexedDraws instead.
HRESULT GLDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT, UINT, UINT startIndex,
                                       UINT primitiveCount)
{
    const auto* buffer = dynamic_cast<GLVertexBuffer*>(m_state.stream0.buffer);
    auto* indices = dynamic_cast<GLIndexBuffer*>(m_state.indices);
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
    // mended: an index past the bound vertices would have GL (or the blending) read past them.
    if (FAILED(m_indexedDraws.Check(indices, buffer, m_state.stream0, baseVertexIndex, startIndex, count))) {
        return D3DERR_INVALIDCALL;
    }
    if (m_blending) {
        // The whole buffer from the stream offset is blended; the indices stay where they are.
        const std::size_t stride = m_state.stream0.stride;
        const std::size_t size = buffer->Memory().Size();
        // Indices may point anywhere, so every vertex from the stream offset to the end is
        // blended. A 1000-byte buffer with offset 40 and stride 32 gives (1000 - 40) / 32 = 30
        // vertices.
        const std::size_t vertices = size > m_state.stream0.offset ? (size - m_state.stream0.offset) / stride : 0;
        BlendVertices(m_state, m_layout, buffer->Memory().Data() + m_state.stream0.offset, vertices, stride, m_blended);
        const std::size_t at =
            StreamUp(m_upVertices, m_upVertexOffset, m_upVertexCapacity, stride, m_blended.data(), m_blended.size());
        BindVertexInput(m_upVertices, 0, static_cast<UINT>(stride));
        // The base vertex is moved to where the copy landed in the ring, so the unchanged indices
        // reach the blended vertices. A copy at byte 6400 with stride 32 adds 200.
        baseVertexIndex += static_cast<INT>(at / stride);
    } else {
        BindVertexInput(buffer->Name(), m_state.stream0.offset, m_state.stream0.stride);
    }
    m_gl.BindElementBuffer(indices->Name());
    glDrawElementsBaseVertex(mode, static_cast<GLsizei>(count), indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(startIndex * indexSize), baseVertexIndex);
    return D3D_OK;
}

} // namespace d3d9_detail
