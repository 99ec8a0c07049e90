// The standard controls' default behaviour: push buttons (and automatic check boxes and radio
// buttons), labels and progress bars.
#include <algorithm>
#include <cstdlib>

#include "MfcState.h"

using namespace mfc_detail;

namespace {

// Keys under which the progress bar's calls are handed to CallOnOwnerThread, one each for
// position, range and step; by SetPos's note, from another thread only the newest call waits for
// the dialog's next pass.
enum Slot { kPositionSlot = 16, kRangeSlot, kStepSlot };

// Sends WM_COMMAND at once with the control id in the low word and the code in the high word, and
// the control's handle as lParam. For example, id 1001 with BN_CLICKED (0) gives wParam 1001.
// Nothing is sent when there is no parent.
void NotifyParent(const WindowState& state, WORD code)
{
    if (state.parent != nullptr)
        ::SendMessageA(state.parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(state.id), code),
                       reinterpret_cast<LPARAM>(state.hwnd));
}

// The point is in the control's own coordinates, as Route rewrites it. The right and bottom edges
// are exclusive: with rect (10,10,90,30) the size is 80x20, so x 80 is outside. GET_X_LPARAM
// sign-extends, so dragging left of the button gives a negative x, which is outside.
bool Inside(const WindowState& state, LPARAM lParam)
{
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    return x >= 0 && y >= 0 && x < state.rect.right - state.rect.left && y < state.rect.bottom - state.rect.top;
}

