// Render to texture: RENDERTARGET textures drawn through the D3DX render-to-surface helper,
// read back and sampled, the device's target, depth surface and viewport around it, and the
// calls' refusals.
#include "ConformanceFrame.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "d3d9/RecordingDevice.h"
#include "d3dx9/D3DX9Core.h"
#include "d3dx9/D3DX9Tex.h"

namespace {

using RenderToSurfacePtr = std::unique_ptr<ID3DXRenderToSurface, Releaser>;

// The colours of the drawn triangle and of the cleared texture in the first test; both have 0xFF
// in the top byte, so SameTexel's alpha check expects an opaque result.
constexpr DWORD kInk = 0xFFE03010;
constexpr DWORD kPaper = 0xFF20C040;

// One texel with each channel widened to int, so that SameTexel can subtract channels without
// unsigned wrap-around; the member order b, g, r, a follows the byte order TargetCopy::At reads
// from A8R8G8B8 memory.
struct Texel {
    int b = 0, g = 0, r = 0, a = 0;
};

// Splits a packed colour by shifts: the low byte is blue, then green, red and the top byte alpha;
// 0x80402010 gives b 16, g 32, r 64, a 128.
Texel FromArgbBytes(DWORD c)
{
    return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF),
            static_cast<int>(c >> 24)};
}

::testing::AssertionResult SameTexel(const Texel& actual, DWORD expected)
{
    const Texel e = FromArgbBytes(expected);
    // Each of the four channels, alpha included, may differ by at most 1, which leaves room for
    // rounding in the conversions; the failure message lists the actual channels in a, r, g, b
    // order.
    if (std::abs(actual.b - e.b) <= 1 && std::abs(actual.g - e.g) <= 1 && std::abs(actual.r - e.r) <= 1 &&
        std::abs(actual.a - e.a) <= 1) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "texel argb (" << actual.a << ", " << actual.r << ", " << actual.g << ", "
                                         << actual.b << ")";
}

// Packs a colour into the Rgb form that Pixel and Near compare, through the frame's FromArgb and
// ToRgb.
Rgb RgbOf(DWORD c)
{
    return ToRgb(FromArgb(c));
}

// The texels of an A8R8G8B8 render target, top row first, through a system-memory copy.
class TargetCopy {
public:
    // Copies the target into a system-memory plain surface of the same size and format, because
    // GetRenderTargetData is the read path here and the refusals below expect a render target's
    // level to refuse LockRect. Width and height come from the description even if the copy
    // surface cannot be made; in that case m_bytes stays empty and At answers zero texels.
    TargetCopy(IDirect3DDevice9* device, IDirect3DSurface9* target)
    {
        D3DSURFACE_DESC desc{};
        EXPECT_EQ(target->GetDesc(&desc), D3D_OK);
        m_width = static_cast<int>(desc.Width);
        m_height = static_cast<int>(desc.Height);
        IDirect3DSurface9* raw = nullptr;
        EXPECT_EQ(
            device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &raw, nullptr),
            D3D_OK);
        SurfacePtr copy(raw);
        if (!copy) {
            return;
        }
        EXPECT_EQ(device->GetRenderTargetData(target, copy.get()), D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        m_pitch = locked.Pitch;
        // Whole rows are copied, pitch padding included, so At can step rows by the pitch the lock
        // reported rather than by width times 4.
        m_bytes.resize(static_cast<std::size_t>(locked.Pitch) * desc.Height);
        std::memcpy(m_bytes.data(), locked.pBits, m_bytes.size());
        EXPECT_EQ(copy->UnlockRect(), D3D_OK);
    }
    Texel At(int x, int y) const
    {
        if (m_bytes.empty()) {
            return {};
        }
        // Byte offset is y times pitch plus 4 bytes per texel; with a pitch of 256, texel (3, 2)
        // starts at 2 * 256 + 3 * 4 = 524. There is no bounds check, so x and y must stay below
        // Width() and Height().
        const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data()) + static_cast<std::size_t>(y) * m_pitch +
                        static_cast<std::size_t>(x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    // Raw bytes of the locked copy, row 0 first, each row m_pitch bytes long.
    std::vector<std::byte> m_bytes;
    INT m_pitch = 0;
    int m_width = 0;
    int m_height = 0;
};

// A one-level, size by size A8R8G8B8 render-target texture in the default pool; on failure the
// expectation fails and the pointer is empty, which callers stop on with ASSERT_TRUE.
TexturePtr MakeTarget(IDirect3DDevice9* device, UINT size)
{
    IDirect3DTexture9* raw = nullptr;
    EXPECT_EQ(
        device->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &raw, nullptr),
        D3D_OK);
    return TexturePtr(raw);
}

// The returned pointer takes over the reference GetSurfaceLevel added, so dropping it releases
// only that reference.
SurfacePtr LevelZero(IDirect3DTexture9* texture)
{
    IDirect3DSurface9* raw = nullptr;
    EXPECT_EQ(texture->GetSurfaceLevel(0, &raw), D3D_OK);
    return SurfacePtr(raw);
}

bool SameViewport(const D3DVIEWPORT9& a, const D3DVIEWPORT9& b)
{
    // MinZ and MaxZ are compared exactly, which works because every viewport compared here is
    // built from literal values.
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height && a.MinZ == b.MinZ &&
           a.MaxZ == b.MaxZ;
}

