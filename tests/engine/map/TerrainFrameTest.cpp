// Frames of the terrain renderer on the engine's GL device in a window: a sector corner with a
// colour-map gradient, a detail texture near the eye, a slope and a lake, lit by light 0 as the
// map manager sets it and fogged. The first frame is saved as a PNG next to the build for a
// person to look at; probes are compared with the fixed-function formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EngineFrame.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Light.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "ScopedTempDir.h"
#include "d3d9/D3D9.h"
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
constexpr DWORD kLightColour = 0xFFC08040;
constexpr DWORD kFogColour = 0xFFECEFFF;
constexpr float kFogDensity = 0.005f;
constexpr WORD kViewRange = 256;
constexpr DWORD kWaterVertexColour = 0xAA00B4FF; // water class 0
constexpr DWORD kWaterTexel = 0xFFC8DCF0;
constexpr float kLakeHeight = 1.0f;
// The detail texture: a checker of a light and a darker grey, 4 units a texel.
constexpr std::uint16_t kDetailA = (28 << 11) | (56 << 5) | 28;
constexpr std::uint16_t kDetailB = (19 << 11) | (38 << 5) | 19;

struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb FromR5G6B5(std::uint16_t p)
{
    return {static_cast<float>(p >> 11) / 31.0f, static_cast<float>((p >> 5) & 63) / 63.0f,
            static_cast<float>(p & 31) / 31.0f};
}

Rgb FromArgb(DWORD c)
{
    return {static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
            static_cast<float>(c & 0xFF) / 255.0f};
}

Rgb operator*(const Rgb& a, const Rgb& b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}

// The colour map of cell (0, 0): red rises along x, green along the depth.
std::uint16_t ColourMapTexel(int column, int row)
{
    const int red = 6 + column * 25 / 255;
    const int green = 20 + row * 40 / 255;
    return static_cast<std::uint16_t>((red << 11) | (green << 5) | 12);
}

// The ground: flat at 0, rising a quarter unit per unit of x from x 160 on.
float GroundHeight(float x)
{
    return std::max(0.0f, (x - 160.0f) * 0.25f);
}

// Cells (0, 0) and (64, 0): the gradient, the slope from x 160 on, a lake in cell (0, 0).
std::vector<QuorTools::SectorCellDesc> FrameCells()
{
    std::vector<QuorTools::SectorCellDesc> cells;
    for (const std::uint16_t keyX : {std::uint16_t{0}, std::uint16_t{64}}) {
        QuorTools::SectorCellDesc cell = QuorTools::MakeFlatCell(keyX, 0, 0);
        for (auto& block : cell.blocks) {
            for (auto& vertex : block.vertices) {
                vertex.y = GroundHeight(vertex.x);
                vertex.color = 0xFF336699; // never shows: the lighting hides vertex colours
            }
            block.bounds[1] = std::min(GroundHeight(block.bounds[0]), GroundHeight(block.bounds[3]));
            block.bounds[4] = std::max(GroundHeight(block.bounds[0]), GroundHeight(block.bounds[3]));
        }
        for (int row = 0; row < 256; ++row) {
            for (int column = 0; column < 256; ++column) {
                cell.colorMap[static_cast<std::size_t>(row * 256 + column)] =
                    keyX == 0 ? ColourMapTexel(column, row) : ColourMapTexel(255 - column / 2, row);
            }
        }
        cell.detailIds.fill(7);
        for (int r = 0; r < 65; ++r) {
            for (int c = 0; c < 65; ++c) {
                cell.heights[static_cast<std::size_t>(r * 65 + c)] =
                    static_cast<std::uint8_t>(GroundHeight(4.0f * (keyX + c)));
            }
        }
        cells.push_back(std::move(cell));
    }
    // The lake: x 32..96, depth 100..180, one unit above the ground.
    QuorTools::SectorCellDesc& lake = cells[0];
    const float xs[2] = {32, 96};
    const float ds[2] = {100, 180};
    for (int corner = 0; corner < 4; ++corner) {
        const float x = xs[corner & 1];
        const float d = ds[(corner >> 1) & 1];
        lake.water.push_back({x, kLakeHeight, -d, 0xFFFFFFFF, x / 64, d / 64, x / 16, d / 16});
    }
    lake.waterIndices = {0, 1, 2, 2, 1, 3};
    return cells;
}

class TerrainFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_frame.Open("TerrainFrame", kWidth, kHeight, 4));

        const std::string base = m_dir.Str() + "/";
        const std::string package = base + "water.qpk";
        ASSERT_TRUE(QuorTools::WriteQpk(
            package, {{static_cast<std::uint32_t>(Map::kWaterTextureIds[0]),
                       QuorTools::kQpkTexture,
                       QuorTools::EncodePng(QuorTools::SolidImage(16, 16, kWaterTexel), QuorTools::PngLayout::Rgb),
                       {},
                       {}}}));
        const char* packages[] = {package.c_str()};
        ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(packages, 1), 1);

        std::vector<std::uint16_t> detail(64);
        for (int i = 0; i < 64; ++i) {
            detail[static_cast<std::size_t>(i)] = ((i % 8) + (i / 8)) % 2 == 0 ? kDetailA : kDetailB;
        }
        const std::string names[] = {base + "tile.idx", base + "tile.pac", base + "mesh.idx", base + "mesh.qpm",
                                     base + "detail.tex"};
        ASSERT_TRUE(QuorTools::WriteTileFiles(names[0], names[1], {}));
        ASSERT_TRUE(QuorTools::WriteTileMeshFile(names[3], {}));
        ASSERT_TRUE(QuorTools::WriteDetailTextures(names[4], {{7, 8, 8, detail}}));
        const char* pointers[] = {names[0].c_str(), names[1].c_str(), names[2].c_str(), names[3].c_str(),
                                  names[4].c_str()};
        ASSERT_EQ(Map::InitializeQuorMap(pointers), 1);
        ASSERT_TRUE(QuorTools::WriteSector(base + "sec.qmp", FrameCells()));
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
        m_frame.Close();
    }

    // One client-shaped frame: clear to the fog colour, the map manager's light and render info,
    // Update, terrain and water. Returns the back buffer.
    quortest::FrameImage Frame(CCamera& camera, const Map::sMapRenderInfo& info, DWORD ambientFrom)
    {
        IDirect3DDevice9* d = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_Device.Clear();
        EXPECT_EQ(QuorGameEngine::ClearScene(info.dwFogColor), 1);
        EXPECT_EQ(QuorGameEngine::BeginScene(), 1);
        const D3DMATRIX view = ToDevice(camera.m_matView);
        const D3DMATRIX projection = ToDevice(camera.m_matProj);
        d->SetTransform(D3DTS_VIEW, &view);
        d->SetTransform(D3DTS_PROJECTION, &projection);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_AMBIENT, 0);
        // As the map manager sets light 0 from the map's light colour.
        QuorGameEngine::Light::CLight* light = QuorGameEngine::Light::g_LightManager.GetGlobalLight();
        const Rgb c = FromArgb(ambientFrom);
        light->m_Light.Diffuse = {c.r, c.g, c.b, 1.0f};
        light->m_Light.Ambient = {0.7f * c.r, 0.7f * c.g, 0.7f * c.b, 1.0f};
        Map::g_MapRender.SetRenderInfo(&info);
        EXPECT_EQ(Map::g_MapRender.Update(), 1);
        EXPECT_EQ(Map::g_MapRender.RenderTerrain(), 1);
        EXPECT_EQ(Map::g_MapRender.RenderWater(), 1);
        EXPECT_EQ(QuorGameEngine::EndScene(), 1);
        quortest::FrameImage frame = m_frame.ReadBack();
        EXPECT_EQ(QuorGameEngine::PresentScene(), 1);
        return frame;
    }

    quortest::EngineFrameDevice m_frame;
    ScopedTempDir m_dir;

private:
    bool m_mapLoaded = false;
};

struct Probe {
    const char* what;
    Vector3 world;
    Rgb unfogged; // the colour before fog
};

// The pixel under a world point, and what the fixed-function pipeline makes of the colour there:
// fogged by exp(-(eye depth x density)^2) toward the fog colour.
void ExpectProbe(const quortest::FrameImage& frame, const CCamera& camera, const Probe& probe, int tolerance)
{
    const Vector3 screen = camera.WorldToScreen(probe.world);
    const long x = std::lround(screen.x);
    const long y = std::lround(screen.y);
    ASSERT_TRUE(frame.Contains(x, y)) << probe.what;
    Vector3 eyeSpace = probe.world;
    QuorGameEngine::TransformCoord(eyeSpace, camera.m_matView);
    const float f = std::exp(-(eyeSpace.z * kFogDensity) * (eyeSpace.z * kFogDensity));
    const Rgb fog = FromArgb(kFogColour);
    const Rgb c{std::min(1.0f, probe.unfogged.r), std::min(1.0f, probe.unfogged.g), std::min(1.0f, probe.unfogged.b)};
    quortest::ExpectColourNear(frame.Pixel(x, y),
                               {(f * c.r + (1 - f) * fog.r) * 255.0f, (f * c.g + (1 - f) * fog.g) * 255.0f,
                                (f * c.b + (1 - f) * fog.b) * 255.0f},
                               tolerance, probe.what);
}

