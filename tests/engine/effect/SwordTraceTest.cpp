// Weapon trails on the recording device: sampling, fading and splitting over synthetic
// swings, the quads written into the buffers, and the states of the draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuorGameEngine/SwordTrace.h"
#include "RecordingFixture.h"

using QuorGameEngine::CSwordTrace;
using QuorGameEngine::Vector3;

namespace {

using EffectTest::kBoundTexture;
using EffectTest::Vertex;

// A blade swept sideways: sample k of a swing has its base at (x, 0, 0) and its tip at
// (x, 1, 0), x moving by the step's shift at every update.
struct Step {
    // The action a step performs: Start puts the blade back at x = 0 and starts the trail with
    // colour 200, 200, 200; Update moves the blade by shift and then passes ms to the trail; End
    // ends the trail; Hide calls SetVisible(0).
    enum Kind { Start, Update, End, Hide } kind;
    // The frame time that Update passes to the trail; the other kinds ignore it.
    DWORD ms = 0;
    // How many times in a row the step is applied, so {Update, 33, 20} stands for twenty 33 ms
    // frames.
    int repeat = 1;
    // Added to the blade's x before each Update. With 24 the new tip lies 24 from the previous
    // tip, which is the distance that splits the strip.
    float shift = 1.0f;
};

// The state a fresh trail must reach after its steps: index is m_nIndex, started is IsStart(),
// elapsed is m_dwElapsed, quads is m_nQuads, and draws is whether Render issues exactly one
// indexed draw.
struct TimelineCase {
    const char* name;
    // Whether Init is called before the steps, which creates the vertex and index buffers.
    bool init;
    std::vector<Step> steps;
    // The expected m_nIndex. It is -1 once the trail is idle, and then the alpha count is skipped.
    int index;
    bool started;
    DWORD elapsed;
    // Quads counted for drawing. This is 0 whenever the trail is hidden or has no buffers, even
    // though samples are still taken.
    int quads;
    // Samples from 0 to the newest that still show (alpha above 0); -1 when idle.
    int lit;
    bool draws;
    // A quad past the counted ones that must hold samples q and q + 1; -1 for none.
    int writtenUncounted = -1;
    // The buffers were never written.
    bool untouched = false;
};

// Drives a CSwordTrace through scripted steps. The blade's x lives in the fixture, so it carries
// across steps of the same run.
class SwordTraceTest : public EffectTest::RecordingFixture {
protected:
    // Applies the steps in order on the same trail. Start is the only step that resets x, so an
    // Update before any Start moves the blade from wherever the last run left it.
    void Run(CSwordTrace& trail, const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            for (int r = 0; r < step.repeat; ++r) {
                switch (step.kind) {
                case Step::Start:
                    // Every swing starts at base (0, 0, 0) and tip (0, 1, 0), so sample positions
                    // depend only on the shifts applied since then.
                    m_x = 0.0f;
                    trail.Start(Base(), Tip(), 200, 200, 200);
                    break;
                case Step::Update:
                    // The blade moves before the trail is updated, so the new sample already sits
                    // at the shifted place.
                    m_x += step.shift;
                    trail.Update(step.ms, Base(), Tip());
                    break;
                case Step::End: trail.End(); break;
                case Step::Hide: trail.SetVisible(0); break;
                }
            }
        }
    }
    // Base and tip always differ by exactly 1 in y. This is why the tip vertex is checked against
    // y = 1.
    Vector3 Base() const { return {m_x, 0.0f, 0.0f}; }
    Vector3 Tip() const { return {m_x, 1.0f, 0.0f}; }

private:
    float m_x = 0.0f;
};