// Fixture over D3D9Frame that adds a whole-frame snapshot and a helper that draws a texture over
// one cell.
class RenderTarget : public D3D9Frame {
protected:
    // Every pixel of the captured frame.
    static std::vector<Rgb> Snapshot()
    {
        // Capture refreshes the frame before Pixel is read; pixels go in row-major order, so pixel
        // (x, y) sits at y * kWidth + x, the index the first test uses to compare against its
        // snapshot.
        Capture();
        std::vector<Rgb> pixels;
        pixels.reserve(static_cast<std::size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                pixels.push_back(Pixel(x, y));
            }
        }
        return pixels;
    }
    // The whole cell, 16x16, showing the texture with point sampling.
    static void ShowTexture(const Cell& cell, IDirect3DTexture9* texture)
    {
        Device()->SetTexture(0, texture);
        // With SELECTARG1 the stage's colour is its first argument alone, by default the texture,
        // so the white vertex colour of the quad does not tint the result.
        Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        DrawQuad(static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.x + kCell),
                 static_cast<float>(cell.y + kCell), 0xFFFFFFFF);
        // Unbinding the texture keeps later draws in the same test from sampling it.
        Device()->SetTexture(0, nullptr);
    }
};

// Inside the triangle (0, 0), (64, 0), (0, 32) of a 64x64 target: x / 64 + y / 32 < 1. Texels
// whose centre lies within 5 % of the slanted edge are left out.
enum class Side { Inside, Outside, Edge };
Side TriangleSide(float x, float y)
{
    // f is the edge function scaled so the slanted edge lies at 1: texel centre (32.5, 0.5) gives
    // 0.51 + 0.02 = 0.53, Inside; (40.5, 12.5) gives 0.63 + 0.39 = 1.02, Edge; (60.5, 30.5) gives
    // 0.95 + 0.95 = 1.90, Outside.
    const float f = x / 64.0f + y / 32.0f;
    return f < 0.95f ? Side::Inside : f > 1.05f ? Side::Outside : Side::Edge;
}

