/*
 * Keeps one frame for the whole program in a function-local static FrameState, so every fixture
 * derived from D3D9Frame draws into the same back buffer and device. SetUpTestSuite opens the
 * window only on its first call. It clears the target and depth and begins a scene that stays open
 * across suites, and SetUp resets the render states before each test. Tests take cells from
 * NextCell, draw with DrawQuad or FillCell, and must call Capture before Pixel, because pixels are
 * answered only from the last read-back copy. A global test environment calls SaveAndRelease after
 * all tests: it ends the scene, captures, saves the PNG, presents and closes the window.
 */
#include "ConformanceFrame.h"

#include <cstring>

namespace {

struct FrameState {
    quortest::WindowFrameDevice frame;
    IDirect3DDevice9* device = nullptr;
    // Counts cells handed out; it is never reset, so each test in every suite gets cells no other
    // test drew into.
    int nextCell = 0;
    // Pixel reads only this copy, never the live back buffer.
    quortest::FrameImage captured;
};

FrameState& Frame()
{
    // Built on first call and shared by all tests in the program.
    static FrameState state;
    return state;
}

} // namespace

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance)
{
    // Each channel is compared on its own by absolute difference; with tolerance 2, actual (130,
    // 64, 30) against (128, 64, 32) passes, while 131 in red fails.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") expected (" << expected.r << ", " << expected.g << ", " << expected.b
                                         << ") within " << tolerance;
}

void D3D9Frame::SetUpTestSuite()
{
    FrameState& f = Frame();
    // A later suite finds the device already set and reuses it, without clearing, so earlier cells
    // stay on the frame.
    if (f.device != nullptr) {
        return;
    }
    // If Open fails, this returns at once and the device stays null, so SetUp then fails every
    // test instead of crashing.
    ASSERT_NO_FATAL_FAILURE(f.frame.Open("D3D9Conformance", kWidth, kHeight));
    f.device = f.frame.Device();
    // Depth is cleared to 1.0, the far plane, so a depth test starts with every pixel passing
    // LESSEQUAL.
    ASSERT_EQ(f.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0), D3D_OK);
    // The scene stays open for the whole program and is ended only in SaveAndRelease.
    ASSERT_EQ(f.device->BeginScene(), D3D_OK);
}

// Left empty so the frame is not released between suites.
void D3D9Frame::TearDownTestSuite()
{}

namespace {

// The frame lives for the whole program, across the test suites, and is saved at its end.
class FrameEnvironment : public ::testing::Environment {
public:
    // Runs once, after every test of every suite.
    void TearDown() override { D3D9Frame::SaveAndRelease(); }
};

// Registered during static initialisation, before the tests run.
const auto* const g_frameEnvironment = ::testing::AddGlobalTestEnvironment(new FrameEnvironment);

} // namespace

void D3D9Frame::SaveAndRelease()
{
    FrameState& f = Frame();
    // A frame that never opened, or was already released, makes this a no-op.
    if (f.device == nullptr) {
        return;
    }
    // The scene is ended before the last capture, so the saved image holds every draw.
    f.device->EndScene();
    Capture();
    // The frame as a PNG next to the build, for a person to look at.
    EXPECT_TRUE(f.captured.SavePng(quortest::BuildFolderFile("d3d9_conformance.png")));
    f.device->Present(nullptr, nullptr, nullptr, nullptr);
    // Clearing the pointer makes a second call return early.
    f.device = nullptr;
    f.frame.Close();
}

void D3D9Frame::SetUp()
{
    // A fatal failure here skips the test body.
    ASSERT_NE(Device(), nullptr);
    RestoreStates();
}

IDirect3DDevice9* D3D9Frame::Device()
{
    return Frame().device;
}

