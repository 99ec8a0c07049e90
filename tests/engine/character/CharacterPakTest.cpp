// Character packages read back from writer-built files: every field of a small package, the
// damaged variants as one table, the box of a missing package, the closed files and the demo set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "CharacterTestSupport.h"
#include "d3d9/D3D9.h"
#include "win32/MessageBox.h"
#include "writers/EffectPakWriter.h"

using namespace QuorGameEngine;
using namespace QuorTools;

namespace {

// Root: a quarter turn (x to -z) and a move to (1, 2, 3); bone 1 up 5 from it, bone 2 along x by 2.
QpcCharacter FieldCharacter()
{
    // Character 100 gets mesh 1 with two texture sets, a bone table, one effect, a skinned and a
    // rigid part and three bones, and mesh 2 is a plain box. Animation 10 has effects, sounds, a
    // timer trigger and turning keys, and animation 11 is bare.
    QpcCharacter ch;
    ch.id = 100;
    QpcMesh mesh;
    mesh.id = 1;
    // Set 5 holds the entries (texture, alpha mode, cull mode) 11/1/2 and 12/2/1, and set 6 holds
    // one entry, 13/0/3. The test reads set 5's second entry back as 12, 2 and 1.
    mesh.textureSets = {{5, {{11, 1, 2}, {12, 2, 1}}}, {6, {{13, 0, 3}}}};
    mesh.size = {10, 20, 30};
    mesh.boneTable = {0, 1, 2};
    // One effect: id 77, four signed parameters ending in -1, and value 9. These read back as
    // dwEffectID, cParam and wValue.
    mesh.effects = {{77, {1, 2, 3, -1}, 9}};
    QpcPart skinned;
    skinned.skinned = true;
    for (int i = 0; i < 3; ++i) {
        QpcSkinnedVertex v;
        v.x = static_cast<float>(i);
        v.y = 2.0f * i;
        // Every vertex has the same three weights, so in the 48-byte record the second weight,
        // 0.25, sits at offset 16.
        v.weights = {0.5f, 0.25f, 0.125f};
        // The first bone index is the vertex number, so vertex 2 carries 2 in its first blend byte
        // at offset 24.
        v.bones = {static_cast<std::uint8_t>(i), 0, 1, 2};
        v.u = 0.25f * i;
        skinned.skinnedVertices.push_back(v);
    }
    skinned.indices = {0, 1, 2};
    QpcPart rigid;
    for (int i = 0; i < 4; ++i) {
        QpcRigidVertex v;
        // Rigid vertices count down in z and up in v. Vertex 3 has z -3 and v 1.5, at offsets 8
        // and 28 of its 32-byte record.
        v.z = -1.0f * i;
        v.v = 0.5f * i;
        rigid.rigidVertices.push_back(v);
    }
    // Two triangles over four vertices; the last index, 3, is what the test reads from
    // pIndices[5].
    rigid.indices = {0, 1, 2, 0, 2, 3};
    mesh.parts = {skinned, rigid};
    QpcBone root;
    // Rows are the images of x, y and z, then the translation. x goes to (0, 0, -1), z goes to (1,
    // 0, 0), and (1, 2, 3) is the move.
    root.local = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 2, 3, 1};
    QpcBone up;
    up.parent = 0;
    // Only index 13 (row 3, column 1) is set, which makes a move of 5 along y. Composed with the
    // root it gives (0, 5, 0) + (1, 2, 3) = (1, 7, 3).
    up.local[13] = 5.0f;
    QpcBone side;
    side.parent = 1;
    // Index 12 is the x of the translation row. The root's quarter turn turns (2, 0, 0) into (0,
    // 0, -2), and adding bone 1's (1, 7, 3) gives (1, 7, 1).
    side.local[12] = 2.0f;
    mesh.bones = {root, up, side};

    // BoxMesh's last three numbers are halved sizes: (3, 4, 5) later reads back as 6, 8 and 10.
    // The second number is the texture of set 0.
    QpcMesh plain = BoxMesh(2, 14, 1, 1, 1);
    ch.meshes = {mesh, plain};

