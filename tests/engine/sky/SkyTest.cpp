// The sky on the recording device: the dome as drawn, the cloud atlases, placement and drift,
// the colours, the textures and the states the sky leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/Sky.h"
#include "ScopedTempDir.h"
#include "SkyTestSupport.h"
#include "d3dx9/D3DX9Math.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"

namespace {

using QuorGameEngine::CCamera;
using QuorGameEngine::CSKY;
using SkyTest::RecordingScene;

// Mirrors the 16-byte vertex the dome is drawn with (three floats and a colour, matching stride 16
// and D3DFVF_XYZ | D3DFVF_DIFFUSE), so the recorded vertex bytes can be copied straight into it
// and read field by field.
struct DomeVertex {
    float x, y, z;
    DWORD color;
};

// Made-up textures: the recording device never touches them.
IDirect3DTexture9* FakeTexture(std::uintptr_t n)
{
    // Each index gets its own pointer, 0x10 apart (FakeTexture(1) is 0x9010), so a test can tell
    // which slot was bound by comparing the pointer SetTexture recorded.
    return reinterpret_cast<IDirect3DTexture9*>(0x9000 + n * 0x10);
}

// Fixture for the drawing tests: the eye sits at (10, 20, 30) looking along +z, the device holds
// the camera's projection, every texture slot holds a fake, and the call log starts empty.
class SkyRender : public RecordingScene {
protected:
    void SetUp() override
    {
        RecordingScene::SetUp();
        // These eye coordinates come back as the translation of each world matrix the sky sets, so
        // the tests below add 10, 20 and 30 to the expected places.
        m_camera.SetView({10.0f, 20.0f, 30.0f}, {10.0f, 20.0f, 130.0f}, {0.0f, 1.0f, 0.0f});
        m_camera.SetProjection(0.9f, 0.75f, 2.0f, 900.0f);
        UseCamera(m_camera);
        const D3DMATRIX projection = SkyTest::ToDevice(m_camera.m_matProj);
        // Putting the camera's own projection on the device gives the later test a value to
        // compare against, proving that Render puts this projection back after swapping in its
        // own.
        m_device.SetTransform(D3DTS_PROJECTION, &projection);
        for (int i = 0; i < CSKY::kTextureCount; ++i) {
            m_sky.m_pTextures[i] = FakeTexture(static_cast<std::uintptr_t>(i));
        }
        // Without this, SetTransform and the other setup calls would be in the log, and LastBefore
        // or CallsOf could pick them up instead of what Render issued.
        m_device.ClearCalls();
    }