TEST_F(TerrainFrame, LitFoggedTerrainWithDetailNearTheEyeAndALake)
{
    CCamera camera;
    camera.SetProjection(kPi / 3, 0.75f, 1.0f, 1000.0f);
    camera.SetView({128, 30, -5}, {128, 0, -150}, {0, 1, 0});
    QuorGameEngine::g_pCurrentCamera = &camera;
    QuorGameEngine::g_fFrameScale = 0.0f; // the lake holds still: the three frames compare

    Map::sMapRenderInfo info{kLightColour, kFogColour, 1, kFogDensity, kViewRange, 0.5f, 0};
    const quortest::FrameImage lit = Frame(camera, info, kLightColour);
    EXPECT_TRUE(lit.SavePng(quortest::BuildFolderFile("map_terrain_frame.png")));

    // What light 0 leaves of a vertex without a normal: its ambient, 0.7 of the light colour.
    const Rgb light = FromArgb(kLightColour);
    const Rgb ambient{0.7f * light.r, 0.7f * light.g, 0.7f * light.b};
    const auto colourMap = [](float x, float depth) {
        return FromR5G6B5(ColourMapTexel(static_cast<int>(x / 256 * 255), static_cast<int>(depth / 256 * 255)));
    };
    // The near probe sits on the centre of detail texel (3, 4) of its block: the darker grey.
    const Rgb detail = FromR5G6B5(kDetailB);
    const Rgb water = FromArgb(kWaterVertexColour) * FromArgb(kWaterTexel) * FromArgb(kWaterTexel);
    const Vector3 nearPoint(142, 0, -50);
    const Vector3 farPoint(100, 0, -220);
    const Vector3 lakePoint(64, kLakeHeight, -140);
    ASSERT_EQ(Map::g_MapRender.GetVisibleMapCellCount(), 2);
    // The probed blocks: the near one has its detail texture, the far one not.
    EXPECT_EQ(Map::g_MapRender.GetCell(0).GetMeshBlock(1 * 8 + 4).GetDetail(), 1);
    EXPECT_EQ(Map::g_MapRender.GetCell(0).GetMeshBlock(6 * 8 + 3).GetDetail(), 0);
    const Probe probes[] = {
        {"near block, with detail", nearPoint, colourMap(142, 50) * detail * ambient},
        {"far block, without detail", farPoint, colourMap(100, 220) * ambient},
        {"lake: vertex colour x water texture x water texture, unlit", lakePoint, water},
    };
    for (const Probe& probe : probes) {
        ExpectProbe(lit, camera, probe, 6);
    }

    // The fixed fog: everything drawn takes the flat grey.
    camera.SetView({128, 30, -5}, {128, 0, -150}, {0, 1, 0});
    Map::sMapRenderInfo blind = info;
    blind.bFixedFog = 1;
    const quortest::FrameImage grey = Frame(camera, blind, kLightColour);
    for (const Vector3& point : {nearPoint, farPoint, lakePoint}) {
        const quortest::Rgb p = quortest::PixelAtWorld(grey, camera, point);
        EXPECT_EQ(p.r, 0x32);
        EXPECT_EQ(p.g, 0x32);
        EXPECT_EQ(p.b, 0x32);
    }

    // Another light colour written into the vertices, the ambient kept: nothing moves.
    camera.SetView({128, 30, -5}, {128, 0, -150}, {0, 1, 0});
    Map::sMapRenderInfo recoloured = info;
    recoloured.dwLightColor = 0xFF10E0A0;
    const quortest::FrameImage again = Frame(camera, recoloured, kLightColour);
    EXPECT_EQ(Map::g_MapRender.GetCell(0).GetLightColor(), 0xFF10E0A0u);
    std::size_t differing = 0;
    ASSERT_EQ(lit.Pixels().size(), again.Pixels().size());
    for (std::size_t i = 0; i < lit.Pixels().size(); ++i) {
        differing += lit.Pixels()[i] != again.Pixels()[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
}

} // namespace