    // Three tracks and a length of 500, as wTrackCount and wLength show later.
    QpcAnimation full = StillAnimation(10, 3, 500);
    // Each effect is (id, four signed parameters, value); the second one has value 0 and a last
    // parameter of -1.
    full.effects = {{78, {0, 0, 0, 2}, 40}, {79, {1, 1, 1, -1}, 0}};
    full.sounds = {501, 502};
    // One timer trigger, read back with wValue 7 and wTime 100.
    full.timerTriggers = {{7, 100}};
    // Two rotation keys on track 1. The test reads the last number of the first key as fFlip (-1)
    // and the 0.7071 of the second as qRotation.y. Position and scale keep one key each.
    full.tracks[1].rotations = {{0.0f, 0, 0, 0, 1, -1.0f}, {1.0f, 0, 0.7071f, 0, 0.7071f, 1.0f}};
    ch.animations = {full, StillAnimation(11, 1)};
    return ch;
}

// Checks the fourth row, where these matrices keep their translation, against (x, y, z) within
// 1e-5.
void ExpectTranslation(const Matrix4x4& m, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(m.m[3][0], x, 1e-5f) << what;
    EXPECT_NEAR(m.m[3][1], y, 1e-5f) << what;
    EXPECT_NEAR(m.m[3][2], z, 1e-5f) << what;
}

// The bytes of a part's vertex buffer, read back through Lock.
std::vector<std::uint8_t> BufferBytes(IDirect3DVertexBuffer9* buffer, std::size_t size)
{
    // The vector starts zeroed, so a null buffer or a failed Lock gives size bytes of zero.
    std::vector<std::uint8_t> bytes(size);
    void* data = nullptr;
    // Offset and size 0 lock the whole buffer. The caller's size must not exceed the buffer, since
    // memcpy copies that many bytes.
    if (buffer != nullptr && SUCCEEDED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY))) {
        std::memcpy(bytes.data(), data, size);
        buffer->Unlock();
    }
    return bytes;
}

float FloatAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    float v = 0;
    // Copies four bytes instead of casting the byte pointer to float*, so the read does not depend
    // on alignment.
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// Overwrites every byte of the file with zero and keeps its length, so offsets already taken from
// its headers still point inside it.
void Zero(const std::string& path)
{
    const auto size = std::filesystem::file_size(path);
    // Opening with in as well as out stops the stream from truncating the file, so the zeros
    // overwrite it in place.
    std::ofstream out(path, std::ios::binary | std::ios::in);
    out.write(std::string(size, '\0').data(), static_cast<std::streamsize>(size));
}

using CharacterPakTest = CharTest::CharacterTest;

