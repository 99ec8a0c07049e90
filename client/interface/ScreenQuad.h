// A pre-transformed, coloured, textured quad in its own vertex buffer: the fade and the
// intro logos draw the screen with it.
#pragma once

#include "win32/Types.h"

class IDirect3DDevice9;
class IDirect3DTexture9;
class IDirect3DVertexBuffer9;

// One vertex (28 bytes): screen position, rhw, diffuse colour, one texture coordinate set.
struct sScreenVertex {
    float x, y, z, rhw;
    DWORD color;
    float u, v;
};

// The vertex format of sScreenVertex: pre-transformed position, diffuse, one texture set.
inline constexpr DWORD kScreenVertexFormat = 0x144;

class ScreenQuad {
public:
    ScreenQuad() = default;
    ~ScreenQuad() { Release(); }
    ScreenQuad(const ScreenQuad&) = delete;
    ScreenQuad& operator=(const ScreenQuad&) = delete;

    // Makes the 112-byte buffer (managed pool) on the engine's device and fills it; false
    // without a device or when the device refuses.
    bool Create(const sScreenVertex (&vertices)[4]);
    // Copies the four vertices into the buffer; false when there is none.
    bool Write(const sScreenVertex (&vertices)[4]);
    // The corners (left, top), (right, top), (left, bottom), (right, bottom) in one colour,
    // textured from (0, 0) to (1, 1): made when there is no buffer yet, else written.
    bool SetRect(float left, float top, float right, float bottom, DWORD colour);
    // Draws the strip of two triangles with the texture (null for none) on stage 0.
    void Draw(IDirect3DTexture9* texture) const;
    void Release();
    bool Created() const { return m_buffer != nullptr; }
    IDirect3DVertexBuffer9* Buffer() const { return m_buffer; }

private:
    IDirect3DVertexBuffer9* m_buffer = nullptr;
};

// The states the interface's overlays draw over the scene with: blended on the source alpha,
// with no depth test and no fog.
void SetOverlayStates(IDirect3DDevice9* device);
