// Character packages: headers read at start through a growing window of the file, blocks read
// on first use into the shared scratch. Every count, size and offset is checked against the
// bytes there before anything is read or allocated for it.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "core/LoadError.h"
#include "d3d9/D3D9.h"
#include "shared/ByteReader.h"
#include "shared/formats/QpcFormat.h"
#include "win32/Files.h"
#include "win32/MessageBox.h"
#include "win32/Window.h"

namespace QuorGameEngine {

// Loads character packages. ReadCharacterHeaders parses each character's mesh and animation
// headers from an in-memory window of the file and registers them by id in g_CharacterMap, while
// each mesh and animation keeps the FILE handle and the offsets of its blocks. GetMesh and
// GetAnimation fetch parts, skeletons and animation keys on first request. ReadBlock reads each of
// those blocks into this single scratch buffer, so a block's bytes are only valid until the next
// block is read. Refused loads are remembered in flags and not retried, and
// CloseCharacterPakFileAll nulls every stored handle before the file list is cleared.
alignas(16) std::uint8_t g_CharPakScratch[kCharPakScratchBytes];

namespace {

using QuorShared::ByteReader;
using QuorShared::ReadFailure;
namespace Qpc = QuorFormat::Qpc;

constexpr const char* kFormatName = "character package";
// Thrown by LoadParts when a vertex buffer cannot be created or locked; GetMesh catches both and
// prints the text.
constexpr LoadError kCreateFail{"Create Character Vertex Buffer Fail"};
constexpr LoadError kLockFail{"Character Vertex Buffer Lock Fail"};
// The header window grows by at least this much when a character does not fit in it.
constexpr std::size_t kHeaderWindowStep = 64 * 1024;

static_assert(sizeof(Res_CharTextureEntry) == 8);

// Reports the size by seeking to the end, so the file position is left there and every caller
// seeks again before reading. It fails when seeking fails or ftell reports an error.
bool FileSize(std::FILE* file, std::uint64_t& size)
{
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return false;
    }
    const long end = std::ftell(file);
    if (end < 0) {
        return false;
    }
    size = static_cast<std::uint64_t>(end);
    return true;
}

// Fails before an array of count records is allocated when the bytes cannot hold them.
bool Fits(ByteReader& reader, std::size_t count, std::size_t recordBytes)
{
    // The product is taken in 64 bits, so a WORD count of 65535 times any record size cannot wrap.
    // The reader is left marked Truncated, which ReadCharacterHeaders takes as the sign to read
    // more of the file.
    if (static_cast<std::uint64_t>(count) * recordBytes > reader.Remaining()) {
        return reader.Fail(ReadFailure::Truncated);
    }
    return true;
}

// Reads the effect ID, four parameter bytes and a 16-bit value. The parameters are copied raw and
// cast one by one, so a byte of 0xFF becomes -1.
bool ReadEffect(ByteReader& reader, Res_CharEffect& effect)
{
    std::uint8_t params[4] = {};
    if (!reader.ReadU32(effect.dwEffectID) || !reader.CopyBytes(params, 4) || !reader.ReadU16(effect.wValue)) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        effect.cParam[i] = static_cast<signed char>(params[i]);
    }
    return true;
}

// The count is checked against the remaining bytes first, so a bad count fails without allocating.
// A count of zero allocates an empty array and reads nothing.
bool ReadEffects(ByteReader& reader, WORD count, std::unique_ptr<Res_CharEffect[]>& effects)
{
    if (!Fits(reader, count, Qpc::kEffectRecordBytes)) {
        return false;
    }
    effects = std::make_unique<Res_CharEffect[]>(count);
    for (WORD i = 0; i < count; ++i) {
        if (!ReadEffect(reader, effects[i])) {
            return false;
        }
    }
    return true;
}

