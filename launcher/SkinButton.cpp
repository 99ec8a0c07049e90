/*
 * Draws a button entirely by itself from per-state bitmaps, and keeps its own check, hover and
 * pressed state. SetBitmaps loads the images and, when a mask is given, cuts the window to the
 * mask's shape through RegionFromMask. DrawItem picks one bitmap for each paint and draws it
 * through DrawBitmap, which lays the mask over it. The mouse, focus and space-key handlers keep
 * m_bPressed, m_bHover and the pushed look in step with the pointer, and ToggleCheck turns a
 * release over the shape into a BM_SETCHECK that WindowProc answers. A radio button that gets
 * checked clears the others in its dialog group by posting WM_SKIN_UNCHECK to them.
 */
#include "SkinButton.h"

#include <algorithm>

namespace {

// Yields an all-zero BITMAP when the handle is null or GetObjectA fills less than the whole
// struct, so callers see width and height 0 and draw nothing.
BITMAP InfoOf(HBITMAP bitmap)
{
    BITMAP info{};
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) != static_cast<int>(sizeof info))
        return BITMAP{};
    return info;
}

// Frees whatever the CBitmap held before, so calling SetBitmaps again replaces the images instead
// of keeping the old ones; id 0 leaves the slot empty.
void LoadInto(CBitmap& bitmap, UINT id)
{
    bitmap.DeleteObject();
    if (id != 0)
        bitmap.LoadBitmap(id);
}

} // namespace

CSkinButton::CSkinButton() : m_crText(GetSysColor(COLOR_BTNTEXT))
{}

CSkinButton::~CSkinButton() = default;

