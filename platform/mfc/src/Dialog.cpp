// Modal dialogs from templates: creation, the modal loop (routing input to controls, the
// pre-translation walk, deferred control calls, painting in passes), focus and dialog keys.
#include <SDL.h>

#include <algorithm>
#include <map>

#include "MfcState.h"
#include "mfc/Deviations.h"
#include "win32/SdlBridge.h"

namespace mfc_detail {
namespace {

// How many messages one pass may take from the queue before deferred calls and painting run.
constexpr int kMessagesPerPass = 256;

// A function-local static exists before its first use, so templates can be registered during other
// static initialisation.
std::map<UINT, DialogTemplate>& templates()
{
    static std::map<UINT, DialogTemplate> instance;
    return instance;
}

// Rounds half away from zero: (7,6,4) gives (42+2)/4 = 11, and (-7,6,4) gives (-42-2)/4 = -11.
int MulDivide(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    return static_cast<int>((product + (product >= 0 ? denominator / 2 : -denominator / 2)) / denominator);
}

bool IsMouseMessage(UINT message)
{
    // Relies on the standard message numbering: mouse move through middle-button up, covering
    // left, right and middle buttons. Wheel messages lie outside this range.
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP;
}

bool IsKeyMessage(UINT message)
{
    // Key down and up, characters, dead characters and their system-key forms, by the standard
    // numbering.
    return message >= WM_KEYDOWN && message <= WM_SYSCHAR;
}

// A static without SS_NOTIFY and a group box let the mouse through to their dialog, as on Windows.
bool TakesMouse(const WindowState& state)
{
    if (state.className == "Button" && (state.style & BS_TYPEMASK) == BS_GROUPBOX)
        return false;
    // Group boxes and tooltips never take the mouse; statics take it only with SS_NOTIFY.
    return !(state.className == "Static" && !(state.style & SS_NOTIFY)) && state.className != "tooltips_class32";
}

// The child under a point of the dialog's client area that takes the mouse; null for the
// dialog itself (also under a disabled child).
HWND HitChild(const DialogState& dialog, POINT p)
{
    // The first match in children order wins. PaintDialog paints children in reverse, so the child
    // found first is also the one drawn on top. The region is tested in the child's own
    // coordinates. A disabled child swallows the point and yields null.
    for (HWND child : dialog.children) {
        auto state = StateOf(child);
        if (!state || !(state->style & WS_VISIBLE) || !TakesMouse(*state))
            continue;
        const RECT& r = state->rect;
        if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom)
            continue;
        if (state->region != nullptr && !PtInRegion(state->region, p.x - r.left, p.y - r.top))
            continue;
        return (state->style & WS_DISABLED) ? nullptr : child;
    }
    return nullptr;
}

SDL_HitTestResult HitTestCallback(SDL_Window*, const SDL_Point* area, void* data)
{
    const auto* dialog = static_cast<const DialogState*>(data);
    // Points with no enabled child that takes the mouse are draggable; with drag off, or with no
    // point given, nothing is.
    if (!dialog->drag || area == nullptr)
        return SDL_HITTEST_NORMAL;
    return HitChild(*dialog, POINT{area->x, area->y}) == nullptr ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
}

void PostLeave(HWND window)
{
    // Only a window that asked for tracking gets WM_MOUSELEAVE. The flag is cleared, so it gets
    // one leave per request.
    if (auto state = StateOf(window); state && state->trackLeave) {
        state->trackLeave = false;
        ::PostMessageA(window, WM_MOUSELEAVE, 0, 0);
    }
}

// Leaving a dialog window ends the hover of whatever was under the cursor.
void WatchWindowLeave()
{
    // Being a static, the observer is registered once however many dialogs run. While a capture is
    // held the hover is kept, because the captured control still follows the mouse.
    static const int observer = Win32_AddSdlEventObserver([](const SDL_Event& event) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE) {
            PointerState& pointer = Pointer();
            if (pointer.hover != nullptr && pointer.capture == nullptr) {
                PostLeave(pointer.hover);
                pointer.hover = nullptr;
            }
        }
        return false;
    });
    (void)observer;
}

