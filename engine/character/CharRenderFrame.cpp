// One animated model instance, per frame: time, triggers, effects and sounds, then the draw.
#include <algorithm>
#include <cstring>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/CharRender.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/Sound.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine {

namespace {

// Trigger slots PrepareRender invokes: animation end, alpha fade finished, and timer moment
// (passed the timer's value).
constexpr int kTriggerEnd = 0;
constexpr int kTriggerFaded = 1;
constexpr int kTriggerTimer = 3;
// Upper end used for each whole cycle that a long frame skips, just short of 1.
constexpr float kCycleEnd = 0.999f;
constexpr int kWalkAnimation = 202;
// Vertex formats and strides DrawParts sets for skinned and rigid parts. The strides match those
// Build reads positions with.
constexpr DWORD kSkinnedFVF = 0x111C;
constexpr UINT kSkinnedStride = 48;
constexpr DWORD kRigidFVF = 0x112;
constexpr UINT kRigidStride = 32;
// Alpha-test reference for parts in alpha mode 1: texels with alpha at or below 80 are discarded.
constexpr DWORD kAlphaTestReference = 80;
// Ambient material level for the glow, and the number of enlarged glow passes.
constexpr float kGlowAmbient = 0.02f;
constexpr int kGlowPasses = 4;

float AnimationLength(const Res_Animation* animation)
{
    return animation != nullptr && animation->pKeys != nullptr ? static_cast<float>(animation->pKeys->wLength) : 0.0f;
}

// ToDevice and FromDevice copy the 16 floats byte for byte; the static_assert keeps both layouts
// the same size.
D3DMATRIX ToDevice(const Matrix4x4& m)
{
    D3DMATRIX out{};
    static_assert(sizeof(out) == sizeof(m.m));
    std::memcpy(&out, m.m, sizeof(out));
    return out;
}

Matrix4x4 FromDevice(const D3DMATRIX& m)
{
    Matrix4x4 out;
    std::memcpy(out.m, &m, sizeof(out.m));
    return out;
}

// A default matrix with the translation written into row 3, the row TranslationOf reads back.
Matrix4x4 Translation(const Vector3& v)
{
    Matrix4x4 m;
    m.m[3][0] = v.x;
    m.m[3][1] = v.y;
    m.m[3][2] = v.z;
    return m;
}

Vector3 TranslationOf(const Matrix4x4& m)
{
    return Vector3{m.m[3][0], m.m[3][1], m.m[3][2]};
}

} // namespace

// t0 and t1 are normalised positions (0 to 1) in the current animation. A non-unit local scale
// takes the scaled builder. Both builders fill the skinning and bone matrices and receive the
// trigger table.
void CCharRender::BuildBones(float t0, float t1, int hidden)
{
    if (Skeleton() == nullptr || m_pBoneMatrices == nullptr) {
        return;
    }
    if (m_vLocalScale.x != 1.0f || m_vLocalScale.y != 1.0f || m_vLocalScale.z != 1.0f) {
        m_AnimPlayer.BuildBonesScaled(m_vLocalScale, t0, t1, m_pSkinningMatrices.get(), m_pOwnerTM,
                                      m_pBoneMatrices.get(), m_fLocalAngle, &m_matLocalCenter, &m_Triggers, hidden);
    } else {
        m_AnimPlayer.BuildBones(t0, t1, m_pSkinningMatrices.get(), m_pOwnerTM, m_pBoneMatrices.get(), m_fLocalAngle,
                                &m_matLocalCenter, &m_Triggers, hidden);
    }
}