    CCamera m_camera;
    CSKY m_sky;
};

TEST_F(SkyRender, TheDomeIsDrawnFromMemoryWithTheSkysProjectionAroundTheEye)
{
    EXPECT_EQ(m_sky.Render(), 0);
    const std::vector<std::size_t> domes = CallsOf(D3DCall::DrawIndexedPrimitiveUP);
    ASSERT_EQ(domes.size(), 1u);
    const RecordedCall& dome = m_device.Calls()[domes[0]];
    EXPECT_EQ(dome.args[0], static_cast<DWORD>(D3DPT_TRIANGLELIST));
    // A 17 by 17 grid of points gives 289 vertices; its 16 by 16 cells, two triangles each, give
    // the 512 triangles and 1536 indices checked below.
    EXPECT_EQ(dome.args[2], 289u) << "vertices";
    EXPECT_EQ(dome.args[3], 512u) << "triangles";
    EXPECT_EQ(dome.args[4], static_cast<DWORD>(D3DFMT_INDEX16));
    EXPECT_EQ(dome.args[5], 16u) << "stride";

    ASSERT_EQ(dome.vertexData.size(), 289u * sizeof(DomeVertex));
    std::vector<DomeVertex> vertices(289);
    std::memcpy(vertices.data(), dome.vertexData.data(), dome.vertexData.size());
    // y = sqrt(9,000,000 - x^2 - z^2) - 2950, worked out for each place.
    const float corner = std::sqrt(9000000.0f - 2.0f * 1280.0f * 1280.0f) - 2950.0f; // about -557.7
    struct Expected {
        int index;
        float x, y, z;
    };
    // Vertex index is row x 17 + column, with x from the column and z from the row, both stepping
    // 160 from -1280; index 3 x 17 + 5 gives x = -1280 + 5 x 160 = -480 and z = -1280 + 3 x 160 =
    // -800. At the top, sqrt(9,000,000) = 3000, less 2950 gives 50.
    const Expected expected[] = {
        {0, -1280.0f, corner, -1280.0f},
        {16, 1280.0f, corner, -1280.0f},
        {144, 0.0f, 50.0f, 0.0f}, // the top, row 8 column 8
        {3 * 17 + 5, -480.0f, std::sqrt(9000000.0f - 480.0f * 480.0f - 800.0f * 800.0f) - 2950.0f, -800.0f},
        {288, 1280.0f, corner, 1280.0f},
    };
    for (const Expected& e : expected) {
        const DomeVertex& v = vertices[static_cast<std::size_t>(e.index)];
        EXPECT_FLOAT_EQ(v.x, e.x) << e.index;
        EXPECT_NEAR(v.y, e.y, 1e-3) << e.index;
        EXPECT_FLOAT_EQ(v.z, e.z) << e.index;
        EXPECT_EQ(v.color, CSKY::kDefaultSkyColor) << e.index;
    }
    EXPECT_NEAR(corner, -557.68f, 0.01f);

    ASSERT_EQ(dome.indexData.size(), 1536u * sizeof(WORD));
    std::vector<WORD> indices(1536);
    std::memcpy(indices.data(), dome.indexData.data(), dome.indexData.size());
    struct Cell {
        std::size_t at;
        std::vector<WORD> six;
    };
    // The cell at row r, column c starts at base = 17r + c and holds (base, base+1, base+17) then
    // (base+1, base+18, base+17); cell 255 is row 15, column 15, so base = 270.
    const Cell cells[] = {
        {0, {0, 1, 17, 1, 18, 17}},
        {15 * 6, {15, 16, 32, 16, 33, 32}}, // last of the first row
        {16 * 6, {17, 18, 34, 18, 35, 34}}, // first of the second row
        {255 * 6, {270, 271, 287, 271, 288, 287}},
    };
    for (const Cell& cell : cells) {
        EXPECT_EQ(std::vector<WORD>(indices.begin() + static_cast<std::ptrdiff_t>(cell.at),
                                    indices.begin() + static_cast<std::ptrdiff_t>(cell.at) + 6),
                  cell.six)
            << "at " << cell.at;
    }

    // World: the sky at the eye. Projection: pi/4, aspect 1, near 1, far 2000.
    const RecordedCall* world = LastBefore(domes[0], D3DCall::SetTransform, D3DTS_WORLD);
    ASSERT_NE(world, nullptr);
    // A translation equal to the eye with _11 at 1 places the dome centred on the viewer, so it
    // moves with the camera.
    EXPECT_EQ(world->matrix._41, 10.0f);
    EXPECT_EQ(world->matrix._42, 20.0f);
    EXPECT_EQ(world->matrix._43, 30.0f);
    EXPECT_EQ(world->matrix._11, 1.0f);
    const RecordedCall* projection = LastBefore(domes[0], D3DCall::SetTransform, D3DTS_PROJECTION);
    ASSERT_NE(projection, nullptr);
    // With a field of view of pi/4 the half angle is pi/8, and 1/tan(pi/8) is about 2.414. With
    // aspect 1, _11 and _22 match. _33 = far/(far - near) = 2000/1999 and _43 = -near x far/(far -
    // near) = -2000/1999.
    const float cot = 1.0f / std::tan(3.14159265f / 8.0f);
    EXPECT_NEAR(projection->matrix._11, cot, 1e-5);
    EXPECT_NEAR(projection->matrix._22, cot, 1e-5);
    EXPECT_NEAR(projection->matrix._33, 2000.0f / 1999.0f, 1e-6);
    EXPECT_NEAR(projection->matrix._43, -2000.0f / 1999.0f, 1e-6);
    EXPECT_EQ(projection->matrix._34, 1.0f);

    // Colour from the texture factor, blended one / inverse source colour, fogged.
    struct State {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    const State states[] = {
        {D3DRS_TEXTUREFACTOR, CSKY::kDefaultSkyColor},
        {D3DRS_FOGENABLE, TRUE},
        {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR},
        {D3DRS_ALPHATESTENABLE, TRUE},
        {D3DRS_ALPHAREF, 1},
        {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
        {D3DRS_LIGHTING, FALSE},
        {D3DRS_ZWRITEENABLE, FALSE},
    };
    for (const State& s : states) {
        EXPECT_EQ(StateBefore(domes[0], s.state), s.value) << "render state " << s.state;
    }
    // SELECTARG1 with the texture factor as argument means the dome's colour comes from
    // D3DRS_TEXTUREFACTOR, not from the colour stored in its vertices.
    EXPECT_EQ(StageStateBefore(domes[0], D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_SELECTARG1));
    EXPECT_EQ(StageStateBefore(domes[0], D3DTSS_COLORARG1), D3DTA_TFACTOR);
    EXPECT_EQ(StageStateBefore(domes[0], D3DTSS_ALPHAARG1), D3DTA_TEXTURE);
    const RecordedCall* texture = LastBefore(domes[0], D3DCall::SetTexture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->object, nullptr) << "the dome has no texture";
    const RecordedCall* fvf = LastBefore(domes[0], D3DCall::SetFVF);
    ASSERT_NE(fvf, nullptr);
    EXPECT_EQ(fvf->args[0], static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_DIFFUSE));
}

TEST_F(SkyRender, CloudsOfLayerTwoComeFirstEachAtTheEyePlusItsPlaceInTheLayersColour)
{
    // The two cloud colours expected here are simply what SetColor is required to produce for this
    // input; they do not follow the alpha of the sky colour.
    m_sky.SetColor(0x80402030);
    EXPECT_EQ(m_sky.m_dwSkyColor, 0x80402030u);
    EXPECT_EQ(m_sky.m_dwCloudColor1, 0xFF303030u);
    EXPECT_EQ(m_sky.m_dwCloudColor2, 0xFF303030u);
    m_sky.Render();

    // The dome keeps the colour it was built in; the new one comes through the factor.
    const std::size_t dome = CallsOf(D3DCall::DrawIndexedPrimitiveUP).at(0);
    DomeVertex top{};
    // Vertex 144 is the top of the dome (row 8, column 8), so this reads its stored colour out of
    // the recorded bytes.
    std::memcpy(&top, m_device.Calls()[dome].vertexData.data() + 144 * sizeof(DomeVertex), sizeof top);
    EXPECT_EQ(top.color, CSKY::kDefaultSkyColor);
    EXPECT_EQ(StateBefore(dome, D3DRS_TEXTUREFACTOR), 0x80402030u);

    const std::vector<std::size_t> clouds = CallsOf(D3DCall::DrawPrimitiveUP);
    ASSERT_EQ(clouds.size(), 100u);
    // The first 50 draws are layer 2 (the 4x4 atlas, texture 0, 200 above the eye, half size 50).
    // The next 50 are layer 1 (the 2x2 atlas, texture 1, 100 above the eye, half size 150). Each
    // is a fan of two triangles with a 20-byte stride.
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        const bool layer2 = i < 50;
        const CSKY::sCloud& cloud = layer2 ? m_sky.m_Layer2[i] : m_sky.m_Layer1[i - 50];
        const CSKY::CloudVertex* frame = layer2 ? m_sky.m_Atlas4x4[cloud.frame] : m_sky.m_Atlas2x2[cloud.frame];
        const RecordedCall& draw = m_device.Calls()[clouds[i]];
        ASSERT_EQ(draw.args[0], static_cast<DWORD>(D3DPT_TRIANGLEFAN));
        ASSERT_EQ(draw.args[1], 2u);
        ASSERT_EQ(draw.args[2], 20u);
        ASSERT_EQ(draw.vertexData.size(), 4 * sizeof(CSKY::CloudVertex));
        // The vertices must be the atlas frame byte for byte, so a cloud is placed only through
        // the world matrix and never by editing its quad.
        EXPECT_EQ(std::memcmp(draw.vertexData.data(), frame, draw.vertexData.size()), 0) << "cloud " << i;
        const float half = layer2 ? 50.0f : 150.0f;
        CSKY::CloudVertex first{};
        std::memcpy(&first, draw.vertexData.data(), sizeof first);
        EXPECT_EQ(first.x, -half);
        const RecordedCall* world = LastBefore(clouds[i], D3DCall::SetTransform, D3DTS_WORLD);
        ASSERT_NE(world, nullptr);
        EXPECT_FLOAT_EQ(world->matrix._41, 10.0f + cloud.x) << "cloud " << i;
        EXPECT_FLOAT_EQ(world->matrix._42, 20.0f + (layer2 ? 200.0f : 100.0f)) << "cloud " << i;
        EXPECT_FLOAT_EQ(world->matrix._43, 30.0f + cloud.z) << "cloud " << i;
        const RecordedCall* texture = LastBefore(clouds[i], D3DCall::SetTexture);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->object, static_cast<IDirect3DBaseTexture9*>(FakeTexture(layer2 ? 0 : 1))) << "cloud " << i;
        EXPECT_EQ(StateBefore(clouds[i], D3DRS_TEXTUREFACTOR), 0xFF303030u);
    }
    struct State {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    const State states[] = {
        {D3DRS_FOGENABLE, FALSE},
        {D3DRS_ZENABLE, FALSE},
        {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_ALPHATESTENABLE, TRUE},
        {D3DRS_ALPHAREF, 1},
    };
    for (const State& s : states) {
        EXPECT_EQ(StateBefore(clouds[0], s.state), s.value) << "render state " << s.state;
    }
    // MODULATE with the texture factor tints each cloud texture by the cloud colour set in
    // D3DRS_TEXTUREFACTOR.
    EXPECT_EQ(StageStateBefore(clouds[0], D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(StageStateBefore(clouds[0], D3DTSS_COLORARG1), D3DTA_TFACTOR);
    const RecordedCall* fvf = LastBefore(clouds[0], D3DCall::SetFVF);
    ASSERT_NE(fvf, nullptr);
    EXPECT_EQ(fvf->args[0], static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_TEX1));
}

TEST_F(SkyRender, AfterwardsTheWorldFindsItsProjectionAndTheUsualStatesAgain)
{
    // The states checked below are what the device holds once Render returns, which is what the
    // rest of the scene draws with.
    m_sky.Render();
    D3DMATRIX projection{};
    ASSERT_EQ(m_device.GetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    const D3DMATRIX expected = SkyTest::ToDevice(m_camera.m_matProj);
    EXPECT_EQ(std::memcmp(&projection, &expected, sizeof projection), 0) << "the world camera's projection";
    D3DMATRIX world{};
    ASSERT_EQ(m_device.GetTransform(D3DTS_WORLD, &world), D3D_OK);
    const D3DMATRIX identity = SkyTest::IdentityMatrix();
    EXPECT_EQ(std::memcmp(&world, &identity, sizeof world), 0);

    struct State {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    const State states[] = {
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_ALPHAREF, 8},
        {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
        {D3DRS_ZENABLE, D3DZB_TRUE},
        {D3DRS_ZWRITEENABLE, TRUE},
    };
    for (const State& s : states) {
        // The 0xDEAD start value makes a GetRenderState that writes nothing fail the comparison
        // instead of passing on a leftover zero.
        DWORD value = 0xDEAD;
        ASSERT_EQ(m_device.GetRenderState(s.state, &value), D3D_OK);
        EXPECT_EQ(value, s.value) << "render state " << s.state;
    }
    DWORD arg = 0;
    ASSERT_EQ(m_device.GetTextureStageState(0, D3DTSS_COLORARG1, &arg), D3D_OK);
    EXPECT_EQ(arg, D3DTA_TEXTURE);
    // Render must leave linear min, mag and mip filtering on samplers 0 and 1.
    for (const DWORD sampler : {0u, 1u}) {
        for (const D3DSAMPLERSTATETYPE type : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER}) {
            DWORD filter = 0;
            ASSERT_EQ(m_device.GetSamplerState(sampler, type, &filter), D3D_OK);
            EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_LINEAR)) << "sampler " << sampler << " state " << type;
        }
    }
}

TEST_F(SkyRender, WithoutACameraNothingIsDrawnOrChanged)
{
    QuorGameEngine::g_pCurrentCamera = nullptr;
    // With no current camera, Render must still return 0 and must not issue a single device call,
    // not even a state change.
    EXPECT_EQ(m_sky.Render(), 0);
    EXPECT_TRUE(m_device.Calls().empty());
}

TEST(SkyGeometry, AtlasFramesSpanTheirCellInTheCornerOrder)
{
    // A generator fixed at 0 makes construction repeatable. The empty source afterwards restores
    // the normal generator for later tests.
    SetRandomSource([] { return 0; });
    CSKY sky;
    SetRandomSource({});
    struct Case {
        const CSKY::CloudVertex* frame;
        float s, u0, u1, v0, v1;
    };
    // Frame j x n + k: u from j/n, v from k/n.
    const Case cases[] = {
        {sky.m_Atlas2x2[0], 150.0f, 0.0f, 0.5f, 0.0f, 0.5f},   {sky.m_Atlas2x2[1], 150.0f, 0.0f, 0.5f, 0.5f, 1.0f},
        {sky.m_Atlas2x2[2], 150.0f, 0.5f, 1.0f, 0.0f, 0.5f},   {sky.m_Atlas2x2[3], 150.0f, 0.5f, 1.0f, 0.5f, 1.0f},
        {sky.m_Atlas4x4[0], 50.0f, 0.0f, 0.25f, 0.0f, 0.25f},  {sky.m_Atlas4x4[6], 50.0f, 0.25f, 0.5f, 0.5f, 0.75f},
        {sky.m_Atlas4x4[11], 50.0f, 0.5f, 0.75f, 0.75f, 1.0f}, {sky.m_Atlas4x4[15], 50.0f, 0.75f, 1.0f, 0.75f, 1.0f},
    };
    for (const Case& c : cases) {
        // Corners run (-s, -s), (s, -s), (s, s), (-s, s) in x and z at height 0, the order the
        // triangle fan draws them in, with u growing with x and v growing with z.
        const CSKY::CloudVertex expected[4] = {
            {-c.s, 0, -c.s, c.u0, c.v0},
            {c.s, 0, -c.s, c.u1, c.v0},
            {c.s, 0, c.s, c.u1, c.v1},
            {-c.s, 0, c.s, c.u0, c.v1},
        };
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(c.frame[i].x, expected[i].x) << "corner " << i;
            EXPECT_EQ(c.frame[i].y, 0.0f);
            EXPECT_EQ(c.frame[i].z, expected[i].z) << "corner " << i;
            EXPECT_FLOAT_EQ(c.frame[i].u, expected[i].u) << "corner " << i;
            EXPECT_FLOAT_EQ(c.frame[i].v, expected[i].v) << "corner " << i;
        }
    }
}

