/*
 * Tests the GDI font layer against fonts that fontconfig resolves. ScopedDc and ScopedFont own a
 * memory context and a font for each test, and the font must be selected into the context before
 * any metric or glyph query. ReadGlyph asks GetGlyphOutlineA for a glyph's size and metrics first
 * and then for its bitmap, and Bit reads that bitmap row by row. The tests compare these bitmaps
 * and metrics with character widths, text extents and the baseline, and cover double-byte text and
 * refused calls. The last tests check that the same glyphs give the same bytes, including in a
 * child process started with another FreeType setting.
 */
#include "gdi/Gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// Each FIXED is {fract, value}, so eM11 and eM22 are 1.0 and the others 0: no scaling, no shear.
// The tests below show that a null or scaled matrix is refused.
constexpr MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
// Code page 949 bytes of two Hangul syllables: "가" and "한".
constexpr UINT kHangulGa = 0xB0A1;
constexpr UINT kHangulHan = 0xC7D1;

// Memory context compatible with the screen. It cannot be copied, so DeleteDC runs once per
// context.
class ScopedDc {
public:
    ScopedDc() : dc_(CreateCompatibleDC(nullptr)) {}
    ~ScopedDc() { DeleteDC(dc_); }
    ScopedDc(const ScopedDc&) = delete;
    ScopedDc& operator=(const ScopedDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// The height is passed straight to CreateFontA; HeightCase below gives the rule for positive and
// negative values. The destructor skips a null font, which is what a failed creation or release()
// leaves.
class ScopedFont {
public:
    ScopedFont(const char* face, int height)
        : font_(CreateFontA(height, 0, 0, 0, FW_DONTCARE, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face))
    {}
    ~ScopedFont()
    {
        if (font_ != nullptr)
            DeleteObject(font_);
    }
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;
    HFONT get() const { return font_; }
    // Hands the handle to the caller, so the destructor no longer deletes it.
    HFONT release() { return std::exchange(font_, nullptr); }

private:
    HFONT font_;
};

// size is GetGlyphOutlineA's answer: a byte count, 0 or GDI_ERROR. bits stays empty unless size is
// positive.
struct Glyph {
    DWORD size = 0;
    GLYPHMETRICS metrics{};
    std::vector<std::uint8_t> bits;
};

// First call: an empty buffer returns the size and fills metrics. Second call: fills the bitmap.
// The buffer is prefilled with 0xAA, so any byte the call leaves unwritten shows up as set bits in
// the padding checks. On an error or a zero size (a space), metrics comes from the first call and
// bits stays empty.
Glyph ReadGlyph(HDC dc, UINT ch)
{
    Glyph g;
    g.size = GetGlyphOutlineA(dc, ch, GGO_BITMAP, &g.metrics, 0, nullptr, &kIdentity);
    if (g.size == GDI_ERROR || g.size == 0)
        return g;
    g.bits.assign(g.size, 0xAA);
    const DWORD written = GetGlyphOutlineA(dc, ch, GGO_BITMAP, &g.metrics, g.size, g.bits.data(), &kIdentity);
    EXPECT_EQ(written, g.size);
    return g;
}

// Each row is padded to a multiple of 32 bits; for example, width 33 gives (33+31)/32*4 = 8 bytes.
// Column 0 is bit 7 of the row's first byte. There is no bounds check: row must be below
// gmBlackBoxY and col below stride*8.
bool Bit(const Glyph& g, unsigned row, unsigned col)
{
    const unsigned stride = (g.metrics.gmBlackBoxX + 31) / 32 * 4;
    return (g.bits[row * stride + col / 8] >> (7 - col % 8)) & 1;
}

class GdiFontTest : public ::testing::Test {
protected:
    ScopedDc dc_;
};

TEST_F(GdiFontTest, ArialResolvesToLiberationSansAndHangulToNanum)
{
    ScopedFont font("Arial", 16);
    ASSERT_NE(font.get(), nullptr) << "no font for \"Arial\": is fontconfig set up?";
    SelectObject(dc_.get(), font.get());
    EXPECT_EQ(GdiResolvedFamily(dc_.get(), 'A'), "Liberation Sans")
        << "\"Arial\" must resolve to the metric-compatible Liberation Sans: install fonts-liberation2";
    const std::string hangul = GdiResolvedFamily(dc_.get(), kHangulGa);
    EXPECT_EQ(hangul.rfind("Nanum", 0), 0u)
        << "Hangul must fall back to a Nanum face (got \"" << hangul << "\"): install fonts-nanum";
}

// Liberation Sans: 2048 units per em, Windows ascent 1854 and descent 434, cell 2288 units.
// A positive height h is the cell: ascent = round(1854 h / 2288), descent = h - ascent.
// A negative height is the em: ascent = round(1854 e / 2048), descent = round(434 e / 2048).
struct HeightCase {
    // The height given to CreateFontA; the other fields are the expected TEXTMETRIC values.
    int request;
    LONG height;
    LONG ascent;
    LONG descent;
};

TEST_F(GdiFontTest, HeightIsTheCellHeightAsRequested)
{
    // Worked cases: 16 gives round(29664/2288) = 13 ascent and 3 descent. -16 gives
    // round(29664/2048) = 14 ascent and round(6944/2048) = 3 descent, so height 17. -12 gives 11 +
    // 3 = 14.
    const HeightCase cases[] = {
        {12, 12, 10, 2}, {13, 13, 11, 2},  {16, 16, 13, 3},  {20, 20, 16, 4},
        {31, 31, 25, 6}, {-16, 17, 14, 3}, {-12, 14, 11, 3},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.request);
        ScopedFont font("Arial", c.request);
        ASSERT_NE(font.get(), nullptr);
        SelectObject(dc_.get(), font.get());
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(dc_.get(), &tm));
        EXPECT_EQ(tm.tmHeight, c.height);
        EXPECT_EQ(tm.tmAscent, c.ascent);
        EXPECT_EQ(tm.tmDescent, c.descent);
        SIZE extent{};
        ASSERT_TRUE(GetTextExtentPoint32A(dc_.get(), "Hg", 2, &extent));
        // The extent height equals tmHeight whatever characters are measured.
        EXPECT_EQ(extent.cy, c.height);
    }
}

