// A frame of map objects, decals and grass on the engine's GL device in a window, over a flat
// grey sector lit by light 0 as the map manager lights it. Saved as a PNG next to the build for
// a person to look at; probes are compared with the fixed-function formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EngineFrame.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/Grass.h"
#include "QuorGameEngine/Light.h"
#include "QuorGameEngine/MapDecal.h"
#include "QuorGameEngine/MapObjectRender.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "ScopedTempDir.h"
#include "d3d9/D3D9.h"
#include "win32/Random.h"
#include "writers/ImageWriter.h"
#include "writers/MapWriter.h"
#include "writers/QpkWriter.h"

namespace {

namespace Map = QuorGameEngine::Map;
using QuorGameEngine::CCamera;
using QuorGameEngine::Matrix4x4;
using QuorGameEngine::Vector3;
using quortest::ToDevice;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr float kPi = 3.14159274f;
constexpr DWORD kLightColour = 0xFF808080;
constexpr std::uint16_t kGround = 0x8410; // grey
constexpr DWORD kOpaqueTexel = 0xFFC04020;
constexpr DWORD kBlendedTexel = 0x8020C040;
constexpr DWORD kTestedTexel = 0xFF2040C0; // its left half has alpha 0x60
constexpr DWORD kDecalTexel = 0xC0FFFF00;
constexpr DWORD kDecalVertexColour = 0xFF80FF80;
constexpr DWORD kGrassTexel = 0xFF30A030;
enum TextureId : std::uint32_t { kOpaque = 900, kBlended = 901, kTested = 902, kDecal = 903 };

struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb FromArgb(DWORD c)
{
    return {static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
            static_cast<float>(c & 0xFF) / 255.0f};
}

float Alpha(DWORD c)
{
    return static_cast<float>(c >> 24) / 255.0f;
}

Rgb Mul(const Rgb& a, const Rgb& b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}

Rgb Scale(const Rgb& a, float s)
{
    return {a.r * s, a.g * s, a.b * s};
}

Rgb Mix(const Rgb& top, const Rgb& under, float alpha)
{
    return {top.r * alpha + under.r * (1 - alpha), top.g * alpha + under.g * (1 - alpha),
            top.b * alpha + under.b * (1 - alpha)};
}

void Put(std::vector<std::uint8_t>& bytes, const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

// A flat 8 x 8 square at local height 0, facing up, with both windings (one survives culling).
QuorTools::TileSubMeshDesc Square()
{
    QuorTools::TileSubMeshDesc sub;
    const float corners[5][4] = {{-4, -4, 0, 0}, {4, -4, 1, 0}, {-4, 4, 0, 1}, {4, 4, 1, 1}, {0, 0, 0.5f, 0.5f}};
    for (const auto& c : corners) {
        const float vertex[8] = {c[0], 0, c[1], 0, 1, 0, c[2], c[3]};
        Put(sub.vertices, vertex, sizeof vertex);
    }
    sub.indices = {4, 0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4, 1, 0, 4, 3, 1, 4, 2, 3, 4, 0, 2};
    return sub;
}

// The same square skinned to bone 0 alone; frame f of the bone moves it 20 f along x.
QuorTools::TileMeshDesc SkinnedSquare()
{
    QuorTools::TileSubMeshDesc sub = Square();
    sub.skinned = true;
    sub.vertices.clear();
    const float corners[5][4] = {{-4, -4, 0, 0}, {4, -4, 1, 0}, {-4, 4, 0, 1}, {4, 4, 1, 1}, {0, 0, 0.5f, 0.5f}};
    for (const auto& c : corners) {
        const float position[6] = {c[0], 0, c[1], 1, 0, 0}; // and three weights
        const std::uint8_t bones[4] = {0, 0, 0, 0};
        const float rest[5] = {0, 1, 0, c[2], c[3]}; // normal and texture coordinates
        Put(sub.vertices, position, sizeof position);
        Put(sub.vertices, bones, sizeof bones);
        Put(sub.vertices, rest, sizeof rest);
    }
    QuorTools::TileMeshDesc mesh{.id = 2, .subMeshes = {sub}, .frameCount = 3, .boneCount = 1};
    for (int f = 0; f < 3; ++f) {
        mesh.matrices.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 20.0f * static_cast<float>(f), 0, 0, 1});
    }
    return mesh;
}

QuorTools::TileDesc SquareTile(std::uint32_t key, std::uint32_t blendClass, std::uint32_t texture)
{
    QuorTools::TileDesc tile;
    tile.tileId = key;
    tile.groupId = 1;
    tile.kindKey = key;
    tile.meshId = 1;
    tile.textureId = texture;
    tile.textureIds = {texture};
    tile.blendClass = blendClass;
    // The collision box: 8 x 8, its top at the object's origin.
    tile.parts = {{.kind = 1, .x = -4, .y = -1, .z = 4, .sizeX = 8, .sizeY = 1, .sizeZ = 8}};
    return tile;
}

