// The GDI font calls over GdiFont. Handles are checked against the live objects, so a
// stale or foreign handle fails instead of being dereferenced.
#include "gdi/Gdi.h"

#include "FontLibrary.h"
#include "GdiFont.h"
#include "GdiObjects.h"
#include "win32/Window.h"

#include "win32/Text.h"
#include <algorithm>

#include <cstring>
#include <unordered_map>

namespace gdi_detail {

GdiState& State()
{
    static GdiState state;
    return state;
}

DeviceContext* ContextOf(HDC dc)
{
    GdiState& state = State();
    if (auto it = state.contexts.find(dc); it != state.contexts.end())
        return it->second.get();
    auto window = reinterpret_cast<HWND>(dc);
    if (dc == nullptr || !IsWindow(window)) {
        state.windowContexts.erase(dc);
        return nullptr;
    }
    auto& slot = state.windowContexts[dc];
    if (!slot) {
        slot = std::make_unique<DeviceContext>();
        slot->window = window;
    }
    return slot.get();
}

bool TargetOf(DeviceContext& dc, Target& target)
{
    if (dc.bitmap != nullptr) {
        target.keep = dc.bitmap->pixels;
    } else if (dc.window != nullptr) {
        target.keep = Win32_GetWindowSurface(dc.window);
    } else {
        return false;
    }
    if (!target.keep)
        return false;
    target.surface = target.keep.get();
    target.bounds = RECT{0, 0, target.surface->width, target.surface->height};
    if (dc.clipped) {
        target.bounds.left = std::max(target.bounds.left, dc.clip.left);
        target.bounds.top = std::max(target.bounds.top, dc.clip.top);
        target.bounds.right = std::min(target.bounds.right, dc.clip.right);
        target.bounds.bottom = std::min(target.bounds.bottom, dc.clip.bottom);
    }
    target.origin = dc.origin;
    return target.bounds.left < target.bounds.right && target.bounds.top < target.bounds.bottom;
}

} // namespace gdi_detail

namespace {

using gdi_detail::BitmapObject;
using gdi_detail::BrushObject;
using gdi_detail::ContextOf;
using gdi_detail::DeviceContext;
using gdi_detail::FontLibrary;
using gdi_detail::FontRequest;
using gdi_detail::GdiFont;
using gdi_detail::GdiState;
using gdi_detail::PenObject;
using gdi_detail::RegionObject;
using gdi_detail::State;

GdiFont* FontOf(HGDIOBJ object)
{
    auto& fonts = State().fonts;
    auto it = fonts.find(object);
    return it == fonts.end() ? nullptr : it->second.get();
}

GdiFont* SelectedFont(HDC dc)
{
    DeviceContext* context = ContextOf(dc);
    return context == nullptr ? nullptr : context->font;
}

bool IsIdentity(const MAT2& m)
{
    auto is = [](const FIXED& f, SHORT value) { return f.fract == 0 && f.value == value; };
    return is(m.eM11, 1) && is(m.eM12, 0) && is(m.eM21, 0) && is(m.eM22, 1);
}

BOOL CharWidths(HDC dc, UINT first, UINT last, int* widths)
{
    GdiFont* font = SelectedFont(dc);
    if (font == nullptr || widths == nullptr || last < first)
        return FALSE;
    for (UINT ch = first;; ++ch) {
        if (!font->Advance(ch, &widths[ch - first]))
            return FALSE;
        if (ch == last)
            break;
    }
    return TRUE;
}

} // namespace

HDC CreateCompatibleDC(HDC dc)
{
    if (dc != nullptr && ContextOf(dc) == nullptr)
        return nullptr;
    auto context = std::make_unique<DeviceContext>();
    auto* handle = reinterpret_cast<HDC>(context.get());
    State().contexts.emplace(context.get(), std::move(context));
    return handle;
}

BOOL DeleteDC(HDC dc)
{
    return State().contexts.erase(dc) != 0 ? TRUE : FALSE;
}