// Advances one frame in this order: bones for the span just played, elapsed time, alpha fade,
// timer triggers, the wrap at the end, effect matrices, then sounds. Returns 0 only when nothing
// is set; every exit after that returns 1.
int CCharRender::PrepareRender(int hidden, int soundIndex, char footstepIndex)
{
    // mended: a character without a mesh has nothing to advance
    if (m_pCharacter == nullptr || m_Mesh.m_pMesh == nullptr || m_AnimPlayer.m_pCurAnimation == nullptr) {
        return 0;
    }
    // Triggers may switch the animation: lengths are read again after every call out.
    float length = AnimationLength(m_AnimPlayer.m_pCurAnimation);
    // Turns a time into a 0 to 1 position, flipped when reversed: 250 of 1000 gives 0.25, or 0.75
    // reversed.
    auto normalised = [this](float t, float l) {
        // mended: a length of 0 gives time 0 rather than a division by zero
        const float n = l > 0.0f ? t / l : 0.0f;
        return m_byReverse != 0 ? 1.0f - n : n;
    };
    BuildBones(normalised(m_fPrevTime, length), normalised(m_fCurTime, length), hidden);
    m_fPrevTime = m_fCurTime;

    // Unsigned subtraction keeps elapsed correct even when the tick counter wraps.
    DWORD elapsed = g_dwCurTime - m_dwLastUpdateTime;
    length = AnimationLength(m_AnimPlayer.m_pCurAnimation);
    const DWORD wholeLength = static_cast<DWORD>(length);
    // Whole cycles skipped by a long frame are each run through BuildBones. With length 1000 and
    // 2500 ms elapsed, two full cycles are built and 500 ms remain.
    if (wholeLength > 0 && elapsed > wholeLength) {
        const DWORD cycles = elapsed / wholeLength;
        for (DWORD i = 0; i < cycles; ++i) {
            BuildBones(0.0f, kCycleEnd, hidden);
        }
        elapsed -= cycles * wholeLength;
    }
    // Time advanced this frame, scaled by speed: 500 ms at speed 1.5 moves 750.
    const float step = static_cast<float>(elapsed) * m_fSpeed;
    m_dwLastUpdateTime = g_dwCurTime;

    if (m_bAlphaFade != 0) {
        m_Material.Diffuse.a = m_fAlpha;
        m_Material.Ambient.a = m_fAlpha;
        m_Material.Specular.a = m_fAlpha;
        // At rate 1 the fade lasts 2000 of scaled time; a step of 100 lowers alpha by 0.05. The
        // material takes alpha before it is lowered, so this frame draws the value from the start
        // of the step.
        m_fAlpha -= step / 2000.0f * m_fAlphaRate;
        if (m_fAlpha <= 0.0f) {
            m_fAlpha = 0.0f;
            // When the fade-finished trigger answers 0, the rest of the frame is skipped. Any
            // other answer lets the frame continue.
            if (m_Triggers.Invoke(kTriggerFaded) == 0) {
                return 1;
            }
        }
    }

    // The current animation is read again on each pass, because a trigger may replace it with one
    // that has fewer timers.
    for (int j = 0; j < kCharMaxTimerTriggers; ++j) {
        const Res_Animation* animation = m_AnimPlayer.m_pCurAnimation;
        if (animation == nullptr || animation->pTimerTriggers == nullptr ||
            j >= std::min<int>(animation->wTimerTriggerCount, kCharMaxTimerTriggers)) {
            break;
        }
        const Res_TimerTrigger& timer = animation->pTimerTriggers[j];
        // Each armed timer fires once, when the current time reaches its wTime. It stays disarmed
        // until the cycle ends or SetAnimation arms it again.
        if (m_bTimerArmed[j] != 0 && m_fCurTime >= static_cast<float>(timer.wTime)) {
            m_bTimerArmed[j] = 0;
            m_Triggers.Invoke(kTriggerTimer, timer.wValue);
        }
    }

    // Timers above were tested against the time before this step, so a moment passed during the
    // step fires next frame unless the step also ends the cycle.
    m_fCurTime += step;
    length = AnimationLength(m_AnimPlayer.m_pCurAnimation);
    if (m_fCurTime > length) {
        // mended: a slow frame that runs past the end still fires the moments it jumped over,
        // so that no hit moment of an attack is lost
        const Res_Animation* ending = m_AnimPlayer.m_pCurAnimation;
        for (int j = 0; ending != nullptr && ending->pTimerTriggers != nullptr &&
                        j < std::min<int>(ending->wTimerTriggerCount, kCharMaxTimerTriggers);
             ++j) {
            const Res_TimerTrigger& timer = ending->pTimerTriggers[j];
            if (m_bTimerArmed[j] != 0 && static_cast<float>(timer.wTime) <= length) {
                m_bTimerArmed[j] = 0;
                m_Triggers.Invoke(kTriggerTimer, timer.wValue);
                if (m_AnimPlayer.m_pCurAnimation != ending) {
                    return 1;
                }
            }
        }
        // The end trigger may switch animation, so timers are armed again from whatever animation
        // is current after it.
        const int answer = m_Triggers.Invoke(kTriggerEnd);
        const Res_Animation* animation = m_AnimPlayer.m_pCurAnimation;
        std::fill(std::begin(m_bTimerArmed), std::end(m_bTimerArmed), 0);
        if (animation != nullptr && animation->pTimerTriggers != nullptr) {
            std::fill_n(m_bTimerArmed, std::min<int>(animation->wTimerTriggerCount, kCharMaxTimerTriggers), 1);
        }
        // An answer other than 0 or -1 ends the frame without wrapping time.
        if (answer != 0 && answer != -1) {
            return 1;
        }
        length = AnimationLength(animation);
        // Looping carries the overshoot into the next cycle (length 1000, time 1030 gives 30);
        // otherwise time holds at the end. Played-sound and footstep flags are cleared for the new
        // cycle.
        m_fCurTime = m_byLoop != 0 ? m_fCurTime - length : length;
        m_fPrevTime = m_fCurTime;
        std::fill(std::begin(m_bSoundPlayed), std::end(m_bSoundPlayed), 0);
        m_bFootstep40 = 0;
        m_bFootstep90 = 0;
        return 1;
    }

    EFFECTPACKAGEPAIR* animPair = m_AnimEffectPair.Get();
    if (m_byEffectsSpawned != 0 && animPair != nullptr) {
        // A hidden instance keeps its spawned animation effects but does not show them.
        animPair->bShow = hidden != 0 ? 0 : 1;
    }
    if (animPair != nullptr && m_pOwnerTM != nullptr) {
        Matrix4x4 rotation;
        rotation.SetRotationY(m_fLocalAngle);
        // The effect world matrix applies the local centre first, then the Y rotation, then the
        // owner matrix.
        animPair->matWorld = m_matLocalCenter * rotation * *m_pOwnerTM;
    }
    const int bones = BoneCount();
    // Each package bound to a bone copies that bone's matrix, so both effect pairs follow the
    // skeleton.
    for (EFFECTPACKAGEPAIR* pair : {animPair, m_MeshEffectPair.Get()}) {
        if (pair == nullptr) {
            continue;
        }
        for (EFFECTPACKAGE* package : pair->PackageList) {
            // mended: a bone of an older, larger skeleton keeps its last matrix
            if (package != nullptr && package->nBone >= 0 && package->nBone < bones) {
                package->matBone = m_pBoneMatrices[static_cast<std::size_t>(package->nBone)];
            }
        }
    }

    // At effect volume 0, sounds are skipped entirely.
    if (g_EngineInfo.dwEffectVolume > 0) {
        PlaySounds(soundIndex, footstepIndex);
    }
    return 1;
}