bool ReadTextureSet(ByteReader& reader, Res_CharTexture& set)
{
    WORD count = 0;
    // Each set is its id and entry count, followed by count records, each a u32 texture id and two
    // mode bytes.
    if (!reader.ReadU16(set.wSetID) || !reader.ReadU16(count) || !Fits(reader, count, Qpc::kTextureEntryBytes)) {
        return false;
    }
    // The renderer holds 10 texture slots: further entries are read past.
    set.wEntryCount = std::min(count, Qpc::kMaxTextureEntries);
    set.pEntries = std::make_unique<Res_CharTextureEntry[]>(set.wEntryCount);
    for (WORD i = 0; i < set.wEntryCount; ++i) {
        Res_CharTextureEntry& entry = set.pEntries[i];
        if (!reader.ReadU32(entry.dwTextureID) || !reader.ReadU8(entry.byAlphaMode) ||
            !reader.ReadU8(entry.byCullMode)) {
            return false;
        }
    }
    // Moves past the records beyond the cap so that the next set starts at the right byte. With a
    // cap of 10, 13 entries keep 10 and skip 3 records. Fits above has already proved the skipped
    // bytes are there.
    return reader.Skip(static_cast<std::size_t>(count - set.wEntryCount) * Qpc::kTextureEntryBytes);
}

bool ReadMeshHeader(ByteReader& reader, Res_Mesh& mesh)
{
    // A texture set is at least its id and entry count.
    if (!reader.ReadU16(mesh.wMeshID) || !reader.ReadU16(mesh.wTextureSetCount) ||
        !Fits(reader, mesh.wTextureSetCount, 4)) {
        return false;
    }
    mesh.pTextureSets = std::make_unique<Res_CharTexture[]>(mesh.wTextureSetCount);
    for (WORD i = 0; i < mesh.wTextureSetCount; ++i) {
        if (!ReadTextureSet(reader, mesh.pTextureSets[i])) {
            return false;
        }
    }
    // After the texture sets come the three size fields and the bone table, one u16 per entry. An
    // empty table leaves pBoneTable unset.
    if (!reader.ReadU16(mesh.wSizeX) || !reader.ReadU16(mesh.wSizeY) || !reader.ReadU16(mesh.wSizeZ) ||
        !reader.ReadU16(mesh.wBoneTableCount) || !Fits(reader, mesh.wBoneTableCount, 2)) {
        return false;
    }
    if (mesh.wBoneTableCount > 0) {
        mesh.pBoneTable = std::make_unique<WORD[]>(mesh.wBoneTableCount);
        for (WORD i = 0; i < mesh.wBoneTableCount; ++i) {
            if (!reader.ReadU16(mesh.pBoneTable[i])) {
                return false;
            }
        }
    }
    if (!reader.ReadU16(mesh.wEffectCount)) {
        return false;
    }
    // The effect list, and the reserved u32 before it, are present only when the count is nonzero.
    if (mesh.wEffectCount > 0 &&
        (!reader.ReadU32(mesh.dwEffectReserved) || !ReadEffects(reader, mesh.wEffectCount, mesh.pEffects))) {
        return false;
    }
    WORD partCount = 0;
    // These offsets point at size-prefixed blocks elsewhere in the file, which LoadParts and
    // ReadSkeleton read later; only the header is parsed here.
    if (!reader.ReadU16(partCount) || !reader.ReadU32(mesh.dwPartOffset) || !reader.ReadU32(mesh.dwBoneOffset)) {
        return false;
    }
    // The renderer holds 10 parts: the parts after them are never read.
    mesh.wPartCount = std::min(partCount, Qpc::kMaxParts);
    return true;
}

