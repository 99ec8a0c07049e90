#include "ConformanceFrame.h"

#include <cstring>

#include <stb/stb_image_write.h>

#include "win32/Window.h"

namespace {

struct FrameState {
    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    int nextCell = 0;
    std::vector<std::byte> pixels;
    INT pitch = 0;
};

FrameState& Frame()
{
    static FrameState state;
    return state;
}

LRESULT FrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance)
{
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
    if (f.device != nullptr) {
        return;
    }
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = FrameWindowProc;
    windowClass.lpszClassName = "D3D9Conformance";
    RegisterClassA(&windowClass);
    f.window = CreateWindowExA(0, "D3D9Conformance", "d3d9 conformance", WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(f.window, nullptr);
    f.d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(f.d3d, nullptr);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = kWidth;
    p.BackBufferHeight = kHeight;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(f.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, f.window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                                  &f.device),
              D3D_OK);
    ASSERT_EQ(f.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0), D3D_OK);
    ASSERT_EQ(f.device->BeginScene(), D3D_OK);
}

void D3D9Frame::TearDownTestSuite()
{}

namespace {

// The frame lives for the whole program, across the test suites, and is saved at its end.
class FrameEnvironment : public ::testing::Environment {
public:
    void TearDown() override { D3D9Frame::SaveAndRelease(); }
};

const auto* const g_frameEnvironment = ::testing::AddGlobalTestEnvironment(new FrameEnvironment);

} // namespace

void D3D9Frame::SaveAndRelease()
{
    FrameState& f = Frame();
    if (f.device == nullptr) {
        return;
    }
    f.device->EndScene();
    Capture();
    // The frame as a PNG next to the build, for a person to look at.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb p = Pixel(x, y);
            unsigned char* o = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
            o[0] = static_cast<unsigned char>(p.r);
            o[1] = static_cast<unsigned char>(p.g);
            o[2] = static_cast<unsigned char>(p.b);
        }
    }
    const std::string path = std::string(QUOR_BINARY_DIR) + "/d3d9_conformance.png";
    EXPECT_NE(stbi_write_png(path.c_str(), kWidth, kHeight, 3, rgb.data(), kWidth * 3), 0);
    f.device->Present(nullptr, nullptr, nullptr, nullptr);
    f.device->Release();
    f.device = nullptr;
    f.d3d->Release();
    f.d3d = nullptr;
    DestroyWindow(f.window);
    f.window = nullptr;
}

void D3D9Frame::SetUp()
{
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
    const int columns = kWidth / kCell;
    const int index = f.nextCell++;
    EXPECT_LT(index, columns * (kHeight / kCell)) << "the frame is full";
    return {(index % columns) * kCell, (index / columns) * kCell};
}

void D3D9Frame::Capture()
{
    FrameState& f = Frame();
    IDirect3DSurface9* raw = nullptr;
    ASSERT_EQ(f.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &raw), D3D_OK);
    SurfacePtr surface(raw);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    f.pitch = locked.Pitch;
    f.pixels.resize(static_cast<std::size_t>(locked.Pitch) * kHeight);
    std::memcpy(f.pixels.data(), locked.pBits, f.pixels.size());
    ASSERT_EQ(surface->UnlockRect(), D3D_OK);
}

Rgb D3D9Frame::Pixel(int x, int y)
{
    const FrameState& f = Frame();
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || f.pixels.empty()) {
        ADD_FAILURE() << "pixel " << x << ", " << y << " outside the captured frame";
        return {};
    }
    // X8R8G8B8: B, G, R, X in memory, top row first.
    const auto* p = reinterpret_cast<const unsigned char*>(f.pixels.data()) + static_cast<std::size_t>(y) * f.pitch +
                    static_cast<std::size_t>(x) * 4;
    return {p[2], p[1], p[0]};
}

void D3D9Frame::DrawQuad(float l, float t, float r, float b, DWORD color, float u0, float v0, float u1, float v1,
                         float z)
{
    const TLVertex quad[4] = {
        {l, t, z, 1.0f, color, u0, v0},
        {r, t, z, 1.0f, color, u1, v0},
        {l, b, z, 1.0f, color, u0, v1},
        {r, b, z, 1.0f, color, u1, v1},
    };
    ASSERT_EQ(Device()->SetFVF(kTLVertexFVF), D3D_OK);
    ASSERT_EQ(Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TLVertex)), D3D_OK);
}

void D3D9Frame::FillCell(const Cell& cell, DWORD color)
{
    DrawQuad(static_cast<float>(cell.x + 2), static_cast<float>(cell.y + 2), static_cast<float>(cell.x + 14),
             static_cast<float>(cell.y + 14), color);
}

TexturePtr D3D9Frame::SolidTexture(DWORD argb, D3DFORMAT format)
{
    EXPECT_EQ(format, D3DFMT_A8R8G8B8);
    std::vector<DWORD> texels(16, argb);
    return TextureFromTexels(4, 4, format, texels.data(), texels.size() * 4);
}

TexturePtr D3D9Frame::TextureFromTexels(UINT width, UINT height, D3DFORMAT format, const void* texels, std::size_t size)
{
    IDirect3DTexture9* raw = nullptr;
    EXPECT_EQ(Device()->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &raw, nullptr), D3D_OK);
    TexturePtr texture(raw);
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
    const D3DVIEWPORT9 full{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    d->SetViewport(&full);
}
