// The objects behind GDI handles and the device contexts, shared by the font, drawing and text
// calls. Handles are checked against the live objects, so a stale or foreign handle fails
// instead of being followed.
#pragma once

#include "FontLibrary.h"
#include "GdiFont.h"
#include "gdi/GdiTypes.h"
#include "win32/Surface.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace gdi_detail {

struct BitmapObject {
    std::shared_ptr<Win32PixelSurface> pixels;
};

struct BrushObject {
    COLORREF colour = 0;
    bool hollow = false;
};

struct PenObject {
    int style = PS_SOLID;
    COLORREF colour = 0;
};

struct RegionObject {
    std::vector<RECT> rects; // non-empty rectangles; the region is their union
};

struct DeviceContext {
    GdiFont* font = nullptr;
    BitmapObject* bitmap = nullptr; // a memory DC's selected bitmap
    HWND window = nullptr; // a window DC's window
    const BrushObject* brush = nullptr;
    const PenObject* pen = nullptr;
    POINT origin{0, 0}; // the DC's (0, 0) on the surface
    bool clipped = false;
    RECT clip{0, 0, 0, 0}; // surface coordinates
    COLORREF textColour = 0;
    COLORREF backColour = 0x00FFFFFF;
    int backMode = OPAQUE;
    POINT position{0, 0};
};

// One struct so that the fonts go before the library they were opened with.
struct GdiState {
    FontLibrary library;
    std::unordered_map<const void*, std::unique_ptr<GdiFont>> fonts;
    std::unordered_map<const void*, std::unique_ptr<BitmapObject>> bitmaps;
    std::unordered_map<const void*, std::unique_ptr<BrushObject>> brushes;
    std::unordered_map<const void*, std::unique_ptr<PenObject>> pens;
    std::unordered_map<const void*, std::unique_ptr<RegionObject>> regions;
    std::unordered_map<const void*, std::unique_ptr<DeviceContext>> contexts;
    // GetDC's token for a window names the window itself; its state lives here.
    std::unordered_map<const void*, std::unique_ptr<DeviceContext>> windowContexts;
    BrushObject stockBrushes[3] = {{RGB(255, 255, 255), false}, {RGB(0, 0, 0), false}, {0, true}};
    PenObject stockPens[3] = {{PS_SOLID, RGB(255, 255, 255)}, {PS_SOLID, RGB(0, 0, 0)}, {PS_NULL, 0}};
};

GdiState& State();
// The context of a handle (a memory DC, a window DC of GdiCreateWindowDC, or a window token).
DeviceContext* ContextOf(HDC dc);

// What a DC draws into: its surface and the rectangle (surface coordinates) it may touch.
struct Target {
    Win32PixelSurface* surface = nullptr;
    std::shared_ptr<Win32PixelSurface> keep;
    RECT bounds{0, 0, 0, 0};
    POINT origin{0, 0};
};
bool TargetOf(DeviceContext& dc, Target& target);

constexpr std::uint32_t PixelFromColour(COLORREF c)
{
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
}
constexpr COLORREF ColourFromPixel(std::uint32_t p)
{
    return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}

// Fills a rectangle in DC coordinates with a colour, clipped.
void FillPixels(DeviceContext& dc, const RECT& rect, std::uint32_t pixel);

} // namespace gdi_detail
