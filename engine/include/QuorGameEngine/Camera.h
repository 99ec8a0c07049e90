// The scene camera: view and projection, the frustum built from them, and the conversions
// between world points and screen pixels.
#pragma once

#include <cstdint>

#include "QuorGameEngine/QuorMath.h"
#include "win32/Types.h"

struct FSOUND_SAMPLE;

namespace QuorGameEngine {

class CCamera {
public:
    // Bits of UpdateCamera's flags.
    static constexpr std::uint32_t kUpdateView = 1;
    static constexpr std::uint32_t kUpdateProjection = 2;

    // The screen width the sound pan is spread over, whatever the window's width.
    static constexpr float kPanScreenWidth = 1024.0f;

    CCamera();
    CCamera(const CCamera&) = default;
    CCamera& operator=(const CCamera&) = default;
    virtual ~CCamera();

    // Rebuilds the view (kUpdateView) and the projection (kUpdateProjection), then the frustum
    // from both; returns 0.
    virtual int UpdateCamera(std::uint32_t flags);
    // 1 when the view or projection changed since the end of the last scene (EndScene clears
    // the flag of g_pCurrentCamera).
    virtual int IsUpdate();

    // Both reach UpdateCamera through the virtual table, so a derived camera sees them.
    void SetProjection(float fov, float aspect, float zNear, float zFar);
    void SetView(Vector3 eye, Vector3 target, Vector3 up);

    // (screen x, screen y, depth in view space; negative behind the camera), the screen size
    // taken from g_EngineInfo.
    Vector3 WorldToScreen(Vector3 world) const;
    // The world point under (screen x, screen y) at the depth fraction t in z: 0 near, 1 far.
    Vector3 ScreenToWorld(Vector3 screen) const;
    // ScreenToWorld at this frame's mouse position.
    Vector3 GetCursorWorld(float t) const;

    // Writes the pan (0 left to 255 right) of a sound at the position; the volume is left to
    // the caller. Returns 1.
    int GetSoundEffectVolume(Vector3 position, LONG* volume, LONG* pan) const;
    // Queues the sound for the end of the frame: 1, or 0 when the queue is full.
    int RegSoundEffect(Vector3 position, LONG pan, FSOUND_SAMPLE* sample);

    Frustum m_Frustum;
    Matrix4x4 m_matView;
    Matrix4x4 m_matProj;
    Vector3 m_vEye;
    Vector3 m_vTarget;
    // Normalised in place by every view update.
    Vector3 m_vUp;
    float m_fNear = 0.0f;
    float m_fFar = 0.0f;
    float m_fFov = 0.0f;
    // Height / width, applied to the horizontal scale.
    float m_fAspect = 0.0f;
    int m_bUpdate = 0;
};

// The camera used for culling, lights and the sound pan; null until the client sets it.
extern CCamera* g_pCurrentCamera;

} // namespace QuorGameEngine