// one.qpc holds characters 100 and 200, and two.qpc holds only a second character 100. The second
// file is opened, but its character is not added.
TEST_F(CharacterPakTest, ReadsEveryFieldAndKeepsTheFirstOfAnId)
{
    QpcCharacter other;
    other.id = 200;
    other.meshes = {BoxMesh(0, 15, 1, 1, 1)};
    const std::string path = Load("one.qpc", {FieldCharacter(), other});
    QpcCharacter repeat;
    repeat.id = 100;
    Load("two.qpc", {repeat});
    // Both files stay open, but the map holds only 100 and 200.
    ASSERT_EQ(g_CharPakFiles.size(), 2u);
    ASSERT_EQ(g_CharacterMap.size(), 2u);

    CRes_Character* ch = GetCharacter(100);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->wMeshCount, 2); // the first package's, not the repeat's
    EXPECT_EQ(ch->wAnimationCount, 2);
    EXPECT_EQ(GetCharacter(300), nullptr);
    // Mesh 3, animation 12 and character 300 were never written, and all three give null.
    EXPECT_EQ(ch->GetMesh(3), nullptr);
    EXPECT_EQ(ch->GetAnimation(12), nullptr);

    // This first GetMesh reads mesh 1's body, its parts and its skeleton from one.qpc.
    Res_Mesh* mesh = ch->GetMesh(1);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->wSizeX, 10);
    EXPECT_EQ(mesh->wSizeY, 20);
    EXPECT_EQ(mesh->wSizeZ, 30);
    Res_CharTexture* set = mesh->GetTexture(5);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->wEntryCount, 2);
    EXPECT_EQ(set->pEntries[1].dwTextureID, 12u);
    EXPECT_EQ(set->pEntries[1].byAlphaMode, 2);
    EXPECT_EQ(set->pEntries[1].byCullMode, 1);
    ASSERT_NE(mesh->GetTexture(6), nullptr);
    EXPECT_EQ(mesh->GetTexture(6)->pEntries[0].dwTextureID, 13u);
    EXPECT_EQ(mesh->GetTexture(7), nullptr);
    // The bone table comes back as written: 0, 1, 2.
    ASSERT_EQ(mesh->wBoneTableCount, 3);
    EXPECT_EQ(mesh->pBoneTable[2], 2);
    ASSERT_EQ(mesh->wEffectCount, 1);
    EXPECT_EQ(mesh->pEffects[0].dwEffectID, 77u);
    EXPECT_EQ(mesh->pEffects[0].cParam[3], -1);
    EXPECT_EQ(mesh->pEffects[0].wValue, 9);

    // Parts: the skinned one in system memory, the rigid one write-only and managed.
    ASSERT_EQ(mesh->wPartCount, 2);
    const Res_MeshPart& skinned = mesh->pParts[0];
    EXPECT_EQ(skinned.bySkinned, 1);
    EXPECT_EQ(skinned.wVertexCount, 3);
    EXPECT_EQ(skinned.wTriangleCount, 1);
    // Each skinned vertex is 48 bytes: position at 0, weights at 12, bone bytes at 24, u at 40.
    const auto skinnedBytes = BufferBytes(skinned.pVertexBuffer, 3 * 48);
    EXPECT_EQ(FloatAt(skinnedBytes, 48 + 4), 2.0f); // vertex 1's y
    EXPECT_EQ(FloatAt(skinnedBytes, 48 + 16), 0.25f); // its second weight
    EXPECT_EQ(skinnedBytes[2 * 48 + 24], 2); // vertex 2's first bone index
    EXPECT_EQ(FloatAt(skinnedBytes, 48 + 40), 0.25f); // its u
    const Res_MeshPart& rigid = mesh->pParts[1];
    EXPECT_EQ(rigid.bySkinned, 0);
    EXPECT_EQ(rigid.wTriangleCount, 2);
    EXPECT_EQ(rigid.pIndices[5], 3);
    // Rigid vertices are 32 bytes, with z at 8 and v at 28.
    const auto rigidBytes = BufferBytes(rigid.pVertexBuffer, 4 * 32);
    EXPECT_EQ(FloatAt(rigidBytes, 3 * 32 + 8), -3.0f); // vertex 3's z
    EXPECT_EQ(FloatAt(rigidBytes, 3 * 32 + 28), 1.5f); // its v
    const RecordedCall* created = m_device.Last(D3DCall::CreateVertexBuffer);
    ASSERT_NE(created, nullptr);

    // Bind pose: bone 1 sits 5 above the root at (1, 7, 3); bone 2's x of 2 turns to -z.
    const Res_Skeleton* skeleton = mesh->pSkeleton.get();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_EQ(skeleton->wBoneCount, 3);
    // pBones[2] keeps the parent it was written with, 1.
    EXPECT_EQ(skeleton->pBones[2].wParent, 1);
    ExpectTranslation(skeleton->pBindMatrices[0], 1, 2, 3, "root bind");
    ExpectTranslation(skeleton->pInverseBindMatrices[0], 0, 0, 0, "root inverse stays identity");
    EXPECT_EQ(skeleton->pInverseBindMatrices[0].m[0][0], 1.0f);
    ExpectTranslation(skeleton->pBindMatrices[1], 1, 7, 3, "bone 1 bind");
    ExpectTranslation(skeleton->pBindMatrices[2], 1, 7, 1, "bone 2 bind");
    // Row 0 of bone 2's bind matrix is the root's image of x, (0, 0, -1).
    EXPECT_NEAR(skeleton->pBindMatrices[2].m[0][2], -1.0f, 1e-6f);
    // Inverse of the quarter turn with (1, 7, 1): local = (p - t) x R^T, R^T taking x to +z and z
    // to -x, so its row is -(1 (0, 0, 1) + 7 (0, 1, 0) + 1 (-1, 0, 0)) = (1, -7, -1).
    ExpectTranslation(skeleton->pInverseBindMatrices[2], 1, -7, -1, "bone 2 inverse bind");

    // The mesh without effects: no reserved word on file, the fields after it still right.
    Res_Mesh* plain = ch->GetMesh(2);
    ASSERT_NE(plain, nullptr);
    // The box written without effects reads back zero effects and a null pointer. Its one part of
    // eight vertices shows that the fields after the effect count were read in the right place.
    EXPECT_EQ(plain->wEffectCount, 0);
    EXPECT_EQ(plain->pEffects, nullptr);
    EXPECT_EQ(plain->wPartCount, 1);
    EXPECT_EQ(plain->pParts[0].wVertexCount, 8);

    Res_Animation* full = ch->GetAnimation(10);
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(full->wEffectCount, 2);
    EXPECT_EQ(full->pEffects[1].dwEffectID, 79u);
    EXPECT_EQ(full->pEffects[0].cParam[3], 2);
    EXPECT_EQ(full->pEffects[0].wValue, 40);
    // Sounds keep their written order: 501, then 502.
    ASSERT_EQ(full->wSoundCount, 2);
    EXPECT_EQ(full->pSounds[1].dwSoundID, 502u);
    ASSERT_EQ(full->wTimerTriggerCount, 1);
    EXPECT_EQ(full->pTimerTriggers[0].wValue, 7);
    EXPECT_EQ(full->pTimerTriggers[0].wTime, 100);
    ASSERT_NE(full->pKeys, nullptr);
    EXPECT_EQ(full->pKeys->wLength, 500);
    ASSERT_EQ(full->pKeys->wTrackCount, 3);
    const Res_AnimTrack& turning = full->pKeys->pTracks[1];
    ASSERT_EQ(turning.wRotKeyCount, 2);
    // Keys come back in written order, each with its flip.
    EXPECT_EQ(turning.pRotKeys[0].fFlip, -1.0f);
    EXPECT_NEAR(turning.pRotKeys[1].qRotation.y, 0.7071f, 1e-6f);
    EXPECT_EQ(turning.wPosKeyCount, 1);
    EXPECT_EQ(turning.wScaleKeyCount, 1);

    Res_Animation* bare = ch->GetAnimation(11);
    ASSERT_NE(bare, nullptr);
    // StillAnimation(11, 1) adds no effects, sounds or timer triggers, so the three counts sum to
    // zero.
    EXPECT_EQ(bare->wEffectCount + bare->wSoundCount + bare->wTimerTriggerCount, 0);
    EXPECT_EQ(bare->pKeys->wTrackCount, 1);

    // Loaded records are not read again: with the file zeroed they stay as they were, while a
    // mesh never loaded now finds nothing to read.
    Zero(path);
    // The same pointer as before, so the record is kept rather than read again.
    EXPECT_EQ(ch->GetMesh(1), mesh);
    EXPECT_EQ(mesh->pSkeleton.get(), skeleton);
    EXPECT_EQ(mesh->pParts[0].wVertexCount, 3);
    EXPECT_EQ(ch->GetAnimation(10), full);
    EXPECT_EQ(full->pKeys->wTrackCount, 3);
    // Character 200's mesh record comes from the headers read at load time, so it exists, but its
    // body is read only now.
    Res_Mesh* unread = GetCharacter(200)->GetMesh(0);
    ASSERT_NE(unread, nullptr);
    EXPECT_EQ(unread->pParts[0].pVertexBuffer, nullptr);
}