TEST_F(RenderTarget, TriangleDrawnIntoATextureSamplesUprightAndLeavesTheBackBufferAlone)
{
    const Cell cell = NextCell();
    IDirect3DDevice9* d = Device();
    // The back buffer's own viewport, to be found again after the scene.
    const D3DVIEWPORT9 cellViewport{static_cast<DWORD>(cell.x), static_cast<DWORD>(cell.y), kCell, kCell, 0.0f, 1.0f};
    // Setting a viewport that differs from the full back buffer lets the test tell whether
    // EndScene restores the device's viewport or only resets it.
    ASSERT_EQ(d->SetViewport(&cellViewport), D3D_OK);
    IDirect3DSurface9* raw = nullptr;
    ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &raw), D3D_OK);
    SurfacePtr backBuffer(raw);
    // Reusing raw is harmless because each reference it receives is handed to a SurfacePtr
    // straight away.
    ASSERT_EQ(d->GetDepthStencilSurface(&raw), D3D_OK);
    SurfacePtr depthBefore(raw);
    // Taken before any render-to-texture work, so every pixel outside the cell can be compared
    // with it at the end.
    const std::vector<Rgb> before = Snapshot();

    TexturePtr texture = MakeTarget(d, 64);
    ASSERT_TRUE(texture);
    SurfacePtr surface = LevelZero(texture.get());
    ID3DXRenderToSurface* rawHelper = nullptr;
    // The helper is made without a depth surface of its own, so the depth surface found after
    // EndScene must be the one saved before.
    ASSERT_EQ(D3DXCreateRenderToSurface(d, 64, 64, D3DFMT_A8R8G8B8, FALSE, D3DFMT_UNKNOWN, &rawHelper), D3D_OK);
    RenderToSurfacePtr helper(rawHelper);

    // A null viewport makes the scene cover the whole surface, which the check on the next lines
    // expects as 0, 0, 64, 64.
    ASSERT_EQ(helper->BeginScene(surface.get(), nullptr), D3D_OK);
    D3DVIEWPORT9 inside{};
    ASSERT_EQ(d->GetViewport(&inside), D3D_OK);
    EXPECT_TRUE(SameViewport(inside, {0, 0, 64, 64, 0.0f, 1.0f}));
    ASSERT_EQ(d->GetRenderTarget(0, &raw), D3D_OK);
    // The temporary SurfacePtr takes over the reference GetRenderTarget added and releases it at
    // the end of the statement, after the comparison, so the check leaks nothing.
    EXPECT_EQ(SurfacePtr(raw).get(), surface.get());
    // Only the target is cleared because this helper scene has no depth surface to clear.
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, kPaper, 1.0f, 0), D3D_OK);
    // Clockwise on screen, so the default culling of counter-clockwise triangles keeps it.
    const TLVertex triangle[3] = {{0.0f, 0.0f, 0.0f, 1.0f, kInk, 0, 0},
                                  {64.0f, 0.0f, 0.0f, 1.0f, kInk, 0, 0},
                                  {0.0f, 32.0f, 0.0f, 1.0f, kInk, 0, 0}};
    ASSERT_EQ(d->SetFVF(kTLVertexFVF), D3D_OK);
    // Pre-transformed vertices put the triangle's corners at exact texel positions of the 64x64
    // target.
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(TLVertex)), D3D_OK);
    // With only one mip level there is nothing for a filter to generate, so no filter is asked
    // for.
    ASSERT_EQ(helper->EndScene(D3DX_FILTER_NONE), D3D_OK);

    // The device is back on the back buffer, its depth surface and viewport.
    ASSERT_EQ(d->GetRenderTarget(0, &raw), D3D_OK);
    EXPECT_EQ(SurfacePtr(raw).get(), backBuffer.get());
    ASSERT_EQ(d->GetDepthStencilSurface(&raw), D3D_OK);
    EXPECT_EQ(SurfacePtr(raw).get(), depthBefore.get());
    D3DVIEWPORT9 after{};
    ASSERT_EQ(d->GetViewport(&after), D3D_OK);
    EXPECT_TRUE(SameViewport(after, cellViewport));

    // The texture's rows: row 0 is the top of what was drawn.
    const TargetCopy copy(d, surface.get());
    ASSERT_EQ(copy.Width(), 64);
    int inkCount = 0;
    int paperCount = 0;
    int wrong = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Texels are classed by their centres at x + 0.5 and y + 0.5, and those near the
            // slanted edge are skipped because rasterisation may go either way there.
            const Side side = TriangleSide(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (side == Side::Edge) {
                continue;
            }
            const bool ink = side == Side::Inside;
            const ::testing::AssertionResult same = SameTexel(copy.At(x, y), ink ? kInk : kPaper);
            // wrong counts every mismatch, but only the first one is reported, so a flipped
            // texture gives one message instead of thousands.
            if (!same && wrong++ == 0) {
                ADD_FAILURE() << "first wrong texel " << x << ", " << y << ": " << same.message();
            }
            (ink ? inkCount : paperCount)++;
        }
    }
    EXPECT_EQ(wrong, 0);
    // Half of the top half is ink: about 1024 texels, less the band along the edge.
    EXPECT_GT(inkCount, 900);
    // Outside is about 4096 - 1.05 * 1.05 * 1024 = 2967 texels, so 2900 again leaves slack.
    EXPECT_GT(paperCount, 2900);

    // Drawn back 4:1: each probe stays clear of the slanted edge. (8, 1) and (1, 8) tell the
    // triangle from its transpose, the corners tell it from its mirror images.
    ShowTexture(cell, texture.get());
    Capture();
    struct Probe {
        int x, y;
        DWORD expected;
    };
    // At 4:1 a cell pixel covers 4x4 texels: (8, 1) covers texels near (34, 6), f 0.72, ink; (13,
    // 2) near (54, 10), f 1.16, paper; (1, 8) near (6, 34), below y 32, paper; a transposed
    // triangle would swap the first and last of these.
    const Probe probes[] = {{2, 2, kInk},   {8, 1, kInk},    {13, 2, kPaper},
                            {1, 8, kPaper}, {2, 13, kPaper}, {13, 13, kPaper}};
    for (const Probe& p : probes) {
        EXPECT_TRUE(Near(Pixel(cell.x + p.x, cell.y + p.y), RgbOf(p.expected))) << "cell pixel " << p.x << ", " << p.y;
    }

    // Nothing outside the cell changed: neither the clear nor the triangle reached the back buffer.
    int changed = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The cell itself was drawn over by ShowTexture, so only pixels outside it are
            // compared with the snapshot.
            if (x >= cell.x && x < cell.x + kCell && y >= cell.y && y < cell.y + kCell) {
                continue;
            }
            const Rgb& b = before[static_cast<std::size_t>(y) * kWidth + x];
            const Rgb a = Pixel(x, y);
            // Comparison is exact because nothing should have drawn outside the cell since the
            // snapshot.
            changed += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
        }
    }
    EXPECT_EQ(changed, 0);
}

