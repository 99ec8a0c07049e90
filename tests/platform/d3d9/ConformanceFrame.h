// One shared 1024x768 frame on the real device, on a real platform window: each test
// draws into cells of its own, reads the frame back and compares pixels with values
// worked out from the documented Direct3D 9 formulas. The frame is saved as a PNG.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GLFrameFixture.h"
#include "d3d9/D3D9.h"

using Releaser = quortest::ComReleaser;
using TexturePtr = quortest::ComPtr<IDirect3DTexture9>;
using VertexBufferPtr = quortest::ComPtr<IDirect3DVertexBuffer9>;
using IndexBufferPtr = quortest::ComPtr<IDirect3DIndexBuffer9>;
using SurfacePtr = quortest::ComPtr<IDirect3DSurface9>;

// A colour in 0..1 per channel, worked with the formulas.
struct Colour {
    float r = 0, g = 0, b = 0, a = 0;
};

inline Colour FromArgb(DWORD c)
{
    return {static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
            static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f};
}

inline float Saturate(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

using quortest::Rgb;

inline Rgb ToRgb(const Colour& c)
{
    return {static_cast<int>(std::lround(Saturate(c.r) * 255.0f)),
            static_cast<int>(std::lround(Saturate(c.g) * 255.0f)),
            static_cast<int>(std::lround(Saturate(c.b) * 255.0f))};
}

struct TLVertex {
    float x, y, z, rhw;
    DWORD color;
    float u, v;
};
inline constexpr DWORD kTLVertexFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct Cell {
    int x = 0;
    int y = 0;
};

class D3D9Frame : public ::testing::Test {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;
    static constexpr int kCell = 16;
    static constexpr DWORD kBackground = 0xFF203040;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Saves the frame as d3d9_conformance.png in the build folder and releases the device.
    static void SaveAndRelease();

protected:
    void SetUp() override;

    static IDirect3DDevice9* Device();
    // The next free 16x16 cell of the frame.
    static Cell NextCell();
    // Reads the back buffer; pixels are then answered from this copy.
    static void Capture();
    static Rgb Pixel(int x, int y);

    // A pre-transformed quad with its corners at these pixel coordinates.
    static void DrawQuad(float left, float top, float right, float bottom, DWORD color, float u0 = 0.0f,
                         float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f, float z = 0.0f);
    // The inner 12x12 square of a cell.
    static void FillCell(const Cell& cell, DWORD color);
    static TexturePtr SolidTexture(DWORD argb, D3DFORMAT format = D3DFMT_A8R8G8B8);
    static TexturePtr TextureFromTexels(UINT width, UINT height, D3DFORMAT format, const void* texels,
                                        std::size_t size);
    // The Direct3D 9 defaults of everything the tests change.
    static void RestoreStates();

    // The probe point of a cell: its centre pixel.
    static Rgb CellPixel(const Cell& cell) { return Pixel(cell.x + kCell / 2, cell.y + kCell / 2); }
};

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance = 2);