// One damaged package. name labels the SCOPED_TRACE, damage edits the writer's input before it is
// written, and check inspects what the reader built, with the device that recorded the calls.
struct DamageCase {
    const char* name;
    std::function<void(QpcCharacter&)> damage;
    std::function<void(CRes_Character&, RecordingDevice&)> check;
};

// A character with two meshes (each a box of one skinned part and one bone) and one animation.
QpcCharacter TwoBoxes()
{
    // Mesh sizes are twice the last three BoxMesh arguments, so mesh 2 reads as 6, 8 and 10. Later
    // cases use this to see that mesh 2's header was found in place after a damaged mesh 1.
    QpcCharacter ch;
    ch.id = 1;
    ch.meshes = {BoxMesh(1, 20, 1, 1, 1), BoxMesh(2, 21, 3, 4, 5)};
    ch.animations = {StillAnimation(1, 1)};
    return ch;
}

// The mesh record still exists and a parts array is allocated, but its first part is left empty.
void ExpectPartsRefused(CRes_Character& ch, RecordingDevice&)
{
    Res_Mesh* mesh = ch.GetMesh(1);
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->pParts, nullptr);
    EXPECT_EQ(mesh->pParts[0].pVertexBuffer, nullptr);
    // A refused part keeps a zero vertex count next to its null buffer.
    EXPECT_EQ(mesh->pParts[0].wVertexCount, 0);
    // The skeleton comes with the next call; the parts are not tried again.
    EXPECT_EQ(mesh->pSkeleton, nullptr);
    EXPECT_EQ(ch.GetMesh(1), mesh);
    EXPECT_NE(mesh->pSkeleton, nullptr);
    EXPECT_EQ(mesh->pParts[0].pVertexBuffer, nullptr);
}

