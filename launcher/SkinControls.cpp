/*
 * Three skinned controls. The progress bar keeps its own range, position and percentage in
 * atomics, works out the percentage in SetPos and asks for repaints through CallOnOwnerThread. Its
 * OnPaint builds the background and the filled part off screen and copies them in one step. The
 * transparent label stores its text as WM_SETTEXT passes, invalidates the part of the parent
 * beneath it and paints only the text. The web panel shows the address last given to Navigate.
 */
#include "SkinControls.h"

#include <algorithm>

namespace {

// Slots of the calls handed to the dialog's thread (beside the stand-in's own).
enum Slot { kSkinRedrawSlot = 64 };

} // namespace

// ---- CSkinProgressCtrl ------------------------------------------------------------

CSkinProgressCtrl::CSkinProgressCtrl() : m_crPen(RGB(120, 124, 104)), m_crFill(RGB(182, 180, 159))
{}

CSkinProgressCtrl::~CSkinProgressCtrl() = default;

// Every change repaints through CallOnOwnerThread under kSkinRedrawSlot rather than calling
// Invalidate directly.
void CSkinProgressCtrl::Redraw()
{
    CallOnOwnerThread(kSkinRedrawSlot, [this] { Invalidate(FALSE); });
}

// A new range also resets the position and the percentage to 0, so the bar starts empty.
void CSkinProgressCtrl::SetRange(int minimum, int maximum)
{
    m_nMin = minimum;
    m_nMax = maximum;
    m_nPos = 0;
    m_nPercent = 0;
    CProgressCtrl::SetRange32(minimum, maximum);
    Redraw();
}

void CSkinProgressCtrl::SetPos(int position)
{
    m_nPos = position;
    // mended: a maximum of 0 gives 0 percent instead of a division by zero
    const int maximum = m_nMax;
    // The 64-bit product keeps large positions from overflowing, since 30,000,000 × 100 would not
    // fit an int. For example, position 37 with maximum 200 gives 3700 / 200 = 18 percent.
    m_nPercent = maximum != 0 ? static_cast<int>(static_cast<long long>(position) * 100 / maximum) : 0;
    CProgressCtrl::SetPos(position);
    Redraw();
}

void CSkinProgressCtrl::SetStep(int step)
{
    m_nStep = step;
    CProgressCtrl::SetStep(step);
}

void CSkinProgressCtrl::SetBarBitmap(UINT bitmapId)
{
    // A failed load leaves m_bHasBar false, and OnPaint then draws the filled part as a rectangle
    // with the pen and brush colours.
    m_bHasBar = m_Bar.LoadBitmap(bitmapId) != FALSE;
    Redraw();
}

void CSkinProgressCtrl::SetBackBitmap(UINT bitmapId)
{
    m_bHasBack = m_Back.LoadBitmap(bitmapId) != FALSE;
    Redraw();
}

void CSkinProgressCtrl::OnPaint()
{
    CPaintDC dc(this);
    // The client size is measured at the first paint and kept for every later one.
    if (!m_bSized) {
        CRect client;
        GetClientRect(&client);
        m_nWidth = client.Width();
        m_nHeight = client.Height();
        m_bSized = true;
    }
    if (m_nWidth <= 0 || m_nHeight <= 0)
        return;
    // Drawn off screen, then copied.
    CDC memory;
    CBitmap canvas;
    if (!memory.CreateCompatibleDC(&dc) || !canvas.CreateCompatibleBitmap(&dc, m_nWidth, m_nHeight))
        return;
    HGDIOBJ oldCanvas = memory.SelectObject(&canvas);
    CDC source;
    source.CreateCompatibleDC(&dc);
    if (m_bHasBack) {
        HGDIOBJ old = source.SelectObject(&m_Back);
        memory.BitBlt(0, 0, m_nWidth, m_nHeight, &source, 1, 1, SRCCOPY);
        source.SelectObject(old);
    } else {
        memory.FillSolidRect(0, 0, m_nWidth, m_nHeight, RGB(54, 56, 47));
    }
    // Example: 18 percent of a 150-pixel bar fills 18 × 150 / 100 = 27 pixels; the clamp keeps any
    // stray percentage inside the bar.
    const int percent = std::clamp<int>(m_nPercent, 0, 100);
    const int filled = percent * m_nWidth / 100;
    if (filled > 0) {
        // The bar bitmap is copied unscaled from its left edge and cut at the filled width.
        if (m_bHasBar) {
            HGDIOBJ old = source.SelectObject(&m_Bar);
            memory.BitBlt(0, 0, filled, m_nHeight, &source, 0, 0, SRCCOPY);
            source.SelectObject(old);
        } else {
            CPen pen;
            pen.CreatePen(PS_SOLID, 1, m_crPen);
            CBrush brush(m_crFill);
            HGDIOBJ oldPen = memory.SelectObject(&pen);
            HGDIOBJ oldBrush = memory.SelectObject(&brush);
            memory.Rectangle(0, 0, filled, m_nHeight);
            memory.SelectObject(oldPen);
            memory.SelectObject(oldBrush);
        }
    }
    // The finished picture reaches the screen in a single copy, so a half-drawn bar is never
    // shown.
    dc.BitBlt(0, 0, m_nWidth, m_nHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldCanvas);
}

