/*
 * Turns fixed-function device state into GLSL programs and caches them by key.
 * DescribeVertexFormat decodes an FVF into byte offsets. BuildKey folds that layout, the render
 * and stage states and a mask of textured stages into a zeroed FixedFunctionKey.
 * VertexShaderSource and FragmentShaderSource emit matching GLSL from the key alone, and
 * ProgramCache::Get compiles and links one program per distinct key. Both shaders share one
 * header, so the std140 block FixedFunction has a single layout: Get binds it to point 0 and fixes
 * each sampler sN to texture unit N. Values that change without reshaping the program travel in
 * that block or in the two loose uniforms whose locations Get stores.
 */
#include "FixedFunction.h"

#include <cstdio>
#include <vector>

namespace d3d9_detail {

// The hash reads every byte of the key, padding included, so it depends on BuildKey zeroing the
// whole key before filling it; keys built from the same state then hash alike.
std::size_t FixedFunctionKeyHash::operator()(const FixedFunctionKey& key) const
{
    // FNV-1a over the key's bytes.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
    std::size_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < sizeof key; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

VertexLayout DescribeVertexFormat(DWORD fvf)
{
    // A layout left with valid false is what an FVF without a known position type gets, for
    // example 0; every offset is in bytes from the start of the vertex.
    VertexLayout layout;
    unsigned offset = 0;
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    switch (position) {
    case D3DFVF_XYZ: offset = 12; break;
    // Pretransformed positions carry x, y, z and the reciprocal w, 16 bytes.
    case D3DFVF_XYZRHW:
        layout.pretransformed = true;
        offset = 16;
        break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5:
        // The XYZBn codes rise by 2 from XYZRHW, so the difference halved is the weight count.
        // Example: XYZB2 gives 2 weights at byte 12, and the next element starts at 12 + 8 = 20.
        layout.blendWeights = (position - D3DFVF_XYZRHW) / 2;
        layout.lastBetaIndices = (fvf & D3DFVF_LASTBETA_UBYTE4) != 0;
        layout.weightsOffset = 12;
        offset = 12 + 4 * layout.blendWeights;
        break;
    default: return layout;
    }
    if (fvf & D3DFVF_NORMAL) {
        layout.hasNormal = true;
        layout.normalOffset = offset;
        offset += 12;
    }
    // The point size takes its 4 bytes in the stride, but no offset is recorded for it.
    if (fvf & D3DFVF_PSIZE) {
        layout.hasPointSize = true;
        offset += 4;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        layout.hasDiffuse = true;
        layout.diffuseOffset = offset;
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        layout.hasSpecular = true;
        layout.specularOffset = offset;
        offset += 4;
    }
    // Counts above kMaxTexCoordSets are cut to it, so the loop below never describes more sets
    // than that.
    layout.texCoordCount = std::min<unsigned>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, kMaxTexCoordSets);
    for (unsigned i = 0; i < layout.texCoordCount; ++i) {
        static constexpr unsigned kSizes[4] = {2, 3, 4, 1};
        // Each set has a 2-bit size code starting at bit 16: 0 means 2 floats, 1 means 3, 2 means
        // 4, 3 means 1. Example: a three-float set 1 has code 1 at bits 18–19 and advances the
        // offset by 12.
        layout.texCoordSize[i] = kSizes[(fvf >> (16 + 2 * i)) & 3];
        layout.texCoordOffset[i] = offset;
        offset += 4 * layout.texCoordSize[i];
    }
    layout.stride = offset;
    layout.valid = true;
    return layout;
}

namespace {

// Callers compare the result with D3DTOP_DISABLE, so it always lies between that and D3DTOP_LERP.
std::uint8_t Op(DWORD value)
{
    // An operation of 0 (from data) disables the stage; unknown values too.
    return (value == 0 || value > D3DTOP_LERP) ? static_cast<std::uint8_t>(D3DTOP_DISABLE)
                                               : static_cast<std::uint8_t>(value);
}

} // namespace

void BuildKey(const DeviceState& state, const VertexLayout& layout, unsigned texturedMask, FixedFunctionKey& key)
{
    // Zeroing clears padding and every field not written below, such as the lighting fields when
    // lighting is off, so states that differ only in unused fields share one key and one program.
    std::memset(&key, 0, sizeof key);
    const auto& r = state.render;
    key.pretransformed = layout.pretransformed;
    key.hasNormal = layout.hasNormal;
    key.hasDiffuse = layout.hasDiffuse;
    key.hasSpecular = layout.hasSpecular;
    key.texCoordCount = static_cast<std::uint8_t>(layout.texCoordCount);
    // Pretransformed vertices are never lit, whatever D3DRS_LIGHTING holds.
    key.lighting = (r[D3DRS_LIGHTING] != FALSE && !layout.pretransformed) ? 1 : 0;
    key.specularEnable = r[D3DRS_SPECULARENABLE] != FALSE;
    if (key.lighting) {
        key.colorVertex = r[D3DRS_COLORVERTEX] != FALSE;
        // Each material source is cut to two bits so it fits the key's byte and matches
        // MaterialColour's comparisons.
        key.diffuseSource = static_cast<std::uint8_t>(r[D3DRS_DIFFUSEMATERIALSOURCE] & 3);
        key.ambientSource = static_cast<std::uint8_t>(r[D3DRS_AMBIENTMATERIALSOURCE] & 3);
        key.specularSource = static_cast<std::uint8_t>(r[D3DRS_SPECULARMATERIALSOURCE] & 3);
        key.emissiveSource = static_cast<std::uint8_t>(r[D3DRS_EMISSIVEMATERIALSOURCE] & 3);
        key.normalizeNormals = r[D3DRS_NORMALIZENORMALS] != FALSE;
        key.localViewer = r[D3DRS_LOCALVIEWER] != FALSE;
    }
    key.fogEnable = r[D3DRS_FOGENABLE] != FALSE;
    if (key.fogEnable) {
        key.fogTableMode = static_cast<std::uint8_t>(r[D3DRS_FOGTABLEMODE] & 3);
        key.fogVertexMode = static_cast<std::uint8_t>(r[D3DRS_FOGVERTEXMODE] & 3);
        key.rangeFog = r[D3DRS_RANGEFOGENABLE] != FALSE;
    }
    // alphaFunc stays 0, meaning no test, when the test is off, when the function is ALWAYS, or
    // when it lies outside NEVER..ALWAYS.
    if (r[D3DRS_ALPHATESTENABLE] != FALSE && r[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS) {
        const DWORD func = r[D3DRS_ALPHAFUNC];
        key.alphaFunc = static_cast<std::uint8_t>((func >= D3DCMP_NEVER && func <= D3DCMP_ALWAYS) ? func : 0);
    }
    key.flatShade = r[D3DRS_SHADEMODE] == D3DSHADE_FLAT;

    for (unsigned i = 0; i < kStageCount; ++i) {
        const auto& s = state.stage[i];
        StageKey& k = key.stages[i];
        k.colorOp = Op(s[D3DTSS_COLOROP]);
        if (k.colorOp == D3DTOP_DISABLE) {
            // The generators stop at the first stage whose colorOp is 0, and the zeroed key leaves
            // every later stage at 0 as well.
            k.colorOp = 0; // this stage and all after it are off
            break;
        }
        k.alphaOp = Op(s[D3DTSS_ALPHAOP]);
        // Six bits keep the argument's select value and the alpha-replicate and complement flags
        // that Argument reads.
        k.colorArg[0] = static_cast<std::uint8_t>(s[D3DTSS_COLORARG0] & 0x3F);
        k.colorArg[1] = static_cast<std::uint8_t>(s[D3DTSS_COLORARG1] & 0x3F);
        k.colorArg[2] = static_cast<std::uint8_t>(s[D3DTSS_COLORARG2] & 0x3F);
        k.alphaArg[0] = static_cast<std::uint8_t>(s[D3DTSS_ALPHAARG0] & 0x3F);
        k.alphaArg[1] = static_cast<std::uint8_t>(s[D3DTSS_ALPHAARG1] & 0x3F);
        k.alphaArg[2] = static_cast<std::uint8_t>(s[D3DTSS_ALPHAARG2] & 0x3F);
        // Bit i of texturedMask says stage i has a texture; without it the stage gets no
        // coordinates and no sampler.
        k.textured = (texturedMask >> i) & 1;
        const DWORD index = s[D3DTSS_TEXCOORDINDEX];
        // The low 16 bits pick the coordinate set; an index clamped to kMaxTexCoordSets can never
        // be below texCoordCount, so the vertex shader gives that stage the constant (0, 0, 0, 1).
        k.texCoordSet = static_cast<std::uint8_t>(std::min<DWORD>(index & 0xFFFF, kMaxTexCoordSets));
        // The high bits select coordinate generation; VertexShaderSource handles 1 to 3 and reads
        // any other value as no generation.
        k.texCoordGen = static_cast<std::uint8_t>((index >> 16) & 0xF);
        const DWORD flags = s[D3DTSS_TEXTURETRANSFORMFLAGS];
        // The component count keeps the low 3 bits and the projected flag moves to bit 7 so both
        // fit a byte. Example: COUNT3 with PROJECTED becomes 0x83.
        k.transformFlags = static_cast<std::uint8_t>((flags & 7) | ((flags & D3DTTFF_PROJECTED) ? 0x80 : 0));
        k.resultTemp = (s[D3DTSS_RESULTARG] & D3DTA_SELECTMASK) == D3DTA_TEMP;
    }
}

namespace {

// Both shaders declare this block from the same text, so its std140 layout is identical in every
// program; whatever fills the buffer at binding point 0 has to follow this member order.
const char* kUniformBlock = R"(layout(std140) uniform FixedFunction {
    mat4 u_worldView;
    mat4 u_projection;
    mat4 u_normalMatrix;
    mat4 u_textureMatrix[STAGES];
    vec4 u_viewport;
    vec4 u_shift;
    vec4 u_clipY;
    vec4 u_fogColor;
    vec4 u_fogParams;
    vec4 u_ambient;
    vec4 u_materialDiffuse;
    vec4 u_materialAmbient;
    vec4 u_materialSpecular;
    vec4 u_materialEmissive;
    vec4 u_materialPower;
    Light u_lights[LIGHTS];
    ivec4 u_lightCount;
};
)";

// The Light struct is declared before the block because the block contains an array of it, and
// both array sizes come from the C++ constants.
std::string Header()
{
    std::string s = "#version 330 core\n";
    s += "#define STAGES " + std::to_string(kStageCount) + "\n";
    s += "#define LIGHTS " + std::to_string(kMaxLights) + "\n";
    s += "struct Light { vec4 diffuse; vec4 specular; vec4 ambient; vec4 position; vec4 direction; vec4 attenuation; "
         "};\n";
    s += kUniformBlock;
    return s;
}

// The colour a material source takes for the vertex.
std::string MaterialColour(const FixedFunctionKey& key, std::uint8_t source, const char* material)
{
    // A vertex colour is used only when COLORVERTEX is on and the vertex carries that colour;
    // every other case, including a source asking for a missing colour, falls back to the material
    // uniform.
    if (key.colorVertex && source == D3DMCS_COLOR1 && key.hasDiffuse) {
        return "a_diffuse";
    }
    if (key.colorVertex && source == D3DMCS_COLOR2 && key.hasSpecular) {
        return "a_specular";
    }
    return material;
}

// The same test gates the v_tcN output, the matching input and the sampler, so the two shaders
// always agree on which varyings exist.
bool StageUsesTexture(const StageKey& s)
{
    return s.colorOp != 0 && s.textured;
}

// The flat qualifier is emitted on both the output and the input, because GLSL 3.30 requires
// linked varyings to use the same interpolation.
std::string Interp(const FixedFunctionKey& key)
{
    return key.flatShade ? "flat " : "";
}

} // namespace

