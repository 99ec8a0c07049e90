// One frame of the world on the GL device in a window: a writer-built map loaded through the
// map manager with the fog the select screen sets, two characters of different classes with a
// head and a weapon each, one of them glowing, seen through the game camera orbiting its target
// on a pitched view, each with its name label. Saved as a PNG next to the build; the probes are
// worked out here from the Direct3D 9 formulas: texture x (light ambient + diffuse x N.L) with
// the normal and the light taken into the view through the camera's own view matrix, the EXP2
// fog at the pixel's depth, the glow's additive passes and the label colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "CharacterFixture.h"
#include "EngineFrame.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/Light.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/TextEffect.h"
#include "d3d9/D3D9.h"
#include "interface/LocalPlayer.h"
#include "world/GameCamera.h"
#include "world/MapManager.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/EffectPakWriter.h"
#include "writers/ImageWriter.h"
#include "writers/MapAttributeWriter.h"
#include "writers/MapWriter.h"
#include "writers/QpkWriter.h"

namespace {

using namespace CharFixture;
using QuorGameEngine::g_EffectManager;
using QuorGameEngine::Matrix4x4;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr float kGround = 20.0f;
constexpr DWORD kLightColour = 0xFF807060;
constexpr DWORD kFogColour = 0xFFECEFFF;
constexpr float kFogDensity = 0.005f;
constexpr DWORD kGlowColour = 0xFF80FF40;

// Body, head and weapon texels of the two characters.
constexpr std::uint32_t kSwordsmanBody = 0xFFC04040;
constexpr std::uint32_t kMageBody = 0xFF4060C0;
constexpr std::uint32_t kHeadTexel = 0xFFE0C080;
constexpr std::uint32_t kWeaponTexel = 0xFFD0D0D0;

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

using quortest::Rgb;

class WorldFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame.Open("WorldFrame", kWidth, kHeight, 4);
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(QuorGameEngine::InitializeFontSystem(), 1);
        m_fonts = true;
        install.Load();
    }
    void TearDown() override
    {
        m_characters.clear();
        g_MapManager.Release();
        g_idxMapFileName.Clear();
        install.Unload();
        QuorGameEngine::QuorPak::UninitializeQuorPak();
        if (m_fonts) {
            QuorGameEngine::UninitializeFontSystem();
            m_fonts = false;
        }
        g_GameCamera.bOrbitTarget = 0;
        g_bCameraLocked = 0;
        m_frame.Close();
    }

    void LoadTextures()
    {
        using QuorTools::EncodeBmp;
        using QuorTools::SolidImage;
        const auto solid = [](std::uint32_t id, std::uint32_t texel) {
            return QuorTools::QpkEntry{id, QuorTools::kQpkTexture, EncodeBmp(SolidImage(16, 16, texel), 24), {}, {}};
        };
        const std::string pak = install.dir.Str() + "/world.qpk";
        ASSERT_TRUE(QuorTools::WriteQpk(pak, {solid(61000, kSwordsmanBody), solid(61100, kMageBody),
                                              solid(62000, kHeadTexel), solid(62001, kHeadTexel),
                                              solid(62010, kWeaponTexel), solid(62011, kWeaponTexel)}));
        const char* paks[] = {pak.c_str()};
        ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(paks, 1), 1);
    }

    void LoadMap()
    {
        const std::string sector = install.dir.Str() + "/sec.qmp";
        const std::string attributes = install.dir.Str() + "/attr.bmp";
        ASSERT_TRUE(
            QuorTools::WriteSector(sector, {QuorTools::MakeFlatCell(0, 0, static_cast<std::uint8_t>(kGround))}));
        ASSERT_TRUE(QuorTools::WriteMapAttributeBitmap(attributes, {.width = 256, .height = 256}));
        IndexFileWriter table(1, 2);
        table.AddRow({{3}, {sector, attributes}});
        const std::vector<std::uint8_t> bytes = table.Bytes();
        ASSERT_EQ(g_idxMapFileName.LoadFromMemory(bytes.data(), bytes.size()), 1);
        // The select screen's settings, with a coloured light.
        g_MapRenderInfo = {kLightColour, kFogColour, 1, kFogDensity, 396, 1.0f, 0};
        ASSERT_EQ(g_MapManager.Load(3, "First Map", 0, 2048, 2048), 1);
    }

    CCharacter& AddCharacter(BYTE playerClass, int body, int head, int weapon, float x, const char* name, int notoriety)
    {
        m_characters.push_back(std::make_unique<CCharacter>());
        CCharacter& c = *m_characters.back();
        c.byKind = OBJ_PLAYER;
        c.bySubKind = playerClass;
        c.pAniTypeTable = &install.actions;
        c.SetModel(body, 1, 0, kIdle);
        c.SetPart(1, head, 8, 0, -1);
        c.SetPart(3, weapon, 0, 0, -1);
        c.strName = name;
        c.SetNotoriety(notoriety);
        c.vPos = {x, kGround, -128.0f};
        return c;
    }

    // With effects: the effect manager's frame after the models and the chat balloons last.
    void DrawFrame(bool effects = false)
    {
        ASSERT_EQ(QuorGameEngine::ClearScene(g_MapRenderInfo.dwFogColor), 1);
        ASSERT_EQ(QuorGameEngine::BeginScene(), 1);
        g_GameCamera.Update();
        g_MapManager.Update();
        // The decals placed by the last frame's updates are drawn with the terrain.
        g_MapManager.RenderTerrain();
        for (const auto& c : m_characters)
            c->Update(1);
        for (const auto& c : m_characters)
            c->Render(0);
        if (effects) {
            QuorGameEngine::g_EffectManager.UpdateEffect(33);
            QuorGameEngine::g_EffectManager.RenderEffect(33);
        }
        // The names after the models, as the game scene draws its label list.
        for (const auto& c : m_characters)
            c->txtName.Render(0.0f, 0.0f);
        if (effects) {
            for (const auto& c : m_characters)
                c->RenderChatBalloon();
        }
        ASSERT_EQ(QuorGameEngine::EndScene(), 1);
    }

    Installation install;
    std::vector<std::unique_ptr<CCharacter>> m_characters;

    quortest::EngineFrameDevice m_frame;