// ---- CTransparentStatic -----------------------------------------------------------

CTransparentStatic::CTransparentStatic() : m_crText(RGB(1, 1, 1))
{}

CTransparentStatic::~CTransparentStatic() = default;

void CTransparentStatic::SetText(const std::string& text)
{
    SetWindowText(text); // handed to the dialog's thread when called from another
}

LRESULT CTransparentStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT) {
        // A null text pointer is stored as an empty string; this stored copy is what OnPaint
        // draws.
        m_strText = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        // The parent's background is redrawn under the label first.
        if (CWnd* parent = GetParent()) {
            CRect area;
            GetWindowRect(&area);
            parent->ScreenToClient(&area);
            // Erasing the parent's area under the label clears the old text, because the label
            // itself never erases.
            parent->InvalidateRect(&area, TRUE);
        }
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

void CTransparentStatic::SetTextColor(COLORREF colour)
{
    m_crText = colour;
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

// Returning TRUE without drawing leaves in place whatever the parent painted beneath.
BOOL CTransparentStatic::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CTransparentStatic::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_crText);
    const DWORD style = GetStyle();
    // Static styles are mapped to DrawText flags. SS_CENTER with SS_CENTERIMAGE gives DT_CENTER,
    // DT_VCENTER and DT_SINGLELINE, and with no ellipsis style DT_WORDBREAK is added.
    UINT format = DT_LEFT;
    if ((style & SS_TYPEMASK) == SS_CENTER)
        format = DT_CENTER;
    else if ((style & SS_TYPEMASK) == SS_RIGHT)
        format = DT_RIGHT;
    if (style & SS_CENTERIMAGE)
        format |= DT_VCENTER | DT_SINGLELINE;
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: format |= DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: format |= DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: format |= DT_WORD_ELLIPSIS; break;
    default: format |= DT_WORDBREAK; break;
    }
    dc.DrawText(m_strText, &client, format);
}

// ---- CWebBrowser2 -----------------------------------------------------------------

BOOL CWebBrowser2::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Creates a plain static control with SS_NOTIFY added, so its clicks are reported to the
    // parent.
    return CreateControl("Static", text, style | SS_NOTIFY, rect, parent, id);
}

void CWebBrowser2::PreSubclassWindow()
{
    // Clicks reach the dialog: the panel opens its address.
    ModifyStyle(0, SS_NOTIFY);
}

// The address is kept for painting and for GetLocationURL, and is also set as the window text.
void CWebBrowser2::Navigate(const std::string& address)
{
    m_strAddress = address;
    SetWindowText(address);
}

void CWebBrowser2::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Painted as a framed light panel, with the address centred on one line and cut short with an
    // ellipsis.
    dc.FillSolidRect(&client, RGB(238, 238, 232));
    dc.Draw3dRect(&client, RGB(120, 124, 104), RGB(120, 124, 104));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(40, 60, 140));
    CRect text = client;
    text.DeflateRect(6, 4);
    dc.DrawText(m_strAddress, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}