TEST_F(RenderTarget, ShadowSizedTargetKeepsItsOwnDepthBuffer)
{
    constexpr DWORD kNear = 0xFF1020F0;
    constexpr DWORD kFar = 0xFFF0E010;
    IDirect3DDevice9* d = Device();
    const Cell cell = NextCell();
    TexturePtr texture = MakeTarget(d, 128);
    ASSERT_TRUE(texture);
    SurfacePtr surface = LevelZero(texture.get());
    // The helper is created from the surface's own description, so its size and format match and
    // BeginScene accepts the surface.
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(surface->GetDesc(&desc), D3D_OK);
    ID3DXRenderToSurface* rawHelper = nullptr;
    // TRUE with D3DFMT_D16 gives the helper a depth surface of its own, which BeginScene puts in
    // place of the device's.
    ASSERT_EQ(D3DXCreateRenderToSurface(d, desc.Width, desc.Height, desc.Format, TRUE, D3DFMT_D16, &rawHelper), D3D_OK);
    RenderToSurfacePtr helper(rawHelper);
    D3DXRTS_DESC rts{};
    ASSERT_EQ(helper->GetDesc(&rts), D3D_OK);
    EXPECT_EQ(rts.Width, 128u);
    EXPECT_EQ(rts.Height, 128u);
    EXPECT_EQ(rts.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(rts.DepthStencil, TRUE);
    EXPECT_EQ(rts.DepthStencilFormat, D3DFMT_D16);

    ASSERT_EQ(helper->BeginScene(surface.get(), nullptr), D3D_OK);
    IDirect3DSurface9* raw = nullptr;
    ASSERT_EQ(d->GetDepthStencilSurface(&raw), D3D_OK);
    SurfacePtr depth(raw);
    D3DSURFACE_DESC depthDesc{};
    ASSERT_EQ(depth->GetDesc(&depthDesc), D3D_OK);
    // A 128-wide D16 surface with depth-stencil usage shows that the helper's depth surface, not
    // the back buffer's, is bound during the scene.
    EXPECT_EQ(depthDesc.Format, D3DFMT_D16);
    EXPECT_EQ(depthDesc.Width, 128u);
    EXPECT_EQ(depthDesc.Usage, D3DUSAGE_DEPTHSTENCIL);
    // Depth is cleared to 1.0 so both quads pass against the cleared value where they do not
    // overlap.
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00FFFFFF, 1.0f, 0), D3D_OK);
    // Depth testing is switched on only for this scene and put back to off once the scene ends, so
    // later drawing on the device is not depth-tested.
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    // The near quad first: the far one drawn over it must lose where they overlap (x 32..96).
    DrawQuad(0, 0, 96, 128, kNear, 0, 0, 1, 1, 0.25f);
    DrawQuad(32, 0, 128, 128, kFar, 0, 0, 1, 1, 0.75f);
    ASSERT_EQ(helper->EndScene(D3DX_FILTER_NONE), D3D_OK);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);

    const TargetCopy copy(d, surface.get());
    ASSERT_EQ(copy.Height(), 128);
    struct Column {
        int x;
        DWORD expected;
    };
    // Columns 8, 64 and 90 lie in the near quad (x 0..95), and 64 and 90 also in the overlap,
    // where near must win; 100 and 127 are covered by the far quad only. Rows 0, 64 and 127 span
    // the whole height.
    for (const Column& c :
         {Column{8, kNear}, Column{64, kNear}, Column{90, kNear}, Column{100, kFar}, Column{127, kFar}}) {
        for (int y : {0, 64, 127}) {
            EXPECT_TRUE(SameTexel(copy.At(c.x, y), c.expected)) << "texel " << c.x << ", " << y;
        }
    }

    // As a shadow texture on screen: 8:1, columns 2 and 8 near, 14 far.
    ShowTexture(cell, texture.get());
    Capture();
    EXPECT_TRUE(Near(Pixel(cell.x + 2, cell.y + 8), RgbOf(kNear)));
    EXPECT_TRUE(Near(Pixel(cell.x + 8, cell.y + 8), RgbOf(kNear)));
    EXPECT_TRUE(Near(Pixel(cell.x + 14, cell.y + 8), RgbOf(kFar)));
}

TEST_F(RenderTarget, TargetStaysAliveWhileSetAndGettersAddReferences)
{
    IDirect3DDevice9* d = Device();
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(d->GetRenderTarget(0, &backBuffer), D3D_OK);
    // backBufferRef owns the reference GetRenderTarget added; the raw pointer stays usable for
    // SetRenderTarget later while that reference holds it.
    SurfacePtr backBufferRef(backBuffer);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(d->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    ASSERT_EQ(d->SetRenderTarget(0, surface), D3D_OK);
    // Ours (1) and the device's (1); AddRef answers the new count.
    EXPECT_EQ(surface->AddRef(), 3u);
    EXPECT_EQ(surface->Release(), 2u);
    IDirect3DSurface9* got = nullptr;
    // GetRenderTarget adds a reference, raising the count to 3, so releasing got brings it back to
    // 2.
    ASSERT_EQ(d->GetRenderTarget(0, &got), D3D_OK);
    EXPECT_EQ(got, surface);
    EXPECT_EQ(got->Release(), 2u);
    // The program lets go of the texture while it is the target: drawing goes on into it.
    EXPECT_EQ(surface->Release(), 1u);
    texture->Release();
    EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF808080, 1.0f, 0), D3D_OK);
    DrawQuad(0, 0, 16, 16, 0xFFFFFFFF);
    // Setting a new render target resets the viewport to the whole of that target, so the viewport
    // checked next is the full back buffer; it also drops the device's last reference to the
    // orphaned surface.
    ASSERT_EQ(d->SetRenderTarget(0, backBuffer), D3D_OK);
    D3DVIEWPORT9 viewport{};
    ASSERT_EQ(d->GetViewport(&viewport), D3D_OK);
    EXPECT_TRUE(SameViewport(viewport, {0, 0, kWidth, kHeight, 0.0f, 1.0f}));
}

TEST_F(RenderTarget, BackBufferCopiesIntoSystemMemoryTopRowFirst)
{
    constexpr DWORD kFill = 0xFF5A6B7C;
    IDirect3DDevice9* d = Device();
    const Cell cell = NextCell();
    FillCell(cell, kFill);
    IDirect3DSurface9* raw = nullptr;
    ASSERT_EQ(d->GetRenderTarget(0, &raw), D3D_OK);
    SurfacePtr backBuffer(raw);
    // TargetCopy is used on the back buffer itself here, so this checks that its rows come back
    // top row first at the full frame size.
    const TargetCopy copy(d, backBuffer.get());
    ASSERT_EQ(copy.Width(), kWidth);
    ASSERT_EQ(copy.Height(), kHeight);
    // The filled square is the cell's inner 12x12; its corner pixel keeps the background.
    const Texel inside = copy.At(cell.x + 8, cell.y + 8);
    // A tolerance of 0 asks for an exact match, since the copy goes through no sampling or
    // blending.
    EXPECT_TRUE(Near({inside.r, inside.g, inside.b}, RgbOf(kFill), 0));
    const Texel corner = copy.At(cell.x, cell.y);
    EXPECT_TRUE(Near({corner.r, corner.g, corner.b}, RgbOf(kBackground), 0));
}