// The cases share the fixture and its recording device. Each one gets a new trail and cleared
// calls, so nothing is carried over but the blade's x.
TEST_F(SwordTraceTest, Timelines)
{
    using S = Step;
    // At 33 ms a sample loses 26 a frame (33 / 1000 x 800 = 26.4) and lives five frames; at 11 ms
    // it loses 8 and lives 16.
    const TimelineCase cases[] = {
        {"a 160 ms frame fades an ended trail out at once",
         true,
         {{S::Start}, {S::Update, 33, 3}, {S::End}, {S::Update, 160}},
         -1,
         false,
         259,
         3,
         -1,
         false},
        {"a 160 ms frame on a running trail goes on from its new sample",
         true,
         {{S::Start}, {S::Update, 33, 3}, {S::Update, 160}},
         4,
         true,
         259,
         4,
         1,
         true},
        {"an ended trail fades out by itself",
         true,
         {{S::Start}, {S::Update, 33, 3}, {S::End}, {S::Update, 33, 5}},
         -1,
         false,
         264,
         3,
         -1,
         false},
        {"tips 24 apart split the strip and only the part after it is drawn",
         true,
         {{S::Start}, {S::Update, 33, 3}, {S::Update, 33, 1, 24.0f}, {S::Update, 33, 2}},
         6,
         true,
         198,
         2,
         5,
         true},
        {"tips 23.9 apart keep the strip whole",
         true,
         {{S::Start}, {S::Update, 33, 3}, {S::Update, 33, 1, 23.9f}, {S::Update, 33, 2}},
         6,
         true,
         198,
         6,
         5,
         true},
        {"at 33 ms a sample is stored every frame and five show",
         true,
         {{S::Start}, {S::Update, 33, 20}},
         20,
         true,
         660,
         20,
         5,
         true},
        {"10 ms frames store a sample every second frame",
         true,
         {{S::Start}, {S::Update, 10, 6}},
         3,
         true,
         60,
         3,
         4,
         true},
        {"a hidden trail samples and fades but builds nothing",
         true,
         {{S::Hide}, {S::Start}, {S::Update, 33, 20}},
         20,
         true,
         660,
         0,
         5,
         false,
         -1,
         true},
        {"the 250th quad is written but not counted",
         true,
         {{S::Start}, {S::Update, 11, 260}},
         260,
         true,
         2860,
         249,
         16,
         true,
         249},
        {"at sample 499 the index stops while the newest fades",
         true,
         {{S::Start}, {S::Update, 11, 514}},
         499,
         true,
         5654,
         249,
         1,
         true},
        {"and the trail goes idle when it has faded",
         true,
         {{S::Start}, {S::Update, 11, 515}},
         -1,
         false,
         5665,
         249,
         -1,
         false},
        {"a new start begins a fresh trail",
         true,
         {{S::Start}, {S::Update, 33, 5}, {S::Start}, {S::Update, 33}},
         1,
         true,
         33,
         1,
         2,
         true},
        {"Update before Start changes nothing", true, {{S::Update, 33, 3}}, -1, false, 0, 0, -1, false, -1, true},
        {"without Init the trail samples but builds and draws nothing",
         false,
         {{S::Start}, {S::Update, 33, 3}},
         3,
         true,
         99,
         0,
         4,
         false},
    };
    // SCOPED_TRACE tags every failure with the case's name. The ASSERT on Init stops the whole
    // test, not just the current case.
    for (const TimelineCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_device.ClearCalls();
        CSwordTrace trail;
        if (c.init) {
            ASSERT_EQ(trail.Init(), 1);
        }
        // The trail is made visible before the steps, so a Hide step takes effect after Init and
        // before Start.
        trail.SetVisible(1);
        Run(trail, c.steps);
        EXPECT_EQ(trail.m_nIndex, c.index);
        EXPECT_EQ(trail.IsStart(), c.started);
        EXPECT_EQ(trail.m_dwElapsed, c.elapsed);
        EXPECT_EQ(trail.m_nQuads, c.quads);
        // Counts the samples 0 to index whose alpha is above 0. At 33 ms a sample starts at 128
        // and drops to 102, 76, 50 and 24, then below 0, so after twenty frames samples 16 to 20
        // show and lit is 5.
        if (c.index >= 0) {
            int lit = 0;
            for (int i = 0; i <= c.index; ++i) {
                lit += trail.m_nAlpha[i] > 0 ? 1 : 0;
            }
            EXPECT_EQ(lit, c.lit);
            // Checked only while the index is set, because an idle trail has no newest sample.
            EXPECT_GT(trail.m_nAlpha[c.index], 0) << "the newest sample shows while running";
        }
        // The quad at q sits past m_nQuads yet must still hold samples q and q + 1. Corner 0 is
        // base q and corner 3 is tip q + 1, in the corner order checked in the next test.
        if (c.writtenUncounted >= 0) {
            const std::vector<Vertex> vertices = ReadVertices(trail.m_pVertexBuffer);
            const int q = c.writtenUncounted;
            // 1000 vertices of 24 bytes fill the 24000 bytes that Init asks for, which is room for
            // 250 quads of four corners.
            ASSERT_EQ(vertices.size(), 1000u);
            EXPECT_EQ(vertices[q * 4].x, trail.m_vBase[q].x);
            EXPECT_EQ(vertices[q * 4 + 3].x, trail.m_vTip[q + 1].x);
            EXPECT_EQ(vertices[q * 4 + 3].y, 1.0f);
        }
        // Only checked when a buffer exists. The buffer counts as untouched when every vertex
        // still has zero for x, y and colour.
        if (c.untouched && trail.m_pVertexBuffer != nullptr) {
            bool zero = true;
            for (const Vertex& v : ReadVertices(trail.m_pVertexBuffer)) {
                zero = zero && v.x == 0.0f && v.y == 0.0f && v.color == 0;
            }
            EXPECT_TRUE(zero) << "the vertex buffer was written";
        }
        // Calls are cleared again so that only Render's own calls are counted, not those of Init,
        // Start or Update.
        m_device.ClearCalls();
        trail.Render();
        EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), c.draws ? 1u : 0u);
    }
}