bool ReadAnimationHeader(ByteReader& reader, Res_Animation& anim)
{
    if (!reader.ReadU16(anim.wAnimationID) || !reader.ReadU16(anim.wEffectCount)) {
        return false;
    }
    if (anim.wEffectCount > 0 && (!reader.ReadU32(anim.dwEffectReserved1) || !reader.ReadU32(anim.dwEffectReserved2) ||
                                  !ReadEffects(reader, anim.wEffectCount, anim.pEffects))) {
        return false;
    }
    // Sounds and timer triggers follow the pattern of the effects: a u16 count, then, only when it
    // is nonzero, a reserved u32 and fixed-size records. Records past the cap are skipped, so with
    // a cap of 20, 25 sounds keep 20 and skip 5 records.
    WORD soundCount = 0;
    if (!reader.ReadU16(soundCount)) {
        return false;
    }
    if (soundCount > 0) {
        if (!reader.ReadU32(anim.dwSoundReserved) || !Fits(reader, soundCount, Qpc::kSoundRecordBytes)) {
            return false;
        }
        // The renderer holds 20 sounds: the others are read past.
        anim.wSoundCount = std::min(soundCount, Qpc::kMaxSounds);
        anim.pSounds = std::make_unique<Res_AnimSound[]>(anim.wSoundCount);
        for (WORD i = 0; i < anim.wSoundCount; ++i) {
            if (!reader.ReadU32(anim.pSounds[i].dwSoundID) || !reader.ReadU32(anim.pSounds[i].dwReserved)) {
                return false;
            }
        }
        if (!reader.Skip(static_cast<std::size_t>(soundCount - anim.wSoundCount) * Qpc::kSoundRecordBytes)) {
            return false;
        }
    }
    WORD triggerCount = 0;
    if (!reader.ReadU16(triggerCount)) {
        return false;
    }
    if (triggerCount > 0) {
        if (!reader.ReadU32(anim.dwTimerTriggerReserved) || !Fits(reader, triggerCount, Qpc::kTimerTriggerBytes)) {
            return false;
        }
        // The renderer holds 10 timer flags: the other triggers are read past.
        anim.wTimerTriggerCount = std::min(triggerCount, Qpc::kMaxTimerTriggers);
        anim.pTimerTriggers = std::make_unique<Res_TimerTrigger[]>(anim.wTimerTriggerCount);
        for (WORD i = 0; i < anim.wTimerTriggerCount; ++i) {
            Res_TimerTrigger& trigger = anim.pTimerTriggers[i];
            if (!reader.ReadU16(trigger.wValue) || !reader.ReadU16(trigger.wTime) ||
                !reader.ReadU16(trigger.wReserved)) {
                return false;
            }
        }
        if (!reader.Skip(static_cast<std::size_t>(triggerCount - anim.wTimerTriggerCount) * Qpc::kTimerTriggerBytes)) {
            return false;
        }
    }
    // The key block offset ends the header; GetAnimation reads the keys themselves.
    return reader.ReadU32(anim.dwKeyOffset);
}

// The whole character or null; a repeated mesh or animation id keeps the first record.
std::unique_ptr<CRes_Character> ReadCharacter(ByteReader& reader, std::FILE* file)
{
    // Any failing header returns null and drops the partly built character. The reader's failure
    // then tells the caller whether more bytes could help.
    auto character = std::make_unique<CRes_Character>();
    if (!reader.ReadU32(character->dwCharID) || !reader.ReadU16(character->wMeshCount) ||
        !reader.ReadU16(character->wAnimationCount)) {
        return nullptr;
    }
    for (WORD i = 0; i < character->wMeshCount; ++i) {
        auto mesh = std::make_unique<Res_Mesh>();
        mesh->pFile = file;
        if (!ReadMeshHeader(reader, *mesh)) {
            return nullptr;
        }
        // The id is saved before the move. When the id is already present, try_emplace leaves the
        // map unchanged and the duplicate mesh is destroyed at the end of the iteration, so
        // wMeshCount can exceed MeshMap.size().
        const WORD id = mesh->wMeshID;
        character->MeshMap.try_emplace(id, std::move(mesh));
    }
    for (WORD i = 0; i < character->wAnimationCount; ++i) {
        auto anim = std::make_unique<Res_Animation>();
        anim->pFile = file;
        if (!ReadAnimationHeader(reader, *anim)) {
            return nullptr;
        }
        const WORD id = anim->wAnimationID;
        character->AnimationMap.try_emplace(id, std::move(anim));
    }
    return character;
}

// The block at offset (a u32 size, then that many bytes) read into the scratch.
ReadFailure ReadBlock(std::FILE* file, std::uint64_t offset, ByteReader& block, std::uint64_t& next)
{
    std::uint64_t fileSize = 0;
    if (file == nullptr || !FileSize(file, fileSize)) {
        return ReadFailure::IoError;
    }
    // The sums are 64-bit additions of a u32 offset and a capped size, so they cannot wrap. For
    // example, a block at offset 100 with size 12 needs 116 bytes of file and sets next to 116.
    if (offset + 4 > fileSize) {
        return ReadFailure::OutOfRange;
    }
    std::uint8_t sizeBytes[4] = {};
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0 || std::fread(sizeBytes, 1, 4, file) != 4) {
        return ReadFailure::IoError;
    }
    ByteReader head(sizeBytes, 4);
    std::uint32_t size = 0;
    head.ReadU32(size);
    if (size > Qpc::kMaxBlockBytes) {
        return ReadFailure::TooLarge;
    }
    if (offset + 4 + size > fileSize) {
        return ReadFailure::OutOfRange;
    }
    // A zero size reads nothing and yields an empty reader. The bytes land in the shared scratch
    // and overwrite whatever block was read before.
    if (size > 0 && std::fread(g_CharPakScratch, 1, size, file) != size) {
        return ReadFailure::IoError;
    }
    block = ByteReader(g_CharPakScratch, size);
    next = offset + 4 + size;
    return ReadFailure::None;
}