TEST(SkyGeometry, CloudsArePlacedZFirstFromTheGeneratorWithTheLastFrameAtMost)
{
    // Each cloud takes three draws: z, then x, then frame. A draw maps as value / 32767 x 2048 -
    // 1024, so 0 gives -1024, 32767 gives 1024, and 8192 gives about -511.98.
    SetRandomSource(SkyTest::ScriptedRandom({0, 32767, 16384, 8192, 24575, 32767}));
    CSKY sky;
    SetRandomSource({});
    struct Case {
        const CSKY::sCloud& cloud;
        float x, y, z;
        int frame;
    };
    // For Layer1[49] and Layer2[0], every coordinate is 1024 and the frame is the last one, which
    // means the generator gives 32767 for all three draws once the six scripted values are used
    // up.
    const Case cases[] = {
        {sky.m_Layer1[0], 1024.0f, 100.0f, -1024.0f, 2}, // z from 0, x from 32767, frame from 16384
        {sky.m_Layer1[1], 511.98f, 100.0f, -511.98f, 3}, // 32767 would be frame 4
        {sky.m_Layer1[49], 1024.0f, 100.0f, 1024.0f, 3},
        {sky.m_Layer2[0], 1024.0f, 200.0f, 1024.0f, 15}, // 32767 would be frame 16
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.cloud.x, c.x, 0.01f);
        EXPECT_EQ(c.cloud.y, c.y);
        EXPECT_NEAR(c.cloud.z, c.z, 0.01f);
        EXPECT_EQ(c.cloud.frame, c.frame);
    }
}

