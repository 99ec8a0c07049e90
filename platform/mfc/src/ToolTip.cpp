// Tooltips drawn inside their dialog (mfc_switch::kTooltipsInsideDialog): a tool's text shows
// after the cursor has rested on it for the initial delay and goes after the pop-up time, a
// click or leaving the tool.
#include <algorithm>

#include "MfcState.h"
#include "mfc/Deviations.h"
#include "win32/Clock.h"

// Keeps each tooltip's tools, delays and hover state in a private Impl, and paints the shown tip
// into the dialog's own client area rather than a window of its own. RelayEvent feeds mouse
// messages in and records which tool is under the cursor and since when; a registry of every live
// Impl lets NextTooltipDeadline report how long to wait and RunTooltipDeadlines show or pop tips
// when their time comes. Showing and hiding only invalidate the tip's rectangle in the dialog;
// DrawTooltips paints every shown tip for a given dialog.
static_assert(mfc_switch::kTooltipsInsideDialog, "tooltips have no window of their own here");

struct CToolTipCtrl::Impl {
    struct Tool {
        HWND window = nullptr;
        std::string text;
    };
    HWND dialog = nullptr;
    std::vector<Tool> tools;
    // While inactive, hover is still followed but no tip is shown.
    bool active = true;
    DWORD initialDelay = 500; // the system's double-click time, as the control takes it
    DWORD popDelay = 5000; // ten times the initial delay
    // The tool under the cursor; null when the cursor is over no registered tool.
    HWND hoverTool = nullptr;
    bool suppressed = false; // after a click, until the cursor moves to another tool
    // Start of the current hover, from which the initial delay is counted.
    DWORD hoverSince = 0;
    POINT cursor{0, 0}; // dialog coordinates
    bool shown = false;
    // Time the tip appeared, from which the pop delay is counted.
    DWORD shownAt = 0;
    // A copy of the text taken when shown, so UpdateTipText does not change a tip already on
    // screen.
    std::string shownText;
    RECT shownRect{0, 0, 0, 0};

    const Tool* find(HWND window) const
    {
        // Linear search; AddTool keeps each window registered once, so the first match is the only
        // one.
        for (const Tool& tool : tools) {
            if (tool.window == window)
                return &tool;
        }
        return nullptr;
    }

    void hide()
    {
        if (!shown)
            return;
        shown = false;
        // The area is erased so the dialog paints again where the tip was.
        if (CWnd* owner = CWnd::FromHandle(dialog))
            owner->InvalidateRect(&shownRect, TRUE);
    }

    void show()
    {
        const Tool* tool = find(hoverTool);
        CWnd* owner = CWnd::FromHandle(dialog);
        // No tip appears for an unknown tool or an empty text.
        if (tool == nullptr || tool->text.empty() || owner == nullptr)
            return;
        HDC dc = CreateCompatibleDC(nullptr);
        if (auto state = mfc_detail::StateOf(dialog); state && state->font != nullptr)
            SelectObject(dc, state->font);
        SIZE extent{0, 0};
        // The text is measured with the dialog's font in a memory DC, the same font DrawTooltips
        // selects.
        GetTextExtentPoint32A(dc, tool->text.c_str(), static_cast<int>(tool->text.size()), &extent);
        DeleteDC(dc);
        CRect client;
        owner->GetClientRect(&client);
        // Four pixels of margin each side horizontally and two vertically.
        const int width = extent.cx + 8;
        const int height = std::max<int>(extent.cy, 1) + 4;
        // Below and right of the cursor, moved inside the dialog when it would leave it.
        int x = std::clamp<int>(cursor.x, 0, std::max(0, client.Width() - width));
        // Placed 20 pixels below the cursor; when that would pass the bottom it goes above
        // instead: client height 300, cursor y 290 and height 20 give 310, too low, so y becomes
        // 290 - 20 - 4 = 266.
        int y = cursor.y + 20;
        if (y + height > client.Height())
            y = std::max(0, cursor.y - height - 4);
        shownRect = RECT{x, y, x + width, y + height};
        shownText = tool->text;
        shown = true;
        shownAt = timeGetTime();
        owner->InvalidateRect(&shownRect, FALSE);
    }
};

namespace {

// Every constructed tooltip's Impl, added by the constructor and removed by the destructor, so the
// deadline functions can walk all of them.
std::vector<CToolTipCtrl::Impl*>& liveTips()
{
    static std::vector<CToolTipCtrl::Impl*> tips;
    return tips;
}

} // namespace

namespace mfc_detail {

void DrawTooltips(DialogState&, HWND window)
{
    for (CToolTipCtrl::Impl* tip : liveTips()) {
        // Only tips that are shown and belong to this dialog are painted.
        if (!tip->shown || tip->dialog != window)
            continue;
        HDC dc = GdiCreateWindowDC(window, 0, 0, tip->shownRect);
        if (auto state = StateOf(window); state && state->font != nullptr)
            SelectObject(dc, state->font);
        HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
        FillRect(dc, &tip->shownRect, back);
        DeleteObject(back);
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_INFOTEXT));
        FrameRect(dc, &tip->shownRect, frame);
        DeleteObject(frame);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        RECT text = tip->shownRect;
        DrawTextA(dc, tip->shownText.c_str(), static_cast<int>(tip->shownText.size()), &text,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        DeleteDC(dc);
    }
}