QuorTools::ObjInstanceDesc At(std::uint32_t key, int x, int depth)
{
    QuorTools::ObjInstanceDesc instance;
    instance.x = x;
    instance.y = 4;
    instance.depth = depth;
    instance.groupId = 1;
    instance.kindKey = key;
    return instance;
}

QuorTools::TestImage Solid(DWORD argb)
{
    return QuorTools::SolidImage(4, 4, argb);
}

class ObjectFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_frame.Open("ObjectFrame", kWidth, kHeight, 4));
        ASSERT_EQ(QuorGameEngine::g_EffectManager.Initialize(QuorGameEngine::g_pDirect3DDevice, 0, 0), 1);

        const std::string base = m_dir.Str() + "/";
        QuorTools::TestImage tested = Solid(kTestedTexel);
        for (std::uint32_t y = 0; y < 4; ++y) {
            for (std::uint32_t x = 0; x < 2; ++x) {
                tested.pixels[y * 4 + x] = (kTestedTexel & 0x00FFFFFF) | 0x60000000;
            }
        }
        // The grass atlas: the top row of pictures opaque, the bottom row nearly clear.
        QuorTools::TestImage atlas = QuorTools::SolidImage(8, 4, kGrassTexel);
        for (std::uint32_t i = 16; i < 32; ++i) {
            atlas.pixels[i] = 0x20FF00FF;
        }
        const auto png = [](const QuorTools::TestImage& image) {
            return QuorTools::EncodePng(image, QuorTools::PngLayout::Rgba);
        };
        const std::string package = base + "frame.qpk";
        ASSERT_TRUE(QuorTools::WriteQpk(package, {{kOpaque, QuorTools::kQpkTexture, png(Solid(kOpaqueTexel)), {}, {}},
                                                  {kBlended, QuorTools::kQpkTexture, png(Solid(kBlendedTexel)), {}, {}},
                                                  {kTested, QuorTools::kQpkTexture, png(tested), {}, {}},
                                                  {kDecal, QuorTools::kQpkTexture, png(Solid(kDecalTexel)), {}, {}},
                                                  {static_cast<std::uint32_t>(QuorGameEngine::kGrassTextureId),
                                                   QuorTools::kQpkTexture,
                                                   png(atlas),
                                                   {},
                                                   {}}}));
        const char* packages[] = {package.c_str()};
        ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(packages, 1), 1);

        const std::string names[] = {base + "tile.idx", base + "tile.pac", base + "mesh.idx", base + "mesh.qpm",
                                     base + "detail.tex"};
        QuorTools::TileDesc skinned = SquareTile(13, 0, kOpaque);
        skinned.meshId = 2;
        skinned.frameTime = 100;
        ASSERT_TRUE(QuorTools::WriteTileFiles(
            names[0], names[1],
            {SquareTile(10, 0, kOpaque), SquareTile(11, 1, kBlended), SquareTile(12, 2, kTested), skinned}));
        ASSERT_TRUE(QuorTools::WriteTileMeshFile(names[3], {{.id = 1, .subMeshes = {Square()}}, SkinnedSquare()}));
        ASSERT_TRUE(QuorTools::WriteDetailTextures(names[4], {}));
        const char* pointers[] = {names[0].c_str(), names[1].c_str(), names[2].c_str(), names[3].c_str(),
                                  names[4].c_str()};
        ASSERT_EQ(Map::InitializeQuorMap(pointers), 1);
        QuorTools::SectorCellDesc cell = QuorTools::MakeFlatCell(0, 0, 0);
        cell.colorMap.assign(256 * 256, kGround);
        // A (opaque) and D (opaque, the same mesh) in layer 1, B blended, C alpha-tested, and
        // the animated square, drawn after D.
        cell.objects = {At(10, 40, 60), At(11, 64, 60), At(12, 88, 60), At(10, 64, 80), At(13, 100, 110)};
        std::array<std::uint8_t, 24> grass{};
        const float zone[4] = {96, 84, 116, 96};
        std::memcpy(grass.data(), zone, sizeof zone);
        cell.grass = {grass};
        ASSERT_TRUE(QuorTools::WriteSector(base + "sec.qmp", {cell}));
        ASSERT_EQ(Map::g_MapRes.LoadMapFile((base + "sec.qmp").c_str()), 1);
        m_mapLoaded = true;
    }

    void TearDown() override
    {
        if (m_mapLoaded) {
            Map::g_MapRender.Release();
            Map::UninitializeQuorMap();
        }
        QuorGameEngine::QuorPak::UninitializeQuorPak();
        QuorGameEngine::g_EffectManager.Release();
        m_frame.Close();
    }

    quortest::EngineFrameDevice m_frame;
    ScopedTempDir m_dir;