Cell D3D9Frame::NextCell()
{
    FrameState& f = Frame();
    // 1024 / 16 gives 64 columns; with 768 / 16 = 48 rows there are 3072 cells.
    const int columns = kWidth / kCell;
    const int index = f.nextCell++;
    EXPECT_LT(index, columns * (kHeight / kCell)) << "the frame is full";
    // Index 65 gives column 1, row 1, so the cell at (16, 16). The check is not fatal, so an index
    // past the last cell still returns a cell outside the frame.
    return {(index % columns) * kCell, (index / columns) * kCell};
}

void D3D9Frame::Capture()
{
    FrameState& f = Frame();
    f.captured = quortest::ReadBackBuffer(f.device);
}

Rgb D3D9Frame::Pixel(int x, int y)
{
    // A pixel outside the captured frame (or before any capture) is a test failure.
    return Frame().captured.Pixel(x, y);
}

void D3D9Frame::DrawQuad(float l, float t, float r, float b, DWORD color, float u0, float v0, float u1, float v1,
                         float z)
{
    // Corners are ordered top-left, top-right, bottom-left, bottom-right, which a triangle strip
    // turns into two triangles; rhw 1 passes the coordinates through as pixels.
    const TLVertex quad[4] = {
        {l, t, z, 1.0f, color, u0, v0},
        {r, t, z, 1.0f, color, u1, v0},
        {l, b, z, 1.0f, color, u0, v1},
        {r, b, z, 1.0f, color, u1, v1},
    };
    // The FVF is set on every call because tests switch to other vertex formats.
    ASSERT_EQ(Device()->SetFVF(kTLVertexFVF), D3D_OK);
    ASSERT_EQ(Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TLVertex)), D3D_OK);
}

void D3D9Frame::FillCell(const Cell& cell, DWORD color)
{
    // Edges at cell + 2 and cell + 14 cover pixels 2..13, which holds the centre pixel that
    // CellPixel probes.
    DrawQuad(static_cast<float>(cell.x + 2), static_cast<float>(cell.y + 2), static_cast<float>(cell.x + 14),
             static_cast<float>(cell.y + 14), color);
}

TexturePtr D3D9Frame::SolidTexture(DWORD argb, D3DFORMAT format)
{
    EXPECT_EQ(format, D3DFMT_A8R8G8B8);
    // Sixteen texels fill the 4x4 texture, and 16 * 4 = 64 bytes are passed on.
    std::vector<DWORD> texels(16, argb);
    return TextureFromTexels(4, 4, format, texels.data(), texels.size() * 4);
}

TexturePtr D3D9Frame::TextureFromTexels(UINT width, UINT height, D3DFORMAT format, const void* texels, std::size_t size)
{
    IDirect3DTexture9* raw = nullptr;
    // One mip level in the managed pool.
    EXPECT_EQ(Device()->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &raw, nullptr), D3D_OK);
    TexturePtr texture(raw);
    // An empty pointer is returned without locking when creation failed.
    if (!texture) {
        return texture;
    }
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    std::memcpy(locked.pBits, texels, size);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    return texture;
}

void D3D9Frame::RestoreStates()
{
    IDirect3DDevice9* d = Device();
    // Depth testing is off, but writes and the compare function are set, so a test only needs to
    // enable the test itself.
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    d->SetRenderState(D3DRS_ALPHAREF, 0);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
    // Stage 0 modulates the texture with the diffuse colour, and stage 1 is disabled so the
    // cascade ends after stage 0.
    for (DWORD stage = 0; stage < 2; ++stage) {
        d->SetTexture(stage, nullptr);
        d->SetTextureStageState(stage, D3DTSS_COLOROP, stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE);
        d->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
        d->SetTextureStageState(stage, D3DTSS_COLORARG0, D3DTA_CURRENT);
        d->SetTextureStageState(stage, D3DTSS_ALPHAOP, stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE);
        d->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        d->SetTextureStageState(stage, D3DTSS_ALPHAARG0, D3DTA_CURRENT);
        d->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage);
        d->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        d->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        d->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        d->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        d->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    }
    // Restores the full-frame viewport that viewport tests narrow.
    const D3DVIEWPORT9 full{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    d->SetViewport(&full);
}
