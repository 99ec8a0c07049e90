// One animated, skinned model instance: a character of the character packages with one of its
// meshes and texture sets, playing one animation at a time, reporting animation events through
// four trigger slots, spawning the mesh's and the animation's effects and playing its sounds.
#pragma once

#include <cstdint>
#include <memory>

#include "QuorGameEngine/CharAnimPlayer.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/QuorMath.h"
#include "QuorGameEngine/RenderObject.h"
#include "QuorGameEngine/Trigger.h"
#include "d3d9/D3D9Types.h"
#include "win32/Types.h"

struct FSOUND_SAMPLE;
class IDirect3DTexture9;
class IDirect3DIndexBuffer9;

namespace QuorGameEngine {

inline constexpr int kCharMeshMaxParts = 10;
inline constexpr int kCharMaxSounds = 20;
inline constexpr int kCharMaxTimerTriggers = 10;

// The drawable form of a mesh: one index buffer per part.
class CCharMesh {
public:
    struct Part {
        Res_MeshPart* pPart = nullptr;
        WORD wVertexCount = 0;
        WORD wTriangleCount = 0;
        IDirect3DIndexBuffer9* pIndexBuffer = nullptr;
    };

    CCharMesh() = default;
    // A copy shares the index buffers and never releases them (GetMesh's copies).
    CCharMesh(const CCharMesh& other);
    CCharMesh& operator=(const CCharMesh& other);
    ~CCharMesh();

    // Rebuilds from the mesh: index buffers, counts and the ground centre. 1; 0 without a
    // device (the parts stay empty).
    int Build(Res_Mesh* mesh);
    // Releases the index buffers this mesh owns and empties it.
    void Release();
    // A part the reader left without vertices or triangles is not drawn.
    bool IsDrawable(int i) const;

    Res_Mesh* m_pMesh = nullptr;
    int m_nPartCount = 0;
    Part m_Parts[kCharMeshMaxParts];
    Vector3 m_vGroundCenter;

private:
    bool m_bOwnsBuffers = true;
};

class CCharRender : public CRenderObject {
public:
    CCharRender();
    void SetRenderType() override { m_nRenderType = 0; }
    ~CCharRender() override;
    CCharRender(const CCharRender&) = delete;
    CCharRender& operator=(const CCharRender&) = delete;
    int Render() override { return 1; }
    int PrepareRender() override { return 1; }
    int IsValid() override { return m_pCharacter != nullptr ? 1 : 0; }
    int IsVisible() override { return m_bVisible; }

    // Set-up and state.
    void Init();
    int Clear();
    bool SetChar(int characterId);
    int SetMesh(int meshId, int textureSetId);
    int SetAnimation(int animationId, float speed, bool stopEffects);
    int PrepareRender(int hidden, int soundIndex, char footstepIndex);
    int Render(bool unused);

    // Animation control.
    void SetAnimationSpeed(float speed) { m_fSpeed = speed; }
    int SetReverseAnimation();
    int SetLoopAnimation(bool loop);
    void EnableBoneAnimation(int on) { m_bBoneAnimation = on; }
    void EnableAnimationSound(bool on) { m_byAnimationSound = on ? 1 : 0; }
    void SetTrigger(int slot, CTrigger* trigger) { m_Triggers.SetTrigger(slot, trigger); }
    int GetTimerTriggerCount() const;
    float GetAnimationLength() const;

    // Placement.
    void SetPosition(Matrix4x4* owner);
    void SetPosition(Vector3 position);
    Matrix4x4* GetCharTM() const { return m_pOwnerTM; }
    void SetLocalCenter(Matrix4x4 center) { m_matLocalCenter = center; }
    void SetLocalScale(Vector3 scale) { m_vLocalScale = scale; }
    Vector3 GetLocalScale() const { return m_vLocalScale; }
    int SetLocalAngle(float angle);
    float GetLocalAngle() const { return m_fLocalAngle; }

    // Appearance.
    int ChangeTexture(int slot, int textureId);
    int EnableSpecularEffect();
    void StartAlphaEffect(float rate);
    int SetAlphaValue(float alpha);
    int IsAlphaEffect() const { return m_bAlphaFade; }
    float Get_AlphaEffect() const { return m_fAlpha; }
    void EnableGlowEffect(int on, DWORD color);
    void SetMaterialDiffuseColor(int flag, float r, float g, float b);