// A three-sample swing checked vertex by vertex, then the single draw it makes and the device
// state around it.
TEST_F(SwordTraceTest, ThreeSampleStripAndItsDraw)
{
    CSwordTrace trail;
    ASSERT_EQ(trail.Init(), 1);
    // The vertex buffer holds 24000 bytes, which is 1000 vertices of sizeof(Vertex). The same
    // vertex format value is checked again at the draw.
    const RecordedCall* made = m_device.Last(D3DCall::CreateVertexBuffer);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->args[0], 24000u);
    EXPECT_EQ(made->args[1], 0u) << "no usage flags";
    EXPECT_EQ(made->args[2], DWORD{0x142});
    EXPECT_EQ(made->args[3], DWORD{D3DPOOL_MANAGED});
    made = m_device.Last(D3DCall::CreateIndexBuffer);
    ASSERT_NE(made, nullptr);
    // 6000 bytes of 16-bit indices make 3000 indices, six for each quad.
    EXPECT_EQ(made->args[0], 6000u);
    EXPECT_EQ(made->args[2], DWORD{D3DFMT_INDEX16});
    EXPECT_EQ(made->args[3], DWORD{D3DPOOL_MANAGED});

    trail.SetVisible(1);
    // Base and tip move in x and z from sample to sample, so every coordinate of every corner is
    // tested.
    const Vector3 base[3] = {{0, 0, 0}, {1, 0, 0.5f}, {2, 0, 1}};
    const Vector3 tip[3] = {{0, 3, 0}, {1.5f, 3, 0.5f}, {3, 3, 1}};
    // The colour 10, 20, 30 becomes the RGB of every vertex. Only the alpha differs from sample to
    // sample, from its fade.
    trail.Start(base[0], tip[0], 10, 20, 30);
    trail.Update(33, base[1], tip[1]);
    trail.Update(33, base[2], tip[2]);
    // Two updates after Start give samples 0 to 2, joined by two quads.
    ASSERT_EQ(trail.m_nIndex, 2);
    ASSERT_EQ(trail.m_nQuads, 2);

    // Two frames of 33 ms: sample 0 lost 26 twice, sample 1 once, sample 2 is new.
    const DWORD colour[3] = {D3DCOLOR_ARGB(128 - 2 * 26, 10, 20, 30), D3DCOLOR_ARGB(128 - 26, 10, 20, 30),
                             D3DCOLOR_ARGB(128, 10, 20, 30)};
    const std::vector<Vertex> vertices = ReadVertices(trail.m_pVertexBuffer);
    ASSERT_GE(vertices.size(), 8u);
    for (int q = 0; q < 2; ++q) {
        SCOPED_TRACE("quad " + std::to_string(q));
        struct Corner {
            Vector3 position;
            DWORD colour;
            float u, v;
        };
        // The corners of quad q, in order: base q, tip q, base q + 1, tip q + 1. u is 0 on the
        // older sample and 1 on the newer, and v is 1 at the base and 0 at the tip.
        const Corner expected[4] = {{base[q], colour[q], 0, 1},
                                    {tip[q], colour[q], 0, 0},
                                    {base[q + 1], colour[q + 1], 1, 1},
                                    {tip[q + 1], colour[q + 1], 1, 0}};
        for (int c = 0; c < 4; ++c) {
            const Vertex& v = vertices[static_cast<std::size_t>(q * 4 + c)];
            EXPECT_EQ(v.x, expected[c].position.x) << "corner " << c;
            EXPECT_EQ(v.y, expected[c].position.y) << "corner " << c;
            EXPECT_EQ(v.z, expected[c].position.z) << "corner " << c;
            EXPECT_EQ(v.color, expected[c].colour) << "corner " << c;
            EXPECT_EQ(v.u, expected[c].u) << "corner " << c;
            EXPECT_EQ(v.v, expected[c].v) << "corner " << c;
        }
    }
    const std::vector<WORD> indices = ReadIndices(trail.m_pIndexBuffer);
    // Each quad gives two triangles, (0, 1, 2) and (1, 3, 2), with 4 added per quad. Twelve
    // indices cover the two quads.
    const std::vector<WORD> expectedIndices = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
    ASSERT_GE(indices.size(), expectedIndices.size());
    EXPECT_EQ(std::vector<WORD>(indices.begin(), indices.begin() + 12), expectedIndices);

    // The character's texture is still bound when the trail draws.
    QuorGameEngine::g_Device.SetTexture(0, kBoundTexture);
    m_device.ClearCalls();
    trail.Render();
    // DrawAt also fails the test if more than one indexed draw is recorded.
    const auto at = DrawAt();
    ASSERT_TRUE(at.has_value());
    const RecordedCall& draw = m_device.Calls()[*at];
    // The draw uses 8 vertices (two quads of four) and starts at index 0, giving 4 triangles, two
    // per quad.
    EXPECT_EQ(draw.args[0], DWORD{D3DPT_TRIANGLELIST});
    EXPECT_EQ(draw.args[3], 8u) << "vertices";
    EXPECT_EQ(draw.args[4], 0u) << "start index";
    EXPECT_EQ(draw.args[5], 4u) << "triangles";

    const RecordedCall* texture = LastBefore(*at, D3DCall::SetTexture);
    ASSERT_NE(texture, nullptr) << "the bound texture is taken off";
    EXPECT_EQ(texture->args[0], 0u);
    // The last SetTexture before the draw is stage 0 set to null, so the character's texture is
    // not used for the trail.
    EXPECT_EQ(texture->object, nullptr);
    const RecordedCall* stream = LastBefore(*at, D3DCall::SetStreamSource);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->object, trail.m_pVertexBuffer);
    // The stride equals sizeof(Vertex).
    EXPECT_EQ(stream->args[2], 24u) << "stride";
    const RecordedCall* indexBinding = LastBefore(*at, D3DCall::SetIndices);
    ASSERT_NE(indexBinding, nullptr);
    EXPECT_EQ(indexBinding->object, trail.m_pIndexBuffer);
    const RecordedCall* fvf = LastBefore(*at, D3DCall::SetFVF);
    ASSERT_NE(fvf, nullptr);
    EXPECT_EQ(fvf->args[0], DWORD{0x142});
    const RecordedCall* world = LastBefore(*at, D3DCall::SetTransform);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->args[0], DWORD{D3DTS_WORLD});
    // The world matrix is read as 16 floats in a row. Elements 0, 5, 10 and 15 are where i % 5 ==
    // 0, so this checks for the identity.
    const float* m = &world->matrix._11;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << "world element " << i;
    }

    // Stage 0 multiplies the texture by the vertex colour for both colour and alpha. A state the
    // trail never sets returns nullopt and fails the check.
    const std::pair<D3DTEXTURESTAGESTATETYPE, DWORD> stage[] = {
        {D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_TEXTURE}, {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
        {D3DTSS_ALPHAOP, D3DTOP_MODULATE}, {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    };
    for (const auto& [type, value] : stage) {
        EXPECT_EQ(StageStateBefore(*at, type), value) << "stage state " << type;
    }
    // StateBefore looks only at calls recorded since ClearCalls, so each of these states must be
    // set during Render itself.
    const std::pair<D3DRENDERSTATETYPE, DWORD> atDraw[] = {
        {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_LIGHTING, FALSE},
        {D3DRS_CULLMODE, D3DCULL_NONE},
        {D3DRS_ZWRITEENABLE, FALSE},
    };
    for (const auto& [state, value] : atDraw) {
        EXPECT_EQ(StateBefore(*at, state), value) << "render state " << state << " at the draw";
    }
    // Read from the device after Render: blending is off again, culling is counter-clockwise and
    // depth writing is back on.
    const std::pair<D3DRENDERSTATETYPE, DWORD> after[] = {
        {D3DRS_ALPHABLENDENABLE, FALSE}, {D3DRS_CULLMODE, D3DCULL_CCW}, {D3DRS_ZWRITEENABLE, TRUE}};
    for (const auto& [state, value] : after) {
        DWORD now = 0;
        ASSERT_EQ(m_device.GetRenderState(state, &now), D3D_OK);
        EXPECT_EQ(now, value) << "render state " << state << " afterwards";
    }

    // Release clears both buffer pointers, and a later Render then issues no draw.
    trail.Release();
    EXPECT_EQ(trail.m_pVertexBuffer, nullptr);
    EXPECT_EQ(trail.m_pIndexBuffer, nullptr);
    m_device.ClearCalls();
    trail.Render();
    EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), 0u) << "released buffers draw nothing";
}

