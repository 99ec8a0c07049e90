// Hit marks on the recording device: the glyphs of each kind, swelling, shrinking and fading by
// age in both pools, the quads read back from the buffers, the pool and quad limits, and the
// draws.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QuorGameEngine/HitEffect.h"
#include "SkyTestSupport.h"

namespace {

using QuorGameEngine::CHitEffect;
using QuorGameEngine::Vector3;
using SkyTest::RecordingScene;
using SkyTest::WorldVertex;

// The camera's right axis in the view matrix below, shorter than 1 on purpose.
const Vector3 kRight{0.6f, 0.0f, 0.8f};

// Sets the view matrix so the effect finds kRight as the camera's right axis, and sets the frame
// scale so each Update ages marks by 33 ms. It owns one initialised CHitEffect.
class HitMarks : public RecordingScene {
protected:
    void SetUp() override
    {
        RecordingScene::SetUp();
        D3DMATRIX view = SkyTest::IdentityMatrix();
        // The first column of the view matrix (_11, _21, _31) holds the camera's right axis, which
        // the quads are laid along.
        view._11 = kRight.x;
        view._21 = kRight.y;
        view._31 = kRight.z;
        m_device.SetTransform(D3DTS_VIEW, &view);
        // g_fFrameScale is a global. The age step is the frame scale × 33 truncated, so 1.0 gives
        // 33 ms.
        QuorGameEngine::g_fFrameScale = 1.0f;
        ASSERT_EQ(m_hits.Init(), 1);
    }
    void TearDown() override
    {
        m_hits.Release();
        RecordingScene::TearDown();
    }
    void Run(int updates)
    {
        for (int i = 0; i < updates; ++i) {
            m_hits.Update();
        }
    }

