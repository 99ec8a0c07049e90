// The standard slider (a horizontal trackbar) and list view (report view), in a plain look of
// our own: the thumb dragged, the channel clicked by pages and the arrow keys, each change told
// to the parent with WM_HSCROLL; columns with headings, rows of texts, scrolled a row or a page
// at a time when they do not fit.
#include <algorithm>

#include "MfcState.h"

using namespace mfc_detail;

namespace {

// Keeps each slider's range, position, page and line sizes and drag state, and each list's
// columns, rows and top row, in the control's WindowState, and paints both controls from that
// state alone. The helpers in the anonymous namespace convert between positions and client x, and
// derive row height and page length from the control's font. Each DefWindowProc changes the state
// on input, invalidates, and for the slider tells the parent through Scrolled. A slider drag
// starts at a button-down on the thumb, follows mouse moves while the mouse is captured, and ends
// at button-up, capture loss or focus loss.
constexpr int kThumbWidth = 10;
// The channel starts and ends 7 pixels in from each side, so a thumb centred at either end still
// lies inside the client area (its left edge at 7 - 5 = 2).
constexpr int kChannelInset = kThumbWidth / 2 + 2;
// Width of the strip at the list's right edge that the scroll bar takes; painting and the click
// test both use it.
constexpr int kScrollBarWidth = 16;

// ---- slider -------------------------------------------------------------------
int PageOf(const WindowState& state)
{
    // A page size set through TBM_SETPAGESIZE wins; otherwise a page is a fifth of the range, at
    // least 1 (range 0..100 gives 20, range 0..3 gives 1).
    if (state.pageSize > 0)
        return state.pageSize;
    return std::max(1, (state.upper - state.lower) / 5);
}

int Clamp(const WindowState& state, int position)
{
    // Bounds are ordered first, so a range given as 100..0 still clamps into 0..100 instead of
    // breaking std::clamp's lower <= upper rule.
    return std::clamp(position, std::min(state.lower, state.upper), std::max(state.lower, state.upper));
}

int ChannelLeft(const WindowState&)
{
    return kChannelInset;
}

// The client width less both insets, at least 1 so the division in PositionAt never divides by
// zero (a 200 pixel slider gives 186).
int ChannelWidth(const WindowState& state)
{
    return std::max(1, (state.rect.right - state.rect.left) - 2 * kChannelInset);
}

int ThumbCentre(const WindowState& state)
{
    // An empty or reversed range pins the thumb to the channel's left end.
    const int span = state.upper - state.lower;
    if (span <= 0)
        return ChannelLeft(state);
    // Linear map of position onto the channel, in 64 bits so width times span cannot overflow:
    // range 0..100, position 50, width 186 gives 7 + 93 = 100.
    return ChannelLeft(state) +
           static_cast<int>(static_cast<long long>(ChannelWidth(state)) * (state.position - state.lower) / span);
}

// The position nearest to a client x.
int PositionAt(const WindowState& state, int x)
{
    const int span = state.upper - state.lower;
    if (span <= 0)
        return state.lower;
    // Inverse of ThumbCentre, rounding half away from zero: x 100 on a 186 pixel channel over
    // 0..100 gives (93 * 100 + 93) / 186 = 50, and points past either end are clamped back into
    // the range.
    const long long offset = static_cast<long long>(x - ChannelLeft(state)) * span;
    const int width = ChannelWidth(state);
    const long long rounded = (offset >= 0 ? offset + width / 2 : offset - width / 2) / width;
    return Clamp(state, state.lower + static_cast<int>(rounded));
}

void Scrolled(const WindowState& state, UINT code, int position)
{
    // A slider without a parent changes silently; the position word carries the value only where
    // the caller passes one.
    if (state.parent != nullptr)
        ::SendMessageA(state.parent, WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)),
                       reinterpret_cast<LPARAM>(state.hwnd));
}

// Moves to `position` and tells the parent with `code`, then the end of the move.
void MoveBy(CSliderCtrl& slider, WindowState& state, int position, UINT code)
{
    // The position and repaint change only when the clamped value differs, but the parent always
    // hears the code and TB_ENDTRACK, even when the move hit an end and nothing changed.
    const int next = Clamp(state, position);
    if (next != state.position) {
        state.position = next;
        slider.Invalidate(TRUE);
    }
    Scrolled(state, code, 0);
    Scrolled(state, TB_ENDTRACK, 0);
}

