/*
 * Checks the engine's text line (CText2D_s) and text block (CText2D) classes end to end, with the
 * engine's device globals pointed at a RecordingDevice and glyphs taken from the GDI font DC the
 * engine uses. Each test sets text, then reads the results back from the device: tile textures
 * through ReadTile, vertex colours and positions through LockQuads, and calls, states and failures
 * from the recorded call list. ExpectedPixels builds the reference tile image on its own from the
 * glyph bitmaps, so pixel checks do not depend on the engine's painting code. SetUp must run
 * before any SetText and TearDown undoes it in reverse order, so one test's fonts and cached
 * device state never reach the next.
 */
#include "QuorGameEngine/Text2D.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "d3d9/RecordingDevice.h"
#include "gdi/Gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace QuorGameEngine;

// FIXED values are {fraction, whole}, so {0, 1} is 1.0; this identity matrix makes
// GetGlyphOutlineA return glyphs unscaled and unrotated.
constexpr MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
constexpr DWORD kWhite = 0xFFFFFFFF;

// LockQuads copies raw bytes into this struct, so its field order and size must match the
// pretransformed vertices the lines write: position with rhw, diffuse colour, one texture
// coordinate.
struct Vertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};

// Copies the first quads x 4 vertices of the buffer; the buffer must hold at least that many.
std::vector<Vertex> LockQuads(IDirect3DVertexBuffer9* buffer, int quads)
{
    std::vector<Vertex> out(static_cast<std::size_t>(quads) * 4);
    void* data = nullptr;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    std::memcpy(out.data(), data, out.size() * sizeof(Vertex));
    buffer->Unlock();
    return out;
}

// The engine's device globals point at a recording device for the test's life.
class Text2DTest : public ::testing::Test {
protected:
    // The globals are set before the font system starts, and Clear drops any state cached by an
    // earlier test so no bind or state call gets skipped here.
    void SetUp() override
    {
        g_pDirect3DDevice = &device_;
        g_Device.SetD3DDevice(&device_);
        g_Device.Clear();
        // InitializeFontSystem reports success as 1.
        ASSERT_EQ(InitializeFontSystem(), 1);
        // Many checks below depend on this font's height of 16: tile heights, line rectangles and
        // the line pitch.
        font_ = GetFont("Arial", 16);
        ASSERT_NE(font_, nullptr);
    }
    // Undoes SetUp in reverse order so no global is left pointing at this fixture's device after
    // it is destroyed.
    void TearDown() override
    {
        UninitializeFontSystem();
        g_Device.Clear();
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
    }