    CHitEffect m_hits;
};

// The atlas cell of each digit: u from (d mod 5) x 0.2, v from (d div 5) / 6.
struct Cell {
    float u0, v0;
};
// For example, digit 7 gives u = (7 mod 5) × 0.2 = 0.4 and v = (7 div 5) / 6 = 1/6.
const Cell kDigitCells[10] = {
    {0.0f, 0.0f},        {0.2f, 0.0f},        {0.4f, 0.0f},        {0.6f, 0.0f},        {0.8f, 0.0f},
    {0.0f, 1.0f / 6.0f}, {0.2f, 1.0f / 6.0f}, {0.4f, 1.0f / 6.0f}, {0.6f, 1.0f / 6.0f}, {0.8f, 1.0f / 6.0f},
};

// Corners bottom left, top left, bottom right, top right.
void ExpectGlyph(const CHitEffect::sGlyph& glyph, float u0, float u1, float v0, float v1, const std::string& what)
{
    // The bottom corners take v1 because v grows downwards in the atlas.
    const float expected[4][2] = {{u0, v1}, {u0, v0}, {u1, v1}, {u1, v0}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(glyph.uv[c][0], expected[c][0], 1e-6) << what << " corner " << c;
        EXPECT_NEAR(glyph.uv[c][1], expected[c][1], 1e-6) << what << " corner " << c;
    }
}

TEST_F(HitMarks, NumbersShowTheirDigitsMostSignificantFirst)
{
    struct Case {
        int kind;
        WORD value;
        std::string shown;
    };
    // Values above 65500 are shown as 65500, so 65535 and 65500 give the same digits. Smaller
    // values show exactly as written.
    const Case cases[] = {
        {0, 65535, "65500"}, {0, 65500, "65500"}, {0, 65499, "65499"}, {0, 0, "0"},
        {0, 1200, "1200"},   {0, 10, "10"},       {0, 9, "9"},         {1, 305, "305"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(m_hits.AddHitEffect(c.kind, c.value, {}), 1);
        // The newest mark is the last live entry of pool 1.
        const CHitEffect::sHitEntry& entry = m_hits.Pool1().Live(m_hits.Pool1().LiveCount() - 1);
        ASSERT_EQ(entry.nGlyphs, static_cast<int>(c.shown.size())) << c.value;
        // Kind 1 uses the same digit cells three rows lower: 0.5 = 3 × 1/6.
        const float offset = c.kind == 1 ? 0.5f : 0.0f;
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            const Cell& cell = kDigitCells[c.shown[i] - '0'];
            ExpectGlyph(entry.Glyphs[i], cell.u0, cell.u0 + 0.2f, cell.v0 + offset, cell.v0 + offset + 1.0f / 6.0f,
                        std::to_string(c.value) + " digit " + std::to_string(i));
        }
        // Every new mark starts at scale 1, full alpha and age 0.
        EXPECT_EQ(entry.fScale, 1.0f);
        EXPECT_EQ(entry.nAlpha, 255);
        EXPECT_EQ(entry.dwAge, 0u);
    }
    // Number kinds never use pool 2.
    EXPECT_EQ(m_hits.Pool2().LiveCount(), 0u);
}

TEST_F(HitMarks, WordsBurstsAndUnknownKinds)
{
    struct Case {
        int kind;
        int pool;
        int glyphs;
        float u0, u1, v0, v1;
    };
    // Kinds 2 and 3 are one glyph 0.8 wide in rows of the atlas. Kind 4 is the whole texture in
    // pool 2. Kinds 7 and -1 still take a pool 1 entry but have no glyph.
    const Case cases[] = {
        {2, 1, 1, 0.0f, 0.8f, 1.0f / 3.0f, 0.5f},
        {3, 1, 1, 0.0f, 0.8f, 5.0f / 6.0f, 1.0f},
        {4, 2, 1, 0.0f, 1.0f, 0.0f, 1.0f},
        {7, 1, 0, 0, 0, 0, 0},
        {-1, 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const CHitEffect::Pool& pool = c.pool == 1 ? m_hits.Pool1() : m_hits.Pool2();
        const std::size_t before = pool.LiveCount();
        ASSERT_EQ(m_hits.AddHitEffect(c.kind, 123, {1, 2, 3}), 1);
        ASSERT_EQ(pool.LiveCount(), before + 1) << "kind " << c.kind;
        const CHitEffect::sHitEntry& entry = pool.Live(before);
        EXPECT_EQ(entry.nKind, c.kind);
        EXPECT_EQ(entry.nGlyphs, c.glyphs) << "kind " << c.kind;
        if (c.glyphs == 1) {
            ExpectGlyph(entry.Glyphs[0], c.u0, c.u1, c.v0, c.v1, "kind " + std::to_string(c.kind));
        }
    }
}

TEST_F(HitMarks, MarksWithoutAnImageAgeAndExpireButMakeNoQuads)
{
    // Kind 9 has no image: it takes an entry and ages like the others.
    ASSERT_EQ(m_hits.AddHitEffect(9, 5, {}), 1);
    m_hits.Update();
    EXPECT_EQ(m_hits.m_nAlive1, 1);
    EXPECT_EQ(m_hits.m_nQuads1, 0);
    Run(30);
    // 1 + 30 updates = 31 × 33 = 1023 ms, past the 1000 ms life, and the entry goes back to the
    // free list.
    EXPECT_EQ(m_hits.m_nAlive1, 0) << "expired after 1023 ms";
    EXPECT_EQ(m_hits.Pool1().FreeCount(), 200u);
}

TEST_F(HitMarks, ScaleAlphaAndHeightFollowTheAgeInBothPools)
{
    struct Case {
        int kind;
        float frameScale;
        int updates;
        float scale;
        int alpha;
        bool alive;
    };
    // Pool 1 swells up to 250 ms, shrinks up to 500, fades up to 1000; pool 2 at 175, 350, 700.
    // 33 ms a frame: 0.066 of scale and 16 of alpha; 49 ms (frame scale 1.5): 0.098 and 24.
    const Case cases[] = {
        {0, 1.0f, 7, 1.462f, 255, true}, // 231 ms
        {0, 1.0f, 8, 1.396f, 255, true}, // 264 ms: shrinking
        {0, 1.0f, 15, 0.934f, 255, true}, // 495 ms
        {0, 1.0f, 16, 0.934f, 239, true}, // 528 ms: fading
        {0, 1.0f, 30, 0.934f, 15, true}, // 990 ms
        {0, 1.0f, 31, 0.934f, 15, false}, // 1023 ms: gone
        {0, 1.5f, 6, 1.392f, 255, true}, // 294 ms
        {0, 1.5f, 11, 1.0f, 231, true}, // 539 ms
        {0, 1.5f, 20, 1.0f, 15, true}, // 980 ms
        {0, 1.5f, 21, 1.0f, 15, false}, // 1029 ms: gone
        {4, 1.0f, 5, 1.33f, 255, true}, // 165 ms
        {4, 1.0f, 6, 1.264f, 255, true}, // 198 ms
        {4, 1.0f, 10, 1.0f, 255, true}, // 330 ms
        {4, 1.0f, 21, 1.0f, 79, true}, // 693 ms: the burst is still faint
        {4, 1.0f, 22, 1.0f, 79, false}, // 726 ms: gone
        {1, 3.0f, 1, 1.198f, 255, true}, // 99 ms in one frame
        {1, 20.0f, 1, 1.0f, 0, true}, // 660 ms in one frame: 330 of fade stops at 0
        {1, 35.0f, 1, 1.0f, 0, false}, // 1155 ms in one frame: gone
    };
    // Each case uses a fresh CHitEffect so its single mark starts at age 0. Worked example at 33
    // ms: 7 swelling frames give 1 + 7 × 0.066 = 1.462. The 8th frame, at 264 ms, shrinks it to
    // 1.396. At 15 updates, 8 shrinking frames give 0.934. Fading starts at 528 ms with 255 − 16 =
    // 239.
    for (const Case& c : cases) {
        CHitEffect hits;
        ASSERT_EQ(hits.Init(), 1);
        QuorGameEngine::g_fFrameScale = c.frameScale;
        ASSERT_EQ(hits.AddHitEffect(c.kind, 8, {0.0f, 10.0f, 0.0f}), 1);
        const CHitEffect::Pool& pool = c.kind == 4 ? hits.Pool2() : hits.Pool1();
        int updates = 0;
        // Stops once the mark has expired, so the dead cases do not keep updating an empty pool.
        for (; updates < c.updates && pool.LiveCount() > 0; ++updates) {
            hits.Update();
        }
        const std::string what = "kind " + std::to_string(c.kind) + " x" + std::to_string(c.frameScale) + " after " +
                                 std::to_string(c.updates);
        if (!c.alive) {
            EXPECT_EQ(pool.LiveCount(), 0u) << what;
            continue;
        }
        ASSERT_EQ(pool.LiveCount(), 1u) << what;
        const CHitEffect::sHitEntry& entry = pool.Live(0);
        // Frame time is truncated: 1.5 × 33 = 49.5 gives 49 ms.
        const auto t = static_cast<DWORD>(c.frameScale * 33.0f);
        EXPECT_EQ(entry.dwAge, t * static_cast<DWORD>(c.updates)) << what;
        EXPECT_NEAR(entry.fScale, c.scale, 1e-4) << what;
        EXPECT_EQ(entry.nAlpha, c.alpha) << what;
        // Height grows 0.005 a ms. For example, 7 × 33 = 231 ms gives 10 + 1.155.
        EXPECT_NEAR(entry.vPos.y, 10.0f + static_cast<float>(c.updates * static_cast<int>(t)) * 0.005f, 1e-4)
            << what << ": rises 5 units a second";
        // Each case releases the buffers its own CHitEffect created.
        hits.Release();
    }
}

TEST_F(HitMarks, A201stMarkIsRefusedWhileTheOtherPoolStillTakesOne)
{
    // Kinds 0 to 3 all go to pool 1, so 200 marks fill its 200 entries.
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(m_hits.AddHitEffect(i % 4, static_cast<WORD>(i), {}), 1) << i;
    }
    EXPECT_EQ(m_hits.AddHitEffect(0, 1, {}), 0);
    EXPECT_EQ(m_hits.AddHitEffect(2, 0, {}), 0);
    EXPECT_EQ(m_hits.Pool1().LiveCount(), 200u);
    // The burst kind goes to pool 2, which still has room.
    EXPECT_EQ(m_hits.AddHitEffect(4, 1, {}), 1);
    EXPECT_EQ(m_hits.Pool2().LiveCount(), 1u);
    // Once the first marks expire, their entries are taken again.
    Run(31);
    EXPECT_EQ(m_hits.AddHitEffect(0, 1, {}), 1);
}

TEST_F(HitMarks, QuadsStandOnTheRightAxisSizedByScale)
{
    ASSERT_EQ(m_hits.AddHitEffect(0, 42, {10.0f, 0.0f, 0.0f}), 1);
    ASSERT_EQ(m_hits.AddHitEffect(2, 0, {20.0f, 0.0f, 0.0f}), 1);
    ASSERT_EQ(m_hits.AddHitEffect(4, 42, {30.0f, 0.0f, 0.0f}), 1);
    m_hits.Update();
    // The two digits of 42 plus the one word make 3 quads in pool 1; the burst is alone in pool 2.
    ASSERT_EQ(m_hits.m_nQuads1, 3);
    ASSERT_EQ(m_hits.m_nQuads2, 1);
    const std::vector<WorldVertex> pool1 = ReadVertices(m_hits.m_pVertexBuffer1);
    const std::vector<WorldVertex> pool2 = ReadVertices(m_hits.m_pVertexBuffer2);
    const float s = 1.066f; // one 33 ms frame of swelling
    const float rise = 0.165f;
    struct Quad {
        const WorldVertex* v;
        Vector3 start;
        float width, height;
        const CHitEffect::sGlyph& glyph;
    };
    const Quad quads[] = {
        // Digits start half a scale back along R; the next one 1.1 x scale further.
        {&pool1[0], Vector3{10.0f, rise, 0.0f} - kRight * (0.5f * s), 1.4f * s, 2.0f * s,
         m_hits.Pool1().Live(0).Glyphs[0]},
        {&pool1[4], Vector3{10.0f, rise, 0.0f} - kRight * (0.5f * s) + kRight * (1.1f * s), 1.4f * s, 2.0f * s,
         m_hits.Pool1().Live(0).Glyphs[1]},
        {&pool1[8], Vector3{20.0f, rise, 0.0f} - kRight * (2.0f * s), 5.6f * s, 2.0f * s,
         m_hits.Pool1().Live(1).Glyphs[0]},
        {&pool2[0], Vector3{30.0f, rise, 0.0f} - kRight * (1.5f * s), 6.6f * s, 2.6f * s,
         m_hits.Pool2().Live(0).Glyphs[0]},
    };
    for (std::size_t q = 0; q < std::size(quads); ++q) {
        const Quad& quad = quads[q];
        const Vector3 up{0.0f, quad.height, 0.0f};
        const Vector3 across = kRight * quad.width;
        // The corner order matches the glyph's uv order: bottom left, top left, bottom right, top
        // right.
        const Vector3 corners[4] = {quad.start, quad.start + up, quad.start + across, quad.start + across + up};
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(quad.v[c].x, corners[c].x, 1e-4) << "quad " << q << " corner " << c;
            EXPECT_NEAR(quad.v[c].y, corners[c].y, 1e-4) << "quad " << q << " corner " << c;
            EXPECT_NEAR(quad.v[c].z, corners[c].z, 1e-4) << "quad " << q << " corner " << c;
            // The same vertex colour is expected on every corner of all four quads.
            EXPECT_EQ(quad.v[c].color, 0xFFFAFAFAu);
            EXPECT_EQ(quad.v[c].u, quad.glyph.uv[c][0]);
            EXPECT_EQ(quad.v[c].v, quad.glyph.uv[c][1]);
        }
    }
    const std::vector<WORD> indices = ReadIndices(m_hits.m_pIndexBuffer1);
    // Each quad uses 4 vertices and 6 indices. The third quad's indices start at 2 × 6 = 12 and
    // name vertices from 2 × 4 = 8 as two triangles.
    EXPECT_EQ(std::vector<WORD>(indices.begin() + 12, indices.begin() + 18), (std::vector<WORD>{8, 9, 10, 9, 11, 10}));

