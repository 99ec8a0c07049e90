// Effect packages (.qpe), effect mesh data and the older loose effect files, from records in
// memory. Fields a test may want to damage take a claimed value written instead of the real one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QuorTools {

struct EffectKeyData {
    float time = 0.0f;
    float value = 0.0f;
};
using EffectCurveData = std::vector<EffectKeyData>;

struct EffectLayerData {
    std::uint32_t type = 0;
    std::string meshName;
    std::string textureName;
    std::uint32_t columns = 1;
    std::uint32_t rows = 1;
    EffectCurveData frame{{0.0f, 0.0f}};
    std::uint32_t colorMode = 0;
    EffectCurveData alpha{{0.0f, 1.0f}};
    EffectCurveData rotationX{{0.0f, 0.0f}}, rotationY{{0.0f, 0.0f}}, rotationZ{{0.0f, 0.0f}};
    EffectCurveData sizeX{{0.0f, 1.0f}}, sizeY{{0.0f, 1.0f}}, sizeZ{{0.0f, 1.0f}};
    float life = 1000.0f;
    std::uint32_t immortal = 0;
    std::uint32_t cull = 0;
    std::uint32_t followMotion = 0;
    // Raw file codes (versions 4 and 5): source and destination blend, blend operation, colour
    // operation and arguments, alpha operation and arguments.
    std::array<std::uint8_t, 9> codes{4, 1, 0, 3, 2, 0, 3, 2, 0};
    std::uint32_t attached = 0; // version 5
};

struct EffectElementData {
    std::array<float, 3> localPosition{};
    EffectCurveData rotationX{{0.0f, 0.0f}}, rotationY{{0.0f, 0.0f}}, rotationZ{{0.0f, 0.0f}};
    std::uint32_t lifeMode = 1;
    std::uint32_t life = 1000;
    std::uint32_t startDelay = 0;
    std::uint32_t startBurst = 1;
    std::uint32_t emissionMode = 1;
    std::uint32_t emissionLimit = 0;
    std::uint32_t emissionsPerBurst = 1;
    std::uint32_t burstInterval = 100;
    EffectCurveData speed{{0.0f, 10.0f}};
    std::array<float, 3> direction{0.0f, 1.0f, 0.0f};
    std::uint32_t areaKind = 0;
    EffectCurveData areaX{{0.0f, 0.0f}}, areaY{{0.0f, 0.0f}}, areaZ{{0.0f, 0.0f}};
    std::uint32_t distribution = 0;
    std::uint32_t directionMode = 2;
    EffectCurveData accelerationX{{0.0f, 0.0f}}, accelerationY{{0.0f, 0.0f}}, accelerationZ{{0.0f, 0.0f}};
    std::vector<EffectLayerData> layers;
    std::optional<std::uint32_t> claimedLayerCount;
};

struct EffectLightData {
    std::uint32_t life = 1000;
    std::array<std::int32_t, 3> position{};
    std::array<std::int32_t, 3> diffuse{255, 255, 255};
    std::array<std::int32_t, 3> specular{};
    std::array<std::int32_t, 3> ambient{};
    EffectCurveData range{{0.0f, 100.0f}};
};

struct EffectListRecordData {
    std::array<std::uint32_t, 9> values{};
    std::string name;
};

struct EffectRecordData {
    std::uint8_t version = 5;
    std::uint32_t recordId = 0;
    std::string name;
    std::uint32_t duration = 1000;
    EffectCurveData positionX{{0.0f, 0.0f}}, positionY{{0.0f, 0.0f}}, positionZ{{0.0f, 0.0f}};
    EffectCurveData rotationX{{0.0f, 0.0f}}, rotationY{{0.0f, 0.0f}}, rotationZ{{0.0f, 0.0f}};
    std::vector<EffectElementData> elements;
    std::optional<std::uint32_t> claimedElementCount;
    std::vector<EffectListRecordData> listA;
    std::vector<EffectListRecordData> listB;
    std::vector<EffectLightData> lights;
    // Versions 4 and 5.
    std::uint32_t loop = 0;
    std::uint32_t path = 0;
    float pathSpeed = 0.0f;
    float targetSpeed = 0.0f;
    std::uint32_t target = 0;
    std::vector<std::array<float, 3>> pathPoints;
    EffectCurveData alpha{{0.0f, 1.0f}};
    std::uint32_t pathRestart = 0;
    std::uint32_t attached = 0; // version 5
};