// The bone count at the head of the mesh's bone block, when it can be read.
std::optional<WORD> PeekBoneCount(const Res_Mesh& mesh)
{
    std::uint64_t fileSize = 0;
    // Reads only the 6-byte head of the bone block: its u32 size and the u16 bone count. A block
    // size under 2 cannot hold the count, so no count is reported; ReadSkeleton checks the rest of
    // the block later.
    if (!FileSize(mesh.pFile, fileSize) || mesh.dwBoneOffset + std::uint64_t{6} > fileSize) {
        return std::nullopt;
    }
    std::uint8_t bytes[6] = {};
    if (std::fseek(mesh.pFile, static_cast<long>(mesh.dwBoneOffset), SEEK_SET) != 0 ||
        std::fread(bytes, 1, 6, mesh.pFile) != 6) {
        return std::nullopt;
    }
    ByteReader head(bytes, 6);
    std::uint32_t size = 0;
    WORD count = 0;
    head.ReadU32(size);
    head.ReadU16(count);
    if (size < 2) {
        return std::nullopt;
    }
    return count;
}

// Checks a part's block before anything is made from it: the vertices and triangles fit, every
// vertex index is below V and every bone index of a skinned vertex names a bone of the skeleton.
ReadFailure CheckPart(ByteReader& block, BYTE skinned, WORD vertexCount, WORD triangleCount,
                      std::optional<WORD> boneCount, std::span<const std::uint8_t>& vertices,
                      std::span<const std::uint8_t>& triangles)
{
    // Vertices come first, then triangles of three u16 indices each. Any count that does not fit
    // in the block is reported as CountTooLarge, and the spans point into the scratch.
    const std::uint32_t stride = skinned != 0 ? Qpc::kSkinnedVertexBytes : Qpc::kRigidVertexBytes;
    if (!Fits(block, vertexCount, stride) || !block.ReadBytes(std::size_t{vertexCount} * stride, vertices) ||
        !Fits(block, triangleCount, Qpc::kTriangleBytes) ||
        !block.ReadBytes(std::size_t{triangleCount} * Qpc::kTriangleBytes, triangles)) {
        return ReadFailure::CountTooLarge;
    }
    ByteReader indices(triangles);
    // ReadBytes above already proved that triangleCount * 3 indices are present, so these reads
    // are not checked. A part with 4 vertices accepts indices 0 to 3 and refuses 4.
    for (std::size_t i = 0; i < std::size_t{triangleCount} * 3; ++i) {
        WORD index = 0;
        indices.ReadU16(index);
        if (index >= vertexCount) {
            return ReadFailure::OutOfRange;
        }
    }
    // Bone indices are checked only when PeekBoneCount could read a count; otherwise skinned parts
    // pass without this check. The indices of vertex v sit at bytes v * stride + 24 through v *
    // stride + 27.
    if (skinned != 0 && boneCount) {
        // The four byte indices follow position and three weights.
        for (std::size_t v = 0; v < vertexCount; ++v) {
            for (std::size_t k = 0; k < 4; ++k) {
                if (vertices[v * stride + 24 + k] >= *boneCount) {
                    return ReadFailure::OutOfRange;
                }
            }
        }
    }
    return ReadFailure::None;
}

