/*
 * Drives the client's orbit camera each frame. Zoom and the input handler change the targets and
 * the yaw; Update eases pitch and distance toward their targets. When bDirty is set and an own
 * character exists, Update rebuilds the eye from yaw, pitch and distance around a point above the
 * character, pulls it in to clear the terrain, and sets the view and projection; it then copies
 * both matrices to the Direct3D device. bDirty is the shared signal: Rotate, the input handler,
 * easing and ApplyViewRange set it, and only the rebuild clears it. The constructor makes the
 * global camera the engine's current camera and the destructor withdraws it.
 */
#include "world/GameCamera.h"

#include <cstring>
#include <numbers>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "d3d9/D3D9.h"
#include "interface/Cursors.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "win32/Window.h"
#include "world/MapManager.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

namespace QuorInput = QuorGameEngine::QuorInput;

// These steps are scaled by the engine's frame scale. At scale 1, each Update turns the yaw by
// 0.06283186, eases the pitch by 0.02617994 and eases the distance by 0.75.
constexpr float kTurnStep = 0.06283186f;
constexpr float kPitchEaseStep = 0.02617994f;
constexpr float kDistanceEaseStep = 0.75f;
constexpr float kCentreHeight = 4.0f;
constexpr float kPullInStep = 0.1f;
constexpr float kFov = 0.7853982f;
constexpr float kAspect = 0.75f;
constexpr float kNear = 1.0f;
constexpr float kFarPerViewRange = 1.5f;
constexpr int kLeftEdge = 10;
constexpr int kRightEdge = 1014;

// Each Zoom call moves the target distance by distanceStep and the target pitch by pitchStep in
// the opposite sense, then clamps both into their ranges.
struct ZoomLimits {
    float distanceStep, minDistance, maxDistance;
    float pitchStep, minPitch, maxPitch;
};

// Map 11 gets a farther maximum distance and a narrower, lower pitch band than every other map.
constexpr ZoomLimits kMap11Limits{5.0f, 15.0f, 65.0f, 0.023271061f, -0.69813174f, -0.4886922f};
constexpr ZoomLimits kDefaultLimits{5.0f, 15.0f, 55.0f, 0.08726646f, -0.61086524f, -0.08726647f};

bool KeyHeld(int virtualKey)
{
    // The high bit means the key is down at the moment of the call, so the camera follows the
    // keyboard even between window messages.
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

// Without an interface (start-up, tests) no frame holds the mouse and nothing is edited.
bool MouseOnFrame()
{
    return g_pUIManager != nullptr && g_pUIManager->IsMouseOnFrame(-1);
}

bool EditBoxEdited()
{
    return g_pUIManager != nullptr && g_pUIManager->IsOnEditing();
}

float TerrainHeight(const Vector3& p)
{
    return QuorGameEngine::Map::g_MapRes.GetHeight(p.x, p.z);
}

float FarPlane()
{
    // For example, a view range of 200 puts the far plane at 300.
    return static_cast<float>(g_MapRenderInfo.wViewRange) * kFarPerViewRange;
}

// Moves value toward target by step without passing it.
float EaseToward(float value, float target, float step)
{
    // Example: value 0.20, target 0.25 and step 0.1 give 0.25, not 0.30. An equal value and target
    // fall to the second branch and return the target.
    if (value < target)
        return value + step < target ? value + step : target;
    return value - step > target ? value - step : target;
}

D3DMATRIX ToDevice(const Matrix4x4& m)
{
    D3DMATRIX out{};
    static_assert(sizeof(out) == sizeof(m.m));
    std::memcpy(&out, m.m, sizeof(out));
    return out;
}

} // namespace

CGameCamera g_GameCamera;
int g_bCameraLocked = 0;

Vector3* TransformPoint(Vector3* out, const Vector3* in, const Matrix4x4* m)
{
    *out = *in;
    QuorGameEngine::TransformCoord(*out, *m);
    return out;
}

Vector3* TransformPointSelf(Vector3* v, const Matrix4x4* m)
{
    QuorGameEngine::TransformCoord(*v, *m);
    return v;
}