    // A mark still at scale 1.0 (a frame of 0 ms) does not move back.
    QuorGameEngine::g_fFrameScale = 0.0f;
    CHitEffect still;
    ASSERT_EQ(still.Init(), 1);
    ASSERT_EQ(still.AddHitEffect(1, 7, {1.0f, 2.0f, 3.0f}), 1);
    still.Update();
    ASSERT_EQ(still.m_nQuads1, 1);
    const WorldVertex first = ReadVertices(still.m_pVertexBuffer1)[0];
    EXPECT_EQ(first.x, 1.0f);
    EXPECT_EQ(first.y, 2.0f);
    EXPECT_EQ(first.z, 3.0f);
    still.Release();
}

TEST_F(HitMarks, EachPoolDrawsAtMost300Quads)
{
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(m_hits.AddHitEffect(0, 12345, {static_cast<float>(i), 0.0f, 0.0f}), 1);
    }
    m_hits.Update();
    // 200 marks × 5 digits of 12345 make 1000 glyphs, capped at 300 quads.
    EXPECT_EQ(m_hits.m_nQuads1, 300) << "1000 digits, 300 quads";
    // Quad 299 is the fifth digit of the sixtieth mark.
    const std::vector<WorldVertex> vertices = ReadVertices(m_hits.m_pVertexBuffer1);
    const float s = 1.066f;
    // Quad 299 = 59 × 5 + 4: mark 59, at x = 59, with four digit steps of 1.1 × s from its start.
    const Vector3 start = Vector3{59.0f, 0.165f, 0.0f} - kRight * (0.5f * s) + kRight * (4 * 1.1f * s);
    EXPECT_NEAR(vertices[299 * 4].x, start.x, 1e-3);
    EXPECT_NEAR(vertices[299 * 4].z, start.z, 1e-3);
    EXPECT_EQ(vertices[299 * 4].u, 0.0f) << "the digit 5, column 0";
    // Digit 5 is at v = 1/6, so its bottom edge is 1/6 + 1/6 = 1/3.
    EXPECT_NEAR(vertices[299 * 4].v, 1.0f / 3.0f, 1e-6) << "row 1, bottom";

    m_device.ClearCalls();
    m_hits.Render();
    const std::vector<std::size_t> draws = CallsOf(D3DCall::DrawIndexedPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    // One draw covers all 300 quads: 300 × 4 = 1200 vertices and 300 × 2 = 600 triangles.
    EXPECT_EQ(m_device.Calls()[draws[0]].args[3], 1200u);
    EXPECT_EQ(m_device.Calls()[draws[0]].args[5], 600u);
}

