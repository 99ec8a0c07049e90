// One animated model instance: set-up, animation, placement, appearance and queries.
#include "QuorGameEngine/CharRender.h"

#include <algorithm>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/Sound.h"

namespace QuorGameEngine {

namespace {

// Size of the trigger table. PrepareRender invokes slots 0 (end), 1 (fade finished) and 3 (timer).
constexpr int kTriggerSlots = 4;
// Blend duration handed to the animation player when SetAnimation replaces a running animation.
constexpr float kCrossFadeDuration = 0.15f;
constexpr int kSpecularTextureId = 50000177;

D3DCOLORVALUE White()
{
    return D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
}

// The length comes from the key block's wLength. No animation or no keys gives 0, which callers
// treat as nothing to normalise against.
float AnimationLength(const Res_Animation* animation)
{
    return animation != nullptr && animation->pKeys != nullptr ? static_cast<float>(animation->pKeys->wLength) : 0.0f;
}

// Clamped to kCharMaxTimerTriggers so that indexing m_bTimerArmed by trigger never runs past its
// end.
int TimerTriggerCount(const Res_Animation* animation)
{
    if (animation == nullptr || animation->pTimerTriggers == nullptr) {
        return 0;
    }
    return std::min<int>(animation->wTimerTriggerCount, kCharMaxTimerTriggers);
}

} // namespace

CCharRender::CCharRender()
{
    m_Material.Diffuse = White();
    m_Material.Ambient = White();
    m_Material.Specular = White();
    // The trigger table is sized once here; Init and Clear never resize it.
    m_Triggers.SetSize(kTriggerSlots);
}

CCharRender::~CCharRender()
{
    Clear();
    // Clear has already released the mesh, so this second Release finds every part empty and frees
    // nothing more.
    m_Mesh.Release();
}

// Resets per-instance values to their defaults. Unlike Clear, it hands no effect pair back and
// leaves the mesh, texture set and animation player as they are.
void CCharRender::Init()
{
    m_bVisible = 0;
    m_nRenderType = 0;
    m_nReserved = 0;
    m_pCharacter = nullptr;
    FreeMatrices();
    m_pOwnerTM = nullptr;
    m_fCurTime = 0.0f;
    m_fPrevTime = 0.0f;
    m_dwLastUpdateTime = 0;
    m_AnimEffectPair = {};
    m_MeshEffectPair = {};
    m_byEffectsSpawned = 0;
    m_Material = D3DMATERIAL9{};
    m_Material.Diffuse = White();
    m_Material.Ambient = White();
    m_Material.Specular = White();
    m_matLocalCenter.Identity();
    m_bAlphaFade = 0;
    m_fAlpha = 1.0f;
    m_fAlphaRate = 1.0f;
    m_bSpecular = 0;
    m_nSoundCount = 0;
    std::fill(std::begin(m_pSounds), std::end(m_pSounds), nullptr);
    m_bFootstep40 = 0;
    m_bFootstep90 = 0;
}

// Drops everything tied to the current character: matrices, mesh buffers, textures, animation,
// both effect pairs and loaded samples. Effect pairs go back to the manager before their handles
// are emptied. Always returns 1.
int CCharRender::Clear()
{
    FreeMatrices();
    m_pCharacter = nullptr;
    // mended: the mesh and animation belong to the dropped character, so they go with it
    m_Mesh.Release();
    m_pTextureSet = nullptr;
    std::fill(std::begin(m_pTextures), std::end(m_pTextures), nullptr);
    m_AnimPlayer.Reset();
    m_byEffectsSpawned = 0;
    m_bAlphaFade = 0;
    m_bSpecular = 0;
    m_bGlow = 0;
    m_nMeshEffectIndex = -1;
    m_vLocalScale = Vector3{1.0f, 1.0f, 1.0f};
    g_EffectManager.DeqEffectPackagePair(m_MeshEffectPair);
    g_EffectManager.DeqEffectPackagePair(m_AnimEffectPair);
    m_MeshEffectPair = {};
    m_AnimEffectPair = {};
    for (FSOUND_SAMPLE*& sample : m_pSounds) {
        if (sample != nullptr) {
            QuorFX::Del_FX(sample);
            sample = nullptr;
        }
    }
    m_nSoundCount = 0;
    m_bVisible = 0;
    m_nRenderType = 0;
    return 1;
}

bool CCharRender::SetChar(int characterId)
{
    // Clear runs first, so an unknown id leaves the instance empty and returns false.
    Clear();
    m_pCharacter = GetCharacter(characterId);
    return m_pCharacter != nullptr;
}

void CCharRender::FreeMatrices()
{
    m_pSkinningMatrices.reset();
    m_pBoneMatrices.reset();
    m_nMatrixCount = 0;
}

// The smaller of the skeleton's bone count and the number of matrices allocated, so a skeleton
// larger than the arrays never indexes past m_pBoneMatrices. Gives 0 when no matrices exist.
int CCharRender::BoneCount() const
{
    const Res_Skeleton* skeleton = Skeleton();
    if (skeleton == nullptr || m_pBoneMatrices == nullptr) {
        return 0;
    }
    return std::min<int>(skeleton->wBoneCount, m_nMatrixCount);
}

bool CCharRender::PartSkinned(int i) const
{
    return i >= 0 && i < m_Mesh.m_nPartCount && m_Mesh.m_Parts[i].pPart != nullptr &&
           m_Mesh.m_Parts[i].pPart->bySkinned != 0;
}

const Res_CharTextureEntry* CCharRender::TextureEntry(int i) const
{
    // mended: a set shorter than the mesh leaves the last parts without an entry
    if (m_pTextureSet == nullptr || m_pTextureSet->pEntries == nullptr || i < 0 || i >= m_pTextureSet->wEntryCount) {
        return nullptr;
    }
    return &m_pTextureSet->pEntries[i];
}

// Needs SetChar first. Returns 0 and changes nothing when the mesh or texture set id is unknown.
// Otherwise it rebuilds the mesh, looks up one texture per entry, sizes the bone matrices and
// resets the animation player, so SetAnimation must follow.
int CCharRender::SetMesh(int meshId, int textureSetId)
{
    if (m_pCharacter == nullptr) {
        return 0;
    }
    Res_Mesh* mesh = m_pCharacter->GetMesh(meshId);
    if (mesh == nullptr) {
        return 0;
    }
    Res_CharTexture* set = mesh->GetTexture(textureSetId);
    if (set == nullptr) {
        return 0;
    }
    m_Mesh.Build(mesh);
    m_pTextureSet = set;
    std::fill(std::begin(m_pTextures), std::end(m_pTextures), nullptr);
    const int entries = set->pEntries != nullptr ? std::min<int>(set->wEntryCount, kCharMeshMaxParts) : 0;
    for (int i = 0; i < entries; ++i) {
        m_pTextures[i] = QuorPak::GetTexture(static_cast<int>(set->pEntries[i].dwTextureID), 0);
    }

    const Res_Skeleton* skeleton = mesh->pSkeleton.get();
    const int bones = skeleton != nullptr && skeleton->pBones != nullptr ? skeleton->wBoneCount : 0;
    // Matrices are reallocated only when the bone count changes. With the same count they are
    // reset in place, so pointers from GetChildBoneMatrix stay valid.
    if (bones != m_nMatrixCount || m_pBoneMatrices == nullptr) {
        FreeMatrices();
        if (bones > 0) {
            m_pSkinningMatrices = std::make_unique<Matrix4x4[]>(static_cast<std::size_t>(bones));
            m_pBoneMatrices = std::make_unique<Matrix4x4[]>(static_cast<std::size_t>(bones));
            m_nMatrixCount = bones;
        }
    } else {
        std::fill_n(m_pSkinningMatrices.get(), bones, Matrix4x4{});
        std::fill_n(m_pBoneMatrices.get(), bones, Matrix4x4{});
    }

    m_matLocalCenter.Identity();
    // When bind matrix 0 has a z translation, the local centre is offset by that translation minus
    // the ground centre in x and z. For example, bind (2, _, 5) with ground centre (1, 0, 3) gives
    // (1, 0, 2). Otherwise the local centre stays identity.
    if (bones > 0 && skeleton->pBindMatrices != nullptr && skeleton->pBindMatrices[0].m[3][2] != 0.0f) {
        const Matrix4x4& bind = skeleton->pBindMatrices[0];
        m_matLocalCenter.m[3][0] = bind.m[3][0] - m_Mesh.m_vGroundCenter.x;
        m_matLocalCenter.m[3][2] = bind.m[3][2] - m_Mesh.m_vGroundCenter.z;
    }
    m_AnimPlayer.Reset();
    return 1;
}

// Returns 1 and does nothing when no character or mesh is set; returns 0 for an unknown id.
// Reverse and loop are reset to forward and looping here, so SetReverseAnimation and
// SetLoopAnimation must come after this call.
int CCharRender::SetAnimation(int animationId, float speed, bool stopEffects)
{
    if (m_pCharacter == nullptr || m_Mesh.m_pMesh == nullptr) {
        return 1;
    }
    Res_Animation* animation = m_pCharacter->GetAnimation(animationId);
    if (animation == nullptr) {
        return 0;
    }
    if (m_AnimPlayer.m_pCurAnimation != nullptr) {
        const float length = AnimationLength(m_AnimPlayer.m_pCurAnimation);
        // Where the old animation stood, as a fraction: 300 of 1200 gives 0.25, or 0.75 if it was
        // playing reversed. The cross-fade starts from there.
        float t = length > 0.0f ? m_fCurTime / length : 0.0f;
        if (m_byReverse != 0) {
            t = 1.0f - t;
        }
        m_AnimPlayer.m_pPrevAnimation = m_AnimPlayer.m_pCurAnimation;
        m_AnimPlayer.m_fBlendStart = t;
        m_AnimPlayer.m_fBlendPosition = t;
        m_AnimPlayer.m_fBlendDuration = kCrossFadeDuration;
    }
    m_AnimPlayer.m_pSkeleton = Skeleton();
    m_AnimPlayer.m_pCurAnimation = animation;
    m_fCurTime = 0.0f;
    m_fPrevTime = 0.0f;
    m_fSpeed = speed;
    // The update clock restarts now, so the next PrepareRender measures only time spent in the new
    // animation.
    m_dwLastUpdateTime = g_dwCurTime;
    if (stopEffects) {
        StopEffect();
    }
    SpawnEffect();
    LoadSounds();
    std::fill(std::begin(m_bTimerArmed), std::end(m_bTimerArmed), 0);
    // Only the new animation's timer triggers are armed; each fires once per cycle in
    // PrepareRender.
    std::fill_n(m_bTimerArmed, TimerTriggerCount(animation), 1);
    m_bBoneAnimation = 1;
    m_byReverse = 0;
    m_byLoop = 1;
    return 1;
}

// Each record's sound id fills the slot of the same index with a sample and its start time.
// m_nSoundCount counts only the ids that loaded, and only those slots have their played flag
// cleared.
void CCharRender::LoadSounds()
{
    m_nSoundCount = 0;
    m_bFootstep40 = 0;
    m_bFootstep90 = 0;
    // mended: every slot is emptied first; an unknown id would otherwise keep the previous sample
    std::fill(std::begin(m_pSounds), std::end(m_pSounds), nullptr);
    std::fill(std::begin(m_nSoundTimes), std::end(m_nSoundTimes), 0);
    const Res_Animation* animation = m_AnimPlayer.m_pCurAnimation;
    if (animation == nullptr || animation->pSounds == nullptr) {
        return;
    }
    const int records = std::min<int>(animation->wSoundCount, kCharMaxSounds);
    for (int i = 0; i < records; ++i) {
        if (QuorSoundPak::GetSoundBufferInstance(static_cast<int>(animation->pSounds[i].dwSoundID), &m_pSounds[i],
                                                 &m_nSoundTimes[i]) != 0) {
            m_bSoundPlayed[i] = 0;
            ++m_nSoundCount;
        }
    }
}

int CCharRender::SetReverseAnimation()
{
    m_byReverse = 1;
    return 1;
}

int CCharRender::SetLoopAnimation(bool loop)
{
    m_byLoop = loop ? 1 : 0;
    return 1;
}

int CCharRender::GetTimerTriggerCount() const
{
    if (m_pCharacter == nullptr || m_Mesh.m_pMesh == nullptr) {
        return 0;
    }
    return TimerTriggerCount(m_AnimPlayer.m_pCurAnimation);
}

float CCharRender::GetAnimationLength() const
{
    if (m_pCharacter == nullptr || m_Mesh.m_pMesh == nullptr || m_AnimPlayer.m_pCurAnimation == nullptr) {
        return 1000.0f;
    }
    // kept: multiplied by the speed, not divided
    return AnimationLength(m_AnimPlayer.m_pCurAnimation) * m_fSpeed;
}

// The matrix is kept by pointer, not copied, so the caller must keep it alive while this instance
// renders. A running mesh effect pair takes it as parent.
void CCharRender::SetPosition(Matrix4x4* owner)
{
    m_pOwnerTM = owner;
    if (EFFECTPACKAGEPAIR* pair = m_MeshEffectPair.Get()) {
        pair->pParentTM = owner;
    }
}

// Writes the owner matrix's translation row. Without SetPosition(Matrix4x4*) first, it does
// nothing.
void CCharRender::SetPosition(Vector3 position)
{
    if (m_pOwnerTM != nullptr) {
        m_pOwnerTM->m[3][0] = position.x;
        m_pOwnerTM->m[3][1] = position.y;
        m_pOwnerTM->m[3][2] = position.z;
    }
}

// The angle rotates the model about Y in bone building and in the effect world matrix. The return
// value is the angle truncated, so 1.7 gives 1.
int CCharRender::SetLocalAngle(float angle)
{
    m_fLocalAngle = angle;
    return static_cast<int>(angle);
}

int CCharRender::ChangeTexture(int slot, int textureId)
{
    // mended: only the ten texture slots exist
    if (slot >= 0 && slot < kCharMeshMaxParts) {
        m_pTextures[slot] = QuorPak::GetTexture(textureId, 0);
    }
    return 1;
}

int CCharRender::EnableSpecularEffect()
{
    m_bSpecular = 1;
    m_pSpecularTexture = QuorPak::GetTexture(kSpecularTextureId, 0);
    return 1;
}

// Alpha restarts at full. PrepareRender then lowers it by step / 2000 * rate each frame until it
// reaches 0.
void CCharRender::StartAlphaEffect(float rate)
{
    m_bAlphaFade = 1;
    m_fAlpha = 1.0f;
    m_fAlphaRate = rate;
}

int CCharRender::SetAlphaValue(float alpha)
{
    m_fAlpha = alpha;
    // A nonzero alpha turns the fade on; 0 turns it off.
    m_bAlphaFade = alpha != 0.0f ? 1 : 0;
    return 1;
}

// RenderGlow reads color as 0xRRGGBB.
void CCharRender::EnableGlowEffect(int on, DWORD color)
{
    m_bGlow = on;
    m_dwGlowColor = color;
}

// flag makes Render take diffuse colour from the material instead of the vertices. Alpha keeps its
// value.
void CCharRender::SetMaterialDiffuseColor(int flag, float r, float g, float b)
{
    m_bMaterialColor = flag;
    m_Material.Diffuse.r = r;
    m_Material.Diffuse.g = g;
    m_Material.Diffuse.b = b;
    m_Material.Ambient.r = r;
    m_Material.Ambient.g = g;
    m_Material.Ambient.b = b;
}

int CCharRender::GetCharID() const
{
    return m_pCharacter != nullptr ? static_cast<int>(m_pCharacter->dwCharID) : -1;
}

int CCharRender::GetMeshType() const
{
    return m_Mesh.m_pMesh != nullptr ? m_Mesh.m_pMesh->wMeshID : -1;
}

int CCharRender::GetTextureType() const
{
    return m_pTextureSet != nullptr ? m_pTextureSet->wSetID : -1;
}

// A box from the origin to the mesh's stored size, not the extents measured in Build.
BBoxAABB3 CCharRender::GetLocalBound() const
{
    // mended: no mesh gives the empty box
    if (m_Mesh.m_pMesh == nullptr) {
        return BBoxAABB3{};
    }
    const Res_Mesh& mesh = *m_Mesh.m_pMesh;
    return BBoxAABB3{Vector3{}, Vector3{static_cast<float>(mesh.wSizeX), static_cast<float>(mesh.wSizeY),
                                        static_cast<float>(mesh.wSizeZ)}};
}

// slot goes through the mesh's bone table to a bone index. The pointer returned points into
// m_pBoneMatrices, so SetMesh with a new bone count, Clear or Init make it dangle.
Matrix4x4* CCharRender::GetChildBoneMatrix(int slot)
{
    const Res_Mesh* mesh = m_Mesh.m_pMesh;
    // mended: every index is checked; null means "not attached"
    if (mesh == nullptr || mesh->pBoneTable == nullptr || slot < 0 || slot >= mesh->wBoneTableCount) {
        return nullptr;
    }
    const int bone = mesh->pBoneTable[slot];
    if (bone >= BoneCount()) {
        return nullptr;
    }
    return &m_pBoneMatrices[static_cast<std::size_t>(bone)];
}

// True when any part's texture entry has a nonzero alpha mode, that is, one DrawParts blends
// rather than draws opaque.
bool CCharRender::IsAlphaBlendTestObject() const
{
    for (int i = 0; i < m_Mesh.m_nPartCount; ++i) {
        const Res_CharTextureEntry* entry = TextureEntry(i);
        if (entry != nullptr && entry->byAlphaMode != 0) {
            return true;
        }
    }
    return false;
}

} // namespace QuorGameEngine