// Asked twice to show the refusal holds on a second call. Mesh 1's skeleton still loads, so
// spoiled keys leave the meshes alone.
void ExpectKeysRefused(CRes_Character& ch, RecordingDevice&)
{
    EXPECT_EQ(ch.GetAnimation(1), nullptr);
    EXPECT_EQ(ch.GetAnimation(1), nullptr);
    EXPECT_NE(ch.GetMesh(1)->pSkeleton, nullptr);
}

TEST_F(CharacterPakTest, DamagedPackagesFailCleanly)
{
    // Each case spoils TwoBoxes in one field. A box part has 8 vertices and the mesh has one bone,
    // so a vertex count of 9, index 8 and bone index 1 each reach one past what exists.
    const DamageCase cases[] = {
        {"block over 3 MB", [](QpcCharacter& c) { c.meshes[0].parts[0].claimedSize = 4 * 1024 * 1024; },
         ExpectPartsRefused},
        {"part block past the end", [](QpcCharacter& c) { c.meshes[0].parts[0].claimedSize = 100000; },
         ExpectPartsRefused},
        {"part offset past the end", [](QpcCharacter& c) { c.meshes[0].claimedPartOffset = 0x7FFFFFF0; },
         ExpectPartsRefused},
        {"vertex count overrunning its block", [](QpcCharacter& c) { c.meshes[0].parts[0].claimedVertexCount = 9; },
         ExpectPartsRefused},
        {"triangle count overrunning its block",
         [](QpcCharacter& c) { c.meshes[0].parts[0].claimedTriangleCount = 13; }, ExpectPartsRefused},
        {"vertex index at the vertex count", [](QpcCharacter& c) { c.meshes[0].parts[0].indices[4] = 8; },
         ExpectPartsRefused},
        {"bone index past the skeleton", [](QpcCharacter& c) { c.meshes[0].parts[0].skinnedVertices[3].bones[2] = 1; },
         ExpectPartsRefused},
        {"parent that does not precede its bone",
         [](QpcCharacter& c) {
             // Two bones, with bone 0 naming bone 1, which comes after it, as its parent.
             c.meshes[0].bones.resize(2);
             c.meshes[0].bones[0].parent = 1;
         },
         [](CRes_Character& ch, RecordingDevice&) {
             Res_Mesh* mesh = ch.GetMesh(1);
             // The parts still load despite the bad bone order; only the skeleton is refused, and
             // bSkeletonRefused is set.
             EXPECT_NE(mesh->pParts[0].pVertexBuffer, nullptr);
             EXPECT_EQ(mesh->pSkeleton, nullptr);
             EXPECT_TRUE(mesh->bSkeletonRefused);
         }},
        {"bone count overrunning its block", [](QpcCharacter& c) { c.meshes[0].claimedBoneCount = 2; },
         [](CRes_Character& ch, RecordingDevice&) { EXPECT_EQ(ch.GetMesh(1)->pSkeleton, nullptr); }},
        {"key block shorter than its counts", [](QpcCharacter& c) { c.animations[0].claimedTrackCount = 2; },
         ExpectKeysRefused},
        {"key block past the end", [](QpcCharacter& c) { c.animations[0].claimedKeyBlockSize = 5000; },
         ExpectKeysRefused},
        {"track without a scale key", [](QpcCharacter& c) { c.animations[0].tracks[0].scales.clear(); },
         ExpectKeysRefused},
        {"11 parts, 10 kept", [](QpcCharacter& c) { c.meshes[0].parts.assign(11, c.meshes[0].parts[0]); },
         [](CRes_Character& ch, RecordingDevice& device) {
             Res_Mesh* mesh = ch.GetMesh(1);
             // The eleventh part is dropped, leaving ten parts and ten buffers. Mesh 2's wSizeZ of
             // 10 (twice 5) shows its header was still found after the extra part.
             EXPECT_EQ(mesh->wPartCount, 10);
             EXPECT_NE(mesh->pParts[9].pVertexBuffer, nullptr);
             EXPECT_EQ(device.Count(D3DCall::CreateVertexBuffer), 10u);
             EXPECT_EQ(ch.GetMesh(2)->wSizeZ, 10);
         }},
        {"11 texture entries, 10 kept",
         [](QpcCharacter& c) {
             // Eleven entries of texture 30 in set 0, one more than the ten the reader keeps.
             c.meshes[0].textureSets[0].entries.assign(11, {30, 1, 2});
         },
         [](CRes_Character& ch, RecordingDevice&) {
             EXPECT_EQ(ch.GetMesh(1)->GetTexture(0)->wEntryCount, 10);
             Res_Mesh* next = ch.GetMesh(2);
             ASSERT_NE(next, nullptr);
             // Sizes 6 and 8 and texture 21 come from BoxMesh(2, 21, 3, 4, 5), so mesh 2 was read
             // right after the eleventh entry.
             EXPECT_EQ(next->wSizeX, 6);
             EXPECT_EQ(next->wSizeY, 8);
             EXPECT_EQ(next->GetTexture(0)->pEntries[0].dwTextureID, 21u);
         }},
        {"second part with no vertices",
         [](QpcCharacter& c) {
             QpcPart empty;
             empty.skinned = true;
             // The parts become box, empty, box. The first loads, while the empty one and the copy
             // after it get no buffer.
             c.meshes[0].parts.push_back(empty);
             c.meshes[0].parts.push_back(c.meshes[0].parts[0]);
         },
         [](CRes_Character& ch, RecordingDevice& device) {
             Res_Mesh* mesh = ch.GetMesh(1);
             EXPECT_NE(mesh->pParts[0].pVertexBuffer, nullptr);
             EXPECT_EQ(mesh->pParts[1].pVertexBuffer, nullptr);
             EXPECT_EQ(mesh->pParts[2].pVertexBuffer, nullptr);
             EXPECT_EQ(mesh->pSkeleton, nullptr);
             // The second GetMesh must add the skeleton without creating any buffer for the two
             // parts left empty.
             const std::size_t created = device.Count(D3DCall::CreateVertexBuffer);
             EXPECT_EQ(ch.GetMesh(1), mesh);
             EXPECT_NE(mesh->pSkeleton, nullptr);
             EXPECT_EQ(device.Count(D3DCall::CreateVertexBuffer), created);
         }},
        {"vertex buffer creation failing", [](QpcCharacter&) {},
         [](CRes_Character& ch, RecordingDevice& device) {
             // Failure is switched on only inside the check, because the parts are created at the
             // first GetMesh, not by Load.
             device.SetFailing(D3DCall::CreateVertexBuffer, true);
             ExpectPartsRefused(ch, device);
             device.SetFailing(D3DCall::CreateVertexBuffer, false);
         }},
    };
    // Every case uses the same file name and character id 1. The tables are emptied and the files
    // closed after each case, or GetCharacter(1) would keep the first case's character. ClearCalls
    // makes each case's call counts start from zero.
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        QpcCharacter ch = TwoBoxes();
        c.damage(ch);
        Load("damaged.qpc", {ch});
        CRes_Character* read = GetCharacter(1);
        ASSERT_NE(read, nullptr);
        c.check(*read, m_device);
        ReleaseCharacterAll();
        CloseCharacterPakFileAll();
        m_device.ClearCalls();
    }
}

