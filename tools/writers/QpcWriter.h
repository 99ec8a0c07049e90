// Character packages (.qpc): an i32 character count, the character headers back to back, then
// the part, bone and key blocks the headers point at (each a u32 byte count and its bytes),
// little-endian. Offsets are computed by the writer; every claimed field replaces the real
// value on file, so that a test can damage any one of them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/InstallationFiles.h"

#include "shared/formats/QpcFormat.h"

namespace QuorTools {

struct QpcTextureEntry {
    std::uint32_t textureId = 0;
    std::uint8_t alphaMode = 0;
    std::uint8_t cullMode = 3;
};

struct QpcTextureSet {
    std::uint16_t setId = 0;
    std::vector<QpcTextureEntry> entries;
};

struct QpcEffect {
    std::uint32_t effectId = 0;
    std::array<std::int8_t, 4> params{};
    std::uint16_t value = 0;
};

struct QpcSkinnedVertex {
    float x = 0, y = 0, z = 0;
    std::array<float, 3> weights{1.0f, 0.0f, 0.0f};
    std::array<std::uint8_t, 4> bones{};
    float nx = 0, ny = 1, nz = 0;
    float u = 0, v = 0;
};

struct QpcRigidVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 1, nz = 0;
    float u = 0, v = 0;
};

struct QpcPart {
    bool skinned = false;
    std::vector<QpcSkinnedVertex> skinnedVertices; // used when skinned
    std::vector<QpcRigidVertex> rigidVertices; // used when rigid
    std::vector<std::uint16_t> indices; // three per triangle
    std::optional<std::uint32_t> claimedSize;
    std::optional<std::uint16_t> claimedVertexCount;
    std::optional<std::uint16_t> claimedTriangleCount;
};

struct QpcBone {
    std::uint16_t parent = QuorFormat::Qpc::kNoParent;
    std::array<float, 16> local{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // row by row
};

struct QpcMesh {
    std::uint16_t id = 0;
    std::vector<QpcTextureSet> textureSets;
    std::array<std::uint16_t, 3> size{};
    std::vector<std::uint16_t> boneTable;
    std::vector<QpcEffect> effects;
    std::vector<QpcPart> parts;
    std::vector<QpcBone> bones;
    std::optional<std::uint16_t> claimedPartCount;
    std::optional<std::uint32_t> claimedPartOffset;
    std::optional<std::uint32_t> claimedBoneOffset;
    std::optional<std::uint32_t> claimedBoneBlockSize;
    std::optional<std::uint16_t> claimedBoneCount;
};

struct QpcPositionKey {
    float time = 0, x = 0, y = 0, z = 0;
};
struct QpcRotationKey {
    float time = 0, x = 0, y = 0, z = 0, w = 1, flip = 1;
};
struct QpcScaleKey {
    float time = 0, x = 1, y = 1, z = 1;
};

struct QpcTrack {
    std::vector<QpcPositionKey> positions;
    std::vector<QpcRotationKey> rotations;
    std::vector<QpcScaleKey> scales;
};

struct QpcTimerTrigger {
    std::uint16_t value = 0;
    std::uint16_t time = 0;
};

struct QpcAnimation {
    std::uint16_t id = 0;
    std::vector<QpcEffect> effects;
    std::vector<std::uint32_t> sounds;
    std::vector<QpcTimerTrigger> timerTriggers;
    std::uint16_t length = 1000;
    std::vector<QpcTrack> tracks;
    std::optional<std::uint32_t> claimedKeyOffset;
    std::optional<std::uint32_t> claimedKeyBlockSize;
    std::optional<std::uint16_t> claimedTrackCount;
};

struct QpcCharacter {
    std::uint32_t id = 0;
    std::vector<QpcMesh> meshes;
    std::vector<QpcAnimation> animations;
};

struct QpcOptions {
    std::optional<std::int32_t> claimedCount; // a character count other than the characters written
};

// Where the writer put each block: per character, per mesh and per animation in order.
struct QpcLayout {
    std::uint32_t headerBytes = 0; // the count and every header
    std::vector<std::vector<std::uint32_t>> partOffsets; // of each mesh's first part
    std::vector<std::vector<std::uint32_t>> boneOffsets;
    std::vector<std::vector<std::uint32_t>> keyOffsets;
};

std::vector<std::uint8_t> BuildQpc(const std::vector<QpcCharacter>& characters, const QpcOptions& options = {},
                                   QpcLayout* layout = nullptr);
bool WriteQpc(const std::string& linuxPath, const std::vector<QpcCharacter>& characters,
              const QpcOptions& options = {});

// A box of skinned vertices on bone 0 (half sizes hx, hy, hz, resting on y = 0), one texture
// set 0 of one opaque entry, and a single-bone skeleton.
QpcMesh BoxMesh(std::uint16_t id, std::uint32_t textureId, float hx, float hy, float hz);
// One track per bone, each a single identity key of every kind.
QpcAnimation StillAnimation(std::uint16_t id, std::size_t tracks, std::uint16_t length = 1000);

// The nine package names the intro scene opens, as Windows paths.
inline constexpr const std::array<const char*, 9>& kDemoCharacterPackages = QuorInstall::kCharacterPackages;
// The texture ids the demo meshes name.
extern const std::array<std::uint32_t, 3> kDemoCharacterTextureIds;
// Writes the nine demo packages below folder (a Linux path), each with at least one character
// (a box mesh and one animation); characters 790 and 1083 (mesh 800) and 1018 are among them,
// their mesh-effect lists naming the demo's role effects (DemoRoleEffects). False when a file
// cannot be written.
// With mixedCase the names on disk differ in case from the names the client asks for.
bool WriteDemoCharacterPackages(const std::string& folder, bool mixedCase = false);
// The same packages' characters, one list per package in package order, for a writer that adds
// its own; and the writing of such lists under the nine names.
std::vector<std::vector<QpcCharacter>> DemoCharacterPackageContents();
bool WriteCharacterPackages(const std::string& folder, const std::vector<std::vector<QpcCharacter>>& packages,
                            bool mixedCase = false);

} // namespace QuorTools
