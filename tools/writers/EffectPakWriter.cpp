/*
 * Turns in-memory effect records, meshes and packages into little-endian byte vectors, then writes
 * them to files. A record is written by BuildEffectRecord, which nests PutElement and PutLayer.
 * Its version byte decides whether the tail fields at Qpe::kTailVersion and Qpe::kAttachedVersion
 * follow. BuildEffectPak puts the entry count first, then reserves the directory, then writes the
 * mesh blocks, and fills each directory slot once its record has been written. Any set "claimed"
 * count, size or offset is written in place of the real one, while the real data is still written
 * in full. The rest builds the demo's packages from QuadMesh, DemoLayer and DemoEffect.
 */
#include "writers/EffectPakWriter.h"

#include <bit>
#include <cstring>

#include "shared/formats/QpeFormat.h"
#include "writers/WriteFile.h"

namespace QuorTools {
namespace {

namespace Qpe = QuorFormat::Qpe;

void PutU8(std::vector<std::uint8_t>& out, std::uint8_t value)
{
    out.push_back(value);
}

// Writes the least significant byte first. For example, 0x01020304 becomes 04 03 02 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

// Uses the same low-byte-first order in two bytes, so 0x1234 becomes 34 12.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Writes the float's bit pattern, not a converted integer. 1.0f has the bits 0x3F800000, so it
// goes out as 00 00 80 3F.
void PutF32(std::vector<std::uint8_t>& out, float value)
{
    PutU32(out, std::bit_cast<std::uint32_t>(value));
}

// Writes a u32 length prefix and then the raw bytes, with no terminator. An empty string becomes
// four zero bytes.
void PutString(std::vector<std::uint8_t>& out, const std::string& text)
{
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Writes a key count, then time and value for each key. A two-key curve takes 4 + 2 × 8 = 20
// bytes, and an empty curve only the zero count.
void PutCurve(std::vector<std::uint8_t>& out, const EffectCurveData& curve)
{
    PutU32(out, static_cast<std::uint32_t>(curve.size()));
    for (const EffectKeyData& key : curve) {
        PutF32(out, key.time);
        PutF32(out, key.value);
    }
}

// Writes three floats, always 12 bytes.
void PutVector(std::vector<std::uint8_t>& out, const std::array<float, 3>& v)
{
    for (float value : v) {
        PutF32(out, value);
    }
}

// The put order here is the file order of a layer; moving a line shifts every later field.
void PutLayer(std::vector<std::uint8_t>& out, const EffectLayerData& layer, std::uint8_t version)
{
    PutU32(out, layer.type);
    PutString(out, layer.meshName);
    PutString(out, layer.textureName);
    PutU32(out, layer.columns);
    PutU32(out, layer.rows);
    PutCurve(out, layer.frame);
    PutU32(out, layer.colorMode);
    PutCurve(out, layer.alpha);
    PutCurve(out, layer.rotationX);
    PutCurve(out, layer.rotationY);
    PutCurve(out, layer.rotationZ);
    PutCurve(out, layer.sizeX);
    PutCurve(out, layer.sizeY);
    PutCurve(out, layer.sizeZ);
    PutF32(out, layer.life);
    PutU32(out, layer.immortal);
    PutU32(out, layer.cull);
    PutU32(out, layer.followMotion);
    // From kTailVersion on, the nine code bytes go out raw, without a count. Before that version
    // they are left out entirely.
    if (version >= Qpe::kTailVersion) {
        out.insert(out.end(), layer.codes.begin(), layer.codes.end());
    }
    // Written after the codes, so a version-5 layer ends with codes and then attached.
    if (version >= Qpe::kAttachedVersion) {
        PutU32(out, layer.attached);
    }
}

// Writes the element's own fields, then its layer count, then each layer with the record's
// version.
void PutElement(std::vector<std::uint8_t>& out, const EffectElementData& element, std::uint8_t version)
{
    PutVector(out, element.localPosition);
    PutCurve(out, element.rotationX);
    PutCurve(out, element.rotationY);
    PutCurve(out, element.rotationZ);
    PutU32(out, element.lifeMode);
    PutU32(out, element.life);
    PutU32(out, element.startDelay);
    PutU32(out, element.startBurst);
    PutU32(out, element.emissionMode);
    PutU32(out, element.emissionLimit);
    PutU32(out, element.emissionsPerBurst);
    PutU32(out, element.burstInterval);
    PutCurve(out, element.speed);
    PutVector(out, element.direction);
    PutU32(out, element.areaKind);
    PutCurve(out, element.areaX);
    PutCurve(out, element.areaY);
    PutCurve(out, element.areaZ);
    PutU32(out, element.distribution);
    PutU32(out, element.directionMode);
    PutCurve(out, element.accelerationX);
    PutCurve(out, element.accelerationY);
    PutCurve(out, element.accelerationZ);
    // A claimed layer count replaces the real count, but every layer is still written. This lets
    // the count and the data disagree on purpose.
    PutU32(out, element.claimedLayerCount.value_or(static_cast<std::uint32_t>(element.layers.size())));
    for (const EffectLayerData& layer : element.layers) {
        PutLayer(out, layer, version);
    }
}

// Writes a count, then for each record its nine u32 values followed by its name string.
void PutList(std::vector<std::uint8_t>& out, const std::vector<EffectListRecordData>& list)
{
    PutU32(out, static_cast<std::uint32_t>(list.size()));
    for (const EffectListRecordData& record : list) {
        for (std::uint32_t value : record.values) {
            PutU32(out, value);
        }
        PutString(out, record.name);
    }
}

// The face count is the index count divided by three: six indices give 2 faces. The vertex floats
// are written as stored, frames × V × 8 of them, with no check against vertexCount.
void PutMeshParts(std::vector<std::uint8_t>& out, const EffectMeshPartData& part)
{
    PutU32(out, part.claimedVertexCount.value_or(part.vertexCount));
    // Integer division drops a trailing one or two indices from the count, though all indices are
    // still written.
    PutU32(out, part.claimedFaceCount.value_or(static_cast<std::uint32_t>(part.faces.size() / 3)));
    for (std::uint16_t index : part.faces) {
        PutU16(out, index);
    }
    for (float value : part.vertices) {
        PutF32(out, value);
    }
}

bool WriteBytes(const std::string& linuxPath, const std::vector<std::uint8_t>& bytes)
{
    return WriteFileBytes(linuxPath, bytes.data(), bytes.size());
}

} // namespace

// The version byte comes first because it decides which tail fields follow, both here and in every
// layer.
std::vector<std::uint8_t> BuildEffectRecord(const EffectRecordData& record)
{
    std::vector<std::uint8_t> out;
    PutU8(out, record.version);
    PutU32(out, record.recordId);
    PutString(out, record.name);
    PutU32(out, record.duration);
    PutCurve(out, record.positionX);
    PutCurve(out, record.positionY);
    PutCurve(out, record.positionZ);
    PutCurve(out, record.rotationX);
    PutCurve(out, record.rotationY);
    PutCurve(out, record.rotationZ);
    // A claimed element count replaces the real count, while all elements are still written.
    PutU32(out, record.claimedElementCount.value_or(static_cast<std::uint32_t>(record.elements.size())));
    for (const EffectElementData& element : record.elements) {
        PutElement(out, element, record.version);
    }
    PutList(out, record.listA);
    PutList(out, record.listB);
    // Each light is its life, four integer triples, then its range curve.
    PutU32(out, static_cast<std::uint32_t>(record.lights.size()));
    for (const EffectLightData& light : record.lights) {
        PutU32(out, light.life);
        // Goes through the four arrays in a fixed order: position, diffuse, specular, ambient.
        // Signed values keep their bit pattern, so -1 goes out as FF FF FF FF.
        for (const auto* values : {&light.position, &light.diffuse, &light.specular, &light.ambient}) {
            for (std::int32_t value : *values) {
                PutU32(out, static_cast<std::uint32_t>(value));
            }
        }
        PutCurve(out, light.range);
    }
    // The tail exists only from kTailVersion. attached is nested inside it, so it needs both
    // version checks.
    if (record.version >= Qpe::kTailVersion) {
        PutU32(out, record.loop);
        PutU32(out, record.path);
        PutF32(out, record.pathSpeed);
        PutF32(out, record.targetSpeed);
        PutU32(out, record.target);
        PutU32(out, static_cast<std::uint32_t>(record.pathPoints.size()));
        for (const auto& point : record.pathPoints) {
            PutVector(out, point);
        }
        PutCurve(out, record.alpha);
        PutU32(out, record.pathRestart);
        if (record.version >= Qpe::kAttachedVersion) {
            PutU32(out, record.attached);
        }
    }
    return out;
}

// Writes three counts, then a zero-filled area, then each part's data. The area is sized parts ×
// kMeshPartHeaderBytes plus frames × points × kMeshPointMatrixBytes. QuadMesh leaves points at 0,
// so its matrix area is empty.
std::vector<std::uint8_t> BuildEffectMesh(const EffectMeshData& mesh)
{
    std::vector<std::uint8_t> out;
    PutU32(out, mesh.claimedPartCount.value_or(static_cast<std::uint32_t>(mesh.parts.size())));
    PutU32(out, mesh.claimedFrameCount.value_or(mesh.frames));
    PutU32(out, mesh.claimedPointCount.value_or(mesh.points));
    // std::size_t{mesh.frames} widens the value before multiplying, so the product is not limited
    // to 32 bits. The area uses the real counts even when claimed ones are written.
    out.resize(out.size() + mesh.parts.size() * Qpe::kMeshPartHeaderBytes +
               std::size_t{mesh.frames} * mesh.points * Qpe::kMeshPointMatrixBytes);
    for (const EffectMeshPartData& part : mesh.parts) {
        PutMeshParts(out, part);
    }
    return out;
}

// The part names come first. Each has a one-byte length prefix and is followed by
// kLoosePartSkipBytes zero bytes. After that come the frame and point counts, a zeroed matrix
// area, and each part's value ahead of its part data.
std::vector<std::uint8_t> BuildEffectMeshSecondLayout(const EffectMeshData& mesh)
{
    std::vector<std::uint8_t> out;
    PutU32(out, mesh.claimedPartCount.value_or(static_cast<std::uint32_t>(mesh.parts.size())));
    for (const EffectMeshPartData& part : mesh.parts) {
        PutU8(out, static_cast<std::uint8_t>(part.name.size()));
        out.insert(out.end(), part.name.begin(), part.name.end());
        out.resize(out.size() + Qpe::kLoosePartSkipBytes);
    }
    PutU32(out, mesh.claimedFrameCount.value_or(mesh.frames));
    PutU32(out, mesh.claimedPointCount.value_or(mesh.points));
    out.resize(out.size() + std::size_t{mesh.points} * mesh.frames * Qpe::kMeshPointMatrixBytes);
    for (const EffectMeshPartData& part : mesh.parts) {
        PutU32(out, part.value);
        PutMeshParts(out, part);
    }
    return out;
}

// The reserved directory takes the real entry count, even when a different count is claimed.
std::vector<std::uint8_t> BuildEffectPak(const EffectPak& pak, EffectPakLayout* layout)
{
    std::vector<std::uint8_t> out;
    PutU32(out, pak.claimedCount.value_or(static_cast<std::uint32_t>(pak.entries.size())));
    // Always 4, right after the count, and fixed from here on.
    const std::size_t directoryAt = out.size();
    // Resizing fills the directory slots with zeros. Each slot is overwritten after its record is
    // appended.
    out.resize(out.size() + pak.entries.size() * Qpe::kDirectoryEntryBytes);
    std::vector<std::uint32_t> meshOffsets;
    for (const EffectMeshData& mesh : pak.meshes) {
        // Each block's offset points at its size u32, not at the data after it.
        meshOffsets.push_back(static_cast<std::uint32_t>(out.size()));
        const std::vector<std::uint8_t> data = BuildEffectMesh(mesh);
        // The block size is the built data's length unless a size is claimed.
        PutU32(out, mesh.claimedBlockSize.value_or(static_cast<std::uint32_t>(data.size())));
        out.insert(out.end(), data.begin(), data.end());
    }
    std::vector<std::uint32_t> recordOffsets;
    for (std::size_t i = 0; i < pak.entries.size(); ++i) {
        const EffectPakEntry& entry = pak.entries[i];
        // The offset points at the record's reserved zero u32, which comes before the record body.
        const auto offset = static_cast<std::uint32_t>(out.size());
        recordOffsets.push_back(offset);
        std::vector<std::uint8_t> record;
        PutU32(record, 0);
        const std::vector<std::uint8_t> body = BuildEffectRecord(entry.record);
        record.insert(record.end(), body.begin(), body.end());
        PutU32(record, static_cast<std::uint32_t>(entry.textures.size()));
        for (const auto& [name, id] : entry.textures) {
            PutString(record, name);
            PutU32(record, id);
        }
        PutU32(record, static_cast<std::uint32_t>(entry.meshes.size()));
        for (const EffectMeshRef& mesh : entry.meshes) {
            PutString(record, mesh.name);
            // A mesh index that falls inside pak.meshes writes that block's offset. Any other
            // index, such as the default -1, writes the raw offset instead.
            PutU32(record, mesh.mesh >= 0 && static_cast<std::size_t>(mesh.mesh) < meshOffsets.size()
                               ? meshOffsets[static_cast<std::size_t>(mesh.mesh)]
                               : mesh.offset);
        }
        // Cuts the record only when the cut point is shorter than the record. A cut can drop the
        // tables or part of the body, while the directory still points at the record's start.
        if (entry.cutRecordAt && *entry.cutRecordAt < record.size()) {
            record.resize(*entry.cutRecordAt);
        }
        out.insert(out.end(), record.begin(), record.end());
        std::vector<std::uint8_t> directoryEntry;
        PutU32(directoryEntry, entry.id);
        PutU32(directoryEntry, entry.claimedOffset.value_or(offset));
        // out.data() is read here, after the inserts, because those inserts may have moved the
        // buffer.
        std::memcpy(out.data() + directoryAt + i * Qpe::kDirectoryEntryBytes, directoryEntry.data(),
                    directoryEntry.size());
    }
    // The offsets are handed to the caller only when asked for.
    if (layout != nullptr) {
        layout->recordOffsets = std::move(recordOffsets);
        layout->meshOffsets = std::move(meshOffsets);
    }
    return out;
}

bool WriteEffectPak(const std::string& linuxPath, const EffectPak& pak)
{
    return WriteBytes(linuxPath, BuildEffectPak(pak));
}

// Fills six buffers in memory, then writes one file from each.
bool WriteLooseEffectFiles(const std::string& linuxFolder, const LooseEffectFiles& files)
{
    std::vector<std::uint8_t> characters, index, data, resources, meshIndex, meshData;
    for (const LooseEffectData& effect : files.effects) {
        // Each effect takes eight u32 values in Effect_ch.dat: two zeros, the id, x, y, z, bone
        // and delay. Negative values keep their bit pattern, so bone -1 becomes FF FF FF FF.
        for (std::uint32_t value :
             {0u, 0u, effect.id, static_cast<std::uint32_t>(effect.x), static_cast<std::uint32_t>(effect.y),
              static_cast<std::uint32_t>(effect.z), static_cast<std::uint32_t>(effect.bone),
              static_cast<std::uint32_t>(effect.delay)}) {
            PutU32(characters, value);
        }
        const std::vector<std::uint8_t> record = BuildEffectRecord(effect.record);
        // The index entry holds the record's offset and length inside the data buffer. It is
        // written before the insert, so the offset is the current end.
        PutU32(index, static_cast<std::uint32_t>(data.size()));
        PutU32(index, static_cast<std::uint32_t>(record.size()));
        data.insert(data.end(), record.begin(), record.end());
    }
    for (const auto& [name, id] : files.textureIds) {
        PutString(resources, name);
        PutU32(resources, id);
    }
    for (const LooseMeshFileData& mesh : files.meshes) {
        // For a name like "x.b01", the third-last character is 'b', which picks the second layout.
        // Names shorter than three characters, and any other letter, get the package layout.
        const char kind = mesh.name.size() >= 3 ? mesh.name[mesh.name.size() - 3] : '\0';
        const std::vector<std::uint8_t> bytes =
            kind == 'b' || kind == 'B' ? BuildEffectMeshSecondLayout(mesh.mesh) : BuildEffectMesh(mesh.mesh);
        PutString(meshIndex, mesh.name);
        PutU32(meshIndex, static_cast<std::uint32_t>(meshData.size()));
        PutU32(meshIndex, static_cast<std::uint32_t>(bytes.size()));
        meshData.insert(meshData.end(), bytes.begin(), bytes.end());
    }
    const std::string folder = linuxFolder + "/";
    // The && chain stops at the first write that fails, and the files after it are not written.
    return WriteBytes(folder + "Effect_ch.dat", characters) && WriteBytes(folder + "Effect_eff.idx", index) &&
           WriteBytes(folder + "Effect_eff.dat", data) && WriteBytes(folder + "Effect_res.dat", resources) &&
           WriteBytes(folder + "Effect_msh.idx", meshIndex) && WriteBytes(folder + "Effect_msh.dat", meshData);
}

// points stays 0. The part has 4 vertices and the faces 0-1-2 and 1-3-2. Each frame adds 4 × 8
// floats, so 2 frames give 64 floats.
EffectMeshData QuadMesh(std::uint32_t frames)
{
    EffectMeshData mesh;
    mesh.frames = frames;
    EffectMeshPartData part;
    part.vertexCount = 4;
    part.faces = {0, 1, 2, 1, 3, 2};
    const float corners[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        for (const auto& corner : corners) {
            // u is 1 on the right corners and v is 1 on the bottom ones. At frame 1, corner (-1,
            // 1) becomes x 0, y 1, u 0, v 0.
            const float u = corner[0] > 0.0f ? 1.0f : 0.0f;
            const float v = corner[1] > 0.0f ? 0.0f : 1.0f;
            part.vertices.insert(part.vertices.end(),
                                 {corner[0] + static_cast<float>(frame), corner[1], 0.0f, 0.0f, 0.0f, -1.0f, u, v});
        }
    }
    mesh.parts.push_back(std::move(part));
    return mesh;
}

namespace {

// Size 8 on every axis, and alpha fades from 1 at time 0 to 0 at time 1000.
EffectLayerData DemoLayer(std::uint32_t type, const std::string& texture, const std::string& mesh)
{
    EffectLayerData layer;
    layer.type = type;
    layer.textureName = texture;
    layer.meshName = mesh;
    layer.sizeX = {{0.0f, 8.0f}};
    layer.sizeY = {{0.0f, 8.0f}};
    layer.sizeZ = {{0.0f, 8.0f}};
    layer.alpha = {{0.0f, 1.0f}, {1000.0f, 0.0f}};
    return layer;
}

// The texture name comes from its id: 61000001 gives "demo61000001.tga". That name is also bound
// to the id in the entry's texture table.
EffectPakEntry DemoEffect(std::uint32_t id, const std::string& name, std::uint32_t textureId, bool withMesh)
{
    EffectPakEntry entry;
    entry.id = id;
    entry.record.recordId = id;
    entry.record.name = name;
    EffectElementData element;
    const std::string texture = "demo" + std::to_string(textureId) + ".tga";
    element.layers.push_back(DemoLayer(0, texture, ""));
    if (withMesh) {
        element.layers.push_back(DemoLayer(1, texture, "demoring.msh"));
        // mesh index 0 means the package's first mesh block. DemoEffectPak always adds that block
        // before any entry.
        entry.meshes.push_back({"demoring.msh", 0, 0});
    }
    entry.record.elements.push_back(std::move(element));
    entry.textures.emplace_back(texture, textureId);
    return entry;
}

} // namespace

// The vector is built on the first call, and the same vector is returned on every later call.
const std::vector<DemoRoleEffect>& DemoRoleEffects()
{
    static const std::vector<DemoRoleEffect> effects = {
        {1101, 790, "NPC_Spawn_s", false}, // appear 0: NPC_Spawn_s
        {1102, 790, "NPC_Spawn_m", false}, // appear 1: NPC_Spawn_m
        {1103, 790, "NPC_Spawn_b", false}, // appear 2: NPC_Spawn_b
        {1104, 790, "\xB9\xD9\xB4\xDA\xBE\xC6\xC0\xCC\xC5\xDB_\xC0\xCF\xB9\xDD", false}, // appear 3: 바닥아이템_일반
        {1105, 790, "\xC5\xDA\xB7\xB9\xC6\xF7\xC6\xAE", false}, // appear 7: 텔레포트
        {1106, 790, "\xB0\xCB\xBF\xB5 \xC5\xB8\xB0\xDD", false}, // hit 0: 검영 타격
        {1107, 790, "\xBF\xAC\xB6\xFB \xC5\xB8\xB0\xDD", false}, // hit 1: 연랑 타격
        {1108, 790, "\xBE\xDF\xC0\xFA \xC5\xB8\xB0\xDD", false}, // hit 2: 야저 타격
        {1109, 790, "\xC5\xF5\xBF\xEC \xC5\xB8\xB0\xDD", false}, // hit 3: 투우 타격
        {1110, 790, "Level UP", false}, // level-up 0: Level UP
        {1111, 790, "\xB0\xE6\xC7\xE8\xC4\xA1", false}, // experience: 경험치
        {1112, 790, "\xB9\xAB\xBC\xF6\xC8\xA5\xC1\xF6\xBC\xD3\xC0\xCC\xC6\xE5\xC6\xAE",
         true}, // persistent 0: 무수혼지속이펙트
        {1113, 790, "\xC6\xF8\xBB\xE7\xC8\xA5\xC1\xF6\xBC\xD3\xC0\xCC\xC6\xE5\xC6\xAE",
         true}, // persistent 1: 폭사혼지속이펙트
        {1114, 790, "\xB1\xDD\xB0\xAD\xC0\xAF\xC1\xF6", true}, // persistent 2: 금강유지
        {1115, 1083,
         "\xC7\xC7\xC6\xA2\xB1\xE8"
         "1",
         false}, // hit 50: 피튀김1
        {1116, 1083,
         "\xC7\xC7\xC6\xA2\xB1\xE8"
         "2",
         false}, // hit 51: 피튀김2
        {1117, 1018, "\xB1\xE2\xB8\xB0\xBC\xAE\xB9\xDF\xB1\xA4", false}, // appear 9: 기린석발광
        // The roles the fight plays: the second level-up, the arts' hits and the statuses they leave.
        {1130, 790, "Level UP2", false}, // level-up 1: Level UP2
        {1131, 790, "\xC5\xB8\xB0\xDD_\xB9\xDD\xC5\xBA\xB0\xAD\xB1\xE2", false}, // hit 33: 타격_반탄강기
        {1132, 790, "\xB0\xCB\xBF\xB5_\xC0\xCF\xB1\xE2\xC2\xFC\xB4\xEB\xBB\xF3", false}, // hit 58: 검영_일기참대상
        {1133, 790, "\xB9\xAB\xC5\xF5_\xB0\xAD\xB1\xE2\xC6\xF7\xB1\xC7\xB4\xEB\xBB\xF3",
         false}, // hit 59: 무투_강기포권대상
        {1134, 790, "\xC0\xFC\xC0\xAF\xC0\xBD\xB9\xDE\xB1\xE2", true}, // persistent 5: 전유음받기
        {1135, 790, "\xC0\xCC\xC5\xB8\xBB\xFD_\xB5\xA5\xB9\xCC\xC1\xF6", true}, // persistent 8: 이타생_데미지
        {1136, 790, "\xBF\xF8\xB1\xE2\xBD\xC5\xB0\xAD\xB9\xDE\xB1\xE2", true}, // persistent 11: 원기신강받기
    };
    return effects;
}

EffectPak DemoEffectPak(int which)
{
    EffectPak pak;
    pak.meshes.push_back(QuadMesh(2));
    // which 0 gives the ids 1001 to 1003, 1 gives 2001 to 2003, and 2 gives 3001 to 3003. None of
    // these overlap the role ids from 1101 on.
    const std::uint32_t base = 1000u * static_cast<std::uint32_t>(which + 1);
    pak.entries.push_back(DemoEffect(base + 1, "demo hit", kDemoEffectTextureIds[0], false));
    pak.entries.push_back(DemoEffect(base + 2, "demo aura", kDemoEffectTextureIds[1], true));
    // back() is the aura entry just pushed, which also carries the mesh layer.
    pak.entries.back().record.loop = 1;
    pak.entries.push_back(DemoEffect(base + 3, "demo spark", kDemoEffectTextureIds[2], false));
    if (which == 0) {
        std::size_t i = 0;
        for (const DemoRoleEffect& role : DemoRoleEffects()) {
            // The texture ids cycle through the three demo ids by position. Looping roles get the
            // ring-mesh layer and loop 1, the others loop 0.
            pak.entries.push_back(DemoEffect(role.id, role.name, kDemoEffectTextureIds[i++ % 3], role.looping));
            pak.entries.back().record.loop = role.looping ? 1 : 0;
        }
    }
    return pak;
}

// Writes package 0 and package 1 into the character folder and package 2 into the map folder. The
// chain stops at the first write that fails.
bool WriteDemoEffectPackages(const std::string& linuxFolder, const std::string& characterName,
                             const std::string& mapName)
{
    const std::string character = linuxFolder + "/" + characterName + "/";
    return WriteEffectPak(character + "chareffect.qpe", DemoEffectPak(0)) &&
           WriteEffectPak(character + "chareffect2.qpe", DemoEffectPak(1)) &&
           WriteEffectPak(linuxFolder + "/" + mapName + "/tileeffect.qpe", DemoEffectPak(2));
}

} // namespace QuorTools
