// One GDI font: a primary face sized by the requested height, fallback faces found per
// character, the text metrics, advance widths and one-bit glyph bitmaps.
#pragma once

#include "FontLibrary.h"
#include "gdi/GdiTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace gdi_detail {

struct FontRequest {
    int height = 0;
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::string face;
};

// Heights beyond this are refused: one glyph's bitmap would not be a sensible allocation.
inline constexpr int kMaxFontHeight = 1024;

class GdiFont {
public:
    static std::unique_ptr<GdiFont> Create(const FontLibrary& library, const FontRequest& request);

    const TEXTMETRICA& Metrics() const { return metrics_; }
    // Character codes as GDI's A calls take them (lead x 256 + trail for a double-byte one).
    bool Advance(UINT ch, int* advance);
    DWORD GlyphOutline(UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer);
    std::string FamilyFor(UINT ch);

private:
    struct LoadedFace {
        FacePtr face;
        FaceFile file;
    };
    struct GlyphRef {
        int face = 0;
        FT_UInt index = 0;
    };
    struct RenderedGlyph {
        UINT code = 0;
        bool valid = false;
        GLYPHMETRICS metrics{};
        std::vector<std::uint8_t> bits;
    };

    GdiFont(const FontLibrary& library, const FontRequest& request) : library_(library), request_(request) {}
    bool OpenPrimary();
    void ComputeMetrics(double cellUnits, double unitsPerPixel);
    GlyphRef Lookup(UINT ch);
    bool Render(UINT ch);

    const FontLibrary& library_;
    FontRequest request_;
    FT_F26Dot6 charSize_ = 0;
    TEXTMETRICA metrics_{};
    std::vector<LoadedFace> faces_;
    std::unordered_map<char32_t, GlyphRef> glyphRefs_;
    std::unordered_map<UINT, int> advances_;
    // The engine asks for a glyph's size and then for its bits: render once for both.
    RenderedGlyph last_;
};

} // namespace gdi_detail