// Reads the parts in order; false at the first refused part, which ends part loading. Throws
// the buffer failures.
bool LoadParts(Res_Mesh& mesh)
{
    // Set first so that parts are tried only once per mesh, even when this call fails or throws.
    // Parts built before a failure stay in pParts, and the rest stay empty.
    mesh.bPartsTried = true;
    if (mesh.wPartCount > 0) {
        mesh.pParts = std::make_unique<Res_MeshPart[]>(mesh.wPartCount);
    }
    // The bone count is peeked before the loop because each ReadBlock below moves the file
    // position and overwrites the scratch.
    const std::optional<WORD> boneCount = PeekBoneCount(mesh);
    std::uint64_t offset = mesh.dwPartOffset;
    for (WORD i = 0; i < mesh.wPartCount; ++i) {
        ByteReader block;
        std::uint64_t next = 0;
        // Parts are consecutive size-prefixed blocks starting at dwPartOffset, and next, set by
        // ReadBlock, is where the following part begins.
        ReadFailure failure = ReadBlock(mesh.pFile, offset, block, next);
        BYTE skinned = 0;
        WORD vertexCount = 0;
        WORD triangleCount = 0;
        std::span<const std::uint8_t> vertices;
        std::span<const std::uint8_t> triangles;
        if (failure == ReadFailure::None) {
            if (!block.ReadU8(skinned) || !block.ReadU16(vertexCount) || !block.ReadU16(triangleCount)) {
                failure = block.Failure();
            } else {
                failure = CheckPart(block, skinned, vertexCount, triangleCount, boneCount, vertices, triangles);
            }
        }
        if (failure != ReadFailure::None) {
            QuorShared::LogReadFailure(kFormatName, nullptr, failure);
            return false;
        }
        const bool isSkinned = skinned != 0;
        const UINT length = static_cast<UINT>(vertices.size());
        IDirect3DVertexBuffer9* buffer = nullptr;
        // Skinned parts are created in system memory with no usage flags, and rigid parts as
        // write-only in the managed pool, each with its own FVF. A creation failure throws with
        // nothing to release; a lock failure releases the buffer first.
        if (g_pDirect3DDevice == nullptr ||
            FAILED(g_pDirect3DDevice->CreateVertexBuffer(
                length, isSkinned ? 0 : D3DUSAGE_WRITEONLY, isSkinned ? Qpc::kSkinnedFVF : Qpc::kRigidFVF,
                isSkinned ? D3DPOOL_SYSTEMMEM : D3DPOOL_MANAGED, &buffer, nullptr)) ||
            buffer == nullptr) {
            throw kCreateFail;
        }
        void* data = nullptr;
        if (FAILED(buffer->Lock(0, 0, &data, 0)) || data == nullptr) {
            buffer->Release();
            throw kLockFail;
        }
        // The vertex bytes are copied out of the scratch now, before the next part's ReadBlock
        // overwrites it. The indices below are copied out for the same reason.
        std::memcpy(data, vertices.data(), length);
        buffer->Unlock();

        Res_MeshPart& part = mesh.pParts[i];
        part.bySkinned = skinned;
        // dwSize records the whole block, including the skinned flag and both counts, not just the
        // vertices.
        part.dwSize = static_cast<DWORD>(block.Size());
        part.wVertexCount = vertexCount;
        part.wTriangleCount = triangleCount;
        part.pVertexBuffer = buffer;
        part.pIndices = std::make_unique<WORD[]>(std::size_t{triangleCount} * 3);
        ByteReader indices(triangles);
        for (std::size_t k = 0; k < std::size_t{triangleCount} * 3; ++k) {
            indices.ReadU16(part.pIndices[k]);
        }
        offset = next;
    }
    return true;
}

bool ReadMatrix(ByteReader& reader, Matrix4x4& matrix)
{
    // Reads the 16 floats row by row; on failure the matrix is left partly filled.
    for (auto& row : matrix.m) {
        for (float& value : row) {
            if (!reader.ReadF32(value)) {
                return false;
            }
        }
    }
    return true;
}

ReadFailure ReadSkeleton(Res_Mesh& mesh, std::unique_ptr<Res_Skeleton>& skeleton)
{
    ByteReader block;
    std::uint64_t next = 0;
    if (const ReadFailure failure = ReadBlock(mesh.pFile, mesh.dwBoneOffset, block, next);
        failure != ReadFailure::None) {
        return failure;
    }
    skeleton = std::make_unique<Res_Skeleton>();
    skeleton->dwSize = static_cast<DWORD>(block.Size());
    // A bad count is reported as CountTooLarge whichever check failed. The skeleton is already
    // allocated, so a failure hands back a partial one that LoadSkeleton discards.
    if (!block.ReadU16(skeleton->wBoneCount) || !Fits(block, skeleton->wBoneCount, Qpc::kBoneBytes)) {
        return ReadFailure::CountTooLarge;
    }
    const WORD count = skeleton->wBoneCount;
    skeleton->pBones = std::make_unique<Res_Bone[]>(count);
    skeleton->pBindMatrices = std::make_unique<Matrix4x4[]>(count);
    skeleton->pInverseBindMatrices = std::make_unique<Matrix4x4[]>(count);
    for (WORD i = 0; i < count; ++i) {
        Res_Bone& bone = skeleton->pBones[i];
        if (!block.ReadU16(bone.wParent) || !block.ReadU16(bone.wReserved) || !ReadMatrix(block, bone.matLocal)) {
            return block.Failure();
        }
        // A parent must precede its bone: the bind pose and the bone build read it first.
        if (bone.wParent != Qpc::kNoParent && bone.wParent >= i) {
            return ReadFailure::BadData;
        }
    }
    for (WORD i = 0; i < count; ++i) {
        const Res_Bone& bone = skeleton->pBones[i];
        skeleton->pBindMatrices[i] = bone.matLocal;
        if (bone.wParent != Qpc::kNoParent) {
            // Each bind matrix is the local matrix times the parent's bind matrix, which the
            // parent-first order has already built. For bone 2 with parent 0, bind2 = local2 *
            // bind0, and the inverse is taken from that product.
            skeleton->pBindMatrices[i] = bone.matLocal * skeleton->pBindMatrices[bone.wParent];
            skeleton->pInverseBindMatrices[i] = skeleton->pBindMatrices[i].GetInverse();
        }
        // kept: a root bone keeps the identity as its inverse bind matrix
    }
    return ReadFailure::None;
}

