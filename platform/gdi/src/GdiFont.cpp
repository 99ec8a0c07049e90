/*
 * Builds a GDI-style font over FreeType faces. Create sizes the primary face from the requested
 * height and fills the TEXTMETRICA, after which faces_[0] is always the primary face. Lookup maps
 * a character code to a face and glyph index: it searches the loaded faces in order, may open one
 * new fallback face for an unseen code point, and caches every answer. Advance and Render both go
 * through Lookup, and fallback faces take the primary's 26.6 char size so all faces share one
 * pixel scale. Render keeps only the last glyph's metrics and one-bit rows, which GlyphOutline
 * hands out, and it also seeds the advance cache.
 */
#include "GdiFont.h"

#include "win32/Text.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gdi_detail {
namespace {

// A height of 0 asks for GDI's default size; we take a 16-pixel character height.
constexpr int kDefaultEmPixels = 16;
// Characters no face holds are looked up once; past this many fallback faces we stop opening more.
constexpr std::size_t kMaxFaces = 9;

// Splits a GDI A-call code into CP949 bytes: above 0xFF the high byte is the lead and the low byte
// the trail (0xB0A1 gives lead 0xB0, trail 0xA1). A lone byte from 0x80 to 0xFF goes with trail 0,
// ASCII passes through, and anything past 16 bits becomes U+FFFD.
char32_t CodePointOf(UINT ch)
{
    if (ch < 0x80)
        return ch;
    if (ch > 0xFFFF)
        return 0xFFFD;
    if (ch > 0xFF)
        return Cp949CharToCodePoint(static_cast<unsigned char>(ch >> 8), static_cast<unsigned char>(ch & 0xFF));
    return Cp949CharToCodePoint(static_cast<unsigned char>(ch), 0);
}

LONG Round(double v)
{
    return static_cast<LONG>(std::lround(v));
}

int PixelsFrom26Dot6(FT_Pos v)
{
    return static_cast<int>((v + 32) >> 6);
}

// With a negative pitch the rows are read from the other end (row rows-1-row). Mono reads most
// significant bit first, gray counts as on at 0x80 or more, and any other mode reads as off.
bool PixelSet(const FT_Bitmap& bitmap, unsigned row, unsigned col)
{
    const int pitch = bitmap.pitch;
    const unsigned stride = static_cast<unsigned>(pitch < 0 ? -pitch : pitch);
    const unsigned char* line =
        bitmap.buffer + static_cast<std::size_t>(pitch < 0 ? bitmap.rows - 1 - row : row) * stride;
    switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO: return (line[col >> 3] & (0x80 >> (col & 7))) != 0;
    case FT_PIXEL_MODE_GRAY: return line[col] >= 0x80;
    default: return false;
    }
}

} // namespace

// Heights beyond plus or minus kMaxFontHeight are refused before any face is opened, and a failed
// OpenPrimary also gives null, so callers never hold a font without a primary face.
std::unique_ptr<GdiFont> GdiFont::Create(const FontLibrary& library, const FontRequest& request)
{
    if (request.height > kMaxFontHeight || request.height < -kMaxFontHeight)
        return nullptr;
    std::unique_ptr<GdiFont> font(new GdiFont(library, request));
    if (!font->OpenPrimary())
        return nullptr;
    return font;
}

