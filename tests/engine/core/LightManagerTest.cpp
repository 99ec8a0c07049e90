// The light manager on the recording device: which lights are switched off, set and enabled,
// and in which order.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <vector>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/Light.h"
#include "d3d9/RecordingDevice.h"

namespace {

using QuorGameEngine::CCamera;
using QuorGameEngine::Light::CLight;
using QuorGameEngine::Light::CLightManager;

// Pi as a float, used for the pi / 2 field of view.
constexpr float kPi = 3.14159274f;

// One device call as the tests expect it: LightEnable(index, on) or SetLight(index).
struct LightCall {
    D3DCall call;
    DWORD index;
    // Only LightEnable carries a flag. SetLight entries keep 0 here so the defaulted == can
    // compare whole records.
    DWORD enable;

    friend bool operator==(const LightCall&, const LightCall&) = default;
};

// gtest uses this overload to print LightCall values when two vectors differ.
void PrintTo(const LightCall& c, std::ostream* os)
{
    *os << (c.call == D3DCall::SetLight ? "SetLight(" : "LightEnable(") << c.index;
    if (c.call == D3DCall::LightEnable) {
        *os << ", " << c.enable;
    }
    *os << ")";
}

LightCall Off(DWORD index)
{
    return {D3DCall::LightEnable, index, FALSE};
}
LightCall On(DWORD index)
{
    return {D3DCall::LightEnable, index, TRUE};
}
LightCall Set(DWORD index)
{
    return {D3DCall::SetLight, index, 0};
}

// A camera at the origin looking along +z with a field of view of pi/2 and aspect 1: a point
// is inside when |x| < z, |y| < z and it lies between the near plane (z above 100/199, as
// the frustum's planes put it) and the far plane at z = 100.
class LightManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QuorGameEngine::BuildSinTable();
        // Saves the engine's device and current camera globals before pointing them at this
        // fixture's recorder and camera, so TearDown can put the old values back.
        m_savedDevice = QuorGameEngine::g_pDirect3DDevice;
        m_savedCamera = QuorGameEngine::g_pCurrentCamera;
        QuorGameEngine::g_pDirect3DDevice = &m_device;
        m_camera.SetView({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
        m_camera.SetProjection(kPi / 2, 1.0f, 1.0f, 100.0f);
        QuorGameEngine::g_pCurrentCamera = &m_camera;
    }
    void TearDown() override
    {
        QuorGameEngine::g_pDirect3DDevice = m_savedDevice;
        QuorGameEngine::g_pCurrentCamera = m_savedCamera;
    }

    // Each light takes the next index from CreateLight. Diffuse red is index / 10, so a light read
    // back from the device can be traced to its record: light 2 gives 0.2.
    CLight* AddLight(D3DLIGHTTYPE type, int enabled, float x, float y, float z)
    {
        CLight* light = m_lights.CreateLight();
        light->m_bEnabled = enabled;
        light->m_Light.Type = type;
        light->m_Light.Position = {x, y, z};
        light->m_Light.Diffuse = {static_cast<float>(light->m_nIndex) / 10.0f, 0.5f, 0.25f, 1.0f};
        return light;
    }

    // Keeps only SetLight and LightEnable calls, in the order they were recorded. The index comes
    // from the first argument and the flag from the second.
    std::vector<LightCall> LightCalls() const
    {
        std::vector<LightCall> calls;
        for (const RecordedCall& c : m_device.Calls()) {
            if (c.call == D3DCall::SetLight || c.call == D3DCall::LightEnable) {
                calls.push_back({c.call, c.args[0], c.call == D3DCall::LightEnable ? c.args[1] : 0});
            }
        }
        return calls;
    }

    RecordingDevice m_device;
    CCamera m_camera;
    // A fresh manager for each test, already holding the global light at index 0.
    CLightManager m_lights;

private:
    IDirect3DDevice9* m_savedDevice = nullptr;
    CCamera* m_savedCamera = nullptr;
};

TEST_F(LightManagerTest, SelectsDirectionalLightsAndPointLightsInTheFrustum)
{
    AddLight(D3DLIGHT_POINT, 1, 0, 0, 50); // 1: inside
    AddLight(D3DLIGHT_POINT, 1, 0, 0, 150); // 2: beyond the far plane
    AddLight(D3DLIGHT_POINT, 0, 0, 0, 50); // 3: inside but disabled
    AddLight(D3DLIGHT_SPOT, 1, 0, 0, 50); // 4: spot lights are never selected
    AddLight(D3DLIGHT_DIRECTIONAL, 0, 0, 0, 0); // 5: disabled directional
    AddLight(D3DLIGHT_POINT, 1, 10.05f, 0, 10); // 6: just outside the right plane
    AddLight(D3DLIGHT_POINT, 1, 9.95f, 0, 10); // 7: just inside it
    AddLight(D3DLIGHT_DIRECTIONAL, 1, 0, 0, -500); // 8: directional, wherever it is
    AddLight(D3DLIGHT_POINT, 1, 0, 0, -5); // 9: behind the camera

    // PrepareRender first switches off every index: the global light plus the nine created ones, 0
    // to 9.
    EXPECT_EQ(m_lights.PrepareRender(), 1);
    std::vector<LightCall> expected;
    for (DWORD i = 0; i < 10; ++i) {
        expected.push_back(Off(i));
    }
    EXPECT_EQ(LightCalls(), expected);

    m_device.ClearCalls();
    EXPECT_EQ(m_lights.Render(), 1);
    // Render then sets and enables each selected light in index order. These are the global
    // directional light 0, light 1 ahead, light 7 at x 9.95 < z 10, and directional light 8. Light
    // 6 at 10.05 > 10, light 9 behind the camera, far light 2 and the disabled and spot lights
    // stay off.
    expected = {Set(0), On(0), Set(1), On(1), Set(7), On(7), Set(8), On(8)};
    EXPECT_EQ(LightCalls(), expected);
}

TEST_F(LightManagerTest, DeviceLightTableIsSparseAndHoldsTheRecords)
{
    // Light 1 at z 500 lies beyond the far plane at 100.
    AddLight(D3DLIGHT_POINT, 1, 0, 0, 500); // 1: out of view this frame
    CLight* seen = AddLight(D3DLIGHT_POINT, 1, 1, 1, 20);
    seen->m_Light.Range = 12.0f;
    seen->m_Light.Attenuation1 = 0.5f;

    m_lights.PrepareRender();
    m_lights.Render();

    // Preset to TRUE, so reading FALSE shows that the device entry was written.
    BOOL enabled = TRUE;
    ASSERT_EQ(m_device.GetLightEnable(1, &enabled), D3D_OK);
    EXPECT_EQ(enabled, FALSE) << "light 1 switched off, not set";
    ASSERT_EQ(m_device.GetLightEnable(2, &enabled), D3D_OK);
    EXPECT_EQ(enabled, TRUE);

    D3DLIGHT9 onDevice{};
    ASSERT_EQ(m_device.GetLight(2, &onDevice), D3D_OK);
    EXPECT_EQ(onDevice.Type, D3DLIGHT_POINT);
    EXPECT_EQ(onDevice.Position.x, 1.0f);
    EXPECT_EQ(onDevice.Position.z, 20.0f);
    EXPECT_EQ(onDevice.Range, 12.0f);
    EXPECT_EQ(onDevice.Attenuation1, 0.5f);
    // 0.2 is index 2 / 10 from AddLight, which shows the device holds this light's own record.
    EXPECT_EQ(onDevice.Diffuse.r, 0.2f);
    ASSERT_EQ(m_device.GetLight(0, &onDevice), D3D_OK);
    EXPECT_EQ(onDevice.Type, D3DLIGHT_DIRECTIONAL);
}

TEST_F(LightManagerTest, WithoutACameraNothingIsSelectedOrSwitched)
{
    AddLight(D3DLIGHT_POINT, 1, 0, 0, 50);
    // A frame with the camera selects two lights ...
    m_lights.PrepareRender();
    // The camera is removed after the first PrepareRender, so the second frame runs without one.
    QuorGameEngine::g_pCurrentCamera = nullptr;
    m_device.ClearCalls();
    // ... the next without one first empties that selection.
    EXPECT_EQ(m_lights.PrepareRender(), 1);
    EXPECT_EQ(m_lights.Render(), 1);
    EXPECT_TRUE(LightCalls().empty());
}

TEST_F(LightManagerTest, SelectionFollowsTheCameraFromFrameToFrame)
{
    AddLight(D3DLIGHT_POINT, 1, 0, 0, 50); // 1: ahead of the first view
    AddLight(D3DLIGHT_POINT, 1, 0, 0, -50); // 2: ahead once the camera turns round
    m_lights.PrepareRender();
    m_lights.Render();

    m_camera.SetView({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
    m_device.ClearCalls();
    m_lights.PrepareRender();
    m_lights.Render();
    // The second frame switches off all three indices, then sets only the global light and light
    // 2, which is now ahead; light 1 is not enabled again.
    const std::vector<LightCall> expected = {Off(0), Off(1), Off(2), Set(0), On(0), Set(2), On(2)};
    EXPECT_EQ(LightCalls(), expected);
}

TEST_F(LightManagerTest, DisablingTheGlobalLightTakesItOut)
{
    // With the global light disabled, only the created directional light, index 1, is set and
    // enabled.
    m_lights.GetGlobalLight()->m_bEnabled = 0;
    AddLight(D3DLIGHT_DIRECTIONAL, 1, 0, 0, 0);
    m_lights.PrepareRender();
    m_device.ClearCalls();
    m_lights.Render();
    const std::vector<LightCall> expected = {Set(1), On(1)};
    EXPECT_EQ(LightCalls(), expected);
}

TEST(LightManager, GlobalLightIsLightZero)
{
    CLightManager lights;
    // A new manager and the engine's own g_LightManager must both hold this same global light.
    for (CLight* light : {lights.GetGlobalLight(), QuorGameEngine::Light::g_LightManager.GetGlobalLight()}) {
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->m_nIndex, 0);
        EXPECT_EQ(light->m_bEnabled, 1);
        const D3DLIGHT9& l = light->m_Light;
        EXPECT_EQ(l.Type, D3DLIGHT_DIRECTIONAL);
        EXPECT_EQ(l.Diffuse.r, 1.0f);
        EXPECT_EQ(l.Diffuse.g, 1.0f);
        EXPECT_EQ(l.Diffuse.b, 1.0f);
        EXPECT_EQ(l.Diffuse.a, 1.0f);
        for (const D3DCOLORVALUE& zero : {l.Ambient, l.Specular}) {
            EXPECT_EQ(zero.r, 0.0f);
            EXPECT_EQ(zero.g, 0.0f);
            EXPECT_EQ(zero.b, 0.0f);
            EXPECT_EQ(zero.a, 0.0f);
        }
        // (1, -1, 1) / sqrt(3)
        const float third = 0.57735027f;
        EXPECT_NEAR(l.Direction.x, third, 1e-6f);
        EXPECT_NEAR(l.Direction.y, -third, 1e-6f);
        EXPECT_NEAR(l.Direction.z, third, 1e-6f);
        EXPECT_EQ(l.Position.x, 0.0f);
        EXPECT_FLOAT_EQ(l.Range, 1.8446743e19f);
    }
}

TEST(LightManager, LightsAreNumberedInCreationOrder)
{
    CLightManager lights;
    CLight* first = lights.CreateLight();
    CLight* second = lights.CreateLight();
    // Created lights are numbered from 1, and each starts with a zeroed, disabled record.
    EXPECT_EQ(first->m_nIndex, 1);
    EXPECT_EQ(second->m_nIndex, 2);
    EXPECT_EQ(second->m_bEnabled, 0);
    EXPECT_EQ(second->m_Light.Type, 0U);
    EXPECT_EQ(second->m_Light.Range, 0.0f);
    EXPECT_EQ(lights.GetGlobalLight()->m_nIndex, 0);

    // Release drops the global light as well, and numbering starts again from 0.
    EXPECT_EQ(lights.Release(), 1);
    EXPECT_EQ(lights.GetGlobalLight(), nullptr);
    EXPECT_EQ(lights.CreateLight()->m_nIndex, 0);
}

TEST(LightManager, IsARenderObjectOfTypeFour)
{
    CLightManager lights;
    QuorGameEngine::CRenderObject& object = lights;
    // The render type reads 0 until SetRenderType sets it to 4. The manager reports itself as not
    // visible but valid.
    EXPECT_EQ(object.GetRenderType(), 0);
    object.SetRenderType();
    EXPECT_EQ(object.GetRenderType(), 4);
    EXPECT_EQ(object.IsVisible(), 0);
    EXPECT_EQ(object.IsValid(), 1);
}

} // namespace
