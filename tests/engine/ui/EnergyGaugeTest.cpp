// The energy gauge on the recording device: its buffers, the quads written into them and the
// states it draws with.
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/TextEffect.h"
#include "d3d9/RecordingDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

using namespace QuorGameEngine;

// A pre-transformed screen vertex of 28 bytes: position, rhw, colour and one texture coordinate,
// matching the FVF 0x144 (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1) checked below.
struct Vertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
static_assert(sizeof(Vertex) == 28);

// Made-up objects bound before a gauge, which it must unbind; the recording device never
// touches them.
auto* const kStaleTexture = reinterpret_cast<IDirect3DTexture9*>(0x7000);
auto* const kStaleIndices = reinterpret_cast<IDirect3DIndexBuffer9*>(0x7100);

// Points both g_pDirect3DDevice and g_Device at the recorder, so every call the gauge makes lands
// in device_.Calls().
class EnergyGaugeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pDirect3DDevice = &device_;
        g_Device.SetD3DDevice(&device_);
        g_Device.Clear();
    }
    void TearDown() override
    {
        // Runs while the recorder is still attached, and also after tests that have already
        // released the buffers themselves.
        ReleaseEnergyGauge();
        g_Device.Clear();
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
    }

    // Copies the first four vertices through a read-only lock. If the lock gives no data, the four
    // zeroed vertices make the checks fail instead of the test crashing.
    static std::vector<Vertex> ReadQuad(IDirect3DVertexBuffer9* buffer)
    {
        std::vector<Vertex> v(4);
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
        if (data != nullptr)
            std::memcpy(v.data(), data, 4 * sizeof(Vertex));
        buffer->Unlock();
        return v;
    }

    // The value of a render state at the recorded call at.
    std::optional<DWORD> StateAt(std::size_t at, D3DRENDERSTATETYPE state) const
    {
        const auto& calls = device_.Calls();
        for (std::size_t i = at; i-- > 0;) {
            if (calls[i].call == D3DCall::SetRenderState && calls[i].args[0] == state)
                return calls[i].args[1];
        }
        return std::nullopt;
    }
    // Same backward scan as StateAt, matching only the call kind and ignoring its arguments.
    const RecordedCall* LastBefore(std::size_t at, D3DCall kind) const
    {
        const auto& calls = device_.Calls();
        for (std::size_t i = at; i-- > 0;) {
            if (calls[i].call == kind)
                return &calls[i];
        }
        return nullptr;
    }

    RecordingDevice device_;
};

TEST_F(EnergyGaugeTest, BuffersAreMadeOnceAndFreed)
{
    InitEnergyGauge();
    // Two buffers, the back quad and the fill quad, each 112 bytes: 4 vertices × 28, write-only,
    // managed, with FVF 0x144.
    ASSERT_EQ(device_.Count(D3DCall::CreateVertexBuffer), 2u);
    for (const RecordedCall& call : device_.Calls()) {
        if (call.call != D3DCall::CreateVertexBuffer)
            continue;
        EXPECT_EQ(call.args[0], 112u);
        EXPECT_EQ(call.args[1], static_cast<DWORD>(D3DUSAGE_WRITEONLY));
        EXPECT_EQ(call.args[2], 0x144u);
        EXPECT_EQ(call.args[3], static_cast<DWORD>(D3DPOOL_MANAGED));
    }
    ASSERT_NE(g_pEnergyGaugeVB[0], nullptr);
    ASSERT_NE(g_pEnergyGaugeVB[1], nullptr);
    EXPECT_NE(g_pEnergyGaugeVB[0], g_pEnergyGaugeVB[1]);
    ReleaseEnergyGauge();
    EXPECT_EQ(g_pEnergyGaugeVB[0], nullptr);
    EXPECT_EQ(g_pEnergyGaugeVB[1], nullptr);
}

TEST_F(EnergyGaugeTest, NothingIsDrawnWithoutBuffers)
{
    // Before InitEnergyGauge there are no buffers, so the render must record no call at all.
    RenderEnergyGauge(10, 50, 80, 3, 5, 0xFFFFCC99, 0xFF000000, 5);
    EXPECT_TRUE(device_.Calls().empty()) << "before InitEnergyGauge";
    InitEnergyGauge();
    ReleaseEnergyGauge();
    // Drops the calls recorded by init and release, so only the second render is checked.
    device_.ClearCalls();
    RenderEnergyGauge(10, 50, 80, 3, 5, 0xFFFFCC99, 0xFF000000, 5);
    EXPECT_TRUE(device_.Calls().empty()) << "after ReleaseEnergyGauge";
}