TEST_F(GdiFontTest, BitmapRowsAreMsbFirstPaddedToFourBytesFromTheTop)
{
    ScopedFont font("Arial", 48);
    SelectObject(dc_.get(), font.get());
    // The Hangul syllable goes through the double-byte path as well.
    for (UINT ch : {UINT('T'), UINT('W'), UINT('l'), UINT('g'), kHangulHan}) {
        SCOPED_TRACE(ch);
        const Glyph g = ReadGlyph(dc_.get(), ch);
        const unsigned w = g.metrics.gmBlackBoxX;
        const unsigned h = g.metrics.gmBlackBoxY;
        const unsigned stride = (w + 31) / 32 * 4;
        ASSERT_GT(w, 0u);
        // The reported size is exactly stride times rows, with no extra bytes.
        ASSERT_EQ(g.size, stride * h);
        bool leftColumn = false;
        bool rightColumn = false;
        for (unsigned r = 0; r < h; ++r) {
            leftColumn |= Bit(g, r, 0);
            rightColumn |= Bit(g, r, w - 1);
            // Every bit from column w up to the end of the padded row must be clear.
            for (unsigned c = w; c < stride * 8; ++c)
                ASSERT_FALSE(Bit(g, r, c)) << "padding bit set in row " << r << " column " << c;
        }
        // The black box is tight: both its edge columns have ink.
        EXPECT_TRUE(leftColumn);
        EXPECT_TRUE(rightColumn);
    }
    // 'T': the bar is the top row, the stem alone the bottom row.
    const Glyph t = ReadGlyph(dc_.get(), 'T');
    unsigned top = 0;
    unsigned bottom = 0;
    for (unsigned c = 0; c < t.metrics.gmBlackBoxX; ++c) {
        // Counts inked pixels in the first and last rows of the black box.
        top += Bit(t, 0, c);
        bottom += Bit(t, t.metrics.gmBlackBoxY - 1, c);
    }
    EXPECT_EQ(top, t.metrics.gmBlackBoxX);
    // Integer division: for a 30-pixel box, the stem row may have at most 9 inked pixels.
    EXPECT_LT(bottom, t.metrics.gmBlackBoxX / 3);
}