// Plays the sample in slot at the owner's position (the origin without an owner), with pan taken
// from the current camera. Returns false when the slot is out of range or empty, no camera exists,
// or registration fails.
bool CCharRender::RegisterSound(int slot)
{
    CCamera* camera = g_pCurrentCamera;
    if (slot < 0 || slot >= kCharMaxSounds || m_pSounds[slot] == nullptr || camera == nullptr) {
        return false;
    }
    const Vector3 position = m_pOwnerTM != nullptr ? TranslationOf(*m_pOwnerTM) : Vector3{};
    LONG volume = 0;
    LONG pan = 0;
    camera->GetSoundEffectVolume(position, &volume, &pan);
    return camera->RegSoundEffect(position, pan, m_pSounds[slot]) != 0;
}

// The walk animation plays footsteps; ids 211 to 213 play slot 0 and the chosen soundIndex; any
// other animation plays every record once its time has passed.
void CCharRender::PlaySounds(int soundIndex, int footstepIndex)
{
    const Res_Animation* animation = m_AnimPlayer.m_pCurAnimation;
    if (animation == nullptr) {
        return;
    }
    const int id = animation->wAnimationID;
    if (id == kWalkAnimation) {
        // footstepIndex is 1-based and picks one loaded slot used for both steps of the cycle.
        if (m_byAnimationSound == 0 || footstepIndex < 1 || footstepIndex > m_nSoundCount) {
            return;
        }
        const float length = AnimationLength(animation);
        const float ratio = length > 0.0f ? m_fCurTime / length : 0.0f;
        // Steps fall at 40% and 90% of the cycle. The 90% step is tested only after the 40% one
        // has played, so a frame jumping from 0.3 to 0.95 plays the first step now and the second
        // on the next frame.
        if (ratio >= 0.4f) {
            if (m_bFootstep40 == 0) {
                if (RegisterSound(footstepIndex - 1)) {
                    m_bFootstep40 = 1;
                }
            } else if (ratio >= 0.9f && m_bFootstep90 == 0 && RegisterSound(footstepIndex - 1)) {
                m_bFootstep90 = 1;
            }
        }
        return;
    }
    // A sound whose registration fails stays unplayed and is tried again on later frames.
    auto play = [this](int slot) {
        if (m_bSoundPlayed[slot] == 0 && m_fCurTime >= static_cast<float>(m_nSoundTimes[slot]) && RegisterSound(slot)) {
            m_bSoundPlayed[slot] = 1;
        }
    };
    if (id == 211 || id == 212 || id == 213) {
        play(0);
        // soundIndex must be above 0 and below the loaded count; slot 0 plays regardless.
        if (soundIndex > 0 && soundIndex < m_nSoundCount) {
            play(soundIndex);
        }
        return;
    }
    const int records = animation->pSounds != nullptr ? std::min<int>(animation->wSoundCount, kCharMaxSounds) : 0;
    for (int i = 0; i < records; ++i) {
        play(i);
    }
}

