// DrawText and TextOut: lines laid out with the font's advance widths, drawn from its one-bit
// glyphs in the text colour.
#include "gdi/Gdi.h"

#include "GdiObjects.h"
#include "win32/Text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using gdi_detail::ContextOf;
using gdi_detail::DeviceContext;
using gdi_detail::GdiFont;
using gdi_detail::Target;

// Character codes as GDI's A calls take them.
std::vector<UINT> Codes(const std::string& text)
{
    // Each CP949 lead byte is folded with the byte after it into lead x 256 + trail, so bytes B0
    // A1 give 0xB0A1; a lead byte that ends the text stays a code of its own.
    std::vector<UINT> codes;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size(); ++i) {
        UINT ch = bytes[i];
        if (IsCp949LeadByte(bytes[i]) && i + 1 < text.size())
            ch = (ch << 8) | bytes[++i];
        codes.push_back(ch);
    }
    return codes;
}

// A character whose advance cannot be found adds nothing to the width.
int Width(GdiFont& font, const std::vector<UINT>& codes)
{
    int width = 0;
    for (UINT ch : codes) {
        int advance = 0;
        if (font.Advance(ch, &advance))
            width += advance;
    }
    return width;
}

// Each '&' that is not last is dropped and the character after it kept, so "&&" gives "&" and
// "a&b" gives "ab"; a final '&' stays.
std::string WithoutPrefixes(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i; // "&&" is one ampersand; "&x" underlines x, which is not drawn here
        out += text[i];
    }
    return out;
}

std::vector<std::vector<UINT>> Lines(GdiFont& font, const std::string& text, UINT format, int width)
{
    std::vector<std::string> paragraphs;
    // Single-line text drops every CR and LF instead of breaking on them.
    if (format & DT_SINGLELINE) {
        std::string line;
        for (char c : text) {
            if (c != '\r' && c != '\n')
                line += c;
        }
        paragraphs.push_back(line);
    } else {
        std::string line;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // CR LF counts as one break by skipping its CR; a lone CR or LF also breaks, and a
            // trailing break leaves an empty last line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                continue;
            if (text[i] == '\n' || text[i] == '\r') {
                paragraphs.push_back(line);
                line.clear();
            } else {
                line += text[i];
            }
        }
        paragraphs.push_back(line);
    }
    std::vector<std::vector<UINT>> lines;
    for (const std::string& paragraph : paragraphs) {
        std::vector<UINT> codes = Codes(paragraph);
        // A paragraph stays whole unless word break is asked for, the text is not single-line and
        // it is wider than the rectangle.
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE) || Width(font, codes) <= width) {
            lines.push_back(std::move(codes));
            continue;
        }
        // Greedy word wrap at blanks; a word wider than the line stands alone.
        std::vector<UINT> current;
        std::size_t i = 0;
        // Each pass takes one word and skips the blanks after it, so runs of blanks collapse to
        // one and blanks at a wrap point vanish. Example: width 50, words of 30 and 25 with a
        // 5-pixel blank give 60 > 50, so the second word opens a new line.
        while (i < codes.size()) {
            std::size_t end = i;
            while (end < codes.size() && codes[end] != ' ')
                ++end;
            std::vector<UINT> candidate = current;
            if (!candidate.empty())
                candidate.push_back(' ');
            candidate.insert(candidate.end(), codes.begin() + static_cast<std::ptrdiff_t>(i),
                             codes.begin() + static_cast<std::ptrdiff_t>(end));
            // A word moves to a new line only when the current one already holds something, so an
            // over-wide word stands alone.
            if (!current.empty() && Width(font, candidate) > width) {
                lines.push_back(std::move(current));
                current.assign(codes.begin() + static_cast<std::ptrdiff_t>(i),
                               codes.begin() + static_cast<std::ptrdiff_t>(end));
            } else {
                current = std::move(candidate);
            }
            i = end;
            while (i < codes.size() && codes[i] == ' ')
                ++i;
        }
        lines.push_back(std::move(current));
    }
    // All three ellipsis flags act alike: an over-wide line loses characters from its end until it
    // plus "..." fits, then takes the dots; with width 50 and dots 12 it is cut to 38 or less, and
    // if nothing fits only the dots remain.
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
        const std::vector<UINT> dots{'.', '.', '.'};
        const int dotsWidth = Width(font, dots);
        for (auto& line : lines) {
            if (Width(font, line) <= width)
                continue;
            while (!line.empty() && Width(font, line) + dotsWidth > width)
                line.pop_back();
            line.insert(line.end(), dots.begin(), dots.end());
        }
    }
    return lines;
}

// Per-thread scratch for one glyph's bits, reused across glyphs and calls.
thread_local std::vector<std::uint8_t> t_glyph;