TEST_F(GdiFontTest, GlyphMetricsAgreeWithWidthsExtentsAndBaseline)
{
    ScopedFont font("Arial", 24);
    SelectObject(dc_.get(), font.get());
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(dc_.get(), &tm));

    const char text[] = "Hello, World";
    int widths[256] = {};
    // One advance per single-byte code from 0 to 255, indexed by byte value.
    ASSERT_TRUE(GetCharWidthA(dc_.get(), 0, 255, widths));
    LONG sum = 0;
    for (const char* p = text; *p != 0; ++p) {
        // The cast keeps bytes above 0x7F from becoming negative indexes.
        const Glyph g = ReadGlyph(dc_.get(), static_cast<unsigned char>(*p));
        EXPECT_EQ(g.metrics.gmCellIncX, widths[static_cast<unsigned char>(*p)]) << *p;
        EXPECT_EQ(g.metrics.gmCellIncY, 0);
        // gmptGlyphOrigin.y is the height of the box's top above the baseline, so it cannot exceed
        // the ascent.
        EXPECT_LE(g.metrics.gmptGlyphOrigin.y, tm.tmAscent) << *p;
        sum += g.metrics.gmCellIncX;
    }
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc_.get(), text, static_cast<int>(sizeof text - 1), &extent));
    EXPECT_EQ(extent.cx, sum);
    EXPECT_GT(sum, 0);

    // 'g' reaches below the baseline, 'T' sits on it.
    const Glyph g = ReadGlyph(dc_.get(), 'g');
    // Origin y minus box height is the box's bottom relative to the baseline: negative means below
    // it.
    EXPECT_LT(g.metrics.gmptGlyphOrigin.y - static_cast<LONG>(g.metrics.gmBlackBoxY), 0);
    const Glyph t = ReadGlyph(dc_.get(), 'T');
    EXPECT_EQ(t.metrics.gmptGlyphOrigin.y - static_cast<LONG>(t.metrics.gmBlackBoxY), 0);
    EXPECT_GE(-(g.metrics.gmptGlyphOrigin.y - static_cast<LONG>(g.metrics.gmBlackBoxY)), 1);
    // The descender is at least one pixel deep and fits within the font's descent.
    EXPECT_LE(-(g.metrics.gmptGlyphOrigin.y - static_cast<LONG>(g.metrics.gmBlackBoxY)), tm.tmDescent);

    // A space has no bits, a 1 x 1 box and an advance.
    GLYPHMETRICS space{};
    EXPECT_EQ(GetGlyphOutlineA(dc_.get(), ' ', GGO_BITMAP, &space, 0, nullptr, &kIdentity), 0u);
    EXPECT_EQ(space.gmBlackBoxX, 1u);
    EXPECT_EQ(space.gmBlackBoxY, 1u);
    EXPECT_EQ(space.gmCellIncX, widths[static_cast<unsigned char>(' ')]);
    EXPECT_GT(space.gmCellIncX, 0);
}