private:
    bool m_fonts = false;
};

TEST_F(WorldFrame, LitFoggedCharactersWithTheirPartsGlowAndLabels)
{
    LoadTextures();
    LoadMap();
    CCharacter& swordsman = AddCharacter(1, 790, 755, 749, 126.0f, "Swordsman", 127);
    CCharacter& mage = AddCharacter(2, 867, 756, 750, 130.0f, "Mage", 27);
    swordsman.SetGlow(1, kGlowColour);

    // The camera orbits the point between them, pitched down, as the select screen does.
    g_bCameraLocked = 1;
    const Vector3 centre{128.0f, kGround + 1.5f, -128.0f};
    g_GameCamera.SetView({128.0f, 40.0f, -150.0f}, centre, {0.0f, 1.0f, 0.0f});
    g_GameCamera.bOrbitTarget = 1;
    g_GameCamera.fYaw = 3.1415927f;
    g_GameCamera.fPitch = g_GameCamera.fTargetPitch = -0.35f;
    g_GameCamera.fDistance = g_GameCamera.fTargetDistance = 14.0f;
    g_GameCamera.bDirty = 1;

    DrawFrame();
    const quortest::FrameImage rgb = m_frame.ReadBack();
    EXPECT_TRUE(rgb.SavePng(quortest::BuildFolderFile("world_characters.png")));
    EXPECT_EQ(QuorGameEngine::PresentScene(), 1);

    const QuorGameEngine::CCamera& camera = g_GameCamera;
    ASSERT_LT(camera.m_vEye.y, 40.0f) << "the orbit placed the eye";
    // The characters stand on the ground.
    EXPECT_FLOAT_EQ(swordsman.vPos.y, kGround);
    EXPECT_FLOAT_EQ(mage.vPos.y, kGround);

    // N.L in the view as the device works it out: the normal (every box normal is (0, 1, 0))
    // through the inverse transpose of the view's 3 x 3, not normalised again, and the light's
    // direction through the view, normalised and turned toward the light.
    const Matrix4x4& view = camera.m_matView;
    const Matrix4x4 inverse = view.GetInverse();
    const Vector3 normal{inverse.m[0][1], inverse.m[1][1], inverse.m[2][1]};
    const QuorGameEngine::Light::CLight* sun = QuorGameEngine::Light::g_LightManager.GetGlobalLight();
    ASSERT_NE(sun, nullptr);
    const D3DLIGHT9& light = sun->m_Light;
    Vector3 towardLight{light.Direction.x, light.Direction.y, light.Direction.z};
    QuorGameEngine::TransformCoord(towardLight,
                                   Matrix4x4(view.m[0][0], view.m[0][1], view.m[0][2], 0, view.m[1][0], view.m[1][1],
                                             view.m[1][2], 0, view.m[2][0], view.m[2][1], view.m[2][2], 0, 0, 0, 0, 1));
    towardLight = towardLight.GetNormal() * -1.0f;
    const float nDotL = std::max(0.0f, normal.Dot(towardLight));
    // The global light as the map manager set it: the light colour, 0.7 of it as ambient.
    const Colour sunColour = FromArgb(kLightColour);
    EXPECT_FLOAT_EQ(light.Diffuse.r, sunColour.r);
    EXPECT_FLOAT_EQ(light.Ambient.g, 0.7f * sunColour.g);
    const Colour lit = Clamped({light.Ambient.r + nDotL * light.Diffuse.r, light.Ambient.g + nDotL * light.Diffuse.g,
                                light.Ambient.b + nDotL * light.Diffuse.b});
    const auto foggedAt = [&](const Vector3& world, DWORD texel) {
        Vector3 eye = world;
        QuorGameEngine::TransformCoord(eye, view);
        const float f = std::exp(-(eye.z * kFogDensity) * (eye.z * kFogDensity));
        const Colour t = FromArgb(texel);
        return Mix(Clamped({t.r * lit.r, t.g * lit.g, t.b * lit.b}), FromArgb(kFogColour), f);
    };
    const auto pixelAt = [&](const Vector3& world) { return quortest::PixelAtWorld(rgb, camera, world); };
    const auto expectNear = [](const Rgb& actual, const Colour& expected, int tolerance, const char* what) {
        quortest::ExpectColourNear(actual,
                                   {static_cast<double>(std::lround(expected.r * 255)),
                                    static_cast<double>(std::lround(expected.g * 255)),
                                    static_cast<double>(std::lround(expected.b * 255))},
                                   tolerance, what);
    };

    // Probes on the faces toward the camera: the body below the hands, the head above it, the
    // weapon beside the body where the body does not hide it (the swordsman's right hand
    // points toward the camera's side).
    for (const auto& [c, texel, handSeen, what] : {std::tuple{&swordsman, kSwordsmanBody, true, "the swordsman's body"},
                                                   std::tuple{&mage, kMageBody, false, "the mage's body"}}) {
        SCOPED_TRACE(what);
        const float side = camera.m_vEye.z > c->vPos.z ? 1.0f : -1.0f;
        const Vector3 front{c->vPos.x, kGround + 0.8f, c->vPos.z + side};
        expectNear(pixelAt(front), foggedAt(front, texel), 3, "body");
        const Vector3 head{c->vPos.x, kHeadY + kGround + 0.25f, c->vPos.z + side * 0.25f};
        expectNear(pixelAt(head), foggedAt(head, kHeadTexel), 3, "head on bone 1");
        if (handSeen) {
            const Vector3 hand{c->vPos.x + kHandX + 0.125f, kGround + kHandY + 0.25f, c->vPos.z + side * 0.25f};
            expectNear(pixelAt(hand), foggedAt(hand, kWeaponTexel), 3, "weapon on bone 3");
        }
    }

    // The name labels, centred over the heads, in the colours of their notoriety: 127 the
    // neutral colour, 27 red (the glyph tiles keep 5 bits a channel).
    for (const auto& [c, colour, what] :
         {std::tuple{&swordsman, 0xFFFFFFC8u, "neutral name"}, std::tuple{&mage, 0xFFFF0000u, "red name"}}) {
        SCOPED_TRACE(what);
        EXPECT_EQ(c->dwNameColor, colour);
        const QuorGameEngine::sSize size = c->txtName.GetSize(0);
        ASSERT_GT(size.cx, 0);
        const Vector3 anchor = camera.WorldToScreen({c->vPos.x, kGround + 4.0f, c->vPos.z});
        EXPECT_NEAR(c->rcName.left + size.cx / 2, anchor.x, 1.0f);
        // Glyph tiles keep 5 bits a channel; either form of the colour is the name colour.
        const auto five = [](DWORD channel) { return static_cast<int>(((channel >> 3) * 255 + 15) / 31); };
        const Rgb quantised{five((colour >> 16) & 0xFF), five((colour >> 8) & 0xFF), five(colour & 0xFF)};
        const Rgb exact{static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                        static_cast<int>(colour & 0xFF)};
        const auto near = [](const Rgb& a, const Rgb& b) {
            return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
        };
        int matches = 0;
        for (int y = c->rcName.top; y < c->rcName.top + size.cy; ++y) {
            for (int x = c->rcName.left; x < c->rcName.left + size.cx; ++x) {
                const Rgb p = rgb.Pixel(x, y);
                if (near(p, quantised) || near(p, exact))
                    ++matches;
            }
        }
        EXPECT_GT(matches, size.cy) << "glyph pixels in the name colour";
    }

    // The glow: the same frame without it differs only by the additive passes around the
    // swordsman. Just outside its silhouette all four passes add 0.02 x the glow colour twice
    // (the near and the far side of the closed box), each layer rounded to the 8-bit target.
    swordsman.SetGlow(0, kGlowColour);
    DrawFrame();
    const quortest::FrameImage plain = m_frame.ReadBack();
    EXPECT_EQ(QuorGameEngine::PresentScene(), 1);
    const auto screenBox = [&](const CCharacter& c) {
        const Vector3 low = camera.WorldToScreen({c.vPos.x, kGround, c.vPos.z});
        const Vector3 high = camera.WorldToScreen({c.vPos.x, kGround + 3.5f, c.vPos.z});
        const int half = static_cast<int>(std::lround((low.y - high.y) * 0.6f));
        return std::array<int, 4>{static_cast<int>(low.x) - half, static_cast<int>(high.y) - 12,
                                  static_cast<int>(low.x) + half, static_cast<int>(low.y) + 12};
    };
    const auto largestAdded = [&](const CCharacter& c) {
        const auto box = screenBox(c);
        Rgb most{};
        for (int y = std::max(0, box[1]); y < std::min(kHeight, box[3]); ++y) {
            for (int x = std::max(0, box[0]); x < std::min(kWidth, box[2]); ++x) {
                const Rgb a = rgb.Pixel(x, y);
                const Rgb b = plain.Pixel(x, y);
                most = {std::max(most.r, a.r - b.r), std::max(most.g, a.g - b.g), std::max(most.b, a.b - b.b)};
            }
        }
        return most;
    };
    const Colour glow = FromArgb(kGlowColour);
    const auto layers = [](float channel) { return 8 * static_cast<int>(std::lround(0.02f * channel * 255.0f)); };
    const Rgb rim = largestAdded(swordsman);
    quortest::ExpectColourNear(
        rim,
        {static_cast<double>(layers(glow.r)), static_cast<double>(layers(glow.g)), static_cast<double>(layers(glow.b))},
        2, "the glow's added layers");
    EXPECT_EQ(largestAdded(mage), (Rgb{0, 0, 0})) << "nothing changes around the other character";
}

