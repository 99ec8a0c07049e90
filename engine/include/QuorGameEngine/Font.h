// The engine's font table: up to 10 fonts by face and height, and the device context in
// which text is measured and glyphs are read.
#pragma once

#include "QuorGameEngine/ScreenTypes.h"
#include "gdi/GdiTypes.h"

#include <array>

namespace QuorGameEngine {

struct sFont {
    HFONT font = nullptr;
    TEXTMETRICA metrics{};
    sString face;
    int height = 0;
};

inline constexpr int kFontTableSize = 10;

extern HDC g_hFontDC;
extern std::array<sFont, kFontTableSize> g_FontTable;
extern int g_nFontCount;

// Creates the device context; 0 when it cannot be made.
int InitializeFontSystem();
// Deletes the font of every entry in use and empties the table (the device context stays).
void UninitializeFontSystem();

// The entry for face and height, made on first request; null when the font cannot be made
// or the table is full. Entries never move, so callers may keep the pointer.
sFont* GetFont(sString face, int height);

} // namespace QuorGameEngine