TEST_F(CharacterPakTest, DamagedHeadersKeepTheCharactersBefore)
{
    // A second copy under id 2, so each character can be looked up separately.
    QpcCharacter second = TwoBoxes();
    second.id = 2;
    std::vector<std::uint8_t> bytes = BuildQpc({TwoBoxes(), second});
    // Cut inside the second character's animation header.
    QpcLayout layout;
    bytes = BuildQpc({TwoBoxes(), second}, {}, &layout);
    const std::string path = m_dir.Str() + "/cut.qpc";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // layout.headerBytes is where the writer's headers end, so cutting 3 bytes before it lands
    // inside the second character's animation header.
    std::fwrite(bytes.data(), 1, layout.headerBytes - 3, out);
    std::fclose(out);
    const char* names[] = {path.c_str()};
    // The cut file still counts as one package read; the complete first character stays, and the
    // file stays open.
    EXPECT_EQ(InitializeCharacter(names, 1), 1);
    EXPECT_NE(GetCharacter(1), nullptr);
    EXPECT_EQ(GetCharacter(2), nullptr);
    EXPECT_EQ(g_CharPakFiles.size(), 1u);

    // A count larger than the characters on file, and a count of -1.
    ReleaseCharacterAll();
    QpcOptions more;
    more.claimedCount = 5;
    // A count of 5 with one character on file still yields exactly one entry.
    Load("more.qpc", {TwoBoxes()}, more);
    EXPECT_EQ(g_CharacterMap.size(), 1u);
    ReleaseCharacterAll();
    QpcOptions negative;
    negative.claimedCount = -1;
    // A count of -1 reads no character at all.
    Load("negative.qpc", {TwoBoxes()}, negative);
    EXPECT_TRUE(g_CharacterMap.empty());
}

