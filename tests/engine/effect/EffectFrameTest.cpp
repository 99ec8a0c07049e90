// Frames on the engine's device in a window: a textured quad drawn first (its texture left
// bound), a fading weapon trail, an additive line particle and the shadow texture of a skinned
// box, on a grey background; and the effect manager's billboard and mesh under light 0. Each
// frame is saved as a PNG next to the build for a person to look at; probes are compared with
// values worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "EngineFrame.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/Light.h"
#include "QuorGameEngine/LineParticle.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/ShadowTexture.h"
#include "QuorGameEngine/SwordTrace.h"
#include "ScopedTempDir.h"
#include "d3d9/D3D9.h"
#include "writers/EffectPakWriter.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"

namespace {

using QuorGameEngine::CCamera;
using QuorGameEngine::CEffect;
using QuorGameEngine::CLineParticle;
using QuorGameEngine::cShadow;
using QuorGameEngine::CSwordTrace;
using QuorGameEngine::Matrix4x4;
using QuorGameEngine::Vector3;
using quortest::ComPtr;
using quortest::ExpectColourNear;
using quortest::Rgb;
using quortest::ToDevice;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kGrey = 0x60;
constexpr DWORD kBackground = D3DCOLOR_XRGB(kGrey, kGrey, kGrey);
constexpr float kPi = 3.14159274f;

// Pre-transformed, coloured and textured: the client's 2D quads.
struct ScreenVertex {
    float x, y, z, rhw;
    DWORD color;
    float u, v;
};
constexpr DWORD kScreenFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// 48 bytes: position, three weights, four blend indices, normal, texture coordinates.
struct SkinnedVertex {
    float x, y, z;
    float weight[3];
    DWORD blendIndices;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(SkinnedVertex) == 48);

constexpr float kBoxHalf[3] = {0.3f, 0.2f, 0.4f};
// The box's corners: bit 0 picks +x, bit 1 +y, bit 2 +z.
constexpr WORD kBoxFaces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};

Vector3 BoxCorner(int i)
{
    return {(i & 1) != 0 ? kBoxHalf[0] : -kBoxHalf[0], (i & 2) != 0 ? kBoxHalf[1] : -kBoxHalf[1],
            (i & 4) != 0 ? kBoxHalf[2] : -kBoxHalf[2]};
}

// Where a box corner lands in the 128 x 128 shadow texture, in pixels: moved by (1, 1, 0) and
// seen from (0, 2, 0) towards (1, 1, 0), a model point m lies at (-m.z, (m.x + m.y) / sqrt 2,
// (m.x - m.y + 2) / sqrt 2) in view space; the projection scales x / z and y / z so that the
// largest of each reaches 0.98.
struct ShadowProjection {
    float scaleX = 0.0f;
    float scaleY = 0.0f;

    static Vector3 View(const Vector3& m)
    {
        const float r = 1.0f / std::sqrt(2.0f);
        return {-m.z, (m.x + m.y) * r, (m.x - m.y + 2.0f) * r};
    }
    ShadowProjection()
    {
        float largestX = 0.0f;
        float largestY = 0.0f;
        for (int i = 0; i < 8; ++i) {
            const Vector3 v = View(BoxCorner(i));
            largestX = std::max(largestX, std::fabs(v.x / v.z));
            largestY = std::max(largestY, std::fabs(v.y / v.z));
        }
        scaleX = 0.98f / largestX;
        scaleY = 0.98f / largestY;
    }
    // Pixel coordinates with the texture's top-left corner at (0, 0).
    void Pixel(int corner, float& px, float& py) const
    {
        const Vector3 v = View(BoxCorner(corner));
        px = (v.x / v.z * scaleX + 1.0f) * 64.0f;
        py = (1.0f - v.y / v.z * scaleY) * 64.0f;
    }
};

// The engine's own device on a 1024 x 768 window, made and released the engine's way.
class EffectFrame : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(m_frame.Open("EffectFrame", kWidth, kHeight)); }

    quortest::EngineFrameDevice m_frame;
};

