// The engine's Direct3D device: creation and release, the four scene calls of every
// frame, the small state cache through which engine and client bind formats, textures
// and buffers, the texture size reduction, and the debug boxes.
//
// Three layers may skip a call between the engine and GL. When a bind did not happen,
// look at them in this order:
//
// 1. Direct3D9Device (g_Device, below) skips a call whose value is the last one sent
//    through it since its last Clear(). It knows only SetFVF, SetTexture, SetStreamSource
//    and SetIndices; every other state goes straight to the device. SetTexture remembers
//    one (stage, texture) pair, so a call is skipped only when both match the last one.
//    SetStreamSource compares the buffer alone: the same buffer with another stride is not
//    sent. It cannot see calls made on the device directly: code that binds behind its
//    back, or releases a buffer or texture it may remember, calls Clear() after; the
//    client clears it at the start of every frame. Clear() leaves FVF 0, no buffer and no
//    indices remembered, so SetFVF(0), SetStreamSource(nullptr) and SetIndices(nullptr)
//    right after it are skipped; a cache never cleared also remembers stage 0 without a
//    texture, so SetTexture(0, nullptr) is skipped too.
//
// 2. The device (platform/d3d9) stores every value it accepts, so its getters answer
//    what was set, but GL hears of nothing at set time. A setter that changes a value
//    marks the dirty group the value belongs to (program key, transforms, viewport,
//    lights, material, fog, texture factor and alpha reference, blend, depth, culling,
//    textures, samplers); a value set again unchanged marks nothing, and a blend code of
//    0 is not stored at all. The next draw applies each marked group once. Stream and
//    index bindings are marked nowhere: each draw compares the vertex buffer, offset,
//    stride and FVF with what it last pointed GL at, and binds the index buffer through
//    layer 3. Draws from user memory keep both bindings (Direct3D 9 drops them), so that
//    a skip in layer 1 after such a draw is still right. The deliberate differences from
//    Direct3D 9 are listed in platform/d3d9/src/Quirks.h.
//
// 3. The GL state cache (platform/d3d9/src/GLStateCache.h) is the only path to GL: each
//    bind, enable or parameter is compared with what GL already has and sent only when
//    it differs; it is never reset per draw or per frame. QUOR_GL_STATE_CACHE=0 in the
//    environment, read when a device is made, sends everything; the conformance tests
//    pass both ways. Programs are generated per program key and linked once.
#pragma once

#include "win32/Types.h"

class IDirect3DDevice9;
class IDirect3DTexture9;
class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;
struct D3DPRESENT_PARAMETERS;

namespace QuorGameEngine {

struct BBoxAABB3;
struct BBoxOBB3;

// The one device; null before creation and after release.
extern IDirect3DDevice9* g_pDirect3DDevice;
// The present parameters the device was made with, for the client's reset.
extern D3DPRESENT_PARAMETERS g_D3DPresent;

// Skips a device call when the same value was set last through it. The client calls
// Clear once a frame; code that binds these directly on the device calls Clear after.
class Direct3D9Device {
public:
    static constexpr DWORD kNoStage = 99999;

    Direct3D9Device() = default;
    void SetD3DDevice(IDirect3DDevice9* device) { m_device = device; }
    IDirect3DDevice9* GetD3DDevice() const { return m_device; }

    void Clear();
    void SetFVF(DWORD fvf);
    void SetTexture(DWORD stage, IDirect3DTexture9* texture);
    // Binds to stream 0 at offset 0; the stride alone does not count as a change.
    void SetStreamSource(IDirect3DVertexBuffer9* buffer, UINT stride);
    void SetIndices(IDirect3DIndexBuffer9* indices);

private:
    IDirect3DDevice9* m_device = nullptr;
    DWORD m_lastFVF = 0;
    // kept: a fresh cache remembers stage 0 and no texture, not "no stage", until its first Clear.
    DWORD m_lastStage = 0;
    IDirect3DTexture9* m_lastTexture = nullptr;
    IDirect3DVertexBuffer9* m_lastVertexBuffer = nullptr;
    IDirect3DIndexBuffer9* m_lastIndexBuffer = nullptr;
};

extern Direct3D9Device g_Device;

// 1 on success, 0 after a failure (with a message box where the failure has one).
int Initialize3DDevice(HWND window, int fullScreen, WORD width, WORD height, int is16BitColor);
int Uninitialize3DDevice();
// Clears the target to the colour (A8R8G8B8) and the depth to 1.0.
int ClearScene(DWORD color);
int BeginScene();
int EndScene();
int PresentScene();

// The size a texture is made at for the current texture quality.
void ClampTextureSize(DWORD& outWidth, DWORD& outHeight, DWORD width, DWORD height);

// Debug boxes; texture may be null. Alpha below 0xFF draws blended.
int DrawBound(const BBoxAABB3& box, DWORD color, int lines, IDirect3DTexture9* texture);
int DrawBound_OBB(const BBoxOBB3& box, DWORD color, int lines, IDirect3DTexture9* texture);
// The oriented box and a small yellow marker at each face centre.
int DrawBound(const BBoxOBB3& box, DWORD color, int lines, IDirect3DTexture9* texture);

} // namespace QuorGameEngine