bool GdiFont::OpenPrimary()
{
    auto file = library_.Match(request_.face, request_.weight, request_.italic, 0);
    if (!file)
        return false;
    FacePtr face = library_.Open(*file);
    if (!face)
        return false;

    // Every size below is in font units scaled by pixelsPerUnit; 2048 is used only when the face
    // reports no units per em.
    const double unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    double ascent = face->ascender;
    double descent = -face->descender;
    // GDI's cell comes from the Windows ascent and descent of the OS/2 table.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face.get(), FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    }
    // If neither the face nor OS/2 gives a usable cell, the em is split 80/20 into ascent and
    // descent.
    if (ascent + descent <= 0) {
        ascent = unitsPerEm * 0.8;
        descent = unitsPerEm * 0.2;
    }

    // A positive height is the whole cell (ascent plus descent), a negative one the em height, and
    // zero a 16-pixel em. Example: 2048 units per em, Windows ascent 1900 and descent 500, height
    // 24 give 24 / 2400 = 0.01 pixels per unit.
    double pixelsPerUnit = 0;
    if (request_.height > 0)
        pixelsPerUnit = request_.height / (ascent + descent);
    else if (request_.height < 0)
        pixelsPerUnit = -request_.height / unitsPerEm;
    else
        pixelsPerUnit = kDefaultEmPixels / unitsPerEm;

    // At 72 dpi one point is one pixel, so this is the em in 26.6 pixels: 2048 x 0.01 x 64 =
    // 1310.72, rounded to 1311 (about 20.5 px), and never below 64, one pixel.
    charSize_ = std::max<FT_F26Dot6>(64, std::llround(unitsPerEm * pixelsPerUnit * 64.0));
    if (FT_Set_Char_Size(face.get(), 0, charSize_, 72, 72) != 0)
        return false;

    metrics_ = {};
    // For a positive height the descent takes what rounding leaves, so tmHeight equals the request
    // exactly (24 = 19 + 5 in the example); otherwise ascent and descent round separately and are
    // summed.
    if (request_.height > 0) {
        metrics_.tmHeight = request_.height;
        metrics_.tmAscent = Round(ascent * pixelsPerUnit);
        metrics_.tmDescent = metrics_.tmHeight - metrics_.tmAscent;
    } else {
        metrics_.tmAscent = Round(ascent * pixelsPerUnit);
        metrics_.tmDescent = Round(descent * pixelsPerUnit);
        metrics_.tmHeight = metrics_.tmAscent + metrics_.tmDescent;
    }
    // Cell minus rounded em: 24 - 20 = 4 in the example, clamped at zero.
    metrics_.tmInternalLeading = std::max<LONG>(0, metrics_.tmHeight - Round(unitsPerEm * pixelsPerUnit));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face.get(), FT_SFNT_HHEA));
    if (hhea != nullptr) {
        // The hhea line gap, less however much the chosen cell exceeds the hhea cell (Ascender
        // minus Descender), clamped at zero below.
        const double gap = hhea->Line_Gap - ((ascent + descent) - (hhea->Ascender - hhea->Descender));
        metrics_.tmExternalLeading = std::max<LONG>(0, Round(gap * pixelsPerUnit));
    }
    metrics_.tmMaxCharWidth = Round(face->max_advance_width * pixelsPerUnit);
    metrics_.tmAveCharWidth = os2 != nullptr && os2->version != 0xFFFF ? Round(os2->xAvgCharWidth * pixelsPerUnit)
                                                                       : metrics_.tmMaxCharWidth / 2;
    metrics_.tmWeight = os2 != nullptr && os2->version != 0xFFFF ? os2->usWeightClass : FW_NORMAL;
    metrics_.tmDigitizedAspectX = 96;
    metrics_.tmDigitizedAspectY = 96;
    metrics_.tmFirstChar = 0x20;
    metrics_.tmLastChar = 0xFF;
    metrics_.tmDefaultChar = 0x1F;
    metrics_.tmBreakChar = 0x20;
    metrics_.tmItalic = request_.italic ? 1 : 0;
    metrics_.tmUnderlined = request_.underline ? 1 : 0;
    metrics_.tmStruckOut = request_.strikeOut ? 1 : 0;
    // In TEXTMETRIC a set TMPF_FIXED_PITCH bit means variable pitch, so it is set only when the
    // face is not fixed width.
    metrics_.tmPitchAndFamily = TMPF_VECTOR | TMPF_TRUETYPE | (FT_IS_FIXED_WIDTH(face.get()) ? 0 : TMPF_FIXED_PITCH);
    metrics_.tmCharSet = static_cast<BYTE>(HANGUL_CHARSET);

    // The primary face goes in first, at index 0, which Lookup's default reference points at.
    faces_.push_back({std::move(face), *file});
    return true;
}

// Cached by code point, so codes mapping to the same code point share an entry; found or not, each
// result is stored, so a code point is searched only once.
GdiFont::GlyphRef GdiFont::Lookup(UINT ch)
{
    const char32_t cp = CodePointOf(ch);
    if (auto it = glyphRefs_.find(cp); it != glyphRefs_.end())
        return it->second;

    GlyphRef ref;
    // Glyph index 0 means the face lacks the character, so the next loaded face is tried.
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        if (FT_UInt index = FT_Get_Char_Index(faces_[i].face.get(), cp); index != 0) {
            ref = {static_cast<int>(i), index};
            glyphRefs_.emplace(cp, ref);
            return ref;
        }
    }
    // A fallback is added only if the library's match for this code point is not already loaded (a
    // loaded one just failed), opens, takes the primary char size and holds the glyph; otherwise
    // ref stays face 0, glyph 0.
    if (faces_.size() < kMaxFaces) {
        auto file = library_.Match(request_.face, request_.weight, request_.italic, cp);
        const bool alreadyOpen =
            file && std::any_of(faces_.begin(), faces_.end(), [&](const LoadedFace& f) { return f.file == *file; });
        if (file && !alreadyOpen) {
            FacePtr face = library_.Open(*file);
            if (face && FT_Set_Char_Size(face.get(), 0, charSize_, 72, 72) == 0) {
                if (FT_UInt index = FT_Get_Char_Index(face.get(), cp); index != 0) {
                    faces_.push_back({std::move(face), *file});
                    ref = {static_cast<int>(faces_.size() - 1), index};
                }
            }
        }
    }
    // A character no face holds draws the primary face's missing-glyph shape.
    glyphRefs_.emplace(cp, ref);
    return ref;
}