private:
    bool m_mapLoaded = false;
};

void ExpectPixel(const quortest::FrameImage& frame, const CCamera& camera, const Vector3& world, const Rgb& expected,
                 const char* what)
{
    const Vector3 screen = camera.WorldToScreen(world);
    const long x = std::lround(screen.x);
    const long y = std::lround(screen.y);
    ASSERT_TRUE(frame.Contains(x, y)) << what;
    const Rgb c{std::min(1.0f, expected.r), std::min(1.0f, expected.g), std::min(1.0f, expected.b)};
    quortest::ExpectColourNear(frame.Pixel(x, y), {c.r * 255.0f, c.g * 255.0f, c.b * 255.0f}, 4, what);
}

TEST_F(ObjectFrame, ObjectsDecalsAndGrassAsTheFixedFunctionPipelineDrawsThem)
{
    CCamera camera;
    camera.SetProjection(kPi / 3, 0.75f, 1.0f, 1000.0f);
    camera.SetView({64, 60, -10}, {64, 0, -70}, {0, 1, 0});
    QuorGameEngine::g_pCurrentCamera = &camera;
    QuorGameEngine::g_fFrameScale = 0.0f;

    // The frame as the client's in-game scene draws it, grass pass added.
    IDirect3DDevice9* d = QuorGameEngine::g_pDirect3DDevice;
    QuorGameEngine::g_Device.Clear();
    ASSERT_EQ(QuorGameEngine::ClearScene(0xFF000000), 1);
    ASSERT_EQ(QuorGameEngine::BeginScene(), 1);
    const D3DMATRIX view = ToDevice(camera.m_matView);
    const D3DMATRIX projection = ToDevice(camera.m_matProj);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    d->SetRenderState(D3DRS_AMBIENT, 0);
    QuorGameEngine::Light::CLight* light = QuorGameEngine::Light::g_LightManager.GetGlobalLight();
    const Rgb lightColour = FromArgb(kLightColour);
    light->m_Light.Diffuse = {lightColour.r, lightColour.g, lightColour.b, 1.0f};
    light->m_Light.Ambient = {0.7f * lightColour.r, 0.7f * lightColour.g, 0.7f * lightColour.b, 1.0f};
    // Fog too thin to see: a decal turns fog back on, and fog without a mode would paint it all.
    Map::sMapRenderInfo info{kLightColour, 0xFF000000, 1, 0.00001f, 256, 0.5f, 0};
    Map::g_MapRender.SetRenderInfo(&info);
    Map::g_MapRender.CreateGrassZoneArray();
    QuorSrand(7);
    QuorGameEngine::g_dwCurTime = 1000;
    ASSERT_EQ(Map::g_MapRender.Update(), 1);
    ASSERT_EQ(Map::g_MapRender.UpdateGrassZone(), 1);

    Map::CMapCellRender& cell = Map::g_MapRender.GetCell(0);
    ASSERT_EQ(cell.GetLayer(1).size(), 3u);
    IDirect3DTexture9* decalTexture = QuorGameEngine::QuorPak::GetTexture(kDecal, 0);
    ASSERT_NE(decalTexture, nullptr);
    Map::CMapDecal ground;
    ground.Create(decalTexture, 64, -30, 8, kDecalVertexColour, 1, 0, 0, 0, 0, 0);
    ground.SetSize(1.0f);
    Map::CMapDecal onTop;
    onTop.Create(decalTexture, 40, -60, 4, 0xFFFFFFFF, 1, 0, 1, 3, 4, 0);
    onTop.SetSize(1.0f);
    ASSERT_EQ(onTop.IsObjectMode(), 1);
    ASSERT_EQ(cell.m_pDecalObject, cell.GetObject(0));
    Map::g_MapRender.AddVisibalMapDecal(&ground);
    Map::g_MapRender.AddVisibalMapDecal(&onTop);

    // 150 ms after the animated object was placed: its frame 1.
    QuorGameEngine::g_dwCurTime = 1150;
    ASSERT_EQ(Map::g_MapRender.RenderTerrain(), 1);
    ASSERT_EQ(Map::g_MapRender.RenderWater(), 1);
    ASSERT_EQ(Map::g_MapRender.RenderObject(1), 1);
    ASSERT_EQ(Map::g_MapRender.RenderObject(3), 1);
    ASSERT_EQ(Map::g_MapRender.RenderObject(2), 1);
    ASSERT_EQ(Map::g_MapRender.RenderGrassZone(), 1);
    ASSERT_EQ(QuorGameEngine::EndScene(), 1);
    const quortest::FrameImage frame = m_frame.ReadBack();
    EXPECT_TRUE(frame.SavePng(quortest::BuildFolderFile("map_objects_frame.png")));
    EXPECT_EQ(QuorGameEngine::PresentScene(), 1);

    // The ground: colour map x light 0's ambient (no normal, no diffuse term).
    const Rgb ambient = Scale(lightColour, 0.7f);
    const Rgb terrain = Mul({16 / 31.0f, 32 / 63.0f, 16 / 31.0f}, ambient);
    // The objects' tops: the up normal goes to eye space through the inverse transpose of
    // S x M x view, not renormalised: the scale leaves it 0.816 long, and the camera's view
    // matrix (its up vector not square to the line of sight) changes it too. The light's
    // direction goes through the view matrix and is normalised.
    const Matrix4x4 inverse = (cell.GetObject(0)->GetScaledWorldMatrix() * camera.m_matView).GetInverse();
    const Vector3 normal(inverse.m[0][1], inverse.m[1][1], inverse.m[2][1]);
    const Vector3 direction = Vector3(1, -1, 1) / std::sqrt(3.0f);
    const auto& v = camera.m_matView.m;
    Vector3 toLight(direction.x * v[0][0] + direction.y * v[1][0] + direction.z * v[2][0],
                    direction.x * v[0][1] + direction.y * v[1][1] + direction.z * v[2][1],
                    direction.x * v[0][2] + direction.y * v[1][2] + direction.z * v[2][2]);
    toLight = toLight / -std::sqrt(toLight.Dot(toLight));
    const float nDotL = std::max(0.0f, normal.Dot(toLight));
    const Rgb lit{ambient.r + lightColour.r * nDotL, ambient.g + lightColour.g * nDotL,
                  ambient.b + lightColour.b * nDotL};
    const Rgb opaque = Mul(FromArgb(kOpaqueTexel), lit);
    const float s = Map::kMapObjectScale;
    ExpectPixel(frame, camera, {40 + 3 * s, 4, -60 + 3 * s}, opaque, "class 0, lit with the shortened normal");
    ExpectPixel(frame, camera, {64 + 3 * s, 4, -80 - 3 * s}, opaque,
                "the second object on the same buffer, drawn after a decal");
    // Culling off, both windings of the square face the camera: blended over the ground twice.
    const Rgb blended = Mul(FromArgb(kBlendedTexel), lit);
    const float a = Alpha(kBlendedTexel);
    ExpectPixel(frame, camera, {64, 4, -60 + 3 * s}, Mix(blended, Mix(blended, terrain, a), a),
                "class 1 blended over the ground");
    ExpectPixel(frame, camera, {88 + 2 * s, 4, -60}, Mul(FromArgb(kTestedTexel), lit), "class 2 where alpha passes");
    ExpectPixel(frame, camera, {88 - 2 * s, 4, -60}, terrain, "class 2 where alpha 0x60 fails the test");
    // The animated square in frame 1: moved 20 x S along x, its first place bare ground.
    EXPECT_EQ(cell.GetObject(4)->GetCurrentFrame(), 1);
    ExpectPixel(frame, camera, {100 + 20 * s, 4, -110}, opaque, "skinned object in frame 1");
    ExpectPixel(frame, camera, {100, 0, -110}, terrain, "where frame 0 would have put it");
    // Decals of kind 0: alpha = texture alpha - the cut of SetSize(1) (15).
    const float decalAlpha = Alpha(kDecalTexel) - 15.0f / 255.0f;
    ExpectPixel(frame, camera, {64, 0.11f, -30},
                Mix(Mul(FromArgb(kDecalTexel), FromArgb(kDecalVertexColour)), terrain, decalAlpha),
                "terrain decal: texture x vertex colour over the ground");
    ExpectPixel(frame, camera, {40, 4.11f, -60}, Mix(FromArgb(kDecalTexel), opaque, decalAlpha),
                "decal on the object's top");

    // Grass: the blade nearest the camera, facing it, halfway up its opaque picture.
    const std::vector<Map::sGrassZone>& zones = cell.GetGrassZones();
    ASSERT_EQ(zones.size(), 1u);
    std::optional<std::pair<float, float>> nearest;
    for (const auto& row : zones[0].Rows) {
        for (const auto& point : row) {
            if (!nearest || point.second > nearest->second) {
                nearest = point;
            }
        }
    }
    ASSERT_TRUE(nearest.has_value());
    ExpectPixel(frame, camera, {nearest->first + 1.6f, 3.0f, nearest->second}, FromArgb(kGrassTexel), "grass blade");
}

} // namespace