// A 2 x 2 texture of one opaque colour.
ComPtr<IDirect3DTexture9> SolidTexture(IDirect3DDevice9* d, DWORD colour)
{
    IDirect3DTexture9* raw = nullptr;
    EXPECT_EQ(d->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &raw, nullptr), D3D_OK);
    ComPtr<IDirect3DTexture9> texture(raw);
    D3DLOCKED_RECT locked{};
    if (texture && SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
        for (int y = 0; y < 2; ++y) {
            auto* row = reinterpret_cast<DWORD*>(static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch);
            row[0] = row[1] = colour;
        }
        texture->UnlockRect(0);
    }
    return texture;
}

TEST_F(EffectFrame, TrailRibbonAndShadowOverGrey)
{
    // Eye at (0, 0, -10) looking along +z: the plane z = 0 shows about 92.7 pixels a unit.
    CCamera camera;
    camera.SetView({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    camera.SetProjection(kPi / 4, 0.75f, 1.0f, 100.0f);
    QuorGameEngine::g_pCurrentCamera = &camera;

    IDirect3DDevice9* d = QuorGameEngine::g_pDirect3DDevice;
    const D3DMATRIX view = ToDevice(camera.m_matView);
    const D3DMATRIX projection = ToDevice(camera.m_matProj);

    // A swing sweeping right: samples 0.6 apart from x = -4, base at y 0.5, tip at y 2.5; five
    // frames of 33 ms leave alphas 0, 24, 50, 76, 102 and 128.
    CSwordTrace trail;
    ASSERT_EQ(trail.Init(), 1);
    trail.SetVisible(1);
    const auto swingX = [](int k) { return -4.0f + 0.6f * static_cast<float>(k); };
    trail.Start({swingX(0), 0.5f, 0}, {swingX(0), 2.5f, 0}, 200, 200, 200);
    for (int k = 1; k <= 5; ++k) {
        trail.Update(33, {swingX(k), 0.5f, 0}, {swingX(k), 2.5f, 0});
    }
    ASSERT_EQ(trail.m_nQuads, 5);

    // A missile flying right along y = -2 from x = 0, a point every 50 ms, 0.8 apart: point k
    // has lost 30 for each of the 6 - k updates since it was taken.
    CLineParticle ribbon;
    ASSERT_EQ(ribbon.Init(), 1);
    const auto flightX = [](int k) { return 0.8f * static_cast<float>(k); };
    ribbon.Start({flightX(0), -2.0f, 0});
    for (int k = 1; k <= 6; ++k) {
        ribbon.Update(50, {flightX(k), -2.0f, 0});
    }
    ASSERT_EQ(ribbon.m_nQuads, 6);

    // A skinned box whose vertices all hang on bone 0.
    cShadow shadow;
    ASSERT_NE(shadow.m_pShadowTexture, nullptr);
    IDirect3DVertexBuffer9* rawVertices = nullptr;
    ASSERT_EQ(d->CreateVertexBuffer(8 * sizeof(SkinnedVertex), 0, 0x111C, D3DPOOL_MANAGED, &rawVertices, nullptr),
              D3D_OK);
    const ComPtr<IDirect3DVertexBuffer9> boxVertices(rawVertices);
    void* data = nullptr;
    ASSERT_EQ(boxVertices->Lock(0, 0, &data, 0), D3D_OK);
    for (int i = 0; i < 8; ++i) {
        const Vector3 p = BoxCorner(i);
        const SkinnedVertex v{p.x, p.y, p.z, {1.0f, 0.0f, 0.0f}, 0, 0, 1, 0, 0, 0};
        std::memcpy(static_cast<unsigned char*>(data) + i * sizeof(SkinnedVertex), &v, sizeof(v));
    }
    boxVertices->Unlock();
    IDirect3DIndexBuffer9* rawIndices = nullptr;
    ASSERT_EQ(d->CreateIndexBuffer(sizeof(kBoxFaces), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &rawIndices, nullptr),
              D3D_OK);
    const ComPtr<IDirect3DIndexBuffer9> boxIndices(rawIndices);
    ASSERT_EQ(boxIndices->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, kBoxFaces, sizeof(kBoxFaces));
    boxIndices->Unlock();
    ASSERT_EQ(shadow.Detect(boxVertices.get(), 8, 12), 1);

    const ComPtr<IDirect3DTexture9> green = SolidTexture(d, 0xFF00FF00);
    ASSERT_TRUE(green);

    ASSERT_EQ(QuorGameEngine::ClearScene(kBackground), 1);
    ASSERT_EQ(QuorGameEngine::BeginScene(), 1);
    QuorGameEngine::g_Device.Clear();
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    const D3DMATRIX identity = ToDevice(Matrix4x4());
    for (DWORD bone = 1; bone < 4; ++bone) {
        d->SetTransform(D3DTS_WORLDMATRIX(bone), &identity);
    }

    // What the character's parts would leave: their texture bound through the state cache.
    const ScreenVertex quad[4] = {{880, 620, 0, 1, 0xFFFFFFFF, 0, 0},
                                  {1000, 620, 0, 1, 0xFFFFFFFF, 1, 0},
                                  {880, 740, 0, 1, 0xFFFFFFFF, 0, 1},
                                  {1000, 740, 0, 1, 0xFFFFFFFF, 1, 1}};
    QuorGameEngine::g_Device.SetTexture(0, green.get());
    QuorGameEngine::g_Device.SetFVF(kScreenFVF);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3D_OK);

    trail.Render();
    ribbon.Render();
    ASSERT_EQ(shadow.Render(boxIndices.get()), 1);
    ASSERT_EQ(QuorGameEngine::EndScene(), 1);

    const quortest::FrameImage frame = m_frame.ReadBack();
    EXPECT_TRUE(frame.SavePng(quortest::BuildFolderFile("effect_trail_ribbon_shadow.png")));
    EXPECT_EQ(QuorGameEngine::PresentScene(), 1);

    const auto pixel = [&frame](long x, long y) { return frame.Pixel(x, y); };
    const auto pixelAt = [&](const Vector3& world) { return quortest::PixelAtWorld(frame, camera, world); };

    ExpectColourNear(pixel(940, 680), {0, 255, 0}, 1, "the textured quad");

    // Trail: the alpha runs linearly from sample k's to sample k + 1's across quad k, and the
    // colour (200, 200, 200) is blended over the grey by it.
    for (const int k : {1, 3, 4}) {
        for (const float t : {0.25f, 0.5f, 0.75f}) {
            const float alpha = static_cast<float>(trail.m_nAlpha[k]) +
                                static_cast<float>(trail.m_nAlpha[k + 1] - trail.m_nAlpha[k]) * t;
            const float a = alpha / 255.0f;
            const int channel = static_cast<int>(std::lround(200.0f * a + static_cast<float>(kGrey) * (1.0f - a)));
            const float x = swingX(k) + 0.6f * t;
            ExpectColourNear(pixelAt({x, 1.5f, 0}), Rgb{channel, channel, channel}, 3,
                             "trail quad " + std::to_string(k) + " at " + std::to_string(t));
        }
    }
    ExpectColourNear(pixelAt({swingX(5) + 0.3f, 1.5f, 0}), {kGrey, kGrey, kGrey}, 0, "past the trail's newest sample");

    // Ribbon: segment k is drawn in point k's brightness and added to the grey.
    for (int k = 0; k < 3; ++k) {
        const int brightness = 255 - 30 * (6 - k);
        const int channel = std::min(255, kGrey + brightness);
        ExpectColourNear(pixelAt({flightX(k) + 0.4f, -2.0f, 0}), Rgb{channel, channel, channel}, 2,
                         "ribbon segment " + std::to_string(k));
    }
    ExpectColourNear(pixelAt({flightX(2) + 0.4f, -2.3f, 0}), {kGrey, kGrey, kGrey}, 0, "beside the ribbon");

    // Shadow: the box's silhouette, near black on white, fills the top-left 128 x 128 square
    // to within 2 % of its edges.
    const ShadowProjection projected;
    float left = 128, right = 0, top = 128, bottom = 0;
    for (int i = 0; i < 8; ++i) {
        float px = 0;
        float py = 0;
        projected.Pixel(i, px, py);
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
    }
    ASSERT_LE(std::min(left, 128.0f - right), 128.0f * 0.02f);
    ASSERT_LE(std::min(top, 128.0f - bottom), 128.0f * 0.02f);
    int darkLeft = 128, darkRight = -1, darkTop = 128, darkBottom = -1;
    int unclear = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const Rgb p = pixel(x, y);
            if (p.r <= 2 && p.g <= 2 && p.b <= 2) {
                darkLeft = std::min(darkLeft, x);
                darkRight = std::max(darkRight, x);
                darkTop = std::min(darkTop, y);
                darkBottom = std::max(darkBottom, y);
            } else if (p.r != 255 || p.g != 255 || p.b != 255) {
                ++unclear;
            }
        }
    }
    EXPECT_EQ(unclear, 0) << "every pixel of the square is the silhouette or the white around it";
    // Pixel i covers [i, i + 1) of the texture: the dark span runs from the left edge's pixel to
    // the one holding the right edge, within a pixel for the sampling.
    EXPECT_NEAR(darkLeft, std::floor(left), 1.0);
    EXPECT_NEAR(darkRight, std::floor(right), 1.0);
    EXPECT_NEAR(darkTop, std::floor(top), 1.0);
    EXPECT_NEAR(darkBottom, std::floor(bottom), 1.0);
    ExpectColourNear(pixel(64, 64), {1, 1, 1}, 1, "the silhouette's middle");
    ExpectColourNear(pixel(140, 64), {kGrey, kGrey, kGrey}, 0, "right of the square");
}

