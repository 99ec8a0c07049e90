// A dialog drawn on a bitmap background and dragged by any point of its client area.
#pragma once

#include "mfc/Afx.h"

// Drawing modes of the background.
inline constexpr int SKIN_DRAW_PLAIN = 0;
inline constexpr int SKIN_DRAW_TILED = 1;
inline constexpr int SKIN_DRAW_CENTRED = 2;
inline constexpr int SKIN_DRAW_STRETCHED = 3;
inline constexpr int SKIN_DRAW_FIT_WINDOW = 4; // as plain, after the window took the bitmap's size

class CSkinDialog : public CDialog {
public:
    explicit CSkinDialog(UINT templateId, CWnd* parent = nullptr);
    ~CSkinDialog() override;

    BOOL OnInitDialog() override;

    void SetDrag(int drag);
    void SetDrawMode(int mode);
    // 0 when the handle is not a bitmap (it is deleted), 1 otherwise. The dialog owns it.
    int SetBackground(HBITMAP bitmap);
    void LoadBackground(UINT bitmapId);

    int DrawMode() const { return m_nDrawMode; }
    int BackgroundWidth() const { return m_nWidth; }
    int BackgroundHeight() const { return m_nHeight; }

protected:
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int width, int height) override;
    void OnLButtonDown(UINT flags, CPoint point) override;

private:
    int m_bDrag = 1;
    CBitmap m_Background;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nDrawMode = SKIN_DRAW_PLAIN;
};
