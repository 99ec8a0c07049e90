// The boxed text pop-up the client shows beside an item, a skill or a button: a tinted
// rectangle with up to 30 centred lines, placed beside an anchor rectangle in one of nine
// ways. The client owns its boxes and draws them after its windows.
#pragma once

#include "QuorGameEngine/Text2D.h"
#include "QuorGameEngine/UIControl.h"

#include <array>
#include <memory>
#include <span>
#include <type_traits>

class IDirect3DVertexBuffer9;

namespace QuorGameEngine {

inline constexpr int kPopUpMaxLines = 30;
// SetToolTip lays out at most this many lines.
inline constexpr int kPopUpSetLines = 29;
inline constexpr DWORD kPopUpFrameColor = 0xD2323232;

struct sPopUpLine {
    const char* text; // null counts as empty
    DWORD colour;
    int size; // 0 Arial 13, 1 Arial 18, 2 Arial 15; other values Arial 13 from the corner
};

class CIPopUp {
public:
    CIPopUp();
    ~CIPopUp();
    CIPopUp(const CIPopUp&) = delete;
    CIPopUp& operator=(const CIPopUp&) = delete;

    // Lays the box out anew with n lines given as (text, colour, size) triples; n above 29
    // changes nothing. Lines of n without a triple are empty.
    template<typename... Args> void SetToolTip(BYTE placement, const sRect* anchor, BYTE n, const Args&... args)
    {
        static_assert(sizeof...(Args) % 3 == 0, "the lines come as (text, colour, size) triples");
        std::array<sPopUpLine, sizeof...(Args) / 3> lines{};
        if constexpr (sizeof...(Args) > 0) {
            FillLines(lines.data(), args...);
        }
        SetToolTipLines(placement, anchor, n, lines);
    }
    void SetToolTipLines(BYTE placement, const sRect* anchor, int n, std::span<const sPopUpLine> lines);
    // Appends a centred line in Arial 15, or in Arial of the given height.
    void AddToolTip(const char* text, DWORD colour);
    void AddToolTip(const char* text, BYTE height, DWORD colour);
    void SetGapLine(BYTE line) { m_byGapLine = line; }
    void SetFrameColor(DWORD colour);
    void Draw();

    const sRect& GetFrame() const { return m_rcFrame; }
    int GetLineCount() const { return m_byLineCount; }
    const CText2D& GetLineText(int i) const { return m_Texts[i]; }
    const sRect& GetLineRect(int i) const { return m_rcLines[i]; }
    BYTE GetGapLine() const { return m_byGapLine; }
    DWORD GetFrameColor() const { return m_dwFrameColor; }
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_pVB.get(); }

private:
    template<typename T, typename C, typename S, typename... Rest>
    static void FillLines(sPopUpLine* out, const T& text, const C& colour, const S& size, const Rest&... rest)
    {
        static_assert(std::is_convertible_v<const T&, const char*>, "a line's text is a C string");
        static_assert(std::is_integral_v<C> && std::is_integral_v<S>, "a line's colour and size are integers");
        *out = {static_cast<const char*>(text), static_cast<DWORD>(colour), static_cast<int>(size)};
        if constexpr (sizeof...(Rest) > 0) {
            FillLines(out + 1, rest...);
        }
    }
    void AppendLine(const char* text, sFont* font, DWORD colour);
    void WriteFrame();

    sRect m_rcFrame{};
    BYTE m_byLineCount = 0;
    std::array<CText2D, kPopUpMaxLines> m_Texts;
    std::array<sRect, kPopUpMaxLines> m_rcLines{};
    std::unique_ptr<IDirect3DVertexBuffer9, Direct3DRelease> m_pVB;
    sUIVertex m_Vertices[4] = {};
    BYTE m_byGapLine = 2;
    DWORD m_dwFrameColor = 0x00FFFFFF;
};

} // namespace QuorGameEngine
