// One frame of the character renderer on the GL device in a window: boxes posed on their bone,
// alpha-tested, additive, fading, specular and glowing, under the EXP2 fog the terrain pass
// leaves; then a posed box after the glow, and a plain and a glowing box under the fixed grey
// fog (both fog modes off). Saved as a PNG next to the build; the probes are worked out here
// from the Direct3D 9 formulas: texture x (light ambient + diffuse x N.L), the fog at the
// pixel's depth, and the blend.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CharacterTestSupport.h"
#include "EngineFrame.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/CharRender.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "d3d9/D3D9.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"

using namespace QuorGameEngine;
using namespace QuorTools;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr DWORD kBackground = 0xFF203040;
constexpr int kCharId = 1;
constexpr int kOpaqueMesh = 1;
constexpr int kAlphaTestMesh = 2;
constexpr int kAdditiveMesh = 3;
constexpr int kStill = 1;
constexpr std::uint32_t kOpaqueTexel = 0xFFC08040;
constexpr std::uint32_t kAdditiveTexel = 0xFF406080;
constexpr std::uint32_t kSpecularTexel = 0xFF303030;
constexpr std::uint32_t kOpaqueTexture = 70000001;
constexpr std::uint32_t kAlphaTestTexture = 70000002;
constexpr std::uint32_t kAdditiveTexture = 70000003;
constexpr std::uint32_t kSpecularTexture = 50000177;
constexpr DWORD kFogColour = 0xFF8090A0;
constexpr float kFogDensity = 0.02f;
constexpr DWORD kGreyFog = 0xFF323232;
constexpr DWORD kGlowColour = 0xFF80FF40;

using quortest::ToDevice;

struct Colour {
    float r = 0, g = 0, b = 0;
};
Colour FromArgb(DWORD argb)
{
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f};
}
Colour Mix(const Colour& a, const Colour& b, float t) // a x t + b x (1 - t)
{
    return {a.r * t + b.r * (1 - t), a.g * t + b.g * (1 - t), a.b * t + b.b * (1 - t)};
}
Colour Clamped(const Colour& c)
{
    return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f)};
}

// Boxes of half size 1 standing on y = 0, on their only bone, each mesh with one texture entry.
QpcCharacter Boxes()
{
    QpcCharacter ch;
    ch.id = kCharId;
    QpcMesh opaque = BoxMesh(kOpaqueMesh, kOpaqueTexture, 1, 1, 1);
    QpcMesh alphaTest = BoxMesh(kAlphaTestMesh, kAlphaTestTexture, 1, 1, 1);
    alphaTest.textureSets[0].entries[0].alphaMode = 1;
    QpcMesh additive = BoxMesh(kAdditiveMesh, kAdditiveTexture, 1, 1, 1);
    additive.textureSets[0].entries[0].alphaMode = 2;
    ch.meshes = {opaque, alphaTest, additive};
    ch.animations = {StillAnimation(kStill, 1)};
    return ch;
}

// The alpha-tested texture: alpha 79 on its left half, 81 on its right, the same colour.
TestImage HalfAlphaImage()
{
    TestImage image = SolidImage(16, 16, 0xFFFFFFFF);
    for (std::uint32_t y = 0; y < 16; ++y) {
        for (std::uint32_t x = 0; x < 16; ++x) {
            image.pixels[y * 16 + x] = (x < 8 ? 79u : 81u) << 24 | 0x60C0E0u;
        }
    }
    return image;
}

class CharRenderFrame : public CharTest::CharacterTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(m_frame.Open("CharRenderFrame", kWidth, kHeight, 4)); }
    void TearDown() override
    {
        for (auto& model : m_models) {
            model.reset();
        }
        QuorPak::UninitializeQuorPak();
        ReleaseCharacterAll();
        CloseCharacterPakFileAll();
        m_frame.Close();
    }

    // A model of the boxes at (x, y, 0), posed by one frame of the still animation.
    CCharRender& Model(int mesh, float x, float y)
    {
        m_owners.push_back(std::make_unique<Matrix4x4>());
        m_owners.back()->m[3][0] = x;
        m_owners.back()->m[3][1] = y;
        m_models.push_back(std::make_unique<CCharRender>());
        CCharRender& r = *m_models.back();
        EXPECT_TRUE(r.SetChar(kCharId));
        EXPECT_EQ(r.SetMesh(mesh, 0), 1);
        r.SetPosition(m_owners.back().get());
        EXPECT_EQ(r.SetAnimation(kStill, 1.0f, false), 1);
        EXPECT_EQ(r.PrepareRender(0, 0, 0), 1);
        return r;
    }

    quortest::EngineFrameDevice m_frame;
    std::vector<std::unique_ptr<Matrix4x4>> m_owners;
    std::vector<std::unique_ptr<CCharRender>> m_models;
};

