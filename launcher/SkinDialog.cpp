/*
 * Paints a bitmap background during WM_ERASEBKGND in one of several modes and lets the user drag
 * the window by its client area. SetBackground takes ownership of the bitmap and records its size,
 * which the drawing modes and SetDrawMode's fit-window resize depend on. The drag setting is kept
 * in m_bDrag and applied once the window exists.
 */
#include "SkinDialog.h"

CSkinDialog::CSkinDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent)
{}

CSkinDialog::~CSkinDialog() = default;

BOOL CSkinDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The drag setting may have been given before the window existed, so it is applied here.
    SetClientAreaDrag(m_bDrag != 0);
    return TRUE;
}

void CSkinDialog::SetDrag(int drag)
{
    m_bDrag = drag;
    if (m_hWnd != nullptr)
        SetClientAreaDrag(drag != 0);
}

void CSkinDialog::SetDrawMode(int mode)
{
    m_nDrawMode = mode;
    // Fit-window mode resizes only when a background is loaded and the window exists; a later
    // SetBackground does not resize again.
    if (mode == SKIN_DRAW_FIT_WINDOW && m_Background.GetSafeHandle() != nullptr && m_hWnd != nullptr)
        SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER);
}

int CSkinDialog::SetBackground(HBITMAP bitmap)
{
    m_Background.DeleteObject();
    m_nWidth = 0;
    m_nHeight = 0;
    int result = 1;
    // A null handle only clears the background and still returns 1.
    if (bitmap != nullptr) {
        BITMAP info{};
        if (GetObjectA(bitmap, sizeof info, &info) == static_cast<int>(sizeof info)) {
            m_Background.Attach(bitmap);
            m_nWidth = info.bmWidth;
            m_nHeight = info.bmHeight;
        } else {
            ::DeleteObject(bitmap);
            result = 0;
        }
    }
    if (m_hWnd != nullptr)
        RedrawWindow();
    return result;
}

void CSkinDialog::LoadBackground(UINT bitmapId)
{
    SetBackground(LoadBitmapA(AfxGetInstanceHandle(), bitmapId));
}

BOOL CSkinDialog::OnEraseBkgnd(CDC* dc)
{
    // The base erase runs first, so any parts the bitmap leaves uncovered, as in plain or centred
    // mode, keep the dialog's usual colour.
    CDialog::OnEraseBkgnd(dc);
    if (m_Background.GetSafeHandle() == nullptr)
        return TRUE;
    CRect client;
    GetClientRect(&client);
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return TRUE;
    HGDIOBJ old = memory.SelectObject(&m_Background);
    switch (m_nDrawMode) {
    case SKIN_DRAW_TILED:
        for (int y = 0; y < client.Height(); y += m_nHeight)
            for (int x = 0; x < client.Width(); x += m_nWidth)
                dc->BitBlt(x, y, m_nWidth, m_nHeight, &memory, 0, 0, SRCCOPY);
        break;
    case SKIN_DRAW_CENTRED:
        // Example: a 300-pixel bitmap in a 400-pixel client starts at x = 50; a larger bitmap gets
        // a negative offset and is cut on both sides.
        dc->BitBlt((client.Width() - m_nWidth) / 2, (client.Height() - m_nHeight) / 2, m_nWidth, m_nHeight, &memory, 0,
                   0, SRCCOPY);
        break;
    case SKIN_DRAW_STRETCHED:
        dc->StretchBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, m_nWidth, m_nHeight, SRCCOPY);
        break;
    default: dc->BitBlt(0, 0, m_nWidth, m_nHeight, &memory, 0, 0, SRCCOPY); break;
    }
    memory.SelectObject(old);
    return TRUE;
}

void CSkinDialog::OnSize(UINT type, int width, int height)
{
    CDialog::OnSize(type, width, height);
    // Tiled, centred and stretched output depend on the client size, so a resize repaints the
    // whole background.
    if (m_Background.GetSafeHandle() != nullptr)
        Invalidate(TRUE);
}

void CSkinDialog::OnLButtonDown(UINT flags, CPoint point)
{
    // The caption click asks the system to move the window; here the move already runs through
    // the dialog's hit test, which SetDrag switched on.
    if (m_bDrag)
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    CDialog::OnLButtonDown(flags, point);
}
