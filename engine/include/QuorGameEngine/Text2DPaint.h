// The device-free half of the 2D text: splitting a text into lines, planning a line's
// glyph tiles, painting one-bit glyphs into 16-bit tiles, the outline and the alignment.
#pragma once

#include "QuorGameEngine/ScreenTypes.h"
#include "gdi/GdiTypes.h"
#include "win32/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QuorGameEngine {

namespace text2d {

inline constexpr int kMaxLines = 16;
inline constexpr int kLineBytes = 64; // 63 bytes and the terminator
inline constexpr int kTileSide = 256;
inline constexpr int kMaxTiles = 4;
inline constexpr std::uint16_t kGlyphPixel = 0xFFFF; // opaque white in A1R5G5B5

using LineTexts = char[kMaxLines][kLineBytes];

// The next character of a code page 949 text: a lead byte takes the byte after it, unless
// that is the terminator. Returns the character code (lead x 256 + trail) and moves text on.
UINT ReadChar(const unsigned char*& text);

// Splits text at "|" into lines; returns the line count (at least 1).
int SplitLines(const char* text, LineTexts& lines);

// A1R5G5B5 outline colour from the outline byte: an opaque grey of level s for s 0 to 31.
constexpr std::uint16_t OutlineColour(unsigned char s)
{
    return static_cast<std::uint16_t>(((s | 0x20) << 10) | (s << 5) | s);
}

// The tiles a text of cx x cy pixels needs: one row of at most 4, each at most 256 square.
struct TilePlan {
    int count = 0;
    int width[kMaxTiles] = {};
    int height = 0;
};
TilePlan PlanTiles(int cx, int cy);

// One tile's pixel area while a line is painted.
struct TileCanvas {
    std::uint16_t* pixels = nullptr;
    int width = 0; // texture width
    int height = 0; // texture height
    int usedWidth = 0;
};

// Paints the glyphs of one line, left to right, across its tiles.
class LinePainter {
public:
    LinePainter(TileCanvas* tiles, int count, int ascent) : tiles_(tiles), count_(count), ascent_(ascent) {}

    // A glyph as GDI gives it (bits: one bit per pixel, rows padded to 4 bytes; size 0 for
    // none). False when the glyph runs past the last tile: the rest of the text is not drawn.
    bool Draw(const GLYPHMETRICS& metrics, const std::uint8_t* bits, std::size_t size, int advance);
    // The last tile drawn into gets the pen as its used width.
    void Finish();

    int Pen() const { return pen_; }
    int CurrentTile() const { return current_; }

private:
    static void Plot(TileCanvas& tile, int x, int y);

    TileCanvas* tiles_;
    int count_;
    int ascent_;
    int current_ = 0;
    int pen_ = 0;
};

// Gives every 0 pixel next to a glyph pixel the outline colour. The glyph pixels are taken
// from a mask made first (mask is scratch space, kept by the caller between calls).
void OutlineTile(TileCanvas& tile, std::uint16_t colour, std::vector<std::uint8_t>& mask);

// Offset of a w x h line inside rect by the alignment code (horizontal in 0xFFF, vertical in 0xFFF000).
sPoint AlignInRect(const sRect& rect, DWORD alignment, int w, int h);

} // namespace text2d

} // namespace QuorGameEngine
