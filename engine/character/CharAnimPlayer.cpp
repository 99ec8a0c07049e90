// The character animation player: key search, pose and cross-fade into one shared scratch, and
// the bone build. It allocates nothing.
#include "QuorGameEngine/CharAnimPlayer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Trigger.h"

namespace QuorGameEngine {

// Scratch shared by every player. After an evaluation of n tracks it holds n quaternions from
// offset 0, then n positions, then n flip bytes. Each new pose or blend from any player overwrites
// it, so the m_pRotations, m_pPositions and m_pFlips pointers are read within the same Build that
// filled them.
alignas(16) unsigned char g_CharPoseScratch[kCharPoseScratchBytes];

namespace {

// The scratch offsets are worked out from these sizes. With 16-byte quaternions first in a
// 16-aligned buffer, each quaternion stays aligned.
static_assert(sizeof(Quaternion) == 16 && sizeof(Vector3) == 12);

constexpr WORD kNoParent = 0xFFFF;

// Indices of the keys to interpolate between and the fraction f toward the later one.
struct KeyPair {
    WORD before = 0;
    WORD after = 0;
    float f = 0.0f;
    bool between = false; // false: the last key alone
};

// From the second key on, the first whose time exceeds t; before the first key this gives keys
// 0 and 1 with f below 0 (kept: extrapolated).
template<class Key> KeyPair FindKeys(const Key* keys, WORD count, float t)
{
    KeyPair pair;
    // Example with keys at times 0, 1 and 2 and t = 1.5: k = 1 fails (1 > 1.5 is false), k = 2
    // succeeds, span 1, so the result is before 1, after 2, f 0.5.
    for (WORD k = 1; k < count; ++k) {
        if (keys[k].fTime > t) {
            const float span = keys[k].fTime - keys[k - 1].fTime;
            pair.before = static_cast<WORD>(k - 1);
            pair.after = k;
            // mended: two keys at one time give f = 0 instead of a division by zero
            pair.f = span != 0.0f ? (t - keys[k - 1].fTime) / span : 0.0f;
            pair.between = true;
            return pair;
        }
    }
    // The loop found no later key, because t is at or past the last key or there is a single key,
    // so the last key is held. For count 0 this gives index 0, which is why both callers return
    // before calling when a track has no keys.
    pair.before = count > 0 ? static_cast<WORD>(count - 1) : 0;
    return pair;
}

// A linear mix of the two key positions; the zero vector for a track without position keys.
Vector3 TrackPosition(const Res_AnimTrack& track, float t)
{
    if (track.wPosKeyCount == 0) {
        return {};
    }
    const KeyPair pair = FindKeys(track.pPosKeys.get(), track.wPosKeyCount, t);
    const Vector3& before = track.pPosKeys[pair.before].vPosition;
    if (!pair.between) {
        return before;
    }
    return before * (1.0f - pair.f) + track.pPosKeys[pair.after].vPosition * pair.f;
}

// Slerp between the two key rotations. The mirror flag comes from the earlier key alone and is
// never interpolated; a negative fFlip means flipped.
void TrackRotation(const Res_AnimTrack& track, float t, Quaternion& rotation, bool& flip)
{
    if (track.wRotKeyCount == 0) {
        rotation = Quaternion();
        flip = false;
        return;
    }
    const KeyPair pair = FindKeys(track.pRotKeys.get(), track.wRotKeyCount, t);
    const Res_RotKey& before = track.pRotKeys[pair.before];
    rotation = pair.between ? before.qRotation.Slerp(track.pRotKeys[pair.after].qRotation, pair.f) : before.qRotation;
    flip = before.fFlip < 0.0f;
}

// No tracks when the animation or its key block is null.
std::size_t TrackCount(const Res_Animation* animation)
{
    return animation != nullptr && animation->pKeys != nullptr ? animation->pKeys->wTrackCount : 0;
}

} // namespace

// Example: 40 tracks in a, 35 in b and a skeleton of 38 bones give 35, provided kMaxPoseTracks is
// not smaller. This bound keeps the pose writes inside the scratch and keeps the track indexing
// inside both animations.
std::size_t CCharAnimPlayer::PoseTrackCount(const Res_Animation* a, const Res_Animation* b) const
{
    std::size_t n = std::min(TrackCount(a), kMaxPoseTracks);
    if (b != nullptr) {
        n = std::min(n, TrackCount(b));
    }
    if (m_pSkeleton != nullptr) {
        n = std::min<std::size_t>(n, m_pSkeleton->wBoneCount);
    }
    return n;
}

// The layout here must match the offsets EvaluatePose and EvaluateBlend write to. m_nPoseTracks
// tells Build which bones have a pose and which fall back to the bind pose.
void CCharAnimPlayer::PointIntoScratch(std::size_t n)
{
    m_nPoseTracks = n;
    m_pRotations = std::launder(reinterpret_cast<Quaternion*>(g_CharPoseScratch));
    m_pPositions = std::launder(reinterpret_cast<Vector3*>(g_CharPoseScratch + n * sizeof(Quaternion)));
    m_pFlips = g_CharPoseScratch + n * (sizeof(Quaternion) + sizeof(Vector3));
}

int CCharAnimPlayer::EvaluatePose(Res_Animation* animation, float t)
{
    // mended: no more tracks than the scratch and the skeleton hold
    const std::size_t n = PoseTrackCount(animation, nullptr);
    // n is fixed before the loop because every position and flip offset depends on it.
    unsigned char* scratch = g_CharPoseScratch;
    for (std::size_t i = 0; i < n; ++i) {
        const Res_AnimTrack& track = animation->pKeys->pTracks[i];
        Quaternion rotation;
        bool flip = false;
        TrackRotation(track, t, rotation, flip);
        new (scratch + i * sizeof(Quaternion)) Quaternion(rotation);
        new (scratch + n * sizeof(Quaternion) + i * sizeof(Vector3)) Vector3(TrackPosition(track, t));
        scratch[n * (sizeof(Quaternion) + sizeof(Vector3)) + i] = flip ? 1 : 0;
    }
    PointIntoScratch(n);
    return 1;
}

// weight 0 gives the previous animation's pose and 1 the current one's. The flip byte stored is
// the previous track's.
int CCharAnimPlayer::EvaluateBlend(Res_Animation* previous, Res_Animation* current, float previousTime,
                                   float currentTime, float weight)
{
    // mended: the walk over the previous animation's tracks stops where the current one's end
    const std::size_t n = PoseTrackCount(previous, current);
    unsigned char* scratch = g_CharPoseScratch;
    for (std::size_t i = 0; i < n; ++i) {
        const Res_AnimTrack& from = previous->pKeys->pTracks[i];
        const Res_AnimTrack& to = current->pKeys->pTracks[i];
        Quaternion fromRotation;
        Quaternion toRotation;
        bool flip = false;
        bool toFlip = false;
        TrackRotation(from, previousTime, fromRotation, flip);
        TrackRotation(to, currentTime, toRotation, toFlip);
        const Vector3 position =
            TrackPosition(from, previousTime) * (1.0f - weight) + TrackPosition(to, currentTime) * weight;
        new (scratch + i * sizeof(Quaternion)) Quaternion(fromRotation.Slerp(toRotation, weight));
        new (scratch + n * sizeof(Quaternion) + i * sizeof(Vector3)) Vector3(position);
        scratch[n * (sizeof(Quaternion) + sizeof(Vector3)) + i] = flip ? 1 : 0;
    }
    PointIntoScratch(n);
    return 1;
}

// Only track 0 (the root) counts, and only its translation between t0 and t1; rotation keys are
// ignored. Example: a root at z = 1 at t0 and z = 3 at t1 gives a move of 2 along z.
Matrix4x4 CCharAnimPlayer::GetRootMotion(float t0, float t1) const
{
    Matrix4x4 motion;
    if (TrackCount(m_pCurAnimation) == 0) {
        return motion;
    }
    const Res_AnimTrack& root = m_pCurAnimation->pKeys->pTracks[0];
    // translation(p(t1)) x inverse(translation(p(t0))): a translation by the difference
    const Vector3 from = TrackPosition(root, t0);
    const Vector3 to = TrackPosition(root, t1);
    motion.m[3][0] = to.x - from.x;
    motion.m[3][1] = to.y - from.y;
    motion.m[3][2] = to.z - from.z;
    return motion;
}

// Same as BuildBones, with a scale applied to the whole placement.
int CCharAnimPlayer::BuildBonesScaled(Vector3 scale, float t0, float t1, Matrix4x4* skinning, Matrix4x4* owner,
                                      Matrix4x4* bones, float angle, Matrix4x4* localCenter, CTriggerList* triggers,
                                      int hidden)
{
    return Build(&scale, t0, t1, skinning, owner, bones, angle, localCenter, triggers, hidden);
}

int CCharAnimPlayer::BuildBones(float t0, float t1, Matrix4x4* skinning, Matrix4x4* owner, Matrix4x4* bones,
                                float angle, Matrix4x4* localCenter, CTriggerList* triggers, int hidden)
{
    return Build(nullptr, t0, t1, skinning, owner, bones, angle, localCenter, triggers, hidden);
}

int CCharAnimPlayer::Build(const Vector3* scale, float t0, float t1, Matrix4x4* skinning, Matrix4x4* owner,
                           Matrix4x4* bones, float angle, Matrix4x4* localCenter, CTriggerList* triggers, int hidden)
{
    // Without a skeleton or a current animation nothing is built and 0 is returned.
    if (m_pSkeleton == nullptr || m_pCurAnimation == nullptr) {
        return 0;
    }
    Matrix4x4 rootMotion;
    if (owner != nullptr) {
        rootMotion = GetRootMotion(t0, t1);
    }
    if (triggers != nullptr) {
        // Step hooks get code 2 and the address of rootMotion, so a hook such as
        // CCharacter::OnStepTrigger can rewrite or zero the step before the owner matrix receives
        // it below.
        const int answer = triggers->Invoke(2, reinterpret_cast<TriggerValue>(&rootMotion));
        if (answer != 0 && answer != -1) {
            return 1; // the owner took over this step
        }
    }
    // A hidden character still advances its owner by the root motion but builds no bones.
    if (hidden != 0 && owner != nullptr) {
        *owner = rootMotion * *owner;
        return 1;
    }
    if (bones == nullptr) {
        return 1;
    }

    Matrix4x4 scaling;
    if (scale != nullptr) {
        scaling.SetScale(*scale);
    }
    Matrix4x4 turn;
    if (angle != 0.0f) {
        turn.SetRotationY(angle);
    }
    // The local centre is applied before the turn, so the model turns about that centre.
    if (localCenter != nullptr) {
        turn = *localCenter * turn;
    }

    if (m_pPrevAnimation != nullptr) {
        // The blend advances by the frame's time step in either direction. Example: start 0,
        // duration 0.2 and steps of 0.05 give weights 0.25, 0.5, 0.75 and 1.
        m_fBlendPosition += std::fabs(t1 - t0);
        // mended: a blend without duration is complete rather than a division by zero
        float weight = m_fBlendDuration > 0.0f ? std::fabs(m_fBlendPosition - m_fBlendStart) / m_fBlendDuration : 1.0f;
        weight = std::min(weight, 1.0f);
        const float previousTime = std::clamp(m_fBlendPosition, 0.0f, 1.0f);
        EvaluateBlend(m_pPrevAnimation, m_pCurAnimation, previousTime, t1, weight);
        // At full weight the previous animation is dropped, and later frames take the single-pose
        // path.
        if (weight >= 1.0f) {
            m_pPrevAnimation = nullptr;
        }
    } else {
        EvaluatePose(m_pCurAnimation, t1);
    }

    // The pose in model space first, each bone after its parent; the bone array holds it.
    const Res_AnimTrack* tracks = m_pCurAnimation->pKeys->pTracks.get();
    const std::size_t boneCount = m_pSkeleton->wBoneCount;
    // Parents must come before their children in the bone array. A parent index at or above i is
    // handled like a root.
    for (std::size_t i = 0; i < boneCount; ++i) {
        const Res_Bone& bone = m_pSkeleton->pBones[i];
        Matrix4x4 pose;
        const bool animated = i < m_nPoseTracks;
        if (animated) {
            pose.SetRotationQuaternion_Flip(m_pRotations[i], m_pFlips[i] != 0);
            pose.m[3][0] = m_pPositions[i].x;
            pose.m[3][1] = m_pPositions[i].y;
            pose.m[3][2] = m_pPositions[i].z;
            // Only the x of the first scale key is used, as a uniform scale of the rotation part.
            const float size = tracks[i].wScaleKeyCount > 0 ? tracks[i].pScaleKeys[0].vScale.x : 1.0f;
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 3; ++column) {
                    pose.m[row][column] *= size;
                }
            }
        } else {
            // mended: a bone without a track in this pose keeps its bind-pose local matrix
            pose = bone.matLocal;
        }
        if (bone.wParent != kNoParent && bone.wParent < i) {
            pose = pose * bones[bone.wParent];
        } else if (animated) {
            // The root's horizontal movement is carried by root motion; its height stays.
            pose.m[3][0] = 0.0f;
            pose.m[3][2] = 0.0f;
        }
        bones[i] = pose;
    }

    // The owner receives this frame's root motion first, and that updated matrix places every
    // bone.
    Matrix4x4 placement = scaling * turn;
    if (owner != nullptr) {
        *owner = rootMotion * *owner;
        placement = placement * *owner;
    }
    for (std::size_t i = 0; i < boneCount; ++i) {
        bones[i] = bones[i] * placement;
        if (skinning != nullptr) {
            // Each skinning matrix takes a vertex from bind space, through the inverse bind
            // matrix, to the posed bone.
            skinning[i] = m_pSkeleton->pInverseBindMatrices[i] * bones[i];
        }
    }
    return 1;
}

// Only the animation sources are dropped; the blend counters and scratch pointers keep their
// values until the next evaluation.
void CCharAnimPlayer::Reset()
{
    m_pSkeleton = nullptr;
    m_pCurAnimation = nullptr;
    m_pPrevAnimation = nullptr;
}

} // namespace QuorGameEngine
