// Line particles on the recording device: taking and fading points over synthetic flights,
// the ribbon's quads facing a known eye, and the states of the draw.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "QuorGameEngine/LineParticle.h"
#include "RecordingFixture.h"

using QuorGameEngine::CCamera;
using QuorGameEngine::CLineParticle;
using QuorGameEngine::Vector3;

namespace {

using EffectTest::kBoundTexture;
using EffectTest::Vertex;

// A missile flying along x, one unit an update.
struct Step {
    enum Kind { Start, Update, End } kind;
    DWORD ms = 0;
    int repeat = 1;
};

// One scenario for the Timelines test: init and camera choose whether Init runs and whether a
// global camera is set, steps is played by Run, and the rest are the expected newest index,
// finished flag, elapsed and last-point times, quad count, and whether Render issues exactly one
// indexed draw.
struct TimelineCase {
    const char* name;
    bool init;
    bool camera;
    std::vector<Step> steps;
    int newest;
    bool finished;
    DWORD elapsed;
    DWORD lastPointTime;
    int quads;
    bool draws;
};

// Puts a camera with a known eye in place and drives a ribbon through scripted flights, so point
// taking, fading and the ribbon's geometry can be checked against hand-worked numbers.
class LineParticleTest : public EffectTest::RecordingFixture {
protected:
    // The base SetUp runs first, so the recording device exists before the tests use it.
    void SetUp() override
    {
        RecordingFixture::SetUp();
        // With the eye at z = -10, every point a test places near the origin is seen from the same
        // known side, so the sign of the ribbon's width can be predicted.
        m_camera.m_vEye = {0.0f, 0.0f, -10.0f};
    }
    // Each Start puts x back to 0, and each Update first moves x one unit further. Start followed
    // by two Updates therefore passes the positions 0, 1 and 2 along x, whatever time step the
    // Updates use.
    void Run(CLineParticle& ribbon, const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            for (int r = 0; r < step.repeat; ++r) {
                switch (step.kind) {
                case Step::Start:
                    m_x = 0.0f;
                    ribbon.Start({m_x, 0.0f, 0.0f});
                    break;
                case Step::Update:
                    m_x += 1.0f;
                    ribbon.Update(step.ms, {m_x, 0.0f, 0.0f});
                    break;
                case Step::End: ribbon.End(); break;
                }
            }
        }
    }

    CCamera m_camera;

private:
    float m_x = 0.0f;
};