void CSkinButton::PreSubclassWindow()
{
    // The kind is read from the original type bits before ModifyStyle below overwrites them; any
    // type but auto check box and auto radio button becomes a push button.
    const DWORD type = GetStyle() & BS_TYPEMASK;
    m_nKind = type == BS_AUTOCHECKBOX      ? SKIN_BUTTON_CHECK
              : type == BS_AUTORADIOBUTTON ? SKIN_BUTTON_RADIO
                                           : SKIN_BUTTON_PUSH;
    // Owner drawing routes every paint to DrawItem.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

void CSkinButton::SetBitmaps(UINT normal, UINT down, UINT hover, UINT disabled, UINT focus, UINT mask, short drawMode,
                             int edge, short focusInset)
{
    LoadInto(m_Normal, normal);
    LoadInto(m_Down, down);
    LoadInto(m_Hover, hover);
    // A missing disabled id reuses the normal image, so a disabled button is not left blank.
    LoadInto(m_Disabled, disabled != 0 ? disabled : normal);
    LoadInto(m_Focus, focus);
    LoadInto(m_Mask, mask);
    // Out-of-range modes are pulled to the nearest end: 5 becomes tiled and -3 becomes plain.
    m_nDrawMode = std::clamp<short>(drawMode, SKIN_BITMAP_PLAIN, SKIN_BITMAP_TILED);
    m_bEdge = edge;
    m_nFocusInset = focusInset;
    // The region and the resize apply only to a window that already exists; bitmaps set before
    // creation give no shape.
    if (m_Mask.GetSafeHandle() != nullptr && m_hWnd != nullptr) {
        // White mask pixels fall outside the window's shape, so clicks and painting there reach
        // whatever lies behind.
        m_hRegion = RegionFromMask(m_Mask, RGB(255, 255, 255));
        SetWindowRgn(m_hRegion, TRUE);
        // Only plain drawing uses the bitmaps at their own size, so only then does the window take
        // the mask's width and height.
        if (m_nDrawMode == SKIN_BITMAP_PLAIN) {
            const BITMAP info = InfoOf(m_Mask);
            SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER);
        }
    }
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

// Returns the colour that was in force, so a caller can restore it later.
COLORREF CSkinButton::SetTextColor(COLORREF colour)
{
    const COLORREF previous = m_crText;
    m_crText = colour;
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
    return previous;
}

void CSkinButton::SetTooltipText(const char* text)
{
    // The first call creates the tooltip and registers this button as its tool; later calls only
    // change the text. If creation fails, the flag stays false and the next call tries again.
    if (!m_bTooltipMade) {
        m_bTooltipMade = m_ToolTip.Create(this) != FALSE;
        if (!m_bTooltipMade)
            return;
        m_ToolTip.AddTool(this, text);
        m_ToolTip.Activate(TRUE);
        return;
    }
    m_ToolTip.UpdateTipText(text, this);
}

// Scans every row for runs of non-transparent pixels and ORs a one-pixel-high rectangle for each
// run into the region. For a row of width 6 reading T N N T N T, the runs are [1,3) and [4,5). An
// empty or unreadable bitmap gives an empty region; the caller owns the result.
HRGN CSkinButton::RegionFromMask(HBITMAP mask, COLORREF transparent)
{
    const BITMAP info = InfoOf(mask);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (info.bmWidth <= 0 || info.bmHeight <= 0)
        return region;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    for (int y = info.bmHeight - 1; y >= 0; --y) {
        int x = 0;
        // Each pass skips transparent pixels, then measures the opaque run that follows; a row
        // that ends in transparent pixels ends with an empty run, which adds nothing.
        while (x < info.bmWidth) {
            while (x < info.bmWidth && GetPixel(dc, x, y) == transparent)
                ++x;
            const int start = x;
            while (x < info.bmWidth && GetPixel(dc, x, y) != transparent)
                ++x;
            if (x > start) {
                HRGN run = CreateRectRgn(start, y, x, y + 1);
                CombineRgn(region, region, run, RGN_OR);
                DeleteObject(run);
            }
        }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return region;
}

// Repeats the bitmap from the area's top-left corner and clips the last column and row: a
// 100-pixel-wide area with a 32-pixel bitmap gets tiles at 0, 32, 64 and 96, the last one 4 pixels
// wide.
void CSkinButton::TileBitmap(CDC* dc, const RECT& area, HBITMAP bitmap)
{
    const BITMAP info = InfoOf(bitmap);
    if (info.bmWidth <= 0 || info.bmHeight <= 0)
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return;
    HGDIOBJ old = memory.SelectObject(bitmap);
    for (int y = area.top; y < area.bottom; y += info.bmHeight) {
        for (int x = area.left; x < area.right; x += info.bmWidth) {
            dc->BitBlt(x, y, std::min<int>(info.bmWidth, area.right - x), std::min<int>(info.bmHeight, area.bottom - y),
                       &memory, 0, 0, SRCCOPY);
        }
    }
    memory.SelectObject(old);
}

void CSkinButton::DrawBitmap(CDC* dc, const CRect& area, CBitmap& bitmap)
{
    if (bitmap.GetSafeHandle() == nullptr) {
        dc->FillSolidRect(&area, GetSysColor(COLOR_BTNFACE));
        return;
    }
    // Places a bitmap over the area by the drawing mode.
    auto place = [&](CDC* target, const CRect& to, HBITMAP source) {
        const BITMAP info = InfoOf(source);
        // Plain mode draws the bitmap at its own size from the top-left corner, stretched mode
        // scales it to the area, and tiled mode repeats it.
        if (m_nDrawMode == SKIN_BITMAP_TILED) {
            TileBitmap(target, to, source);
            return;
        }
        CDC memory;
        if (!memory.CreateCompatibleDC(target))
            return;
        HGDIOBJ old = memory.SelectObject(source);
        if (m_nDrawMode == SKIN_BITMAP_STRETCHED)
            target->StretchBlt(to.left, to.top, to.Width(), to.Height(), &memory, 0, 0, info.bmWidth, info.bmHeight,
                               SRCCOPY);
        else
            target->BitBlt(to.left, to.top, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
    };
    if (m_Mask.GetSafeHandle() == nullptr) {
        place(dc, area, bitmap);
        return;
    }
    // Through the mask: invert, and with the mask, invert; the mask's white parts keep what was there.
    const CRect local(0, 0, area.Width(), area.Height());
    // Both layers are built at the area's size in off-screen DCs, the image on black and the mask
    // on white. Parts the bitmaps do not cover stay black in the image and white in the mask, so
    // the screen there is left untouched.
    CDC image;
    CDC mask;
    CBitmap imageBits;
    CBitmap maskBits;
    if (!image.CreateCompatibleDC(dc) || !mask.CreateCompatibleDC(dc) ||
        !imageBits.CreateCompatibleBitmap(dc, local.Width(), local.Height()) ||
        !maskBits.CreateCompatibleBitmap(dc, local.Width(), local.Height()))
        return;
    HGDIOBJ oldImage = image.SelectObject(&imageBits);
    HGDIOBJ oldMask = mask.SelectObject(&maskBits);
    image.FillSolidRect(&local, RGB(0, 0, 0));
    mask.FillSolidRect(&local, RGB(255, 255, 255));
    place(&image, local, bitmap);
    place(&mask, local, m_Mask);
    // For each pixel the result is ((screen XOR image) AND mask) XOR image: where the mask is
    // black this reduces to the image, and where it is white it reduces to the screen.
    dc->BitBlt(area.left, area.top, local.Width(), local.Height(), &image, 0, 0, SRCINVERT);
    dc->BitBlt(area.left, area.top, local.Width(), local.Height(), &mask, 0, 0, SRCAND);
    dc->BitBlt(area.left, area.top, local.Width(), local.Height(), &image, 0, 0, SRCINVERT);
    image.SelectObject(oldImage);
    mask.SelectObject(oldMask);
}

// A point counts as over the button only inside the client rectangle and, when a mask shaped the
// window, also inside that region, so the cut-away corners never count.
bool CSkinButton::IsOver(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return false;
    return m_hRegion == nullptr || m_Mask.GetSafeHandle() == nullptr || PtInRegion(m_hRegion, point.x, point.y);
}

bool CSkinButton::CursorIsOver() const
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    return IsOver(CPoint(cursor.x, cursor.y));
}

// Brings the pushed look in line with whether the pointer is over the shape while the button holds
// the capture; nothing happens when the two already agree.
void CSkinButton::CorrectPushed(bool over)
{
    const bool pushed = (GetState() & BST_PUSHED) != 0;
    if (pushed != over)
        SetState(over ? TRUE : FALSE); // redraws
}

void CSkinButton::DrawItem(DRAWITEMSTRUCT* item)
{
    if (item == nullptr)
        return;
    CDC dc;
    // The DC belongs to the system; it is attached only for this paint and detached on every
    // return path, so CDC does not release it.
    dc.Attach(item->hDC);
    const CRect rect(item->rcItem);
    const UINT state = item->itemState;
    // While a press is being dragged, a paint whose selected state disagrees with where the
    // pointer is gets dropped: CorrectPushed changes the state, and that change brings a new paint
    // with the right state.
    if (m_bPressed && CWnd::GetCapture() == this) {
        const bool over = CursorIsOver();
        if (((state & ODS_SELECTED) != 0) != over) {
            CorrectPushed(over);
            dc.Detach();
            return;
        }
    }
    const std::string text = GetWindowText();
    dc.SetBkMode(TRANSPARENT);
    CRect textRect = rect;
    textRect.left += m_nFocusInset + 2;
    textRect.right -= m_nFocusInset + 2;
    constexpr UINT kTextFormat = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
    const bool disabled = (state & ODS_DISABLED) != 0;
    const bool focused = (state & ODS_FOCUS) != 0;
    UINT edge = EDGE_RAISED;
    // A disabled button ignores the hover, focus and pressed states.
    if (disabled) {
        DrawBitmap(&dc, rect, m_Disabled);
        if (m_bEdge) {
            CRect edgeRect = rect;
            dc.DrawEdge(&edgeRect, EDGE_RAISED, BF_RECT);
        }
        // The label is drawn twice for an embossed look: first in the highlight colour, then in
        // grey one pixel up and to the left over it.
        CRect embossed = textRect;
        dc.SetTextColor(GetSysColor(COLOR_3DHILIGHT));
        dc.DrawText(text, &embossed, kTextFormat);
        embossed.OffsetRect(-1, -1);
        dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
        dc.DrawText(text, &embossed, kTextFormat);
        dc.Detach();
        return;
    }
    // The order of choice is pressed or checked, then hover, then focus, then normal; hover and
    // focus are used only when their bitmap is loaded. The pressed look also moves the text one
    // pixel down and right and sinks the edge.
    if ((state & ODS_SELECTED) || m_bChecked) {
        DrawBitmap(&dc, rect, m_Down);
        textRect.OffsetRect(1, 1);
        edge = EDGE_SUNKEN;
    } else if (m_bHover && m_Hover.GetSafeHandle() != nullptr) {
        DrawBitmap(&dc, rect, m_Hover);
    } else if (focused && m_Focus.GetSafeHandle() != nullptr) {
        DrawBitmap(&dc, rect, m_Focus);
    } else {
        DrawBitmap(&dc, rect, m_Normal);
    }
    if (m_bEdge) {
        CRect edgeRect = rect;
        dc.DrawEdge(&edgeRect, edge, BF_RECT);
    }
    // A focus inset of 0 turns the dotted focus rectangle off.
    if (focused && m_nFocusInset > 0) {
        CRect focus = rect;
        focus.DeflateRect(m_nFocusInset, m_nFocusInset);
        dc.DrawFocusRect(&focus);
    }
    dc.SetTextColor(m_crText);
    dc.DrawText(text, &textRect, kTextFormat);
    dc.Detach();
}

BOOL CSkinButton::PreTranslateMessage(MSG* msg)
{
    // Only this button's mouse messages, WM_MOUSEMOVE through WM_MBUTTONUP plus WM_MOUSELEAVE, are
    // relayed to the tooltip so that it can show and hide.
    if (m_bTooltipMade && msg != nullptr && msg->hwnd == m_hWnd &&
        ((msg->message >= WM_MOUSEMOVE && msg->message <= WM_MBUTTONUP) || msg->message == WM_MOUSELEAVE))
        m_ToolTip.RelayEvent(msg);
    return CButton::PreTranslateMessage(msg);
}

LRESULT CSkinButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // DrawItem paints the whole area, so an erase beforehand would only be painted over.
    case WM_ERASEBKGND: return 1;
    case WM_SKIN_UNCHECK:
        if (m_bChecked) {
            m_bChecked = 0;
            Invalidate(TRUE);
        }
        return 0;
    // The check state is kept in m_bChecked and answered here, not passed on to the base window
    // procedure.
    case BM_SETCHECK:
        if (m_nKind == SKIN_BUTTON_PUSH) {
            m_bChecked = 0;
        } else {
            m_bChecked = wParam == BST_CHECKED ? 1 : 0;
            if (m_nKind == SKIN_BUTTON_RADIO && m_bChecked) {
                CWnd* parent = GetParent();
                // Walks the dialog group from this button until the walk wraps round to this
                // button or runs out, and posts WM_SKIN_UNCHECK to each other member.
                for (CWnd* other = parent ? parent->GetNextDlgGroupItem(this) : nullptr;
                     other != nullptr && other != this; other = parent->GetNextDlgGroupItem(other))
                    other->PostMessage(WM_SKIN_UNCHECK);
            }
        }
        Invalidate(TRUE);
        return 0;
    case BM_GETCHECK: return m_bChecked;
    default: break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

// A check box flips, while a radio button only ever checks, so clicking a checked radio button
// leaves it checked.
void CSkinButton::ToggleCheck()
{
    if (m_nKind == SKIN_BUTTON_CHECK)
        SendMessage(BM_SETCHECK, m_bChecked ? BST_UNCHECKED : BST_CHECKED);
    else if (m_nKind == SKIN_BUTTON_RADIO)
        SendMessage(BM_SETCHECK, BST_CHECKED);
}

void CSkinButton::OnLButtonDown(UINT flags, CPoint point)
{
    // Pressing cancels the pending leave tracking and drops the hover look. While pressed,
    // OnMouseMove returns early, so hover is armed again only by a move after the press ends.
    if (m_bHover) {
        TRACKMOUSEEVENT track{static_cast<DWORD>(sizeof(TRACKMOUSEEVENT)), TME_LEAVE | TME_CANCEL, m_hWnd, 0};
        TrackMouseEvent(&track);
        m_bHover = 0;
    }
    m_bPressed = 1;
    CButton::OnLButtonDown(flags, point);
}

void CSkinButton::OnLButtonUp(UINT flags, CPoint point)
{
    m_bPressed = 0;
    // The check changes only when the button is released over its shape, so dragging off before
    // the release leaves the check as it was.
    if (IsOver(point))
        ToggleCheck();
    CButton::OnLButtonUp(flags, point);
}

void CSkinButton::OnMouseMove(UINT flags, CPoint point)
{
    // During a captured press, a move only updates the pushed look and does not reach the base
    // handler.
    if (m_bPressed && CWnd::GetCapture() == this) {
        CorrectPushed(IsOver(point));
        return;
    }
    // The first move after entering asks for one WM_MOUSELEAVE and repaints with the hover bitmap;
    // OnMouseLeave clears the flag for the next entry.
    if (!m_bHover) {
        TRACKMOUSEEVENT track{static_cast<DWORD>(sizeof(TRACKMOUSEEVENT)), TME_LEAVE, m_hWnd, 0};
        TrackMouseEvent(&track);
        m_bHover = 1;
        Invalidate(TRUE);
    }
    CButton::OnMouseMove(flags, point);
}

void CSkinButton::OnMouseLeave()
{
    m_bHover = 0;
    Invalidate(TRUE);
    CButton::OnMouseLeave();
}

void CSkinButton::OnLButtonDblClk(UINT flags, CPoint point)
{
    // A double click is handed on as a second button press, so a fast second click presses the
    // button just as the first did.
    SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

void CSkinButton::OnKillFocus(CWnd* newFocus)
{
    CButton::OnKillFocus(newFocus);
    // Losing focus during a press releases the capture and clears the pressed flag, so the button
    // is not left stuck down.
    if (CWnd::GetCapture() == this)
        ReleaseCapture();
    m_bPressed = 0;
    Invalidate(TRUE);
}

void CSkinButton::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // Space toggles the check when the key goes down, before the base handler runs.
    if (key == VK_SPACE)
        ToggleCheck();
    CButton::OnKeyDown(key, repeat, flags);
}
