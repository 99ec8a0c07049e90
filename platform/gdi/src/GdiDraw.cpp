// Blits, fills, lines and pixels into a DC's surface, clipped to the surface and the DC's clip
// rectangle.
#include "gdi/Gdi.h"

#include "GdiObjects.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace gdi_detail {

// The rectangle is in DC coordinates. It is shifted by the target origin and then clipped to
// t.bounds: for rect.left 5, origin.x 10 and bounds.left 0, filling starts at column 15. Nothing
// is drawn when the DC has no target.
void FillPixels(DeviceContext& dc, const RECT& rect, std::uint32_t pixel)
{
    Target t;
    if (!TargetOf(dc, t))
        return;
    const int left = std::max<int>(rect.left + t.origin.x, t.bounds.left);
    const int top = std::max<int>(rect.top + t.origin.y, t.bounds.top);
    const int right = std::min<int>(rect.right + t.origin.x, t.bounds.right);
    const int bottom = std::min<int>(rect.bottom + t.origin.y, t.bounds.bottom);
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = t.surface->pixels.data() + static_cast<std::size_t>(y) * t.surface->width;
        // std::max keeps the end from falling before the start when the clipped rectangle is
        // empty.
        std::fill(row + left, row + std::max(left, right), pixel);
    }
}

} // namespace gdi_detail