TEST_F(CharacterPakTest, MissingPackageShowsItsBoxAndTheNextIsRead)
{
    std::vector<std::string> boxes;
    // Records each box as text|caption|type and returns 1 as its result.
    SetMessageBoxHook([&boxes](const std::string& text, const std::string& caption, UINT type) {
        boxes.push_back(text + "|" + caption + "|" + std::to_string(type));
        return 1;
    });
    const std::string good = m_dir.Str() + "/good.qpc";
    ASSERT_TRUE(WriteQpc(good, {TwoBoxes()}));
    // The missing name comes first, so reading must go on to the good file after the box.
    const char* names[] = {"character\\nothing.qpc", good.c_str()};
    EXPECT_EQ(InitializeCharacter(names, 2), 1);
    SetMessageBoxHook({});
    ASSERT_EQ(boxes.size(), 1u);
    // The box names the path exactly as given, then the caption, then type 16.
    EXPECT_EQ(boxes[0], "character\\nothing.qpc can't open|Character Package Loading Module|16");
    EXPECT_NE(GetCharacter(1), nullptr);
    // Only the file that opened is kept.
    EXPECT_EQ(g_CharPakFiles.size(), 1u);
}

TEST_F(CharacterPakTest, NothingIsReadAfterTheFilesClose)
{
    // Only mesh 2 is read before the files close; mesh 1 and animation 1 are not.
    Load("closed.qpc", {TwoBoxes()});
    CRes_Character* ch = GetCharacter(1);
    ASSERT_NE(ch->GetMesh(2), nullptr);
    CloseCharacterPakFileAll();
    EXPECT_TRUE(g_CharPakFiles.empty());
    // Mesh 1's record exists from the headers, but with no file left it gets neither parts nor
    // skeleton.
    Res_Mesh* unloaded = ch->GetMesh(1);
    ASSERT_NE(unloaded, nullptr);
    EXPECT_EQ(unloaded->pParts, nullptr);
    EXPECT_EQ(unloaded->pSkeleton, nullptr);
    EXPECT_EQ(ch->GetAnimation(1), nullptr);
    // What was loaded before closing stays.
    EXPECT_NE(ch->GetMesh(2)->pSkeleton, nullptr);
    // Both calls are harmless on empty tables.
    ReleaseCharacterAll();
    ReleaseCharacterAll();
    CloseCharacterPakFileAll();
}

