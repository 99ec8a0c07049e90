// The fixed-function pipeline as generated GL programs: the state that shapes a program
// is packed into a zeroed key; programs are made once per key and cached.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

#include "DeviceState.h"
#include "GLHeaders.h"
#include "Quirks.h"

namespace d3d9_detail {

// Lights a program evaluates. Any number may be enabled (the device's light table is a
// sparse map); the first kMaxLights enabled ones in index order light the vertices and
// the rest give no light, as a device with MaxActiveLights = 8 would.
inline constexpr unsigned kMaxLights = 8;
inline constexpr unsigned kMaxTexCoordSets = 8;
// Texture stages a program runs, as the caps report them; the engine uses 0 and 1.
inline constexpr unsigned kStageCount = 4;

// Attribute locations of the vertex formats.
enum AttributeLocation : GLuint {
    kAttribPosition = 0,
    kAttribNormal = 1,
    kAttribDiffuse = 2,
    kAttribSpecular = 3,
    kAttribTexCoord0 = 4,
};

struct StageKey {
    std::uint8_t colorOp; // 0 after the first disabled stage
    std::uint8_t alphaOp;
    std::uint8_t colorArg[3]; // arg0, arg1, arg2
    std::uint8_t alphaArg[3];
    std::uint8_t textured;
    std::uint8_t texCoordSet;
    std::uint8_t texCoordGen; // high word of TEXCOORDINDEX >> 16
    std::uint8_t transformFlags; // count in the low bits, 0x80 for projected
    std::uint8_t resultTemp;
};

// Only bytes, so the key has no padding and compares and hashes as memory.
struct FixedFunctionKey {
    std::uint8_t pretransformed;
    std::uint8_t hasNormal;
    std::uint8_t hasDiffuse;
    std::uint8_t hasSpecular;
    std::uint8_t texCoordCount;
    std::uint8_t lighting;
    std::uint8_t specularEnable;
    std::uint8_t colorVertex;
    std::uint8_t diffuseSource;
    std::uint8_t ambientSource;
    std::uint8_t specularSource;
    std::uint8_t emissiveSource;
    std::uint8_t normalizeNormals;
    std::uint8_t localViewer;
    std::uint8_t fogEnable;
    std::uint8_t fogTableMode;
    std::uint8_t fogVertexMode;
    std::uint8_t rangeFog;
    std::uint8_t alphaFunc; // 0: no alpha test
    std::uint8_t flatShade;
    StageKey stages[kStageCount];

    bool operator==(const FixedFunctionKey& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

struct FixedFunctionKeyHash {
    std::size_t operator()(const FixedFunctionKey& key) const;
};

// What the vertex format tells the key.
struct VertexLayout {
    bool valid = false;
    bool pretransformed = false;
    unsigned blendWeights = 0; // XYZB1..B5, the last one a byte index set with LASTBETA_UBYTE4
    bool lastBetaIndices = false;
    bool hasNormal = false;
    bool hasPointSize = false;
    bool hasDiffuse = false;
    bool hasSpecular = false;
    unsigned texCoordCount = 0;
    unsigned stride = 0;
    unsigned normalOffset = 0;
    unsigned diffuseOffset = 0;
    unsigned specularOffset = 0;
    unsigned weightsOffset = 0;
    unsigned texCoordOffset[kMaxTexCoordSets] = {};
    unsigned texCoordSize[kMaxTexCoordSets] = {};
};

VertexLayout DescribeVertexFormat(DWORD fvf);

// Fills the key from the device state; texturedMask has bit i set when stage i has a texture.
void BuildKey(const DeviceState& state, const VertexLayout& layout, unsigned texturedMask, FixedFunctionKey& key);

// The uniform block every program reads (std140, binding 0).
struct FixedFunctionUniforms {
    float worldView[16];
    float projection[16];
    float normalMatrix[16];
    float textureMatrix[kStageCount][16];
    float viewport[4]; // x, y, 2 / width, 2 / height
    float shift[4]; // pixel shift of pre-transformed vertices; clip shift of transformed ones
    float clipY[4]; // x: -1 where the target's rows run bottom-up (the window), else 1
    float fogColor[4];
    float fogParams[4]; // start, end, density
    float ambient[4];
    float materialDiffuse[4];
    float materialAmbient[4];
    float materialSpecular[4];
    float materialEmissive[4];
    float materialPower[4];
    struct Light {
        float diffuse[4];
        float specular[4];
        float ambient[4];
        float position[4]; // eye space; w = light type
        float direction[4]; // eye space, towards the light for directional lights
        float attenuation[4]; // range, a0, a1, a2
    } lights[kMaxLights];
    std::int32_t lightCount[4];
};

std::string VertexShaderSource(const FixedFunctionKey& key);
std::string FragmentShaderSource(const FixedFunctionKey& key);

// The fragment stage's per-draw values, kept out of the uniform block: they change from draw
// to draw, and a change to the block makes GL bring every stage's constants up to date.
struct PixelUniforms {
    float textureFactor[4];
    float alphaRef[4];
};

// A linked program (name 0 when it cannot be made) with the places of its per-draw uniforms
// and which values of them it was last given.
struct FixedFunctionProgram {
    GLuint name = 0;
    GLint textureFactor = -1;
    GLint alphaRef = -1;
    std::uint64_t pixelVersion = 0; // 0: never given
};

// Programs by key; every program is linked once and kept until the context goes.
class ProgramCache {
public:
    ProgramCache() = default;
    ProgramCache(const ProgramCache&) = delete;
    ProgramCache& operator=(const ProgramCache&) = delete;
    ~ProgramCache();

    // Never null; its name is 0 when the program cannot be made (reported once on standard
    // error). The entry stays where it is until the cache goes.
    FixedFunctionProgram* Get(const FixedFunctionKey& key);
    std::size_t Size() const { return m_programs.size(); }
    // The context is gone: forget the names without deleting them.
    void Abandon() { m_programs.clear(); }

private:
    std::unordered_map<FixedFunctionKey, FixedFunctionProgram, FixedFunctionKeyHash> m_programs;
};

} // namespace d3d9_detail