namespace {

using gdi_detail::ContextOf;
using gdi_detail::DeviceContext;
using gdi_detail::PixelFromColour;
using gdi_detail::Target;

// These three operations ignore the source DC, so for them it may be null.
bool NeedsSource(DWORD rop)
{
    return rop != PATCOPY && rop != BLACKNESS && rop != WHITENESS;
}

// Apply's default branch stands for WHITENESS, so any other unlisted operation has to be turned
// away here.
bool KnownRop(DWORD rop)
{
    switch (rop) {
    case SRCCOPY:
    case SRCPAINT:
    case SRCAND:
    case SRCINVERT:
    case NOTSRCCOPY:
    case PATCOPY:
    case BLACKNESS:
    case WHITENESS: return true;
    default: return false;
    }
}

std::uint32_t Apply(DWORD rop, std::uint32_t dest, std::uint32_t source, std::uint32_t pattern)
{
    switch (rop) {
    case SRCCOPY: return source;
    case SRCPAINT: return dest | source;
    case SRCAND: return dest & source;
    case SRCINVERT: return dest ^ source;
    // Keeps the top byte zero, as in every other pixel this file writes.
    case NOTSRCCOPY: return ~source & 0x00FFFFFFu;
    case PATCOPY: return pattern;
    case BLACKNESS: return 0;
    default: return 0x00FFFFFFu; // WHITENESS
    }
}

// The pixels a blit reads, copied first when source and destination share a surface.
thread_local std::vector<std::uint32_t> t_sourceCopy;

// Destination rectangle (x, y, width, height) in DC coordinates; the source pixel of each
// destination pixel is given by column and row maps.
template<typename MapX, typename MapY>
BOOL Blit(HDC destDc, int x, int y, int width, int height, HDC sourceDc, DWORD rop, MapX mapX, MapY mapY)
{
    // Width or height 0 succeeds without drawing; a negative size or an unknown operation fails.
    DeviceContext* dest = ContextOf(destDc);
    if (dest == nullptr || width < 0 || height < 0 || !KnownRop(rop))
        return FALSE;
    Target dt;
    // A destination with no target succeeds without drawing, while a missing source fails below.
    if (!TargetOf(*dest, dt))
        return TRUE; // nothing visible to draw into
    const Win32PixelSurface* source = nullptr;
    POINT sourceOrigin{0, 0};
    Target st;
    if (NeedsSource(rop)) {
        DeviceContext* sc = ContextOf(sourceDc);
        if (sc == nullptr || !TargetOf(*sc, st))
            return FALSE;
        source = st.surface;
        sourceOrigin = st.origin;
    }
    const std::uint32_t pattern =
        dest->brush != nullptr && !dest->brush->hollow ? PixelFromColour(dest->brush->colour) : 0;

    // Clipping works in surface coordinates. With x = -3, width 10, origin 0 and bounds 0..100,
    // the columns run from 0 to 7, and column 0 is offset 3 in the destination rectangle.
    const int left = std::max<int>(x + dt.origin.x, dt.bounds.left);
    const int top = std::max<int>(y + dt.origin.y, dt.bounds.top);
    const int right = std::min<int>(x + width + dt.origin.x, dt.bounds.right);
    const int bottom = std::min<int>(y + height + dt.origin.y, dt.bounds.bottom);
    if (left >= right || top >= bottom)
        return TRUE;

    const std::uint32_t* sourcePixels = nullptr;
    int sourceStride = 0;
    if (source != nullptr) {
        sourcePixels = source->pixels.data();
        sourceStride = source->width;
        // When the source and destination share a surface, the whole surface is first copied into
        // the thread-local buffer so that overlapping blits read the pixels as they were before
        // the call.
        if (source == dt.surface) {
            t_sourceCopy.assign(source->pixels.begin(), source->pixels.end());
            sourcePixels = t_sourceCopy.data();
        }
    }
    for (int py = top; py < bottom; ++py) {
        std::uint32_t* row = dt.surface->pixels.data() + static_cast<std::size_t>(py) * dt.surface->width;
        // py - dt.origin.y - y is the row offset within the destination rectangle, which mapY
        // turns into a source row.
        const int sy = source != nullptr ? mapY(py - dt.origin.y - y) + sourceOrigin.y : 0;
        // Rows and columns that map outside the source are skipped, so those destination pixels
        // are left as they were.
        if (source != nullptr && (sy < 0 || sy >= source->height))
            continue; // outside the source: left as it is
        for (int px = left; px < right; ++px) {
            std::uint32_t sourcePixel = 0;
            if (source != nullptr) {
                const int sx = mapX(px - dt.origin.x - x) + sourceOrigin.x;
                if (sx < 0 || sx >= source->width)
                    continue;
                sourcePixel = sourcePixels[static_cast<std::size_t>(sy) * sourceStride + sx];
            }
            row[px] = Apply(rop, row[px], sourcePixel, pattern);
        }
    }
    return TRUE;
}

// Bounds are half-open: right and bottom are outside.
bool Visible(const Target& t, int sx, int sy)
{
    return sx >= t.bounds.left && sx < t.bounds.right && sy >= t.bounds.top && sy < t.bounds.bottom;
}

// From (0,0) to (3,1), error starts at 2, and the loop plots (0,0), (1,0) and (2,1), then stops on
// reaching (3,1) without plotting it. A line whose start equals its end plots nothing.
void PlotLine(DeviceContext& dc, int x0, int y0, int x1, int y1, std::uint32_t pixel)
{
    Target t;
    if (!TargetOf(dc, t))
        return;
    // Bresenham; the end point is not drawn, as GDI leaves it.
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        if (x0 == x1 && y0 == y1)
            break;
        const int sx = x0 + t.origin.x;
        const int sy = y0 + t.origin.y;
        if (Visible(t, sx, sy))
            t.surface->pixels[static_cast<std::size_t>(sy) * t.surface->width + sx] = pixel;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

} // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    // The source is offset by the same amount as the destination, with no scaling.
    return Blit(
        dest, x, y, width, height, source, rop, [sourceX](int i) { return sourceX + i; },
        [sourceY](int j) { return sourceY + j; });
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, DWORD rop)
{
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return FALSE; // mirrored blits are not drawn
    // Each destination offset is scaled down with truncation, so 4 destination columns from 2
    // source columns read columns 0, 0, 1 and 1. The product is taken in long long so that it
    // cannot overflow int.
    return Blit(
        dest, x, y, width, height, source, rop,
        [=](int i) { return sourceX + static_cast<int>(static_cast<long long>(i) * sourceWidth / width); },
        [=](int j) { return sourceY + static_cast<int>(static_cast<long long>(j) * sourceHeight / height); });
}

