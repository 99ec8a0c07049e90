// One frame on the engine's device in a window: a box lit by the global light 0 as the light
// manager sets it, seen through a CCamera whose matrices go to the device. The frame is saved
// as a PNG next to the build for a person to look at.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/Light.h"
#include "d3d9/D3D9.h"
#include "win32/Window.h"

namespace {

using QuorGameEngine::CCamera;
using QuorGameEngine::Matrix4x4;
using QuorGameEngine::Vector3;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr DWORD kBackground = 0xFF203040;
constexpr float kPi = 3.14159274f;

struct Releaser {
    void operator()(IDirect3DUnknown* object) const
    {
        if (object != nullptr) {
            object->Release();
        }
    }
};
using SurfacePtr = std::unique_ptr<IDirect3DSurface9, Releaser>;

struct WindowCloser {
    void operator()(HWND window) const { DestroyWindow(window); }
};
using WindowPtr = std::unique_ptr<std::remove_pointer_t<HWND>, WindowCloser>;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct NormalVertex {
    float x, y, z;
    float nx, ny, nz;
};
constexpr DWORD kNormalVertexFVF = D3DFVF_XYZ | D3DFVF_NORMAL;

LRESULT FrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

D3DMATRIX ToDevice(const Matrix4x4& m)
{
    D3DMATRIX d{};
    static_assert(sizeof(d) == sizeof(m.m));
    std::memcpy(&d, m.m, sizeof(d));
    return d;
}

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
    void SetUp() override
    {
        QuorGameEngine::BuildSinTable();
        m_savedInfo = QuorGameEngine::g_EngineInfo;
        m_savedCamera = QuorGameEngine::g_pCurrentCamera;

        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = FrameWindowProc;
        windowClass.lpszClassName = "CameraLitBox";
        RegisterClassA(&windowClass);
        m_window.reset(CreateWindowExA(0, "CameraLitBox", "lit box", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                                       nullptr, nullptr));
        ASSERT_TRUE(m_window);
        QuorGameEngine::g_EngineInfo.hWnd = m_window.get();
        QuorGameEngine::g_EngineInfo.wWidth = kWidth;
        QuorGameEngine::g_EngineInfo.wHeight = kHeight;
        ASSERT_EQ(QuorGameEngine::Initialize3DDevice(m_window.get(), 0, kWidth, kHeight, 0), 1);
        m_deviceMade = true;
    }
    void TearDown() override
    {
        if (m_deviceMade) {
            QuorGameEngine::Uninitialize3DDevice();
        }
        QuorGameEngine::g_pCurrentCamera = m_savedCamera;
        QuorGameEngine::g_EngineInfo = m_savedInfo;
        m_window.reset();
    }

    // Reads the back buffer (blue, green, red, unused in memory) as RGB rows.
    static std::vector<unsigned char> Capture()
    {
        std::vector<unsigned char> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
        IDirect3DSurface9* raw = nullptr;
        EXPECT_EQ(QuorGameEngine::g_pDirect3DDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &raw), D3D_OK);
        SurfacePtr surface(raw);
        if (!surface) {
            return rgb;
        }
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (int y = 0; y < kHeight; ++y) {
            const auto* row =
                static_cast<const unsigned char*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
            for (int x = 0; x < kWidth; ++x) {
                unsigned char* o = &rgb[(static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3];
                o[0] = row[x * 4 + 2];
                o[1] = row[x * 4 + 1];
                o[2] = row[x * 4 + 0];
            }
        }
        EXPECT_EQ(surface->UnlockRect(), D3D_OK);
        return rgb;
    }

    WindowPtr m_window;

private:
    bool m_deviceMade = false;
    sQuorGameEngine_CreateInfo m_savedInfo{};
    CCamera* m_savedCamera = nullptr;
};

void ExpectColour(const Rgb& actual, const Rgb& expected, int tolerance, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what << ": red";
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what << ": green";
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what << ": blue";
}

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

    const std::vector<unsigned char> rgb = Capture();
    const std::string path = std::string(QUOR_BINARY_DIR) + "/camera_lit_box.png";
    EXPECT_NE(stbi_write_png(path.c_str(), kWidth, kHeight, 3, rgb.data(), kWidth * 3), 0);
    EXPECT_EQ(QuorGameEngine::PresentScene(), 1);

    const auto pixelAt = [&rgb](const Vector3& screen) {
        const auto x = static_cast<std::size_t>(std::lround(screen.x));
        const auto y = static_cast<std::size_t>(std::lround(screen.y));
        const unsigned char* p = &rgb[(y * kWidth + x) * 3];
        return Rgb{p[0], p[1], p[2]};
    };
    // Light 0 shines along (1, -1, 1) / sqrt(3): a face with normal n gets the material's
    // diffuse x max(0, n . (-1, 1, -1) / sqrt(3)), which is 1/sqrt(3) for +y and -z, 0 for +x.
    const float lit = 1.0f / std::sqrt(3.0f);
    const Rgb litColour{static_cast<int>(std::lround(0.8f * lit * 255.0f)),
                        static_cast<int>(std::lround(0.6f * lit * 255.0f)),
                        static_cast<int>(std::lround(0.4f * lit * 255.0f))};
    // The face centres land where the camera's own WorldToScreen puts them.
    const Rgb background{0x20, 0x30, 0x40};
    ExpectColour(pixelAt(camera.WorldToScreen({0, 1, 0})), litColour, 3, "top face");
    ExpectColour(pixelAt(camera.WorldToScreen({0, 0, -1})), litColour, 3, "front face");
    ExpectColour(pixelAt(camera.WorldToScreen({1, 0, 0})), Rgb{0, 0, 0}, 3, "side face in shadow");
    ExpectColour(pixelAt({5, 5, 0}), background, 0, "corner");
    // Just past the +x face's far edge the background shows.
    ExpectColour(pixelAt(camera.WorldToScreen({1.3f, 0, 1.3f})), background, 0, "beside the box");
}

} // namespace