std::string VertexShaderSource(const FixedFunctionKey& key)
{
    std::string s = Header();
    // Attribute locations are fixed in the source: position 0, normal 1, diffuse 2, specular 3,
    // texture sets from kAttribTexCoord0 on.
    s += "layout(location = 0) in vec4 a_position;\n";
    if (key.hasNormal) {
        s += "layout(location = 1) in vec3 a_normal;\n";
    }
    if (key.hasDiffuse) {
        s += "layout(location = 2) in vec4 a_diffuse;\n";
    }
    if (key.hasSpecular) {
        s += "layout(location = 3) in vec4 a_specular;\n";
    }
    for (unsigned i = 0; i < key.texCoordCount; ++i) {
        s += "layout(location = " + std::to_string(kAttribTexCoord0 + i) + ") in vec4 a_tc" + std::to_string(i) + ";\n";
    }
    s += Interp(key) + "out vec4 v_diffuse;\n" + Interp(key) +
         "out vec4 v_specular;\nout float v_fog;\nout float v_depth;\n";
    for (unsigned i = 0; i < kStageCount; ++i) {
        if (StageUsesTexture(key.stages[i])) {
            s += "out vec4 v_tc" + std::to_string(i) + ";\n";
        }
    }
    // Fog mode 1 is exponential, 2 exponential squared and 3 linear, with the density in
    // u_fogParams.z; the fragment shader carries an identical copy.
    s += "float FogFactor(float d, int mode) {\n"
         "    float f = 1.0;\n"
         "    if (mode == 1) f = exp(-d * u_fogParams.z);\n"
         "    else if (mode == 2) f = exp(-(d * u_fogParams.z) * (d * u_fogParams.z));\n"
         "    else if (mode == 3) f = (u_fogParams.y - d) * u_fogParams.w;\n"
         "    return clamp(f, 0.0, 1.0);\n"
         "}\n";
    s += "void main() {\n";
    // Missing vertex colours default to opaque white diffuse and a zero specular, alpha included.
    s += std::string("    vec4 diffuseIn = ") + (key.hasDiffuse ? "a_diffuse" : "vec4(1.0)") + ";\n";
    s += std::string("    vec4 specularIn = ") + (key.hasSpecular ? "a_specular" : "vec4(0.0)") + ";\n";
    s += "    vec3 eye = vec3(0.0);\n    vec3 n = vec3(0.0);\n";
    if (key.pretransformed) {
        // The position's w holds the reciprocal w: its inverse (1 when it is 0) scales the whole
        // position, so the GL divide gives back the NDC and interpolation stays
        // perspective-correct. Depth from 0 to 1 moves to −1 to 1, so z 0.5 becomes 0.
        s += "    float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;\n"
             "    vec2 ndc = (a_position.xy + u_shift.xy - u_viewport.xy) * u_viewport.zw - 1.0;\n"
             "    gl_Position = vec4(ndc * w, (a_position.z * 2.0 - 1.0) * w, w);\n"
             "    v_depth = w;\n";
    } else {
        // The clip y is negated, depth 0..w is mapped to −w..w by 2z − w, and u_shift.zw is scaled
        // by w so that after the divide it moves every vertex by the same NDC amount.
        s += "    vec4 eye4 = u_worldView * vec4(a_position.xyz, 1.0);\n"
             "    eye = eye4.xyz;\n"
             "    vec4 clip = u_projection * eye4;\n"
             "    gl_Position = vec4(clip.x + clip.w * u_shift.z, -clip.y + clip.w * u_shift.w, 2.0 * clip.z - clip.w, "
             "clip.w);\n"
             "    v_depth = eye.z;\n";
        if (key.hasNormal) {
            s += "    n = mat3(u_normalMatrix) * a_normal;\n";
            if (key.normalizeNormals) {
                // A zero-length normal is left as it is, since normalize of a zero vector is
                // undefined in GLSL.
                s += "    if (dot(n, n) > 0.0) n = normalize(n);\n";
            }
        }
    }
    // One flip of the whole picture where the target's rows run bottom-up.
    s += "    gl_Position.y *= u_clipY.x;\n";
    if (key.lighting) {
        s += "    vec4 md = " + MaterialColour(key, key.diffuseSource, "u_materialDiffuse") + ";\n";
        s += "    vec4 ma = " + MaterialColour(key, key.ambientSource, "u_materialAmbient") + ";\n";
        s += "    vec4 ms = " + MaterialColour(key, key.specularSource, "u_materialSpecular") + ";\n";
        s += "    vec4 me = " + MaterialColour(key, key.emissiveSource, "u_materialEmissive") + ";\n";
        s += "    vec3 ambient = u_ambient.rgb;\n    vec3 diffuse = vec3(0.0);\n    vec3 specular = vec3(0.0);\n";
        // The loop runs at most LIGHTS times. A light whose position.w is 3.0 uses its direction
        // and no attenuation; any other light is skipped beyond the range in attenuation.x and
        // otherwise attenuated by 1/(y + z·d + w·d²), or 1 when that sum is not positive. Example:
        // terms (0, 1, 0) at distance 2 give 0.5.
        s += "    for (int i = 0; i < min(u_lightCount.x, LIGHTS); ++i) {\n"
             "        vec3 L;\n"
             "        float att = 1.0;\n"
             "        if (u_lights[i].position.w == 3.0) {\n"
             "            L = u_lights[i].direction.xyz;\n"
             "        } else {\n"
             "            vec3 d = u_lights[i].position.xyz - eye;\n"
             "            float dist = length(d);\n"
             "            if (dist > u_lights[i].attenuation.x) continue;\n"
             "            L = dist > 0.0 ? d / dist : vec3(0.0);\n"
             "            float q = u_lights[i].attenuation.y + u_lights[i].attenuation.z * dist\n"
             "                    + u_lights[i].attenuation.w * dist * dist;\n"
             "            att = q > 0.0 ? 1.0 / q : 1.0;\n"
             "        }\n"
             "        ambient += u_lights[i].ambient.rgb * att;\n"
             "        float ndl = max(dot(n, L), 0.0);\n"
             "        diffuse += u_lights[i].diffuse.rgb * (ndl * att);\n";
        if (key.specularEnable) {
            // The highlight uses the half vector between L and the view direction: toward the
            // vertex for a local viewer, otherwise the fixed −z, which also stands in for a zero
            // eye vector.
            s += std::string("        vec3 toEye = ") +
                 (key.localViewer ? "dot(eye, eye) > 0.0 ? normalize(-eye) : vec3(0.0, 0.0, -1.0)"
                                  : "vec3(0.0, 0.0, -1.0)") +
                 ";\n"
                 "        vec3 h = toEye + L;\n"
                 "        if (ndl > 0.0 && dot(h, h) > 0.0) {\n"
                 "            float nh = max(dot(n, normalize(h)), 0.0);\n"
                 // GLSL leaves pow(0, 0) undefined; any power-0 highlight is full.
                 "            float highlight = u_materialPower.x > 0.0 ? pow(nh, u_materialPower.x) : 1.0;\n"
                 "            specular += u_lights[i].specular.rgb * (highlight * att);\n"
                 "        }\n";
        }
        // The lit diffuse is emissive plus material ambient times the ambient sum plus material
        // diffuse times the diffuse sum, clamped; its alpha is the diffuse source's alpha, while
        // specular keeps the vertex specular alpha.
        s += "    }\n"
             "    v_diffuse = vec4(clamp(me.rgb + ma.rgb * ambient + md.rgb * diffuse, 0.0, 1.0), clamp(md.a, 0.0, "
             "1.0));\n"
             "    v_specular = vec4(clamp(ms.rgb * specular, 0.0, 1.0), specularIn.a);\n";
    } else {
        s += "    v_diffuse = diffuseIn;\n    v_specular = specularIn;\n";
    }
    // Vertex fog; table fog is computed per pixel; with both modes off the specular alpha is the factor.
    if (key.fogEnable && key.fogTableMode == D3DFOG_NONE && key.fogVertexMode != D3DFOG_NONE && !key.pretransformed) {
        // Range fog uses the full eye distance, otherwise the eye depth; the mode goes into the
        // source as a literal, so each mode is a separate program.
        s += std::string("    v_fog = FogFactor(") + (key.rangeFog ? "length(eye)" : "abs(eye.z)") + ", " +
             std::to_string(key.fogVertexMode) + ");\n";
    } else {
        s += "    v_fog = v_specular.a;\n";
    }
    for (unsigned i = 0; i < kStageCount; ++i) {
        const StageKey& st = key.stages[i];
        if (!StageUsesTexture(st)) {
            continue;
        }
        const std::string out = "v_tc" + std::to_string(i);
        const unsigned count = st.transformFlags & 7;
        std::string in;
        // Generation 1 uses the eye-space normal, 2 the eye position and 3 the view direction
        // reflected about the normal, each with w 1; a zero eye vector falls back to +z.
        switch (st.texCoordGen) {
        case 1: in = "vec4(n, 1.0)"; break;
        case 2: in = "vec4(eye, 1.0)"; break;
        case 3: in = "vec4(reflect(dot(eye, eye) > 0.0 ? normalize(eye) : vec3(0.0, 0.0, 1.0), n), 1.0)"; break;
        default:
            // A stage naming a set the vertex lacks gets the constant (0, 0, 0, 1).
            if (st.texCoordSet < key.texCoordCount) {
                const std::string a = "a_tc" + std::to_string(st.texCoordSet);
                // Two-component coordinates enter a texture matrix as (u, v, 1, 0).
                in = count != 0 ? "vec4(" + a + ".xy, 1.0, 0.0)" : a;
            } else {
                in = "vec4(0.0, 0.0, 0.0, 1.0)";
            }
        }
        if (count != 0) {
            s += "    " + out + " = u_textureMatrix[" + std::to_string(i) + "] * " + in + ";\n";
            // The projected divide uses the last counted component: COUNT3 divides xy by index 2,
            // COUNT4 by index 3.
            if (st.transformFlags & 0x80) {
                s += "    " + out + " = vec4(" + out + ".xy / " + out + "[" + std::to_string(count - 1) +
                     "], 0.0, 1.0);\n";
            }
        } else {
            s += "    " + out + " = " + in + ";\n";
        }
    }
    s += "}\n";
    return s;
}