// ---- list view ----------------------------------------------------------------
int RowHeight(HDC dc)
{
    TEXTMETRICA metrics{};
    // Text height plus two pixels of spacing; 15 when the metrics cannot be read.
    return GetTextMetricsA(dc, &metrics) ? metrics.tmHeight + 2 : 15;
}

int RowHeightOf(const WindowState& state)
{
    // A memory DC with the control's font selected measures the rows the same way painting does,
    // without needing the window's own DC; it is made and deleted on every call.
    HDC dc = CreateCompatibleDC(nullptr);
    if (state.font != nullptr)
        SelectObject(dc, state.font);
    const int height = RowHeight(dc);
    DeleteDC(dc);
    return height;
}

// Whole rows that fit below the heading.
int RowsPerPage(const WindowState& state)
{
    const int height = RowHeightOf(state);
    // Room below a heading row of the same height, less the 2 pixel frame: a 100 pixel list with
    // 15 pixel rows has 83 pixels, so 5 rows; at least 1 even when nothing fits.
    const int room = (state.rect.bottom - state.rect.top) - 2 - height;
    return std::max(1, room / height);
}

int MaxTop(const WindowState& state)
{
    // The largest top row that still fills the page: 12 rows with 5 per page give 7; 0 when all
    // rows fit.
    return std::max(0, static_cast<int>(state.rows.size()) - RowsPerPage(state));
}

void ScrollTo(CListCtrl& list, WindowState& state, int top)
{
    // Every scroll goes through this clamp, so callers may pass targets past either end.
    const int next = std::clamp(top, 0, MaxTop(state));
    if (next != state.topRow) {
        state.topRow = next;
        list.Invalidate(TRUE);
    }
}

UINT AlignmentOf(int format)
{
    // Only the justify bits count; left (0) and any value the switch does not name draw left
    // aligned.
    switch (format & 3) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
    }
}

} // namespace

// ---- CSliderCtrl ------------------------------------------------------------------

void CSliderCtrl::SetRange(int minimum, int maximum, BOOL redraw)
{
    // Both limits travel in 16 bit words and are read back as signed shorts, so the range must lie
    // within -32768..32767.
    SendMessage(TBM_SETRANGE, static_cast<WPARAM>(redraw),
                MAKELPARAM(static_cast<WORD>(minimum), static_cast<WORD>(maximum)));
}

int CSliderCtrl::GetRangeMin() const
{
    // Without a window state every query answers 0.
    return m_state ? m_state->lower : 0;
}

int CSliderCtrl::GetRangeMax() const
{
    return m_state ? m_state->upper : 0;
}

void CSliderCtrl::SetPos(int position)
{
    SendMessage(TBM_SETPOS, TRUE, position);
}

int CSliderCtrl::GetPos() const
{
    return m_state ? m_state->position : 0;
}

int CSliderCtrl::SetPageSize(int size)
{
    return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size));
}

int CSliderCtrl::SetLineSize(int size)
{
    return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size));
}

