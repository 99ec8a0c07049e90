// Pixel centres, coverage, culling, the viewport, depth, and the draw calls.
#include "ConformanceFrame.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace {

// Exists only to name the suite; all behaviour comes from D3D9Frame.
class Rasterization : public D3D9Frame {};

TEST_F(Rasterization, QuadsAtIntegerCornersCoverTheSamePixelsAsDirect3D9)
{
    // Pixel (x, y) covers [x - 0.5, x + 0.5): a quad from 3 to 11 covers pixels 3..10.
    const Cell cell = NextCell();
    DrawQuad(static_cast<float>(cell.x + 3), static_cast<float>(cell.y + 3), static_cast<float>(cell.x + 11),
             static_cast<float>(cell.y + 11), 0xFFFFFF00);
    Capture();
    const Rgb yellow{255, 255, 0};
    // kBackground 0xFF203040 gives (32, 48, 64) after FromArgb and ToRgb.
    const Rgb background = ToRgb(FromArgb(kBackground));
    // Checks the one-pixel ring just inside the quad and the ring just outside it, on all four
    // sides.
    for (int i = 3; i <= 10; ++i) {
        EXPECT_TRUE(Near(Pixel(cell.x + i, cell.y + 3), yellow)) << "top row, x " << i;
        EXPECT_TRUE(Near(Pixel(cell.x + i, cell.y + 10), yellow)) << "bottom row, x " << i;
        EXPECT_TRUE(Near(Pixel(cell.x + 3, cell.y + i), yellow)) << "left column, y " << i;
        EXPECT_TRUE(Near(Pixel(cell.x + 10, cell.y + i), yellow)) << "right column, y " << i;
        EXPECT_TRUE(Near(Pixel(cell.x + i, cell.y + 2), background)) << "above, x " << i;
        EXPECT_TRUE(Near(Pixel(cell.x + i, cell.y + 11), background)) << "below, x " << i;
        EXPECT_TRUE(Near(Pixel(cell.x + 2, cell.y + i), background)) << "left of, y " << i;
        EXPECT_TRUE(Near(Pixel(cell.x + 11, cell.y + i), background)) << "right of, y " << i;
    }
}

TEST_F(Rasterization, HalfPixelShiftedQuadsMapTexelToPixelWithPointFiltering)
{
    // An 8x8 texture of distinct texels drawn like a text tile: corners moved by -0.5.
    const Cell cell = NextCell();
    DWORD texels[64];
    for (DWORD y = 0; y < 8; ++y) {
        for (DWORD x = 0; x < 8; ++x) {
            // Red is x * 32 + 16 and green is y * 32 + 16, and blue is full where x ^ y is odd;
            // for x 2, y 1 that gives (80, 48, 255). This makes every texel distinct.
            texels[y * 8 + x] = 0xFF000000 | ((x * 32 + 16) << 16) | ((y * 32 + 16) << 8) | ((x ^ y) & 1 ? 0xFF : 0);
        }
    }
    TexturePtr texture = TextureFromTexels(8, 8, D3DFMT_A8R8G8B8, texels, sizeof texels);
    Device()->SetTexture(0, texture.get());
    // With corners at cell + 3.5 and a width of 8, pixel 4's centre sits at u = 0.5 / 8 = 0.0625,
    // the centre of texel 0, and each later pixel lands on the centre of the next texel.
    const float l = static_cast<float>(cell.x + 4) - 0.5f, t = static_cast<float>(cell.y + 4) - 0.5f;
    // The white diffuse colour, modulated by stage 0, leaves the texel colour unchanged.
    DrawQuad(l, t, l + 8, t + 8, 0xFFFFFFFF);
    Capture();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const DWORD texel = texels[y * 8 + x];
            // Tolerance 0, because point filtering at texel centres must give the exact texel.
            EXPECT_TRUE(Near(Pixel(cell.x + 4 + x, cell.y + 4 + y),
                             Rgb{static_cast<int>((texel >> 16) & 0xFF), static_cast<int>((texel >> 8) & 0xFF),
                                 static_cast<int>(texel & 0xFF)},
                             0))
                << "texel " << x << ", " << y;
        }
    }
}

// One cull mode, the winding drawn under it, and whether the triangle is expected to appear.
struct CullCase {
    DWORD mode;
    bool clockwise;
    bool drawn;
};