namespace {

// One stage argument as a vec4 expression, modifiers applied.
std::string Argument(std::uint8_t arg, unsigned stage)
{
    // At stage 0 CURRENT means the diffuse colour, since no earlier stage exists. Replicate is
    // applied before complement, so both together give one minus alpha in every channel.
    std::string base;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: base = "v_diffuse"; break;
    case D3DTA_CURRENT: base = stage == 0 ? "v_diffuse" : "cur"; break;
    case D3DTA_TEXTURE: base = "t" + std::to_string(stage); break;
    case D3DTA_TFACTOR: base = "u_textureFactor"; break;
    case D3DTA_SPECULAR: base = "v_specular"; break;
    case D3DTA_TEMP: base = "temp"; break;
    default: base = "u_textureFactor"; break; // per-stage constants are not kept
    }
    if (arg & D3DTA_ALPHAREPLICATE) {
        base = "vec4(" + base + ".a)";
    }
    if (arg & D3DTA_COMPLEMENT) {
        base = "(vec4(1.0) - " + base + ")";
    }
    return base;
}

// Which arguments an operation reads: bit 0 arg0, bit 1 arg1, bit 2 arg2.
unsigned ArgumentsRead(std::uint8_t op)
{
    // The mask has bit 0 for arg0, bit 1 for arg1, bit 2 for arg2: the default 6 means arg1 and
    // arg2, and the three-argument operations read all three.
    switch (op) {
    case D3DTOP_SELECTARG1: return 2;
    case D3DTOP_SELECTARG2: return 4;
    case D3DTOP_MULTIPLYADD:
    case D3DTOP_LERP: return 7;
    default: return 6;
    }
}