void LoadSkeleton(Res_Mesh& mesh)
{
    std::unique_ptr<Res_Skeleton> skeleton;
    const ReadFailure failure = ReadSkeleton(mesh, skeleton);
    if (failure != ReadFailure::None) {
        QuorShared::LogReadFailure(kFormatName, nullptr, failure);
        // The refusal is remembered so that GetMesh does not read the bone block again on later
        // calls.
        mesh.bSkeletonRefused = true;
        return;
    }
    mesh.pSkeleton = std::move(skeleton);
}

template<class Key> bool ReadKeys(ByteReader& block, WORD& count, std::unique_ptr<Key[]>& keys, std::size_t keyBytes)
{
    // Every track holds at least one key of each kind.
    if (!block.ReadU16(count) || !Fits(block, count, keyBytes)) {
        return false;
    }
    if (count == 0) {
        return block.Fail(ReadFailure::BadData);
    }
    // Only the array is made here. ReadTrack fills in the keys and relies on Fits having proved
    // their bytes are present.
    keys = std::make_unique<Key[]>(count);
    return true;
}

bool ReadTrack(ByteReader& block, Res_AnimTrack& track)
{
    if (!ReadKeys(block, track.wPosKeyCount, track.pPosKeys, Qpc::kPositionKeyBytes)) {
        return false;
    }
    for (WORD i = 0; i < track.wPosKeyCount; ++i) {
        Res_PosKey& key = track.pPosKeys[i];
        // The results are ignored because ReadKeys checked count times key size against the
        // remaining bytes. A position key is a time and three coordinates, a rotation key is a
        // time, a quaternion and a flip value, and a scale key is a time and three factors.
        block.ReadF32(key.fTime), block.ReadF32(key.vPosition.x), block.ReadF32(key.vPosition.y);
        block.ReadF32(key.vPosition.z);
    }
    if (!ReadKeys(block, track.wRotKeyCount, track.pRotKeys, Qpc::kRotationKeyBytes)) {
        return false;
    }
    for (WORD i = 0; i < track.wRotKeyCount; ++i) {
        Res_RotKey& key = track.pRotKeys[i];
        block.ReadF32(key.fTime), block.ReadF32(key.qRotation.x), block.ReadF32(key.qRotation.y);
        block.ReadF32(key.qRotation.z), block.ReadF32(key.qRotation.w), block.ReadF32(key.fFlip);
    }
    if (!ReadKeys(block, track.wScaleKeyCount, track.pScaleKeys, Qpc::kScaleKeyBytes)) {
        return false;
    }
    for (WORD i = 0; i < track.wScaleKeyCount; ++i) {
        Res_ScaleKey& key = track.pScaleKeys[i];
        block.ReadF32(key.fTime), block.ReadF32(key.vScale.x), block.ReadF32(key.vScale.y);
        block.ReadF32(key.vScale.z);
    }
    return true;
}