int CCharRender::BoneParameter(int bone) const
{
    // mended: a bone the current skeleton lacks is spawned as following the owner
    return bone >= 0 && bone < BoneCount() ? bone : -1;
}

// Effects are enqueued while a shared pair is on. The current pair is read before the shared mode
// is switched off, and that pair becomes m_AnimEffectPair. A null package stops spawning the
// remaining records.
int CCharRender::SpawnEffect()
{
    const Res_Animation* animation = m_AnimPlayer.m_pCurAnimation;
    if (animation != nullptr && animation->pEffects != nullptr && animation->wEffectCount > 0) {
        const bool made = g_EffectManager.MakeSharedPackagePair(0, 0, 0);
        for (int i = 0; i < animation->wEffectCount; ++i) {
            const Res_CharEffect& record = animation->pEffects[i];
            EFFECT* effect = g_EffectManager.GetEffect(record.dwEffectID);
            if (effect == nullptr) {
                continue;
            }
            EFFECTPACKAGE* package =
                g_EffectManager.EnqEffectImmediately(effect, record.wValue, record.cParam[0], record.cParam[1],
                                                     record.cParam[2], BoneParameter(record.cParam[3]));
            if (package == nullptr) {
                break;
            }
            if (m_fSpeed != 1.0f) {
                package->dwLifeTime = static_cast<DWORD>(static_cast<float>(effect->dwDuration) / m_fSpeed);
            }
        }
        // mended: with every pair in use no pair was made, and the manager's last shared pair
        // belongs to another owner
        m_AnimEffectPair = made ? g_EffectManager.GetCurEffectPackagePair() : sEffectPairHandle{};
        g_EffectManager.OffSharedPackagePair();
    }
    // Set even when the animation has no effects. PrepareRender shows or hides the pair only while
    // this flag is set.
    m_byEffectsSpawned = 1;
    return 1;
}

// Hands back only the animation effect pair; mesh effects keep running.
int CCharRender::StopEffect()
{
    g_EffectManager.DeqEffectPackagePair(m_AnimEffectPair);
    m_AnimEffectPair = {};
    m_byEffectsSpawned = 0;
    return 1;
}

int CCharRender::ClearMeshEffect()
{
    g_EffectManager.DeqEffectPackagePair(m_MeshEffectPair);
    m_MeshEffectPair = {};
    return 1;
}