TEST_F(CharacterPakTest, DemoPackagesReadFromMixedCaseNames)
{
    int boxes = 0;
    // Counts every box, and returns the running count as the box's result.
    SetMessageBoxHook([&boxes](const std::string&, const std::string&, UINT) { return ++boxes; });
    ASSERT_TRUE(WriteDemoCharacterPackages(m_dir.Str(), true));
    // The writer keeps mixed-case names on disk, such as Character/Main_Pc.Qpc.
    ASSERT_TRUE(std::filesystem::exists(m_dir.Path() / "Character" / "Main_Pc.Qpc"));
    // The guard restores the working directory after the test; the package names are relative to
    // m_dir.
    CurrentDirectoryGuard cwd;
    std::filesystem::current_path(m_dir.Path());
    std::vector<const char*> names(kDemoCharacterPackages.begin(), kDemoCharacterPackages.end());
    EXPECT_EQ(InitializeCharacter(names.data(), static_cast<int>(names.size())), 1);
    SetMessageBoxHook({});
    EXPECT_EQ(boxes, 0);
    // Nine files and nine characters.
    EXPECT_EQ(g_CharPakFiles.size(), 9u);
    EXPECT_EQ(g_CharacterMap.size(), 9u);
    Res_Mesh* staff = GetCharacter(790)->GetMesh(800);
    ASSERT_NE(staff, nullptr);
    // The staff's own effect, then the role effects the client binds by name.
    std::size_t roles = 0;
    // Counts the role effects that belong to character 790.
    for (const DemoRoleEffect& role : DemoRoleEffects())
        roles += role.character == 790 ? 1 : 0;
    EXPECT_EQ(staff->wEffectCount, 1 + roles);
    EXPECT_NE(GetCharacter(1083), nullptr);
    EXPECT_NE(GetCharacter(1018), nullptr);
    // Every mesh of every character must load a skeleton and a first part with a buffer, and each
    // character must have animation 0.
    for (auto& [id, ch] : g_CharacterMap) {
        for (auto& [meshId, mesh] : ch->MeshMap) {
            // Goes through GetMesh rather than the map's value, so the mesh body is read from the
            // file.
            Res_Mesh* loaded = ch->GetMesh(meshId);
            EXPECT_NE(loaded->pSkeleton, nullptr) << id;
            EXPECT_NE(loaded->pParts[0].pVertexBuffer, nullptr) << id;
        }
        EXPECT_NE(ch->GetAnimation(0), nullptr) << id;
    }
}

} // namespace