// The fill's right edge is x + (width - 1) * value / max, cut toward zero, with max 0 taken as 1
// and no clamp. For 3 of 5: 79 * 3 / 5 = 47.4, which becomes 47, and 100 + 47 = 147. With max 0 it
// is 79 * 3 = 237, so 337. For -5 of 10: -39.5 becomes -39, giving 61. 29999 * 100000 exceeds int,
// yet the right edge must come out as x + 29999.
TEST_F(EnergyGaugeTest, QuadsCoverTheBarAndTheFillInProportion)
{
    struct Case {
        const char* name;
        int x, y, width, value, max, height;
        float fillRight;
    };
    const Case cases[] = {
        {"full: the fill ends one pixel inside the right edge", 100, 200, 80, 5, 5, 5, 179.0f},
        {"3 of 5, cut toward zero", 100, 200, 80, 3, 5, 5, 147.0f},
        {"empty: the fill has no width", 100, 200, 80, 0, 5, 5, 100.0f},
        {"a maximum of 0 counts as 1, unclamped", 100, 200, 80, 3, 0, 5, 337.0f},
        {"a product past the int range", 20, 300, 30000, 100000, 100000, 6, 20.0f + 29999.0f},
        {"a negative value, cut toward zero", 100, 200, 80, -5, 10, 5, 100.0f - 39.0f},
    };
    InitEnergyGauge();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sixth argument is the fill colour and the seventh the back colour, as the colour
        // checks below show.
        RenderEnergyGauge(c.x, c.y, c.width, c.value, c.max, 0xFF0000FF, 0xFF000000, c.height);
        const float left = static_cast<float>(c.x);
        const float bottom = static_cast<float>(c.y);
        const float right = static_cast<float>(c.x + c.width);
        // y is the bar's bottom edge, so the top is y - height.
        const float top = static_cast<float>(c.y - c.height);
        const auto back = ReadQuad(g_pEnergyGaugeVB[0]);
        // Strip order: bottom-left, top-left, bottom-right, top-right. The fill uses the same
        // order, inset one pixel on the left, top and bottom.
        const float backCorners[4][2] = {{left, bottom}, {left, top}, {right, bottom}, {right, top}};
        const auto fill = ReadQuad(g_pEnergyGaugeVB[1]);
        const float fillCorners[4][2] = {
            {left + 1, bottom - 1}, {left + 1, top + 1}, {c.fillRight, bottom - 1}, {c.fillRight, top + 1}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(back[i].x, backCorners[i][0]);
            EXPECT_FLOAT_EQ(back[i].y, backCorners[i][1]);
            EXPECT_EQ(back[i].colour, 0xFF000000u);
            EXPECT_FLOAT_EQ(fill[i].x, fillCorners[i][0]);
            EXPECT_FLOAT_EQ(fill[i].y, fillCorners[i][1]);
            EXPECT_EQ(fill[i].colour, 0xFF0000FFu);
            for (const Vertex& v : {back[i], fill[i]}) {
                EXPECT_EQ(v.z, 0.0f);
                EXPECT_EQ(v.rhw, 1.0f);
            }
        }
    }
}

TEST_F(EnergyGaugeTest, DrawsTwoUntexturedStripsWithoutFogAndTurnsFogBackOn)
{
    InitEnergyGauge();
    g_Device.SetTexture(0, kStaleTexture);
    g_Device.SetIndices(kStaleIndices);
    device_.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_.SetRenderState(D3DRS_FOGENABLE, TRUE);
    // The stale texture, stale indices, no culling and fog on are set before the clear, so the
    // states seen at each draw must come from RenderEnergyGauge itself.
    device_.ClearCalls();

    RenderEnergyGauge(100, 200, 80, 3, 5, 0xFFFFCC99, 0xFF000000, 5);

    const auto& calls = device_.Calls();
    std::vector<std::size_t> draws;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].call == D3DCall::DrawPrimitive)
            draws.push_back(i);
    }
    ASSERT_EQ(draws.size(), 2u);
    IDirect3DVertexBuffer9* const buffers[2] = {g_pEnergyGaugeVB[0], g_pEnergyGaugeVB[1]};
    for (std::size_t d = 0; d < draws.size(); ++d) {
        SCOPED_TRACE(d);
        const std::size_t at = draws[d];
        EXPECT_EQ(calls[at].args[0], static_cast<DWORD>(D3DPT_TRIANGLESTRIP));
        EXPECT_EQ(calls[at].args[1], 0u);
        EXPECT_EQ(calls[at].args[2], 2u);
        // Fog must be off and culling counter-clockwise at both draws, each drawing one
        // two-triangle strip from vertex 0.
        EXPECT_EQ(StateAt(at, D3DRS_FOGENABLE), std::optional<DWORD>(FALSE));
        EXPECT_EQ(StateAt(at, D3DRS_CULLMODE), std::optional<DWORD>(D3DCULL_CCW));
        const RecordedCall* texture = LastBefore(at, D3DCall::SetTexture);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->args[0], 0u);
        EXPECT_EQ(texture->object, nullptr);
        const RecordedCall* indices = LastBefore(at, D3DCall::SetIndices);
        ASSERT_NE(indices, nullptr);
        EXPECT_EQ(indices->object, nullptr);
        const RecordedCall* fvf = LastBefore(at, D3DCall::SetFVF);
        ASSERT_NE(fvf, nullptr);
        EXPECT_EQ(fvf->args[0], 0x144u);
        const RecordedCall* stream = LastBefore(at, D3DCall::SetStreamSource);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->object, buffers[d]);
        // The stride is the 28-byte Vertex, and the stream for draw d is VB[d]: the back quad
        // first, then the fill.
        EXPECT_EQ(stream->args[2], 28u);
    }
    DWORD value = 0;
    // Asks the recorder for the state it holds now, after the render.
    device_.GetRenderState(D3DRS_FOGENABLE, &value);
    EXPECT_EQ(value, 1u);
    // Fog must also be switched on again by the gauge's own calls, not just remain on in the
    // device.
    EXPECT_EQ(StateAt(calls.size(), D3DRS_FOGENABLE), std::optional<DWORD>(TRUE)) << "switched back on at the end";
    device_.GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CCW)) << "the cull mode is left counter-clockwise";
}

} // namespace
