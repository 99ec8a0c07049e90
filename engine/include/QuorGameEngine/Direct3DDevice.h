// The engine's Direct3D device: creation and release, the four scene calls of every
// frame, the small state cache through which engine and client bind formats, textures
// and buffers, the texture size reduction, and the debug boxes.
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
