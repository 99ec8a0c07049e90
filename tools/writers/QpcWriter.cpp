/*
 * Builds character package files: headers describing each character's meshes and animations,
 * followed by size-prefixed blocks of mesh parts, bones and animation keys. The headers hold the
 * absolute offsets of those blocks. BuildQpc therefore renders them twice: first with zero offsets
 * to learn their length, then with the real offsets. Claimed fields replace the real count, size
 * or offset on file, while the data written still follows the real lists.
 */
#include "writers/QpcWriter.h"

#include <bit>
#include <cctype>
#include <cstring>

#include "writers/EffectPakWriter.h"
#include "writers/WriteFile.h"

namespace QuorTools {

namespace {

// A little-endian byte writer; each larger value is written as two halves, low half first.
class Out {
public:
    std::vector<std::uint8_t> bytes;
    void U8(std::uint8_t v) { bytes.push_back(v); }
    void U16(std::uint16_t v)
    {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v)
    {
        U16(static_cast<std::uint16_t>(v));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    // Floats are written as their 32-bit pattern.
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(bytes.size()); }
    void Append(const Out& o) { bytes.insert(bytes.end(), o.bytes.begin(), o.bytes.end()); }
};

template<class T> std::uint16_t Count(const std::vector<T>& list)
{
    return static_cast<std::uint16_t>(list.size());
}

// Each effect is a u32 id, one byte per parameter and a u16 value. A signed parameter is stored as
// its two's-complement byte, so -1 becomes 0xFF. No count is written here.
void Effects(Out& out, const std::vector<QpcEffect>& effects)
{
    for (const QpcEffect& e : effects) {
        out.U32(e.effectId);
        for (std::int8_t p : e.params) {
            out.U8(static_cast<std::uint8_t>(p));
        }
        out.U16(e.value);
    }
}

// A part block is a u32 body size followed by the body: skinned flag, vertex and triangle counts,
// vertices, then indices. The size excludes its own four bytes. A rigid part with 4 vertices and 2
// triangles has a body of 1 + 2 + 2 + 4 × 32 + 6 × 2 = 145 bytes.
Out PartBlock(const QpcPart& part)
{
    Out body;
    body.U8(part.skinned ? 1 : 0);
    const std::size_t vertices = part.skinned ? part.skinnedVertices.size() : part.rigidVertices.size();
    body.U16(part.claimedVertexCount.value_or(static_cast<std::uint16_t>(vertices)));
    body.U16(part.claimedTriangleCount.value_or(static_cast<std::uint16_t>(part.indices.size() / 3)));
    if (part.skinned) {
        for (const QpcSkinnedVertex& v : part.skinnedVertices) {
            body.F32(v.x), body.F32(v.y), body.F32(v.z);
            for (float w : v.weights) {
                body.F32(w);
            }
            for (std::uint8_t b : v.bones) {
                body.U8(b);
            }
            body.F32(v.nx), body.F32(v.ny), body.F32(v.nz), body.F32(v.u), body.F32(v.v);
        }
    } else {
        for (const QpcRigidVertex& v : part.rigidVertices) {
            body.F32(v.x), body.F32(v.y), body.F32(v.z), body.F32(v.nx), body.F32(v.ny), body.F32(v.nz);
            body.F32(v.u), body.F32(v.v);
        }
    }
    for (std::uint16_t index : part.indices) {
        body.U16(index);
    }
    Out block;
    block.U32(part.claimedSize.value_or(body.Size()));
    block.Append(body);
    return block;
}

// Bone block: u32 body size and u16 bone count, then for each bone its parent, a zero word and its
// local floats.
Out BoneBlock(const QpcMesh& mesh)
{
    Out body;
    body.U16(mesh.claimedBoneCount.value_or(Count(mesh.bones)));
    for (const QpcBone& bone : mesh.bones) {
        body.U16(bone.parent);
        body.U16(0);
        for (float v : bone.local) {
            body.F32(v);
        }
    }
    Out block;
    block.U32(mesh.claimedBoneBlockSize.value_or(body.Size()));
    block.Append(body);
    return block;
}

// Key block: u32 body size, animation length and track count. Each track then has three counted
// lists of position, rotation and scale keys; rotation keys carry six floats, the others four.
Out KeyBlock(const QpcAnimation& anim)
{
    Out body;
    body.U16(anim.length);
    body.U16(anim.claimedTrackCount.value_or(Count(anim.tracks)));
    for (const QpcTrack& track : anim.tracks) {
        body.U16(Count(track.positions));
        for (const QpcPositionKey& k : track.positions) {
            body.F32(k.time), body.F32(k.x), body.F32(k.y), body.F32(k.z);
        }
        body.U16(Count(track.rotations));
        for (const QpcRotationKey& k : track.rotations) {
            body.F32(k.time), body.F32(k.x), body.F32(k.y), body.F32(k.z), body.F32(k.w), body.F32(k.flip);
        }
        body.U16(Count(track.scales));
        for (const QpcScaleKey& k : track.scales) {
            body.F32(k.time), body.F32(k.x), body.F32(k.y), body.F32(k.z);
        }
    }
    Out block;
    block.U32(anim.claimedKeyBlockSize.value_or(body.Size()));
    block.Append(body);
    return block;
}

// The headers with the given block offsets (zeros on the first pass, which measures them).
Out Headers(const std::vector<QpcCharacter>& characters, const QpcOptions& options, const QpcLayout& layout)
{
    Out out;
    out.U32(static_cast<std::uint32_t>(options.claimedCount.value_or(static_cast<std::int32_t>(characters.size()))));
    for (std::size_t c = 0; c < characters.size(); ++c) {
        const QpcCharacter& ch = characters[c];
        out.U32(ch.id);
        out.U16(Count(ch.meshes));
        out.U16(Count(ch.animations));
        for (std::size_t m = 0; m < ch.meshes.size(); ++m) {
            const QpcMesh& mesh = ch.meshes[m];
            out.U16(mesh.id);
            out.U16(Count(mesh.textureSets));
            for (const QpcTextureSet& set : mesh.textureSets) {
                out.U16(set.setId);
                out.U16(Count(set.entries));
                for (const QpcTextureEntry& e : set.entries) {
                    out.U32(e.textureId), out.U8(e.alphaMode), out.U8(e.cullMode);
                }
            }
            out.U16(mesh.size[0]), out.U16(mesh.size[1]), out.U16(mesh.size[2]);
            out.U16(Count(mesh.boneTable));
            for (std::uint16_t b : mesh.boneTable) {
                out.U16(b);
            }
            out.U16(Count(mesh.effects));
            // Effect, sound and trigger lists carry zero u32 words between count and entries only
            // when the list is not empty; animation effects carry two.
            if (!mesh.effects.empty()) {
                out.U32(0);
                Effects(out, mesh.effects);
            }
            out.U16(mesh.claimedPartCount.value_or(Count(mesh.parts)));
            // On the first pass the layout is empty, and zeros fill the same four bytes, so the
            // header length does not change between passes.
            out.U32(mesh.claimedPartOffset.value_or(layout.partOffsets.empty() ? 0 : layout.partOffsets[c][m]));
            out.U32(mesh.claimedBoneOffset.value_or(layout.boneOffsets.empty() ? 0 : layout.boneOffsets[c][m]));
        }
        for (std::size_t a = 0; a < ch.animations.size(); ++a) {
            const QpcAnimation& anim = ch.animations[a];
            out.U16(anim.id);
            out.U16(Count(anim.effects));
            if (!anim.effects.empty()) {
                out.U32(0), out.U32(0);
                Effects(out, anim.effects);
            }
            out.U16(Count(anim.sounds));
            if (!anim.sounds.empty()) {
                out.U32(0);
                for (std::uint32_t s : anim.sounds) {
                    out.U32(s), out.U32(0);
                }
            }
            out.U16(Count(anim.timerTriggers));
            if (!anim.timerTriggers.empty()) {
                out.U32(0);
                for (const QpcTimerTrigger& t : anim.timerTriggers) {
                    out.U16(t.value), out.U16(t.time), out.U16(0);
                }
            }
            out.U32(anim.claimedKeyOffset.value_or(layout.keyOffsets.empty() ? 0 : layout.keyOffsets[c][a]));
        }
    }
    return out;
}

} // namespace

std::vector<std::uint8_t> BuildQpc(const std::vector<QpcCharacter>& characters, const QpcOptions& options,
                                   QpcLayout* layoutOut)
{
    // The header length depends only on the lists and counts, never on the offsets, which makes
    // this measuring pass exact.
    QpcLayout layout;
    layout.headerBytes = Headers(characters, options, layout).Size();
    Out blocks;
    // Blocks go in character order: each mesh's part blocks, then its bone block, then each
    // animation's key block. With 100 header bytes and one mesh whose parts are 40 and 60 bytes
    // long, the part offset is 100 and the bone offset 200.
    for (const QpcCharacter& ch : characters) {
        auto& parts = layout.partOffsets.emplace_back();
        auto& bones = layout.boneOffsets.emplace_back();
        auto& keys = layout.keyOffsets.emplace_back();
        for (const QpcMesh& mesh : ch.meshes) {
            // The offset points at the first part block; later parts follow without offsets of
            // their own. A mesh without parts gets the same offset as its bone block.
            parts.push_back(layout.headerBytes + blocks.Size());
            for (const QpcPart& part : mesh.parts) {
                blocks.Append(PartBlock(part));
            }
            bones.push_back(layout.headerBytes + blocks.Size());
            blocks.Append(BoneBlock(mesh));
        }
        for (const QpcAnimation& anim : ch.animations) {
            keys.push_back(layout.headerBytes + blocks.Size());
            blocks.Append(KeyBlock(anim));
        }
    }
    Out file = Headers(characters, options, layout);
    file.Append(blocks);
    if (layoutOut != nullptr) {
        *layoutOut = layout;
    }
    return file.bytes;
}

bool WriteQpc(const std::string& linuxPath, const std::vector<QpcCharacter>& characters, const QpcOptions& options)
{
    const std::vector<std::uint8_t> bytes = BuildQpc(characters, options);
    return WriteFileBytes(linuxPath, bytes.data(), bytes.size());
}

// A box standing on y = 0, hx and hz to each side and 2 × hy tall, made of one skinned part and
// one default bone. Size holds the full extents truncated to u16, so 10, 20, 10 give 20, 40, 20.
QpcMesh BoxMesh(std::uint16_t id, std::uint32_t textureId, float hx, float hy, float hz)
{
    QpcMesh mesh;
    mesh.id = id;
    mesh.textureSets.push_back({0, {{textureId, 0, 3}}});
    mesh.size = {static_cast<std::uint16_t>(2 * hx), static_cast<std::uint16_t>(2 * hy),
                 static_cast<std::uint16_t>(2 * hz)};
    QpcPart part;
    part.skinned = true;
    // Corner i takes x from bit 0, y from bit 1 and z from bit 2; u follows x and v is 0 at the
    // top. Corner 3, for example, is (hx, 2hy, -hz) with uv (1, 0).
    for (int i = 0; i < 8; ++i) {
        QpcSkinnedVertex v;
        v.x = (i & 1) != 0 ? hx : -hx;
        v.y = (i & 2) != 0 ? 2 * hy : 0.0f;
        v.z = (i & 4) != 0 ? hz : -hz;
        v.u = (i & 1) != 0 ? 1.0f : 0.0f;
        v.v = (i & 2) != 0 ? 0.0f : 1.0f;
        part.skinnedVertices.push_back(v);
    }
    // Two triangles per face, corners numbered by the bits x, y, z.
    const std::uint16_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        // Quad a b c d becomes triangles a b c and a c d, giving 12 triangles and 36 indices.
        part.indices.insert(part.indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    }
    mesh.parts.push_back(part);
    mesh.bones.push_back(QpcBone{});
    return mesh;
}

QpcAnimation StillAnimation(std::uint16_t id, std::size_t tracks, std::uint16_t length)
{
    QpcAnimation anim;
    anim.id = id;
    anim.length = length;
    // Each track gets exactly one default key of each kind.
    anim.tracks.assign(tracks, QpcTrack{{QpcPositionKey{}}, {QpcRotationKey{}}, {QpcScaleKey{}}});
    return anim;
}

const std::array<std::uint32_t, 3> kDemoCharacterTextureIds = {60000001, 60000002, 60000003};

std::vector<std::vector<QpcCharacter>> DemoCharacterPackageContents()
{
    // Characters 790, 1083 and 1018 are the ones whose mesh effects the client binds by name.
    const std::uint32_t firstIds[9] = {790, 1083, 1018, 2000, 3000, 4000, 5000, 6000, 7000};
    std::vector<std::vector<QpcCharacter>> packages;
    // One package per name in kDemoCharacterPackages, each holding a single character whose id
    // comes from firstIds by position. This allows at most nine names.
    for (std::size_t p = 0; p < kDemoCharacterPackages.size(); ++p) {
        QpcCharacter ch;
        ch.id = firstIds[p];
        // Textures cycle through the three demo ids, so package 4 uses 60000002.
        const std::uint32_t texture = kDemoCharacterTextureIds[p % kDemoCharacterTextureIds.size()];
        ch.meshes.push_back(BoxMesh(ch.id == 790 || ch.id == 1083 ? 800 : 0, texture, 10.0f, 20.0f, 10.0f));
        if (ch.id == 790) {
            // Character 790 gets an extra effect with id 1 and last parameter -1, ahead of any
            // role effects.
            ch.meshes[0].effects.push_back(QpcEffect{1, {0, 0, 0, -1}, 0});
        }
        for (const DemoRoleEffect& role : DemoRoleEffects()) {
            if (role.character == ch.id)
                ch.meshes[0].effects.push_back(QpcEffect{role.id, {0, 0, 0, 0}, 0});
        }
        ch.animations.push_back(StillAnimation(0, 1));
        packages.push_back({ch});
    }
    return packages;
}

bool WriteCharacterPackages(const std::string& folder, const std::vector<std::vector<QpcCharacter>>& packages,
                            bool mixedCase)
{
    // Stops at the shorter of the name table and the given packages. A failed write returns at
    // once, leaving earlier files on disk.
    for (std::size_t p = 0; p < kDemoCharacterPackages.size() && p < packages.size(); ++p) {
        std::string relative;
        bool startOfWord = true;
        for (const char* c = kDemoCharacterPackages[p]; *c != '\0'; ++c) {
            // Backslashes become slashes. With mixedCase, a letter at the start or after '/', '_'
            // or '.' is upper-cased, so the backslash-separated name char\npc_a.qpc becomes
            // Char/Npc_A.Qpc.
            char ch8 = *c == '\\' ? '/' : *c;
            if (mixedCase && startOfWord && std::isalpha(static_cast<unsigned char>(ch8))) {
                ch8 = static_cast<char>(std::toupper(static_cast<unsigned char>(ch8)));
            }
            startOfWord = ch8 == '/' || ch8 == '_' || ch8 == '.';
            relative.push_back(ch8);
        }
        const std::string path = folder + "/" + relative;
        if (!WriteQpc(path, packages[p])) {
            return false;
        }
    }
    return true;
}

bool WriteDemoCharacterPackages(const std::string& folder, bool mixedCase)
{
    return WriteCharacterPackages(folder, DemoCharacterPackageContents(), mixedCase);
}

} // namespace QuorTools