TEST_F(HitMarks, APoolWhoseMarksAllExpiredDrawsNothingWhileTheOtherLives)
{
    // The texture pointers are distinct values that let the recorded SetTexture calls be told
    // apart.
    IDirect3DTexture9* const digits = reinterpret_cast<IDirect3DTexture9*>(0x8100);
    IDirect3DTexture9* const burst = reinterpret_cast<IDirect3DTexture9*>(0x8200);
    m_hits.m_pTexture1 = digits;
    m_hits.m_pTexture2 = burst;
    ASSERT_EQ(m_hits.AddHitEffect(4, 100, {}), 1);
    // After 10 updates the burst is 330 ms old. A number is then added so both pools have a quad.
    Run(10);
    ASSERT_EQ(m_hits.AddHitEffect(0, 100, {}), 1);
    m_hits.Update();
    ASSERT_EQ(m_hits.m_nQuads2, 1);
    m_device.ClearCalls();
    m_hits.Render();
    const std::vector<std::size_t> both = CallsOf(D3DCall::DrawIndexedPrimitive);
    ASSERT_EQ(both.size(), 2u);
    // Pool 1 draws first with its own texture, then pool 2 with its own vertex buffer.
    EXPECT_EQ(LastBefore(both[0], D3DCall::SetTexture)->object, static_cast<IDirect3DBaseTexture9*>(digits));
    EXPECT_EQ(LastBefore(both[1], D3DCall::SetTexture)->object, static_cast<IDirect3DBaseTexture9*>(burst));
    EXPECT_EQ(LastBefore(both[1], D3DCall::SetStreamSource)->object, m_hits.m_pVertexBuffer2);

    // 10 + 1 + 11 = 22 updates × 33 = 726 ms, past the burst's 700 ms life, while the number is
    // only 12 × 33 = 396 ms old.
    Run(11); // the burst reaches 726 ms
    ASSERT_EQ(m_hits.Pool2().LiveCount(), 0u);
    ASSERT_EQ(m_hits.Pool1().LiveCount(), 1u);
    EXPECT_EQ(m_hits.m_nQuads2, 0);
    m_device.ClearCalls();
    m_hits.Render();
    const std::vector<std::size_t> draws = CallsOf(D3DCall::DrawIndexedPrimitive);
    // An empty pool must draw nothing, even though its buffer still holds the last quad written.
    ASSERT_EQ(draws.size(), 1u) << "the burst's last quad is not drawn again";
    EXPECT_EQ(LastBefore(draws[0], D3DCall::SetStreamSource)->object, m_hits.m_pVertexBuffer1);
}