// Pitch starts equal to its target, and the distance starts at 15, which is the minimum of both
// limit sets, so nothing eases until Zoom moves a target. bDirty makes the first Update with an
// own character build the view.
CGameCamera::CGameCamera()
    : fYaw(std::numbers::pi_v<float>),
      fPitch(-std::numbers::pi_v<float> / 6.0f),
      fDistance(15.0f),
      fTargetPitch(-std::numbers::pi_v<float> / 6.0f),
      fTargetDistance(15.0f),
      bDirty(1),
      bOrbitTarget(0)
{
    QuorGameEngine::g_pCurrentCamera = this;
}

CGameCamera::~CGameCamera()
{
    // Nothing in the engine may reach the camera after static destruction.
    if (QuorGameEngine::g_pCurrentCamera == this)
        QuorGameEngine::g_pCurrentCamera = nullptr;
}

// Only the targets change here; Update eases fPitch and fDistance toward them. With the default
// limits from 15 and about -0.5236, zooming out gives 20 and about -0.61086526, which clamps to
// -0.61086524. Zooming in clamps the distance at 15 while the pitch rises to about -0.4363.
int CGameCamera::Zoom(int bIn)
{
    const ZoomLimits& limits = g_MapManager.nMapId == 11 ? kMap11Limits : kDefaultLimits;
    if (bIn != 0) {
        fTargetDistance -= limits.distanceStep;
        fTargetPitch += limits.pitchStep;
    } else {
        fTargetDistance += limits.distanceStep;
        fTargetPitch -= limits.pitchStep;
    }
    if (fTargetDistance < limits.minDistance)
        fTargetDistance = limits.minDistance;
    if (fTargetDistance > limits.maxDistance)
        fTargetDistance = limits.maxDistance;
    if (fTargetPitch < limits.minPitch)
        fTargetPitch = limits.minPitch;
    if (fTargetPitch > limits.maxPitch)
        fTargetPitch = limits.maxPitch;
    return 1;
}

int CGameCamera::Rotate(int bPositive, float fSpeed)
{
    // Example: speed 2 at frame scale 1 turns the yaw by about 0.1257.
    const float turn = fSpeed * QuorGameEngine::g_fFrameScale * kTurnStep;
    fYaw += bPositive != 0 ? turn : -turn;
    bDirty = 1;
    return 1;
}

Vector3 CGameCamera::GetOrbitEye(const Vector3& centre, float d) const
{
    // The backward direction is -Z turned by the yaw. The pitch axis is perpendicular to it and to
    // the vertical, so the pitch tilts the direction within its vertical plane. Normalising makes
    // d the exact distance from the centre.
    Matrix4x4 yaw;
    yaw.SetRotationEuler({0.0f, fYaw, 0.0f});
    const Vector3 forward{0.0f, 0.0f, -1.0f};
    Vector3 back;
    TransformPoint(&back, &forward, &yaw);
    const Vector3 axis = back.Cross({0.0f, -1.0f, 0.0f});
    Matrix4x4 pitch;
    pitch.SetRotationAxisAngle(axis, fPitch);
    TransformPointSelf(&back, &pitch);
    back.Normalize();
    return centre + back * d;
}

void CGameCamera::SetOrbitView(const Vector3& eye, const Vector3& centre)
{
    SetView(eye, centre, {0.0f, 1.0f, 0.0f});
    // The projection is rebuilt with every view, so a changed view range reaches the far plane on
    // the next rebuild.
    SetProjection(kFov, kAspect, kNear, FarPlane());
}

void CGameCamera::ApplyInput()
{
    // Zoom in wins when both zoom inputs are down in the same frame.
    if (QuorInput::g_Zoomin_Down != 0)
        Zoom(1);
    else if (QuorInput::g_Zoomout_Down != 0)
        Zoom(0);

    const bool freeMouse = !MouseOnFrame();
    // Plain A and D steer only while chat is not locked and no edit box is being typed in. With
    // Alt held they steer regardless.
    const bool letterKeys = g_LocalPlayer.bChatLock == 0 && !EditBoxEdited();
    const bool alt = KeyHeld(VK_MENU);
    const int mouseX = QuorInput::g_ptMouse.x;
    const float turn = QuorGameEngine::g_fFrameScale * kTurnStep;
    // Left wins over right when both are asked for. The mouse-edge test (x below 10 or above 1014)
    // and the pan inputs count only when the mouse is not over an interface frame.
    if ((freeMouse && mouseX < kLeftEdge) || (freeMouse && QuorInput::g_Pan_Left_Down != 0) || (alt && KeyHeld('A')) ||
        (letterKeys && KeyHeld('A'))) {
        if (g_nCursorKind != CURSOR_TURN_LEFT)
            SetCursorKind(CURSOR_TURN_LEFT);
        fYaw -= turn;
        bDirty = 1;
    } else if ((freeMouse && mouseX > kRightEdge) || (freeMouse && QuorInput::g_Pan_Right_Down != 0) ||
               (alt && KeyHeld('D')) || (letterKeys && KeyHeld('D'))) {
        if (g_nCursorKind != CURSOR_TURN_RIGHT)
            SetCursorKind(CURSOR_TURN_RIGHT);
        fYaw += turn;
        bDirty = 1;
    } else if (g_nCursorKind == CURSOR_TURN_LEFT || g_nCursorKind == CURSOR_TURN_RIGHT) {
        SetCursorKind(CURSOR_GENERAL);
    }
}