TEST_F(CharRenderFrame, PosedBlendedFadingSpecularAndGlowingModels)
{
    const std::string pak = m_dir.Str() + "/models.qpk";
    ASSERT_TRUE(
        WriteQpk(pak, {{kOpaqueTexture, kQpkTexture, EncodeBmp(SolidImage(16, 16, kOpaqueTexel), 24), {}, {}},
                       {kAlphaTestTexture, kQpkTexture, EncodePng(HalfAlphaImage(), PngLayout::Rgba), {}, {}},
                       {kAdditiveTexture, kQpkTexture, EncodeBmp(SolidImage(16, 16, kAdditiveTexel), 24), {}, {}},
                       {kSpecularTexture, kQpkTexture, EncodeBmp(SolidImage(16, 16, kSpecularTexel), 24), {}, {}}}));
    const char* paks[] = {pak.c_str()};
    ASSERT_EQ(QuorPak::InitializeQuorPak(paks, 1), 1);
    Load("models.qpc", {Boxes()});

    // Straight along +z from 20 units away: the view is a pure translation, so normals keep
    // their world directions. The front faces stand at depth 19.
    CCamera camera;
    camera.SetView({0, 0, -20}, {0, 0, 0}, {0, 1, 0});
    camera.SetProjection(3.14159274f / 4, 0.75f, 1.0f, 100.0f);
    g_pCurrentCamera = &camera;
    IDirect3DDevice9* d = g_pDirect3DDevice;

    // Light 0 as the map lights the world: a colour as diffuse, 0.7 of it as ambient.
    D3DLIGHT9 sun{};
    sun.Type = D3DLIGHT_DIRECTIONAL;
    sun.Diffuse = {0.8f, 0.75f, 0.7f, 1.0f};
    sun.Ambient = {0.56f, 0.525f, 0.49f, 1.0f};
    const float root = 1.0f / std::sqrt(2.0f);
    sun.Direction = {0.0f, -root, root};

    CCharRender& posed = Model(kOpaqueMesh, -7.5f, 1);
    CCharRender& tested = Model(kAlphaTestMesh, -4.5f, 1);
    CCharRender& additive = Model(kAdditiveMesh, -1.5f, 1);
    CCharRender& fading = Model(kOpaqueMesh, 1.5f, 1);
    ASSERT_EQ(fading.SetAlphaValue(0.5f), 1);
    ASSERT_EQ(fading.PrepareRender(0, 0, 0), 1); // the fade's alpha reaches the material
    CCharRender& shiny = Model(kOpaqueMesh, 4.5f, 1);
    ASSERT_EQ(shiny.EnableSpecularEffect(), 1);
    CCharRender& glowing = Model(kOpaqueMesh, 7.5f, 1);
    glowing.EnableGlowEffect(1, kGlowColour);
    CCharRender& after = Model(kOpaqueMesh, -7.5f, -3);
    CCharRender& grey = Model(kOpaqueMesh, -1.5f, -3);
    CCharRender& greyGlowing = Model(kOpaqueMesh, 4.5f, -3);
    greyGlowing.EnableGlowEffect(1, kGlowColour);

    const D3DMATRIX view = ToDevice(camera.m_matView);
    const D3DMATRIX projection = ToDevice(camera.m_matProj);
    ASSERT_EQ(ClearScene(kBackground), 1);
    ASSERT_EQ(BeginScene(), 1);
    g_Device.Clear();
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    d->SetRenderState(D3DRS_AMBIENT, 0);
    ASSERT_EQ(d->SetLight(0, &sun), D3D_OK);
    ASSERT_EQ(d->LightEnable(0, TRUE), D3D_OK);
    // What the terrain pass leaves: EXP2 table fog.
    d->SetRenderState(D3DRS_FOGCOLOR, kFogColour);
    d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP2);
    d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    d->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(kFogDensity));
    for (CCharRender* model : {&posed, &tested, &additive, &fading, &shiny, &glowing, &after}) {
        ASSERT_EQ(model->Render(false), 1);
    }
    // The fixed grey fog: both modes off, density 0.
    d->SetRenderState(D3DRS_FOGCOLOR, kGreyFog);
    d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    d->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(0.0f));
    ASSERT_EQ(grey.Render(false), 1);
    ASSERT_EQ(greyGlowing.Render(false), 1);
    ASSERT_EQ(EndScene(), 1);

    const quortest::FrameImage frame = m_frame.ReadBack();
    EXPECT_TRUE(frame.SavePng(quortest::BuildFolderFile("character_models.png")));
    EXPECT_EQ(PresentScene(), 1);

    const auto pixelAt = [&](const Vector3& world) { return quortest::PixelAtWorld(frame, camera, world); };
    const auto expectNear = [](const quortest::Rgb& actual, const Colour& expected, int tolerance, const char* what) {
        quortest::ExpectColourNear(actual,
                                   {static_cast<double>(std::lround(expected.r * 255)),
                                    static_cast<double>(std::lround(expected.g * 255)),
                                    static_cast<double>(std::lround(expected.b * 255))},
                                   tolerance, what);
    };

    // Every box's normals point up: N.L with the light coming from above and behind the camera.
    const float nDotL = root;
    // The lit colour is saturated before the texture stage takes it.
    const Colour lit = Clamped({sun.Ambient.r + nDotL * sun.Diffuse.r, sun.Ambient.g + nDotL * sun.Diffuse.g,
                                sun.Ambient.b + nDotL * sun.Diffuse.b});
    const auto shaded = [&lit](DWORD texel) {
        const Colour t = FromArgb(texel);
        return Clamped({t.r * lit.r, t.g * lit.g, t.b * lit.b});
    };
    const float depth = 19.0f;
    const float fog = std::exp(-(depth * kFogDensity) * (depth * kFogDensity));
    const auto fogged = [&](const Colour& c) { return Mix(c, FromArgb(kFogColour), fog); };
    const Colour background = FromArgb(kBackground);
    const auto front = [](float x, float y) { return Vector3(x, y + 1.0f, -1.0f); };

    const Colour posedColour = fogged(shaded(kOpaqueTexel));
    expectNear(pixelAt(front(-7.5f, 1)), posedColour, 3, "the posed box");
    // Alpha test GREATER 80: the left half (alpha 79) is gone, the right (81) blended.
    expectNear(pixelAt(front(-5.0f, 1)), background, 0, "alpha 79");
    expectNear(pixelAt(front(-4.0f, 1)), Mix(fogged(shaded(0xFF60C0E0)), background, 81.0f / 255.0f), 3, "alpha 81");
    const Colour add = fogged(shaded(kAdditiveTexel));
    expectNear(pixelAt(front(-1.5f, 1)), Clamped({background.r + add.r, background.g + add.g, background.b + add.b}), 3,
               "additive");
    expectNear(pixelAt(front(1.5f, 1)), Mix(posedColour, background, 0.5f), 3, "fading at 0.5");
    const Colour specular = FromArgb(kSpecularTexel);
    const Colour plain = shaded(kOpaqueTexel);
    expectNear(pixelAt(front(4.5f, 1)),
               fogged(Clamped({plain.r + specular.r, plain.g + specular.g, plain.b + specular.b})), 3,
               "specular added");
    expectNear(pixelAt(front(7.5f, 1)), posedColour, 3, "the glowing box itself");
    expectNear(pixelAt(front(-7.5f, -3)), posedColour, 3, "a box drawn after the glow, unchanged");

    // Just outside a glowing silhouette all four passes add 0.02 x the glow colour. The passes
    // draw without culling, so the closed box adds its near and its far side: two layers a
    // pass, each rounded to the 8-bit target. The smallest pass is scaled by 1.005 d about the
    // anchor, with d from the anchor's depth.
    const float d1 = 1.0f + 0.2f * (20.0f - camera.m_fNear) / (camera.m_fFar - camera.m_fNear);
    const float smallest = 1.005f * d1;
    const Colour glow = FromArgb(kGlowColour);
    const auto layer = [](float channel) { return std::round(0.02f * channel * 255.0f) / 255.0f; };
    const Colour glowAdded =
        Clamped({background.r + 8 * layer(glow.r), background.g + 8 * layer(glow.g), background.b + 8 * layer(glow.b)});
    for (const float x : {7.5f, 4.5f}) {
        SCOPED_TRACE(x);
        const float y = x == 7.5f ? 1.0f : -3.0f;
        // Halfway between the box's right edge and the smallest pass's: outside the box, inside
        // every pass.
        const float edge = x + 1.0f;
        const float passEdge = x + smallest;
        expectNear(pixelAt({(edge + passEdge) / 2.0f, y + 1.0f, -1.0f}), glowAdded, 3, "the glow around the box");
    }
    // Under the fixed grey fog a model is exactly the fog colour; its glow still shows.
    expectNear(pixelAt(front(-1.5f, -3)), FromArgb(kGreyFog), 0, "the grey silhouette");
    expectNear(pixelAt(front(4.5f, -3)), FromArgb(kGreyFog), 0, "the glowing box under the grey fog");
}

} // namespace