struct EffectMeshPartData {
    std::uint32_t vertexCount = 0; // V, per frame
    std::vector<std::uint16_t> faces; // three indices a face
    std::vector<float> vertices; // frames x V x 8 floats: position, normal, u, v
    std::optional<std::uint32_t> claimedVertexCount;
    std::optional<std::uint32_t> claimedFaceCount;
    // The second loose layout only.
    std::string name;
    std::uint32_t value = 0;
};

struct EffectMeshData {
    std::uint32_t frames = 1;
    std::uint32_t points = 0;
    std::vector<EffectMeshPartData> parts;
    std::optional<std::uint32_t> claimedPartCount;
    std::optional<std::uint32_t> claimedFrameCount;
    std::optional<std::uint32_t> claimedPointCount;
    std::optional<std::uint32_t> claimedBlockSize; // the u32 before the data in a package
};

// A mesh table entry: the block of meshes[mesh], or a raw offset.
struct EffectMeshRef {
    std::string name;
    int mesh = -1;
    std::uint32_t offset = 0;
};

struct EffectPakEntry {
    std::uint32_t id = 0;
    EffectRecordData record;
    std::vector<std::pair<std::string, std::uint32_t>> textures; // name, texture id
    std::vector<EffectMeshRef> meshes;
    std::optional<std::uint32_t> claimedOffset;
    // The record's bytes end here (a record cut short); all of it when unset.
    std::optional<std::size_t> cutRecordAt;
};

struct EffectPak {
    std::vector<EffectPakEntry> entries;
    std::vector<EffectMeshData> meshes; // blocks, written before the records
    std::optional<std::uint32_t> claimedCount;
};

// Where the builder put things, for tests that damage a field.
struct EffectPakLayout {
    std::vector<std::uint32_t> recordOffsets; // the reserved u32 of each entry
    std::vector<std::uint32_t> meshOffsets; // the size u32 of each block
};

// The effect record alone (version byte first), as a package and the loose layout hold it.
std::vector<std::uint8_t> BuildEffectRecord(const EffectRecordData& record);
// Mesh data of the package layout, without the block size (a loose "...h??" file).
std::vector<std::uint8_t> BuildEffectMesh(const EffectMeshData& mesh);
// The second loose mesh layout (a "...b??" file).
std::vector<std::uint8_t> BuildEffectMeshSecondLayout(const EffectMeshData& mesh);

// Header, directory, mesh blocks, then the records with their tables.
std::vector<std::uint8_t> BuildEffectPak(const EffectPak& pak, EffectPakLayout* layout = nullptr);
bool WriteEffectPak(const std::string& linuxPath, const EffectPak& pak);

// The loose layout: an effect per record with its spawn values, texture ids and mesh files.
struct LooseEffectData {
    std::uint32_t id = 0;
    std::int32_t x = 0, y = 0, z = 0;
    std::int32_t bone = -1;
    std::int32_t delay = 0;
    EffectRecordData record;
};
struct LooseMeshFileData {
    std::string name; // its third-last character picks the layout: 'h' or 'b'
    EffectMeshData mesh;
};
struct LooseEffectFiles {
    std::vector<LooseEffectData> effects;
    std::vector<std::pair<std::string, std::uint32_t>> textureIds;
    std::vector<LooseMeshFileData> meshes;
};
// Writes Effect_ch.dat, Effect_eff.idx, Effect_eff.dat, Effect_res.dat, Effect_msh.idx and
// Effect_msh.dat into a folder.
bool WriteLooseEffectFiles(const std::string& linuxFolder, const LooseEffectFiles& files);

// The demo installation's effects: texture names are bound to these ids, which the demo's
// resource packages must hold.
inline constexpr std::uint32_t kDemoEffectTextureIds[] = {61000001, 61000002, 61000003};
// The named effects of the demo's character effect package that the client binds to its roles
// (code-page-949 names), and the character whose mesh-effect list names each: 790 and 1083 in
// their list 800, 1018 in any list.
struct DemoRoleEffect {
    std::uint32_t id;
    std::uint32_t character;
    const char* name;
    bool looping; // a persistent effect, shown while a status lasts
};
const std::vector<DemoRoleEffect>& DemoRoleEffects();
// "character\chareffect.qpe", "character\chareffect2.qpe" and "map\tileeffect.qpe" under
// the folder, named as given.
bool WriteDemoEffectPackages(const std::string& linuxFolder, const std::string& characterName = "character",
                             const std::string& mapName = "map");
// The three packages' contents, for tests that want them in memory.
EffectPak DemoEffectPak(int which); // 0 kind 1, 1 kind 2, 2 tile
// A small mesh: `frames` frames of a quad (4 vertices, 2 faces), vertex x = frame.
EffectMeshData QuadMesh(std::uint32_t frames);

} // namespace QuorTools