TEST(SkyGeometry, ConstructionSeedsTheGeneratorWithTheTimeInSeconds)
{
    const auto before = static_cast<unsigned>(std::time(nullptr));
    CSKY sky;
    const auto after = static_cast<unsigned>(std::time(nullptr));
    bool matched = false;
    // Trying each second from before to after covers a clock that ticks during construction: the
    // first two draws after seeding must rebuild Layer1[0]'s z and x exactly.
    for (unsigned seconds = before; seconds <= after; ++seconds) {
        QuorSrand(seconds);
        const float z = static_cast<float>(QuorRand()) / 32767.0f * 2048.0f - 1024.0f;
        const float x = static_cast<float>(QuorRand()) / 32767.0f * 2048.0f - 1024.0f;
        matched = matched || (z == sky.m_Layer1[0].z && x == sky.m_Layer1[0].x);
    }
    EXPECT_TRUE(matched) << "the first cloud comes from the generator seeded with the time";
}

TEST(SkyGeometry, CloudsDriftByStepTimesSpeedTimes500AndJumpBackPastTheEdge)
{
    CSKY sky;
    struct Case {
        CSKY::sCloud& cloud;
        float from, to;
    };
    // The step times 500 is 25: layer 1 moves 0.15 per step and layer 2 moves 0.0375. A cloud
    // carried past 1024, such as 1023.9 + 0.15 = 1024.05 or 1023.99 + 0.0375 = 1024.0275, restarts
    // at -1024.
    const Case cases[] = {
        {sky.m_Layer1[0], 1023.9f, -1024.0f}, // 1023.9 + 0.15 passes 1024
        {sky.m_Layer1[1], 0.0f, 0.15f},         {sky.m_Layer1[2], -1024.0f, -1023.85f},
        {sky.m_Layer2[0], 1023.9f, 1023.9375f}, // 0.0375 a step
        {sky.m_Layer2[1], 1023.99f, -1024.0f},
    };
    for (const Case& c : cases) {
        // Only x is overwritten, so the drift is measured from known starting points even though
        // construction placed the clouds at random.
        c.cloud.x = c.from;
    }
    D3DXVECTOR3 eye{5.0f, 6.0f, 7.0f};
    EXPECT_EQ(sky.FrameMove(eye, 0.05f), 0);
    for (const Case& c : cases) {
        EXPECT_NEAR(c.cloud.x, c.to, 1e-3) << "from " << c.from;
    }
    // FrameMove also moves the sky's matrix to the eye, which keeps the sky centred on the viewer.
    EXPECT_EQ(sky.m_matSky.m[3][0], 5.0f);
    EXPECT_EQ(sky.m_matSky.m[3][1], 6.0f);
    EXPECT_EQ(sky.m_matSky.m[3][2], 7.0f);
}

