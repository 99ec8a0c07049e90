// The scene calls and the debug boxes against the recording device.
#include <gtest/gtest.h>

#include <cstring>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/QuorMath.h"
#include "d3d9/RecordingDevice.h"

using namespace QuorGameEngine;

namespace {

// Each test installs its own recording device as the global device and clears the global
// afterwards, so no later test sees a pointer to a destroyed fixture.
class SceneCalls : public ::testing::Test {
protected:
    void SetUp() override { g_pDirect3DDevice = &m_device; }
    void TearDown() override { g_pDirect3DDevice = nullptr; }

    // The render state values set by the recorded calls, in order, for one state.
    std::vector<DWORD> Values(D3DRENDERSTATETYPE state) const
    {
        // Collects the second argument of every SetRenderState call for this state, in call order.
        // This lets a test see a state that was switched off and then restored.
        std::vector<DWORD> values;
        for (const RecordedCall& c : m_device.Calls()) {
            if (c.call == D3DCall::SetRenderState && c.args[0] == state) {
                values.push_back(c.args[1]);
            }
        }
        return values;
    }

    RecordingDevice m_device;
};

TEST_F(SceneCalls, FrameCallsReachTheDeviceAndReportItsAnswer)
{
    // Nonzero counters make the reset done by BeginScene visible.
    g_EngineInfo.dwRenderedVertexCount = 1234;
    g_EngineInfo.dwRenderedFaceCount = 567;
    EXPECT_EQ(ClearScene(0xFF102030), 1);
    const RecordedCall* clear = m_device.Last(D3DCall::Clear);
    ASSERT_NE(clear, nullptr);
    // The Clear call carries no rectangles, clears target and depth, uses the given colour, depth
    // 1.0 and stencil 0.
    EXPECT_EQ(clear->args[0], 0u);
    EXPECT_EQ(clear->args[1], D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    EXPECT_EQ(clear->args[2], 0xFF102030u);
    EXPECT_EQ(clear->args[3], 0u);
    EXPECT_EQ(clear->z, 1.0f);
    EXPECT_EQ(BeginScene(), 1);
    EXPECT_EQ(g_EngineInfo.dwRenderedVertexCount, 0u);
    EXPECT_EQ(g_EngineInfo.dwRenderedFaceCount, 0u);
    // Without a current camera EndScene only ends the scene.
    m_device.ClearCalls();
    EXPECT_EQ(EndScene(), 1);
    ASSERT_EQ(m_device.Calls().size(), 1u);
    EXPECT_EQ(m_device.Calls()[0].call, D3DCall::EndScene);
    EXPECT_EQ(PresentScene(), 1);
    EXPECT_EQ(m_device.Count(D3DCall::Present), 1u);

    // SetFailing makes the recorder return failure for those calls. BeginScene and PresentScene
    // then answer 0.
    m_device.SetFailing(D3DCall::BeginScene, true);
    m_device.SetFailing(D3DCall::Present, true);
    EXPECT_EQ(BeginScene(), 0);
    EXPECT_EQ(PresentScene(), 0);
}

TEST_F(SceneCalls, WithoutADeviceTheSceneCallsAnswerZero)
{
    // With no device, each of the four scene calls answers 0.
    g_pDirect3DDevice = nullptr;
    EXPECT_EQ(ClearScene(0), 0);
    EXPECT_EQ(BeginScene(), 0);
    EXPECT_EQ(EndScene(), 0);
    EXPECT_EQ(PresentScene(), 0);
}

// Matches the XYZ | DIFFUSE | TEX1 vertex format: three floats, a DWORD and two floats make the
// 24-byte stride checked below.
struct BoundVertex {
    float x, y, z;
    DWORD color;
    float u, v;
};

TEST_F(SceneCalls, ATranslucentDebugBoxIsBlendedAndAnOpaqueOneIsNot)
{
    const BBoxAABB3 box(Vector3(1, 2, 3), Vector3(4, 5, 6));
    // Alpha 0x80 is translucent. With 0 as the third argument the box is drawn as a filled
    // triangle list.
    DrawBound(box, 0x80FF0000, 0, nullptr);
    EXPECT_EQ(Values(D3DRS_ALPHABLENDENABLE), std::vector<DWORD>{TRUE});
    EXPECT_EQ(Values(D3DRS_SRCBLEND), std::vector<DWORD>{D3DBLEND_SRCALPHA});
    EXPECT_EQ(Values(D3DRS_DESTBLEND), std::vector<DWORD>{D3DBLEND_INVSRCALPHA});
    EXPECT_EQ(Values(D3DRS_LIGHTING), std::vector<DWORD>{FALSE});
    // Fog is turned off for the box and switched back on afterwards.
    EXPECT_EQ((Values(D3DRS_FOGENABLE)), (std::vector<DWORD>{FALSE, TRUE}));
    const RecordedCall* world = m_device.Last(D3DCall::SetTransform);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->args[0], static_cast<DWORD>(D3DTS_WORLD));
    // The world transform is identity, because the corners are already in world space.
    EXPECT_EQ(world->matrix._11, 1.0f);
    EXPECT_EQ(world->matrix._41, 0.0f);
    EXPECT_EQ(m_device.Last(D3DCall::SetFVF)->args[0], D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    EXPECT_EQ(m_device.Last(D3DCall::SetTexture)->object, nullptr);

    const RecordedCall* draw = m_device.Last(D3DCall::DrawIndexedPrimitiveUP);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->args[0], static_cast<DWORD>(D3DPT_TRIANGLELIST));
    EXPECT_EQ(draw->args[2], 8u); // vertices
    EXPECT_EQ(draw->args[3], 12u); // triangles
    EXPECT_EQ(draw->args[4], static_cast<DWORD>(D3DFMT_INDEX16));
    EXPECT_EQ(draw->args[5], 24u); // stride
    ASSERT_EQ(draw->vertexData.size(), 8 * sizeof(BoundVertex));
    BoundVertex v[8];
    std::memcpy(v, draw->vertexData.data(), sizeof v);
    // Corners 0 to 3 run around the y = min face and corners 4 to 7 around the y = max face, in
    // the same order.
    const float expected[8][3] = {{1, 2, 3}, {1, 2, 6}, {4, 2, 6}, {4, 2, 3},
                                  {1, 5, 3}, {1, 5, 6}, {4, 5, 6}, {4, 5, 3}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]) << "corner " << i;
        EXPECT_EQ(v[i].y, expected[i][1]) << "corner " << i;
        EXPECT_EQ(v[i].z, expected[i][2]) << "corner " << i;
        EXPECT_EQ(v[i].color, 0x80FF0000u);
        EXPECT_EQ(v[i].u, 0.0f);
    }
    // Two triangles for each of the six faces give 12 triangles and 36 sixteen-bit indices.
    const WORD triangles[36] = {0, 1, 3, 1, 2, 3, 4, 5, 7, 5, 6, 7, 0, 4, 1, 4, 1, 5,
                                7, 3, 2, 6, 2, 7, 0, 4, 3, 4, 7, 3, 5, 1, 2, 5, 2, 6};
    ASSERT_EQ(draw->indexData.size(), sizeof triangles);
    EXPECT_EQ(std::memcmp(draw->indexData.data(), triangles, sizeof triangles), 0);

    m_device.ClearCalls();
    // Alpha 0xFF turns blending off and sets no blend factors. With 1 as the third argument the
    // box is drawn as lines.
    DrawBound(box, 0xFFFF0000, 1, nullptr);
    EXPECT_EQ(Values(D3DRS_ALPHABLENDENABLE), std::vector<DWORD>{FALSE});
    EXPECT_TRUE(Values(D3DRS_SRCBLEND).empty());
    const RecordedCall* lines = m_device.Last(D3DCall::DrawIndexedPrimitiveUP);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->args[0], static_cast<DWORD>(D3DPT_LINELIST));
    EXPECT_EQ(lines->args[3], 12u);
    // Twelve edges: the bottom ring, the top ring, then four verticals joining corner i to corner
    // i + 4.
    const WORD edges[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
    ASSERT_EQ(lines->indexData.size(), sizeof edges);
    EXPECT_EQ(std::memcmp(lines->indexData.data(), edges, sizeof edges), 0);
}