// The caller must ensure the mesh, its effect array and index are valid; both MakeMeshEffect
// overloads check them first.
void CCharRender::SpawnMeshEffect(int index)
{
    const Res_CharEffect& record = m_Mesh.m_pMesh->pEffects[index];
    EFFECT* effect = g_EffectManager.GetEffect(record.dwEffectID);
    if (effect == nullptr) {
        return;
    }
    EFFECTPACKAGE* package = g_EffectManager.EnqEffectImmediately(
        effect, record.wValue, record.cParam[0], record.cParam[1], record.cParam[2], BoneParameter(record.cParam[3]));
    if (package != nullptr && m_fSpeed != 1.0f) {
        package->dwLifeTime = static_cast<DWORD>(static_cast<float>(effect->dwDuration) / m_fSpeed);
    }
}

// Returns 0 without a mesh. An index out of range returns 1 and keeps the current mesh effect.
int CCharRender::MakeMeshEffect(int index)
{
    const Res_Mesh* mesh = m_Mesh.m_pMesh;
    if (mesh == nullptr) {
        return 0;
    }
    if (mesh->pEffects == nullptr || index < 0 || index >= mesh->wEffectCount) {
        return 1;
    }
    // mended: the old pair is handed back, or a looping mesh effect would run for ever
    ClearMeshEffect();
    m_nMeshEffectIndex = index;
    const bool made = g_EffectManager.MakeSharedPackagePair(0, 0, 0);
    SpawnMeshEffect(index);
    // mended: no pair of another owner is kept when none could be made
    m_MeshEffectPair = made ? g_EffectManager.GetCurEffectPackagePair() : sEffectPairHandle{};
    g_EffectManager.OffSharedPackagePair();
    return 1;
}

// Invalid indices are skipped, but m_nMeshEffectIndex records the first index given, valid or not.
int CCharRender::MakeMeshEffect(int count, int* indices)
{
    const Res_Mesh* mesh = m_Mesh.m_pMesh;
    if (mesh == nullptr) {
        return 0;
    }
    // mended: the old pair is handed back, as for one index
    ClearMeshEffect();
    const bool made = g_EffectManager.MakeSharedPackagePair(0, 0, 0);
    const int effects = mesh->pEffects != nullptr ? mesh->wEffectCount : 0;
    for (int i = 0; indices != nullptr && i < count; ++i) {
        if (indices[i] >= 0 && indices[i] < effects) {
            SpawnMeshEffect(indices[i]);
        }
    }
    if (indices != nullptr && count > 0) {
        m_nMeshEffectIndex = indices[0];
    }
    m_MeshEffectPair = made ? g_EffectManager.GetCurEffectPackagePair() : sEffectPairHandle{};
    g_EffectManager.OffSharedPackagePair();
    return 1;
}