TEST_F(Rasterization, CullModesKeepTheFacesDirect3D9Keeps)
{
    // CCW removes counter-clockwise faces and CW removes clockwise ones, while NONE keeps both
    // windings.
    const CullCase cases[] = {
        {D3DCULL_NONE, true, true},  {D3DCULL_NONE, false, true}, {D3DCULL_CCW, true, true},
        {D3DCULL_CCW, false, false}, {D3DCULL_CW, true, false},   {D3DCULL_CW, false, true},
    };
    std::vector<Cell> cells;
    // Set once, because DrawPrimitiveUP in the loop does not change the FVF.
    Device()->SetFVF(kTLVertexFVF);
    for (const CullCase& c : cases) {
        const Cell cell = NextCell();
        cells.push_back(cell);
        // The cull mode is left changed after the test; SetUp resets it before the next test.
        Device()->SetRenderState(D3DRS_CULLMODE, c.mode);
        const float l = static_cast<float>(cell.x + 2), t = static_cast<float>(cell.y + 2);
        // Clockwise on screen: top-left, top-right, bottom-left (y grows downwards).
        const TLVertex cw[3] = {
            {l, t, 0, 1, 0xFFFF00FF, 0, 0}, {l + 12, t, 0, 1, 0xFFFF00FF, 0, 0}, {l, t + 12, 0, 1, 0xFFFF00FF, 0, 0}};
        // Swapping the last two vertices reverses the winding and keeps the area covered.
        const TLVertex ccw[3] = {cw[0], cw[2], cw[1]};
        ASSERT_EQ(Device()->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, c.clockwise ? cw : ccw, sizeof(TLVertex)), D3D_OK);
    }
    Capture();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Rgb expected = cases[i].drawn ? Rgb{255, 0, 255} : ToRgb(FromArgb(kBackground));
        // The probe at (5, 5) lies 3 pixels right of and below the right-angle corner at cell + 2,
        // well inside the triangle, whose hypotenuse runs where the two offsets sum to 12.
        EXPECT_TRUE(Near(Pixel(cells[i].x + 5, cells[i].y + 5), expected))
            << "cull " << cases[i].mode << (cases[i].clockwise ? " clockwise" : " counter-clockwise");
    }
}

TEST_F(Rasterization, TheViewportClipsPretransformedQuads)
{
    const Cell cell = NextCell();
    // An 8x8 viewport at cell + 4 covers pixels 4..11.
    const D3DVIEWPORT9 inner{static_cast<DWORD>(cell.x + 4), static_cast<DWORD>(cell.y + 4), 8, 8, 0.0f, 1.0f};
    ASSERT_EQ(Device()->SetViewport(&inner), D3D_OK);
    // The quad covers the whole cell, so only the viewport limits what is drawn.
    DrawQuad(static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.x + 16),
             static_cast<float>(cell.y + 16), 0xFF00FFFF);
    Capture();
    const Rgb cyan{0, 255, 255};
    const Rgb background = ToRgb(FromArgb(kBackground));
    EXPECT_TRUE(Near(Pixel(cell.x + 4, cell.y + 4), cyan));
    EXPECT_TRUE(Near(Pixel(cell.x + 11, cell.y + 11), cyan));
    // These four probes sit one pixel outside each edge of the viewport.
    EXPECT_TRUE(Near(Pixel(cell.x + 3, cell.y + 8), background));
    EXPECT_TRUE(Near(Pixel(cell.x + 12, cell.y + 8), background));
    EXPECT_TRUE(Near(Pixel(cell.x + 8, cell.y + 3), background));
    EXPECT_TRUE(Near(Pixel(cell.x + 8, cell.y + 12), background));
}

TEST_F(Rasterization, ClearWithoutRectanglesClearsTheViewport)
{
    const Cell cell = NextCell();
    const D3DVIEWPORT9 inner{static_cast<DWORD>(cell.x + 4), static_cast<DWORD>(cell.y + 4), 8, 8, 0.0f, 1.0f};
    ASSERT_EQ(Device()->SetViewport(&inner), D3D_OK);
    // With no rectangles given, Clear fills only the current 8x8 viewport, not the whole target.
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF804020, 1.0f, 0), D3D_OK);
    Capture();
    EXPECT_TRUE(Near(Pixel(cell.x + 4, cell.y + 4), Rgb{0x80, 0x40, 0x20}));
    // The pixel just left of the viewport must keep the background.
    EXPECT_TRUE(Near(Pixel(cell.x + 3, cell.y + 4), ToRgb(FromArgb(kBackground))));
}