ReadFailure ReadAnimKeys(const Res_Animation& anim, std::unique_ptr<Res_AnimKeys>& keys)
{
    // kept: the whole scratch is cleared before every key block
    std::memset(g_CharPakScratch, 0, sizeof g_CharPakScratch);
    ByteReader block;
    std::uint64_t next = 0;
    if (const ReadFailure failure = ReadBlock(anim.pFile, anim.dwKeyOffset, block, next);
        failure != ReadFailure::None) {
        return failure;
    }
    keys = std::make_unique<Res_AnimKeys>();
    keys->dwSize = static_cast<DWORD>(block.Size());
    // A track is at least its three counts and one key of each kind.
    constexpr std::size_t kSmallestTrack = 6 + Qpc::kPositionKeyBytes + Qpc::kRotationKeyBytes + Qpc::kScaleKeyBytes;
    // The block starts with the length and the track count. The count must fit at the smallest
    // track size, so a block with 1000 bytes left cannot claim more than 1000 / kSmallestTrack
    // tracks.
    if (!block.ReadU16(keys->wLength) || !block.ReadU16(keys->wTrackCount) ||
        !Fits(block, keys->wTrackCount, kSmallestTrack)) {
        return ReadFailure::CountTooLarge;
    }
    keys->pTracks = std::make_unique<Res_AnimTrack[]>(keys->wTrackCount);
    for (WORD i = 0; i < keys->wTrackCount; ++i) {
        if (!ReadTrack(block, keys->pTracks[i])) {
            // A track failure returns the reader's own failure, such as BadData for a zero key
            // count. keys then holds a partial result that GetAnimation discards.
            return block.Failure();
        }
    }
    return ReadFailure::None;
}

} // namespace

Res_MeshPart::~Res_MeshPart()
{
    // Releases the COM reference that LoadParts took when creating the buffer; a part that was
    // never loaded holds none.
    if (pVertexBuffer != nullptr) {
        pVertexBuffer->Release();
    }
}

Res_CharTexture* Res_Mesh::GetTexture(int setId)
{
    // A linear search over the sets in file order. When two sets share an id the first wins, and a
    // setId outside the WORD range never matches.
    for (WORD i = 0; i < wTextureSetCount; ++i) {
        if (pTextureSets[i].wSetID == setId) {
            return &pTextureSets[i];
        }
    }
    return nullptr;
}

Res_Mesh* CRes_Character::GetMesh(int meshId)
{
    // The range check keeps the cast to WORD from wrapping, so 65536 finds nothing rather than
    // mesh 0.
    if (meshId < 0 || meshId > 0xFFFF) {
        return nullptr;
    }
    const auto found = MeshMap.find(static_cast<WORD>(meshId));
    if (found == MeshMap.end()) {
        return nullptr;
    }
    Res_Mesh& mesh = *found->second;
    // mended: nothing is read from a closed package; the mesh stays as if its loading failed
    if (mesh.pFile == nullptr) {
        return &mesh;
    }
    // Parts are tried once. When they are refused or a buffer fails, this call returns without
    // loading the skeleton; a later call finds bPartsTried set and goes on to load it. Callers
    // receive the mesh either way and must check pParts and pSkeleton themselves.
    if (!mesh.bPartsTried) {
        try {
            if (!LoadParts(mesh)) {
                return &mesh;
            }
        } catch (const LoadError& error) {
            std::fprintf(stderr, "%s\n", error.text);
            return &mesh;
        }
    }
    if (mesh.pSkeleton == nullptr && !mesh.bSkeletonRefused) {
        LoadSkeleton(mesh);
    }
    return &mesh;
}