// Mouse messages go to the control under the cursor (or holding the capture) in its own
// coordinates; keys go to the focused control. Only the innermost dialog takes the mouse.
void Route(MSG& msg)
{
    // Rewrites msg in place. A message turned into WM_NULL is dropped by the loop.
    auto state = StateOf(msg.hwnd);
    if (!state || !state->isDialog)
        return;
    auto* dialog = dynamic_cast<CDialog*>(state->object);
    DialogState* d = DialogStateOf(msg.hwnd);
    if (dialog == nullptr || d == nullptr)
        return;
    if (msg.message == WM_PAINT) {
        // The desktop uncovered the window: it is painted in the next pass.
        dialog->Invalidate(TRUE);
        msg.message = WM_NULL;
        return;
    }
    // Keys go to the focused control. If the focus handle has no state, they stay with the dialog.
    if (IsKeyMessage(msg.message)) {
        if (d->focus != nullptr && StateOf(d->focus))
            msg.hwnd = d->focus;
        return;
    }
    const bool mouse = IsMouseMessage(msg.message);
    if (!mouse && msg.message != WM_SETCURSOR)
        return;
    if (dialog != AfxGetTopDialog()) {
        msg.message = WM_NULL; // an owner is disabled while its modal dialog runs
        return;
    }
    POINT p{};
    // WM_SETCURSOR has no point in lParam, so the cursor position is read and made
    // client-relative.
    if (mouse) {
        p = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    } else {
        ::GetCursorPos(&p);
        ::ScreenToClient(msg.hwnd, &p);
    }
    PointerState& pointer = Pointer();
    HWND target = nullptr;
    // A capture counts only when it belongs to this dialog; otherwise the child under the point is
    // used.
    if (pointer.capture != nullptr && DialogOf(pointer.capture) == dialog)
        target = pointer.capture;
    else
        target = HitChild(*d, p);
    if (target == nullptr)
        target = msg.hwnd;
    // The hover changes only on mouse messages without a capture; the old hover gets its leave
    // first.
    if (mouse && pointer.hover != target && pointer.capture == nullptr) {
        PostLeave(pointer.hover);
        pointer.hover = target;
    }
    // Turns dialog coordinates into the child's own: a child at left 20, top 30 receives (25,40)
    // as (5,10).
    if (target != msg.hwnd) {
        if (auto child = StateOf(target)) {
            p.x -= child->rect.left;
            p.y -= child->rect.top;
        }
    }
    msg.hwnd = target;
    if (mouse)
        msg.lParam = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    else
        msg.wParam = reinterpret_cast<WPARAM>(target);
}

bool PreTranslate(MSG& msg)
{
    // Gives the target's object, then each parent's, a chance to take the message, and finally the
    // application's. The first TRUE stops translation and dispatch.
    for (HWND window = msg.hwnd; window != nullptr;) {
        auto state = StateOf(window);
        if (!state)
            break;
        if (state->object != nullptr && state->object->PreTranslateMessage(&msg))
            return true;
        window = state->parent;
    }
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->PreTranslateMessage(&msg);
}

void ComputeBaseUnits(DialogState& d)
{
    // Without a font the base units are 6 by 13.
    d.baseX = 6;
    d.baseY = 13;
    if (d.font == nullptr)
        return;
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, d.font);
    TEXTMETRICA metrics{};
    SIZE extent{};
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (GetTextMetricsA(dc, &metrics) && GetTextExtentPoint32A(dc, kAlphabet, 52, &extent)) {
        // The width of 52 letters divided by 26 is twice the average letter width, so (x+1)/2
        // rounds it: an extent of 364 gives 14, then 7.
        d.baseX = (extent.cx / 26 + 1) / 2;
        d.baseY = metrics.tmHeight;
    }
    DeleteDC(dc);
}