// Row-vector matrices, a left-handed view and depth 0..1: a point lands where the
// viewport formula of Direct3D 9 puts it.
TEST_F(Rasterization, TransformedVerticesLandWhereTheDirect3DFormulaPutsThem)
{
    struct Vertex {
        float x, y, z;
        DWORD color;
    };
    const Cell cell = NextCell();
    // A translation in the fourth row moves the quad to x + 0.25; scaling puts the cell
    // in view: clip x = (x * 2 / 1024) - 1 etc., done by a projection of our own.
    D3DMATRIX world{};
    world._11 = world._22 = world._33 = world._44 = 1.0f;
    // With row vectors the translation sits in the fourth row, so this adds 0.25 to x.
    world._41 = 0.25f;
    D3DMATRIX projection{};
    // Maps x 0..1024 to clip -1..1 and y 0..768 to clip 1..-1, flipping y, and leaves z unchanged;
    // the viewport then maps the values back to the same pixel coordinates.
    projection._11 = 2.0f / kWidth;
    projection._22 = -2.0f / kHeight;
    projection._33 = 1.0f;
    projection._41 = -1.0f;
    projection._42 = 1.0f;
    projection._44 = 1.0f;
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    Device()->SetTransform(D3DTS_WORLD, &world);
    Device()->SetTransform(D3DTS_VIEW, &identity);
    Device()->SetTransform(D3DTS_PROJECTION, &projection);
    Device()->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // Screen x = (1 + clip x) * 512 = x + 0.25: corners at 3.75 and 11.75 cover pixels 4..11.
    const float l = static_cast<float>(cell.x + 3) + 0.5f, t = static_cast<float>(cell.y + 4);
    const Vertex quad[4] = {{l, t, 0.5f, 0xFF80FF80},
                            {l + 8, t, 0.5f, 0xFF80FF80},
                            {l, t + 8, 0.5f, 0xFF80FF80},
                            {l + 8, t + 8, 0.5f, 0xFF80FF80}};
    ASSERT_EQ(Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    // Transforms are reset here because RestoreStates does not touch them.
    Device()->SetTransform(D3DTS_WORLD, &identity);
    Device()->SetTransform(D3DTS_PROJECTION, &identity);
    Capture();
    const Rgb green{0x80, 0xFF, 0x80};
    const Rgb background = ToRgb(FromArgb(kBackground));
    EXPECT_TRUE(Near(Pixel(cell.x + 4, cell.y + 4), green));
    EXPECT_TRUE(Near(Pixel(cell.x + 11, cell.y + 11), green));
    EXPECT_TRUE(Near(Pixel(cell.x + 3, cell.y + 6), background));
    EXPECT_TRUE(Near(Pixel(cell.x + 12, cell.y + 6), background));
    EXPECT_TRUE(Near(Pixel(cell.x + 6, cell.y + 3), background));
    EXPECT_TRUE(Near(Pixel(cell.x + 6, cell.y + 12), background));
}

TEST_F(Rasterization, DepthTestAndWritesFollowTheirStates)
{
    // One cell draws with depth writes on and the other with them off.
    const Cell nearFirst = NextCell();
    const Cell noWrite = NextCell();
    // Depth goes back to 1.0 so both cells start from the far plane, whatever earlier tests wrote.
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    Device()->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    // Near quad first: the far one behind it fails LESSEQUAL.
    DrawQuad(static_cast<float>(nearFirst.x + 2), static_cast<float>(nearFirst.y + 2),
             static_cast<float>(nearFirst.x + 14), static_cast<float>(nearFirst.y + 14), 0xFFFF0000, 0, 0, 1, 1, 0.25f);
    DrawQuad(static_cast<float>(nearFirst.x + 2), static_cast<float>(nearFirst.y + 2),
             static_cast<float>(nearFirst.x + 14), static_cast<float>(nearFirst.y + 14), 0xFF0000FF, 0, 0, 1, 1, 0.75f);
    // Without z writes the near quad leaves the depth alone, so the far one still passes.
    Device()->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    DrawQuad(static_cast<float>(noWrite.x + 2), static_cast<float>(noWrite.y + 2), static_cast<float>(noWrite.x + 14),
             static_cast<float>(noWrite.y + 14), 0xFFFF0000, 0, 0, 1, 1, 0.25f);
    // Writes are turned back on for the far quad; the stored depth is still 1.0, so 0.75 passes
    // and blue covers red.
    Device()->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    DrawQuad(static_cast<float>(noWrite.x + 2), static_cast<float>(noWrite.y + 2), static_cast<float>(noWrite.x + 14),
             static_cast<float>(noWrite.y + 14), 0xFF0000FF, 0, 0, 1, 1, 0.75f);
    Capture();
    EXPECT_TRUE(Near(CellPixel(nearFirst), Rgb{255, 0, 0}));
    EXPECT_TRUE(Near(CellPixel(noWrite), Rgb{0, 0, 255}));
}

// States the device stores and reads back but does not carry out: each is named once on
// standard error when it first leaves its default, and a quad drawn under all of them is
// drawn as without them.
TEST_F(Rasterization, StatesNotCarriedOutReadBackAndAreReportedOnce)
{
    // A render state, its printed name, a non-default value and the documented default.
    struct Case {
        D3DRENDERSTATETYPE state;
        const char* name;
        DWORD value;
        DWORD byDefault;
    };
    const Case cases[] = {
        {D3DRS_STENCILENABLE, "D3DRS_STENCILENABLE", TRUE, FALSE},
        {D3DRS_SCISSORTESTENABLE, "D3DRS_SCISSORTESTENABLE", TRUE, FALSE},
        {D3DRS_FILLMODE, "D3DRS_FILLMODE", D3DFILL_WIREFRAME, D3DFILL_SOLID},
        {D3DRS_POINTSIZE, "D3DRS_POINTSIZE", std::bit_cast<DWORD>(4.0f), std::bit_cast<DWORD>(1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        // Leaving the default twice, with a return to it in between, must still produce exactly
        // one report.
        EXPECT_EQ(Device()->SetRenderState(c.state, c.byDefault), D3D_OK);
        EXPECT_EQ(Device()->SetRenderState(c.state, c.value), D3D_OK);
        EXPECT_EQ(Device()->SetRenderState(c.state, c.byDefault), D3D_OK);
        EXPECT_EQ(Device()->SetRenderState(c.state, c.value), D3D_OK);
        const std::string said = ::testing::internal::GetCapturedStderr();
        DWORD back = 0;
        // The last value set must read back, although the device does not act on it.
        EXPECT_EQ(Device()->GetRenderState(c.state, &back), D3D_OK);
        EXPECT_EQ(back, c.value);
        std::size_t mentions = 0;
        // Counts every occurrence of the name by searching again one character past each match.
        for (std::size_t at = said.find(c.name); at != std::string::npos; at = said.find(c.name, at + 1)) {
            ++mentions;
        }
        EXPECT_EQ(mentions, 1u) << said;
    }
    const Cell cell = NextCell();
    // The quad is drawn while all four states hold their non-default values, and it must still
    // fill solid green.
    DrawQuad(static_cast<float>(cell.x + 2), static_cast<float>(cell.y + 2), static_cast<float>(cell.x + 14),
             static_cast<float>(cell.y + 14), 0xFF00FF00);
    // These states are reset by hand, because RestoreStates does not cover them.
    for (const Case& c : cases) {
        EXPECT_EQ(Device()->SetRenderState(c.state, c.byDefault), D3D_OK);
    }
    Capture();
    EXPECT_TRUE(Near(CellPixel(cell), Rgb{0, 255, 0}));
}

class DrawCalls : public D3D9Frame {
protected:
    // Makes a managed buffer of exactly the vertex bytes; a lock of offset 0 and size 0 covers the
    // whole buffer.
    VertexBufferPtr MakeVertices(const std::vector<TLVertex>& vertices, DWORD usage = D3DUSAGE_WRITEONLY)
    {
        IDirect3DVertexBuffer9* raw = nullptr;
        const UINT size = static_cast<UINT>(vertices.size() * sizeof(TLVertex));
        EXPECT_EQ(Device()->CreateVertexBuffer(size, usage, kTLVertexFVF, D3DPOOL_MANAGED, &raw, nullptr), D3D_OK);
        VertexBufferPtr buffer(raw);
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, vertices.data(), size);
        EXPECT_EQ(buffer->Unlock(), D3D_OK);
        return buffer;
    }
    // Same as MakeVertices, for 16-bit indices.
    IndexBufferPtr MakeIndices(const std::vector<WORD>& indices)
    {
        IDirect3DIndexBuffer9* raw = nullptr;
        const UINT size = static_cast<UINT>(indices.size() * sizeof(WORD));
        EXPECT_EQ(Device()->CreateIndexBuffer(size, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &raw, nullptr),
                  D3D_OK);
        IndexBufferPtr buffer(raw);
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, indices.data(), size);
        EXPECT_EQ(buffer->Unlock(), D3D_OK);
        return buffer;
    }
    // Corners of the inner 12x12 square, in the order top-left, top-right, bottom-right,
    // bottom-left. The triangles (0, 1, 3), (1, 2, 3) and the fan over all four are clockwise, so
    // the default CCW culling keeps them.
    static std::vector<TLVertex> Corners(const Cell& cell, DWORD color)
    {
        const float l = static_cast<float>(cell.x + 2), t = static_cast<float>(cell.y + 2);
        return {{l, t, 0, 1, color, 0, 0},
                {l + 12, t, 0, 1, color, 0, 0},
                {l + 12, t + 12, 0, 1, color, 0, 0},
                {l, t + 12, 0, 1, color, 0, 0}};
    }
};

TEST_F(DrawCalls, BufferDrawsIndexedDrawsWithBaseVertexFansAndLines)
{
    const Cell plain = NextCell();
    const Cell indexed = NextCell();
    const Cell fan = NextCell();
    const Cell lines = NextCell();
    // Buffer 1: a list of two triangles; buffer 2: padding, then the four corners of a cell.
    std::vector<TLVertex> list = Corners(plain, 0xFFFF8000);
    // Reorders the four corners into two triangles, TL-TR-BL and TR-BR-BL.
    list = {list[0], list[1], list[3], list[1], list[2], list[3]};
    VertexBufferPtr listBuffer = MakeVertices(list);
    // Five padding vertices, all at the origin, put the corners at positions 5..8, so the indexed
    // draw reaches them only with base vertex 5.
    std::vector<TLVertex> padded(5, TLVertex{0, 0, 0, 1, 0xFFFFFFFF, 0, 0});
    for (const TLVertex& v : Corners(indexed, 0xFF0080FF)) {
        padded.push_back(v);
    }
    VertexBufferPtr paddedBuffer = MakeVertices(padded);
    // The two leading 9s are skipped by start index 2. The remaining 0,1,3,1,2,3 plus base 5 read
    // vertices 5,6,8,6,7,8; a draw that ignored the base would use the degenerate padding
    // vertices.
    IndexBufferPtr indices = MakeIndices({9, 9, 0, 1, 3, 1, 2, 3});
    Device()->SetFVF(kTLVertexFVF);
    Device()->SetStreamSource(0, listBuffer.get(), 0, sizeof(TLVertex));
    ASSERT_EQ(Device()->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    Device()->SetStreamSource(0, paddedBuffer.get(), 0, sizeof(TLVertex));
    Device()->SetIndices(indices.get());
    // Start at index 2, indices relative to vertex 5.
    ASSERT_EQ(Device()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 5, 0, 4, 2, 2), D3D_OK);
    const std::vector<TLVertex> fanVertices = Corners(fan, 0xFF80FF00);
    // Four fan vertices make two triangles.
    ASSERT_EQ(Device()->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fanVertices.data(), sizeof(TLVertex)), D3D_OK);
    // A line along row 8 of its cell, from x 2 to 14.
    const float y = static_cast<float>(lines.y + 8);
    // The line lies on row 8 exactly, at a pixel centre, so row 8 is lit and row 6 must stay
    // background.
    const TLVertex line[2] = {{static_cast<float>(lines.x + 2), y, 0, 1, 0xFFFFFFFF, 0, 0},
                              {static_cast<float>(lines.x + 14), y, 0, 1, 0xFFFFFFFF, 0, 0}};
    ASSERT_EQ(Device()->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(TLVertex)), D3D_OK);
    Capture();
    // 0xFFFF8000 unpacks to (255, 128, 0); the other expected colours come from their ARGB values
    // in the same way.
    EXPECT_TRUE(Near(CellPixel(plain), Rgb{255, 128, 0}));
    EXPECT_TRUE(Near(CellPixel(indexed), Rgb{0, 128, 255}));
    EXPECT_TRUE(Near(CellPixel(fan), Rgb{128, 255, 0}));
    EXPECT_TRUE(Near(Pixel(lines.x + 8, lines.y + 8), Rgb{255, 255, 255}));
    EXPECT_TRUE(Near(Pixel(lines.x + 8, lines.y + 6), ToRgb(FromArgb(kBackground))));
}

