// World points to screen pixels and back.
#include "CameraFixture.h"

#include "QuorGameEngine/QuorInput.h"

namespace CameraTest {
namespace {

struct ScreenCase {
    const char* name;
    Vector3 world;
    Vector3 screen; // x, y in pixels, z the view-space depth
};

// Screen x = 400 + 400 x 0.75 vx / vz, screen y = 300 - 300 vy / vz, worked by hand from the
// view space coordinates (3 - z, y - 2, x - 5).
const ScreenCase kPerspectiveCases[] = {
    {"straight ahead", {15, 2, 3}, {400, 300, 10}},
    {"up and to the right", {9, 3, 1}, {550, 225, 4}},
    {"down and to the left", {13, 0, 7}, {250, 375, 8}},
    {"far corner", {105, 77, -97}, {700, 75, 100}},
};

TEST_F(CameraFixture, WorldToScreenOfKnownPoints)
{
    for (const ScreenCase& c : kPerspectiveCases) {
        ExpectNear(m_camera.WorldToScreen(c.world), c.screen, 1e-3f, c.name);
    }
}

TEST_F(CameraFixture, PointsBehindTheCameraGetANegativeDepth)
{
    ExpectNear(m_camera.WorldToScreen({1, 2, 3}), {400, 300, -4}, 1e-3f, "behind on the axis");
    // kept: the division by a negative depth mirrors the point through the screen centre
    ExpectNear(m_camera.WorldToScreen({1, 3, 1}), {250, 375, -4}, 1e-3f, "behind, up and right");
}

TEST_F(CameraFixture, ScreenToWorldOfKnownPixels)
{
    // Perspective depth = t x far: t 0.04 lies at depth 4, t 0.5 at 50.
    ExpectNear(m_camera.ScreenToWorld({400, 300, 0.5f}), {55, 2, 3}, 1e-3f, "centre at half depth");
    ExpectNear(m_camera.ScreenToWorld({550, 225, 0.04f}), {9, 3, 1}, 1e-4f, "up and to the right");
    ExpectNear(m_camera.ScreenToWorld({250, 375, 0.08f}), {13, 0, 7}, 1e-4f, "down and to the left");
    // t 0 gives depth 0: every pixel meets at the eye.
    ExpectNear(m_camera.ScreenToWorld({0, 0, 0}), {5, 2, 3}, 1e-5f, "t 0");
}

TEST_F(CameraFixture, RoundTripsThroughTheScreen)
{
    for (const ScreenCase& c : kPerspectiveCases) {
        const Vector3 screen = m_camera.WorldToScreen(c.world);
        const Vector3 back = m_camera.ScreenToWorld({screen.x, screen.y, screen.z / kFar});
        ExpectNear(back, c.world, 2e-3f, c.name);
    }
    // Pixels to the world and back, on a camera that looks down at a slant.
    m_camera.SetView({10, 20, -30}, {40, 0, -60}, {0, 1, 0});
    const Vector3 pixels[] = {{0, 0, 0.25f}, {799, 599, 0.9f}, {123, 456, 0.01f}, {400, 300, 1}};
    for (const Vector3& p : pixels) {
        const Vector3 world = m_camera.ScreenToWorld(p);
        const Vector3 screen = m_camera.WorldToScreen(world);
        ExpectNear(screen, {p.x, p.y, p.z * kFar}, 5e-3f, "slanted camera");
    }
}

TEST_F(CameraFixture, ScreenSizeComesFromTheEngineInfo)
{
    SetScreen(1024, 768);
    // Screen x = 512 + 512 x 0.375, screen y = 384 - 384 x 0.25.
    ExpectNear(m_camera.WorldToScreen({9, 3, 1}), {704, 288, 4}, 1e-3f, "1024 x 768");
    ExpectNear(m_camera.ScreenToWorld({704, 288, 0.04f}), {9, 3, 1}, 1e-4f, "1024 x 768 back");
}

TEST_F(CameraFixture, OnlyM11M22AndM34OfTheProjectionCount)
{
    // Changing near and far (m33, m43) leaves the screen position alone.
    const Vector3 before = m_camera.WorldToScreen({9, 3, 1});
    m_camera.m_matProj.m[2][2] = 7.0f;
    m_camera.m_matProj.m[3][2] = -3.0f;
    EXPECT_EQ(m_camera.WorldToScreen({9, 3, 1}), before);
}

TEST_F(CameraFixture, OrthographicProjectionDoesNotDivideByDepth)
{
    // 20 x 15 units: m11 = 0.1, m22 = 2/15, m34 = 0; near 1 and far 100 stay from SetProjection.
    m_camera.m_matProj.SetProjectionMatrix_Orthgonal(20, 15, kNear, kFar);
    // View (2, 1, 4): x = 0.2 -> 400 + 80; y = 2/15 -> 300 - 40.
    ExpectNear(m_camera.WorldToScreen({9, 3, 1}), {480, 260, 4}, 1e-3f, "near point");
    ExpectNear(m_camera.WorldToScreen({85, 3, 1}), {480, 260, 80}, 1e-3f, "same offset further away");
    // Back: x = 0.2 / 0.1 = 2, y = 1, depth = near + (far - near) x 0.5 = 50.5.
    ExpectNear(m_camera.ScreenToWorld({480, 260, 0.5f}), {55.5f, 3, 1}, 1e-3f, "half depth");
    ExpectNear(m_camera.ScreenToWorld({480, 260, 0}), {6, 3, 1}, 1e-4f, "near plane");
}

TEST_F(CameraFixture, CursorWorldUsesThisFramesMouse)
{
    namespace QI = QuorGameEngine::QuorInput;
    const QuorGameEngine::sPoint saved = QI::g_ptMouse;
    QI::g_ptMouse = {550, 225};
    ExpectNear(m_camera.GetCursorWorld(0.04f), {9, 3, 1}, 1e-4f, "mouse at (550, 225)");
    QI::g_ptMouse = {400, 300};
    ExpectNear(m_camera.GetCursorWorld(1.0f), {105, 2, 3}, 1e-2f, "mouse at the centre, far");
    QI::g_ptMouse = saved;
}

} // namespace
} // namespace CameraTest
