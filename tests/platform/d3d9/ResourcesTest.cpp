// Texture formats, compressed blocks, mip levels, locks and read-back, device reset and
// release order.
#include "ConformanceFrame.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "win32/Window.h"

namespace {

class TextureFormats : public D3D9Frame {
protected:
    // Draws the texture over white with alpha blending: the pixel shows colour and alpha.
    Cell DrawOverWhite(IDirect3DTexture9* texture)
    {
        // The cell is painted opaque white with blending off and no texture bound first, so the
        // later blend always has a known destination; without this, state left by an earlier call
        // (blending on, a texture bound) would tint the background.
        const Cell cell = NextCell();
        Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        Device()->SetTexture(0, nullptr);
        FillCell(cell, 0xFFFFFFFF);
        Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        // SRCALPHA and INVSRCALPHA give texel * a + white * (1 - a), the same sum that OverWhite
        // computes on the CPU side.
        Device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        Device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        Device()->SetTexture(0, texture);
        // The second fill is also white, so a stage that modulates texture by diffuse hands the
        // texel through unchanged.
        FillCell(cell, 0xFFFFFFFF);
        return cell;
    }
    // Expected pixel of DrawOverWhite: each channel is c * a + (1 - a). For the A4R4G4B4 row, red
    // 1, green 4/15 and alpha 8/15 give red 1 and green 4/15 * 8/15 + 7/15 ≈ 0.61, about 155 after
    // ToRgb.
    static Rgb OverWhite(float r, float g, float b, float a)
    {
        return ToRgb({r * a + (1 - a), g * a + (1 - a), b * a + (1 - a), 1});
    }
};

// One row of the uncompressed-format table: the texel repeated over a 4x4 texture and the
// normalised channels it must decode to, with a of 1 for formats without alpha.
struct FormatCase {
    const char* name;
    D3DFORMAT format;
    DWORD texel; // the low 16 bits for the 16-bit formats
    float r, g, b, a;
};

TEST_F(TextureFormats, UncompressedFormatsDecodeAsDocumented)
{
    // Expected floats follow the bit fields: R5G6B5 puts red in bits 11-15, green in 5-10 and blue
    // in 0-4, so 20, 40 and 10 decode to 20/31, 40/63 and 10/31. The two A1R5G5B5 rows differ only
    // in the top bit, which must switch the texel between fully shown and fully hidden (a white
    // cell).
    const FormatCase cases[] = {
        {"R5G6B5", D3DFMT_R5G6B5, (20u << 11) | (40u << 5) | 10u, 20 / 31.0f, 40 / 63.0f, 10 / 31.0f, 1},
        {"X1R5G5B5", D3DFMT_X1R5G5B5, (20u << 10) | (10u << 5) | 5u, 20 / 31.0f, 10 / 31.0f, 5 / 31.0f, 1},
        {"A1R5G5B5 opaque", D3DFMT_A1R5G5B5, 0x8000u | (31u << 10), 1, 0, 0, 1},
        {"A1R5G5B5 clear", D3DFMT_A1R5G5B5, 31u << 10, 1, 0, 0, 0},
        {"A4R4G4B4", D3DFMT_A4R4G4B4, (8u << 12) | (15u << 8) | (4u << 4), 1, 4 / 15.0f, 0, 8 / 15.0f},
        {"A8R8G8B8", D3DFMT_A8R8G8B8, 0x80102030, 0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 0x80 / 255.0f},
        {"X8R8G8B8", D3DFMT_X8R8G8B8, 0x00102030, 0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1},
    };
    std::vector<TexturePtr> textures;
    std::vector<Cell> cells;
    for (const FormatCase& c : cases) {
        // Only the two 32-bit formats take four bytes per texel; every other row is a 16-bit
        // format.
        const bool wide = c.format == D3DFMT_A8R8G8B8 || c.format == D3DFMT_X8R8G8B8;
        // Sixteen texels fill the 4x4 level exactly: 32 bytes for the 16-bit formats, 64 for the
        // 32-bit ones.
        std::vector<std::byte> texels(16 * (wide ? 4 : 2));
        for (std::size_t i = 0; i < 16; ++i) {
            // On a little-endian machine the first 2 bytes of the DWORD are its low 16 bits, which
            // is how the 16-bit texels are written in the table.
            std::memcpy(texels.data() + i * (wide ? 4 : 2), &c.texel, wide ? 4 : 2);
        }
        // The textures stay in the vector until the test ends, so none is released between its
        // draw and the Capture that reads the frame.
        textures.push_back(TextureFromTexels(4, 4, c.format, texels.data(), texels.size()));
        cells.push_back(DrawOverWhite(textures.back().get()));
    }
    // One capture after all draws; every cell is read from that frame, with a tolerance of 3 per
    // channel for the rounding of 4- and 5-bit channels.
    Capture();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const FormatCase& c = cases[i];
        EXPECT_TRUE(Near(CellPixel(cells[i]), OverWhite(c.r, c.g, c.b, c.a), 3)) << c.name;
    }
}