// Draws one line with its top-left corner at (x, y) in DC coordinates.
void DrawLine(DeviceContext& dc, GdiFont& font, const std::vector<UINT>& codes, int x, int y, const RECT* clip)
{
    Target t;
    if (!TargetOf(dc, t))
        return;
    RECT bounds = t.bounds;
    if (clip != nullptr) {
        // The clip is in DC coordinates and is shifted by the target origin to meet the
        // surface-coordinate bounds.
        bounds.left = std::max<LONG>(bounds.left, clip->left + t.origin.x);
        bounds.top = std::max<LONG>(bounds.top, clip->top + t.origin.y);
        bounds.right = std::min<LONG>(bounds.right, clip->right + t.origin.x);
        bounds.bottom = std::min<LONG>(bounds.bottom, clip->bottom + t.origin.y);
    }
    const TEXTMETRICA& metrics = font.Metrics();
    // The opaque background covers the line's full advance width by tmHeight, given in DC
    // coordinates as FillPixels takes them.
    if (dc.backMode == OPAQUE) {
        const RECT cell{x, y, x + Width(font, codes), y + metrics.tmHeight};
        RECT clipped = cell;
        if (clip != nullptr) {
            clipped.left = std::max(clipped.left, clip->left);
            clipped.top = std::max(clipped.top, clip->top);
            clipped.right = std::min(clipped.right, clip->right);
            clipped.bottom = std::min(clipped.bottom, clip->bottom);
        }
        gdi_detail::FillPixels(dc, clipped, gdi_detail::PixelFromColour(dc.backColour));
    }
    const std::uint32_t ink = gdi_detail::PixelFromColour(dc.textColour);
    // Baseline and pen are in surface coordinates: the line top plus the ascent, shifted by the DC
    // origin.
    const int baseline = y + metrics.tmAscent + t.origin.y;
    int penX = x + t.origin.x;
    for (UINT ch : codes) {
        GLYPHMETRICS gm{};
        // The first call gets the byte count and the second copies the bits; the font's one-glyph
        // cache lets the second reuse the first render.
        const DWORD size = font.GlyphOutline(ch, GGO_BITMAP, &gm, 0, nullptr);
        if (size != GDI_ERROR && size > 0) {
            t_glyph.resize(size);
            if (font.GlyphOutline(ch, GGO_BITMAP, &gm, size, t_glyph.data()) != GDI_ERROR) {
                // Same 32-bit padded rows as the font produces; the glyph's top row sits
                // gmptGlyphOrigin.y above the baseline.
                const unsigned stride = ((gm.gmBlackBoxX + 31) / 32) * 4;
                const int left = penX + gm.gmptGlyphOrigin.x;
                const int top = baseline - gm.gmptGlyphOrigin.y;
                for (unsigned row = 0; row < gm.gmBlackBoxY; ++row) {
                    const int sy = top + static_cast<int>(row);
                    // Rows and columns outside the bounds are skipped one by one, so a glyph
                    // across the edge draws only its inside part.
                    if (sy < bounds.top || sy >= bounds.bottom)
                        continue;
                    const std::uint8_t* bits = t_glyph.data() + static_cast<std::size_t>(row) * stride;
                    for (unsigned col = 0; col < gm.gmBlackBoxX; ++col) {
                        const int sx = left + static_cast<int>(col);
                        if (sx < bounds.left || sx >= bounds.right || !(bits[col >> 3] & (0x80 >> (col & 7))))
                            continue;
                        t.surface->pixels[static_cast<std::size_t>(sy) * t.surface->width + sx] = ink;
                    }
                }
            }
        }
        // Blank glyphs still move the pen by their advance; if a glyph failed before its metrics
        // were written, gm stays zero and the pen stays put.
        penX += gm.gmCellIncX;
    }
}

} // namespace

int DrawTextA(HDC dc, const char* text, int length, RECT* rect, UINT format)
{
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr || context->font == nullptr || text == nullptr || rect == nullptr)
        return 0;
    // A negative length means the text runs to its NUL.
    std::string content = length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(length));
    if (!(format & DT_NOPREFIX))
        content = WithoutPrefixes(content);
    GdiFont& font = *context->font;
    const int lineHeight = font.Metrics().tmHeight;
    const int width = rect->right - rect->left;
    const auto lines = Lines(font, content, format, width);
    const int total = lineHeight * static_cast<int>(lines.size());

    // Measures without drawing: bottom becomes top plus lines x line height, the right edge is set
    // to the widest line only when not wrapping, and that height is returned.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const auto& line : lines)
            widest = std::max(widest, Width(font, line));
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE))
            rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }

    int y = rect->top;
    // Vertical alignment applies only to single-line text; with a 40-pixel rectangle and a
    // 16-pixel line, centring starts 12 below the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
    for (const auto& line : lines) {
        const int lineWidth = Width(font, line);
        int x = rect->left;
        // A line wider than the rectangle gets a negative offset here and starts left of
        // rect->left.
        if (format & DT_CENTER)
            x = rect->left + (width - lineWidth) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - lineWidth;
        DrawLine(*context, font, line, x, y, clip);
        y += lineHeight;
    }
    // The distance from the top to below the last line, including any vertical offset: 12 + 16 =
    // 28 in the centring example.
    return y - rect->top;
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int length)
{
    DeviceContext* context = ContextOf(dc);
    // The length must be given and not negative; text may be null only with length 0.
    if (context == nullptr || context->font == nullptr || (text == nullptr && length > 0) || length < 0)
        return FALSE;
    // (x, y) is the top-left of the cell, and no clip applies beyond the DC's target bounds.
    DrawLine(*context, *context->font, Codes(std::string(text, static_cast<std::size_t>(length))), x, y, nullptr);
    return TRUE;
}