// ---- refusals, the same on the GL device and on the recording device ----------------------

struct Refusal {
    // name labels each failure message; call runs the refused call with captures by reference;
    // expected is the HRESULT it must answer.
    const char* name;
    std::function<HRESULT()> call;
    HRESULT expected;
};

// Builds valid objects of every kind the refusals need, then runs each refused call and checks
// that it answers the expected error, writes no out pointer and leaves render target 0 unchanged.
// It ends by unbinding the depth surface, so callers that need depth afterwards must rebind it.
void ExpectRefusals(IDirect3DDevice9* d)
{
    IDirect3DTexture9* raw = nullptr;
    ASSERT_EQ(d->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &raw, nullptr),
              D3D_OK);
    TexturePtr target(raw);
    // A managed texture without render-target usage: its level is a valid surface that must still
    // be refused as a target and as a GetRenderTargetData source.
    ASSERT_EQ(d->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &raw, nullptr), D3D_OK);
    TexturePtr plainTexture(raw);
    SurfacePtr targetSurface = LevelZero(target.get());
    SurfacePtr plainLevel = LevelZero(plainTexture.get());
    IDirect3DSurface9* rawSurface = nullptr;
    ASSERT_EQ(d->CreateDepthStencilSurface(64, 64, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE, &rawSurface, nullptr),
              D3D_OK);
    SurfacePtr depth(rawSurface);
    ASSERT_EQ(d->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &rawSurface, nullptr), D3D_OK);
    SurfacePtr systemCopy(rawSurface);
    ASSERT_EQ(d->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rawSurface, nullptr), D3D_OK);
    SurfacePtr defaultPlain(rawSurface);
    // Two copy surfaces that differ from the 64x64 A8R8G8B8 target in exactly one property: one in
    // size, the next in format.
    ASSERT_EQ(d->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &rawSurface, nullptr), D3D_OK);
    SurfacePtr smallCopy(rawSurface);
    ASSERT_EQ(d->CreateOffscreenPlainSurface(64, 64, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &rawSurface, nullptr), D3D_OK);
    SurfacePtr otherFormatCopy(rawSurface);
    // The only refusal checked outside the table, with a null out pointer.
    ASSERT_EQ(D3DXCreateRenderToSurface(d, 64, 64, D3DFMT_A8R8G8B8, FALSE, D3DFMT_UNKNOWN, nullptr),
              D3DERR_INVALIDCALL);
    ID3DXRenderToSurface* rawHelper = nullptr;
    // The helper is 32x32 on purpose, so BeginScene on the 64x64 target surface fails on size
    // alone.
    ASSERT_EQ(D3DXCreateRenderToSurface(d, 32, 32, D3DFMT_A8R8G8B8, TRUE, D3DFMT_D16, &rawHelper), D3D_OK);
    RenderToSurfacePtr helper(rawHelper);
    // Out variables shared by reference with the lambdas; the loop resets them before each call so
    // a written value is traced to the call that wrote it.
    IDirect3DSurface9* out = nullptr;
    IDirect3DTexture9* texture = nullptr;
    ID3DXRenderToSurface* madeHelper = nullptr;
    D3DLOCKED_RECT locked{};

    const Refusal refusals[] = {
        {"render target texture in DXT1",
         [&] {
             return d->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_DXT1, D3DPOOL_DEFAULT, &texture, nullptr);
         },
         D3DERR_INVALIDCALL},
        {"render target texture in the managed pool",
         [&] {
             return d->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                     nullptr);
         },
         D3DERR_INVALIDCALL},
        {"depth-stencil texture",
         [&] {
             return d->CreateTexture(64, 64, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D16, D3DPOOL_DEFAULT, &texture, nullptr);
         },
         D3DERR_INVALIDCALL},
        {"depth surface in a colour format",
         [&] {
             return d->CreateDepthStencilSurface(64, 64, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &out, nullptr);
         },
         D3DERR_INVALIDCALL},
        {"depth surface of width 0",
         [&] { return d->CreateDepthStencilSurface(0, 64, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE, &out, nullptr); },
         D3DERR_INVALIDCALL},
        {"depth surface without an out pointer",
         [&] {
             return d->CreateDepthStencilSurface(64, 64, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE, nullptr, nullptr);
         },
         D3DERR_INVALIDCALL},
        {"plain surface in the managed pool",
         [&] { return d->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &out, nullptr); },
         D3DERR_INVALIDCALL},
        {"plain surface in a depth format",
         [&] { return d->CreateOffscreenPlainSurface(64, 64, D3DFMT_D16, D3DPOOL_SYSTEMMEM, &out, nullptr); },
         D3DERR_INVALIDCALL},
        {"null target", [&] { return d->SetRenderTarget(0, nullptr); }, D3DERR_INVALIDCALL},
        {"second target", [&] { return d->SetRenderTarget(1, targetSurface.get()); }, D3DERR_INVALIDCALL},
        {"level of a plain texture as target", [&] { return d->SetRenderTarget(0, plainLevel.get()); },
         D3DERR_INVALIDCALL},
        {"depth surface as target", [&] { return d->SetRenderTarget(0, depth.get()); }, D3DERR_INVALIDCALL},
        {"plain surface as target", [&] { return d->SetRenderTarget(0, defaultPlain.get()); }, D3DERR_INVALIDCALL},
        {"colour target as depth surface", [&] { return d->SetDepthStencilSurface(targetSurface.get()); },
         D3DERR_INVALIDCALL},
        {"get target without an out pointer", [&] { return d->GetRenderTarget(0, nullptr); }, D3DERR_INVALIDCALL},
        {"get second target", [&] { return d->GetRenderTarget(1, &out); }, D3DERR_INVALIDCALL},
        {"get depth without an out pointer", [&] { return d->GetDepthStencilSurface(nullptr); }, D3DERR_INVALIDCALL},
        {"copy to nothing", [&] { return d->GetRenderTargetData(targetSurface.get(), nullptr); }, D3DERR_INVALIDCALL},
        {"copy from nothing", [&] { return d->GetRenderTargetData(nullptr, systemCopy.get()); }, D3DERR_INVALIDCALL},
        {"copy into the default pool", [&] { return d->GetRenderTargetData(targetSurface.get(), defaultPlain.get()); },
         D3DERR_INVALIDCALL},
        {"copy into a smaller surface", [&] { return d->GetRenderTargetData(targetSurface.get(), smallCopy.get()); },
         D3DERR_INVALIDCALL},
        {"copy into another format", [&] { return d->GetRenderTargetData(targetSurface.get(), otherFormatCopy.get()); },
         D3DERR_INVALIDCALL},
        {"copy from a plain texture", [&] { return d->GetRenderTargetData(plainLevel.get(), systemCopy.get()); },
         D3DERR_INVALIDCALL},
        {"lock a render target texture", [&] { return target->LockRect(0, &locked, nullptr, 0); }, D3DERR_INVALIDCALL},
        {"lock a render target level", [&] { return targetSurface->LockRect(&locked, nullptr, 0); },
         D3DERR_INVALIDCALL},
        {"lock a depth surface", [&] { return depth->LockRect(&locked, nullptr, 0); }, D3DERR_INVALIDCALL},
        {"helper without a device",
         [&] {
             return D3DXCreateRenderToSurface(nullptr, 64, 64, D3DFMT_A8R8G8B8, FALSE, D3DFMT_UNKNOWN, &madeHelper);
         },
         D3DERR_INVALIDCALL},
        {"helper of height 0",
         [&] { return D3DXCreateRenderToSurface(d, 64, 0, D3DFMT_A8R8G8B8, FALSE, D3DFMT_UNKNOWN, &madeHelper); },
         D3DERR_INVALIDCALL},
        {"helper with a colour depth format",
         [&] { return D3DXCreateRenderToSurface(d, 64, 64, D3DFMT_A8R8G8B8, TRUE, D3DFMT_A8R8G8B8, &madeHelper); },
         D3DERR_INVALIDCALL},
        {"helper scene on nothing", [&] { return helper->BeginScene(nullptr, nullptr); }, D3DERR_INVALIDCALL},
        {"helper scene on a surface of another size", [&] { return helper->BeginScene(targetSurface.get(), nullptr); },
         D3DERR_INVALIDCALL},
        {"helper end without a begin", [&] { return helper->EndScene(D3DX_FILTER_NONE); }, D3DERR_INVALIDCALL},
        {"helper description without an out pointer", [&] { return helper->GetDesc(nullptr); }, D3DERR_INVALIDCALL},
    };
    IDirect3DSurface9* targetBefore = nullptr;
    // The target before the loop, compared after every refused call; the raw pointer stays valid
    // because targetBeforeRef holds the reference.
    ASSERT_EQ(d->GetRenderTarget(0, &targetBefore), D3D_OK);
    SurfacePtr targetBeforeRef(targetBefore);
    for (const Refusal& r : refusals) {
        out = nullptr;
        texture = nullptr;
        madeHelper = nullptr;
        EXPECT_EQ(r.call(), r.expected) << r.name;
        EXPECT_EQ(out, nullptr) << r.name;
        EXPECT_EQ(texture, nullptr) << r.name;
        EXPECT_EQ(madeHelper, nullptr) << r.name;
        IDirect3DSurface9* now = nullptr;
        ASSERT_EQ(d->GetRenderTarget(0, &now), D3D_OK) << r.name;
        // The temporary SurfacePtr releases the reference GetRenderTarget added once the
        // comparison is done.
        EXPECT_EQ(SurfacePtr(now).get(), targetBefore) << r.name << " changed the target";
    }
    // The refused calls changed nothing: the target and the surfaces still work.
    EXPECT_EQ(d->GetRenderTargetData(targetSurface.get(), systemCopy.get()), D3D_OK);
    EXPECT_EQ(d->SetDepthStencilSurface(depth.get()), D3D_OK);
    EXPECT_EQ(d->SetDepthStencilSurface(nullptr), D3D_OK);
    // After SetDepthStencilSurface(nullptr) no depth surface is bound, so the getter answers
    // D3DERR_NOTFOUND and leaves out null.
    EXPECT_EQ(d->GetDepthStencilSurface(&out), D3DERR_NOTFOUND);
    EXPECT_EQ(out, nullptr);
}