    // Queries.
    int GetCharID() const;
    int GetMeshType() const;
    int GetTextureType() const;
    BBoxAABB3 GetLocalBound() const;
    // Null for a slot outside the mesh's table, a table entry past the skeleton and a mesh
    // without bones; valid until the next SetMesh or Clear.
    Matrix4x4* GetChildBoneMatrix(int slot);
    bool IsAlphaBlendTestObject() const;
    int GetMeshEffectIndex() const { return m_nMeshEffectIndex; }
    CCharMesh GetMesh() const { return m_Mesh; }

    // Effects.
    int SpawnEffect();
    int StopEffect();
    int MakeMeshEffect(int index);
    int MakeMeshEffect(int count, int* indices);
    int ClearMeshEffect();

    sEffectPairHandle GetAnimationEffectPair() const { return m_AnimEffectPair; }
    sEffectPairHandle GetMeshEffectPair() const { return m_MeshEffectPair; }
    const Matrix4x4* GetBoneMatrices() const { return m_pBoneMatrices.get(); }
    const Matrix4x4* GetSkinningMatrices() const { return m_pSkinningMatrices.get(); }
    const Matrix4x4& GetLocalCenter() const { return m_matLocalCenter; }
    float GetCurrentTime() const { return m_fCurTime; }
    int GetSoundCount() const { return m_nSoundCount; }
    const CCharAnimPlayer& GetAnimPlayer() const { return m_AnimPlayer; }

private:
    Res_Skeleton* Skeleton() const { return m_Mesh.m_pMesh != nullptr ? m_Mesh.m_pMesh->pSkeleton.get() : nullptr; }
    int BoneCount() const;
    bool PartSkinned(int i) const;
    const Res_CharTextureEntry* TextureEntry(int i) const;
    void FreeMatrices();
    void LoadSounds();
    void PlaySounds(int soundIndex, int footstepIndex);
    bool RegisterSound(int slot);
    void BuildBones(float t0, float t1, int hidden);
    int BoneParameter(int bone) const;
    void SpawnMeshEffect(int index);
    void DrawParts(IDirect3DDevice9* device, bool glowPass);
    void RenderGlow(IDirect3DDevice9* device);

    // Animation sounds.
    int m_nSoundCount = 0;
    FSOUND_SAMPLE* m_pSounds[kCharMaxSounds] = {};
    int m_nSoundTimes[kCharMaxSounds] = {};
    int m_bSoundPlayed[kCharMaxSounds] = {};
    int m_bFootstep40 = 0;
    int m_bFootstep90 = 0;
    std::unique_ptr<Matrix4x4[]> m_pSkinningMatrices;
    std::unique_ptr<Matrix4x4[]> m_pBoneMatrices;
    int m_nMatrixCount = 0;
    Matrix4x4* m_pOwnerTM = nullptr;
    CRes_Character* m_pCharacter = nullptr;
    Matrix4x4 m_matLocalCenter;
    Vector3 m_vLocalScale{1.0f, 1.0f, 1.0f};
    Res_CharTexture* m_pTextureSet = nullptr;
    IDirect3DTexture9* m_pTextures[kCharMeshMaxParts] = {};
    CCharMesh m_Mesh;
    CCharAnimPlayer m_AnimPlayer;
    float m_fCurTime = 0.0f;
    float m_fPrevTime = 0.0f;
    float m_fSpeed = 1.0f;
    float m_fLocalAngle = 0.0f;
    DWORD m_dwLastUpdateTime = 0;
    D3DMATERIAL9 m_Material{};
    BYTE m_byReverse = 0;
    BYTE m_byLoop = 0;
    BYTE m_byAnimationSound = 1;
    BYTE m_byEffectsSpawned = 0;
    sEffectPairHandle m_AnimEffectPair;
    sEffectPairHandle m_MeshEffectPair;
    int m_nMeshEffectIndex = -1;
    int m_bAlphaFade = 0;
    float m_fAlpha = 1.0f;
    float m_fAlphaRate = 1.0f;
    int m_bSpecular = 0;
    IDirect3DTexture9* m_pSpecularTexture = nullptr;
    int m_bGlow = 0;
    DWORD m_dwGlowColor = 0;
    int m_bBoneAnimation = 0;
    int m_bMaterialColor = 0;
    int m_bTimerArmed[kCharMaxTimerTriggers] = {};
    CTriggerList m_Triggers;
};

} // namespace QuorGameEngine