    // Measures with the same DC the engine paints with; the font is selected first because the
    // DC's selection is shared state.
    int Width(const std::string& text) const
    {
        SelectObject(g_hFontDC, font_->font);
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32A(g_hFontDC, text.data(), static_cast<int>(text.size()), &size));
        return size.cx;
    }
    // Stays 0 if GetCharWidthA fails, and TextOfWidth skips such characters.
    int CharWidth(char c) const
    {
        SelectObject(g_hFontDC, font_->font);
        int w = 0;
        GetCharWidthA(g_hFontDC, static_cast<unsigned char>(c), static_cast<unsigned char>(c), &w);
        return w;
    }
    // A text of exactly the wanted width, from two characters' advances.
    std::string TextOfWidth(int wanted) const
    {
        // The array also holds the terminating NUL, which the loops below skip.
        const char pool[] = "WMmwHnoai.l ";
        for (char a : pool) {
            for (char b : pool) {
                const int wa = CharWidth(a);
                const int wb = CharWidth(b);
                if (a == 0 || b == 0 || wa <= 0 || wb <= 0)
                    continue;
                // Looks for n copies of a followed by m copies of b summing to the wanted width;
                // e.g. with advances 10 and 4 and a wanted 100, n = 0 already fits as 25 copies of
                // b.
                for (int n = 0; n * wa <= wanted; ++n) {
                    // A text made only of spaces is refused, because the tests need visible
                    // glyphs.
                    if ((wanted - n * wa) % wb == 0 && (n > 0 || b != ' '))
                        return std::string(static_cast<std::size_t>(n), a) +
                               std::string(static_cast<std::size_t>((wanted - n * wa) / wb), b);
                }
            }
        }
        // No pair fits: callers catch this through their ASSERT on Width.
        return {};
    }

    // Copies row by row because the locked pitch can be wider than the 2 bytes per pixel of the
    // tile's texture width.
    static std::vector<std::uint16_t> ReadTile(const sText2DTile& tile)
    {
        std::vector<std::uint16_t> pixels(static_cast<std::size_t>(tile.textureWidth * tile.textureHeight));
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(tile.texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (int y = 0; y < tile.textureHeight; ++y)
            std::memcpy(&pixels[static_cast<std::size_t>(y * tile.textureWidth)],
                        static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                        static_cast<std::size_t>(tile.textureWidth) * 2);
        tile.texture->UnlockRect(0);
        return pixels;
    }

    // The colour of the first quad a line draws, read back from the buffer it binds.
    DWORD LineColour(const CText2D_s& line)
    {
        // Clearing first lets Last find only the bind made by this render.
        device_.ClearCalls();
        const_cast<CText2D_s&>(line).Render(0, 0);
        const RecordedCall* bind = device_.Last(D3DCall::SetStreamSource);
        if (bind == nullptr) {
            // The cache skipped the bind: the buffer is still the one bound before.
            g_Device.Clear();
            const_cast<CText2D_s&>(line).Render(0, 0);
            bind = device_.Last(D3DCall::SetStreamSource);
        }
        EXPECT_NE(bind, nullptr);
        if (bind == nullptr)
            return 0;
        // The recorded call keeps the bound buffer in object; only the first vertex's colour is
        // read.
        auto* buffer = static_cast<IDirect3DVertexBuffer9*>(const_cast<void*>(bind->object));
        return LockQuads(buffer, 1)[0].colour;
    }

    // Owned by the fixture; the engine globals point at it only between SetUp and TearDown.
    RecordingDevice device_;
    sFont* font_ = nullptr;
};

// The pixels a short text must have, built here from the glyph bitmaps alone: white glyph
// bits at pen + origin, and every empty pixel touching one takes the outline colour.
std::vector<std::uint16_t> ExpectedPixels(sFont* font, const std::string& text, int width, int height,
                                          std::uint16_t outline)
{
    // First pass: glyph bits only, in white.
    std::vector<std::uint16_t> px(static_cast<std::size_t>(width * height), 0);
    SelectObject(g_hFontDC, font->font);
    int pen = 0;
    for (unsigned char c : text) {
        GLYPHMETRICS gm{};
        // With a zero-size buffer GetGlyphOutlineA fills gm and returns the bitmap size, which
        // sizes the second call.
        const DWORD size = GetGlyphOutlineA(g_hFontDC, c, GGO_BITMAP, &gm, 0, nullptr, &kIdentity);
        std::vector<std::uint8_t> bits(size);
        if (size > 0)
            GetGlyphOutlineA(g_hFontDC, c, GGO_BITMAP, &gm, size, bits.data(), &kIdentity);
        // GGO_BITMAP rows are padded to whole DWORDs: a black box 40 pixels wide takes (40 + 31) /
        // 32 x 4 = 8 bytes a row.
        const unsigned stride = (gm.gmBlackBoxX + 31) / 32 * 4;
        for (unsigned r = 0; size > 0 && r < gm.gmBlackBoxY; ++r) {
            for (unsigned j = 0; j < gm.gmBlackBoxX; ++j) {
                // The most significant bit of each byte is the leftmost pixel.
                if ((bits[r * stride + j / 8] & (0x80 >> (j % 8))) == 0)
                    continue;
                const int x = pen + gm.gmptGlyphOrigin.x + static_cast<int>(j);
                // The glyph origin's y is measured up from the baseline, so the row is the ascent
                // minus that y plus the bitmap row.
                const int y = font->metrics.tmAscent - gm.gmptGlyphOrigin.y + static_cast<int>(r);
                // Pixels outside the tile are dropped, as the engine drops them.
                if (x >= 0 && x < width && y >= 0 && y < height)
                    px[static_cast<std::size_t>(y * width + x)] = 0xFFFF;
            }
        }
        // The pen moves even for glyphs without bits, such as spaces.
        pen += gm.gmCellIncX;
    }
    std::vector<std::uint16_t> out = px;
    // Second pass reads px, the glyph-only image, so outline pixels never seed further outline,
    // even when the outline colour equals the glyph white.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (px[static_cast<std::size_t>(y * width + x)] != 0)
                continue;
            bool touches = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx >= 0 && nx < width && ny >= 0 && ny < height &&
                        px[static_cast<std::size_t>(ny * width + nx)] == 0xFFFF)
                        touches = true;
                }
            if (touches)
                out[static_cast<std::size_t>(y * width + x)] = outline;
        }
    }
    return out;
}