TEST_F(DrawCalls, UserMemoryDrawsKeepStreamAndIndexBindings)
{
    const Cell before = NextCell();
    const Cell after = NextCell();
    std::vector<TLVertex> corners = Corners(after, 0xFFFFFFFF);
    // Reordered to TL, TR, BL, BR for the triangle strip drawn later.
    VertexBufferPtr buffer = MakeVertices({corners[0], corners[1], corners[3], corners[2]});
    IndexBufferPtr indices = MakeIndices({0, 1, 2, 3});
    Device()->SetFVF(kTLVertexFVF);
    Device()->SetStreamSource(0, buffer.get(), 0, sizeof(TLVertex));
    Device()->SetIndices(indices.get());
    // Grey 0x404040 under the whole inner square; the UP triangle drawn next must cover it with
    // 0x808080 at the probe.
    FillCell(before, 0xFF404040);
    const WORD upIndices[3] = {0, 1, 2};
    const std::vector<TLVertex> tri = Corners(before, 0xFF808080);
    ASSERT_EQ(Device()->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, upIndices, D3DFMT_INDEX16, tri.data(),
                                               sizeof(TLVertex)),
              D3D_OK);
    IDirect3DVertexBuffer9* bound = nullptr;
    // Only the returned buffer and stride are compared below.
    UINT offset = 1;
    UINT stride = 0;
    ASSERT_EQ(Device()->GetStreamSource(0, &bound, &offset, &stride), D3D_OK);
    EXPECT_EQ(bound, buffer.get());
    EXPECT_EQ(stride, sizeof(TLVertex));
    // GetStreamSource adds a reference to the returned buffer, and that reference is released
    // here.
    if (bound != nullptr) {
        bound->Release();
    }
    // No new binding: the kept buffer and indices draw the second cell.
    ASSERT_EQ(Device()->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 4, 0, 2), D3D_OK);
    Capture();
    EXPECT_TRUE(Near(Pixel(before.x + 4, before.y + 4), Rgb{0x80, 0x80, 0x80}));
    EXPECT_TRUE(Near(CellPixel(after), Rgb{255, 255, 255}));
}