// Unknown class names get a plain CWnd. The object is heap-allocated, and DoModal gives it to the
// window state once creation succeeds.
CWnd* MakeDefaultObject(const std::string& className)
{
    if (className == "Button")
        return new CButton;
    if (className == "Static")
        return new CStatic;
    if (className == "msctls_progress32")
        return new CProgressCtrl;
    if (className == "msctls_trackbar32")
        return new CSliderCtrl;
    if (className == "SysListView32")
        return new CListCtrl;
    return new CWnd;
}

bool Focusable(HWND window)
{
    auto state = StateOf(window);
    // Only visible, enabled children with WS_TABSTOP take focus from Tab or from WM_INITDIALOG's
    // default.
    return state && (state->style & WS_VISIBLE) && !(state->style & WS_DISABLED) && (state->style & WS_TABSTOP);
}

void MoveFocus(DialogState& d, bool backwards)
{
    const auto& order = d.children;
    if (order.empty())
        return;
    const auto n = static_cast<int>(order.size());
    int at = -1;
    for (int i = 0; i < n; ++i) {
        if (order[static_cast<std::size_t>(i)] == d.focus)
            at = i;
    }
    // With no focus, forwards starts from -1 and so tries index 0 first; backwards starts from 0
    // and so tries the last.
    const int from = at >= 0 ? at : (backwards ? 0 : -1);
    for (int step = 1; step <= n; ++step) {
        // The double modulo keeps the index non-negative: from 0 backwards with 4 children, -1 % 4
        // is -1, and (-1+4) % 4 gives 3.
        const int i = (((from + (backwards ? -step : step)) % n) + n) % n;
        HWND candidate = order[static_cast<std::size_t>(i)];
        if (Focusable(candidate)) {
            if (CWnd* object = CWnd::FromHandle(candidate)) {
                HWND previous = d.focus;
                object->SetFocus();
                // Both the old and the new control are redrawn, because each draws its focus mark.
                // If no child is focusable, focus stays where it was.
                if (CWnd* old = CWnd::FromHandle(previous))
                    old->Invalidate(FALSE);
                object->Invalidate(FALSE);
            }
            return;
        }
    }
}

RECT Intersect(const RECT& a, const RECT& b)
{
    // Without overlap the result is inverted; callers test it with IsEmpty.
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

} // namespace

std::vector<CDialog*>& DialogStack()
{
    // The running modal dialogs, innermost at the back.
    static std::vector<CDialog*> stack;
    return stack;
}

DialogState* DialogStateOf(HWND window)
{
    CDialog* dialog = DialogOf(window);
    return dialog ? dialog->DialogData() : nullptr;
}

DialogState::~DialogState()
{
    // The font was created by DoModal and is kept across runs, so it is deleted only here.
    ReleasePresenter(*this);
    if (font != nullptr)
        ::DeleteObject(font);
}