TEST_F(Text2DTest, AShortTextIsPaintedWhiteWithAnOutlineIntoItsTile)
{
    CText2D_s line;
    const std::string text = "Hi, Quor";
    ASSERT_EQ(line.SetText(10, 20, text.c_str(), font_, kWhite, 0), 1);
    const int cx = Width(text);
    // The rectangle spans the measured width and the 16-pixel font height; GetSize reports one
    // more than each span.
    EXPECT_EQ(line.GetLineRect(), (sRect{10, 20, 10 + cx, 20 + 16}));
    EXPECT_EQ(line.GetSize(), (sSize{cx + 1, 17}));
    ASSERT_EQ(line.GetTiles().size(), 1u);
    const sText2DTile& tile = line.GetTiles()[0];
    EXPECT_EQ(tile.usedWidth, cx);
    EXPECT_EQ(tile.usedHeight, 16);
    const auto pixels = ReadTile(tile);
    // 0x8000 is the outline colour for outline byte 0.
    const auto expected = ExpectedPixels(font_, text, tile.textureWidth, tile.textureHeight, 0x8000);
    EXPECT_EQ(pixels, expected);
    // These lower bounds make sure the comparison is not passing on two nearly empty images.
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), 0xFFFF), 20);
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), 0x8000), 20);

    // Outline byte 31 makes white outlines: they must not spread over the tile.
    CText2D_s bright;
    // Outline byte 31 gives 0x8000 | 31 x 0x421 = 0xFFFF, the same value as glyph pixels.
    ASSERT_EQ(bright.SetText(0, 0, text.c_str(), font_, kWhite, 31), 1);
    EXPECT_EQ(bright.GetOutlineColor(), 0xFFFF);
    const auto brightPixels = ReadTile(bright.GetTiles()[0]);
    const auto zeros = std::count(brightPixels.begin(), brightPixels.end(), 0);
    // Equal counts of empty pixels show the white outline was laid around the glyphs once and not
    // grown again from itself.
    EXPECT_EQ(zeros, std::count(expected.begin(), expected.end(), 0));
}

