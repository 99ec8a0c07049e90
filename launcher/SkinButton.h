// An owner-drawn button drawn from bitmaps for its states, optionally shaped by a mask, with a
// tooltip; also as check box and radio button.
#pragma once

#include <cstdint>

#include "mfc/Afx.h"

inline constexpr int SKIN_BUTTON_PUSH = 0;
inline constexpr int SKIN_BUTTON_CHECK = 2;
inline constexpr int SKIN_BUTTON_RADIO = 4;

// Drawing modes of the bitmaps.
inline constexpr short SKIN_BITMAP_PLAIN = 0;
inline constexpr short SKIN_BITMAP_STRETCHED = 1;
inline constexpr short SKIN_BITMAP_TILED = 2;

// Posted to the other radio buttons of a group when one is checked.
inline constexpr UINT WM_SKIN_UNCHECK = WM_USER + 0x100;

class CSkinButton : public CButton {
public:
    CSkinButton();
    ~CSkinButton() override;

    // Resource ids, 0 for none; the disabled bitmap defaults to the normal one.
    void SetBitmaps(UINT normal, UINT down, UINT hover, UINT disabled, UINT focus, UINT mask,
                    short drawMode = SKIN_BITMAP_STRETCHED, int edge = 0, short focusInset = 0);
    COLORREF SetTextColor(COLORREF colour);
    void SetTooltipText(const char* text);

    // The region of the pixels of `mask` that are not `transparent`: one-pixel-high runs.
    static HRGN RegionFromMask(HBITMAP mask, COLORREF transparent);
    static void TileBitmap(CDC* dc, const RECT& area, HBITMAP bitmap);

    void PreSubclassWindow() override;
    void DrawItem(DRAWITEMSTRUCT* item) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    int Kind() const { return m_nKind; }
    bool IsHovering() const { return m_bHover != 0; }
    bool IsPressed() const { return m_bPressed != 0; }
    CToolTipCtrl& ToolTip() { return m_ToolTip; }

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnKillFocus(CWnd* newFocus) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnMouseLeave() override;

private:
    void DrawBitmap(CDC* dc, const CRect& area, CBitmap& bitmap);
    bool CursorIsOver() const;
    bool IsOver(CPoint point) const;
    void ToggleCheck();
    void CorrectPushed(bool over);

    std::uint8_t m_bChecked = 0;
    int m_nKind = SKIN_BUTTON_PUSH;
    std::uint8_t m_bHover = 0;
    std::uint8_t m_bPressed = 0;
    CToolTipCtrl m_ToolTip;
    bool m_bTooltipMade = false;
    CBitmap m_Normal;
    CBitmap m_Down;
    CBitmap m_Disabled;
    CBitmap m_Mask;
    CBitmap m_Hover;
    CBitmap m_Focus;
    short m_nFocusInset = 0;
    COLORREF m_crText;
    HRGN m_hRegion = nullptr; // the window's region; the window owns it once applied
    int m_bEdge = 0;
    short m_nDrawMode = SKIN_BITMAP_STRETCHED;
};