// The effect manager's own frame: an additive billboard textured from a resource package and
// an alpha-blended mesh, both lit by light 0, in front of a camera whose up is square to its
// line of sight (so the view is a pure rotation and the lighting is the plain formula).
TEST_F(EffectFrame, ManagerBillboardAndMeshUnderLightZero)
{
    CCamera camera;
    camera.SetView({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    camera.SetProjection(kPi / 4, 0.75f, 1.0f, 100.0f);
    QuorGameEngine::g_pCurrentCamera = &camera;
    IDirect3DDevice9* d = QuorGameEngine::g_pDirect3DDevice;

    // The billboard's texture: one colour, from a package as the game's are.
    constexpr std::uint32_t kTextureId = 61000001;
    constexpr std::uint32_t kTexel = 0xFF80FF40;
    ScopedTempDir dir;
    const std::string qpk = (dir.Path() / "effects.qpk").string();
    ASSERT_TRUE(QuorTools::WriteQpk(qpk, {{kTextureId,
                                           QuorTools::kQpkTexture,
                                           QuorTools::EncodeBmp(QuorTools::SolidImage(16, 16, kTexel), 24),
                                           {},
                                           {}}}));
    QuorGameEngine::g_EngineInfo.wTextureQuality = 4;
    const char* names[] = {qpk.c_str()};
    ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(names, 1), 1);

    // Billboard: layer alpha 0.5, source ONE, destination ONE, texture x diffuse. Mesh: the
    // two-unit quad mesh, effect alpha 0.6 and layer alpha 1, source alpha over the rest.
    QuorTools::EffectPakEntry billboard;
    billboard.id = 1;
    billboard.record.name = "billboard";
    billboard.record.loop = 1;
    QuorTools::EffectElementData element;
    element.emissionMode = 0;
    element.speed = {{0.0f, 0.0f}};
    QuorTools::EffectLayerData glow;
    glow.textureName = "glow";
    glow.alpha = {{0.0f, 0.5f}};
    glow.sizeX = glow.sizeY = {{0.0f, 2.0f}};
    glow.immortal = 1;
    glow.codes = {1, 1, 0, 3, 2, 0, 3, 2, 0};
    element.layers = {glow};
    billboard.record.elements = {element};
    billboard.textures = {{"glow", kTextureId}};
    QuorTools::EffectPakEntry plate = billboard;
    plate.id = 2;
    plate.record.name = "plate";
    plate.record.alpha = {{0.0f, 0.6f}};
    plate.textures.clear();
    QuorTools::EffectLayerData mesh;
    mesh.type = 1;
    mesh.meshName = "plate";
    mesh.alpha = {{0.0f, 1.0f}};
    mesh.immortal = 1;
    mesh.codes = {4, 5, 0, 3, 2, 0, 3, 2, 0};
    plate.record.elements[0].layers = {mesh};
    plate.meshes.push_back({"plate", 0, 0});
    QuorTools::EffectPak pak;
    pak.meshes = {QuorTools::QuadMesh(1)};
    pak.entries = {billboard, plate};
    const std::string qpe = (dir.Path() / "effects.qpe").string();
    ASSERT_TRUE(QuorTools::WriteEffectPak(qpe, pak));

    auto effects = std::make_unique<CEffect>();
    ASSERT_EQ(effects->Initialize(d, 0, 0), 1);
    ASSERT_EQ(effects->LoadQuorEffectPackage(qpe.c_str(), 1), 1);
    effects->SetVertexBufferRenewTime(0);
    ASSERT_NE(effects->EnqEffectImmediately(effects->GetEffect(1), 0, -2, 0, 0, -1), nullptr);
    ASSERT_NE(effects->EnqEffectImmediately(effects->GetEffect(2), 0, 2, 0, 0, -1), nullptr);

    const D3DMATRIX view = ToDevice(camera.m_matView);
    const D3DMATRIX projection = ToDevice(camera.m_matProj);
    const D3DMATRIX identity = ToDevice(Matrix4x4());
    ASSERT_EQ(QuorGameEngine::ClearScene(kBackground), 1);
    ASSERT_EQ(QuorGameEngine::BeginScene(), 1);
    QuorGameEngine::g_Device.Clear();
    d->SetTransform(D3DTS_WORLD, &identity);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    auto& lights = QuorGameEngine::Light::g_LightManager;
    EXPECT_EQ(lights.PrepareRender(), 1);
    EXPECT_EQ(lights.Render(), 1);
    effects->UpdateEffect(33);
    effects->RenderEffect(33);
    effects->RenderOthers(33);
    EXPECT_EQ(effects->GetTotalRenderedVertex(), 8) << "four quad vertices and the mesh's four";
    ASSERT_EQ(QuorGameEngine::EndScene(), 1);

    const quortest::FrameImage frame = m_frame.ReadBack();
    EXPECT_TRUE(frame.SavePng(quortest::BuildFolderFile("effect_billboard_mesh.png")));
    EXPECT_EQ(QuorGameEngine::PresentScene(), 1);
    const auto pixelAt = [&](const Vector3& world) { return quortest::PixelAtWorld(frame, camera, world); };

    // Light 0 as the device holds it; both faces look back at the camera (normal -z).
    D3DLIGHT9 sun{};
    ASSERT_EQ(d->GetLight(0, &sun), D3D_OK);
    Vector3 toLight(-sun.Direction.x, -sun.Direction.y, -sun.Direction.z);
    toLight.Normalize();
    const float nDotL = std::max(0.0f, Vector3(0, 0, -1).Dot(toLight));
    const auto channel = [](float value) {
        return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    // The billboard adds texel x vertex colour (127 / 255) x N.L x the light's diffuse.
    const float vertex = 127.0f / 255.0f;
    const float texel[3] = {0x80 / 255.0f, 0xFF / 255.0f, 0x40 / 255.0f};
    const float sunDiffuse[3] = {sun.Diffuse.r, sun.Diffuse.g, sun.Diffuse.b};
    Rgb added;
    int* addedChannels[3] = {&added.r, &added.g, &added.b};
    for (int i = 0; i < 3; ++i) {
        *addedChannels[i] = std::min(255, kGrey + channel(texel[i] * vertex * nDotL * sunDiffuse[i]));
    }
    ExpectColourNear(pixelAt({-2, 0, 0}), added, 3, "the billboard");
    ExpectColourNear(pixelAt({-2, 1.3f, 0}), {kGrey, kGrey, kGrey}, 0, "above the billboard");
    // The mesh: material 0.6 lit by the ambient state 0xBE and light 0, blended at 1 x 0.6.
    const float ambient = 0xBE / 255.0f;
    const float sunAmbient[3] = {sun.Ambient.r, sun.Ambient.g, sun.Ambient.b};
    Rgb blended;
    int* blendedChannels[3] = {&blended.r, &blended.g, &blended.b};
    for (int i = 0; i < 3; ++i) {
        const float lit = std::clamp(0.6f * (ambient + sunAmbient[i]) + 0.6f * nDotL * sunDiffuse[i], 0.0f, 1.0f);
        *blendedChannels[i] = channel(lit * 0.6f + (kGrey / 255.0f) * 0.4f);
    }
    ExpectColourNear(pixelAt({2, 0, 0}), blended, 3, "the mesh");
    ExpectColourNear(pixelAt({2, 1.3f, 0}), {kGrey, kGrey, kGrey}, 0, "above the mesh");

    effects->Release();
    EXPECT_EQ(QuorGameEngine::QuorPak::UninitializeQuorPak(), 1);
}

} // namespace
