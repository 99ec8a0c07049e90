// The GDI font calls over GdiFont. Handles are checked against the live objects, so a
// stale or foreign handle fails instead of being dereferenced.
#include "gdi/Gdi.h"

#include "FontLibrary.h"
#include "GdiFont.h"
#include "win32/Text.h"

#include <cstring>
#include <unordered_map>

namespace {

using gdi_detail::FontLibrary;
using gdi_detail::FontRequest;
using gdi_detail::GdiFont;

// Holds only the selected font; DeleteObject resets it to null when that font is deleted.
struct DeviceContext {
    GdiFont* font = nullptr;
};

// One struct so that the fonts go before the library they were opened with.
struct GdiState {
    FontLibrary library;
    // The key is each object's own address, which is also the handle given out, so a lookup both
    // checks a handle and resolves it.
    std::unordered_map<const void*, std::unique_ptr<GdiFont>> fonts;
    std::unordered_map<const void*, std::unique_ptr<DeviceContext>> contexts;
};

GdiState& State()
{
    // Built on first use. The fonts are destroyed before the library because they are declared
    // after it.
    static GdiState state;
    return state;
}

DeviceContext* ContextOf(HDC dc)
{
    auto& contexts = State().contexts;
    auto it = contexts.find(dc);
    return it == contexts.end() ? nullptr : it->second.get();
}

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

// Each diagonal entry must be exactly 1.0 (value 1, fract 0) and each off-diagonal entry exactly
// 0.
bool IsIdentity(const MAT2& m)
{
    auto is = [](const FIXED& f, SHORT value) { return f.fract == 0 && f.value == value; };
    return is(m.eM11, 1) && is(m.eM12, 0) && is(m.eM21, 0) && is(m.eM22, 1);
}

// Writes last - first + 1 widths, so first 0x41 and last 0x43 fill three entries. The loop stops
// on ch == last instead of testing ch <= last, so a last of 0xFFFFFFFF cannot wrap around forever.
// On failure, entries already written stay written.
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
    // Only a screen-compatible context (a null dc) can be made; any other dc gets null.
    if (dc != nullptr)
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
    GdiFont* font = FontOf(object);
    if (context == nullptr || font == nullptr)
        return nullptr;
    GdiFont* previous = context->font;
    context->font = font;
    return previous;
}

BOOL DeleteObject(HGDIOBJ object)
{
    GdiState& state = State();
    auto it = state.fonts.find(object);
    if (it == state.fonts.end())
        return FALSE;
    // Clears every context's selection first so that no context keeps a pointer to the freed font.
    for (auto& [key, context] : state.contexts) {
        if (context->font == it->second.get())
            context->font = nullptr;
    }
    state.fonts.erase(it);
    return TRUE;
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
    // A null text is allowed when length is 0, which gives cx 0.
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
    // cy is the cell height whatever the text, even when it is empty.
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
