// One frame of the demo installation's four class bodies on the GL device, each with its default
// head on bone 1 and its weapon on bone 3, as the character screens show them; then the select
// and create views of map 3 with their characters. Saved as PNGs in the build folder; the probes
// are the bodies' and heads' front faces worked out from the Direct3D 9 lighting: texture x
// (light ambient + diffuse x N.L), and the bodies' colours where they stand on the map.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EngineFrame.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/CharRender.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/Light.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorPak.h"
#include "ScopedTempDir.h"
#include "data/IndexTable.h"
#include "shared/InstallationFiles.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/DemoInstallWriter.h"

using namespace QuorGameEngine;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr DWORD kBackground = 0xFF203040;

class DemoCharactersFrame : public ::testing::Test {
protected:
    void SetUp() override { m_frame.Open("DemoCharactersFrame", kWidth, kHeight, 4); }
    void TearDown() override
    {
        m_models.clear();
        if (m_mapLoaded) {
            Map::g_MapRender.Release();
            Map::UninitializeQuorMap();
        }
        g_EffectManager.Release();
        QuorPak::UninitializeQuorPak();
        ReleaseCharacterAll();
        CloseCharacterPakFileAll();
        ReleaseIndexTables();
        m_frame.Close();
    }

    // Writes the demo installation, makes its folder the current one and loads its packages,
    // character packages and index tables.
    void LoadInstallation()
    {
        QuorTools::DemoInstallDesc desc;
        desc.installDir = (m_dir.Path() / "install").string();
        desc.settingsPath = (m_dir.Path() / "registry.ini").string();
        for (const sIndexFileEntry& entry : g_IndexFiles)
            desc.indexFiles.emplace_back(entry.path);
        std::string error;
        ASSERT_TRUE(QuorTools::WriteDemoInstallation(desc, error)) << error;
        std::filesystem::current_path(desc.installDir);
        std::vector<const char*> packages(QuorInstall::kResourcePackages.begin(), QuorInstall::kResourcePackages.end());
        ASSERT_EQ(QuorPak::InitializeQuorPak(packages.data(), packages.size()), 1);
        std::vector<const char*> characters(QuorInstall::kCharacterPackages.begin(),
                                            QuorInstall::kCharacterPackages.end());
        ASSERT_EQ(InitializeCharacter(characters.data(), static_cast<int>(characters.size())), 1);
        ASSERT_EQ(LoadIndexTables(), 1);
    }

    CCharRender& Model(int model, int mesh, int textures)
    {
        m_models.push_back(std::make_unique<CCharRender>());
        CCharRender& r = *m_models.back();
        EXPECT_TRUE(r.SetChar(model));
        EXPECT_EQ(r.SetMesh(mesh, textures), 1);
        return r;
    }

    std::vector<std::unique_ptr<CCharRender>> m_models;
    ScopedTempDir m_dir;
    CurrentDirectoryGuard m_cwd;
    bool m_mapLoaded = false;
    quortest::EngineFrameDevice m_frame;
};

