// The forwarding rules of the engine's state cache, against the recording device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuorGameEngine/Direct3DDevice.h"
#include "d3d9/RecordingDevice.h"

using namespace QuorGameEngine;

namespace {

// Made-up objects: the cache only compares them and the recorder never touches them.
IDirect3DTexture9* const kTextureA = reinterpret_cast<IDirect3DTexture9*>(0x1000);
IDirect3DTexture9* const kTextureB = reinterpret_cast<IDirect3DTexture9*>(0x2000);
IDirect3DVertexBuffer9* const kBufferA = reinterpret_cast<IDirect3DVertexBuffer9*>(0x3000);
IDirect3DVertexBuffer9* const kBufferB = reinterpret_cast<IDirect3DVertexBuffer9*>(0x4000);
IDirect3DIndexBuffer9* const kIndicesA = reinterpret_cast<IDirect3DIndexBuffer9*>(0x5000);

// One call into the cache, together with whether the recorder should then show exactly one
// matching device call.
struct Step {
    enum Kind { ClearCache, FVF, Texture, Stream, Indices } kind;
    DWORD value = 0; // format, stage or stride
    const void* object = nullptr;
    bool forwarded = false;
};

// clearFirst calls Clear before the steps, so a scenario can test either a cleared cache or a
// freshly built one.
struct Scenario {
    const char* name;
    bool clearFirst;
    std::vector<Step> steps;
};

TEST(StateCache, ForwardsExactlyTheChangedSettings)
{
    // The scenarios pin down these rules. A cleared cache skips format 0 but remembers no texture
    // stage, so even a null texture is sent. A fresh cache remembers format 0 and stage 0 with no
    // texture. The stream source is compared by buffer alone, so changing only the stride is not
    // sent.
    const Scenario scenarios[] = {
        {"the same texture twice on stage 0 sends one call",
         true,
         {{Step::Texture, 0, kTextureA, true}, {Step::Texture, 0, kTextureA, false}}},
        {"the same texture on stage 1 is another pair",
         true,
         {{Step::Texture, 0, kTextureA, true},
          {Step::Texture, 1, kTextureA, true},
          {Step::Texture, 1, kTextureA, false},
          {Step::Texture, 0, kTextureA, true}}},
        {"a new texture on the same stage",
         true,
         {{Step::Texture, 0, kTextureA, true}, {Step::Texture, 0, kTextureB, true}}},
        {"after Clear no stage is remembered, so a null texture is sent",
         true,
         {{Step::Texture, 0, nullptr, true}, {Step::Texture, 0, nullptr, false}}},
        {"after Clear format 0 is skipped and any other sent",
         true,
         {{Step::FVF, 0, nullptr, false},
          {Step::FVF, 0x144, nullptr, true},
          {Step::FVF, 0x144, nullptr, false},
          {Step::FVF, 0x142, nullptr, true},
          {Step::FVF, 0, nullptr, true}}},
        {"a new stride with the same buffer is not forwarded",
         true,
         {{Step::Stream, 28, kBufferA, true},
          {Step::Stream, 32, kBufferA, false},
          {Step::Stream, 32, kBufferB, true},
          {Step::Stream, 28, kBufferA, true}}},
        {"indices",
         true,
         {{Step::Indices, 0, kIndicesA, true},
          {Step::Indices, 0, kIndicesA, false},
          {Step::Indices, 0, nullptr, true}}},
        {"Clear forgets everything",
         true,
         {{Step::FVF, 0x144, nullptr, true},
          {Step::Texture, 0, kTextureA, true},
          {Step::Stream, 28, kBufferA, true},
          {Step::Indices, 0, kIndicesA, true},
          {Step::ClearCache},
          {Step::FVF, 0x144, nullptr, true},
          {Step::Texture, 0, kTextureA, true},
          {Step::Stream, 28, kBufferA, true},
          {Step::Indices, 0, kIndicesA, true}}},
        {"a fresh cache holds format 0 and stage 0 with no texture",
         false,
         {{Step::FVF, 0, nullptr, false}, {Step::Texture, 0, nullptr, false}, {Step::Texture, 1, nullptr, true}}},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // A new device and a new cache for each scenario keep the remembered values from leaking
        // between scenarios.
        RecordingDevice device;
        Direct3D9Device cache;
        cache.SetD3DDevice(&device);
        if (scenario.clearFirst) {
            cache.Clear();
        }
        for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
            const Step& step = scenario.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            // The call count before the step lets the check below require exactly one new call or
            // none.
            const std::size_t before = device.Calls().size();
            switch (step.kind) {
            case Step::ClearCache: cache.Clear(); break;
            case Step::FVF: cache.SetFVF(step.value); break;
            case Step::Texture:
                cache.SetTexture(step.value, static_cast<IDirect3DTexture9*>(const_cast<void*>(step.object)));
                break;
            case Step::Stream:
                cache.SetStreamSource(static_cast<IDirect3DVertexBuffer9*>(const_cast<void*>(step.object)), step.value);
                break;
            case Step::Indices:
                cache.SetIndices(static_cast<IDirect3DIndexBuffer9*>(const_cast<void*>(step.object)));
                break;
            }
            ASSERT_EQ(device.Calls().size(), before + (step.forwarded ? 1 : 0));
            if (!step.forwarded) {
                continue;
            }
            const RecordedCall& call = device.Calls().back();
            switch (step.kind) {
            case Step::FVF:
                EXPECT_EQ(call.call, D3DCall::SetFVF);
                EXPECT_EQ(call.args[0], step.value);
                break;
            case Step::Texture:
                EXPECT_EQ(call.call, D3DCall::SetTexture);
                EXPECT_EQ(call.args[0], step.value);
                EXPECT_EQ(call.object, step.object);
                break;
            case Step::Stream:
                EXPECT_EQ(call.call, D3DCall::SetStreamSource);
                // The cache always binds stream 0 at offset 0. Only the stride and the buffer
                // vary.
                EXPECT_EQ(call.args[0], 0u); // stream 0
                EXPECT_EQ(call.args[1], 0u); // offset 0
                EXPECT_EQ(call.args[2], step.value);
                EXPECT_EQ(call.object, step.object);
                break;
            case Step::Indices:
                EXPECT_EQ(call.call, D3DCall::SetIndices);
                EXPECT_EQ(call.object, step.object);
                break;
            case Step::ClearCache: break;
            }
        }
    }
}

TEST(StateCache, AssignmentCopiesTheDeviceAndEveryRememberedValue)
{
    RecordingDevice device;
    Direct3D9Device original;
    original.SetD3DDevice(&device);
    // Clearing and then setting every value makes the original's remembered state fully known
    // before the copy is made.
    original.Clear();
    original.SetFVF(0x152);
    original.SetTexture(1, kTextureB);
    original.SetStreamSource(kBufferA, 36);
    original.SetIndices(kIndicesA);
    Direct3D9Device copy;
    copy = original;
    EXPECT_EQ(copy.GetD3DDevice(), &device);
    // After the recorded calls are dropped, an empty log proves the copy already held each value
    // and forwarded none of them.
    device.ClearCalls();
    copy.SetFVF(0x152);
    copy.SetTexture(1, kTextureB);
    copy.SetStreamSource(kBufferA, 36);
    copy.SetIndices(kIndicesA);
    EXPECT_TRUE(device.Calls().empty());
}

} // namespace
