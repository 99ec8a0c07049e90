// The device calls of one frame and of a UI event, on a recording device.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "d3d9/RecordingDevice.h"
#include "interface/UIEventHandlers.h"
#include "world/WorldGlobals.h"

#include "interface/Fade.h"
#include "shell/FrameLoop.h"

namespace {

using QuorGameEngine::g_Device;
using QuorGameEngine::g_pDirect3DDevice;

class FrameDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both the raw pointer and the cached wrapper point at the recording device, so every call
        // made by the frame code is logged.
        g_pDirect3DDevice = &device;
        g_Device.SetD3DDevice(&device);
        g_Device.Clear();
        // A distinctive fog colour lets the Clear call's colour argument be identified.
        g_MapRenderInfo.dwFogColor = 0xFF123456u;
    }
    void TearDown() override
    {
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
        g_MapRenderInfo.dwFogColor = 0;
        // The handler map is global, so handlers registered here are removed before other tests
        // run.
        g_UIEventHandlerMap.clear();
    }

    // Only call kinds are kept, so whole sequences can be compared as vectors.
    std::vector<D3DCall> Sequence() const
    {
        std::vector<D3DCall> calls;
        for (const RecordedCall& call : device.Calls())
            calls.push_back(call.call);
        return calls;
    }

    RecordingDevice device;
};

TEST_F(FrameDeviceTest, TheCooperativeLevelDecidesWhetherTheFrameRuns)
{
    using C = D3DCall;
    struct Case {
        const char* name;
        HRESULT level;
        bool resetFails;
        std::vector<D3DCall> expected;
    };
    // A lost device stops after the test call; a device that is not reset tries Reset, stopping if
    // it is refused and drawing the whole frame if it succeeds. ProcessFrame returns 1 in every
    // case.
    const Case cases[] = {
        {"usable", D3D_OK, false, {C::TestCooperativeLevel, C::Clear, C::BeginScene, C::EndScene, C::Present}},
        {"lost", D3DERR_DEVICELOST, false, {C::TestCooperativeLevel}},
        {"reset refused", D3DERR_DEVICENOTRESET, true, {C::TestCooperativeLevel, C::Reset}},
        {"reset",
         D3DERR_DEVICENOTRESET,
         false,
         {C::TestCooperativeLevel, C::Reset, C::Clear, C::BeginScene, C::EndScene, C::Present}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.ClearCalls();
        // The answer is set on every pass, and Reset's failing flag is rewritten each time, so no
        // case inherits the previous one's settings.
        device.SetAnswer(C::TestCooperativeLevel, c.level);
        device.SetFailing(C::Reset, c.resetFails);
        EXPECT_EQ(ProcessFrame(), 1);
        EXPECT_EQ(Sequence(), c.expected);
    }
}

TEST_F(FrameDeviceTest, TheFrameIsClearedToTheFogColourAndForgetsTheCachedState)
{
    // This SetFVF comes before ClearCalls, so it is not among the recorded calls.
    g_Device.SetFVF(0x144);
    device.ClearCalls();
    ASSERT_EQ(ProcessFrame(), 1);
    const RecordedCall* clear = device.Last(D3DCall::Clear);
    ASSERT_NE(clear, nullptr);
    // Clear's third argument is the colour, which the frame takes from the map's fog colour; the
    // depth is cleared to 1.0.
    EXPECT_EQ(clear->args[2], 0xFF123456u);
    EXPECT_FLOAT_EQ(clear->z, 1.0f);
    // The same format again reaches the device: the frame emptied the cache.
    g_Device.SetFVF(0x144);
    // A count of 1 means the repeated format was sent again: the frame emptied the wrapper's
    // cache, which would otherwise have dropped the call as unchanged.
    EXPECT_EQ(device.Count(D3DCall::SetFVF), 1u);
}

std::vector<D3DCall> g_seenByHandler;
RecordingDevice* g_handlerDevice = nullptr;
int g_handlerValue = 0;
// The handler copies the calls recorded so far at the moment it runs, which shows which calls came
// before it.
void RecordingHandler(int value)
{
    g_handlerValue = value;
    for (const RecordedCall& call : g_handlerDevice->Calls())
        g_seenByHandler.push_back(call.call);
}

TEST_F(FrameDeviceTest, AUIEventHandlerRunsInsideAScene)
{
    g_handlerDevice = &device;
    g_seenByHandler.clear();
    g_UIEventHandlerMap[7] = RecordingHandler;
    EXPECT_EQ(DispatchUIEvent(7, 42), 0);
    EXPECT_EQ(g_handlerValue, 42);
    // Only BeginScene has run when the handler is called; EndScene follows after it returns.
    EXPECT_EQ(g_seenByHandler, std::vector<D3DCall>{D3DCall::BeginScene});
    EXPECT_EQ(Sequence(), (std::vector<D3DCall>{D3DCall::BeginScene, D3DCall::EndScene}));

    // A window without a handler still opens and closes the scene.
    device.ClearCalls();
    g_seenByHandler.clear();
    // Window 8 has no handler, yet DispatchUIEvent still returns 0 and still wraps the call in a
    // scene.
    EXPECT_EQ(DispatchUIEvent(8, 1), 0);
    EXPECT_TRUE(g_seenByHandler.empty());
    EXPECT_EQ(Sequence(), (std::vector<D3DCall>{D3DCall::BeginScene, D3DCall::EndScene}));
}

} // namespace

