// Building the view, projection and frustum, and the update flag.
#include "CameraFixture.h"

#include <cstdint>
#include <vector>

#include "QuorGameEngine/Direct3DDevice.h"
#include "d3d9/RecordingDevice.h"

namespace CameraTest {
namespace {

using QuorGameEngine::EndScene;
using QuorGameEngine::Frustum;
using QuorGameEngine::g_pCurrentCamera;
using QuorGameEngine::Matrix4x4;

// Compares all sixteen entries exactly, with no tolerance, and names a failing entry one-based, so
// m[2][3] is reported as "m34".
void ExpectSameMatrix(const Matrix4x4& actual, const Matrix4x4& expected, const char* what)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(actual.m[r][c], expected.m[r][c]) << what << " m" << r + 1 << c + 1;
        }
    }
}

// Exact comparison of all six planes. It suits checks where the expected frustum is built from the
// very same matrices, so equal inputs must give bit-equal planes.
void ExpectSameFrustum(const Frustum& actual, const Frustum& expected)
{
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(actual.plane[i].normal, expected.plane[i].normal) << "plane " << i;
        EXPECT_EQ(actual.plane[i].d, expected.plane[i].d) << "plane " << i;
    }
}

// Records the flags it receives and passes them on.
class RecordingCamera : public CCamera {
public:
    // Records the flags before forwarding them, so the order in `received` is the call order. The
    // base still does the real update, so the camera's state stays correct.
    int UpdateCamera(std::uint32_t flags) override
    {
        received.push_back(flags);
        return CCamera::UpdateCamera(flags);
    }
    std::vector<std::uint32_t> received;
};

// A default-constructed camera has identity view and projection, and zero planes, eye, target and
// up.
TEST(CameraConstruction, StartsWithIdentityMatricesAndZeroPlanes)
{
    const CCamera camera;
    ExpectSameMatrix(camera.m_matView, Matrix4x4(), "view");
    ExpectSameMatrix(camera.m_matProj, Matrix4x4(), "projection");
    for (const auto& plane : camera.m_Frustum.plane) {
        EXPECT_EQ(plane.normal, Vector3());
        EXPECT_EQ(plane.d, 0.0f);
    }
    EXPECT_EQ(camera.m_vEye, Vector3());
    EXPECT_EQ(camera.m_vTarget, Vector3());
    EXPECT_EQ(camera.m_vUp, Vector3());
}

TEST_F(CameraFixture, ViewAndProjectionMatchTheHandWorkedMatrices)
{
    // Looking along +x: the view's columns are the camera axes x = (0, 0, -1), y = (0, 1, 0),
    // z = (1, 0, 0), and the fourth row moves the eye (5, 2, 3) to the origin.
    const Matrix4x4 view(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 3, -2, -5, 1);
    ExpectSameMatrix(m_camera.m_matView, view, "view");
    // 100 / 99 is about 1.0101, so m43 = -1 * m33 is about -1.0101. The 2e-6 tolerance allows for
    // float rounding in the camera's own computation.
    const float m33 = kFar / (kFar - kNear);
    const float expected[4][4] = {{0.75f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, m33, 1}, {0, 0, -kNear * m33, 0}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(m_camera.m_matProj.m[r][c], expected[r][c], 2e-6f) << "projection m" << r + 1 << c + 1;
        }
    }
    EXPECT_EQ(m_camera.m_fFov, kPi / 2);
    EXPECT_EQ(m_camera.m_fAspect, 0.75f);
    EXPECT_EQ(m_camera.m_fNear, kNear);
    EXPECT_EQ(m_camera.m_fFar, kFar);
    EXPECT_EQ(m_camera.m_vEye, Vector3(5, 2, 3));
    EXPECT_EQ(m_camera.m_vTarget, Vector3(6, 2, 3));
}

TEST_F(CameraFixture, FrustumIsRebuiltFromViewTimesProjection)
{
    // The expected frustum uses view times projection, in that order, matching the engine's
    // row-vector matrices.
    ExpectSameFrustum(m_camera.m_Frustum, Frustum(m_camera.m_matView * m_camera.m_matProj));
    // Ahead inside the far plane is seen; behind, beyond the far plane or far aside is not.
    EXPECT_TRUE(m_camera.m_Frustum.Visible(Vector3(50, 2, 3)));
    // (0, 2, 3) has view z = -5, behind the eye.
    EXPECT_FALSE(m_camera.m_Frustum.Visible(Vector3(0, 2, 3)));
    // (110, 2, 3) has view z = 105, beyond the far plane.
    EXPECT_FALSE(m_camera.m_Frustum.Visible(Vector3(110, 2, 3)));
    // (15, 2, 30) has view x = -27 and z = 10. Clip x = 0.75 * -27 = -20.25, which lies outside
    // -10..10.
    EXPECT_FALSE(m_camera.m_Frustum.Visible(Vector3(15, 2, 30)));

    // A view change rebuilds it with the projection kept.
    m_camera.SetView({5, 2, 3}, {4, 2, 3}, {0, 1, 0});
    // Now looking along -x, (0, 2, 3) is 5 ahead and (50, 2, 3) is 45 behind.
    ExpectSameFrustum(m_camera.m_Frustum, Frustum(m_camera.m_matView * m_camera.m_matProj));
    EXPECT_TRUE(m_camera.m_Frustum.Visible(Vector3(0, 2, 3)));
    EXPECT_FALSE(m_camera.m_Frustum.Visible(Vector3(50, 2, 3)));
}