// A brush handle is looked up among the created brushes first, then matched against the addresses
// of the stock brush entries. A hollow brush succeeds but paints nothing.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    DeviceContext* context = ContextOf(dc);
    auto& brushes = gdi_detail::State().brushes;
    const gdi_detail::BrushObject* object = nullptr;
    if (auto it = brushes.find(brush); it != brushes.end()) {
        object = it->second.get();
    } else {
        for (const auto& stock : gdi_detail::State().stockBrushes) {
            if (static_cast<const void*>(&stock) == brush)
                object = &stock;
        }
    }
    if (context == nullptr || rect == nullptr || object == nullptr)
        return 0;
    if (!object->hollow)
        gdi_detail::FillPixels(*context, *rect, PixelFromColour(object->colour));
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top)
        return 0;
    // Four one-pixel strips along the edges; the corners are painted twice with the same pixel.
    const RECT edges[4] = {{rect->left, rect->top, rect->right, rect->top + 1},
                           {rect->left, rect->bottom - 1, rect->right, rect->bottom},
                           {rect->left, rect->top, rect->left + 1, rect->bottom},
                           {rect->right - 1, rect->top, rect->right, rect->bottom}};
    for (const RECT& edge : edges) {
        // Stops at the first strip that fails, so a failure can leave some edges already drawn.
        if (FillRect(dc, &edge, brush) == 0)
            return 0;
    }
    return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr)
        return FALSE;
    // No selected pen means a black border and no selected brush means a white fill; only PS_NULL
    // or a hollow brush turns them off.
    const bool pen = context->pen == nullptr || context->pen->style != PS_NULL;
    const std::uint32_t penPixel = context->pen != nullptr ? PixelFromColour(context->pen->colour) : 0;
    const bool brush = context->brush == nullptr || !context->brush->hollow;
    const std::uint32_t brushPixel = context->brush != nullptr ? PixelFromColour(context->brush->colour) : 0x00FFFFFFu;
    if (brush)
        gdi_detail::FillPixels(*context, RECT{left + 1, top + 1, right - 1, bottom - 1}, brushPixel);
    if (pen) {
        gdi_detail::FillPixels(*context, RECT{left, top, right, top + 1}, penPixel);
        gdi_detail::FillPixels(*context, RECT{left, bottom - 1, right, bottom}, penPixel);
        gdi_detail::FillPixels(*context, RECT{left, top, left + 1, bottom}, penPixel);
        gdi_detail::FillPixels(*context, RECT{right - 1, top, right, bottom}, penPixel);
    } else if (brush) {
        gdi_detail::FillPixels(*context, RECT{left, top, right, bottom}, brushPixel);
    }
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr)
        return FALSE;
    if (previous != nullptr)
        *previous = context->position;
    context->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr)
        return FALSE;
    // The current position moves even when the pen is PS_NULL.
    if (context->pen == nullptr || context->pen->style != PS_NULL) {
        const std::uint32_t pixel = context->pen != nullptr ? PixelFromColour(context->pen->colour) : 0;
        // The end pixel is not plotted here; a following LineTo starts from this point and plots
        // it.
        PlotLine(*context, context->position.x, context->position.y, x, y, pixel);
    }
    context->position = POINT{x, y};
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour)
{
    DeviceContext* context = ContextOf(dc);
    Target t;
    if (context == nullptr || !TargetOf(*context, t) || !Visible(t, x + t.origin.x, y + t.origin.y))
        return CLR_INVALID;
    t.surface->pixels[static_cast<std::size_t>(y + t.origin.y) * t.surface->width + x + t.origin.x] =
        PixelFromColour(colour);
    // Returns the requested colour masked to 24 bits, not a value read back from the surface.
    return colour & 0x00FFFFFFu;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    DeviceContext* context = ContextOf(dc);
    Target t;
    if (context == nullptr || !TargetOf(*context, t) || !Visible(t, x + t.origin.x, y + t.origin.y))
        return CLR_INVALID;
    return gdi_detail::ColourFromPixel(t.surface->At(x + t.origin.x, y + t.origin.y));
}

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags)
{
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr || rect == nullptr)
        return FALSE;
    auto pixel = [](int index) { return PixelFromColour(GetSysColor(index)); };
    // Outer pair, then inner pair: top-left and bottom-right colours.
    struct Pair {
        UINT raised;
        UINT sunken;
        std::uint32_t raisedTopLeft, raisedBottomRight, sunkenTopLeft, sunkenBottomRight;
    };
    const Pair pairs[2] = {
        {BDR_RAISEDOUTER, BDR_SUNKENOUTER, pixel(COLOR_3DLIGHT), pixel(COLOR_3DDKSHADOW), pixel(COLOR_3DSHADOW),
         pixel(COLOR_3DHILIGHT)},
        {BDR_RAISEDINNER, BDR_SUNKENINNER, pixel(COLOR_3DHILIGHT), pixel(COLOR_3DSHADOW), pixel(COLOR_3DDKSHADOW),
         pixel(COLOR_3DLIGHT)},
    };
    // Works on a copy, so the caller's rectangle is not changed.
    RECT r = *rect;
    for (const Pair& p : pairs) {
        const bool raised = (edge & p.raised) != 0;
        const bool sunken = (edge & p.sunken) != 0;
        if (!raised && !sunken)
            continue;
        const std::uint32_t topLeft = raised ? p.raisedTopLeft : p.sunkenTopLeft;
        const std::uint32_t bottomRight = raised ? p.raisedBottomRight : p.sunkenBottomRight;
        if (flags & BF_TOP)
            gdi_detail::FillPixels(*context, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
        if (flags & BF_LEFT)
            gdi_detail::FillPixels(*context, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
        if (flags & BF_BOTTOM)
            gdi_detail::FillPixels(*context, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
        if (flags & BF_RIGHT)
            gdi_detail::FillPixels(*context, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
        // The next pair is drawn one pixel further in, but only after a pair was drawn.
        // EDGE_RAISED therefore gives 3DLIGHT and 3DDKSHADOW on the outside and 3DHILIGHT and
        // 3DSHADOW inside.
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    DeviceContext* context = ContextOf(dc);
    Target t;
    if (context == nullptr || rect == nullptr)
        return FALSE;
    if (!TargetOf(*context, t))
        return TRUE;
    auto invert = [&](int x, int y) {
        const int sx = x + t.origin.x;
        const int sy = y + t.origin.y;
        if (Visible(t, sx, sy))
            t.surface->pixels[static_cast<std::size_t>(sy) * t.surface->width + sx] ^= 0x00FFFFFFu;
    };
    // Every other pixel along the border.
    for (int x = rect->left; x < rect->right; x += 2) {
        invert(x, rect->top);
        invert(x, rect->bottom - 1);
    }
    // Starts at top + 2 and stops before bottom - 1, so the side columns skip the corner rows the
    // loop above already flipped.
    for (int y = rect->top + 2; y < rect->bottom - 1; y += 2) {
        invert(rect->left, y);
        invert(rect->right - 1, y);
    }
    return TRUE;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr)
        return RGN_ERROR;
    // Stored in surface coordinates (offset by origin), so later origin changes do not move the
    // clip.
    RECT wanted{left + context->origin.x, top + context->origin.y, right + context->origin.x,
                bottom + context->origin.y};
    // The first call sets the clip outright; later calls can only shrink it. An empty result is
    // still stored and reported as NULLREGION, so for example (10,10)-(5,20) clips everything.
    if (context->clipped) {
        wanted.left = std::max(wanted.left, context->clip.left);
        wanted.top = std::max(wanted.top, context->clip.top);
        wanted.right = std::min(wanted.right, context->clip.right);
        wanted.bottom = std::min(wanted.bottom, context->clip.bottom);
    }
    context->clip = wanted;
    context->clipped = true;
    return wanted.left < wanted.right && wanted.top < wanted.bottom ? SIMPLEREGION : NULLREGION;
}