HDC GdiCreateWindowDC(HWND window, int originX, int originY, const RECT& clip)
{
    if (!IsWindow(window))
        return nullptr;
    auto context = std::make_unique<DeviceContext>();
    context->window = window;
    context->origin = POINT{originX, originY};
    context->clipped = true;
    context->clip = clip;
    auto* handle = reinterpret_cast<HDC>(context.get());
    State().contexts.emplace(context.get(), std::move(context));
    return handle;
}

std::shared_ptr<Win32PixelSurface> GdiSurfaceOf(HDC dc)
{
    DeviceContext* context = ContextOf(dc);
    gdi_detail::Target target;
    if (context == nullptr)
        return nullptr;
    if (context->bitmap != nullptr)
        return context->bitmap->pixels;
    return context->window != nullptr ? Win32_GetWindowSurface(context->window) : nullptr;
}

HFONT CreateFontA(int height, int /*width*/, int /*escapement*/, int /*orientation*/, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD /*charSet*/, DWORD /*outPrecision*/, DWORD /*clipPrecision*/,
                  DWORD /*quality*/, DWORD /*pitchAndFamily*/, const char* faceName)
{
    GdiState& state = State();
    if (!state.library.IsReady())
        return nullptr;
    FontRequest request;
    request.height = height;
    request.weight = weight;
    request.italic = italic != 0;
    request.underline = underline != 0;
    request.strikeOut = strikeOut != 0;
    // GDI face names hold at most 31 characters; the rest is not part of the name.
    if (faceName != nullptr)
        request.face = Cp949ToUtf8(std::string_view(faceName, strnlen(faceName, 31)));
    std::unique_ptr<GdiFont> font = GdiFont::Create(state.library, request);
    if (!font)
        return nullptr;
    auto* handle = reinterpret_cast<HFONT>(font.get());
    state.fonts.emplace(font.get(), std::move(font));
    return handle;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr || object == nullptr)
        return nullptr;
    GdiState& state = State();
    if (GdiFont* font = FontOf(object)) {
        GdiFont* previous = context->font;
        context->font = font;
        return previous;
    }
    if (auto it = state.bitmaps.find(object); it != state.bitmaps.end()) {
        if (context->window != nullptr)
            return nullptr; // only a memory DC takes a bitmap
        BitmapObject* previous = context->bitmap;
        context->bitmap = it->second.get();
        return previous;
    }
    auto previousBrush = [&]() -> HGDIOBJ { return const_cast<BrushObject*>(context->brush); };
    auto previousPen = [&]() -> HGDIOBJ { return const_cast<PenObject*>(context->pen); };
    if (auto it = state.brushes.find(object); it != state.brushes.end()) {
        HGDIOBJ previous = previousBrush();
        context->brush = it->second.get();
        return previous;
    }
    for (const BrushObject& stock : state.stockBrushes) {
        if (object == &stock) {
            HGDIOBJ previous = previousBrush();
            context->brush = &stock;
            return previous;
        }
    }
    if (auto it = state.pens.find(object); it != state.pens.end()) {
        HGDIOBJ previous = previousPen();
        context->pen = it->second.get();
        return previous;
    }
    for (const PenObject& stock : state.stockPens) {
        if (object == &stock) {
            HGDIOBJ previous = previousPen();
            context->pen = &stock;
            return previous;
        }
    }
    return nullptr;
}

BOOL DeleteObject(HGDIOBJ object)
{
    GdiState& state = State();
    auto forEachContext = [&](auto&& fn) {
        for (auto& [key, context] : state.contexts)
            fn(*context);
        for (auto& [key, context] : state.windowContexts)
            fn(*context);
    };
    if (auto it = state.fonts.find(object); it != state.fonts.end()) {
        forEachContext([&](DeviceContext& c) {
            if (c.font == it->second.get())
                c.font = nullptr;
        });
        state.fonts.erase(it);
        return TRUE;
    }
    if (auto it = state.bitmaps.find(object); it != state.bitmaps.end()) {
        forEachContext([&](DeviceContext& c) {
            if (c.bitmap == it->second.get())
                c.bitmap = nullptr;
        });
        state.bitmaps.erase(it);
        return TRUE;
    }
    if (auto it = state.brushes.find(object); it != state.brushes.end()) {
        forEachContext([&](DeviceContext& c) {
            if (c.brush == it->second.get())
                c.brush = nullptr;
        });
        state.brushes.erase(it);
        return TRUE;
    }
    if (auto it = state.pens.find(object); it != state.pens.end()) {
        forEachContext([&](DeviceContext& c) {
            if (c.pen == it->second.get())
                c.pen = nullptr;
        });
        state.pens.erase(it);
        return TRUE;
    }
    return state.regions.erase(object) != 0 ? TRUE : FALSE;
}