TEST_F(Text2DTest, TilesAreKeptForAShorterTextAndOnlyTheNeededOnesDrawn)
{
    // 700 pixels plan as tiles of 256, 256 and 188.
    const std::string wide = TextOfWidth(700);
    ASSERT_EQ(Width(wide), 700) << "no text of 700 pixels found";
    CText2D_s line;
    ASSERT_EQ(line.SetText(0, 0, wide.c_str(), font_, kWhite, 0), 1);
    ASSERT_EQ(line.GetTiles().size(), 3u);
    const int requested[] = {256, 256, 188};
    std::vector<const IDirect3DTexture9*> textures;
    for (int i = 0; i < 3; ++i) {
        const sText2DTile& t = line.GetTiles()[static_cast<std::size_t>(i)];
        EXPECT_EQ(t.x, 256 * i);
        EXPECT_EQ(t.y, 0);
        EXPECT_EQ(t.usedHeight, 16);
        // The last texture is as wide as the plan asks, 188, not a full 256.
        EXPECT_EQ(t.textureWidth, requested[i]);
        textures.push_back(t.texture.get());
    }
    EXPECT_EQ(line.GetTiles()[2].usedWidth, 188);
    EXPECT_EQ(line.GetQuadCount(), 3);
    EXPECT_EQ(device_.Count(D3DCall::CreateTexture), 3u);

    const std::string narrow = TextOfWidth(100);
    ASSERT_EQ(Width(narrow), 100);
    // A narrower text keeps all three textures, with no new CreateTexture, and draws only the one
    // quad it needs.
    ASSERT_EQ(line.SetText(0, 0, narrow.c_str(), font_, kWhite, 0), 1);
    ASSERT_EQ(line.GetTiles().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(line.GetTiles()[static_cast<std::size_t>(i)].texture.get(), textures[static_cast<std::size_t>(i)]);
    EXPECT_EQ(device_.Count(D3DCall::CreateTexture), 3u);
    EXPECT_EQ(line.GetQuadCount(), 1);
    EXPECT_EQ(line.GetTiles()[0].usedWidth, 100);

    // A taller font needs taller tiles even though the row of three is wide enough.
    sFont* tall = GetFont("Arial", 30);
    ASSERT_NE(tall, nullptr);
    // A 30-pixel font no longer fits the 16-pixel tiles, so the tiles are replaced by one tile of
    // height 30.
    ASSERT_EQ(line.SetText(0, 0, "tall", tall, kWhite, 0), 1);
    ASSERT_EQ(line.GetTiles().size(), 1u);
    EXPECT_EQ(line.GetTiles()[0].textureHeight, 30);
}

TEST_F(Text2DTest, ALineWiderThanFourTilesIsClippedToFour)
{
    const std::string text = TextOfWidth(1100);
    ASSERT_EQ(Width(text), 1100);
    CText2D_s line;
    // 1100 pixels exceed four tiles of 256; the tiles hold only the first 1024 pixels.
    ASSERT_EQ(line.SetText(0, 0, text.c_str(), font_, kWhite, 0), 1);
    ASSERT_EQ(line.GetTiles().size(), 4u);
    for (const sText2DTile& t : line.GetTiles()) {
        EXPECT_EQ(t.textureWidth, 256);
        EXPECT_LE(t.usedWidth, 256);
    }
    EXPECT_EQ(line.GetQuadCount(), 4);
    // The line rectangle still reports the full measured width.
    EXPECT_EQ(line.GetLineRect().right, 1100);
    // The same text again keeps the four tiles.
    ASSERT_EQ(line.SetText(0, 0, (text + ".").c_str(), font_, kWhite, 0), 1);
    // No fifth texture and no new ones: the longer text also fits the kept four tiles.
    EXPECT_EQ(device_.Count(D3DCall::CreateTexture), 4u);
}

TEST_F(Text2DTest, UnchangedTextNullFontAndEmptyText)
{
    CText2D_s line;
    // Without a font SetText fails with 0 and the line stays empty.
    EXPECT_EQ(line.SetText(0, 0, "abc", nullptr, kWhite, 0), 0);
    EXPECT_EQ(line.GetTiles().size(), 0u);
    EXPECT_EQ(line.IsEmpty(), 1);

    ASSERT_EQ(line.SetText(5, 5, "abc", font_, kWhite, 0), 1);
    device_.ClearCalls();
    // The same text, font and colour: nothing is done, the line stays where it was.
    EXPECT_EQ(line.SetText(50, 50, "abc", font_, kWhite, 0), 0);
    // Not even a texture lock or a state call reaches the device.
    EXPECT_TRUE(device_.Calls().empty());
    EXPECT_EQ(line.GetLineRect().left, 5);
    // A new colour renders again.
    EXPECT_EQ(line.SetText(50, 50, "abc", font_, 0xFF00FF00, 0), 1);
    EXPECT_EQ(line.GetLineRect().left, 50);
    // An emptied line draws nothing.
    EXPECT_EQ(line.SetText(50, 50, "", font_, 0xFF00FF00, 0), 0);
    // Emptied, the line reports 0 quads, and Render below issues no draw.
    EXPECT_EQ(line.GetQuadCount(), 0);
    device_.ClearCalls();
    line.Render(0, 0);
    EXPECT_EQ(device_.Count(D3DCall::DrawPrimitive), 0u);
}

TEST_F(Text2DTest, TextureFailureLeavesNoTiles)
{
    CText2D_s line;
    device_.SetFailing(D3DCall::CreateTexture, true);
    // A failed texture leaves the line with no tiles and no quads, and SetText reports 0.
    EXPECT_EQ(line.SetText(0, 0, "abc", font_, kWhite, 0), 0);
    EXPECT_TRUE(line.GetTiles().empty());
    EXPECT_EQ(line.GetQuadCount(), 0);
    device_.SetFailing(D3DCall::CreateTexture, false);
}

TEST_F(Text2DTest, RenderDrawsOneStripPerTileWithTheTextStates)
{
    CText2D_s line;
    // 300 pixels need two tiles, 256 and 44.
    ASSERT_EQ(line.SetText(0, 0, TextOfWidth(300).c_str(), font_, kWhite, 0), 1);
    ASSERT_EQ(line.GetQuadCount(), 2);
    device_.ClearCalls();
    line.Render(0, 0);
    EXPECT_EQ(device_.Count(D3DCall::DrawPrimitive), 2u);
    const RecordedCall* draw = device_.Last(D3DCall::DrawPrimitive);
    ASSERT_NE(draw, nullptr);
    // Each tile is a two-triangle strip; the last draw starts at vertex 4, the second quad.
    EXPECT_EQ(draw->args[0], static_cast<DWORD>(D3DPT_TRIANGLESTRIP));
    EXPECT_EQ(draw->args[1], 4u);
    EXPECT_EQ(draw->args[2], 2u);
    EXPECT_EQ(device_.Count(D3DCall::SetTexture), 2u);
    DWORD value = 0;
    // Read back after Render: alpha blending off, z writes on, point magnification filter.
    device_.GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, 0u);
    device_.GetRenderState(D3DRS_ZWRITEENABLE, &value);
    EXPECT_EQ(value, 1u);
    device_.GetSamplerState(0, D3DSAMP_MAGFILTER, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
}

TEST_F(Text2DTest, QuadsSitOnTheLineAndFollowAMovingParent)
{
    CText2D_s line;
    // Half-alpha red, to check the colour is written to the vertices unchanged.
    ASSERT_EQ(line.SetText(10, 20, "abc", font_, 0x80FF0000, 0), 1);
    line.Render(0, 0);
    const RecordedCall* bind = device_.Last(D3DCall::SetStreamSource);
    ASSERT_NE(bind, nullptr);
    auto* buffer = static_cast<IDirect3DVertexBuffer9*>(const_cast<void*>(bind->object));
    const sText2DTile& tile = line.GetTiles()[0];
    // The right texture coordinate covers only the used part of the texture: usedWidth /
    // textureWidth.
    const float u = static_cast<float>(tile.usedWidth) / static_cast<float>(tile.textureWidth);
    std::vector<Vertex> v = LockQuads(buffer, 1);
    // left-bottom, left-top, right-bottom, right-top; corners moved by half a pixel.
    EXPECT_FLOAT_EQ(v[0].x, 9.5f);
    EXPECT_FLOAT_EQ(v[0].y, 19.5f + 16.0f);
    EXPECT_FLOAT_EQ(v[1].y, 19.5f);
    EXPECT_FLOAT_EQ(v[2].x, 9.5f + static_cast<float>(tile.usedWidth));
    EXPECT_FLOAT_EQ(v[2].u, u);
    EXPECT_FLOAT_EQ(v[3].v, 0.0f);
    EXPECT_FLOAT_EQ(v[0].v, 1.0f);
    EXPECT_EQ(v[1].colour, 0x80FF0000u);
    EXPECT_FLOAT_EQ(v[1].rhw, 1.0f);

    // The parent's top-left is added to the line's place: 100 + 10 - 0.5 = 109.5.
    sRect parent{100, 200, 300, 240};
    line.SetParentRect(&parent);
    line.Render(0, 0);
    v = LockQuads(buffer, 1);
    EXPECT_FLOAT_EQ(v[1].x, 109.5f);
    EXPECT_FLOAT_EQ(v[1].y, 219.5f);
    // Moving the parent without a new SetText moves the quads at the next Render: 150 + 10 - 0.5 =
    // 159.5.
    parent.left = 150;
    parent.top = 250;
    line.Render(0, 0);
    v = LockQuads(buffer, 1);
    EXPECT_FLOAT_EQ(v[1].x, 159.5f);
    EXPECT_FLOAT_EQ(v[1].y, 269.5f);
}

TEST_F(Text2DTest, RectangleFormAlignsTheLineInItsRectangle)
{
    const std::string text = "Item";
    // The line's extent is its measured width plus 1, and the font height 16 plus 1.
    const int w = Width(text) + 1;
    const int h = 17;
    sRect rect{0, 0, 199, 29};
    struct Case {
        DWORD alignment;
        int x;
        int y;
    };
    // Centred both ways, right and bottom, left and top, and code 0 at the rectangle's corner.
    const Case cases[] = {
        {0xF00F00, (199 - w + 1) / 2, (29 - h + 1) / 2},
        {0x0F00F0, 199 - w + 1, 29 - h + 1},
        {0x00F00F, 0, 0},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        CText2D_s line;
        ASSERT_EQ(line.SetText(&rect, c.alignment, text.c_str(), font_, kWhite, 0), 1);
        EXPECT_EQ(line.GetLineRect(), (sRect{c.x, c.y, c.x + w, c.y + h}));
        // As in the position form, GetSize reports one more than the rectangle's spans.
        EXPECT_EQ(line.GetSize(), (sSize{w + 1, h + 1}));
    }
    // Without an alignment code a rectangle away from the origin places the line at its corner.
    sRect away{40, 50, 239, 79};
    CText2D_s line;
    ASSERT_EQ(line.SetText(&away, 0, text.c_str(), font_, kWhite, 0), 1);
    EXPECT_EQ(line.GetLineRect().left, 40);
    EXPECT_EQ(line.GetLineRect().top, 50);
}

TEST_F(Text2DTest, BlockSplitsTheConfirmationIntoThreeLinesAtTheLinePitch)
{
    CText2D block;
    sRect rect{0, 0, 299, 99};
    ASSERT_EQ(block.SetText(&rect, 0xF00F00, "Buy? |Item: Sword|Price: 1,000 Jeon", font_, kWhite, 0), 1);
    ASSERT_EQ(block.GetLineNum(), 3u);
    EXPECT_STREQ(block.GetLineText(0), "Buy? ");
    EXPECT_STREQ(block.GetLineText(2), "Price: 1,000 Jeon");
    // Line pitch: the 16-pixel font height plus 1, plus 3 pixels between lines.
    const int pitch = 16 + 1 + 3;
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(block.GetLine(i).GetLineRect().top - block.GetLine(0).GetLineRect().top, pitch * i) << i;
    EXPECT_EQ(block.GetSize(), block.GetLine(0).GetSize());
    EXPECT_EQ(block.GetSize(16), (sSize{}));
    EXPECT_EQ(block.GetSize(-1), (sSize{}));

    // The position form has the same pitch.
    CText2D at;
    // The position form with a colour count of 0: every line takes the main colour.
    ASSERT_EQ(at.SetText(5, 7, "one|two|three", font_, kWhite, 0, 0), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at.GetLine(i).GetLineRect().top, 7 + pitch * i) << i;
}

TEST_F(Text2DTest, PositionFormColoursPerLine)
{
    const DWORD a = 0xFF0000FF;
    const DWORD b = 0xFF00FF00;
    CText2D none;
    none.SetText(0, 0, "l0|l1|l2|l3", font_, kWhite, 0, 0);
    CText2D one;
    // The count says how many extra colours follow.
    one.SetText(0, 0, "l0|l1|l2|l3", font_, kWhite, 0, 1, a);
    CText2D two;
    two.SetText(0, 0, "l0|l1|l2|l3", font_, kWhite, 0, 2, a, b);
    auto colourOf = [&](const CText2D& block, int line) { return LineColour(block.GetLine(line)); };
    const DWORD noneExpected[] = {kWhite, kWhite, kWhite, kWhite};
    const DWORD oneExpected[] = {kWhite, a, a, a};
    const DWORD twoExpected[] = {kWhite, a, b, b};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(colourOf(none, i), noneExpected[i]) << i;
        EXPECT_EQ(colourOf(one, i), oneExpected[i]) << i;
        EXPECT_EQ(colourOf(two, i), twoExpected[i]) << i;
    }
}