TEST_F(SceneCalls, AnOrientedBoxGetsAYellowMarkerOnEachFace)
{
    // Row 3 holds the translation for row vectors, so this moves the box 10 along x.
    Matrix4x4 move;
    move.m[3][0] = 10.0f;
    const BBoxOBB3 box(BBoxAABB3(Vector3(-1, -1, -1), Vector3(1, 1, 1)), move);
    DrawBound(box, 0xFFFF0000, 1, nullptr);
    std::vector<const RecordedCall*> draws;
    for (const RecordedCall& c : m_device.Calls()) {
        if (c.call == D3DCall::DrawIndexedPrimitiveUP) {
            draws.push_back(&c);
        }
    }
    // One draw for the box itself, then one marker box for each of the six faces.
    ASSERT_EQ(draws.size(), 7u);
    // The box first, with its world corners; then markers 0.4 wide around each face centre.
    BoundVertex v[8];
    std::memcpy(v, draws[0]->vertexData.data(), sizeof v);
    for (const BoundVertex& corner : v) {
        EXPECT_EQ(std::abs(corner.x - 10.0f), 1.0f);
        EXPECT_EQ(corner.color, 0xFFFF0000u);
    }
    // Face centres of the unit cube moved to x = 10, in the order −x, +x, −y, +y, −z, +z.
    const float centres[6][3] = {{9, 0, 0}, {11, 0, 0}, {10, -1, 0}, {10, 1, 0}, {10, 0, -1}, {10, 0, 1}};
    for (int m = 0; m < 6; ++m) {
        std::memcpy(v, draws[1 + m]->vertexData.data(), sizeof v);
        float sum[3] = {0, 0, 0};
        for (const BoundVertex& corner : v) {
            EXPECT_EQ(corner.color, 0xFFFFFF00u);
            sum[0] += corner.x;
            sum[1] += corner.y;
            sum[2] += corner.z;
        }
        EXPECT_NEAR(sum[0] / 8, centres[m][0], 1e-5) << "marker " << m;
        EXPECT_NEAR(sum[1] / 8, centres[m][1], 1e-5) << "marker " << m;
        EXPECT_NEAR(sum[2] / 8, centres[m][2], 1e-5) << "marker " << m;
        // A marker 0.4 wide puts its corners 0.2 from its centre along x.
        EXPECT_NEAR(std::abs(v[0].x - sum[0] / 8), 0.2f, 1e-5);
    }
}

} // namespace