TEST_F(DemoCharactersFrame, EachClassStandsInItsColourWithItsHeadAndWeapon)
{
    LoadInstallation();
    if (HasFatalFailure())
        return;

    // Straight along +z from 16 units away: normals keep their world directions.
    CCamera camera;
    camera.SetView({0, 2, -16}, {0, 2, 0}, {0, 1, 0});
    camera.SetProjection(3.14159274f / 4, 0.75f, 1.0f, 100.0f);
    g_pCurrentCamera = &camera;
    IDirect3DDevice9* d = g_pDirect3DDevice;

    D3DLIGHT9 sun{};
    sun.Type = D3DLIGHT_DIRECTIONAL;
    sun.Diffuse = {0.6f, 0.6f, 0.6f, 1.0f};
    sun.Ambient = {0.42f, 0.42f, 0.42f, 1.0f};
    const float root = 1.0f / std::sqrt(2.0f);
    sun.Direction = {0.0f, -root, root};

    // The bodies 4 units apart, each as its class row shows it, parts on their bones.
    constexpr float kSpacing = 3.5f;
    std::array<Matrix4x4, 4> owners{};
    std::vector<CCharRender*> draw;
    for (int c = 0; c < 4; ++c) {
        const sIndexRecord* row = g_idxMainCharType.Find(c + 1, 0);
        ASSERT_NE(row, nullptr);
        owners[static_cast<std::size_t>(c)].m[3][0] = (static_cast<float>(c) - 1.5f) * kSpacing;
        CCharRender& body = Model(row->GetInt(2), row->GetInt(3), row->GetInt(4));
        body.SetPosition(&owners[static_cast<std::size_t>(c)]);
        ASSERT_EQ(body.SetAnimation(QuorTools::kDemoIdleAnimation, 1.0f, false), 1);
        ASSERT_EQ(body.PrepareRender(0, 0, 0), 1);
        CCharRender& head = Model(static_cast<int>(QuorTools::kDemoHeadModels[static_cast<std::size_t>(c)]), 8, 0);
        head.SetPosition(body.GetChildBoneMatrix(1));
        const sIndexRecord* weaponItem =
            g_idxItemType.Find(QuorTools::kDemoPreviewLooks[static_cast<std::size_t>(c)][0]);
        ASSERT_NE(weaponItem, nullptr);
        CCharRender& weapon = Model(weaponItem->GetInt(10), weaponItem->GetInt(11), weaponItem->GetInt(12));
        weapon.SetPosition(body.GetChildBoneMatrix(3));
        draw.insert(draw.end(), {&body, &head, &weapon});
    }

    const D3DMATRIX view = quortest::ToDevice(camera.m_matView);
    const D3DMATRIX projection = quortest::ToDevice(camera.m_matProj);
    ASSERT_EQ(ClearScene(kBackground), 1);
    ASSERT_EQ(BeginScene(), 1);
    g_Device.Clear();
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    d->SetRenderState(D3DRS_AMBIENT, 0);
    ASSERT_EQ(d->SetLight(0, &sun), D3D_OK);
    ASSERT_EQ(d->LightEnable(0, TRUE), D3D_OK);
    // The models switch fog on themselves: a density that leaves them as they are.
    d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP2);
    d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    d->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(0.0f));
    for (CCharRender* model : draw) {
        ASSERT_EQ(model->Render(false), 1);
    }
    ASSERT_EQ(EndScene(), 1);

    const quortest::FrameImage frame = m_frame.ReadBack();
    EXPECT_TRUE(frame.SavePng(quortest::BuildFolderFile("demo_characters.png")));
    EXPECT_EQ(PresentScene(), 1);

    // Front faces look at the camera (normal -z); the light comes from above and behind it.
    const float lit = std::min(1.0f, sun.Ambient.r + root * sun.Diffuse.r);
    const auto expectLit = [&](const Vector3& where, std::uint32_t texel, const std::string& what) {
        const quortest::ExpectedRgb want{((texel >> 16) & 0xFF) * lit, ((texel >> 8) & 0xFF) * lit,
                                         (texel & 0xFF) * lit};
        quortest::ExpectColourNear(quortest::PixelAtWorld(frame, camera, where), want, 3, what);
    };
    for (int c = 0; c < 4; ++c) {
        const float x = (static_cast<float>(c) - 1.5f) * kSpacing;
        const auto at = static_cast<std::size_t>(c);
        const std::string which = " of class " + std::to_string(c + 1);
        // Away from the rim of the texture, which is darker.
        expectLit({x + 0.3f, 1.2f, -QuorTools::kDemoBodyDepth / 2}, QuorTools::kDemoBodyColours[at],
                  "the body" + which);
        expectLit({x + 0.2f, QuorTools::kDemoBodyHeight + 0.5f, -0.55f}, QuorTools::kDemoSkinColour,
                  "the head" + which);
        // The blade points at the camera from the right hand: its end shows beside the body.
        const float hand = x + QuorTools::kDemoBodyWidth / 2 + 0.2f;
        EXPECT_NE(quortest::PixelAtWorld(frame, camera, {hand, 1.5f, -1.0f}),
                  quortest::PixelAtWorld(frame, camera, {hand, 0.5f, -1.0f}))
            << "the weapon" << which;
    }
}

// The pixel has the class colour's hue: wherever two channels of that colour differ clearly,
// the pixel's differ the same way.
bool ShowsClassColour(const quortest::Rgb& pixel, int playerClass)
{
    const std::uint32_t colour = QuorTools::kDemoBodyColours[static_cast<std::size_t>(playerClass - 1)];
    auto channel = [colour](int i) { return static_cast<int>((colour >> (16 - 8 * i)) & 0xFF); };
    const int seen[3] = {pixel.r, pixel.g, pixel.b};
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            if (channel(a) - channel(b) >= 0x30 && seen[a] - seen[b] < 20)
                return false;
        }
    }
    return true;
}