TEST_F(SwordTraceTest, InitFailureAndRepeatedInit)
{
    struct Case {
        const char* name;
        D3DCall failing;
    };
    // Each buffer creation is made to fail in turn, while the other one succeeds.
    for (const Case& c :
         {Case{"vertex buffer", D3DCall::CreateVertexBuffer}, Case{"index buffer", D3DCall::CreateIndexBuffer}}) {
        SCOPED_TRACE(c.name);
        m_device.SetFailing(c.failing, true);
        CSwordTrace trail;
        // Init reports failure with 0, yet the trail can still be started and updated.
        EXPECT_EQ(trail.Init(), 0);
        trail.SetVisible(1);
        trail.Start({0, 0, 0}, {0, 1, 0}, 200, 200, 200);
        trail.Update(33, {1, 0, 0}, {1, 1, 0});
        // With a buffer missing, no quads are built and Render draws nothing.
        EXPECT_EQ(trail.m_nQuads, 0);
        m_device.ClearCalls();
        trail.Render();
        EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), 0u);
        m_device.SetFailing(c.failing, false);
    }

    // The client initialises a known player's trails again: the new buffers replace the old
    // (LeakSanitizer reports the old ones if they are lost), and the trail is hidden again.
    CSwordTrace trail;
    ASSERT_EQ(trail.Init(), 1);
    trail.SetVisible(1);
    // A second Init on a visible trail still returns 1 and leaves both buffers set.
    ASSERT_EQ(trail.Init(), 1);
    EXPECT_NE(trail.m_pVertexBuffer, nullptr);
    EXPECT_NE(trail.m_pIndexBuffer, nullptr);
    // The second Init sets visibility back to 0.
    EXPECT_EQ(trail.m_bVisible, 0);
}

} // namespace
