// The render-to-surface helper's device calls, on the recording device: what it sets, what it
// puts back, the scene it begins, and the references it leaves behind.
#include <gtest/gtest.h>

#include <vector>

#include "d3d9/RecordingDevice.h"
#include "d3dx9/D3DX9Core.h"
#include "d3dx9/D3DX9Tex.h"

namespace {

D3DPRESENT_PARAMETERS Parameters(bool autoDepth)
{
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 800;
    p.BackBufferHeight = 600;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = autoDepth ? TRUE : FALSE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    return p;
}

// A 128x128 target texture and its level 0, released in the right order.
struct Target {
    explicit Target(IDirect3DDevice9& device)
    {
        // EXPECT rather than ASSERT is used here, so a failed creation leaves null pointers. The
        // destructor skips null pointers, and it releases the surface before its texture.
        EXPECT_EQ(device.CreateTexture(128, 128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                       nullptr),
                  D3D_OK);
        if (texture != nullptr) {
            EXPECT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
        }
    }
    ~Target()
    {
        if (surface != nullptr) {
            surface->Release();
        }
        if (texture != nullptr) {
            texture->Release();
        }
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    IDirect3DTexture9* texture = nullptr;
    IDirect3DSurface9* surface = nullptr;
};

// Keeps only the call kinds, dropping the recorded arguments, so the order can be compared as one
// list.
std::vector<D3DCall> CallKinds(const RecordingDevice& device)
{
    std::vector<D3DCall> kinds;
    for (const RecordedCall& c : device.Calls()) {
        kinds.push_back(c.call);
    }
    return kinds;
}

// Every field is compared exactly, including the float depth range.
bool SameViewport(const D3DVIEWPORT9& a, const D3DVIEWPORT9& b)
{
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height && a.MinZ == b.MinZ &&
           a.MaxZ == b.MaxZ;
}

struct SceneCase {
    const char* name;
    bool autoDepth; // the device has a depth surface of its own to put back
    bool helperDepth; // the helper draws with a D16 surface of its own
    bool deviceSceneFails; // a scene is already open, so the device refuses a second one
    // Null means no viewport is passed to BeginScene. The device then expects the full-target
    // default of 0, 0, 128, 128 with depth 0 to 1.
    const D3DVIEWPORT9* viewport;
};

// X 8, Y 16, width 32, height 64, depth 0.25 to 0.75. Every field differs from the default and
// from the saved viewport, so a mix-up shows.
const D3DVIEWPORT9 kCorner{8, 16, 32, 64, 0.25f, 0.75f};

TEST(RenderToSurface, SetsTheSurfaceAndPutsTheDeviceBack)
{
    const SceneCase cases[] = {
        {"with depth, own scene", true, true, false, nullptr},
        {"with depth, inside an open scene", true, true, true, nullptr},
        {"no depth anywhere, corner viewport", false, false, false, &kCorner},
        {"helper depth over a device without one", false, true, false, nullptr},
        {"device depth, helper without", true, false, true, &kCorner},
    };
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh device for each case keeps call lists, failure flags and reference counts from
        // carrying over.
        RecordingDevice device(Parameters(c.autoDepth));
        {
            Target target(device);
            IDirect3DSurface9* backBuffer = nullptr;
            ASSERT_EQ(device.GetRenderTarget(0, &backBuffer), D3D_OK);
            IDirect3DSurface9* deviceDepth = nullptr;
            EXPECT_EQ(device.GetDepthStencilSurface(&deviceDepth), c.autoDepth ? D3D_OK : D3DERR_NOTFOUND);
            const D3DVIEWPORT9 saved{10, 20, 300, 200, 0.0f, 1.0f};
            ASSERT_EQ(device.SetViewport(&saved), D3D_OK);

            ID3DXRenderToSurface* helper = nullptr;
            ASSERT_EQ(D3DXCreateRenderToSurface(&device, 128, 128, D3DFMT_A8R8G8B8, c.helperDepth ? TRUE : FALSE,
                                                D3DFMT_D16, &helper),
                      D3D_OK);
            // The helper creates its own 128x128 D16 depth surface at creation time, and only when
            // it is asked for depth.
            EXPECT_EQ(device.Count(D3DCall::CreateDepthStencilSurface), c.helperDepth ? 1u : 0u);
            if (c.helperDepth) {
                const RecordedCall* created = device.Last(D3DCall::CreateDepthStencilSurface);
                EXPECT_EQ(created->args[0], 128u);
                EXPECT_EQ(created->args[1], 128u);
                EXPECT_EQ(created->args[2], static_cast<DWORD>(D3DFMT_D16));
            }
            // Making the device's BeginScene fail stands for an already open scene. The helper
            // must still report success, and it must not end a scene it did not begin.
            device.SetFailing(D3DCall::BeginScene, c.deviceSceneFails);
            device.ClearCalls();

            ASSERT_EQ(helper->BeginScene(target.surface, c.viewport), D3D_OK);
            IDirect3DSurface9* current = nullptr;
            ASSERT_EQ(device.GetRenderTarget(0, &current), D3D_OK);
            EXPECT_EQ(current, target.surface);
            current->Release();
            IDirect3DSurface9* depth = nullptr;
            const HRESULT depthFound = device.GetDepthStencilSurface(&depth);
            EXPECT_EQ(depthFound, c.helperDepth ? D3D_OK : D3DERR_NOTFOUND);
            if (depth != nullptr) {
                D3DSURFACE_DESC desc{};
                EXPECT_EQ(depth->GetDesc(&desc), D3D_OK);
                EXPECT_EQ(desc.Format, D3DFMT_D16);
                EXPECT_EQ(desc.Width, 128u);
                EXPECT_NE(depth, deviceDepth);
                depth->Release();
            }
            D3DVIEWPORT9 inside{};
            device.GetViewport(&inside);
            EXPECT_TRUE(SameViewport(inside, c.viewport != nullptr ? *c.viewport : D3DVIEWPORT9{0, 0, 128, 128, 0, 1}));
            // While the helper's scene is open, a second begin is refused.
            EXPECT_EQ(helper->BeginScene(target.surface, nullptr), D3DERR_INVALIDCALL) << "a second begin";

            ASSERT_EQ(helper->EndScene(D3DX_FILTER_NONE), D3D_OK);
            ASSERT_EQ(device.GetRenderTarget(0, &current), D3D_OK);
            EXPECT_EQ(current, backBuffer);
            current->Release();
            EXPECT_EQ(device.GetDepthStencilSurface(&depth), c.autoDepth ? D3D_OK : D3DERR_NOTFOUND);
            EXPECT_EQ(depth, deviceDepth);
            if (depth != nullptr) {
                depth->Release();
            }
            D3DVIEWPORT9 after{};
            device.GetViewport(&after);
            EXPECT_TRUE(SameViewport(after, saved));

            // The order of the calls; only a scene the helper began is ended by it.
            std::vector<D3DCall> expected = {D3DCall::SetRenderTarget, D3DCall::SetDepthStencilSurface};
            // The viewport is set on begin only when the caller gave one, but it is always set
            // again when the scene ends.
            if (c.viewport != nullptr) {
                expected.push_back(D3DCall::SetViewport);
            }
            expected.push_back(D3DCall::BeginScene);
            if (!c.deviceSceneFails) {
                expected.push_back(D3DCall::EndScene);
            }
            expected.insert(expected.end(),
                            {D3DCall::SetRenderTarget, D3DCall::SetDepthStencilSurface, D3DCall::SetViewport});
            EXPECT_EQ(CallKinds(device), expected);
            EXPECT_EQ(device.Last(D3DCall::SetRenderTarget)->object, backBuffer);
            // When the device has no depth surface of its own, null is put back, so the helper's
            // surface does not stay bound.
            EXPECT_EQ(device.Last(D3DCall::SetDepthStencilSurface)->object, deviceDepth);
            EXPECT_EQ(helper->EndScene(D3DX_FILTER_NONE), D3DERR_INVALIDCALL) << "a second end";

            // Zero means the test held the only reference to the helper.
            EXPECT_EQ(helper->Release(), 0u);
            // Only the references of this test are left on the surfaces.
            EXPECT_EQ(target.surface->AddRef(), 2u);
            target.surface->Release();
            // The device keeps two: its own surface and the current one.
            EXPECT_EQ(backBuffer->Release(), 2u);
            if (deviceDepth != nullptr) {
                EXPECT_EQ(deviceDepth->Release(), 2u);
            }
        }
        // Checked after Target is destroyed. Only the test's own reference to the device remains.
        EXPECT_EQ(device.References(), 1u) << "the helper let go of the device";
    }
}

TEST(RenderToSurface, ReleasedInsideItsScenePutsTheDeviceBack)
{
    RecordingDevice device;
    Target target(device);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device.GetRenderTarget(0, &backBuffer), D3D_OK);
    ID3DXRenderToSurface* helper = nullptr;
    ASSERT_EQ(D3DXCreateRenderToSurface(&device, 128, 128, D3DFMT_A8R8G8B8, TRUE, D3DFMT_D16, &helper), D3D_OK);
    ASSERT_EQ(helper->BeginScene(target.surface, nullptr), D3D_OK);
    // Releasing the helper with its scene still open ends that scene and binds the back buffer
    // again.
    EXPECT_EQ(helper->Release(), 0u);
    EXPECT_EQ(device.Count(D3DCall::EndScene), 1u);
    IDirect3DSurface9* current = nullptr;
    ASSERT_EQ(device.GetRenderTarget(0, &current), D3D_OK);
    EXPECT_EQ(current, backBuffer);
    current->Release();
    backBuffer->Release();
}

TEST(RenderToSurface, FailedTargetLeavesTheDeviceAsItWas)
{
    RecordingDevice device;
    Target target(device);
    ID3DXRenderToSurface* helper = nullptr;
    ASSERT_EQ(D3DXCreateRenderToSurface(&device, 128, 128, D3DFMT_A8R8G8B8, TRUE, D3DFMT_D16, &helper), D3D_OK);
    IDirect3DSurface9* depthBefore = nullptr;
    ASSERT_EQ(device.GetDepthStencilSurface(&depthBefore), D3D_OK);
    // With SetRenderTarget failing, BeginScene must fail without starting a device scene. It must
    // also leave the depth surface as it was before the call.
    device.SetFailing(D3DCall::SetRenderTarget, true);
    device.ClearCalls();
    EXPECT_EQ(helper->BeginScene(target.surface, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(device.Count(D3DCall::BeginScene), 0u);
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device.GetDepthStencilSurface(&depth), D3D_OK);
    EXPECT_EQ(depth, depthBefore);
    depth->Release();
    depthBefore->Release();
    // Nothing begun, nothing to end.
    EXPECT_EQ(helper->EndScene(D3DX_FILTER_NONE), D3DERR_INVALIDCALL);
    helper->Release();
}

} // namespace