TEST_F(Text2DTest, BlockGuardsOverlongTexts)
{
    std::string seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen += (i ? "|" : "") + std::string(1, static_cast<char>('a' + i));
    CText2D block;
    sRect rect{0, 0, 399, 399};
    ASSERT_EQ(block.SetText(&rect, 0, seventeen.c_str(), font_, kWhite, 0), 1);
    EXPECT_EQ(block.GetLineNum(), 16u);
    EXPECT_STREQ(block.GetLineText(15), "p");

    ASSERT_EQ(block.SetText(&rect, 0, (std::string(70, 'x') + "|end").c_str(), font_, kWhite, 0), 1);
    // Lines are cut to 63 bytes.
    EXPECT_EQ(std::strlen(block.GetLineText(0)), 63u);
    EXPECT_EQ(block.GetLineNum(), 2u);
}

TEST_F(Text2DTest, RectangleFormLaysOutTheLinesAfterAnUnchangedOne)
{
    CText2D block;
    sRect rect{0, 0, 299, 99};
    ASSERT_EQ(block.SetText(&rect, 0, "same|first", font_, kWhite, 0), 1);
    const sRect firstLine0 = block.GetLine(0).GetLineRect();
    const sRect firstLine1 = block.GetLine(1).GetLineRect();
    // Line 0 is unchanged, line 1 changes: line 1 is rendered anew at the same place.
    ASSERT_EQ(block.SetText(&rect, 0, "same|second, longer", font_, kWhite, 0), 1);
    EXPECT_EQ(block.GetLine(0).GetLineRect(), firstLine0);
    EXPECT_EQ(block.GetLine(1).GetLineRect().top, firstLine1.top);
    // The new line's extent is its measured width plus 1, so it was measured and laid out again.
    EXPECT_EQ(block.GetLine(1).GetLineRect().right - block.GetLine(1).GetLineRect().left, Width("second, longer") + 1);
    // A block whose lines are all unchanged stays as it was.
    ASSERT_EQ(block.SetText(&rect, 0, "same|second, longer", font_, kWhite, 0), 1);
    EXPECT_EQ(block.GetLine(1).GetLineRect().top, firstLine1.top);
}

