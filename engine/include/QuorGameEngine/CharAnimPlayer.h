// Turns the key frames of a character animation into bone and skinning matrices: the pose at a
// moment, the cross-fade after a switch, the root motion handed to the owner.
#pragma once

#include <cstddef>
#include <cstdint>

#include "QuorGameEngine/QuorMath.h"

namespace QuorGameEngine {

struct Res_Skeleton;
struct Res_Animation;
class CTriggerList;

// One pose at a time for every player: n quaternions, then n positions, then n flip flags.
inline constexpr std::size_t kCharPoseScratchBytes = 12000;
inline constexpr std::size_t kMaxPoseTracks = kCharPoseScratchBytes / (16 + 12 + 1); // 413
extern unsigned char g_CharPoseScratch[kCharPoseScratchBytes];

class CCharAnimPlayer {
public:
    Res_Skeleton* m_pSkeleton = nullptr;
    Res_Animation* m_pCurAnimation = nullptr;
    Res_Animation* m_pPrevAnimation = nullptr; // only while a cross-fade runs
    float m_fBlendStart = 0.0f;
    float m_fBlendDuration = 0.0f;
    float m_fBlendPosition = 0.0f;
    Quaternion* m_pRotations = nullptr;
    Vector3* m_pPositions = nullptr;
    std::uint8_t* m_pFlips = nullptr;

    // The pose of the animation at normalised time t into the scratch; 1.
    int EvaluatePose(Res_Animation* animation, float t);
    // The cross-faded pose into the scratch; 1.
    int EvaluateBlend(Res_Animation* previous, Res_Animation* current, float previousTime, float currentTime,
                      float weight);
    // Translation of track 0 of the current animation from t0 to t1.
    Matrix4x4 GetRootMotion(float t0, float t1) const;
    // The bone build from t0 to t1: 0 without skeleton or current animation, else 1.
    int BuildBonesScaled(Vector3 scale, float t0, float t1, Matrix4x4* skinning, Matrix4x4* owner, Matrix4x4* bones,
                         float angle, Matrix4x4* localCenter, CTriggerList* triggers, int hidden);
    int BuildBones(float t0, float t1, Matrix4x4* skinning, Matrix4x4* owner, Matrix4x4* bones, float angle,
                   Matrix4x4* localCenter, CTriggerList* triggers, int hidden);
    // Clears skeleton, current and previous animation.
    void Reset();

private:
    int Build(const Vector3* scale, float t0, float t1, Matrix4x4* skinning, Matrix4x4* owner, Matrix4x4* bones,
              float angle, Matrix4x4* localCenter, CTriggerList* triggers, int hidden);
    // How many tracks a pose of these animations holds: no more than either has, than the
    // skeleton has bones, or than the scratch holds.
    std::size_t PoseTrackCount(const Res_Animation* a, const Res_Animation* b) const;
    void PointIntoScratch(std::size_t n);

    std::size_t m_nPoseTracks = 0; // tracks in the last evaluated pose
};

} // namespace QuorGameEngine