// A point is taken every second update at 33 ms (66 ms since the last point) and at every update
// at 50 ms. The newest index stops at 29, so at most 30 points are held. After 8 further updates
// the newest point is at 255 - 8 x 30 = 15 brightness, and the 9th would take it below zero, so
// the ribbon finishes. After End no point is taken (lastPointTime stays 132) and 13 updates at 33
// ms leave 255 - 13 x 19 = 8. A second Start resets the newest index and the times, but leaves
// m_nQuads at 5 and draws nothing.
TEST_F(LineParticleTest, Timelines)
{
    using S = Step;
    // At 33 ms a point loses 19 (33 / 1000 x 600 = 19.8), at 50 ms 30.
    const TimelineCase cases[] = {
        {"Update before Start changes nothing", true, true, {{S::Update, 33, 2}}, -1, false, 0, 0, 0, false},
        {"Render right after Start draws nothing", true, true, {{S::Start}}, 0, false, 0, 0, 0, false},
        {"33 ms updates take no point at the first",
         true,
         true,
         {{S::Start}, {S::Update, 33}},
         0,
         false,
         33,
         0,
         0,
         false},
        {"but one at the second (66 ms)", true, true, {{S::Start}, {S::Update, 33, 2}}, 1, false, 66, 66, 1, true},
        {"and none at the third", true, true, {{S::Start}, {S::Update, 33, 3}}, 1, false, 99, 66, 1, true},
        {"and the next at the fourth", true, true, {{S::Start}, {S::Update, 33, 4}}, 2, false, 132, 132, 2, true},
        {"after 29 new points none is taken but the time still advances",
         true,
         true,
         {{S::Start}, {S::Update, 50, 31}},
         29,
         false,
         1550,
         1550,
         29,
         true},
        {"the newest of 30 points has 15 left after 8 further updates",
         true,
         true,
         {{S::Start}, {S::Update, 50, 37}},
         29,
         false,
         1850,
         1850,
         29,
         true},
        {"and the ribbon finishes by itself at the 9th",
         true,
         true,
         {{S::Start}, {S::Update, 50, 38}},
         29,
         true,
         1900,
         1900,
         29,
         true},
        {"after End the newest point has 8 left after 13 updates",
         true,
         true,
         {{S::Start}, {S::Update, 33, 4}, {S::End}, {S::Update, 33, 13}},
         2,
         false,
         561,
         132,
         2,
         true},
        {"and the ribbon finishes at the 14th",
         true,
         true,
         {{S::Start}, {S::Update, 33, 4}, {S::End}, {S::Update, 33, 14}},
         2,
         true,
         594,
         132,
         2,
         true},
        {"a new Start begins again from one point",
         true,
         true,
         {{S::Start}, {S::Update, 50, 5}, {S::Start}},
         0,
         false,
         0,
         0,
         5,
         false},
        {"without a camera points are taken but nothing is built",
         true,
         false,
         {{S::Start}, {S::Update, 50, 3}},
         3,
         false,
         150,
         150,
         0,
         false},
        {"without Init points are taken but nothing is built or drawn",
         false,
         true,
         {{S::Start}, {S::Update, 50, 3}},
         3,
         false,
         150,
         150,
         0,
         false},
    };
    // A fresh ribbon for each case keeps one case's points and buffers out of the next.
    for (const TimelineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The global camera is set or cleared before each case, because the cases without a camera
        // expect points to be taken but no quads built.
        QuorGameEngine::g_pCurrentCamera = c.camera ? &m_camera : nullptr;
        CLineParticle ribbon;
        if (c.init) {
            // Init reports success as 1, and every case that calls it needs that before stepping.
            ASSERT_EQ(ribbon.Init(), 1);
        }
        Run(ribbon, c.steps);
        EXPECT_EQ(ribbon.m_nNewest, c.newest);
        EXPECT_EQ(ribbon.IsFinished(), c.finished);
        EXPECT_EQ(ribbon.m_dwElapsed, c.elapsed);
        EXPECT_EQ(ribbon.m_dwLastPointTime, c.lastPointTime);
        EXPECT_EQ(ribbon.m_nQuads, c.quads);
        // Clearing the recorded calls first means only Render's own calls are counted.
        m_device.ClearCalls();
        ribbon.Render();
        EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), c.draws ? 1u : 0u);
    }
}

// Plain dot product, used to check that the width is square to the segment and to the line of
// sight.
float Dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Takes the position out of a vertex read back from the buffer, leaving colour and texture
// coordinates behind.
Vector3 At(const Vertex& v)
{
    return {v.x, v.y, v.z};
}

// A ribbon made ready again gives back the buffers of the first Init; each lives until the next.
TEST_F(LineParticleTest, InitAgainReleasesTheFirstBuffers)
{
    CLineParticle ribbon;
    ASSERT_EQ(ribbon.Init(), 1);
    IDirect3DVertexBuffer9* firstVertices = ribbon.m_pVertexBuffer;
    IDirect3DIndexBuffer9* firstIndices = ribbon.m_pIndexBuffer;
    ASSERT_TRUE(firstVertices != nullptr && firstIndices != nullptr);
    // Held here too, so that the ribbon's release shows in the count.
    firstVertices->AddRef();
    firstIndices->AddRef();
    ASSERT_EQ(ribbon.Init(), 1);
    EXPECT_NE(ribbon.m_pVertexBuffer, nullptr);
    EXPECT_NE(ribbon.m_pIndexBuffer, nullptr);
    EXPECT_EQ(firstVertices->Release(), 0u);
    EXPECT_EQ(firstIndices->Release(), 0u);
}