// Cached by the raw GDI code; a glyph that fails to load is not cached, returns false and leaves
// *advance untouched.
bool GdiFont::Advance(UINT ch, int* advance)
{
    if (auto it = advances_.find(ch); it != advances_.end()) {
        *advance = it->second;
        return true;
    }
    const GlyphRef ref = Lookup(ch);
    FT_Face face = faces_[static_cast<std::size_t>(ref.face)].face.get();
    if (FT_Load_Glyph(face, ref.index, kGlyphLoadFlags) != 0)
        return false;
    *advance = PixelsFrom26Dot6(face->glyph->advance.x);
    advances_.emplace(ch, *advance);
    return true;
}

// Asking again for the last rendered code returns at once, so GlyphOutline's size query and bits
// query share one render. valid is cleared first so a failure below never leaves a stale glyph
// marked current.
bool GdiFont::Render(UINT ch)
{
    if (last_.valid && last_.code == ch)
        return true;
    last_.valid = false;
    const GlyphRef ref = Lookup(ch);
    FT_Face face = faces_[static_cast<std::size_t>(ref.face)].face.get();
    if (FT_Load_Glyph(face, ref.index, kGlyphLoadFlags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    // An empty outline still renders to a blank pixel; GDI reports no bits for it.
    const bool emptyOutline = slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points == 0;
    // Bitmap-format glyphs already hold pixels and are used as loaded; outlines are rendered at
    // one bit per pixel.
    if (!emptyOutline && slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return false;

    const FT_Bitmap& bitmap = slot->bitmap;
    GLYPHMETRICS& gm = last_.metrics;
    gm = {};
    gm.gmCellIncX = static_cast<SHORT>(PixelsFrom26Dot6(slot->advance.x));
    last_.bits.clear();
    if (emptyOutline || bitmap.width == 0 || bitmap.rows == 0 || bitmap.buffer == nullptr) {
        // GDI reports an empty glyph as a 1 x 1 box with no bits.
        gm.gmBlackBoxX = 1;
        gm.gmBlackBoxY = 1;
    } else {
        gm.gmBlackBoxX = bitmap.width;
        gm.gmBlackBoxY = bitmap.rows;
        // Top-left of the black box relative to the pen on the baseline, with y counting up.
        gm.gmptGlyphOrigin.x = slot->bitmap_left;
        gm.gmptGlyphOrigin.y = slot->bitmap_top;
        // Rows are padded to 32 bits as GGO_BITMAP data is: width 10 gives 4 bytes a row, width 33
        // gives 8.
        const std::size_t stride = (bitmap.width + 31) / 32 * 4;
        last_.bits.assign(stride * bitmap.rows, 0);
        for (unsigned r = 0; r < bitmap.rows; ++r) {
            std::uint8_t* out = last_.bits.data() + r * stride;
            for (unsigned c = 0; c < bitmap.width; ++c) {
                if (PixelSet(bitmap, r, c))
                    out[c >> 3] = static_cast<std::uint8_t>(out[c >> 3] | (0x80 >> (c & 7)));
            }
        }
    }
    // emplace keeps any advance Advance already stored for this code.
    advances_.emplace(ch, gm.gmCellIncX);
    last_.code = ch;
    last_.valid = true;
    return true;
}

DWORD GdiFont::GlyphOutline(UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer)
{
    // Only GGO_METRICS and GGO_BITMAP are served; any other format, or no metrics pointer, is
    // GDI_ERROR.
    if (metrics == nullptr || (format != GGO_METRICS && format != GGO_BITMAP))
        return GDI_ERROR;
    if (!Render(ch))
        return GDI_ERROR;
    *metrics = last_.metrics;
    const auto size = static_cast<DWORD>(last_.bits.size());
    // The return is the byte count the bits need, so a call with no buffer is a size query; an
    // empty glyph reports 0.
    if (format == GGO_METRICS || buffer == nullptr || bufferSize == 0)
        return size;
    // A short buffer fails after the metrics were already written.
    if (bufferSize < size)
        return GDI_ERROR;
    if (size != 0)
        std::memcpy(buffer, last_.bits.data(), size);
    return size;
}

std::string GdiFont::FamilyFor(UINT ch)
{
    const GlyphRef ref = Lookup(ch);
    // Index 0 means no loaded face holds the character, so no family is reported.
    if (ref.index == 0)
        return {};
    const char* family = faces_[static_cast<std::size_t>(ref.face)].face->family_name;
    return family != nullptr ? family : "";
}

} // namespace gdi_detail