// Unchecks the other automatic radio buttons of the button's group.
void UncheckOtherRadios(const WindowState& state)
{
    // Only other automatic radio buttons that are still checked are touched. BM_SETCHECK with
    // BST_UNCHECKED does not reach UncheckOtherRadios again, so this does not recurse. Each button
    // repaints itself through its own handler.
    for (HWND child : DialogGroupOf(state.hwnd)) {
        auto other = StateOf(child);
        if (other && other.get() != &state && other->className == "Button" &&
            (other->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON && other->check != BST_UNCHECKED)
            ::SendMessageA(child, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// An automatic check box toggles and an automatic radio button becomes checked. Other kinds keep
// their check. The parent is told only after the change, so a BN_CLICKED handler that reads
// GetCheck sees the new value.
void Click(CButton& button, WindowState& state)
{
    const DWORD kind = state.style & BS_TYPEMASK;
    if (kind == BS_AUTOCHECKBOX)
        button.SetCheck(state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    else if (kind == BS_AUTORADIOBUTTON)
        button.SetCheck(BST_CHECKED);
    NotifyParent(state, BN_CLICKED);
}

// A frame with its text in a gap of the top line; it takes no mouse.
void PaintGroupBox(CDC& dc, const CRect& item, const WindowState& state)
{
    // With an empty caption a single space is measured, so the frame still drops by half a line.
    const CSize extent = dc.GetTextExtent(state.text.empty() ? std::string(" ") : state.text);
    CRect frame = item;
    // The top line of the frame runs through the middle of the text line.
    frame.top += extent.cy / 2;
    dc.Draw3dRect(&frame, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DSHADOW));
    if (state.text.empty())
        return;
    // The gap starts 8 pixels in and is 4 wider than the text. It is filled with the face colour
    // to hide the frame line, and the text is then shifted 2 pixels in. For an extent of 40x14 the
    // frame top is item.top+7 and the gap runs from left+8 to left+52.
    CRect text(item.left + 8, item.top, item.left + 8 + extent.cx + 4, item.top + extent.cy);
    dc.FillSolidRect(&text, GetSysColor(COLOR_BTNFACE));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor((state.style & WS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    text.left += 2;
    dc.DrawText(state.text, &text, DT_LEFT | DT_TOP | DT_SINGLELINE);
}

// A check box or radio button: a small white box (a dot inside when checked), its text right of it.
void PaintCheckMark(CDC& dc, const CRect& item, const WindowState& state, bool focused)
{
    dc.FillSolidRect(&item, GetSysColor(COLOR_BTNFACE));
    constexpr int kBox = 13;
    // Centres the 13-pixel box vertically: an item 20 high puts it at item.top+3 (integer
    // division).
    const int top = item.top + (item.Height() - kBox) / 2;
    CRect box(item.left, top, item.left + kBox, top + kBox);
    dc.FillSolidRect(&box, GetSysColor(COLOR_WINDOW));
    dc.Draw3dRect(&box, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
    // A pressed but unchecked box shows its dot in the shadow colour as a preview of the click.
    if (state.check == BST_CHECKED || state.pushed) {
        CRect mark = box;
        // Deflating by 3 on each side leaves a 7x7 dot inside the 13-pixel box.
        mark.DeflateRect(3, 3);
        dc.FillSolidRect(&mark,
                         GetSysColor(state.pushed && state.check != BST_CHECKED ? COLOR_3DSHADOW : COLOR_WINDOWTEXT));
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor((state.style & WS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    CRect text(item.left + kBox + 4, item.top, item.right, item.bottom);
    dc.DrawText(state.text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (focused) {
        const CSize extent = dc.GetTextExtent(state.text);
        // The focus rectangle hugs the measured text with 1 pixel to spare, centred the same way
        // DT_VCENTER centres the text.
        CRect focus(text.left - 1, text.top + (text.Height() - extent.cy) / 2 - 1, text.left + extent.cx + 1,
                    text.top + (text.Height() + extent.cy) / 2 + 1);
        dc.DrawFocusRect(&focus);
    }
}

} // namespace

void CButton::SetButtonStyle(UINT style, BOOL redraw)
{
    // Only the low 16 bits, the button-specific part that holds BS_TYPEMASK, are replaced. The WS_
    // bits in the high word stay, so turning BS_PUSHBUTTON into BS_DEFPUSHBUTTON keeps WS_VISIBLE
    // and WS_TABSTOP.
    ModifyStyle(0xFFFF, style & 0xFFFF);
    if (redraw)
        Invalidate(TRUE);
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A CButton without window state has not been created, so every message is answered with 0.
    if (!m_state)
        return 0;
    WindowState& state = *m_state;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ::SetCapture(m_hWnd);
        // The capture keeps the moves and the release coming here even off the button. From then
        // on, pushed follows whether the cursor is inside.
        SetFocus();
        if (!state.pushed) {
            state.pushed = true;
            Invalidate(FALSE);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (::GetCapture() == m_hWnd) {
            const bool inside = Inside(state, lParam);
            // Redraws only when the cursor crosses the edge, not on every move.
            if (inside != state.pushed) {
                state.pushed = inside;
                Invalidate(FALSE);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (::GetCapture() == m_hWnd) {
            const bool inside = Inside(state, lParam);
            state.pushed = false;
            ::ReleaseCapture();
            Invalidate(FALSE);
            // Releasing outside the button cancels the press without a click.
            if (inside)
                Click(*this, state);
        }
        return 0;
    case WM_KEYDOWN:
        // Space clicks at once on key down. Nothing is pushed, so nothing is drawn pressed.
        if (wParam == VK_SPACE)
            Click(*this, state);
        return 0;
    case WM_KILLFOCUS:
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        // Losing focus cancels a press that is in progress, so a button never stays drawn pushed.
        state.pushed = false;
        Invalidate(FALSE);
        return 0;
    case WM_SETFOCUS: Invalidate(FALSE); return 0;
    case BM_GETCHECK: return static_cast<LRESULT>(state.check);
    case BM_SETCHECK: {
        const DWORD kind = state.style & BS_TYPEMASK;
        // Non-automatic kinds always store BST_UNCHECKED, whatever is asked.
        const WPARAM check = (kind == BS_AUTOCHECKBOX || kind == BS_AUTORADIOBUTTON) ? wParam : BST_UNCHECKED;
        // The others are cleared before this one is set, so at most one radio of the group reads
        // as checked.
        if (check == BST_CHECKED && kind == BS_AUTORADIOBUTTON)
            UncheckOtherRadios(state);
        if (check != state.check) {
            state.check = check;
            Invalidate(FALSE);
        }
        return 0;
    }
    case BM_GETSTATE:
        // Combines the check value, BST_PUSHED while pressed and BST_FOCUS when the dialog's focus
        // is this button.
        return static_cast<LRESULT>(state.check | (state.pushed ? BST_PUSHED : 0) |
                                    (DialogStateOf(m_hWnd) && DialogStateOf(m_hWnd)->focus == m_hWnd ? BST_FOCUS : 0));
    case BM_SETSTATE:
        if ((wParam != 0) != state.pushed) {
            state.pushed = wParam != 0;
            Invalidate(FALSE);
        }
        return 0;
    case BM_CLICK: Click(*this, state); return 0;
    // Returning 1 skips erasing: every painting branch below fills the whole item itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect item;
        GetClientRect(&item);
        const bool focused = DialogStateOf(m_hWnd) && DialogStateOf(m_hWnd)->focus == m_hWnd;
        // The rectangle passed to DrawItem starts at 0,0 with the control's size taken from
        // state.rect. Pressed, disabled and focused states are added to itemState.
        if ((state.style & BS_TYPEMASK) == BS_OWNERDRAW) {
            // Owner-drawn: the control's own DrawItem, as MFC reflects WM_DRAWITEM to it.
            DRAWITEMSTRUCT item{
                ODT_BUTTON, static_cast<UINT>(state.id),
                0,          ODA_DRAWENTIRE,
                0,          m_hWnd,
                dc.m_hDC,   RECT{0, 0, state.rect.right - state.rect.left, state.rect.bottom - state.rect.top},
                0};
            if (state.pushed)
                item.itemState |= ODS_SELECTED;
            if (state.style & WS_DISABLED)
                item.itemState |= ODS_DISABLED;
            if (focused)
                item.itemState |= ODS_FOCUS;
            DrawItem(&item);
            return 0;
        }
        const DWORD kind = state.style & BS_TYPEMASK;
        if (kind == BS_GROUPBOX) {
            PaintGroupBox(dc, item, state);
            return 0;
        }
        if (kind == BS_AUTOCHECKBOX || kind == BS_AUTORADIOBUTTON) {
            PaintCheckMark(dc, item, state, focused);
            return 0;
        }
        dc.FillSolidRect(&item, GetSysColor(COLOR_BTNFACE));
        CRect edge = item;
        // The default button gets a 1-pixel dark frame, and its 3D edge is drawn one pixel inside
        // it.
        if (kind == BS_DEFPUSHBUTTON) {
            // The default button carries a dark frame around its edge.
            CBrush frame(GetSysColor(COLOR_3DDKSHADOW));
            dc.FrameRect(&edge, &frame);
            edge.DeflateRect(1, 1);
        }
        dc.DrawEdge(&edge, state.pushed || state.check == BST_CHECKED ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(GetSysColor((state.style & WS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        CRect text = item;
        // While pushed, the text moves one pixel down and right, so it appears to sink with the
        // edge.
        if (state.pushed)
            text.OffsetRect(1, 1);
        dc.DrawText(state.text, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (focused) {
            CRect focus = item;
            // The focus rectangle sits 3 pixels inside the button.
            focus.DeflateRect(3, 3);
            dc.DrawFocusRect(&focus);
        }
        return 0;
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_state)
        return 0;
    switch (message) {
    case WM_LBUTTONUP:
        // A click is reported only with SS_NOTIFY, matching TakesMouse in Dialog.cpp, which routes
        // the mouse to a static only then.
        if (m_state->style & SS_NOTIFY)
            NotifyParent(*m_state, 0); // STN_CLICKED
        return 0;
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
        // For SS_ICON the text holds a decimal resource id: "128" loads icon 128. Text without
        // leading digits draws nothing. The icon is loaded and destroyed on every paint.
        if ((m_state->style & SS_TYPEMASK) == SS_ICON) {
            char* end = nullptr;
            const unsigned long id = std::strtoul(m_state->text.c_str(), &end, 10);
            if (end != m_state->text.c_str()) {
                if (HICON icon = LoadIconA(AfxGetInstanceHandle(), static_cast<UINT>(id))) {
                    DrawIcon(dc.m_hDC, 0, 0, icon);
                    DestroyIcon(icon);
                }
            }
            return 0;
        }
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(GetSysColor((m_state->style & WS_DISABLED) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
        const DWORD style = m_state->style;
        // Right alignment is tested first, then centre; otherwise the text is left-aligned.
        UINT format = (style & SS_RIGHT) == SS_RIGHT ? DT_RIGHT : ((style & SS_CENTER) ? DT_CENTER : DT_LEFT);
        if (style & SS_CENTERIMAGE)
            format |= DT_VCENTER | DT_SINGLELINE;
        if (style & SS_NOPREFIX)
            format |= DT_NOPREFIX;
        // An ellipsis style picks the matching DT_ flag; without one the text wraps at words.
        if ((style & SS_ELLIPSISMASK) == SS_ENDELLIPSIS)
            format |= DT_END_ELLIPSIS;
        else if ((style & SS_ELLIPSISMASK) == SS_WORDELLIPSIS)
            format |= DT_WORD_ELLIPSIS;
        else if ((style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS)
            format |= DT_PATH_ELLIPSIS;
        else
            format |= DT_WORDBREAK;
        dc.DrawText(m_state->text, &client, format);
        return 0;
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CProgressCtrl::SetRange(short lower, short upper)
{
    // The 16-bit range is widened to 32 bits and goes through the same path.
    SetRange32(lower, upper);
}

void CProgressCtrl::SetRange32(int lower, int upper)
{
    CallOnOwnerThread(kRangeSlot,
                      [this, lower, upper] { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); });
}

int CProgressCtrl::SetPos(int position)
{
    // The previous position comes from the stored state, so a position still waiting from another
    // thread is not yet reflected.
    const int previous = GetPos();
    // From another thread only the newest position waits for the dialog's next pass.
    CallOnOwnerThread(kPositionSlot, [this, position] { SendMessage(PBM_SETPOS, static_cast<WPARAM>(position)); });
    return previous;
}

int CProgressCtrl::GetPos() const
{
    return m_state ? m_state->position : 0;
}

int CProgressCtrl::SetStep(int step)
{
    const int previous = m_state ? m_state->step : 0;
    CallOnOwnerThread(kStepSlot, [this, step] { SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step)); });
    return previous;
}

int CProgressCtrl::StepIt()
{
    const int previous = GetPos();
    CallOnOwnerThread(kPositionSlot + 100, [this] { SendMessage(PBM_STEPIT); });
    return previous;
}

LRESULT CProgressCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_state)
        return 0;
    WindowState& state = *m_state;
    // Clamping uses min and max, so a reversed range still holds: lower 100 and upper 0 clamp into
    // [0,100].
    auto clampPosition = [&](int p) {
        return std::clamp(p, std::min(state.lower, state.upper), std::max(state.lower, state.upper));
    };
    switch (message) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        // The previous range is returned packed into two 16-bit halves.
        const LRESULT previous = MAKELPARAM(static_cast<WORD>(state.lower), static_cast<WORD>(state.upper));
        if (message == PBM_SETRANGE) {
            // PBM_SETRANGE carries signed 16-bit bounds in the halves of lParam; PBM_SETRANGE32
            // carries them in wParam and lParam.
            state.lower = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam)));
            state.upper = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        } else {
            state.lower = static_cast<int>(wParam);
            state.upper = static_cast<int>(lParam);
        }
        // The current position is pulled into the new range at once.
        state.position = clampPosition(state.position);
        Invalidate(FALSE);
        return previous;
    }
    case PBM_SETPOS: {
        const int previous = state.position;
        const int next = clampPosition(static_cast<int>(wParam));
        if (next != previous) {
            state.position = next;
            Invalidate(FALSE);
        }
        return previous;
    }
    case PBM_GETPOS: return state.position;
    case PBM_SETSTEP: {
        const int previous = state.step;
        state.step = static_cast<int>(wParam);
        return previous;
    }
    case PBM_STEPIT: {
        const int previous = state.position;
        int next = state.position + state.step;
        if (next > state.upper)
            next = state.lower + (next - state.upper); // the bar wraps round, as the control does
        state.position = clampPosition(next);
        Invalidate(FALSE);
        return previous;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
        const int span = state.upper - state.lower;
        // Nothing is drawn when upper is not above lower. The 64-bit product cannot overflow:
        // width 200, lower 0, upper 100 and position 25 give a 50-pixel bar.
        if (span > 0) {
            CRect bar = client;
            bar.right = bar.left + static_cast<int>(static_cast<long long>(client.Width()) *
                                                    (state.position - state.lower) / span);
            dc.FillSolidRect(&bar, GetSysColor(COLOR_HIGHLIGHT));
        }
        return 0;
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