TEST_F(GdiFontTest, DoubleByteTextCountsOneCharacterPerLeadAndTrail)
{
    ScopedFont font("Arial", 16);
    SelectObject(dc_.get(), font.get());
    int ga = 0;
    int han = 0;
    int a = 0;
    // A double-byte code passed as both first and last gives that one character's advance.
    ASSERT_TRUE(GetCharWidthA(dc_.get(), kHangulGa, kHangulGa, &ga));
    ASSERT_TRUE(GetCharWidthA(dc_.get(), kHangulHan, kHangulHan, &han));
    ASSERT_TRUE(GetCharWidthA(dc_.get(), 'a', 'a', &a));
    EXPECT_GT(ga, 0);
    const char both[] = "\xB0\xA1\xC7\xD1"
                        "a"; // "가한a"
    SIZE extent{};
    // Five bytes that make three characters: two lead/trail pairs and 'a'.
    ASSERT_TRUE(GetTextExtentPoint32A(dc_.get(), both, 5, &extent));
    EXPECT_EQ(extent.cx, ga + han + a);

    // A lead byte in the last place is one lone character, not half of a pair.
    int lone = 0;
    // Width of 0xB0 read as a lone single-byte code, used for the trailing lead byte below.
    ASSERT_TRUE(GetCharWidthA(dc_.get(), 0xB0, 0xB0, &lone));
    ASSERT_TRUE(GetTextExtentPoint32A(dc_.get(), "a\xB0", 2, &extent));
    EXPECT_EQ(extent.cx, a + lone);

    const Glyph g = ReadGlyph(dc_.get(), kHangulGa);
    EXPECT_GT(g.size, 0u);
    EXPECT_EQ(g.metrics.gmCellIncX, ga);
}

TEST_F(GdiFontTest, RefusesWhatItCannotDo)
{
    ScopedFont font("Arial", 16);
    GLYPHMETRICS gm{};
    TEXTMETRICA tm{};
    SIZE extent{};
    // No font selected yet.
    EXPECT_FALSE(GetTextMetricsA(dc_.get(), &tm));
    EXPECT_EQ(GetGlyphOutlineA(dc_.get(), 'A', GGO_BITMAP, &gm, 0, nullptr, &kIdentity), GDI_ERROR);
    // SelectObject returns the previous font, and the context had none.
    EXPECT_EQ(SelectObject(dc_.get(), font.get()), nullptr);

    const DWORD size = GetGlyphOutlineA(dc_.get(), 'A', GGO_BITMAP, &gm, 0, nullptr, &kIdentity);
    // Above 4 bytes, so size - 1 is still a real buffer that is one byte short.
    ASSERT_GT(size, 4u);
    std::vector<std::uint8_t> small(size - 1);
    // A buffer one byte short is refused as a whole.
    EXPECT_EQ(GetGlyphOutlineA(dc_.get(), 'A', GGO_BITMAP, &gm, size - 1, small.data(), &kIdentity), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(dc_.get(), 'A', GGO_BITMAP, &gm, 0, nullptr, nullptr), GDI_ERROR);
    MAT2 doubled = kIdentity;
    doubled.eM11.value = 2;
    EXPECT_EQ(GetGlyphOutlineA(dc_.get(), 'A', GGO_BITMAP, &gm, 0, nullptr, &doubled), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(dc_.get(), 'A', 2 /* outline data */, &gm, 0, nullptr, &kIdentity), GDI_ERROR);
    // Metrics are required even when only the size is asked for.
    EXPECT_EQ(GetGlyphOutlineA(dc_.get(), 'A', GGO_BITMAP, nullptr, 0, nullptr, &kIdentity), GDI_ERROR);

    // An oversized height is refused at creation.
    EXPECT_EQ(CreateFontA(5000, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial"), nullptr);
    // A pointer that is not a context handle is refused.
    EXPECT_EQ(CreateCompatibleDC(reinterpret_cast<HDC>(&tm)), nullptr);

    // Deleting the selected font leaves the context without one; the stale handle is refused.
    HFONT deleted = font.release();
    // Released first, so ScopedFont does not delete the handle a second time.
    EXPECT_TRUE(DeleteObject(deleted));
    // The context no longer has a font, so measuring fails.
    EXPECT_FALSE(GetTextExtentPoint32A(dc_.get(), "A", 1, &extent));
    EXPECT_FALSE(DeleteObject(deleted));
    EXPECT_EQ(SelectObject(dc_.get(), deleted), nullptr);
    EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(&tm)));
}