HGDIOBJ GetStockObject(int kind)
{
    GdiState& state = State();
    switch (kind) {
    case WHITE_BRUSH: return &state.stockBrushes[0];
    case BLACK_BRUSH: return &state.stockBrushes[1];
    case NULL_BRUSH: return &state.stockBrushes[2];
    case WHITE_PEN: return &state.stockPens[0];
    case BLACK_PEN: return &state.stockPens[1];
    case NULL_PEN: return &state.stockPens[2];
    default: return nullptr;
    }
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    if (ContextOf(dc) == nullptr)
        return nullptr;
    return CreateBitmap(width, height, 1, 32, nullptr);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // Sizes beyond this are refused: a bitmap is not meant to be a sensible allocation beyond it.
    constexpr int kMaxSide = 16384;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || planes != 1 || bitsPerPixel != 32)
        return nullptr;
    auto bitmap = std::make_unique<BitmapObject>();
    bitmap->pixels = std::make_shared<Win32PixelSurface>();
    bitmap->pixels->width = width;
    bitmap->pixels->height = height;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (bits != nullptr) {
        const auto* source = static_cast<const std::uint32_t*>(bits);
        bitmap->pixels->pixels.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            bitmap->pixels->pixels[i] = source[i] & 0x00FFFFFFu;
    } else {
        bitmap->pixels->pixels.assign(count, 0);
    }
    auto* handle = reinterpret_cast<HBITMAP>(bitmap.get());
    State().bitmaps.emplace(bitmap.get(), std::move(bitmap));
    return handle;
}

int GetObjectA(HGDIOBJ object, int size, void* out)
{
    GdiState& state = State();
    auto it = state.bitmaps.find(object);
    if (it == state.bitmaps.end() || out == nullptr || size < static_cast<int>(sizeof(BITMAP)))
        return 0;
    const Win32PixelSurface& pixels = *it->second->pixels;
    BITMAP info{0, pixels.width, pixels.height, pixels.width * 4, 1, 32, nullptr};
    std::memcpy(out, &info, sizeof info);
    return static_cast<int>(sizeof info);
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    auto brush = std::make_unique<BrushObject>(BrushObject{colour & 0x00FFFFFFu, false});
    auto* handle = reinterpret_cast<HBRUSH>(brush.get());
    State().brushes.emplace(brush.get(), std::move(brush));
    return handle;
}

HPEN CreatePen(int style, int /*width*/, COLORREF colour)
{
    if (style != PS_SOLID && style != PS_NULL)
        return nullptr;
    auto pen = std::make_unique<PenObject>(PenObject{style, colour & 0x00FFFFFFu});
    auto* handle = reinterpret_cast<HPEN>(pen.get());
    State().pens.emplace(pen.get(), std::move(pen));
    return handle;
}

DWORD GetSysColor(int index)
{
    // The classic Windows scheme.
    switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    default: return 0;
    }
}

HBRUSH GetSysColorBrush(int index)
{
    // One brush per colour for the life of the program, as the system's are.
    static std::unordered_map<int, HBRUSH> brushes;
    auto& brush = brushes[index];
    if (brush == nullptr || State().brushes.find(brush) == State().brushes.end())
        brush = CreateSolidBrush(GetSysColor(index));
    return brush;
}

int SetBkMode(HDC dc, int mode)
{
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    const int previous = context->backMode;
    context->backMode = mode;
    return previous;
}