TEST_F(TextureFormats, CompressedBlocksUploadAndLockAsBlocks)
{
    // DXT1, four-colour mode (c0 > c1), every index 2: two thirds red, one third blue.
    const unsigned char dxt1[8] = {0x00, 0xF8, 0x1F, 0x00, 0xAA, 0xAA, 0xAA, 0xAA};
    // DXT3: explicit alpha 8 of 15 everywhere, colour index 0: red.
    const unsigned char dxt3[16] = {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88,
                                    0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00};
    // DXT5: alpha endpoints 200 and 100, every alpha index 0; colour index 0: green.
    const unsigned char dxt5[16] = {200, 100, 0, 0, 0, 0, 0, 0, 0xE0, 0x07, 0x00, 0x00, 0, 0, 0, 0};
    // Each 4x4 texture is exactly one block: 8 bytes for DXT1, 16 for DXT3 and DXT5.
    TexturePtr t1 = TextureFromTexels(4, 4, D3DFMT_DXT1, dxt1, sizeof dxt1);
    TexturePtr t3 = TextureFromTexels(4, 4, D3DFMT_DXT3, dxt3, sizeof dxt3);
    TexturePtr t5 = TextureFromTexels(4, 4, D3DFMT_DXT5, dxt5, sizeof dxt5);
    // Asserting before drawing keeps a failed upload from leading to draws with a null texture.
    ASSERT_TRUE(t1 && t3 && t5);
    const Cell c1 = DrawOverWhite(t1.get());
    const Cell c3 = DrawOverWhite(t3.get());
    const Cell c5 = DrawOverWhite(t5.get());
    Capture();
    // Index 2 in four-colour mode weights the endpoints 2:1, so the red and blue endpoints give
    // 2/3 red and 1/3 blue, fully opaque.
    EXPECT_TRUE(Near(CellPixel(c1), OverWhite(2 / 3.0f, 0, 1 / 3.0f, 1), 3));
    EXPECT_TRUE(Near(CellPixel(c3), OverWhite(1, 0, 0, 8 / 15.0f), 3));
    // DXT5 alpha index 0 selects the first endpoint, 200, so the alpha is 200/255.
    EXPECT_TRUE(Near(CellPixel(c5), OverWhite(0, 1, 0, 200 / 255.0f), 3));
    // Locking hands back the blocks with the pitch of one row of blocks.
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(t3->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The pitch counts bytes per row of 4x4 blocks, and this texture has one 16-byte DXT3 block
    // per row.
    EXPECT_EQ(locked.Pitch, 16);
    // The bytes read back are the uploaded block itself, not decoded texels.
    EXPECT_EQ(std::memcmp(locked.pBits, dxt3, sizeof dxt3), 0);
    EXPECT_EQ(t3->UnlockRect(0), D3D_OK);
}

TEST_F(TextureFormats, ALockAfterADrawChangesTheLockedTextureOnly)
{
    // The red texture is only ever drawn, never locked.
    TexturePtr drawn = SolidTexture(0xFFFF0000);
    // Made last, this one stays bound where uploads happen.
    TexturePtr locked = SolidTexture(0xFF0000FF);
    // A draw makes another texture unit the active one.
    const Cell before = DrawOverWhite(drawn.get());
    D3DLOCKED_RECT rect{};
    // Flags 0 give a writable lock; the rows below are reached through Pitch rather than by
    // assuming 16 bytes per row.
    ASSERT_EQ(locked->LockRect(0, &rect, nullptr, 0), D3D_OK);
    for (int y = 0; y < 4; ++y) {
        auto* row = reinterpret_cast<DWORD*>(static_cast<std::byte*>(rect.pBits) + y * rect.Pitch);
        std::fill_n(row, 4, DWORD{0xFF00FF00});
    }
    ASSERT_EQ(locked->UnlockRect(0), D3D_OK);
    // Drawing the red texture again after the lock must still show red; if the upload had gone to
    // the texture on the active unit, this cell would turn green.
    const Cell after = DrawOverWhite(drawn.get());
    // This draw shows that the green texels reached the locked texture.
    const Cell changed = DrawOverWhite(locked.get());
    Capture();
    EXPECT_TRUE(Near(CellPixel(before), {255, 0, 0}));
    EXPECT_TRUE(Near(CellPixel(after), {255, 0, 0})) << "the new texels went to the drawn texture";
    EXPECT_TRUE(Near(CellPixel(changed), {0, 255, 0}));
}

TEST_F(TextureFormats, MipLevelsAreFilledOneByOneAndSampledByLevel)
{
    IDirect3DTexture9* raw = nullptr;
    // A level count of 0 asks for the full chain 8x8, 4x4, 2x2 and 1x1, hence four levels.
    ASSERT_EQ(Device()->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &raw, nullptr), D3D_OK);
    TexturePtr texture(raw);
    ASSERT_EQ(texture->GetLevelCount(), 4u);
    const DWORD colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (UINT level = 0; level < 4; ++level) {
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
        // Width halves per level: 8, 4, 2, 1.
        EXPECT_EQ(desc.Width, 8u >> level);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        // Each level is filled by its own Height and Width and the lock's Pitch, so no level's
        // layout is assumed.
        for (UINT y = 0; y < desc.Height; ++y) {
            auto* row = reinterpret_cast<DWORD*>(static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch);
            std::fill(row, row + desc.Width, colours[level]);
        }
        ASSERT_EQ(texture->UnlockRect(level), D3D_OK);
    }
    Device()->SetTexture(0, texture.get());
    // POINT mip filtering picks one level per pixel, so each cell shows one level's solid colour.
    Device()->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    const Cell full = NextCell();
    const Cell quarter = NextCell();
    // 8 texels on 8 pixels: level 0; on 2 pixels: level 2.
    DrawQuad(static_cast<float>(full.x + 4) - 0.5f, static_cast<float>(full.y + 4) - 0.5f,
             static_cast<float>(full.x + 12) - 0.5f, static_cast<float>(full.y + 12) - 0.5f, 0xFFFFFFFF);
    // A 2x2 quad squeezes 8 texels into 2 pixels, 4 texels per pixel, and log2(4) = 2 selects
    // level 2, the blue one.
    DrawQuad(static_cast<float>(quarter.x + 7) - 0.5f, static_cast<float>(quarter.y + 7) - 0.5f,
             static_cast<float>(quarter.x + 9) - 0.5f, static_cast<float>(quarter.y + 9) - 0.5f, 0xFFFFFFFF);
    Capture();
    EXPECT_TRUE(Near(CellPixel(full), Rgb{255, 0, 0}));
    // The small quad covers only pixels 7 and 8 of the cell, so the pixel is read at (7, 7) inside
    // it.
    EXPECT_TRUE(Near(Pixel(quarter.x + 7, quarter.y + 7), Rgb{0, 0, 255}));
}