bool ReadsTexture(std::uint8_t op, const std::uint8_t args[3])
{
    // These two operations read the texture's alpha even when no argument selects the texture.
    if (op == D3DTOP_BLENDTEXTUREALPHA || op == D3DTOP_BLENDTEXTUREALPHAPM) {
        return true;
    }
    const unsigned read = ArgumentsRead(op);
    for (unsigned i = 0; i < 3; ++i) {
        if ((read >> i) & 1 && (args[i] & D3DTA_SELECTMASK) == D3DTA_TEXTURE) {
            return true;
        }
    }
    return false;
}

// The operation on the chosen channels (".rgb" or ".a"); a0..a2 are vec4 expressions.
std::string Operation(std::uint8_t op, const std::string& c, const std::string& a0, const std::string& a1,
                      const std::string& a2, unsigned stage)
{
    // Each argument is cut to the channels in c; mix(x2, x1, f) equals x1·f + x2·(1 − f), so in
    // every blend f weights the first argument.
    const std::string x1 = "(" + a1 + ")" + c;
    const std::string x2 = "(" + a2 + ")" + c;
    const std::string x0 = "(" + a0 + ")" + c;
    const std::string t = "t" + std::to_string(stage);
    const std::string prev = (stage == 0 ? std::string("v_diffuse") : std::string("cur"));
    switch (op) {
    case D3DTOP_SELECTARG1: return x1;
    case D3DTOP_SELECTARG2: return x2;
    case D3DTOP_MODULATE: return x1 + " * " + x2;
    case D3DTOP_MODULATE2X: return x1 + " * " + x2 + " * 2.0";
    case D3DTOP_MODULATE4X: return x1 + " * " + x2 + " * 4.0";
    case D3DTOP_ADD: return x1 + " + " + x2;
    case D3DTOP_ADDSIGNED: return x1 + " + " + x2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X: return "(" + x1 + " + " + x2 + " - 0.5) * 2.0";
    case D3DTOP_SUBTRACT: return x1 + " - " + x2;
    case D3DTOP_ADDSMOOTH: return x1 + " + " + x2 + " - " + x1 + " * " + x2;
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + x2 + ", " + x1 + ", v_diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + x2 + ", " + x1 + ", " + t + ".a)";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + x2 + ", " + x1 + ", u_textureFactor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM: return x1 + " + " + x2 + " * (1.0 - " + t + ".a)";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(" + x2 + ", " + x1 + ", " + prev + ".a)";
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return x1 + " + (" + a1 + ").a * " + x2;
    case D3DTOP_MODULATECOLOR_ADDALPHA: return x1 + " * " + x2 + " + (" + a1 + ").a";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return "(1.0 - (" + a1 + ").a) * " + x2 + " + " + x1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return "(1.0 - " + x1 + ") * " + x2 + " + (" + a1 + ").a";
    case D3DTOP_MULTIPLYADD: return x0 + " + " + x1 + " * " + x2;
    case D3DTOP_LERP: return "mix(" + x2 + ", " + x1 + ", " + x0 + ")";
    case D3DTOP_DOTPRODUCT3: {
        // Both arguments are biased from 0..1 to −0.5..0.5 and the dot is scaled by 4; alpha takes
        // the scalar, colour a vec3 of it.
        const std::string dot = "4.0 * dot((" + a1 + ").rgb - 0.5, (" + a2 + ").rgb - 0.5)";
        return c == ".a" ? dot : "vec3(" + dot + ")";
    }
    default: return x1; // premodulate and bump mapping are not kept: the first argument
    }
}