TEST_F(HitMarks, RenderBlendsWithoutLightOrDepthWritesAndLeavesBlendingOn)
{
    ASSERT_EQ(m_hits.AddHitEffect(0, 3, {}), 1);
    m_hits.Update();
    // Stage 0 as a draw before may leave it: the marks' fading alpha must still come through.
    const std::pair<D3DTEXTURESTAGESTATETYPE, DWORD> stage[] = {
        {D3DTSS_COLOROP, D3DTOP_SELECTARG2}, {D3DTSS_COLORARG1, D3DTA_TFACTOR}, {D3DTSS_COLORARG2, D3DTA_SPECULAR},
        {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, {D3DTSS_ALPHAARG1, D3DTA_TFACTOR}, {D3DTSS_ALPHAARG2, D3DTA_SPECULAR},
    };
    for (const auto& [type, value] : stage) {
        m_device.SetTextureStageState(0, type, value);
    }
    m_device.ClearCalls();
    EXPECT_EQ(m_hits.Render(), 1);
    const std::vector<std::size_t> draws = CallsOf(D3DCall::DrawIndexedPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    struct State {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    const State during[] = {
        {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_LIGHTING, FALSE},
        {D3DRS_ZWRITEENABLE, FALSE},
        {D3DRS_ZENABLE, D3DZB_TRUE},
    };
    for (const State& s : during) {
        EXPECT_EQ(StateBefore(draws[0], s.state), s.value) << "render state " << s.state;
    }
    EXPECT_EQ(LastBefore(draws[0], D3DCall::SetFVF)->args[0], 0x142u);
    // The stride is 24 bytes: three position floats, one colour value and two texture floats, as
    // in WorldVertex.
    EXPECT_EQ(LastBefore(draws[0], D3DCall::SetStreamSource)->args[2], 24u);
    EXPECT_EQ(LastBefore(draws[0], D3DCall::SetIndices)->object, m_hits.m_pIndexBuffer1);
    const RecordedCall* world = LastBefore(draws[0], D3DCall::SetTransform, D3DTS_WORLD);
    ASSERT_NE(world, nullptr);
    const D3DMATRIX identity = SkyTest::IdentityMatrix();
    // The world transform must be identity, because the vertices are already built in world space.
    EXPECT_EQ(std::memcmp(&world->matrix, &identity, sizeof identity), 0);
    // After drawing, lighting and depth writes are back on and blending is left on.
    const State after[] = {{D3DRS_LIGHTING, TRUE}, {D3DRS_ZWRITEENABLE, TRUE}, {D3DRS_ALPHABLENDENABLE, TRUE}};
    for (const State& s : after) {
        DWORD value = 0xDEAD;
        m_device.GetRenderState(s.state, &value);
        EXPECT_EQ(value, s.value) << "render state " << s.state;
    }
    // Texture times vertex colour in colour and alpha while drawing; stage 0 given back after.
    const std::pair<D3DTEXTURESTAGESTATETYPE, DWORD> drawing[] = {
        {D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_TEXTURE}, {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
        {D3DTSS_ALPHAOP, D3DTOP_MODULATE}, {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    };
    for (const auto& [type, value] : drawing) {
        EXPECT_EQ(StageStateBefore(draws[0], type), value) << "stage state " << type;
    }
    // Stage 0 must end with the values set before Render.
    for (const auto& [type, value] : stage) {
        DWORD now = 0xDEAD;
        m_device.GetTextureStageState(0, type, &now);
        EXPECT_EQ(now, value) << "stage state " << type;
    }
}

// No buffers can mean Init was never called, or vertex buffer or index buffer creation failed.
// Each case must refuse marks and make no device call.
TEST_F(HitMarks, WithoutBuffersNoMarkIsTakenAndNothingIsDrawn)
{
    struct Case {
        const char* name;
        std::optional<D3DCall> failing;
        bool init;
    };
    const Case cases[] = {
        {"Init never called", {}, false},
        {"no vertex buffer", D3DCall::CreateVertexBuffer, true},
        {"no index buffer", D3DCall::CreateIndexBuffer, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failing) {
            // The recording device fails only the named create call while this is set.
            m_device.SetFailing(*c.failing, true);
        }
        CHitEffect hits;
        if (c.init) {
            EXPECT_EQ(hits.Init(), 0);
            // A failed Init returns 0 and leaves the vertex buffer null, even when only the index
            // buffer failed.
            EXPECT_EQ(hits.m_pVertexBuffer1, nullptr) << "nothing half made is kept";
        }
        if (c.failing) {
            // Failing is turned off again so the next case and the fixture's teardown run
            // normally.
            m_device.SetFailing(*c.failing, false);
        }
        EXPECT_EQ(hits.AddHitEffect(0, 10, {}), 0);
        EXPECT_EQ(hits.AddHitEffect(4, 10, {}), 0);
        m_device.ClearCalls();
        EXPECT_EQ(hits.Update(), 1);
        EXPECT_EQ(hits.Render(), 1);
        // Update and Render still return 1 but touch the device not at all.
        EXPECT_TRUE(m_device.Calls().empty());
        EXPECT_EQ(hits.Release(), 1);
    }
}

} // namespace