TEST_F(DemoCharactersFrame, TheSelectAndCreateViewsOfMap3ShowTheirCharactersStandingOnTheGround)
{
    LoadInstallation();
    if (HasFatalFailure())
        return;
    g_EffectManager.Initialize(g_pDirect3DDevice, 0, 0);
    ASSERT_EQ(g_EffectManager.LoadQuorTileEffectPackage(QuorInstall::kTileEffectPackage), 1);
    std::vector<const char*> mapFiles(QuorInstall::kMapFiles.begin(), QuorInstall::kMapFiles.end());
    ASSERT_EQ(Map::InitializeQuorMap(mapFiles.data()), 1);
    m_mapLoaded = true;
    ASSERT_EQ(Map::g_MapRes.LoadMapFile(QuorTools::kDemoSelectMapFile), 1);

    // The character screens' render settings: white light, the pale fog.
    Map::sMapRenderInfo info{0xFFFFFFFF, 0xFFECEFFF, 1, 0.005f, 396, 1.0f, 0};
    Light::CLight* sunLight = Light::g_LightManager.GetGlobalLight();
    sunLight->m_Light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    sunLight->m_Light.Ambient = {0.7f, 0.7f, 0.7f, 1.0f};
    D3DLIGHT9 sun = sunLight->m_Light;

    struct Standing {
        int playerClass;
        Vector3 place;
    };
    struct View {
        const char* png;
        Vector3 eye, target;
        std::vector<Standing> characters;
    };
    const float* t = QuorTools::kDemoSelectTarget;
    auto slot = [t](int i) {
        const float* o = QuorTools::kDemoSlotOffsets[i];
        return Vector3(t[0] + o[0], t[1] + o[1], t[2] + o[2]);
    };
    const float* spot = QuorTools::kDemoCreateSpot;
    const View views[] = {
        {"demo_select_view.png",
         {1628.9955f, 104.24f, -1202.4309f},
         {t[0], t[1], t[2]},
         {{1, slot(0)}, {3, slot(1)}, {2, slot(2)}}},
        {"demo_create_view.png",
         {1390.1307f, 145.0f, -742.58215f},
         {1400.81f, 145.0f, -754.4952f},
         {{4, {spot[0], spot[1], spot[2]}}}},
    };
    IDirect3DDevice9* d = g_pDirect3DDevice;
    for (const View& view : views) {
        SCOPED_TRACE(view.png);
        m_models.clear();
        std::vector<Matrix4x4> owners(view.characters.size());
        std::vector<CCharRender*> bodies;
        for (std::size_t i = 0; i < view.characters.size(); ++i) {
            const Standing& standing = view.characters[i];
            owners[i].m[3][0] = standing.place.x;
            owners[i].m[3][1] = standing.place.y;
            owners[i].m[3][2] = standing.place.z;
            CCharRender& body = Model(
                static_cast<int>(QuorTools::kDemoBodyModels[static_cast<std::size_t>(standing.playerClass - 1)]), 3, 2);
            body.SetPosition(&owners[i]);
            ASSERT_EQ(body.SetAnimation(QuorTools::kDemoIdleAnimation, 1.0f, false), 1);
            ASSERT_EQ(body.PrepareRender(0, 0, 0), 1);
            bodies.push_back(&body);
        }
        CCamera camera;
        camera.SetView(view.eye, view.target, {0, 1, 0});
        camera.SetProjection(0.7853982f, 0.75f, 1.0f, 256.0f);
        g_pCurrentCamera = &camera;

        g_Device.Clear();
        ASSERT_EQ(ClearScene(info.dwFogColor), 1);
        ASSERT_EQ(BeginScene(), 1);
        const D3DMATRIX viewMatrix = quortest::ToDevice(camera.m_matView);
        const D3DMATRIX projection = quortest::ToDevice(camera.m_matProj);
        d->SetTransform(D3DTS_VIEW, &viewMatrix);
        d->SetTransform(D3DTS_PROJECTION, &projection);
        d->SetRenderState(D3DRS_AMBIENT, 0);
        Map::g_MapRender.SetRenderInfo(&info);
        ASSERT_EQ(Map::g_MapRender.Update(), 1);
        ASSERT_EQ(Map::g_MapRender.RenderTerrain(), 1);
        for (BYTE layer : {BYTE{1}, BYTE{3}, BYTE{2}})
            ASSERT_EQ(Map::g_MapRender.RenderObject(layer), 1);
        ASSERT_EQ(d->SetLight(0, &sun), D3D_OK);
        ASSERT_EQ(d->LightEnable(0, TRUE), D3D_OK);
        for (CCharRender* body : bodies)
            ASSERT_EQ(body->Render(false), 1);
        ASSERT_EQ(EndScene(), 1);
        const quortest::FrameImage frame = m_frame.ReadBack();
        EXPECT_TRUE(frame.SavePng(quortest::BuildFolderFile(view.png)));
        EXPECT_EQ(PresentScene(), 1);

        // Each body shows in its colour just above its feet and at its middle: the ground is no
        // higher than where it stands, and nothing of the map hides it.
        for (const Standing& standing : view.characters) {
            for (float height : {0.4f, 1.5f}) {
                const Vector3 point{standing.place.x, standing.place.y + height, standing.place.z};
                const quortest::Rgb pixel = quortest::PixelAtWorld(frame, camera, point);
                EXPECT_TRUE(ShowsClassColour(pixel, standing.playerClass))
                    << "class " << standing.playerClass << " at height " << height << ": " << pixel.r << ", " << pixel.g
                    << ", " << pixel.b;
            }
        }
    }
}

} // namespace
