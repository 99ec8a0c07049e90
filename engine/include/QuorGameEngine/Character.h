// Character packages (.qpc): the headers of every package are read at start and the files stay
// open; a mesh's parts and skeleton and an animation's keys are read on first use. The records
// below are read by the client, so their fields keep their order and names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

#include "QuorGameEngine/PakFile.h"
#include "QuorGameEngine/QuorMath.h"
#include "win32/Types.h"

class IDirect3DVertexBuffer9;

namespace QuorGameEngine {

// The read buffer of the character blocks, shared with the tile objects and meshes.
inline constexpr std::size_t kCharPakScratchBytes = 3145728;
extern std::uint8_t g_CharPakScratch[kCharPakScratchBytes];

struct Res_CharTextureEntry {
    DWORD dwTextureID = 0;
    BYTE byAlphaMode = 0; // 0 opaque, 1 blended with alpha test, 2 additive
    BYTE byCullMode = 0; // 1 none, 2 clockwise, anything else counter-clockwise
};

// One texture set: entry i belongs to part i.
struct Res_CharTexture {
    WORD wSetID = 0;
    WORD wEntryCount = 0;
    std::unique_ptr<Res_CharTextureEntry[]> pEntries;
};

// Handed unchanged to the effect manager as (effect, value, p1, p2, p3, p4).
struct Res_CharEffect {
    DWORD dwEffectID = 0;
    signed char cParam[4] = {};
    WORD wValue = 0;
};

class Res_MeshPart {
public:
    Res_MeshPart() = default;
    ~Res_MeshPart();
    Res_MeshPart(const Res_MeshPart&) = delete;
    Res_MeshPart& operator=(const Res_MeshPart&) = delete;

    BYTE bySkinned = 0;
    DWORD dwSize = 0;
    WORD wVertexCount = 0;
    WORD wTriangleCount = 0;
    IDirect3DVertexBuffer9* pVertexBuffer = nullptr; // owned
    std::unique_ptr<WORD[]> pIndices; // 3 per triangle
};

struct Res_Bone {
    WORD wParent = 0; // 0xFFFF for a root
    WORD wReserved = 0;
    Matrix4x4 matLocal; // relative to the parent
};

struct Res_Skeleton {
    DWORD dwSize = 0;
    WORD wBoneCount = 0;
    std::unique_ptr<Res_Bone[]> pBones;
    std::unique_ptr<Matrix4x4[]> pBindMatrices; // model space
    std::unique_ptr<Matrix4x4[]> pInverseBindMatrices;
};

struct Res_Mesh {
    std::FILE* pFile = nullptr; // owned by g_CharPakFiles; null once the files are closed
    WORD wMeshID = 0;
    WORD wTextureSetCount = 0;
    std::unique_ptr<Res_CharTexture[]> pTextureSets;
    WORD wSizeX = 0;
    WORD wSizeY = 0;
    WORD wSizeZ = 0;
    WORD wBoneTableCount = 0;
    std::unique_ptr<WORD[]> pBoneTable; // skeleton bone of each attachment slot
    WORD wEffectCount = 0;
    DWORD dwEffectReserved = 0;
    std::unique_ptr<Res_CharEffect[]> pEffects;
    WORD wPartCount = 0;
    std::unique_ptr<Res_MeshPart[]> pParts; // null until loaded
    std::unique_ptr<Res_Skeleton> pSkeleton; // null until loaded, and when refused
    DWORD dwPartOffset = 0;
    DWORD dwBoneOffset = 0;
    // Loading state: parts are tried once; a refused skeleton is not read again.
    bool bPartsTried = false;
    bool bSkeletonRefused = false;

    // The first texture set with that set id, null when none.
    Res_CharTexture* GetTexture(int setId);
};

struct Res_AnimSound {
    DWORD dwSoundID = 0;
    DWORD dwReserved = 0;
};

struct Res_TimerTrigger {
    WORD wValue = 0;
    WORD wTime = 0; // animation milliseconds
    WORD wReserved = 0;
};

struct Res_RotKey {
    float fTime = 0.0f; // fraction of the animation
    Quaternion qRotation;
    float fFlip = 0.0f; // negative: built with the handedness flipped
};

struct Res_PosKey {
    float fTime = 0.0f;
    Vector3 vPosition;
};

struct Res_ScaleKey {
    float fTime = 0.0f;
    Vector3 vScale;
};

// One bone's keys; every list holds at least one key.
struct Res_AnimTrack {
    WORD wRotKeyCount = 0;
    WORD wPosKeyCount = 0;
    WORD wScaleKeyCount = 0;
    std::unique_ptr<Res_RotKey[]> pRotKeys;
    std::unique_ptr<Res_PosKey[]> pPosKeys;
    std::unique_ptr<Res_ScaleKey[]> pScaleKeys;
};

struct Res_AnimKeys {
    DWORD dwSize = 0;
    WORD wLength = 0; // milliseconds at speed 1.0
    WORD wTrackCount = 0;
    std::unique_ptr<Res_AnimTrack[]> pTracks;
};

struct Res_Animation {
    std::FILE* pFile = nullptr; // owned by g_CharPakFiles; null once the files are closed
    WORD wAnimationID = 0;
    std::unique_ptr<Res_AnimKeys> pKeys; // null until loaded
    WORD wEffectCount = 0;
    DWORD dwEffectReserved1 = 0;
    DWORD dwEffectReserved2 = 0;
    std::unique_ptr<Res_CharEffect[]> pEffects;
    DWORD dwSoundReserved = 0;
    WORD wSoundCount = 0;
    std::unique_ptr<Res_AnimSound[]> pSounds;
    DWORD dwTimerTriggerReserved = 0;
    WORD wTimerTriggerCount = 0;
    std::unique_ptr<Res_TimerTrigger[]> pTimerTriggers;
    DWORD dwKeyOffset = 0;
    // A refused key block is not read again.
    bool bKeysRefused = false;
};

class CRes_Character {
public:
    DWORD dwCharID = 0;
    WORD wMeshCount = 0;
    WORD wAnimationCount = 0;
    std::unordered_map<WORD, std::unique_ptr<Res_Mesh>> MeshMap;
    std::unordered_map<WORD, std::unique_ptr<Res_Animation>> AnimationMap;

    // Null when the character has no such mesh; otherwise the mesh, its parts and skeleton read
    // on first use (a mesh whose parts failed is still returned).
    Res_Mesh* GetMesh(int meshId);
    // Null when absent or when its keys cannot be read; the keys are read on first use.
    Res_Animation* GetAnimation(int animationId);
};

// Every character by id (the first one read of an id), owner of every record above.
extern std::unordered_map<DWORD, std::unique_ptr<CRes_Character>> g_CharacterMap;
// Every open package file, in opening order.
extern std::vector<PakFile> g_CharPakFiles;

// Reads the headers of each named package in order, keeping the files open; 1.
int InitializeCharacter(const char** names, int count);
// Null when no character has that id.
CRes_Character* GetCharacter(int id);
// Frees every character and empties g_CharacterMap.
void ReleaseCharacterAll();
// Closes every package file and empties g_CharPakFiles.
void CloseCharacterPakFileAll();

// Registers the characters whose headers read completely from the start of an open package;
// reading stops at the first damaged one. The number registered. The file must stay open
// while its meshes and animations may still load.
int ReadCharacterHeaders(std::FILE* file);

} // namespace QuorGameEngine