TEST_F(Text2DTest, AlignmentValuesOverrideTheArgumentPerLine)
{
    CText2D block;
    DWORD values[2] = {0x0F0, 0};
    // A count of 17, more than the block's 16 lines, is refused and leaves the block without
    // per-line values.
    EXPECT_EQ(block.SetAlign(values, 17), 0);
    EXPECT_EQ(block.GetAlign(), 0u);
    ASSERT_EQ(block.SetAlign(values, 2), 1);
    // GetAlign then reports 1 while per-line values are in use.
    EXPECT_EQ(block.GetAlign(), 1u);
    sRect rect{0, 0, 199, 19};
    ASSERT_EQ(block.SetText(&rect, 0xF00, "right|left", font_, kWhite, 0), 1);
    EXPECT_EQ(block.GetLine(0).GetLineRect().left, 199 - (Width("right") + 1) + 1);
    // Line 1 takes its own value 0, not the argument: the rectangle's left.
    EXPECT_EQ(block.GetLine(1).GetLineRect().left, 0);
}

TEST_F(Text2DTest, ClearAndReleaseOfABlock)
{
    CText2D block;
    ASSERT_EQ(block.SetText(0, 0, "a|b", font_, kWhite, 0, 0), 1);
    // Release drops each line's vertex buffer and tiles, so Render draws nothing.
    block.Release();
    EXPECT_FALSE(block.GetLine(0).HasVertexBuffer());
    EXPECT_TRUE(block.GetLine(0).GetTiles().empty());
    device_.ClearCalls();
    block.Render(0, 0);
    EXPECT_EQ(device_.Count(D3DCall::DrawPrimitive), 0u);
    // Clear returns 1 and empties the block, after which a new SetText draws again.
    ASSERT_EQ(block.Clear(), 1);
    EXPECT_EQ(block.GetLineNum(), 0u);
    ASSERT_EQ(block.SetText(0, 0, "a|b", font_, kWhite, 0, 0), 1);
    EXPECT_EQ(block.GetLineNum(), 2u);
    // Cleared, the block draws again.
    device_.ClearCalls();
    block.Render(0, 0);
    EXPECT_EQ(device_.Count(D3DCall::DrawPrimitive), 2u);
}