void PaintDialog(CDialog* dialog)
{
    if (dialog == nullptr || dialog->m_hWnd == nullptr)
        return;
    DialogState* d = dialog->DialogData();
    HWND window = dialog->m_hWnd;
    RECT client{};
    dialog->GetClientRect(&client);
    // Both areas are clipped to the client and reset before painting, so anything invalidated
    // while painting is drawn in the next pass.
    const RECT invalid = Intersect(d->invalid, client);
    const RECT erase = Intersect(d->eraseArea, client);
    d->invalid = RECT{0, 0, 0, 0};
    d->eraseArea = RECT{0, 0, 0, 0};
    if (IsEmpty(invalid) || IsIconic(window))
        return;
    // Counts the passes that actually painted; RepaintCount reads it.
    ++d->repaints;
    // Parents before children, so that a transparent child is drawn over fresh background.
    if (!IsEmpty(erase)) {
        HDC dc = GdiCreateWindowDC(window, 0, 0, erase);
        ::SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        DeleteDC(dc);
    }
    // painting holds the area being drawn for the window that receives WM_PAINT: first the whole
    // invalid area, then each child's share of it.
    d->painting = invalid;
    ::SendMessageA(window, WM_PAINT, 0, 0);
    // A copy, so the walk stays valid even if a paint handler changes the list of children.
    const std::vector<HWND> children = d->children;
    // Reverse order: the first child is painted last, so it lies on top, matching HitChild.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto state = StateOf(*it);
        if (!state || !(state->style & WS_VISIBLE))
            continue;
        const RECT area = Intersect(state->rect, invalid);
        if (IsEmpty(area))
            continue;
        d->painting = area;
        // A child erases its background only once after asking for it.
        if (state->needErase) {
            state->needErase = false;
            HDC dc = GdiCreateWindowDC(window, state->rect.left, state->rect.top, area);
            ::SendMessageA(*it, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
            DeleteDC(dc);
        }
        ::SendMessageA(*it, WM_PAINT, 0, 0);
    }
    d->painting = RECT{0, 0, 0, 0};
    // WS_CAPTION includes WS_BORDER, so this frames only bordered windows without a full caption.
    if ((dialog->GetStyle() & WS_BORDER) && (dialog->GetStyle() & WS_CAPTION) != WS_CAPTION) {
        // A thin frame without a caption: drawn along the edge of the window's own surface,
        // as the window manager draws no frame for a pop-up here.
        HDC dc = GdiCreateWindowDC(window, 0, 0, client);
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_3DDKSHADOW));
        FrameRect(dc, &client, frame);
        DeleteObject(frame);
        DeleteDC(dc);
    }
    // Tooltips are drawn after the children so they lie on top; the surface is then presented.
    DrawTooltips(*d, window);
    Present(*d, window);
    if (dialog == AfxGetTopDialog())
        TakeCapture(window);
}

} // namespace mfc_detail

using namespace mfc_detail;

void AfxRegisterDialogTemplate(UINT id, DialogTemplate dialogTemplate)
{
    // A second template with the same id replaces the first.
    templates()[id] = std::move(dialogTemplate);
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control)
{
    // An already attached control is not subclassed again, so calling UpdateData repeatedly is
    // harmless.
    if (exchange != nullptr && control.m_hWnd == nullptr)
        control.SubclassDlgItem(static_cast<UINT>(id), exchange->m_pDlgWnd);
}

CDialog* AfxGetTopDialog()
{
    auto& stack = DialogStack();
    return stack.empty() ? nullptr : stack.back();
}

// m_nIDHelp holds the template id that DoModal looks up.
CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDHelp(templateId),
      m_pParentWnd(parent),
      m_dialog(std::make_unique<DialogState>())
{
    m_dialog->dialog = this;
}

CDialog::~CDialog()
{
    // Removed from the stack in case it is destroyed while still open. The hit test is cleared
    // before destruction, because SDL holds a pointer to this dialog's DialogState.
    std::erase(DialogStack(), this);
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
        if (SDL_Window* sdl = Win32_GetSdlWindow(m_hWnd))
            SDL_SetWindowHitTest(sdl, nullptr, nullptr);
        ::DestroyWindow(m_hWnd);
    }
}

void CDialog::MapDialogRect(RECT* rect) const
{
    if (rect == nullptr)
        return;
    // Dialog units are quarters of baseX across and eighths of baseY down. With baseX 7, 100 units
    // give 175 pixels; with baseY 14, 50 units give 88 (87.5 rounded up).
    rect->left = MulDivide(rect->left, m_dialog->baseX, 4);
    rect->right = MulDivide(rect->right, m_dialog->baseX, 4);
    rect->top = MulDivide(rect->top, m_dialog->baseY, 8);
    rect->bottom = MulDivide(rect->bottom, m_dialog->baseY, 8);
}

