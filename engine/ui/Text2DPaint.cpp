#include "QuorGameEngine/Text2DPaint.h"

#include "win32/Text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace QuorGameEngine {

namespace text2d {

UINT ReadChar(const unsigned char*& text)
{
    UINT code = text[0];
    // mended: a lead byte in the last place stands alone instead of pairing with the terminator.
    if (IsCp949LeadByte(text[0]) && text[1] != 0) {
        code = (code << 8) | text[1];
        ++text;
    }
    ++text;
    return code;
}

int SplitLines(const char* text, LineTexts& lines)
{
    std::memset(lines, 0, sizeof lines);
    int line = 0;
    int length = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; bytes[i] != 0;) {
        if (bytes[i] == '|') {
            // A bar breaks a line that has text, unless it is the last byte; others are dropped.
            if (length > 0 && bytes[i + 1] != 0) {
                lines[line][length] = 0;
                // mended: lines past 16 are ignored instead of written past the buffer.
                if (line + 1 == kMaxLines)
                    return kMaxLines;
                ++line;
                length = 0;
            }
            ++i;
            continue;
        }
        // A lead byte takes its trail with it; a lead byte at the end stands alone.
        const std::size_t n = IsCp949LeadByte(bytes[i]) && bytes[i + 1] != 0 && bytes[i + 1] != '|' ? 2 : 1;
        // mended: a line longer than 63 bytes is cut at a character boundary.
        if (length + static_cast<int>(n) < kLineBytes) {
            std::memcpy(&lines[line][length], &bytes[i], n);
            length += static_cast<int>(n);
        }
        i += n;
    }
    lines[line][length] = 0;
    return line + 1;
}

TilePlan PlanTiles(int cx, int cy)
{
    TilePlan plan;
    if (cx <= 0 || cy <= 0)
        return plan;
    // mended: a line wider than 4 tiles or taller than one is clipped to one row of 4 tiles.
    const int width = std::min(cx, kTileSide * kMaxTiles);
    plan.height = std::min(cy, kTileSide);
    plan.count = (width + kTileSide - 1) / kTileSide;
    for (int i = 0; i < plan.count; ++i)
        plan.width[i] = std::min(width - i * kTileSide, kTileSide);
    return plan;
}

void LinePainter::Plot(TileCanvas& tile, int x, int y)
{
    if (x >= 0 && x < tile.width && y >= 0 && y < tile.height)
        tile.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(tile.width) + static_cast<std::size_t>(x)] =
            kGlyphPixel;
}

bool LinePainter::Draw(const GLYPHMETRICS& metrics, const std::uint8_t* bits, std::size_t size, int advance)
{
    if (count_ <= 0)
        return false;
    if (size == 0 || bits == nullptr) {
        pen_ += advance;
        return true;
    }
    TileCanvas& tile = tiles_[current_];
    const bool crosses = pen_ + advance > tile.width;
    if (crosses && current_ + 1 >= count_)
        return false;
    TileCanvas* next = crosses ? &tiles_[current_ + 1] : nullptr;

    const std::size_t stride = (metrics.gmBlackBoxX + 31) / 32 * 4;
    const std::size_t rows = std::min<std::size_t>(metrics.gmBlackBoxY, size / stride);
    const int left = pen_ + metrics.gmptGlyphOrigin.x;
    const int top = ascent_ - metrics.gmptGlyphOrigin.y;
    for (std::size_t r = 0; r < rows; ++r) {
        const std::uint8_t* row = bits + r * stride;
        const int y = top + static_cast<int>(r);
        for (unsigned j = 0; j < metrics.gmBlackBoxX; ++j) {
            if (((row[j >> 3] >> (7 - (j & 7))) & 1) == 0)
                continue;
            const int x = left + static_cast<int>(j);
            if (next != nullptr && x >= tile.width)
                Plot(*next, x - tile.width, y);
            else
                Plot(tile, x, y);
        }
    }
    if (next != nullptr) {
        tile.usedWidth = tile.width;
        pen_ = pen_ + advance - tile.width;
        next->usedWidth = pen_;
        ++current_;
    } else {
        pen_ += advance;
    }
    return true;
}

void LinePainter::Finish()
{
    if (count_ <= 0)
        return;
    // mended: trailing spaces past the tile's edge do not stretch the quad beyond its texture.
    tiles_[current_].usedWidth = std::min(pen_, tiles_[current_].width);
}

void OutlineTile(TileCanvas& tile, std::uint16_t colour, std::vector<std::uint8_t>& mask)
{
    const int w = tile.width;
    const int h = tile.height;
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    mask.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        mask[i] = tile.pixels[i] == kGlyphPixel ? 1 : 0;
    // mended: glyph pixels come from the mask, so an outline colour equal to white does not spread.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            if (mask[static_cast<std::size_t>(y) * w + x] == 0)
                continue;
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || nx >= w || ny < 0 || ny >= h)
                        continue;
                    std::uint16_t& p = tile.pixels[static_cast<std::size_t>(ny) * w + nx];
                    if (p == 0)
                        p = colour;
                }
            }
        }
    }
}

sPoint AlignInRect(const sRect& rect, DWORD alignment, int w, int h)
{
    // mended: a control's rectangle comes from a layout file and may have any size (its sides
    // are subtracted with the controls' 32-bit wrap); the offsets are worked out wide and kept
    // where the line's rectangle, offset plus size, still fits an int, instead of overflowing
    const auto fit = [](long long offset, int size) {
        const long long highest = static_cast<long long>(INT_MAX) - std::max(size, 0);
        return static_cast<int>(std::clamp<long long>(offset, INT_MIN, highest));
    };
    const long long spareX = static_cast<long long>(rect.right) - rect.left - w + 1;
    const long long spareY = static_cast<long long>(rect.bottom) - rect.top - h + 1;
    long long x = rect.left;
    long long y = rect.top;
    switch (alignment & 0xFFF) {
    case 0x00F: x = 0; break;
    case 0x0F0: x = spareX; break;
    case 0xF00: x = spareX / 2; break;
    default: break;
    }
    switch (alignment & 0xFFF000) {
    case 0x00F000: y = 0; break;
    case 0x0F0000: y = spareY; break;
    case 0xF00000: y = spareY / 2; break;
    default: break;
    }
    return {fit(x, w), fit(y, h)};
}

} // namespace text2d

} // namespace QuorGameEngine
