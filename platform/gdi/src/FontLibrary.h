// FreeType and fontconfig, set up once per process for the GDI font calls.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fontconfig/fontconfig.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace gdi_detail {

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// An installed font file as fontconfig names it.
struct FaceFile {
    std::string path;
    int index = 0;

    bool operator==(const FaceFile&) const = default;
};

// Load flags fixed here, whatever the desktop's font settings or FREETYPE_PROPERTIES say,
// so that a text renders to the same pixels on every run: hinted for one-bit output.
inline constexpr FT_Int32 kGlyphLoadFlags = FT_LOAD_TARGET_MONO;

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool IsReady() const { return ft_ != nullptr && config_ != nullptr; }

    // The best installed face for a family, weight (GDI scale) and slant; when mustHave is
    // not 0 the face should also hold that character (fontconfig weighs coverage first).
    std::optional<FaceFile> Match(const std::string& family, int weight, bool italic, char32_t mustHave) const;
    FacePtr Open(const FaceFile& file) const;

private:
    FT_Library ft_ = nullptr;
    FcConfig* config_ = nullptr;
};

} // namespace gdi_detail