namespace {

TEST_F(FrameDeviceTest, TheFadeQuadIsDrawnBlendedUntilItIsUncovered)
{
    // The engine clock starts at 0 so the fade's timing below is measured from a known point.
    QuorGameEngine::g_dwCurTime = 0;
    ASSERT_EQ(CreateFade(), 1);
    ASSERT_TRUE(g_FadeQuad.Created());
    const RecordedCall* made = device.Last(D3DCall::CreateVertexBuffer);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->args, (std::array<DWORD, 6>{112, 0, 0x144, D3DPOOL_MANAGED, 0, 0}));

    // Covered: the colour's low 24 bits under alpha 255 reach the buffer.
    SetFadeColor(0xAA112233u);
    void* data = nullptr;
    // The buffer is read back through the device to check what the vertices actually hold.
    ASSERT_EQ(g_FadeQuad.Buffer()->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    sScreenVertex stored[4];
    std::memcpy(stored, data, sizeof stored);
    g_FadeQuad.Buffer()->Unlock();
    for (const sScreenVertex& vertex : stored)
        EXPECT_EQ(vertex.color, 0xFF112233u);
    EXPECT_FLOAT_EQ(stored[2].x, 1023.5f);

    device.ClearCalls();
    RenderFade();
    std::vector<std::pair<DWORD, DWORD>> states;
    for (const RecordedCall& call : device.Calls())
        if (call.call == D3DCall::SetRenderState)
            states.emplace_back(call.args[0], call.args[1]);
    // Fog and lighting are turned off, source-alpha blending is set up with the vertex colour as
    // the diffuse source, and then lighting and fog are turned back on, in exactly this order.
    const std::vector<std::pair<DWORD, DWORD>> expectedStates = {{D3DRS_FOGENABLE, 0},
                                                                 {D3DRS_LIGHTING, 0},
                                                                 {D3DRS_ALPHABLENDENABLE, 1},
                                                                 {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                                                                 {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
                                                                 {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
                                                                 {D3DRS_LIGHTING, 1},
                                                                 {D3DRS_FOGENABLE, 1}};
    EXPECT_EQ(states, expectedStates);
    const RecordedCall* draw = device.Last(D3DCall::DrawPrimitive);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->args[0], static_cast<DWORD>(D3DPT_TRIANGLESTRIP));
    EXPECT_EQ(draw->args[2], 2u);
    const RecordedCall* texture = device.Last(D3DCall::SetTexture);
    ASSERT_NE(texture, nullptr);
    // The fade is drawn with no texture bound.
    EXPECT_EQ(texture->object, nullptr);

    // A finished fade in leaves alpha 0: nothing is drawn.
    StartFade(0, 0, nullptr, 100, 0);
    // The clock is moved past the fade's span, so UpdateFade finishes the fade in at alpha 0.
    QuorGameEngine::g_dwCurTime = 200;
    UpdateFade();
    device.ClearCalls();
    RenderFade();
    EXPECT_EQ(device.Count(D3DCall::DrawPrimitive), 0u);

    // A hidden fade out reaches full cover and still draws nothing.
    StartFade(0, 1, nullptr, 100, 1);
    QuorGameEngine::g_dwCurTime = 350;
    UpdateFade();
    // The fade out is clamped to exactly full cover rather than going past it.
    EXPECT_EQ(g_Fade.fAlpha, 1.0f);
    device.ClearCalls();
    RenderFade();
    EXPECT_EQ(device.Count(D3DCall::DrawPrimitive), 0u);
    // No render state changes at all, so a hidden fade returns before any state is touched.
    EXPECT_EQ(device.Count(D3DCall::SetRenderState), 0u);

    ReleaseFade();
    EXPECT_FALSE(g_FadeQuad.Created());
    // The global fade state, the active flag and the clock are reset so later tests do not see
    // this fade.
    g_Fade = sFadeState{};
    g_bFadeActive = 0;
    QuorGameEngine::g_dwCurTime = 0;
}

} // namespace