INT_PTR CDialog::DoModal()
{
    auto found = templates().find(m_nIDHelp);
    // Gives -1 without a registered template, or while this dialog already has a window.
    if (found == templates().end() || m_hWnd != nullptr)
        return -1;
    RegisterClassesOnce();
    WatchWindowLeave();
    DialogState& d = *m_dialog;
    d.layout = found->second;
    d.ended = false;
    d.result = -1;
    // Resets the run state so the same object can run modally again.
    d.invalid = d.eraseArea = RECT{0, 0, 0, 0};
    d.focus = nullptr;
    d.children.clear();
    // The negative height asks for that character height: 8 points give -MulDivide(8,96,72) = -11.
    if (d.font == nullptr && !d.layout.fontFace.empty()) {
        // Points at 96 pixels per inch, as the character height.
        d.font = CreateFontA(-MulDivide(d.layout.pointSize, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                             d.layout.fontFace.c_str());
    }
    ComputeBaseUnits(d);
    RECT size{0, 0, d.layout.width, d.layout.height};
    MapDialogRect(&size);

    auto state = std::make_shared<WindowState>();
    state->object = this;
    state->owner = std::this_thread::get_id();
    state->isDialog = true;
    // Created hidden and shown only after WM_INITDIALOG.
    state->style = d.layout.style & ~WS_VISIBLE;
    state->exStyle = d.layout.exStyle;
    state->text = d.layout.caption;
    state->font = d.font;
    state->rect = RECT{0, 0, size.right, size.bottom};
    m_state = state;
    // The prepared state is handed to window creation and withdrawn right after, whether creation
    // succeeded or not.
    SetCreating(state);
    HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
    // An owned dialog opens centred over its owner, others centred on the screen.
    int x = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    int y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    // Centring over the owner: owner at (100,100) sized 800x600 with a 300x200 dialog gives x 350,
    // y 300.
    if (owner != nullptr && ::IsWindow(owner)) {
        CRect ownerRect;
        m_pParentWnd->GetWindowRect(&ownerRect);
        if (!ownerRect.IsRectEmpty()) {
            x = ownerRect.left + (ownerRect.Width() - size.right) / 2;
            y = ownerRect.top + (ownerRect.Height() - size.bottom) / 2;
        }
    }
    HWND window = CreateWindowExA(d.layout.exStyle, kDialogClass, d.layout.caption.c_str(), state->style, x, y,
                                  size.right, size.bottom, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetCreating(nullptr);
    if (window == nullptr) {
        m_state.reset();
        return -1;
    }
    m_hWnd = window;
    // The registered pointer to d stays valid until the hit test is cleared, at the end of the run
    // or in the destructor.
    if (SDL_Window* sdl = Win32_GetSdlWindow(window); sdl != nullptr && mfc_switch::kDragThroughHitTest)
        SDL_SetWindowHitTest(sdl, HitTestCallback, &d);

    for (const DialogControlTemplate& control : d.layout.controls) {
        RECT place{control.x, control.y, control.x + control.width, control.y + control.height};
        MapDialogRect(&place);
        std::unique_ptr<CWnd> object(MakeDefaultObject(control.className));
        // The window state owns the object only when creation succeeds; otherwise the unique_ptr
        // deletes it.
        if (object->CreateControl(control.className.c_str(), control.text.c_str(), control.style, place, this,
                                  static_cast<UINT>(control.id)))
            object->m_state->owned = std::move(object);
    }
    if (d.layout.iconId != 0) {
        HICON icon = LoadIconA(AfxGetInstanceHandle(), d.layout.iconId);
        SetIcon(icon, TRUE);
    }

    // Pushed before WM_INITDIALOG, so the handler already sees this as the top dialog.
    DialogStack().push_back(this);
    d.running = true;
    const LRESULT focusDefault = SendMessage(WM_INITDIALOG, 0, 0);
    // A nonzero WM_INITDIALOG result gives focus to the first focusable child, unless the handler
    // set focus itself or ended the dialog.
    if (focusDefault && !d.ended && d.focus == nullptr) {
        for (HWND child : d.children) {
            if (Focusable(child)) {
                CWnd::FromHandle(child)->SetFocus();
                break;
            }
        }
    }
    if (!d.ended && m_hWnd != nullptr) {
        ::ShowWindow(m_hWnd, SW_SHOW);
        m_state->style |= WS_VISIBLE;
        Invalidate(TRUE);
    }

    MSG msg{};
    while (!d.ended && m_hWnd != nullptr) {
        ++d.passes;
        bool quit = false;
        // A bounded share of messages per pass: a flood of posts does not starve the handed-over
        // control calls and the painting.
        int budget = kMessagesPerPass;
        while (!d.ended && budget-- > 0 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT is posted again so the loops around this one end too, and the dialog returns
            // -1.
            if (msg.message == WM_QUIT) {
                quit = true;
                break;
            }
            Route(msg);
            if (msg.message == WM_NULL)
                continue;
            if (!PreTranslate(msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        if (quit) {
            // The loops around this one end too.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            d.result = -1;
            break;
        }
        if (d.ended || m_hWnd == nullptr)
            break;
        // Each pass runs in this order: messages, calls handed over from other threads, tooltip
        // timers, then painting of every open dialog, so owners uncovered meanwhile are redrawn.
        // It then waits for a message or the next tooltip deadline.
        ApplyDeferredCalls();
        RunTooltipDeadlines();
        // A copy of the stack, so painting cannot disturb the iteration.
        for (CDialog* open : std::vector<CDialog*>(DialogStack()))
            PaintDialog(open);
        if (d.ended)
            break;
        Win32_WaitMessageTimeout(NextTooltipDeadline());
    }

    d.running = false;
    std::erase(DialogStack(), this);
    if (m_hWnd != nullptr) {
        // The hit test is cleared before the window goes, and the window is hidden before it is
        // destroyed.
        if (SDL_Window* sdl = Win32_GetSdlWindow(m_hWnd))
            SDL_SetWindowHitTest(sdl, nullptr, nullptr);
        ReleasePresenter(d);
        HWND doomed = m_hWnd;
        ::ShowWindow(doomed, SW_HIDE);
        ::DestroyWindow(doomed);
        m_hWnd = nullptr;
    }
    m_state.reset();
    d.children.clear();
    // The dialog below is raised and fully repainted, because this one covered it.
    if (CDialog* below = AfxGetTopDialog()) {
        if (SDL_Window* sdl = Win32_GetSdlWindow(below->m_hWnd))
            SDL_RaiseWindow(sdl);
        below->Invalidate(TRUE);
    }
    return d.result;
}

// Only sets flags and wakes the queue; the loop ends at its next check, so this is safe to call
// from any handler.
void CDialog::EndDialog(int result)
{
    m_dialog->result = result;
    m_dialog->ended = true;
    Win32_WakeQueue();
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    // Only key-down messages aimed at one of this dialog's windows count. Tab moves focus
    // backwards while Shift is held, and Enter and Escape become IDOK and IDCANCEL commands.
    if (msg == nullptr || msg->message != WM_KEYDOWN || DialogOf(msg->hwnd) != this)
        return FALSE;
    switch (static_cast<int>(msg->wParam)) {
    case VK_TAB: MoveFocus(*m_dialog, (GetKeyState(VK_SHIFT) & 0x8000) != 0); return TRUE;
    case VK_RETURN: SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); return TRUE;
    case VK_ESCAPE: SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); return TRUE;
    default: return FALSE;
    }
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM)
{
    switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    default: return FALSE;
    }
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        // The dialog manager turns the close request into Cancel.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

int CDialog::PassCount() const
{
    return m_dialog->passes;
}

int CDialog::RepaintCount() const
{
    return m_dialog->repaints;
}

bool CDialog::IsDraggableAt(POINT client) const
{
    SDL_Point point{client.x, client.y};
    // Uses the same test as SDL's hit test, with client coordinates; false whenever drag is off.
    return HitTestCallback(nullptr, &point, m_dialog.get()) == SDL_HITTEST_DRAGGABLE;
}
