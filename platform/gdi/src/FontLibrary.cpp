/*
 * Sets up FreeType and fontconfig once, then turns a family, weight, slant and optionally a
 * required character into an installed scalable font file, which it opens as a FreeType face.
 * Match builds a fontconfig pattern, applies the configuration's substitutions and then the
 * defaults, and reads the winning file path and face index. Open loads that face and rejects faces
 * that are not scalable. The constructor leaves ft_ null if FreeType fails, and IsReady then
 * refuses all matching.
 */
#include "FontLibrary.h"

#include FT_DRIVER_H
#include FT_MODULE_H

namespace gdi_detail {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct CharSetDeleter {
    void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
using CharSetPtr = std::unique_ptr<FcCharSet, CharSetDeleter>;

// For example, 700 (FW_BOLD) becomes FC_WEIGHT_BOLD, while 0 or any negative weight means regular.
int FontconfigWeight(int gdiWeight)
{
    if (gdiWeight <= 0)
        return FC_WEIGHT_REGULAR;
    return FcWeightFromOpenType(gdiWeight);
}

} // namespace

FontLibrary::FontLibrary()
{
    if (FT_Init_FreeType(&ft_) != 0) {
        ft_ = nullptr;
        return;
    }
    // The interpreter version can be changed from the environment; pin it.
    FT_UInt interpreter = TT_INTERPRETER_VERSION_40;
    FT_Property_Set(ft_, "truetype", "interpreter-version", &interpreter);
    // config_ stays null if fontconfig cannot load, and IsReady then reports false.
    config_ = FcInitLoadConfigAndFonts();
}

FontLibrary::~FontLibrary()
{
    if (config_ != nullptr)
        FcConfigDestroy(config_);
    if (ft_ != nullptr)
        FT_Done_FreeType(ft_);
}

std::optional<FaceFile> FontLibrary::Match(const std::string& family, int weight, bool italic, char32_t mustHave) const
{
    if (!IsReady())
        return std::nullopt;
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return std::nullopt;
    // An empty family leaves the family unset, so fontconfig's configured default wins.
    if (!family.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FontconfigWeight(weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Limits the match to scalable faces, which is what Open would accept anyway.
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (mustHave != 0) {
        CharSetPtr chars(FcCharSetCreate());
        if (!chars || !FcCharSetAddChar(chars.get(), mustHave))
            return std::nullopt;
        FcPatternAddCharSet(pattern.get(), FC_CHARSET, chars.get());
    }
    // Fontconfig expects the configuration substitutions to come before FcDefaultSubstitute, and
    // both before FcFontMatch.
    if (!FcConfigSubstitute(config_, pattern.get(), FcMatchPattern))
        return std::nullopt;
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(config_, pattern.get(), &result));
    if (!match || result != FcResultMatch)
        return std::nullopt;
    FcChar8* path = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch || path == nullptr)
        return std::nullopt;
    FaceFile file;
    // Copied into a std::string because path points into match, which is destroyed on return.
    file.path = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &file.index) != FcResultMatch)
        file.index = 0;
    return file;
}

FacePtr FontLibrary::Open(const FaceFile& file) const
{
    if (ft_ == nullptr)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(ft_, file.path.c_str(), file.index, &face) != 0)
        return nullptr;
    // Taking ownership before the scalability check releases the face on that early return.
    FacePtr owned(face);
    if (!FT_IS_SCALABLE(face))
        return nullptr;
    return owned;
}

} // namespace gdi_detail