TEST_F(RenderTarget, RefusalsOnTheDevice)
{
    IDirect3DSurface9* raw = nullptr;
    // The device's depth surface is saved first because ExpectRefusals leaves none bound; it is
    // set again afterwards so later tests in the fixture have depth.
    ASSERT_EQ(Device()->GetDepthStencilSurface(&raw), D3D_OK);
    SurfacePtr depth(raw);
    ExpectRefusals(Device());
    EXPECT_EQ(Device()->SetDepthStencilSurface(depth.get()), D3D_OK);
}

TEST(RecordingRenderTarget, RefusalsOnTheRecordingDevice)
{
    RecordingDevice device;
    // The same list runs without the fixture, against a RecordingDevice on the stack.
    ExpectRefusals(&device);
}

} // namespace

namespace {

// Field order matches D3DFVF_XYZ | D3DFVF_DIFFUSE: three position floats, then the colour.
struct ColourVertex {
    float x, y, z;
    DWORD color;
};

void DrawTLQuad(IDirect3DDevice9* d, float l, float t, float r, float b, float z, DWORD color)
{
    // The strip order left-top, right-top, left-bottom, right-bottom makes two triangles; the
    // first is clockwise on screen and the strip's alternating winding keeps the second too, so
    // the quad is not culled.
    const TLVertex quad[4] = {{l, t, z, 1.0f, color, 0, 0},
                              {r, t, z, 1.0f, color, 0, 0},
                              {l, b, z, 1.0f, color, 0, 0},
                              {r, b, z, 1.0f, color, 0, 0}};
    EXPECT_EQ(d->SetFVF(kTLVertexFVF), D3D_OK);
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TLVertex)), D3D_OK);
}