// Counts the glyph pixels of a colour (either form the 5-bit glyph tiles give it) in a rectangle.
int CountColour(const quortest::FrameImage& rgb, int left, int top, int width, int height, DWORD colour)
{
    const auto five = [](DWORD channel) { return static_cast<int>(((channel >> 3) * 255 + 15) / 31); };
    const Rgb quantised{five((colour >> 16) & 0xFF), five((colour >> 8) & 0xFF), five(colour & 0xFF)};
    const Rgb exact{static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                    static_cast<int>(colour & 0xFF)};
    const auto near = [](const Rgb& a, const Rgb& b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
    };
    int matches = 0;
    for (int y = std::max(0, top); y < std::min(kHeight, top + height); ++y) {
        for (int x = std::max(0, left); x < std::min(kWidth, left + width); ++x) {
            const Rgb p = rgb.Pixel(x, y);
            if (near(p, quantised) || near(p, exact))
                ++matches;
        }
    }
    return matches;
}

// The whole character frame: a party leader (the own character) and a member with their rings,
// a guild-ring player of the enemy guild with its two-line label, a monster with its level label
// and gauge, a chat balloon, a persistent effect and a spinning ground item with its glow.
TEST_F(WorldFrame, RingsLabelsGaugesBalloonAndEffects)
{
    using QuorTools::EncodeBmp;
    using QuorTools::EncodePng;
    using QuorTools::SolidImage;
    const auto solid = [](std::uint32_t id, std::uint32_t texel) {
        return QuorTools::QpkEntry{id, QuorTools::kQpkTexture, EncodeBmp(SolidImage(16, 16, texel), 24), {}, {}};
    };
    // The decals are opaque inside a clear border: the ground outside their square takes the
    // clamped edge texel.
    const auto decal = [](std::uint32_t id, std::uint32_t texel) {
        QuorTools::TestImage image = SolidImage(16, 16, 0x00000000);
        for (std::uint32_t y = 1; y < 15; ++y) {
            for (std::uint32_t x = 1; x < 15; ++x)
                image.pixels[y * 16 + x] = texel;
        }
        return QuorTools::QpkEntry{id, QuorTools::kQpkTexture, EncodePng(image, QuorTools::PngLayout::Rgba), {}, {}};
    };
    std::vector<QuorTools::QpkEntry> textures = {
        solid(61000, kSwordsmanBody), solid(61100, kMageBody),     solid(61200, kSwordsmanBody),
        solid(62000, kHeadTexel),     solid(62001, kHeadTexel),    solid(62010, kWeaponTexel),
        solid(62011, kWeaponTexel),   solid(62013, kWeaponTexel),  decal(50000786, 0xFF202020),
        decal(50001583, 0xFFFFFFFF),  decal(50001584, 0xFFFFFFFF), decal(50002012, 0xFFFFFFFF)};
    for (std::uint32_t id : QuorTools::kDemoEffectTextureIds)
        textures.push_back(solid(id, 0xFFFFFFFF));
    const std::string pak = install.dir.Str() + "/frame.qpk";
    ASSERT_TRUE(QuorTools::WriteQpk(pak, textures));
    const char* paks[] = {pak.c_str()};
    ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(paks, 1), 1);
    LoadMap();
    QuorGameEngine::InitEnergyGauge();
    ASSERT_EQ(g_EffectManager.Initialize(QuorGameEngine::g_pDirect3DDevice, 0, 0), 1);
    ASSERT_TRUE(QuorTools::WriteDemoEffectPackages(install.dir.Str()));
    ASSERT_EQ(g_EffectManager.LoadQuorEffectPackage((install.dir.Str() + "/character/chareffect.qpe").c_str(), 1), 1);
    g_EffectManager.SetOutGongPersistEffect(0, g_EffectManager.GetEffect(1112), 0, 0, 0);
    g_EffectManager.SetAppearEffect(3, g_EffectManager.GetEffect(1104));

    constexpr DWORD kLeaderId = 400000010;
    constexpr DWORD kEnemyGuild = 5;
    g_LocalPlayer.dwCharId = kLeaderId;
    g_LocalPlayer.wLevel = 15;
    g_LocalPlayer.dwEnemyGuildId = kEnemyGuild;
    CCharacter& leader = AddCharacter(1, 790, 755, 749, 122.0f, "Leader", 127);
    CCharacter& member = AddCharacter(2, 867, 756, 750, 126.0f, "Member", 127);
    CCharacter& guild = AddCharacter(1, 790, 755, 749, 130.0f, "Knight", 27);
    for (CCharacter* c : {&leader, &member}) {
        c->dwPartyId = 10;
        c->dwPartyLeaderId = kLeaderId;
        c->dwAllianceId = 20;
    }
    CWorldObjectEntry ownEntry;
    ownEntry.pObject = &leader;
    g_pMyCharEntry = &ownEntry;
    leader.effectTable[32] = {1, 60000};
    guild.dwGuildId = kEnemyGuild;
    guild.strGuildName = "Wolves";
    guild.strGuildTitle = "Elder";
    guild.nGuildMarkRing = 1;
    member.SetChatBalloon(QuorGameEngine::g_dwCurTime, "Hello", 5);
    m_characters.push_back(std::make_unique<CCharacter>());
    CCharacter& monster = *m_characters.back();
    monster.byKind = OBJ_MONSTER;
    monster.pAniTypeTable = &install.actions;
    monster.SetModel(891, 1, 0, kIdle);
    monster.strName = "Boar";
    monster.wLevel = 25;
    monster.vPos = {117.0f, kGround, -128.0f};
    monster.bShowGauge = 1;
    monster.wGauge = 60;
    monster.dwGaugeColor = 0xFFFF0000;
    m_characters.push_back(std::make_unique<CCharacter>());
    CCharacter& item = *m_characters.back();
    item.byKind = OBJ_ITEM;
    item.SetModel(966, 0, 0, -1);
    item.strName = "Sword";
    item.bGroundEffect = 1;
    item.vPos = {128.0f, kGround, -122.0f};

    // A camera a little above, looking down on the row.
    g_bCameraLocked = 1;
    g_GameCamera.SetView({128.0f, 34.0f, -98.0f}, {128.0f, kGround + 1.0f, -127.0f}, {0.0f, 1.0f, 0.0f});
    DrawFrame(true);
    EXPECT_EQ(QuorGameEngine::PresentScene(), 1);
    QuorGameEngine::g_dwCurTime += 33;
    DrawFrame(true);
    const quortest::FrameImage rgb = m_frame.ReadBack();
    EXPECT_TRUE(rgb.SavePng(quortest::BuildFolderFile("world_character_frame.png")));
    EXPECT_EQ(QuorGameEngine::PresentScene(), 1);
    const QuorGameEngine::CCamera& camera = g_GameCamera;

    // The rings on the ground beside the feet, where the bodies do not cover them: the own
    // party's blue under both.
    const auto ground = [&](const CCharacter& c) {
        return quortest::PixelAtWorld(rgb, camera, {c.vPos.x - 1.1f, kGround + 0.05f, c.vPos.z + 1.1f});
    };
    EXPECT_EQ(leader.decal.m_dwColor, 0xFF1080FFu);
    EXPECT_EQ(member.decal.m_dwColor, 0xFF1080FFu);
    EXPECT_EQ(member.decal.m_byKind, 2);
    EXPECT_EQ(leader.decal.m_byKind, 1);
    quortest::ExpectColourNear(ground(leader), {0x10, 0x80, 0xFF}, 3, "the leader's ring");
    quortest::ExpectColourNear(ground(member), {0x10, 0x80, 0xFF}, 3, "the member's ring");
    EXPECT_EQ(guild.decal.m_byKind, 3);
    EXPECT_EQ(g_LocalPlayer.bPortalAllowed, 0) << "the own party has a second party";

    // The knight's label: line 0 the enemy guild's blue, line 1 its red name.
    ASSERT_EQ(guild.txtName.GetLineNum(), 2u);
    const QuorGameEngine::sSize top = guild.txtName.GetSize(0);
    const QuorGameEngine::sSize name = guild.txtName.GetSize(1);
    EXPECT_GT(CountColour(rgb, guild.rcName.left, guild.rcName.top, top.cx, top.cy, 0xFF66CCFF), top.cy);
    EXPECT_GT(CountColour(rgb, guild.rcName.left, guild.rcName.top + top.cy, name.cx, name.cy + 6, 0xFFFF0000),
              name.cy);
    // The monster's level line and strength, and its gauge's red fill above the head.
    EXPECT_STREQ(monster.txtName.GetLineText(0), "Boar(Level 25)");
    EXPECT_STREQ(monster.txtName.GetLineText(1), "Very Strong");
    const Vector3 head = camera.WorldToScreen({monster.vPos.x, kGround + 4.0f, monster.vPos.z});
    const Rgb gauge = rgb.Pixel(static_cast<int>(head.x) - 38, static_cast<int>(head.y) - 7);
    quortest::ExpectColourNear(gauge, {255, 0, 0}, 3, "the gauge's fill");
    // The balloon's yellow text beside the member's label.
    const QuorGameEngine::sSize chat = member.txtChat.GetSize(0);
    ASSERT_GT(chat.cx, 0);
    EXPECT_GT(CountColour(rgb, member.rcChat.left, member.rcChat.top, chat.cx, chat.cy + 4, 0xFFFFFF00), chat.cy);
    // The leader's persistent effect and the item's glow are running and drawn.
    EXPECT_NE(leader.statusEffects[0].Get(), nullptr);
    EXPECT_NE(item.pGroundEffect.Get(), nullptr);
    EXPECT_GT(g_EffectManager.GetTotalRenderedFace(), 0);

    g_pMyCharEntry = nullptr;
    ownEntry.pObject = nullptr;
    g_LocalPlayer.dwCharId = 0;
    g_LocalPlayer.wLevel = 0;
    g_LocalPlayer.dwEnemyGuildId = 0;
    g_LocalPlayer.bPortalAllowed = 1;
    m_characters.clear();
    g_EffectManager.Release();
    QuorGameEngine::ReleaseEnergyGauge();
}

} // namespace
