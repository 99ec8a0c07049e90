#include "QuorGameEngine/Font.h"

#include "gdi/Gdi.h"

#include <utility>

namespace QuorGameEngine {

// The device context and the fonts belong to the GDI layer, which frees whatever is left
// when the process ends; the engine releases the fonts when the device goes.
HDC g_hFontDC = nullptr;
// The font table: 10 empty entries.
std::array<sFont, kFontTableSize> g_FontTable;
int g_nFontCount = 0;

int InitializeFontSystem()
{
    if (g_hFontDC == nullptr)
        g_hFontDC = CreateCompatibleDC(nullptr);
    if (g_hFontDC == nullptr)
        return 0;
    g_nFontCount = 0;
    return 1;
}

void UninitializeFontSystem()
{
    for (int i = 0; i < g_nFontCount; ++i) {
        if (g_FontTable[i].font != nullptr)
            DeleteObject(g_FontTable[i].font);
        g_FontTable[i].font = nullptr;
    }
    g_nFontCount = 0;
}

sFont* GetFont(sString face, int height)
{
    for (int i = 0; i < g_nFontCount; ++i) {
        sFont& entry = g_FontTable[i];
        if (entry.height == height && entry.face == face)
            return &entry;
    }
    // mended: an eleventh face and height is refused instead of written past the table.
    if (g_nFontCount >= kFontTableSize || g_hFontDC == nullptr)
        return nullptr;
    HFONT font = CreateFontA(height, 0, 0, 0, FW_DONTCARE, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    if (font == nullptr)
        return nullptr;
    sFont& entry = g_FontTable[g_nFontCount];
    entry.font = font;
    entry.face = std::move(face);
    entry.height = height;
    SelectObject(g_hFontDC, font);
    GetTextMetricsA(g_hFontDC, &entry.metrics);
    ++g_nFontCount;
    return &entry;
}

} // namespace QuorGameEngine
