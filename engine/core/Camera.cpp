// The scene camera.
#include "QuorGameEngine/Camera.h"

#include <cmath>

#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/Sound.h"

namespace QuorGameEngine {

CCamera* g_pCurrentCamera = nullptr;

CCamera::CCamera()
{
    // Frustum planes start at zero; view and projection at identity.
}

CCamera::~CCamera() = default;

// Each flag bit rebuilds its matrix and raises m_bUpdate, but the frustum is rebuilt from view
// times projection on every call, even with no flag set. The result is always 0.
int CCamera::UpdateCamera(std::uint32_t flags)
{
    if ((flags & kUpdateView) != 0) {
        m_matView.SetViewMatrix(m_vEye, m_vTarget, m_vUp);
        m_bUpdate = 1;
    }
    if ((flags & kUpdateProjection) != 0) {
        m_matProj.SetProjectionMatrix(m_fFov, m_fAspect, m_fNear, m_fFar);
        m_bUpdate = 1;
    }
    m_Frustum.Set(m_matView * m_matProj);
    return 0;
}

// m_bUpdate is only ever raised in this file; nothing here lowers it.
int CCamera::IsUpdate()
{
    return m_bUpdate;
}

void CCamera::SetProjection(float fov, float aspect, float zNear, float zFar)
{
    m_fFov = fov;
    m_fAspect = aspect;
    m_fNear = zNear;
    m_fFar = zFar;
    UpdateCamera(kUpdateProjection);
}

void CCamera::SetView(Vector3 eye, Vector3 target, Vector3 up)
{
    m_vEye = eye;
    m_vTarget = target;
    m_vUp = up;
    UpdateCamera(kUpdateView);
}

// Camera-space x and y are scaled by the projection's diagonal, and divided by camera depth only
// when m[2][3] is nonzero, that is for perspective. The result maps -1..1 onto the screen, y
// flipped: width 800 and x 0.5 give 400 + 200 = 600. The returned z is camera-space depth; a point
// at depth 0 under perspective yields infinities or NaN.
Vector3 CCamera::WorldToScreen(Vector3 world) const
{
    const float halfWidth = static_cast<float>(g_EngineInfo.wWidth) / 2.0f;
    const float halfHeight = static_cast<float>(g_EngineInfo.wHeight) / 2.0f;
    Vector3 v = world;
    TransformCoord(v, m_matView);
    float x = v.x * m_matProj.m[0][0];
    float y = v.y * m_matProj.m[1][1];
    if (m_matProj.m[2][3] != 0.0f) {
        x /= v.z;
        y /= v.z;
    }
    return {halfWidth + x * halfWidth, halfHeight - y * halfHeight, v.z};
}

// t picks a depth between the planes: for orthographic projection t 0 gives near, t 1 gives far.
// The perspective branch computes (far - near) * t * m[2][2], the distance past the near plane
// scaled by m[2][2]; near 1, far 1000, t 0.5 gives 499.5 times that scale.
Vector3 CCamera::ScreenToWorld(Vector3 screen) const
{
    const float halfWidth = static_cast<float>(g_EngineInfo.wWidth) / 2.0f;
    const float halfHeight = static_cast<float>(g_EngineInfo.wHeight) / 2.0f;
    float x = (screen.x - halfWidth) / halfWidth;
    float y = -(screen.y - halfHeight) / halfHeight;
    const float t = screen.z;
    float depth = 0.0f;
    if (m_matProj.m[2][3] == 0.0f) {
        x /= m_matProj.m[0][0];
        y /= m_matProj.m[1][1];
        depth = m_fNear + (m_fFar - m_fNear) * t;
    } else {
        const float m33 = m_matProj.m[2][2];
        depth = (m_fNear + (m_fFar - m_fNear) * t) * m33 - m_fNear * m33;
        x = x * depth / m_matProj.m[0][0];
        y = y * depth / m_matProj.m[1][1];
    }
    Vector3 world(x, y, depth);
    TransformCoord(world, m_matView.GetInverse());
    return world;
}

Vector3 CCamera::GetCursorWorld(float t) const
{
    const sPoint& mouse = QuorInput::g_ptMouse;
    return ScreenToWorld({static_cast<float>(mouse.x), static_cast<float>(mouse.y), t});
}

// The volume pointer is ignored. The screen column is clamped to 0..kPanScreenWidth-1 and divided
// by 4; with the width of 1024 this gives a pan from 0 to 255 (1023 / 4 = 255.75 truncates to
// 255). The result is always 1.
int CCamera::GetSoundEffectVolume(Vector3 position, LONG* /*volume*/, LONG* pan) const
{
    float x = WorldToScreen(position).x;
    // kept: the pan spreads over a fixed width of 1024 whatever the screen size
    constexpr float kRightmost = kPanScreenWidth - 1.0f;
    if (std::isnan(x)) {
        // mended: a sound on the camera's own eye point has no screen column; it plays centred
        x = kPanScreenWidth / 2.0f;
    } else if (x < 0.0f) {
        x = 0.0f;
    } else if (x > kRightmost) {
        x = kRightmost;
    }
    if (pan != nullptr) {
        *pan = static_cast<LONG>(x / 4.0f);
    }
    return 1;
}

// Passes the sound on to the effect list with its arguments reordered and returns its result.
int CCamera::RegSoundEffect(Vector3 position, LONG pan, FSOUND_SAMPLE* sample)
{
    return QuorFX::Add_FX(position, sample, pan);
}

} // namespace QuorGameEngine