Res_Animation* CRes_Character::GetAnimation(int animationId)
{
    if (animationId < 0 || animationId > 0xFFFF) {
        return nullptr;
    }
    const auto found = AnimationMap.find(static_cast<WORD>(animationId));
    if (found == AnimationMap.end()) {
        return nullptr;
    }
    Res_Animation& anim = *found->second;
    // Unlike GetMesh, an animation whose keys are missing or refused yields null, so a non-null
    // result always has its keys.
    if (anim.pKeys != nullptr) {
        return &anim;
    }
    // mended: nothing is read from a closed package
    if (anim.bKeysRefused || anim.pFile == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Res_AnimKeys> keys;
    const ReadFailure failure = ReadAnimKeys(anim, keys);
    if (failure != ReadFailure::None) {
        QuorShared::LogReadFailure(kFormatName, nullptr, failure);
        // Marked so that the key block is not read again.
        anim.bKeysRefused = true;
        return nullptr;
    }
    anim.pKeys = std::move(keys);
    return &anim;
}

int ReadCharacterHeaders(std::FILE* file)
{
    std::uint64_t fileSize = 0;
    if (file == nullptr || !FileSize(file, fileSize) || std::fseek(file, 0, SEEK_SET) != 0) {
        return 0;
    }
    // The bytes of the file from `consumed` on that the headers have not taken yet.
    std::vector<std::uint8_t> window;
    std::size_t consumed = 0;
    std::uint64_t read = 0;
    // grow drops the consumed bytes from the front, then appends up to more bytes, never past the
    // end of the file. It reports whether anything was read.
    const auto grow = [&](std::size_t more) {
        window.erase(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(consumed));
        consumed = 0;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(more, fileSize - read));
        const std::size_t old = window.size();
        window.resize(old + want);
        const std::size_t got = std::fread(window.data() + old, 1, want, file);
        window.resize(old + got);
        read += got;
        return got > 0;
    };
    grow(kHeaderWindowStep);

    // head points into the window only while the count is read. The window can reallocate later,
    // so each character attempt gets a fresh reader.
    ByteReader head(window.data(), window.size());
    std::int32_t count = 0;
    // A negative count runs no iterations, so the result is 0.
    if (!head.ReadI32(count)) {
        QuorShared::LogReadFailure(kFormatName, nullptr, head.Failure());
        return 0;
    }
    consumed = 4;
    int registered = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<CRes_Character> character;
        for (;;) {
            // Each attempt reparses the character from its start. For example, a 65536-byte window
            // with 4 bytes consumed grows by 65536 and drops those 4 bytes, leaving 131068, so the
            // window roughly doubles on each retry.
            ByteReader reader(window.data() + consumed, window.size() - consumed);
            character = ReadCharacter(reader, file);
            if (character != nullptr) {
                consumed += reader.Position();
                break;
            }
            // A character longer than the window: read more of the file and try it again.
            if (reader.Failure() != ReadFailure::Truncated || read >= fileSize ||
                !grow(std::max(kHeaderWindowStep, window.size()))) {
                // Any failure other than Truncated, the end of the file or an empty read ends the
                // scan. Characters registered so far are kept and counted.
                QuorShared::LogReadFailure(kFormatName, nullptr, reader.Failure());
                return registered;
            }
        }
        const DWORD id = character->dwCharID;
        // The first character of an id keeps its slot; a later one is dropped.
        if (g_CharacterMap.try_emplace(id, std::move(character)).second) {
            ++registered;
        }
    }
    // The result counts the characters added to the map, not the count stored in the file.
    return registered;
}

int InitializeCharacter(const char** names, int count)
{
    // A name that is null or cannot be opened shows a message box and is skipped. The result is 1
    // whatever happens.
    for (int i = 0; i < count; ++i) {
        const char* name = names != nullptr ? names[i] : nullptr;
        std::FILE* file = name != nullptr ? OpenFile(name, "rb") : nullptr;
        if (file == nullptr) {
            const std::string text = std::string(name != nullptr ? name : "(null)") + " can't open";
            MessageBoxA(GetForegroundWindow(), text.c_str(), "Character Package Loading Module", MB_ICONERROR);
            continue;
        }
        // The file is kept in g_CharPakFiles before parsing, since every mesh and animation read
        // from it holds the same handle.
        g_CharPakFiles.emplace_back(file);
        ReadCharacterHeaders(file);
    }
    return 1;
}

CRes_Character* GetCharacter(int id)
{
    // A negative id converts to a large DWORD rather than being refused.
    const auto found = g_CharacterMap.find(static_cast<DWORD>(id));
    return found != g_CharacterMap.end() ? found->second.get() : nullptr;
}

void ReleaseCharacterAll()
{
    // Only the characters are dropped; the files stay in g_CharPakFiles.
    g_CharacterMap.clear();
}

void CloseCharacterPakFileAll()
{
    // mended: what is not loaded yet stays unloaded instead of being read from a closed file
    for (auto& [id, character] : g_CharacterMap) {
        for (auto& [meshId, mesh] : character->MeshMap) {
            mesh->pFile = nullptr;
        }
        for (auto& [animId, anim] : character->AnimationMap) {
            anim->pFile = nullptr;
        }
    }
    // The list is cleared only after every stored handle is nulled, so GetMesh and GetAnimation
    // read nothing afterwards.
    g_CharPakFiles.clear();
}

// The character package table and file list.
std::unordered_map<DWORD, std::unique_ptr<CRes_Character>> g_CharacterMap;
std::vector<PakFile> g_CharPakFiles;

} // namespace QuorGameEngine