int GetBkMode(HDC dc)
{
    DeviceContext* context = ContextOf(dc);
    return context == nullptr ? 0 : context->backMode;
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr)
        return CLR_INVALID;
    const COLORREF previous = context->backColour;
    context->backColour = colour & 0x00FFFFFFu;
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr)
        return CLR_INVALID;
    const COLORREF previous = context->textColour;
    context->textColour = colour & 0x00FFFFFFu;
    return previous;
}

COLORREF GetTextColor(HDC dc)
{
    DeviceContext* context = ContextOf(dc);
    return context == nullptr ? CLR_INVALID : context->textColour;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    auto region = std::make_unique<RegionObject>();
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (left < right && top < bottom)
        region->rects.push_back(RECT{left, top, right, bottom});
    auto* handle = reinterpret_cast<HRGN>(region.get());
    State().regions.emplace(region.get(), std::move(region));
    return handle;
}

int CombineRgn(HRGN dest, HRGN first, HRGN second, int mode)
{
    auto& regions = State().regions;
    auto find = [&](HRGN r) -> RegionObject* {
        auto it = regions.find(r);
        return it == regions.end() ? nullptr : it->second.get();
    };
    RegionObject* target = find(dest);
    RegionObject* a = find(first);
    RegionObject* b = mode == RGN_COPY ? a : find(second);
    if (target == nullptr || a == nullptr || b == nullptr || (mode != RGN_OR && mode != RGN_COPY))
        return RGN_ERROR;
    std::vector<RECT> rects = a->rects;
    if (mode == RGN_OR)
        rects.insert(rects.end(), b->rects.begin(), b->rects.end());
    target->rects = std::move(rects);
    if (target->rects.empty())
        return NULLREGION;
    return target->rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    auto& regions = State().regions;
    auto it = regions.find(region);
    if (it == regions.end())
        return FALSE;
    for (const RECT& r : it->second->rects) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return TRUE;
    }
    return FALSE;
}

int GetRgnBox(HRGN region, RECT* box)
{
    auto& regions = State().regions;
    auto it = regions.find(region);
    if (it == regions.end() || box == nullptr)
        return RGN_ERROR;
    if (it->second->rects.empty()) {
        *box = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    RECT bounds = it->second->rects.front();
    for (const RECT& r : it->second->rects) {
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    *box = bounds;
    return it->second->rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics)
{
    GdiFont* font = SelectedFont(dc);
    if (font == nullptr || metrics == nullptr)
        return FALSE;
    *metrics = font->Metrics();
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size)
{
    GdiFont* font = SelectedFont(dc);
    if (font == nullptr || size == nullptr || length < 0 || (text == nullptr && length > 0))
        return FALSE;
    LONG width = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; i < length; ++i) {
        UINT ch = bytes[i];
        // A lead byte in the last place stands alone.
        if (IsCp949LeadByte(bytes[i]) && i + 1 < length)
            ch = (ch << 8) | bytes[++i];
        int advance = 0;
        if (!font->Advance(ch, &advance))
            return FALSE;
        width += advance;
    }
    size->cx = width;
    size->cy = font->Metrics().tmHeight;
    return TRUE;
}

BOOL GetCharWidthA(HDC dc, UINT first, UINT last, int* widths)
{
    return CharWidths(dc, first, last, widths);
}

BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, int* widths)
{
    return CharWidths(dc, first, last, widths);
}

DWORD GetGlyphOutlineA(HDC dc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                       const MAT2* transform)
{
    GdiFont* font = SelectedFont(dc);
    // Only the identity transform is drawn.
    if (font == nullptr || transform == nullptr || !IsIdentity(*transform))
        return GDI_ERROR;
    return font->GlyphOutline(ch, format, metrics, bufferSize, buffer);
}

std::string GdiResolvedFamily(HDC dc, UINT ch)
{
    GdiFont* font = SelectedFont(dc);
    return font == nullptr ? std::string() : font->FamilyFor(ch);
}