// The back buffer size both windows of the window test are opened with, and the range the probes
// use.
constexpr int kSmallWidth = 64;
constexpr int kSmallHeight = 48;
constexpr DWORD kRed = 0xFFE02020;
constexpr DWORD kGreen = 0xFF20E020;
constexpr DWORD kBlue = 0xFF2020E0;
constexpr DWORD kYellow = 0xFFE0E020;
constexpr DWORD kMagenta = 0xFFE020E0;
constexpr DWORD kCyan = 0xFF20E0E0;

// Clear rectangles, a written lock, a viewport, culled and kept windings, the depth test, and the
// back buffer paired with a depth surface of its own; read back before and after the present.
std::pair<quortest::FrameImage, quortest::FrameImage> DrawAsymmetricFrame(IDirect3DDevice9* d)
{
    EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3D9Frame::kBackground, 1.0f, 0), D3D_OK);
    // D3DRECT holds x1, y1, x2, y2 with the right and bottom edges excluded, so red covers x 2..19
    // and y 3..10: probe (3, 4) is red and (3, 12) background.
    const D3DRECT clearRect{2, 3, 20, 11};
    EXPECT_EQ(d->Clear(1, &clearRect, D3DCLEAR_TARGET, kRed, 1.0f, 0), D3D_OK);
    IDirect3DSurface9* raw = nullptr;
    EXPECT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &raw), D3D_OK);
    SurfacePtr backBuffer(raw);
    const RECT lockRect{40, 2, 60, 5};
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(backBuffer->LockRect(&locked, &lockRect, 0), D3D_OK);
    if (locked.pBits != nullptr) {
        for (int y = 0; y < 3; ++y) {
            // Pitch is in bytes, so each row is found through a byte pointer before being filled
            // as DWORDs.
            auto* row = reinterpret_cast<DWORD*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            // Rows get 20, 14 and 8 texels, so the blue block is wider at the top; row y 4 stops
            // at x 47, which is why probe (57, 4) expects background and a flipped read-back
            // shows.
            std::fill(row, row + 20 - y * 6, kBlue);
        }
        EXPECT_EQ(backBuffer->UnlockRect(), D3D_OK);
    }
    EXPECT_EQ(d->BeginScene(), D3D_OK);
    // With lighting off the untransformed triangles take the vertex's diffuse colour.
    EXPECT_EQ(d->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
    const D3DVIEWPORT9 corner{30, 20, 30, 24, 0.0f, 1.0f};
    EXPECT_EQ(d->SetViewport(&corner), D3D_OK);
    // Clear with no rectangles clears only the current viewport, here x 30..59 and y 20..43.
    EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    // The quad covers the whole 64x48 frame, but the probes expect green only inside the viewport:
    // (31, 21) green, (31, 18) background.
    DrawTLQuad(d, 0.0f, 0.0f, 64.0f, 48.0f, 0.5f, kGreen);
    const D3DVIEWPORT9 whole{0, 0, kSmallWidth, kSmallHeight, 0.0f, 1.0f};
    EXPECT_EQ(d->SetViewport(&whole), D3D_OK);
    // Identity transforms: clip space is the screen, y up. The first winding is clockwise on the
    // screen and stays under the default culling; the second is culled.
    const ColourVertex triangles[6] = {
        {-0.9f, -0.1f, 0.5f, kYellow},  {-0.5f, -0.1f, 0.5f, kYellow},  {-0.9f, -0.8f, 0.5f, kYellow},
        {-0.4f, -0.1f, 0.5f, kMagenta}, {-0.4f, -0.8f, 0.5f, kMagenta}, {0.0f, -0.1f, 0.5f, kMagenta},
    };
    EXPECT_EQ(d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
    // With the 64x48 viewport screen x is (x + 1) * 32 and y is (1 - y) * 24: yellow lands at
    // (3.2, 26.4), (16, 26.4), (3.2, 43.2), clockwise, kept; magenta at (19.2, 26.4), (19.2,
    // 43.2), (32, 26.4), counter-clockwise, culled, so probe (21, 28) stays background.
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, triangles, sizeof(ColourVertex)), D3D_OK);
    // A nearer quad and a farther one over it: the far one shows only where the near one is not.
    DrawTLQuad(d, 2.0f, 40.0f, 12.0f, 47.0f, 0.2f, 0xFFFFFFFF);
    // The quads overlap at x 8..11, y 42..45, where the white one at z 0.2 wins: probe (9, 43)
    // white, (15, 43) black.
    DrawTLQuad(d, 8.0f, 42.0f, 20.0f, 46.0f, 0.7f, 0xFF000000);
    IDirect3DSurface9* rawDepth = nullptr;
    EXPECT_EQ(d->GetDepthStencilSurface(&rawDepth), D3D_OK);
    SurfacePtr autoDepth(rawDepth);
    // A second depth surface of the back buffer's size, so it can be paired with the back buffer
    // in place of the automatic one.
    EXPECT_EQ(d->CreateDepthStencilSurface(kSmallWidth, kSmallHeight, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE,
                                           &rawDepth, nullptr),
              D3D_OK);
    SurfacePtr ownDepth(rawDepth);
    EXPECT_EQ(d->SetDepthStencilSurface(ownDepth.get()), D3D_OK);
    // Depth is cleared to 0.0 in this surface, so only a quad at z 0 can pass.
    EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0), D3D_OK);
    DrawTLQuad(d, 40.0f, 8.0f, 56.0f, 16.0f, 0.3f, kCyan); // fails the depth test everywhere
    // This quad covers y 12..17, so probe (45, 14) is cyan while (45, 9), covered only by the
    // refused quad, stays background.
    DrawTLQuad(d, 40.0f, 12.0f, 56.0f, 18.0f, 0.0f, kCyan);
    EXPECT_EQ(d->SetDepthStencilSurface(autoDepth.get()), D3D_OK);
    // Back on the automatic depth surface, still 1.0 above the corner viewport, so the magenta
    // quad at z 0.9 passes; probe (58, 19).
    DrawTLQuad(d, 50.0f, 14.0f, 60.0f, 20.0f, 0.9f, kMagenta);
    EXPECT_EQ(d->EndScene(), D3D_OK);
    // The frame is read before Present and again after, so the test can check that presenting
    // leaves the back buffer's picture as it was.
    quortest::FrameImage drawn = quortest::ReadBackBuffer(d);
    EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    return {std::move(drawn), quortest::ReadBackBuffer(d)};
}

} // namespace