LRESULT CSliderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A slider whose state is gone ignores every message, including those meant for CWnd.
    if (!m_state)
        return 0;
    WindowState& state = *m_state;
    switch (message) {
    case TBM_GETPOS: return state.position;
    case TBM_GETRANGEMIN: return state.lower;
    case TBM_GETRANGEMAX: return state.upper;
    case TBM_SETRANGE:
        // The words are read as signed, so negative limits given to SetRange come back intact.
        state.lower = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        state.upper = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        // The position is pulled into a new range at once, so GetPos never reports a value outside
        // it.
        state.position = Clamp(state, state.position);
        if (wParam)
            Invalidate(TRUE);
        return 0;
    case TBM_SETPOS:
        state.position = Clamp(state, static_cast<int>(lParam));
        if (wParam)
            Invalidate(TRUE);
        return 0;
    case TBM_SETPAGESIZE: {
        // The previous effective page is returned, which is the derived fifth of the range when no
        // page size was set.
        const int previous = PageOf(state);
        state.pageSize = static_cast<int>(lParam);
        return previous;
    }
    case TBM_SETLINESIZE: {
        const int previous = state.lineSize;
        state.lineSize = static_cast<int>(lParam);
        return previous;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus();
        const int x = GET_X_LPARAM(lParam);
        const int centre = ThumbCentre(state);
        // A press within half a thumb width of the centre grabs the thumb; the offset from the
        // centre is kept so the thumb does not jump under the cursor when the drag starts.
        if (std::abs(x - centre) <= kThumbWidth / 2) {
            state.tracking = true;
            state.grabOffset = x - centre;
            ::SetCapture(m_hWnd);
        } else {
            // A press elsewhere in the control moves one page towards the press, reported as a
            // page up or page down.
            MoveBy(*this, state, state.position + (x < centre ? -PageOf(state) : PageOf(state)),
                   x < centre ? TB_PAGEUP : TB_PAGEDOWN);
        }
        // Repaints for the focus rectangle and the lighter thumb of a drag, even when the position
        // did not change.
        Invalidate(TRUE);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state.tracking) {
            // The grab offset is taken off the cursor first, so the point that was pressed stays
            // under the cursor.
            const int next = PositionAt(state, GET_X_LPARAM(lParam) - state.grabOffset);
            if (next != state.position) {
                state.position = next;
                Invalidate(TRUE);
                // The parent hears TB_THUMBTRACK only when the position really changes, not on
                // every mouse move.
                Scrolled(state, TB_THUMBTRACK, next);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (state.tracking) {
            // Tracking ends before the capture is released, because ReleaseCapture sends
            // WM_CAPTURECHANGED back to this window, and with tracking still set the parent would
            // be told about the end of the drag twice.
            state.tracking = false;
            ::ReleaseCapture();
            Scrolled(state, TB_THUMBPOSITION, state.position);
            Scrolled(state, TB_ENDTRACK, 0);
            Invalidate(TRUE);
        }
        return 0;
    case WM_CAPTURECHANGED:
    case WM_KILLFOCUS:
        // A drag cut short by losing capture or focus still ends with a final position and
        // TB_ENDTRACK, so the parent never sees a drag without its end.
        if (state.tracking) {
            state.tracking = false;
            Scrolled(state, TB_THUMBPOSITION, state.position);
            Scrolled(state, TB_ENDTRACK, 0);
        }
        Invalidate(TRUE);
        return 0;
    case WM_SETFOCUS: Invalidate(TRUE); return 0;
    case WM_KEYDOWN:
        // Left and up both lower the position and right and down raise it, by the line size; Home
        // and End jump to the smaller and larger limit whichever order the range was given in.
        switch (static_cast<int>(wParam)) {
        case VK_LEFT:
        case VK_UP: MoveBy(*this, state, state.position - state.lineSize, TB_LINEUP); return 0;
        case VK_RIGHT:
        case VK_DOWN: MoveBy(*this, state, state.position + state.lineSize, TB_LINEDOWN); return 0;
        case VK_PRIOR: MoveBy(*this, state, state.position - PageOf(state), TB_PAGEUP); return 0;
        case VK_NEXT: MoveBy(*this, state, state.position + PageOf(state), TB_PAGEDOWN); return 0;
        case VK_HOME: MoveBy(*this, state, std::min(state.lower, state.upper), TB_TOP); return 0;
        case VK_END: MoveBy(*this, state, std::max(state.lower, state.upper), TB_BOTTOM); return 0;
        default: return 0;
        }
    // Nothing is erased here, since WM_PAINT fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
        const int middle = client.Height() / 2;
        CRect channel(ChannelLeft(state), middle - 2, ChannelLeft(state) + ChannelWidth(state), middle + 2);
        dc.Draw3dRect(&channel, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
        const int centre = ThumbCentre(state);
        // The thumb's half height follows the client height, between 2 and 10 pixels: 30 pixels
        // tall gives 10, 12 pixels gives 5.
        const int half = std::max(2, std::min(10, client.Height() / 2 - 1));
        CRect thumb(centre - kThumbWidth / 2, middle - half, centre + kThumbWidth / 2, middle + half);
        dc.FillSolidRect(&thumb, GetSysColor(state.tracking ? COLOR_3DLIGHT : COLOR_BTNFACE));
        CRect edge = thumb;
        dc.DrawEdge(&edge, EDGE_RAISED, BF_RECT);
        DialogState* dialog = DialogStateOf(m_hWnd);
        // The focus rectangle follows the focus recorded by the dialog, not a flag of the slider's
        // own.
        if (dialog != nullptr && dialog->focus == m_hWnd) {
            CRect focus = client;
            dc.DrawFocusRect(&focus);
        }
        return 0;
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// ---- CListCtrl --------------------------------------------------------------------

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width)
{
    // A negative column is refused; one past the end appends, so a large index inserts last.
    if (!m_state || column < 0)
        return -1;
    auto& columns = m_state->columns;
    // The index actually used is returned and shifts cell indices in the rows after it.
    const auto at = static_cast<std::size_t>(std::min<int>(column, static_cast<int>(columns.size())));
    columns.insert(columns.begin() + static_cast<std::ptrdiff_t>(at),
                   WindowState::Column{heading ? heading : "", format, std::max(width, 0)});
    // Every row that already has a cell at or before the insertion point gets an empty cell there;
    // shorter rows are left as they are, so their later cells are not shifted.
    for (auto& row : m_state->rows) {
        if (row.size() >= at)
            row.insert(row.begin() + static_cast<std::ptrdiff_t>(at), std::string());
    }
    Invalidate(TRUE);
    return static_cast<int>(at);
}

int CListCtrl::InsertItem(int item, const char* text)
{
    if (!m_state || item < 0)
        return -1;
    auto& rows = m_state->rows;
    const auto at = static_cast<std::size_t>(std::min<int>(item, static_cast<int>(rows.size())));
    // A new row has a cell for each column, and at least one so its label has somewhere to go when
    // no column exists yet.
    std::vector<std::string> row(std::max<std::size_t>(1, m_state->columns.size()));
    row[0] = text ? text : "";
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    Invalidate(TRUE);
    return static_cast<int>(at);
}

BOOL CListCtrl::SetItemText(int item, int subItem, const char* text)
{
    if (!m_state || item < 0 || subItem < 0 || item >= static_cast<int>(m_state->rows.size()))
        return FALSE;
    auto& row = m_state->rows[static_cast<std::size_t>(item)];
    // Rows grow on demand, so text may be set for a subitem beyond the current columns.
    if (subItem >= static_cast<int>(row.size()))
        row.resize(static_cast<std::size_t>(subItem) + 1);
    row[static_cast<std::size_t>(subItem)] = text ? text : "";
    Invalidate(TRUE);
    return TRUE;
}

std::string CListCtrl::GetItemText(int item, int subItem) const
{
    if (!m_state || item < 0 || subItem < 0 || item >= static_cast<int>(m_state->rows.size()))
        return {};
    const auto& row = m_state->rows[static_cast<std::size_t>(item)];
    // A missing cell reads as an empty string, the same as an empty cell.
    return subItem < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(subItem)] : std::string();
}

int CListCtrl::GetItemCount() const
{
    return m_state ? static_cast<int>(m_state->rows.size()) : 0;
}

BOOL CListCtrl::DeleteAllItems()
{
    if (!m_state)
        return FALSE;
    m_state->rows.clear();
    // The top row goes back to 0 so an empty list is not left scrolled.
    m_state->topRow = 0;
    Invalidate(TRUE);
    return TRUE;
}

int CListCtrl::GetTopIndex() const
{
    return m_state ? m_state->topRow : 0;
}

int CListCtrl::GetCountPerPage() const
{
    return m_state ? RowsPerPage(*m_state) : 0;
}

BOOL CListCtrl::EnsureVisible(int item, BOOL)
{
    if (!m_state || item < 0 || item >= static_cast<int>(m_state->rows.size()))
        return FALSE;
    const int page = RowsPerPage(*m_state);
    // Scrolls only as far as needed: with top 0 and 5 rows per page, item 7 makes 3 the top row,
    // and item 2 scrolls nothing.
    if (item < m_state->topRow)
        ScrollTo(*this, *m_state, item);
    else if (item >= m_state->topRow + page)
        ScrollTo(*this, *m_state, item - page + 1);
    return TRUE;
}

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_state)
        return 0;
    WindowState& state = *m_state;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus();
        // The scroll bar: the upper half scrolls a page up, the lower half a page down.
        const int width = state.rect.right - state.rect.left;
        const int height = state.rect.bottom - state.rect.top;
        // The scroll bar exists only while MaxTop is above zero; clicks elsewhere only take focus
        // and change no selection.
        if (MaxTop(state) > 0 && GET_X_LPARAM(lParam) >= width - kScrollBarWidth) {
            const int page = RowsPerPage(state);
            ScrollTo(*this, state, state.topRow + (GET_Y_LPARAM(lParam) < height / 2 ? -page : page));
        }
        return 0;
    }
    case WM_MOUSEWHEEL: {
        const auto delta = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(wParam)));
        // Each 120 units of wheel delta scroll three rows, forward delta upwards; the integer
        // division means a delta below 120 scrolls nothing.
        ScrollTo(*this, state, state.topRow - delta / 120 * 3);
        return 0;
    }
    case WM_KEYDOWN:
        switch (static_cast<int>(wParam)) {
        case VK_UP: ScrollTo(*this, state, state.topRow - 1); return 0;
        case VK_DOWN: ScrollTo(*this, state, state.topRow + 1); return 0;
        case VK_PRIOR: ScrollTo(*this, state, state.topRow - RowsPerPage(state)); return 0;
        case VK_NEXT: ScrollTo(*this, state, state.topRow + RowsPerPage(state)); return 0;
        case VK_HOME: ScrollTo(*this, state, 0); return 0;
        case VK_END: ScrollTo(*this, state, MaxTop(state)); return 0;
        default: return 0;
        }
    case WM_SETFOCUS:
    // Repaints without erasing; nothing in this control's painting depends on focus.
    case WM_KILLFOCUS: Invalidate(FALSE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
        CRect frame = client;
        dc.DrawEdge(&frame, EDGE_SUNKEN, BF_RECT);
        // Row height comes from the paint DC here, not from RowHeightOf.
        const int rowHeight = RowHeight(dc.m_hDC);
        const bool scrolls = MaxTop(state) > 0;
        const int right = client.right - 2 - (scrolls ? kScrollBarWidth : 0);
        if (scrolls) {
            CRect track(right, 2, client.right - 2, client.bottom - 2);
            dc.FillSolidRect(&track, GetSysColor(COLOR_3DLIGHT));
            const int page = RowsPerPage(state);
            // The thumb's length is the page's share of all rows, at least 8 pixels: a 96 pixel
            // track, 5 rows per page and 12 rows give 40.
            const int length = std::max(8, track.Height() * page / static_cast<int>(state.rows.size()));
            // The thumb slides in the track's spare length in proportion to the top row: with 56
            // spare pixels and MaxTop 7, top row 7 puts it at 56, flush with the bottom; MaxTop is
            // above zero inside this branch.
            const int offset = (track.Height() - length) * state.topRow / MaxTop(state);
            CRect thumb(track.left, track.top + offset, track.right, track.top + offset + length);
            dc.FillSolidRect(&thumb, GetSysColor(COLOR_BTNFACE));
            dc.DrawEdge(&thumb, EDGE_RAISED, BF_RECT);
        }
        const CRect inside(2, 2, right, client.bottom - 2);
        // Clipping keeps headings and cells off the frame and the scroll bar, even where columns
        // run past the right edge.
        dc.IntersectClipRect(&inside);
        dc.SetBkMode(TRANSPARENT);
        int x = 2;
        // Painting goes column by column: the heading, then that column's cells from the top row
        // down until the client bottom is reached.
        for (std::size_t c = 0; c < state.columns.size(); ++c) {
            const WindowState::Column& column = state.columns[c];
            CRect heading(x, 2, x + column.width, 2 + rowHeight);
            dc.FillSolidRect(&heading, GetSysColor(COLOR_BTNFACE));
            CRect edge = heading;
            dc.DrawEdge(&edge, EDGE_RAISED, BF_RECT);
            dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
            dc.DrawText(column.heading, &heading,
                        AlignmentOf(column.format) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
            int y = 2 + rowHeight;
            for (std::size_t r = static_cast<std::size_t>(state.topRow); r < state.rows.size() && y < client.bottom;
                 ++r, y += rowHeight) {
                const auto& row = state.rows[r];
                // A row too short for this column leaves its cell blank.
                if (c >= row.size())
                    continue;
                // Cells are inset 4 pixels from the column edges so adjacent texts do not touch.
                CRect cell(x + 4, y, x + column.width - 4, y + rowHeight);
                dc.DrawText(row[c], &cell, AlignmentOf(column.format) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            }
            x += column.width;
        }
        return 0;
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