// Draws each drawable part with the vertex format of its kind. In the glow pass it draws under the
// state RenderGlow has set and adds to the rendered counters; otherwise the part's texture, blend
// mode and culling are set before drawing.
void CCharRender::DrawParts(IDirect3DDevice9* device, bool glowPass)
{
    const bool hasBones = Skeleton() != nullptr;
    for (int i = 0; i < m_Mesh.m_nPartCount; ++i) {
        if (!m_Mesh.IsDrawable(i)) {
            continue;
        }
        const CCharMesh::Part& part = m_Mesh.m_Parts[i];
        if (PartSkinned(i)) {
            // A mesh without bones draws its skinned parts rigidly, under the owner matrix.
            device->SetSoftwareVertexProcessing(hasBones ? TRUE : FALSE);
            // With bones, three weights blend by indexed world matrices, which Render loads from
            // the skinning matrices.
            device->SetRenderState(D3DRS_VERTEXBLEND, hasBones ? D3DVBF_3WEIGHTS : D3DVBF_DISABLE);
            device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, hasBones ? TRUE : FALSE);
            g_Device.SetFVF(kSkinnedFVF);
            g_Device.SetStreamSource(part.pPart->pVertexBuffer, kSkinnedStride);
        } else {
            device->SetSoftwareVertexProcessing(FALSE);
            device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
            device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
            g_Device.SetFVF(kRigidFVF);
            g_Device.SetStreamSource(part.pPart->pVertexBuffer, kRigidStride);
        }
        g_Device.SetIndices(part.pIndexBuffer);
        if (glowPass) {
            // The glow keeps its own texture, blending and culling.
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, part.wVertexCount, 0, part.wTriangleCount);
            g_EngineInfo.dwRenderedVertexCount += part.wVertexCount;
            g_EngineInfo.dwRenderedFaceCount += part.wTriangleCount;
            continue;
        }
        g_Device.SetTexture(0, m_pTextures[i]);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        const Res_CharTextureEntry* entry = TextureEntry(i);
        const int alphaMode = entry != nullptr ? entry->byAlphaMode : 0;
        const int cullMode = entry != nullptr ? entry->byCullMode : 0;
        // A running fade overrides the entry's mode with ordinary alpha blending. Mode 1 blends
        // and also discards texels at or below the reference; mode 2 adds the texel to the frame.
        // Other modes leave blending as the previous part set it.
        if (m_bAlphaFade != 0) {
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        } else if (alphaMode == 0) {
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        } else if (alphaMode == 1) {
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
            device->SetRenderState(D3DRS_ALPHAREF, kAlphaTestReference);
            device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        } else if (alphaMode == 2) {
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        }
        // Cull mode 1 draws both sides, 2 culls clockwise, and anything else culls
        // counter-clockwise.
        const DWORD cull = cullMode == 1 ? D3DCULL_NONE : cullMode == 2 ? D3DCULL_CW : D3DCULL_CCW;
        device->SetRenderState(D3DRS_CULLMODE, cull);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, part.wVertexCount, 0, part.wTriangleCount);
    }
}

// Draws a halo: kGlowPasses additive passes of every part, each slightly enlarged about the
// model's anchor and lit only by the glow colour as ambient light. Changed device state is set
// back afterwards.
void CCharRender::RenderGlow(IDirect3DDevice9* device)
{
    const bool skinned = PartSkinned(0) && m_bBoneAnimation != 0 && BoneCount() > 0;
    float depthScale = 1.0f;
    Vector3 anchor{};
    // The anchor is bone 0 for a skinned, animated mesh, or else the owner matrix.
    const Matrix4x4* anchorMatrix = skinned ? &m_pBoneMatrices[0] : m_pOwnerTM;
    const CCamera* camera = g_pCurrentCamera;
    if (anchorMatrix != nullptr && camera != nullptr) {
        const Vector3 world = TranslationOf(*anchorMatrix);
        const float z = camera->WorldToScreen(world).z;
        const float range = camera->m_fFar - camera->m_fNear;
        if (range != 0.0f) {
            // A model deeper on screen gets a larger halo: near 1, far 101 and screen z 51 give 1
            // + 0.2 * 50 / 100 = 1.1.
            depthScale = 1.0f + 0.2f * (z - camera->m_fNear) / range;
        }
        anchor = world;
        // The anchor moves into view space with z dropped, so the passes scale about the model's
        // on-screen position.
        TransformCoord(anchor, camera->m_matView);
        anchor.z = 0.0f;
    }

    g_Device.SetTexture(0, nullptr);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // Depth writes are off so the halo does not hide the model drawn after it.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    D3DMATERIAL9 material = m_Material;
    material.Diffuse = D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 0.0f};
    material.Ambient = D3DCOLORVALUE{kGlowAmbient, kGlowAmbient, kGlowAmbient, kGlowAmbient};
    device->SetMaterial(&material);
    D3DLIGHT9 savedLight{};
    device->GetLight(0, &savedLight);
    D3DLIGHT9 light = savedLight;
    light.Diffuse = D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 0.0f};
    // The glow colour splits as 0xRRGGBB: 0x00FF8000 gives an ambient of about (1.0, 0.5, 0.0).
    light.Ambient = D3DCOLORVALUE{static_cast<float>((m_dwGlowColor >> 16) & 0xFF) / 255.0f,
                                  static_cast<float>((m_dwGlowColor >> 8) & 0xFF) / 255.0f,
                                  static_cast<float>(m_dwGlowColor & 0xFF) / 255.0f, 1.0f};
    light.Direction = D3DVECTOR{1.0f, 1.0f, 1.0f};
    device->SetLight(0, &light);
    // mended: light 1 is put back as it was, instead of left on as the device's default white
    BOOL light1 = FALSE;
    const bool light1Known = SUCCEEDED(device->GetLightEnable(1, &light1));
    if (light1Known) {
        device->LightEnable(1, FALSE);
    }
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    D3DMATRIX savedProjection{};
    device->GetTransform(D3DTS_PROJECTION, &savedProjection);
    const Matrix4x4 projection = FromDevice(savedProjection);
    for (int i = kGlowPasses; i >= 1; --i) {
        // Pass scale: the first pass, i = 4, gives 1.02 times depthScale, and the last, i = 1,
        // gives 1.005 times depthScale.
        const float s = (1.0f + 0.005f * static_cast<float>(i)) * depthScale;
        Matrix4x4 scaling;
        scaling.m[0][0] = s;
        scaling.m[1][1] = s;
        // Moves the anchor to the origin, scales x and y, moves back, then projects, so each pass
        // is the model enlarged about its anchor.
        const D3DMATRIX pass = ToDevice(Translation(Vector3{} - anchor) * scaling * Translation(anchor) * projection);
        device->SetTransform(D3DTS_PROJECTION, &pass);
        DrawParts(device, true);
    }

    // The saved light, light 1 and projection go back exactly; the other states are set to the
    // fixed values Render draws with.
    device->SetLight(0, &savedLight);
    if (light1Known) {
        device->LightEnable(1, light1);
    }
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetTransform(D3DTS_PROJECTION, &savedProjection);
    device->SetMaterial(&m_Material);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, m_bMaterialColor != 0 ? D3DMCS_MATERIAL : D3DMCS_COLOR1);
}