TEST(WindowBackBuffer, FramesDrawnIntoTheWindowReadBackAsFramesCopiedIntoIt)
{
    // A window of the back buffer's size is drawn into; a larger one has the back buffer copied in.
    quortest::SdlFrameDevice window;
    // The window is opened at exactly the back buffer's size; if it cannot open, the test ends
    // without checks.
    ASSERT_NO_FATAL_FAILURE(window.Open("window", kSmallWidth, kSmallHeight));
    if (!window.IsOpen()) {
        return;
    }
    quortest::SdlFrameDevice copied;
    // The second device has the same back buffer in a window 8 pixels larger each way, so its
    // frames go through the copy path.
    ASSERT_NO_FATAL_FAILURE(copied.Open("copied", kSmallWidth, kSmallHeight, kSmallWidth + 8, kSmallHeight + 8));
    const auto [copiedDrawn, copiedPresented] = DrawAsymmetricFrame(copied.Device());
    const auto [drawn, presented] = DrawAsymmetricFrame(window.Device());
    // The picture the copy path has always made, top row first.
    const struct {
        const char* what;
        int x, y;
        DWORD colour;
    } probes[] = {
        {"clear rectangle", 3, 4, kRed},
        {"below the clear rectangle", 3, 12, D3D9Frame::kBackground},
        {"locked row", 41, 2, kBlue},
        {"locked row, short end", 57, 4, D3D9Frame::kBackground},
        {"viewport", 31, 21, kGreen},
        {"above the viewport", 31, 18, D3D9Frame::kBackground},
        {"kept winding", 5, 27, kYellow},
        {"culled winding", 21, 28, D3D9Frame::kBackground},
        {"nearer quad", 9, 43, 0xFFFFFFFF},
        {"farther quad", 15, 43, 0xFF000000},
        {"own depth surface", 45, 14, kCyan},
        {"own depth surface, failed", 45, 9, D3D9Frame::kBackground},
        {"automatic depth again", 58, 19, kMagenta},
    };
    // Each probe names the feature it guards; they are read from the copied window's frame after
    // Present.
    for (const auto& probe : probes) {
        EXPECT_TRUE(Near(copiedPresented.Pixel(probe.x, probe.y), RgbOf(probe.colour))) << probe.what;
    }
    // On the copy path the frame read after Present must equal the one read before it.
    EXPECT_TRUE(copiedDrawn.Pixels() == copiedPresented.Pixels());
    // The window of back-buffer size must draw exactly what the copy path drew, before and after
    // Present.
    EXPECT_TRUE(drawn.Pixels() == copiedDrawn.Pixels()) << "drawn frames differ before the present";
    EXPECT_TRUE(presented.Pixels() == copiedPresented.Pixels()) << "presented frames differ";
}