TEST_F(LineParticleTest, RibbonFacesTheEyeAndItsDraw)
{
    QuorGameEngine::g_pCurrentCamera = &m_camera;
    const Vector3 eye = m_camera.m_vEye;
    CLineParticle ribbon;
    ASSERT_EQ(ribbon.Init(), 1);
    // Records the first buffers' creation arguments. The same format value is checked again at
    // SetFVF before the draw, so the buffer and the draw must agree on it.
    const RecordedCall* made = m_device.Last(D3DCall::CreateVertexBuffer);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->args[0], 2880u);
    EXPECT_EQ(made->args[2], DWORD{0x142});
    EXPECT_EQ(made->args[3], DWORD{D3DPOOL_MANAGED});
    made = m_device.Last(D3DCall::CreateIndexBuffer);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->args[0], 720u);
    EXPECT_EQ(made->args[2], DWORD{D3DFMT_INDEX16});
    EXPECT_EQ(made->args[3], DWORD{D3DPOOL_MANAGED});

    // Segment 0 lies obliquely, segment 1 has length 0 (a missile at rest), segment 2 points
    // straight away from the eye.
    const Vector3 points[4] = {{-1.0f, 0.5f, 2.0f}, {0, 0, 0}, {0, 0, 0}, {0, 0, 4}};
    // Start then three 50 ms updates take one point each, giving indices 0 to 3 and three segments
    // between them.
    ribbon.Start(points[0]);
    for (int k = 1; k < 4; ++k) {
        ribbon.Update(50, points[k]);
    }
    ASSERT_EQ(ribbon.m_nNewest, 3);
    ASSERT_EQ(ribbon.m_nQuads, 3);

    const std::vector<Vertex> vertices = ReadVertices(ribbon.m_pVertexBuffer);
    ASSERT_GE(vertices.size(), 12u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("segment " + std::to_string(k));
        // Each segment owns four consecutive vertices: corners 0 and 1 straddle p1, and corners 2
        // and 3 straddle p0.
        const Vertex* v = &vertices[static_cast<std::size_t>(k * 4)];
        // Point k was taken 3 - k updates of 50 ms ago, losing 30 at each.
        const DWORD brightness = 255 - 30 * static_cast<DWORD>(3 - k);
        const float u[4] = {0, 0, 1, 1};
        const float vv[4] = {1, 0, 1, 0};
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(v[c].color, brightness * 0x01010101u) << "corner " << c;
            EXPECT_EQ(v[c].u, u[c]) << "corner " << c;
            EXPECT_EQ(v[c].v, vv[c]) << "corner " << c;
            // The finite check also covers segments 1 and 2, where d is zero or parallel to the
            // line of sight. There d x e is the zero vector, so the width must come out as 0
            // rather than as an undefined number.
            EXPECT_TRUE(std::isfinite(v[c].x) && std::isfinite(v[c].y) && std::isfinite(v[c].z)) << "corner " << c;
        }
        const Vector3 p0 = points[k];
        const Vector3 p1 = points[k + 1];
        // The pairs straddle p1 and p0 by the same offset.
        const Vector3 across = (At(v[1]) - At(v[0])) * 0.5f;
        const Vector3 across0 = (At(v[3]) - At(v[2])) * 0.5f;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR((At(v[0]) + across)[i], p1[i], 1e-6f) << "centre of the p1 pair, axis " << i;
            EXPECT_NEAR((At(v[2]) + across0)[i], p0[i], 1e-6f) << "centre of the p0 pair, axis " << i;
            EXPECT_NEAR(across[i], across0[i], 1e-6f) << "axis " << i;
        }
        const Vector3 d = p1 - p0;
        const Vector3 e = p0 - eye;
        if (k == 0) {
            // 0.07 either side, square to the segment and to the line of sight, on the side of
            // d x e.
            EXPECT_NEAR(across.GetLength(), 0.07f, 1e-6f);
            EXPECT_NEAR(Dot(across, d), 0.0f, 1e-6f);
            EXPECT_NEAR(Dot(across, e), 0.0f, 1e-5f);
            // The cross product d x e written out by hand. For segment 0, d = (1, -0.5, -2) and e
            // = (-1, 0.5, 12), so the vector is non-zero and fixes which side corner 1 lies on.
            const Vector3 dxe{d.y * e.z - d.z * e.y, d.z * e.x - d.x * e.z, d.x * e.y - d.y * e.x};
            EXPECT_GT(Dot(across, dxe), 0.0f);
        } else {
            EXPECT_EQ(across.GetLength(), 0.0f) << "no width";
        }
    }
    const std::vector<WORD> indices = ReadIndices(ribbon.m_pIndexBuffer);
    // Each quad uses its four vertices as the triangles (0, 1, 2) and (1, 3, 2), shifted by 4 for
    // every following segment.
    const std::vector<WORD> expectedIndices = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6, 8, 9, 10, 9, 11, 10};
    ASSERT_GE(indices.size(), expectedIndices.size());
    EXPECT_EQ(std::vector<WORD>(indices.begin(), indices.begin() + 18), expectedIndices);

    // A texture is bound beforehand so the test can see Render set stage 0's texture to null
    // before the draw.
    QuorGameEngine::g_Device.SetTexture(0, kBoundTexture);
    m_device.ClearCalls();
    ribbon.Render();
    const auto at = DrawAt();
    ASSERT_TRUE(at.has_value());
    const RecordedCall& draw = m_device.Calls()[*at];
    EXPECT_EQ(draw.args[0], DWORD{D3DPT_TRIANGLELIST});
    // 12 vertices and 6 triangles: two triangles for each of the three quads.
    EXPECT_EQ(draw.args[3], 12u) << "vertices";
    EXPECT_EQ(draw.args[5], 6u) << "triangles";
    const RecordedCall* texture = LastBefore(*at, D3DCall::SetTexture);
    ASSERT_NE(texture, nullptr) << "the bound texture is taken off";
    EXPECT_EQ(texture->object, nullptr);
    const RecordedCall* stream = LastBefore(*at, D3DCall::SetStreamSource);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->object, ribbon.m_pVertexBuffer);
    // The stream stride is 24 bytes per vertex.
    EXPECT_EQ(stream->args[2], 24u);
    const RecordedCall* fvf = LastBefore(*at, D3DCall::SetFVF);
    ASSERT_NE(fvf, nullptr);
    EXPECT_EQ(fvf->args[0], DWORD{0x142});
    const RecordedCall* world = LastBefore(*at, D3DCall::SetTransform);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->args[0], DWORD{D3DTS_WORLD});
    // An identity world matrix has ones only at elements 0, 5, 10 and 15, which is exactly where i
    // % 5 == 0.
    const float* m = &world->matrix._11;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << "world element " << i;
    }
    // Both colour and alpha are the texture multiplied by the vertex's diffuse colour, so the
    // per-point brightness fades whatever the texture holds.
    const std::pair<D3DTEXTURESTAGESTATETYPE, DWORD> stage[] = {
        {D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_TEXTURE}, {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
        {D3DTSS_ALPHAOP, D3DTOP_MODULATE}, {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    };
    for (const auto& [type, value] : stage) {
        EXPECT_EQ(StageStateBefore(*at, type), value) << "stage state " << type;
    }
    // At the draw, blending is additive (ONE, ONE), lighting is off and depth writes are off, so
    // overlapping quads add up and do not hide one another.
    const std::pair<D3DRENDERSTATETYPE, DWORD> atDraw[] = {{D3DRS_ALPHABLENDENABLE, TRUE},
                                                           {D3DRS_SRCBLEND, D3DBLEND_ONE},
                                                           {D3DRS_DESTBLEND, D3DBLEND_ONE},
                                                           {D3DRS_LIGHTING, FALSE},
                                                           {D3DRS_ZWRITEENABLE, FALSE}};
    for (const auto& [state, value] : atDraw) {
        EXPECT_EQ(StateBefore(*at, state), value) << "render state " << state << " at the draw";
    }
    // After Render, depth writes are back on and blending is off, so later draws do not inherit
    // the ribbon's states.
    for (const auto& [state, value] :
         {std::pair<D3DRENDERSTATETYPE, DWORD>{D3DRS_ZWRITEENABLE, TRUE}, {D3DRS_ALPHABLENDENABLE, FALSE}}) {
        DWORD now = 0;
        ASSERT_EQ(m_device.GetRenderState(state, &now), D3D_OK);
        EXPECT_EQ(now, value) << "render state " << state << " afterwards";
    }
}

} // namespace