TEST_F(Text2DTest, VertexBuffersAreMadeForLinesThatHoldTextAndKeptAcrossClear)
{
    sRect place{10, 10, 109, 29};
    sRect box{0, 0, 99, 19};
    CText2D block;
    EXPECT_EQ(device_.Count(D3DCall::CreateVertexBuffer), 0u);
    // A control sets its text: clear, parent, rectangle form. One line, one buffer.
    ASSERT_EQ(block.Clear(), 1);
    block.SetParentRect(&place);
    ASSERT_EQ(block.SetText(&box, 0xF00F00, "first", font_, kWhite, 0), 1);
    EXPECT_EQ(device_.Count(D3DCall::CreateVertexBuffer), 1u);
    EXPECT_TRUE(block.GetLine(0).HasVertexBuffer());
    EXPECT_FALSE(block.GetLine(1).HasVertexBuffer());
    // A new text through Clear reuses the buffer and draws the new colour.
    ASSERT_EQ(block.Clear(), 1);
    block.SetParentRect(&place);
    ASSERT_EQ(block.SetText(&box, 0xF00F00, "second", font_, 0xFF123456, 0), 1);
    EXPECT_EQ(device_.Count(D3DCall::CreateVertexBuffer), 1u);
    // The kept buffer holds the new colour, so it was refilled, not left stale.
    EXPECT_EQ(LineColour(block.GetLine(0)), 0xFF123456u);
    // A second line takes a buffer of its own (counted from here: reading the colour cleared the calls).
    device_.ClearCalls();
    ASSERT_EQ(block.SetText(&box, 0xF00F00, "second|third", font_, 0xFF123456, 0), 1);
    EXPECT_EQ(device_.Count(D3DCall::CreateVertexBuffer), 1u);
    // Released lines make none until the next Clear.
    block.Release();
    ASSERT_EQ(block.SetText(&box, 0xF00F00, "fourth", font_, kWhite, 0), 1);
    // After Release the line renders without making a buffer.
    EXPECT_EQ(device_.Count(D3DCall::CreateVertexBuffer), 1u);
    EXPECT_FALSE(block.GetLine(0).HasVertexBuffer());
    ASSERT_EQ(block.Clear(), 1);
    ASSERT_EQ(block.SetText(&box, 0xF00F00, "fifth", font_, kWhite, 0), 1);
    // Counted from the ClearCalls above: the third line's buffer, then this one after Clear.
    EXPECT_EQ(device_.Count(D3DCall::CreateVertexBuffer), 2u);
    // No text, no tiles: no buffer.
    CText2D_s line;
    device_.SetFailing(D3DCall::CreateTexture, true);
    // The texture fails, so the line has no tiles; then the text is emptied.
    EXPECT_EQ(line.SetText(0, 0, "abc", font_, kWhite, 0), 0);
    device_.SetFailing(D3DCall::CreateTexture, false);
    EXPECT_EQ(line.SetText(0, 0, "", font_, kWhite, 0), 0);
    EXPECT_FALSE(line.HasVertexBuffer());
    EXPECT_EQ(device_.Count(D3DCall::CreateVertexBuffer), 2u);
}

TEST_F(Text2DTest, PositionFormTakesThirtyTwoBitColoursAndAnUnchangedCallRendersNothing)
{
    // 0xFFFFFFFE stays distinct from white, so full 32-bit colours must be written unchanged.
    const DWORD colours[3] = {0xFF0000FF, 0x80FF8000, 0xFFFFFFFE};
    CText2D block;
    ASSERT_EQ(block.SetText(4, 6, "l0|l1|l2|l3", font_, kWhite, 0, 3, colours[0], colours[1], colours[2]), 1);
    const DWORD expected[] = {kWhite, colours[0], colours[1], colours[2]};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(LineColour(block.GetLine(i)), expected[i]) << i;
    // The same call again finds every line unchanged: nothing reaches the device.
    device_.ClearCalls();
    // The block form reports 1 even when every line is unchanged, unlike the single line's 0.
    ASSERT_EQ(block.SetText(4, 6, "l0|l1|l2|l3", font_, kWhite, 0, 3, colours[0], colours[1], colours[2]), 1);
    EXPECT_TRUE(device_.Calls().empty());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(block.GetLine(i).GetLineRect().left, 4) << i;
}

} // namespace
