// The shared tooltip: one box of up to 30 lines that the control under the cursor lays out
// on every update and the manager draws over everything else.
#pragma once

#include "QuorGameEngine/Text2D.h"
#include "QuorGameEngine/UIImage.h"

#include <array>
#include <span>
#include <string>
#include <type_traits>

namespace QuorGameEngine {

inline constexpr int kUIToolTipMaxLines = 30;
// SetToolTip takes at most this many lines.
inline constexpr int kUIToolTipSetLines = 29;

struct sToolTipLine {
    const char* text; // null counts as empty
    DWORD colour;
    int style; // 0 Arial 13, 1 Arial 18, 2 Arial 15; other values Arial 13 from the corner
};

class CUIToolTip : public CUIImage {
public:
    CUIToolTip();
    ~CUIToolTip() override;

    // The n lines as (text, colour, style) triples. n above 29 changes nothing; triples missing
    // for a line of n count as an empty white line of style 0.
    template<typename... Args> void SetToolTip(BYTE placement, const sRect* anchor, BYTE n, const Args&... args)
    {
        static_assert(sizeof...(Args) % 3 == 0, "the lines come as (text, colour, style) triples");
        std::array<sToolTipLine, sizeof...(Args) / 3> lines{};
        if constexpr (sizeof...(Args) > 0) {
            FillLines(lines.data(), args...);
        }
        SetToolTipLines(placement, anchor, n, lines);
    }
    void SetToolTipLines(BYTE placement, const sRect* anchor, int n, std::span<const sToolTipLine> lines);
    // Appends a centred line in Arial 15, or in Arial of the given height.
    void AddToolTip(const char* text, DWORD colour);
    void AddToolTip(const char* text, BYTE height, DWORD colour);
    void SetGapLine(BYTE line) { m_byGapLine = line; }

    void Draw() override;
    void LoadTexture() override;
    void ReleaseTexture() override;
    void BuildQuad() override;

    const sRect& GetBox() const { return m_rcBox; }
    DWORD GetBoxColor() const { return m_dwBoxColor; }
    int GetLineCount() const { return m_byLineCount; }
    BYTE GetGapLine() const { return m_byGapLine; }
    const sRect& GetLineRect(int i) const { return m_rcLines[i]; }
    const CText2D& GetLineText(int i) const { return m_Lines[i].text; }

private:
    template<typename T, typename C, typename S, typename... Rest>
    static void FillLines(sToolTipLine* out, const T& text, const C& colour, const S& style, const Rest&... rest)
    {
        static_assert(std::is_convertible_v<const T&, const char*>, "a line's text is a C string");
        static_assert(std::is_integral_v<C> && std::is_integral_v<S>, "a line's colour and style are integers");
        *out = {static_cast<const char*>(text), static_cast<DWORD>(colour), static_cast<int>(style)};
        if constexpr (sizeof...(Rest) > 0) {
            FillLines(out + 1, rest...);
        }
    }

    // What a line was last laid out with, so that an unchanged line keeps its glyphs.
    struct sLine {
        CText2D text;
        std::string laidText;
        sFont* font = nullptr;
        DWORD colour = 0;
        DWORD alignment = 0;
        bool fromCorner = false;
        int width = -1;
        int height = -1;
    };
    void LayoutLine(int i, const char* text, sFont* font, DWORD colour, DWORD alignment, bool fromCorner);

    sRect m_rcBox{};
    BYTE m_byLineCount = 0;
    std::array<sLine, kUIToolTipMaxLines> m_Lines;
    std::array<sRect, kUIToolTipMaxLines> m_rcLines{};
    DWORD m_dwBoxColor = 0;
    BYTE m_byGapLine = 2;
};

} // namespace QuorGameEngine