// Draws with the current bone or owner matrices: glow first, then the parts, then device state is
// set back to fixed values. Returns 0 when there is nothing to draw or no device.
int CCharRender::Render(bool)
{
    IDirect3DDevice9* device = g_pDirect3DDevice;
    // mended: a character without a mesh draws nothing
    if (m_pCharacter == nullptr || m_Mesh.m_pMesh == nullptr || device == nullptr) {
        return 0;
    }
    // Blending is switched on here when alpha is not 1; DrawParts then sets it again for each
    // part.
    if (m_fAlpha != 1.0f) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, m_bMaterialColor != 0 ? D3DMCS_MATERIAL : D3DMCS_COLOR1);
    device->SetMaterial(&m_Material);

    const bool specular = m_bSpecular != 0;
    if (specular) {
        device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
        g_Device.SetTexture(1, m_pSpecularTexture);
    }

    const int bones = BoneCount();
    // Part 0 decides for the whole mesh: one world matrix per bone for indexed skinning, otherwise
    // a single world matrix from the owner, or a default matrix without one.
    if (PartSkinned(0) && m_bBoneAnimation != 0 && bones > 0) {
        for (int i = 0; i < bones; ++i) {
            const D3DMATRIX world = ToDevice(m_pSkinningMatrices[static_cast<std::size_t>(i)]);
            device->SetTransform(D3DTS_WORLDMATRIX(static_cast<DWORD>(i)), &world);
        }
    } else {
        const D3DMATRIX world = ToDevice(m_pOwnerTM != nullptr ? *m_pOwnerTM : Matrix4x4{});
        device->SetTransform(D3DTS_WORLD, &world);
    }

    // A running alpha fade switches the glow off for good.
    if (m_bGlow != 0 && m_bAlphaFade != 0) {
        m_bGlow = 0;
    }
    if (m_bGlow != 0) {
        RenderGlow(device);
    }

    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    DrawParts(device, false);

    // Alpha test, blending, culling, vertex blending and filtering that DrawParts or this method
    // set are put back to fixed values for the next draw.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    if (specular) {
        device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    }
    device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
    device->SetSoftwareVertexProcessing(FALSE);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    return 1;
}

} // namespace QuorGameEngine