TEST_F(DrawCalls, IndexedDrawsPastTheBoundVerticesAreRefusedAndSaidOnce)
{
    const Cell cell = NextCell();
    std::vector<TLVertex> corners = Corners(cell, 0xFFFF00FF);
    VertexBufferPtr buffer = MakeVertices({corners[0], corners[1], corners[3], corners[2]});
    // A strip of the four corners, then the same with a last index one past the buffer.
    IndexBufferPtr indices = MakeIndices({0, 1, 2, 3, 0, 1, 2, 4});
    Device()->SetFVF(kTLVertexFVF);
    Device()->SetStreamSource(0, buffer.get(), 0, sizeof(TLVertex));
    Device()->SetIndices(indices.get());
    struct Case {
        const char* name;
        INT base;
        UINT start;
        UINT triangles;
    };
    // Strip draws of 2 triangles read 4 indices. Start 4 reads 0,1,2,4, and 4 is past the 4
    // vertices. Base 1 turns index 3 into 4, and base -1 turns index 0 into -1. Start 6 needs
    // entries 6..9 of 8.
    const Case refused[] = {
        {"index 4 of 4 vertices", 0, 4, 2},
        {"base moves index 3 past", 1, 0, 2},
        {"base below vertex 0", -1, 0, 2},
        {"indices past the index buffer", 0, 6, 2},
    };
    ::testing::internal::CaptureStderr();
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Device()->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, c.base, 0, 4, c.start, c.triangles),
                  D3DERR_INVALIDCALL);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Four refusals must produce exactly one line.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("indexed draw refused"), std::string::npos) << said;
    Capture();
    // The refused draws must leave the cell untouched.
    EXPECT_TRUE(Near(CellPixel(cell), ToRgb(FromArgb(kBackground))));
    // The same buffers within their bounds still draw.
    ASSERT_EQ(Device()->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 4, 0, 2), D3D_OK);
    Capture();
    // The same buffers, within their bounds, still draw.
    EXPECT_TRUE(Near(CellPixel(cell), Rgb{255, 0, 255}));
}

} // namespace