// Appends each glyph's raw GLYPHMETRICS bytes followed by its bitmap, so one vector comparison
// checks metrics and pixels together.
std::vector<std::uint8_t> RenderSample(HDC dc, const std::vector<UINT>& chars)
{
    std::vector<std::uint8_t> all;
    for (UINT ch : chars) {
        const Glyph g = ReadGlyph(dc, ch);
        const auto* m = reinterpret_cast<const std::uint8_t*>(&g.metrics);
        all.insert(all.end(), m, m + sizeof g.metrics);
        all.insert(all.end(), g.bits.begin(), g.bits.end());
    }
    return all;
}

// Printable ASCII from '!' to '~' (94 codes), then the two Hangul syllables.
std::vector<UINT> SampleChars()
{
    std::vector<UINT> chars;
    for (UINT ch = '!'; ch <= '~'; ++ch)
        chars.push_back(ch);
    chars.push_back(kHangulGa);
    chars.push_back(kHangulHan);
    return chars;
}

TEST_F(GdiFontTest, SameTextRendersToTheSamePixels)
{
    std::vector<UINT> chars = SampleChars();
    ScopedFont first("Arial", 13);
    SelectObject(dc_.get(), first.get());
    const auto once = RenderSample(dc_.get(), chars);

    // A second font and context, asked in another order, with advances asked in between.
    ScopedDc other;
    ScopedFont second("Arial", 13);
    SelectObject(other.get(), second.get());
    // Asking in reverse order, with widths asked in between, makes any state carried over from
    // earlier queries visible.
    std::vector<UINT> reversed(chars.rbegin(), chars.rend());
    int widths[128] = {};
    ASSERT_TRUE(GetCharWidthA(other.get(), 0, 127, widths));
    // The result is discarded; only the in-order render that follows is compared.
    RenderSample(other.get(), reversed);
    EXPECT_EQ(RenderSample(other.get(), chars), once);
}

// Writes the sample's pixels to the file named by QUOR_GDI_SAMPLE_OUT; run in a child
// process by the test below with other FreeType settings in the environment.
TEST(GdiSampleWriter, WritesSample)
{
    // Without the variable, this is a plain test run, so it skips.
    const char* out = std::getenv("QUOR_GDI_SAMPLE_OUT");
    if (out == nullptr)
        GTEST_SKIP() << "only run as the child of PixelsDoNotDependOnFreeTypeEnvironment";
    ScopedDc dc;
    ScopedFont font("Arial", 13);
    SelectObject(dc.get(), font.get());
    const auto bytes = RenderSample(dc.get(), SampleChars());
    // A temporary stream writes the whole sample at once; a failed write only shows up as a
    // mismatch in the parent.
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(GdiFontTest, PixelsDoNotDependOnFreeTypeEnvironment)
{
    ScopedFont font("Arial", 13);
    SelectObject(dc_.get(), font.get());
    const auto here = RenderSample(dc_.get(), SampleChars());

    // QUOR_BINARY_DIR is a path fixed at build time.
    std::string out = QUOR_BINARY_DIR;
    out += "/gdi_sample_child.bin";
    // Removing an earlier output means a stale file cannot make the test pass.
    std::remove(out.c_str());
    // Both variables are set only for the child. The child runs this same executable through
    // /proc/<pid>/exe, filtered to the writer test, with its stdout discarded.
    const std::string command =
        "QUOR_GDI_SAMPLE_OUT='" + out + "' FREETYPE_PROPERTIES='truetype:interpreter-version=35' /proc/" +
        std::to_string(getpid()) + "/exe --gtest_filter=GdiSampleWriter.WritesSample > /dev/null";
    // std::system returns 0 only when the child exits successfully.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out, std::ios::binary);
    // Reads the file whole. If the child wrote nothing, child is empty and the comparison fails.
    const std::vector<std::uint8_t> child((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(child, here);
}

} // namespace