// a8 is the alpha scaled to 0..255 and rounded, so each comparison with u_alphaRef.x acts like an
// 8-bit test; ALWAYS and any unknown function pass.
std::string Compare(std::uint8_t func)
{
    switch (func) {
    case D3DCMP_NEVER: return "false";
    case D3DCMP_LESS: return "a8 < u_alphaRef.x";
    case D3DCMP_EQUAL: return "a8 == u_alphaRef.x";
    case D3DCMP_LESSEQUAL: return "a8 <= u_alphaRef.x";
    case D3DCMP_GREATER: return "a8 > u_alphaRef.x";
    case D3DCMP_NOTEQUAL: return "a8 != u_alphaRef.x";
    case D3DCMP_GREATEREQUAL: return "a8 >= u_alphaRef.x";
    default: return "true";
    }
}

} // namespace

std::string FragmentShaderSource(const FixedFunctionKey& key)
{
    std::string s = Header();
    // These two live outside the block; ProgramCache::Get looks up their locations.
    s += "uniform vec4 u_textureFactor;\nuniform vec4 u_alphaRef;\n";
    s += Interp(key) + "in vec4 v_diffuse;\n" + Interp(key) +
         "in vec4 v_specular;\nin float v_fog;\nin float v_depth;\n";
    for (unsigned i = 0; i < kStageCount; ++i) {
        if (StageUsesTexture(key.stages[i])) {
            s += "in vec4 v_tc" + std::to_string(i) + ";\nuniform sampler2D s" + std::to_string(i) + ";\n";
        }
    }
    // cur starts as the diffuse colour and temp as zero, so a stage reading TEMP before any stage
    // wrote it gets transparent black.
    s += "out vec4 o_color;\n"
         "float FogFactor(float d, int mode) {\n"
         "    float f = 1.0;\n"
         "    if (mode == 1) f = exp(-d * u_fogParams.z);\n"
         "    else if (mode == 2) f = exp(-(d * u_fogParams.z) * (d * u_fogParams.z));\n"
         "    else if (mode == 3) f = (u_fogParams.y - d) * u_fogParams.w;\n"
         "    return clamp(f, 0.0, 1.0);\n"
         "}\n"
         "void main() {\n"
         "    vec4 cur = v_diffuse;\n"
         "    vec4 temp = vec4(0.0);\n";
    for (unsigned i = 0; i < kStageCount; ++i) {
        const StageKey& st = key.stages[i];
        // Stages after the first disabled one are never emitted.
        if (st.colorOp == 0) {
            break;
        }
        const std::string n = std::to_string(i);
        if (StageUsesTexture(st)) {
            s += "    vec4 t" + n + " = texture(s" + n + ", v_tc" + n + ".xy);\n";
        } else {
            // An untextured stage still declares tN as zero so that arguments naming the texture
            // compile.
            s += "    vec4 t" + n + " = vec4(0.0);\n";
        }
        const std::string c0 = Argument(st.colorArg[0], i), c1 = Argument(st.colorArg[1], i),
                          c2 = Argument(st.colorArg[2], i);
        const std::string a0 = Argument(st.alphaArg[0], i), a1 = Argument(st.alphaArg[1], i),
                          a2 = Argument(st.alphaArg[2], i);
        // Under kUntexturedStagePassesCurrent, an untextured stage whose colour operation reads
        // the texture keeps the current colour unchanged.
        const bool colorPasses =
            quirks::kUntexturedStagePassesCurrent && !st.textured && ReadsTexture(st.colorOp, st.colorArg);
        // A disabled alpha operation keeps the current alpha; the quirk above applies to alpha the
        // same way.
        const bool alphaPasses =
            st.alphaOp == D3DTOP_DISABLE ||
            (quirks::kUntexturedStagePassesCurrent && !st.textured && ReadsTexture(st.alphaOp, st.alphaArg));
        s += "    vec4 r" + n + ";\n";
        // When DOTPRODUCT3 runs, the stage's alpha operation is not emitted at all.
        if (st.colorOp == D3DTOP_DOTPRODUCT3 && !colorPasses) {
            // The dot product goes to all four channels, alpha included.
            s += "    r" + n + " = vec4(clamp(4.0 * dot((" + c1 + ").rgb - 0.5, (" + c2 + ").rgb - 0.5), 0.0, 1.0));\n";
        } else {
            s += "    r" + n + ".rgb = " +
                 (colorPasses ? std::string("cur.rgb")
                              : "clamp(" + Operation(st.colorOp, ".rgb", c0, c1, c2, i) + ", 0.0, 1.0)") +
                 ";\n";
            s += "    r" + n + ".a = " +
                 (alphaPasses ? std::string("cur.a")
                              : "clamp(" + Operation(st.alphaOp, ".a", a0, a1, a2, i) + ", 0.0, 1.0)") +
                 ";\n";
        }
        // A stage writing temp leaves cur unchanged for the next stage; only cur reaches the
        // output.
        s += std::string("    ") + (st.resultTemp ? "temp" : "cur") + " = r" + n + ";\n";
    }
    s += "    vec4 color = cur;\n";
    // Specular is added after every stage and before fog, then clamped.
    if (key.specularEnable) {
        s += "    color.rgb = clamp(color.rgb + v_specular.rgb, 0.0, 1.0);\n";
    }
    if (key.fogEnable) {
        if (key.fogTableMode != D3DFOG_NONE) {
            // Table fog is computed per pixel from v_depth: the eye depth for transformed
            // vertices, w for pretransformed ones.
            s += "    float fog = FogFactor(abs(v_depth), " + std::to_string(key.fogTableMode) + ");\n";
        } else {
            s += "    float fog = clamp(v_fog, 0.0, 1.0);\n";
        }
        s += "    color.rgb = mix(u_fogColor.rgb, color.rgb, fog);\n";
    }
    // The alpha test runs last, after specular and fog, and discards the pixel when the comparison
    // fails.
    if (key.alphaFunc != 0) {
        s += "    float a8 = floor(clamp(color.a, 0.0, 1.0) * 255.0 + 0.5);\n";
        s += "    if (!(" + Compare(key.alphaFunc) + ")) discard;\n";
    }
    s += "    o_color = color;\n}\n";
    return s;
}