TEST_F(SkyRender, LoadTakesTheSixTexturesAtFullSize)
{
    ScopedTempDir dir;
    const std::string qpk = (dir.Path() / "sky.qpk").string();
    std::vector<QuorTools::QpkEntry> entries;
    // One 512 by 64 solid grey 24-bit BMP per texture id, packed as texture entries into a single
    // pak that InitializeQuorPak must accept.
    for (const int id : CSKY::kTextureIds) {
        entries.push_back({static_cast<std::uint32_t>(id),
                           QuorTools::kQpkTexture,
                           QuorTools::EncodeBmp(QuorTools::SolidImage(512, 64, 0xFF808080), 24),
                           {},
                           {}});
    }
    ASSERT_TRUE(QuorTools::WriteQpk(qpk, entries));
    QuorGameEngine::g_EngineInfo.wTextureQuality = 0; // would make 16 x 16 of a scaled texture
    const char* names[] = {qpk.c_str()};
    ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(names, 1), 1);

    // Load must return true and fill each slot with a texture that is still 512 by 64 at level 0,
    // so the low quality setting must not shrink the sky textures.
    EXPECT_TRUE(m_sky.Load());
    for (int i = 0; i < CSKY::kTextureCount; ++i) {
        ASSERT_NE(m_sky.m_pTextures[i], nullptr) << CSKY::kTextureIds[i];
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(m_sky.m_pTextures[i]->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, 512u) << CSKY::kTextureIds[i];
        EXPECT_EQ(desc.Height, 64u) << CSKY::kTextureIds[i];
    }
    // Clearing both the log and g_Device leaves only Render's calls to inspect, so the first
    // cloud's SetTexture is the one Render issued.
    m_device.ClearCalls();
    QuorGameEngine::g_Device.Clear();
    m_sky.Render();
    const std::size_t firstCloud = CallsOf(D3DCall::DrawPrimitiveUP).at(0);
    const RecordedCall* texture = LastBefore(firstCloud, D3DCall::SetTexture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->object, static_cast<IDirect3DBaseTexture9*>(QuorGameEngine::QuorPak::GetTexture(50002669, 1)))
        << "layer 2 draws with 50002669";
    // The pak is closed at the end so later tests do not see its textures.
    EXPECT_EQ(QuorGameEngine::QuorPak::UninitializeQuorPak(), 1);
}

} // namespace
