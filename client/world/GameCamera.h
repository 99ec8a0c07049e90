// The client's one camera: it orbits the own character in the world (turned, zoomed and kept
// above the terrain) or a fixed point on the character screens.
#pragma once

#include "QuorGameEngine/Camera.h"
#include "win32/Types.h"

using QuorGameEngine::Matrix4x4;
using QuorGameEngine::Vector3;

class CGameCamera : public QuorGameEngine::CCamera {
public:
    // Makes itself the engine's current camera.
    CGameCamera();
    CGameCamera(const CGameCamera&) = delete;
    CGameCamera& operator=(const CGameCamera&) = delete;
    ~CGameCamera() override;

    // Non-zero zooms in: closer and flatter targets within the current map's limits; 1.
    int Zoom(int bIn);
    // Turns the yaw by speed x frame scale; 1.
    int Rotate(int bPositive, float fSpeed);
    // Input, easing, rebuild, and the matrices to the device; 1.
    int Update();

    // The eye at distance d around the centre, from the yaw and pitch.
    Vector3 GetOrbitEye(const Vector3& centre, float d) const;

    float fYaw;
    float fPitch;
    float fDistance;
    float fTargetPitch;
    float fTargetDistance;
    int bDirty;
    BYTE bOrbitTarget;

private:
    void ApplyInput();
    void SetOrbitView(const Vector3& eye, const Vector3& centre);
};

extern CGameCamera g_GameCamera;
// While set, the camera ignores every input.
extern int g_bCameraLocked;

// out = in x m as a row vector, without the division by w; out.
Vector3* TransformPoint(Vector3* out, const Vector3* in, const Matrix4x4* m);
Vector3* TransformPointSelf(Vector3* v, const Matrix4x4* m);

// Takes a new view range from the options: the map's view range, a camera rebuild and the map
// manager's update, whose result it returns.
int ApplyViewRange(int viewRange);