// Calls made through a CCamera& reach the override. SetView passes flag 1, SetProjection passes
// flag 2, and the explicit combined call passes 3.
TEST(CameraUpdate, SetViewAndSetProjectionGoThroughTheVirtualTable)
{
    QuorGameEngine::BuildSinTable();
    RecordingCamera camera;
    CCamera& base = camera;
    base.SetView({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    base.SetProjection(kPi / 2, 1.0f, 1.0f, 10.0f);
    base.UpdateCamera(CCamera::kUpdateView | CCamera::kUpdateProjection);
    const std::vector<std::uint32_t> expected = {1, 2, 3};
    EXPECT_EQ(camera.received, expected);
}

TEST(CameraUpdate, UpdateFlagFollowsChangesAndTheSceneEnd)
{
    QuorGameEngine::BuildSinTable();
    CCamera* const saved = g_pCurrentCamera;
    // Both globals are swapped for the test, so EndScene talks to the recording device and the
    // current camera can be chosen. Both are put back at the end.
    IDirect3DDevice9* const savedDevice = QuorGameEngine::g_pDirect3DDevice;
    RecordingDevice device;
    QuorGameEngine::g_pDirect3DDevice = &device;
    CCamera camera;
    // Starts from a cleared flag, so each later check sees only the effect of the step before it.
    camera.m_bUpdate = 0;

    // No flag bits: only the frustum is rebuilt, the camera does not count as moved.
    camera.m_vEye = Vector3(0, 0, -5);
    // With no view bit, the moved eye is not turned into a view matrix. The view stays identity
    // and the call reports 0.
    EXPECT_EQ(camera.UpdateCamera(0), 0);
    EXPECT_EQ(camera.IsUpdate(), 0);
    ExpectSameMatrix(camera.m_matView, Matrix4x4(), "view after flags 0");

    camera.SetView({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    EXPECT_EQ(camera.IsUpdate(), 1);

    // The scene end clears the flag of the current camera only; without one it just ends the scene.
    g_pCurrentCamera = nullptr;
    // EndScene still succeeds with no current camera, and leaves this camera's flag alone.
    EXPECT_EQ(EndScene(), 1);
    EXPECT_EQ(camera.IsUpdate(), 1);
    g_pCurrentCamera = &camera;
    EXPECT_EQ(EndScene(), 1);
    EXPECT_EQ(camera.IsUpdate(), 0);
    // Both EndScene calls reached the device, whether or not a current camera was set.
    EXPECT_EQ(device.Count(D3DCall::EndScene), 2U);

    camera.SetProjection(kPi / 2, 1.0f, 1.0f, 10.0f);
    EXPECT_EQ(camera.IsUpdate(), 1);
    // Restores the saved pointers so later tests see the originals.
    g_pCurrentCamera = saved;
    QuorGameEngine::g_pDirect3DDevice = savedDevice;
}

TEST(CameraUpdate, SetViewNormalisesTheStoredUp)
{
    CCamera camera;
    // An up of (0, 2, 0) is stored as (0, 1, 0). An up of (3, 4, 0) has length 5 and becomes (0.6,
    // 0.8, 0).
    camera.SetView({0, 0, 0}, {0, 0, 1}, {0, 2, 0});
    EXPECT_EQ(camera.m_vUp, Vector3(0, 1, 0));
    camera.SetView({0, 0, 0}, {0, 0, 1}, {3, 4, 0});
    EXPECT_NEAR(camera.m_vUp.GetLength(), 1.0f, 1e-6f);
    EXPECT_NEAR(camera.m_vUp.x, 0.6f, 1e-6f);
    EXPECT_NEAR(camera.m_vUp.y, 0.8f, 1e-6f);
}

TEST_F(CameraFixture, CopiesTakeEveryField)
{
    // Set explicitly, so the check shows the flag is copied rather than relying on whatever the
    // fixture left in it.
    m_camera.m_bUpdate = 1;
    CCamera copy(m_camera);
    CCamera assigned;
    assigned = m_camera;
    // Copy construction and copy assignment must give identical results.
    for (const CCamera* c : {&copy, &assigned}) {
        ExpectSameMatrix(c->m_matView, m_camera.m_matView, "view");
        ExpectSameMatrix(c->m_matProj, m_camera.m_matProj, "projection");
        ExpectSameFrustum(c->m_Frustum, m_camera.m_Frustum);
        EXPECT_EQ(c->m_vEye, m_camera.m_vEye);
        EXPECT_EQ(c->m_vTarget, m_camera.m_vTarget);
        EXPECT_EQ(c->m_vUp, m_camera.m_vUp);
        EXPECT_EQ(c->m_fNear, kNear);
        EXPECT_EQ(c->m_fFar, kFar);
        EXPECT_EQ(c->m_fFov, kPi / 2);
        EXPECT_EQ(c->m_fAspect, 0.75f);
        EXPECT_EQ(c->m_bUpdate, 1);
    }
}

} // namespace
} // namespace CameraTest