int CGameCamera::Update()
{
    // While the camera is locked, input is skipped, but easing, the rebuild and the device
    // matrices still run.
    if (g_bCameraLocked == 0)
        ApplyInput();

    const float frameScale = QuorGameEngine::g_fFrameScale;
    if (fPitch != fTargetPitch) {
        fPitch = EaseToward(fPitch, fTargetPitch, frameScale * kPitchEaseStep);
        bDirty = 1;
    }

    const CCharacter* own = OwnCharacterObject();
    // The orbit centre is 4 above the own character. Without one, the centre is the origin and
    // serves only the easing.
    const Vector3 centre = own != nullptr ? own->vPos + Vector3{0.0f, kCentreHeight, 0.0f} : Vector3{};
    if (fDistance != fTargetDistance) {
        // Example at frame scale 1: going from 15 toward 20, the distance passes 15.75, 16.5 and
        // so on, and reaches 20 on the seventh frame.
        const float candidate = EaseToward(fDistance, fTargetDistance, frameScale * kDistanceEaseStep);
        if (own == nullptr) {
            fDistance = candidate;
        } else {
            // Never zoom out into a slope.
            const Vector3 eye = GetOrbitEye(centre, candidate);
            // A candidate eye below the terrain is refused and fDistance stays as it was. bDirty
            // is still set, so the view is rebuilt and the next frame tries the same step again.
            if (TerrainHeight(eye) <= eye.y)
                fDistance = candidate;
        }
        bDirty = 1;
    }

    // Without an own character bDirty stays set, so the view is built on the first frame one
    // exists.
    if (bDirty != 0 && own != nullptr) {
        Vector3 eye = GetOrbitEye(centre, fDistance);
        const Vector3 direction = (eye - centre).GetNormal();
        // The eye moves inward along the same ray in steps of 0.1. It stops once it is
        // g_fCameraClearance above the terrain, or once the distance falls to the clearance.
        // fTargetDistance is not touched.
        if (fDistance > g_fCameraClearance) {
            // kept: the pulled-in distance stays until the next zoom eases it out again.
            while (TerrainHeight(eye) + g_fCameraClearance > eye.y) {
                fDistance -= kPullInStep;
                eye = centre + direction * fDistance;
                if (fDistance <= g_fCameraClearance)
                    break;
            }
        }
        SetOrbitView(eye, centre);
        bDirty = 0;
    }

    // Orbiting a fixed target replaces the view built above on every frame, using the same yaw,
    // pitch and distance.
    if (bOrbitTarget != 0) {
        const Vector3 target = m_vTarget;
        SetOrbitView(GetOrbitEye(target, fDistance), target);
    }

    // Whatever view and projection the base camera holds go to the device every frame, even when
    // nothing was rebuilt. Without a device this step is skipped.
    if (IDirect3DDevice9* device = QuorGameEngine::g_pDirect3DDevice; device != nullptr) {
        const D3DMATRIX view = ToDevice(m_matView);
        const D3DMATRIX projection = ToDevice(m_matProj);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
    }
    return 1;
}

int ApplyViewRange(int viewRange)
{
    g_MapRenderInfo.wViewRange = static_cast<WORD>(viewRange);
    // The far plane follows the view range at the next rebuild.
    g_GameCamera.bDirty = 1;
    return g_MapManager.Update();
}