// Fixture for vertex and index buffer locks and for draws sourced from buffers.
class Buffers : public D3D9Frame {};

TEST_F(Buffers, WriteOnlyBuffersReadBackWhatWasWrittenAndZerosElsewhere)
{
    IDirect3DVertexBuffer9* rawVertices = nullptr;
    ASSERT_EQ(
        Device()->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, kTLVertexFVF, D3DPOOL_MANAGED, &rawVertices, nullptr),
        D3D_OK);
    VertexBufferPtr vertices(rawVertices);
    void* data = nullptr;
    // Only 8 bytes at offset 16 are written; the rest of the 64 bytes is never touched.
    ASSERT_EQ(vertices->Lock(16, 8, &data, 0), D3D_OK);
    std::memcpy(data, "QUOR-VB!", 8);
    ASSERT_EQ(vertices->Unlock(), D3D_OK);
    // Offset 0 with size 0 locks the whole buffer, so the read covers all 64 bytes.
    ASSERT_EQ(vertices->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    const auto* bytes = static_cast<const unsigned char*>(data);
    EXPECT_EQ(std::memcmp(bytes + 16, "QUOR-VB!", 8), 0);
    // What was never written reads as zeros.
    const auto zero = [](unsigned char b) { return b == 0; };
    EXPECT_TRUE(std::all_of(bytes, bytes + 16, zero));
    // Bytes 24 to 63 lie after the written range.
    EXPECT_TRUE(std::all_of(bytes + 24, bytes + 64, zero));
    ASSERT_EQ(vertices->Unlock(), D3D_OK);
    // Ranges past the end are refused; an unlock without a lock too.
    EXPECT_EQ(vertices->Lock(60, 8, &data, 0), D3DERR_INVALIDCALL);
    // The buffer was unlocked just above, so this unlock has no matching lock.
    EXPECT_EQ(vertices->Unlock(), D3DERR_INVALIDCALL);
    D3DVERTEXBUFFER_DESC desc{};
    ASSERT_EQ(vertices->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 64u);
    EXPECT_EQ(desc.FVF, kTLVertexFVF);

    IDirect3DIndexBuffer9* rawIndices = nullptr;
    ASSERT_EQ(
        Device()->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &rawIndices, nullptr),
        D3D_OK);
    IndexBufferPtr indices(rawIndices);
    // A whole-buffer lock of the 12-byte index buffer, which six 16-bit indices fill exactly.
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    const WORD written[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(data, written, sizeof written);
    ASSERT_EQ(indices->Unlock(), D3D_OK);
    ASSERT_EQ(indices->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(std::memcmp(data, written, sizeof written), 0);
    ASSERT_EQ(indices->Unlock(), D3D_OK);
}

TEST_F(Buffers, ChangesAfterTheFirstDrawReachTheNextDraw)
{
    const Cell cell = NextCell();
    IDirect3DVertexBuffer9* raw = nullptr;
    // A dynamic buffer in the default pool, refilled with DISCARD locks before every draw.
    ASSERT_EQ(Device()->CreateVertexBuffer(4 * sizeof(TLVertex), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, kTLVertexFVF,
                                           D3DPOOL_DEFAULT, &raw, nullptr),
              D3D_OK);
    VertexBufferPtr buffer(raw);
    Device()->SetFVF(kTLVertexFVF);
    Device()->SetStreamSource(0, buffer.get(), 0, sizeof(TLVertex));
    // Red and then green over the same cell: the second draw must use the contents of the second
    // lock.
    for (DWORD colour : {0xFFFF0000u, 0xFF00FF00u}) {
        void* data = nullptr;
        // DISCARD does not keep the old contents, so the whole quad is rewritten each time.
        ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
        const float l = static_cast<float>(cell.x + 2), t = static_cast<float>(cell.y + 2);
        const TLVertex quad[4] = {{l, t, 0, 1, colour, 0, 0},
                                  {l + 12, t, 0, 1, colour, 0, 0},
                                  {l, t + 12, 0, 1, colour, 0, 0},
                                  {l + 12, t + 12, 0, 1, colour, 0, 0}};
        std::memcpy(data, quad, sizeof quad);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
        // Two triangles of a strip use all four vertices.
        ASSERT_EQ(Device()->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    }
    Capture();
    // Green shows that the data locked after the first draw reached the second; red would mean the
    // second draw used the old vertices.
    EXPECT_TRUE(Near(CellPixel(cell), Rgb{0, 255, 0}));
}

// Draws that would make GL read past the vertices are refused and leave the frame alone.
TEST_F(Buffers, DrawsPastTheVerticesOrWithAShortStrideAreRefused)
{
    const Cell cell = NextCell();
    IDirect3DVertexBuffer9* raw = nullptr;
    ASSERT_EQ(Device()->CreateVertexBuffer(4 * sizeof(TLVertex), D3DUSAGE_WRITEONLY, kTLVertexFVF, D3DPOOL_MANAGED,
                                           &raw, nullptr),
              D3D_OK);
    VertexBufferPtr buffer(raw);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    // The vertices place a 12x12 red quad 2 pixels inside the cell.
    const float l = static_cast<float>(cell.x + 2), t = static_cast<float>(cell.y + 2);
    const TLVertex quad[4] = {{l, t, 0, 1, 0xFFFF0000u, 0, 0},
                              {l + 12, t, 0, 1, 0xFFFF0000u, 0, 0},
                              {l, t + 12, 0, 1, 0xFFFF0000u, 0, 0},
                              {l + 12, t + 12, 0, 1, 0xFFFF0000u, 0, 0}};
    std::memcpy(data, quad, sizeof quad);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    // No texture and no blending, so the one accepted draw paints plain red.
    Device()->SetTexture(0, nullptr);
    Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    Device()->SetFVF(kTLVertexFVF);

    struct DrawCase {
        const char* name;
        UINT offset, stride, start, primitives;
        HRESULT expected;
    };
    // A two-triangle strip reads four vertices from offset + start * stride. Start 1 needs
    // vertices 1 to 4 where only 0 to 3 exist; an offset of one vertex leaves room for three; a
    // stride 4 bytes short of the vertex is refused even for one triangle.
    const DrawCase cases[] = {
        {"all four vertices", 0, sizeof(TLVertex), 0, 2, D3D_OK},
        {"one vertex past the end", 0, sizeof(TLVertex), 1, 2, D3DERR_INVALIDCALL},
        {"offset pushes the last vertex out", sizeof(TLVertex), sizeof(TLVertex), 0, 2, D3DERR_INVALIDCALL},
        {"stride shorter than the format", 0, sizeof(TLVertex) - 4, 0, 1, D3DERR_INVALIDCALL},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own offset and stride, so no case inherits the previous one's stream
        // setup.
        Device()->SetStreamSource(0, buffer.get(), c.offset, c.stride);
        EXPECT_EQ(Device()->DrawPrimitive(D3DPT_TRIANGLESTRIP, c.start, c.primitives), c.expected);
    }
    const TLVertex* vertices = quad;
    // The user-pointer draw applies the same stride rule.
    EXPECT_EQ(Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(TLVertex) - 4), D3DERR_INVALIDCALL);
    const WORD indices[4] = {0, 1, 2, 3};
    // The indexed user-pointer draw is refused for the short stride as well.
    EXPECT_EQ(Device()->DrawIndexedPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, 4, 2, indices, D3DFMT_INDEX16, vertices,
                                               sizeof(TLVertex) - 4),
              D3DERR_INVALIDCALL);
    Capture();
    // The cell holds only the red quad from the first case.
    EXPECT_TRUE(Near(CellPixel(cell), Rgb{255, 0, 0}));
}

