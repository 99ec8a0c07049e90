// One frame on the engine's device in a window: a box lit by the global light 0 as the light
// manager sets it, seen through a CCamera whose matrices go to the device. The frame is saved
// as a PNG next to the build for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngineFrame.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Light.h"
#include "d3d9/D3D9.h"

namespace {

using QuorGameEngine::CCamera;
using QuorGameEngine::Matrix4x4;
using QuorGameEngine::Vector3;
using quortest::Rgb;
using quortest::ToDevice;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr DWORD kBackground = 0xFF203040;
constexpr float kPi = 3.14159274f;

struct NormalVertex {
    float x, y, z;
    float nx, ny, nz;
};
constexpr DWORD kNormalVertexFVF = D3DFVF_XYZ | D3DFVF_NORMAL;

// The cube from (-1, -1, -1) to (1, 1, 1), two triangles per face, each face with its normal.
std::vector<NormalVertex> UnitBox()
{
    struct Face {
        Vector3 normal, u, v;
    };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    std::vector<NormalVertex> vertices;
    for (const Face& f : faces) {
        const Vector3 corners[4] = {f.normal - f.u - f.v, f.normal + f.u - f.v, f.normal + f.u + f.v,
                                    f.normal - f.u + f.v};
        for (const int i : {0, 1, 2, 0, 2, 3}) {
            const Vector3& p = corners[i];
            vertices.push_back({p.x, p.y, p.z, f.normal.x, f.normal.y, f.normal.z});
        }
    }
    return vertices;
}

// The engine's own device on a 1024 x 768 window, made and released the engine's way.
class LitBoxFrame : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(m_frame.Open("CameraLitBox", kWidth, kHeight)); }

    quortest::EngineFrameDevice m_frame;
};

TEST_F(LitBoxFrame, BoxUnderTheGlobalLight)
{
    // Seen from (4, 3, -5): the faces +x, +y and -z face the camera. The up vector is a unit
    // vector square to the line of sight, (0, 50, 0) - 3 (4, 3, -5) scaled to length 1, so that
    // the view is a pure rotation and the shading follows the plain lighting formula.
    CCamera camera;
    const float upLength = std::sqrt(2050.0f);
    camera.SetView({4, 3, -5}, {0, 0, 0}, {-12 / upLength, 41 / upLength, 15 / upLength});
    camera.SetProjection(kPi / 4, 0.75f, 1.0f, 100.0f);
    QuorGameEngine::g_pCurrentCamera = &camera;

    IDirect3DDevice9* d = QuorGameEngine::g_pDirect3DDevice;
    const D3DMATRIX view = ToDevice(camera.m_matView);
    const D3DMATRIX projection = ToDevice(camera.m_matProj);
    const D3DMATRIX world = ToDevice(Matrix4x4());
    ASSERT_EQ(QuorGameEngine::ClearScene(kBackground), 1);
    ASSERT_EQ(QuorGameEngine::BeginScene(), 1);
    d->SetTransform(D3DTS_WORLD, &world);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    d->SetRenderState(D3DRS_AMBIENT, 0);
    D3DMATERIAL9 material{};
    material.Diffuse = {0.8f, 0.6f, 0.4f, 1.0f};
    d->SetMaterial(&material);

    auto& lights = QuorGameEngine::Light::g_LightManager;
    EXPECT_EQ(lights.PrepareRender(), 1);
    EXPECT_EQ(lights.Render(), 1);

    const std::vector<NormalVertex> box = UnitBox();
    ASSERT_EQ(d->SetFVF(kNormalVertexFVF), D3D_OK);
    ASSERT_EQ(
        d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(box.size() / 3), box.data(), sizeof(NormalVertex)),
        D3D_OK);
    EXPECT_EQ(camera.IsUpdate(), 1);
    ASSERT_EQ(QuorGameEngine::EndScene(), 1);
    EXPECT_EQ(camera.IsUpdate(), 0) << "the scene end clears the current camera's flag";

    const quortest::FrameImage frame = m_frame.ReadBack();
    EXPECT_TRUE(frame.SavePng(quortest::BuildFolderFile("camera_lit_box.png")));
    EXPECT_EQ(QuorGameEngine::PresentScene(), 1);

    const auto pixelAt = [&frame](const Vector3& screen) { return frame.PixelNear(screen.x, screen.y); };
    // Light 0 shines along (1, -1, 1) / sqrt(3): a face with normal n gets the material's
    // diffuse x max(0, n . (-1, 1, -1) / sqrt(3)), which is 1/sqrt(3) for +y and -z, 0 for +x.
    const float lit = 1.0f / std::sqrt(3.0f);
    const Rgb litColour{static_cast<int>(std::lround(0.8f * lit * 255.0f)),
                        static_cast<int>(std::lround(0.6f * lit * 255.0f)),
                        static_cast<int>(std::lround(0.4f * lit * 255.0f))};
    // The face centres land where the camera's own WorldToScreen puts them.
    const Rgb background{0x20, 0x30, 0x40};
    quortest::ExpectColourNear(pixelAt(camera.WorldToScreen({0, 1, 0})), litColour, 3, "top face");
    quortest::ExpectColourNear(pixelAt(camera.WorldToScreen({0, 0, -1})), litColour, 3, "front face");
    quortest::ExpectColourNear(pixelAt(camera.WorldToScreen({1, 0, 0})), Rgb{0, 0, 0}, 3, "side face in shadow");
    quortest::ExpectColourNear(pixelAt({5, 5, 0}), background, 0, "corner");
    // Just past the +x face's far edge the background shows.
    quortest::ExpectColourNear(pixelAt(camera.WorldToScreen({1.3f, 0, 1.3f})), background, 0, "beside the box");
}

} // namespace