namespace {

// Returns 0 for a shader that did not compile, after printing the log and the whole source;
// callers treat 0 as failure.
GLuint Compile(GLenum type, const std::string& source)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::vector<char> log(4096);
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        std::fprintf(stderr, "d3d9: shader did not compile:\n%s\n%s\n", log.data(), source.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

ProgramCache::~ProgramCache()
{
    // Entries left with name 0 by a failed build are skipped.
    for (auto& [key, program] : m_programs) {
        if (program.name != 0) {
            glDeleteProgram(program.name);
        }
    }
}

FixedFunctionProgram* ProgramCache::Get(const FixedFunctionKey& key)
{
    // A hit returns any cached entry, a failed one included, so a key that will not build is
    // compiled only once.
    const auto found = m_programs.find(key);
    if (found != m_programs.end()) {
        return &found->second;
    }
    FixedFunctionProgram made;
    GLuint program = 0;
    const GLuint vs = Compile(GL_VERTEX_SHADER, VertexShaderSource(key));
    // The fragment shader is compiled only when the vertex shader compiled.
    const GLuint fs = vs != 0 ? Compile(GL_FRAGMENT_SHADER, FragmentShaderSource(key)) : 0;
    if (vs != 0 && fs != 0) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            std::vector<char> log(4096);
            glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
            std::fprintf(stderr, "d3d9: program did not link:\n%s\n", log.data());
            glDeleteProgram(program);
            program = 0;
        } else {
            const GLuint block = glGetUniformBlockIndex(program, "FixedFunction");
            if (block != GL_INVALID_INDEX) {
                // A program whose block was optimised away still links; only a present block is
                // bound to point 0.
                glUniformBlockBinding(program, block, 0);
            }
            // Sampler uniforms are fixed to their stage's unit once.
            GLint previous = 0;
            // The current program is saved and restored, so the caller's bound program is the same
            // after a cache miss.
            glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
            glUseProgram(program);
            for (unsigned i = 0; i < kStageCount; ++i) {
                const GLint location = glGetUniformLocation(program, ("s" + std::to_string(i)).c_str());
                if (location >= 0) {
                    // Sampler sN always reads texture unit N, so binding a stage's texture to unit
                    // N is enough.
                    glUniform1i(location, static_cast<GLint>(i));
                }
            }
            glUseProgram(static_cast<GLuint>(previous));
            // A uniform the compiler removed has location −1, which GL's uniform setters ignore.
            made.textureFactor = glGetUniformLocation(program, "u_textureFactor");
            made.alphaRef = glGetUniformLocation(program, "u_alphaRef");
        }
    }
    // The shaders are deleted once linking is done; a linked program keeps working without them.
    if (vs != 0) {
        glDeleteShader(vs);
    }
    if (fs != 0) {
        glDeleteShader(fs);
    }
    // A failed build stores name 0, which callers must check before using the program.
    made.name = program;
    return &m_programs.emplace(key, made).first->second;
}

} // namespace d3d9_detail