// A second device of its own, made like the engine's full-screen device: 16-bit back
// buffer, immediate presentation, not windowed.
class SecondDevice : public ::testing::Test {};

TEST_F(SecondDevice, ResetKeepsWorkingAndResourcesOutliveTheDevice)
{
    // A plain window class, so the device gets a window of its own.
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "D3D9Second";
    RegisterClassA(&windowClass);
    HWND window =
        CreateWindowExA(0, "D3D9Second", "second", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    // The last argument is the windowed flag: 16-bit R5G6B5 passes in windowed mode, 24-bit R8G8B8
    // is reported not available, and X8R8G8B8 passes for full screen.
    EXPECT_EQ(d3d->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, TRUE), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_R8G8B8, D3DFMT_R8G8B8, TRUE),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE),
              D3D_OK);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 320;
    p.BackBufferHeight = 240;
    p.BackBufferFormat = D3DFMT_R5G6B5;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = FALSE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    // LOCKABLE_BACKBUFFER is what lets the back buffer be locked for the read-back below.
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(
        d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_MIXED_VERTEXPROCESSING, &p, &device),
        D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);

    // The 16-bit back buffer reads back as R5G6B5.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF0000, 1.0f, 0), D3D_OK);
    IDirect3DSurface9* rawSurface = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &rawSurface), D3D_OK);
    SurfacePtr surface(rawSurface);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(surface->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // 320 pixels * 2 bytes = 640 bytes per row.
    EXPECT_EQ(locked.Pitch, 640);
    WORD first = 0;
    std::memcpy(&first, locked.pBits, 2);
    // Red 31 in bits 11-15 makes 0xF800 for the first pixel.
    EXPECT_EQ(first, 0xF800);
    ASSERT_EQ(surface->UnlockRect(), D3D_OK);

    // A render state is moved off its default so the Reset below can be seen to restore it.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    EXPECT_EQ(device->Reset(&p), D3D_OK);
    DWORD cull = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    // After Reset the cull mode is back at its default, CCW.
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW));
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    // The texture stays bound while the device is released.
    device->SetTexture(0, texture);
    // The device goes first; the resources are released after it without a GL call.
    EXPECT_EQ(device->Release(), 0u);
    D3DLOCKED_RECT texels{};
    // The managed texture can still be locked and unlocked after the device is gone.
    EXPECT_EQ(texture->LockRect(0, &texels, nullptr, 0), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(buffer->Release(), 0u);
    // The back buffer belonged to the device, so locking it now is refused.
    EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    // The surface, then the Direct3D object, then the window are released, in reverse order of
    // creation.
    surface.reset();
    d3d->Release();
    DestroyWindow(window);
}

} // namespace