// Milliseconds until the earliest pop or show over all tips, 0 when one is already overdue and
// INFINITE when none is pending; the conditions must stay the same as RunTooltipDeadlines'.
DWORD NextTooltipDeadline()
{
    DWORD next = INFINITE;
    const DWORD now = timeGetTime();
    for (CToolTipCtrl::Impl* tip : liveTips()) {
        DWORD due = INFINITE;
        if (tip->shown)
            due = tip->shownAt + tip->popDelay;
        else if (tip->hoverTool != nullptr && !tip->suppressed && tip->active)
            due = tip->hoverSince + tip->initialDelay;
        if (due == INFINITE)
            continue;
        // The difference is taken as signed, so it stays right across timeGetTime wrapping: shown
        // at 1000 with a pop delay of 5000 at time 5500 leaves 500.
        const auto left = static_cast<std::int32_t>(due - now);
        next = std::min<DWORD>(next, left <= 0 ? 0 : static_cast<DWORD>(left));
    }
    return next;
}

void RunTooltipDeadlines()
{
    const DWORD now = timeGetTime();
    for (CToolTipCtrl::Impl* tip : liveTips()) {
        if (tip->shown) {
            if (static_cast<std::int32_t>(now - (tip->shownAt + tip->popDelay)) >= 0) {
                tip->hide();
                // A popped tip is suppressed, so it does not come back until the cursor reaches
                // another tool.
                tip->suppressed = true;
            }
        } else if (tip->hoverTool != nullptr && !tip->suppressed && tip->active &&
                   static_cast<std::int32_t>(now - (tip->hoverSince + tip->initialDelay)) >= 0) {
            tip->show();
        }
    }
}

} // namespace mfc_detail

CToolTipCtrl::CToolTipCtrl() : m_impl(std::make_unique<Impl>())
{
    // Registered at construction so the deadline functions see the tip before Create.
    liveTips().push_back(m_impl.get());
}

CToolTipCtrl::~CToolTipCtrl()
{
    // Removed before the Impl is freed, so no deadline call reaches a destroyed tip.
    std::erase(liveTips(), m_impl.get());
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD)
{
    // Create fails for a parent with no dialog among its ancestors; the style argument is ignored.
    CDialog* dialog = parent != nullptr ? mfc_detail::DialogOf(parent->m_hWnd) : nullptr;
    if (dialog == nullptr)
        return FALSE;
    m_impl->dialog = dialog->m_hWnd;
    // A hidden child of its own, so that the object has a handle as the platform's does.
    return CreateControl("tooltips_class32", "", WS_CHILD, RECT{0, 0, 0, 0}, dialog, 0);
}

BOOL CToolTipCtrl::AddTool(CWnd* tool, const char* text)
{
    if (tool == nullptr || tool->m_hWnd == nullptr)
        return FALSE;
    // A window added again keeps its single entry and only gets the new text.
    if (m_impl->find(tool->m_hWnd) != nullptr) {
        UpdateTipText(text, tool);
        return TRUE;
    }
    m_impl->tools.push_back(Impl::Tool{tool->m_hWnd, text ? text : ""});
    return TRUE;
}

void CToolTipCtrl::UpdateTipText(const char* text, CWnd* tool)
{
    for (Impl::Tool& entry : m_impl->tools) {
        // A null tool changes nothing.
        if (tool != nullptr && entry.window == tool->m_hWnd)
            entry.text = text ? text : "";
    }
}

void CToolTipCtrl::Activate(BOOL activate)
{
    m_impl->active = activate != FALSE;
    if (!m_impl->active)
        m_impl->hide();
}

void CToolTipCtrl::SetDelayTime(UINT milliseconds)
{
    m_impl->initialDelay = milliseconds;
    // The pop time always follows at ten times the new initial delay.
    m_impl->popDelay = milliseconds * 10;
}

void CToolTipCtrl::RelayEvent(MSG* msg)
{
    if (msg == nullptr)
        return;
    Impl& tip = *m_impl;
    switch (msg->message) {
    case WM_MOUSEMOVE: {
        auto state = mfc_detail::StateOf(msg->hwnd);
        POINT p{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
        // A child's coordinates are moved into its parent's by the child's own rectangle, one
        // level up.
        if (state && state->parent) {
            p.x += state->rect.left;
            p.y += state->rect.top;
        }
        HWND tool = tip.find(msg->hwnd) != nullptr ? msg->hwnd : nullptr;
        // A new tool, or leaving every tool, hides the tip, clears suppression and restarts the
        // delay; moves within the same tool leave the timer running.
        if (tool != tip.hoverTool) {
            tip.hide();
            tip.hoverTool = tool;
            tip.suppressed = false;
            tip.hoverSince = timeGetTime();
        }
        // While a tip is shown the remembered cursor stays put, so the tip does not follow the
        // mouse.
        if (!tip.shown)
            tip.cursor = p;
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_LBUTTONDBLCLK:
        // Any click hides the tip and suppresses it until the cursor moves to another tool.
        tip.hide();
        tip.suppressed = true;
        break;
    case WM_MOUSELEAVE:
        tip.hide();
        tip.hoverTool = nullptr;
        break;
    default: break;
    }
}

bool CToolTipCtrl::IsTipShown() const
{
    return m_impl->shown;
}

std::string CToolTipCtrl::ShownText() const
{
    return m_impl->shown ? m_impl->shownText : std::string();
}
