// Window objects: the handle table, the window procedure that hands messages to the objects'
// virtual handlers, default handling, child controls, capture, leave tracking and the calls
// other threads hand to the window's own thread.
#include <SDL.h>

#include <algorithm>
#include <map>

#include "MfcState.h"
#include "mfc/Deviations.h"
#include "win32/SdlBridge.h"

namespace mfc_detail {
namespace {

// Maps window handles to shared WindowState records under a mutex, and dispatches every message of
// the registered classes through AfxWindowProcedure to the bound CWnd's WindowProc, then to the On
// handlers or DefWindowProc. A state made by CreateControl is placed in a thread-local slot, and
// the window's first message binds it to the new handle; WM_DESTROY unbinds it and ends the
// object's handle. Child controls keep their position, style, text and font in the state and paint
// through their dialog's invalid area, while top-level windows also pass changes to the platform's
// window calls. Calls made on another thread are queued by window and slot and run later on the
// owner thread by ApplyDeferredCalls.
struct Table {
    std::mutex mutex;
    // Shared ownership lets a caller of StateOf keep using a state after its window is unbound.
    std::map<HWND, std::shared_ptr<WindowState>> windows;
};

Table& table()
{
    // A function-local static, built on first use.
    static Table instance;
    return instance;
}

// The state of a window whose CreateWindowExA is under way, bound at its first message.
thread_local std::shared_ptr<WindowState> t_creating;

struct Deferred {
    std::mutex mutex;
    // Keyed by window and slot, so a newer call of the same kind replaces one still waiting.
    std::map<std::pair<HWND, int>, std::function<void()>> calls;
};

Deferred& deferred()
{
    static Deferred instance;
    return instance;
}

} // namespace

void SetCreating(std::shared_ptr<WindowState> state)
{
    // The next window created on this thread binds to this state at its first message.
    t_creating = std::move(state);
}

WindowState::~WindowState()
{
    // The region passed to SetWindowRgn is owned by the state and deleted with it.
    if (region != nullptr)
        ::DeleteObject(region);
}

std::shared_ptr<WindowState> StateOf(HWND window)
{
    // A null handle finds nothing without taking the lock.
    if (window == nullptr)
        return nullptr;
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.windows.find(window);
    return it == t.windows.end() ? nullptr : it->second;
}

void Bind(const std::shared_ptr<WindowState>& state)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    // A second bind of the same handle replaces the earlier state.
    t.windows[state->hwnd] = state;
}

void Unbind(HWND window)
{
    // The state is taken out under the lock but destroyed after it is released, so destructors
    // that call back into the table cannot deadlock on the non-recursive mutex.
    std::shared_ptr<WindowState> doomed;
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.windows.find(window);
        if (it == t.windows.end())
            return;
        doomed = std::move(it->second);
        t.windows.erase(it);
    }
    // The default object of a template control goes with its window.
    std::unique_ptr<CWnd> owned = std::move(doomed->owned);
    DropDeferredCalls(window);
    PointerState& pointer = Pointer();
    // Capture and hover that named the window are cleared, so neither refers to a dead handle.
    if (pointer.capture == window)
        pointer.capture = nullptr;
    if (pointer.hover == window)
        pointer.hover = nullptr;
}

CDialog* DialogOf(HWND window)
{
    // Walks at most eight levels up the parent chain; an unknown window or a deeper chain finds no
    // dialog.
    for (int depth = 0; depth < 8 && window != nullptr; ++depth) {
        auto state = StateOf(window);
        if (!state)
            return nullptr;
        if (state->isDialog)
            return dynamic_cast<CDialog*>(state->object);
        window = state->parent;
    }
    return nullptr;
}

std::vector<HWND> DialogGroupOf(HWND window)
{
    auto state = StateOf(window);
    DialogState* dialog = DialogStateOf(window);
    if (!state || !state->parent || dialog == nullptr)
        return {};
    std::vector<HWND> group;
    bool found = false;
    // Siblings are taken in the dialog's creation order; a WS_GROUP style starts a new group, and
    // tooltip windows are skipped. With A (group), B, C (group), D, the group of D is C and D, and
    // of B it is A and B.
    for (HWND child : dialog->children) {
        auto other = StateOf(child);
        if (!other || other->parent != state->parent || other->className == "tooltips_class32")
            continue;
        if ((other->style & WS_GROUP) && !group.empty()) {
            if (found)
                break;
            group.clear();
        }
        group.push_back(child);
        found = found || child == window;
    }
    // A top-level window, or one not found among the children, belongs to no group.
    return found ? group : std::vector<HWND>{};
}

RECT ChildRect(const WindowState& state)
{
    // A child's rectangle in its parent's client coordinates, as MoveWindow stores it.
    return state.rect;
}

void UniteRect(RECT& into, const RECT& add)
{
    // An empty rectangle adds nothing, and an empty target takes the added one as it is.
    if (IsEmpty(add))
        return;
    if (IsEmpty(into)) {
        into = add;
        return;
    }
    into.left = std::min(into.left, add.left);
    into.top = std::min(into.top, add.top);
    into.right = std::max(into.right, add.right);
    into.bottom = std::max(into.bottom, add.bottom);
}

bool IsEmpty(const RECT& r)
{
    // Zero or negative width or height counts as empty.
    return r.right <= r.left || r.bottom <= r.top;
}

PointerState& Pointer()
{
    static PointerState instance;
    return instance;
}

void ApplyDeferredCalls()
{
    // The queue is swapped out under the lock and run without it, so a call may queue another for
    // the next round; calls run in key order, by window then slot, not in the order they were
    // made.
    std::map<std::pair<HWND, int>, std::function<void()>> calls;
    {
        Deferred& d = deferred();
        std::lock_guard lock(d.mutex);
        calls.swap(d.calls);
    }
    for (auto& [key, call] : calls) {
        // Calls for windows unbound since they were queued are dropped.
        if (StateOf(key.first))
            call();
    }
}

void DropDeferredCalls(HWND window)
{
    // Declared before the lock guard, so the extracted calls are destroyed after the lock is
    // released.
    std::map<std::pair<HWND, int>, std::function<void()>> dropped; // destroyed outside the lock
    Deferred& d = deferred();
    std::lock_guard lock(d.mutex);
    for (auto it = d.calls.begin(); it != d.calls.end();) {
        if (it->first.first == window) {
            // Post-increment moves the iterator on before the node is extracted.
            dropped.insert(d.calls.extract(it++));
        } else {
            ++it;
        }
    }
}

void RegisterClassesOnce()
{
    // A static initialised by a lambda registers both classes once, even when several threads get
    // here first.
    static const bool registered = [] {
        for (const char* name : {kDialogClass, kControlClass}) {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = AfxWindowProcedure;
            windowClass.lpszClassName = name;
            // CS_DBLCLKS lets the double-click messages the controls handle arrive.
            windowClass.style = CS_DBLCLKS | CS_NO_OPENGL;
            RegisterClassA(&windowClass);
        }
        return true;
    }();
    (void)registered;
}

} // namespace mfc_detail

using namespace mfc_detail;

LRESULT AfxShowRequestedBox(HWND owner, UINT message, LPARAM lParam, bool& handled);

LRESULT AfxWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool handled = false;
    // A requested message box may take the message; then no object sees it.
    const LRESULT boxResult = AfxShowRequestedBox(window, message, lParam, handled);
    if (handled)
        return boxResult;
    std::shared_ptr<WindowState> state = StateOf(window);
    // A window under construction has no entry yet; its first message binds the state that
    // CreateControl or SetCreating left.
    if (!state && t_creating) {
        state = std::move(t_creating);
        state->hwnd = window;
        Bind(state);
    }
    // Messages for a window whose object has gone are answered 0.
    if (!state || state->object == nullptr)
        return 0;
    CWnd* object = state->object;
    // The current message is saved and restored around dispatch, so after a nested send Default
    // still replays the outer message.
    const MSG saved = object->m_current;
    object->m_current = MSG{window, message, wParam, lParam, 0, POINT{0, 0}};
    const LRESULT result = object->WindowProc(message, wParam, lParam);
    // After WM_DESTROY the object loses its handle and the table its entry; nothing is restored.
    if (message == WM_DESTROY) {
        object->m_hWnd = nullptr;
        Unbind(window);
        return result;
    }
    if (StateOf(window))
        object->m_current = saved;
    return result;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (track == nullptr)
        return FALSE;
    auto state = StateOf(track->hwndTrack);
    if (!state)
        return FALSE;
    // Only the leave request is kept, per window; TME_CANCEL turns it off.
    state->trackLeave = (track->dwFlags & TME_LEAVE) && !(track->dwFlags & TME_CANCEL);
    return TRUE;
}

HWND SetCapture(HWND window)
{
    PointerState& pointer = Pointer();
    HWND previous = pointer.capture;
    // A handle without a state clears capture; the previous capture is returned.
    pointer.capture = StateOf(window) ? window : nullptr;
    // Drags that leave the window keep reaching it, as a captured mouse does.
    if (pointer.capture != nullptr && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_CaptureMouse(SDL_TRUE);
    return previous;
}

BOOL ReleaseCapture()
{
    PointerState& pointer = Pointer();
    const bool had = pointer.capture != nullptr;
    HWND previous = pointer.capture;
    // Capture is cleared before WM_CAPTURECHANGED goes out, so its handler already finds no
    // capture.
    pointer.capture = nullptr;
    if (had) {
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_CaptureMouse(SDL_FALSE);
        ::SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    }
    // Returns TRUE whether or not anything was captured.
    return TRUE;
}

HWND GetCapture()
{
    return Pointer().capture;
}

// ---- CWnd -----------------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Only the object still bound to the state acts; one that SubclassDlgItem replaced has no
    // state.
    if (m_state && m_state->object == this) {
        HWND window = m_hWnd;
        // The object is detached before DestroyWindow, so messages during destruction find no
        // object and are answered 0. Children and template defaults are only detached.
        if (m_state->owned.get() != this && window != nullptr && ::IsWindow(window) && !m_state->parent) {
            // A top-level window does not outlive its object.
            m_state->object = nullptr;
            ::DestroyWindow(window);
        } else {
            m_state->object = nullptr;
        }
    }
}

CWnd* CWnd::FromHandle(HWND window)
{
    auto state = StateOf(window);
    return state ? state->object : nullptr;
}

BOOL CWnd::CreateControl(const char* className, const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Fails for a missing or windowless parent, or an object that already has a window.
    if (parent == nullptr || parent->m_hWnd == nullptr || m_hWnd != nullptr)
        return FALSE;
    RegisterClassesOnce();
    auto state = std::make_shared<WindowState>();
    state->object = this;
    state->owner = std::this_thread::get_id();
    state->parent = parent->m_hWnd;
    state->id = static_cast<int>(id);
    state->className = className ? className : "";
    // WS_CHILD is always added; the font comes from the parent when it has one.
    state->style = style | WS_CHILD;
    state->text = text ? text : "";
    state->rect = rect;
    if (auto parentState = parent->m_state)
        state->font = parentState->font;
    m_state = state;
    // Set just before CreateWindowExA so the window's first message binds this state, and cleared
    // after, whether creation worked or not.
    t_creating = state;
    HWND window = CreateWindowExA(0, kControlClass, text, state->style, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, parent->m_hWnd, nullptr, GetModuleHandleA(nullptr), nullptr);
    t_creating.reset();
    if (window == nullptr) {
        m_state.reset();
        return FALSE;
    }
    m_hWnd = window;
    if (DialogState* dialog = DialogStateOf(parent->m_hWnd))
        dialog->children.push_back(window);
    PreSubclassWindow();
    InvalidateRect(nullptr, TRUE);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (parent == nullptr || m_hWnd != nullptr)
        return FALSE;
    CWnd* current = parent->GetDlgItem(static_cast<int>(id));
    if (current == nullptr || current == this)
        return FALSE;
    // The new object takes over the existing state and handle; the old object is detached so its
    // destructor leaves the state alone.
    std::shared_ptr<WindowState> state = current->m_state;
    state->object = this;
    m_state = state;
    m_hWnd = state->hwnd;
    current->m_hWnd = nullptr;
    current->m_state.reset();
    // The default object made for the template goes; it no longer handles anything.
    std::unique_ptr<CWnd> doomed = std::move(state->owned);
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    return m_hWnd != nullptr ? ::DestroyWindow(m_hWnd) : FALSE;
}

int CWnd::GetDlgCtrlID() const
{
    return m_state ? m_state->id : 0;
}

CWnd* CWnd::GetDlgItem(int id) const
{
    DialogState* dialog = DialogStateOf(m_hWnd);
    if (dialog == nullptr)
        return nullptr;
    // The first child with the id whose parent is this window wins.
    for (HWND child : dialog->children) {
        auto state = StateOf(child);
        if (state && state->id == id && state->parent == m_hWnd)
            return state->object;
    }
    return nullptr;
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* control, BOOL previous) const
{
    if (control == nullptr)
        return nullptr;
    const std::vector<HWND> group = DialogGroupOf(control->m_hWnd);
    const auto n = static_cast<int>(group.size());
    for (int i = 0; i < n; ++i) {
        if (group[static_cast<std::size_t>(i)] == control->m_hWnd)
            return FromHandle(group[static_cast<std::size_t>((i + (previous ? n - 1 : 1)) % n)]);
    }
    return nullptr;
}

CWnd* CWnd::GetParent() const
{
    return m_state && m_state->parent ? FromHandle(m_state->parent) : nullptr;
}

DWORD CWnd::GetStyle() const
{
    return m_state ? m_state->style : 0;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    if (!m_state)
        return FALSE;
    const DWORD before = m_state->style;
    // No style message is sent; the result says whether the style changed, and the third argument
    // is ignored.
    m_state->style = (before & ~remove) | add;
    if (before != m_state->style)
        Invalidate(TRUE);
    return before != m_state->style;
}

bool CWnd::IsOwnerThread() const
{
    // An object without a state counts as being on its owner thread.
    return !m_state || m_state->owner == std::this_thread::get_id();
}

void CWnd::CallOnOwnerThread(int slot, std::function<void()> call)
{
    // On the owner thread the call runs at once; elsewhere it waits in its slot and the queue is
    // woken.
    if (IsOwnerThread()) {
        call();
        return;
    }
    HWND window = m_hWnd;
    // A window already gone drops the call.
    if (window == nullptr || !::IsWindow(window))
        return; // the dialog has ended: dropped
    {
        Deferred& d = deferred();
        std::lock_guard lock(d.mutex);
        d.calls[{window, slot}] = std::move(call);
    }
    Win32_WakeQueue();
}

namespace {
// One slot for each kind of call, so only the newest show, enable or text from another thread is
// applied.
enum Slot { kShowSlot = 1, kEnableSlot, kTextSlot };
} // namespace

BOOL CWnd::ShowWindow(int command)
{
    if (!m_state)
        return FALSE;
    const BOOL wasVisible = (m_state->style & WS_VISIBLE) ? TRUE : FALSE;
    if (!IsOwnerThread()) {
        // From another thread the answer is the visibility at the time of the call, not after the
        // queued call runs.
        CallOnOwnerThread(kShowSlot, [this, command] { ShowWindow(command); });
        return wasVisible;
    }
    // A top-level window goes to the platform call, with the style bit kept in step.
    if (!m_state->parent) {
        ::ShowWindow(m_hWnd, command);
        if (command == SW_HIDE)
            m_state->style &= ~WS_VISIBLE;
        else
            m_state->style |= WS_VISIBLE;
        return wasVisible;
    }
    const bool show = command != SW_HIDE;
    // A child only flips its style bit and invalidates its area in the parent, and only when its
    // visibility changes.
    if (show != static_cast<bool>(wasVisible)) {
        // The parent's background comes back where a child goes.
        if (CWnd* parent = GetParent()) {
            RECT area = ChildRect(*m_state);
            parent->InvalidateRect(&area, TRUE);
        }
        if (show)
            m_state->style |= WS_VISIBLE;
        else
            m_state->style &= ~WS_VISIBLE;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_state && (m_state->style & WS_VISIBLE) ? TRUE : FALSE;
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    if (!m_state)
        return FALSE;
    // Returns whether the window was disabled before, as the platform call does.
    const BOOL wasDisabled = (m_state->style & WS_DISABLED) ? TRUE : FALSE;
    if (!IsOwnerThread()) {
        CallOnOwnerThread(kEnableSlot, [this, enable] { EnableWindow(enable); });
        return wasDisabled;
    }
    // Equal values mean a change is wanted: enabling a disabled window or disabling an enabled
    // one.
    if (static_cast<bool>(enable) == static_cast<bool>(wasDisabled)) {
        if (enable)
            m_state->style &= ~WS_DISABLED;
        else
            m_state->style |= WS_DISABLED;
        SendMessage(WM_ENABLE, static_cast<WPARAM>(enable ? TRUE : FALSE));
        // A disabled window gives up any capture it holds.
        if (!enable && Pointer().capture == m_hWnd)
            ::ReleaseCapture();
        Invalidate(TRUE);
    }
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_state && !(m_state->style & WS_DISABLED) ? TRUE : FALSE;
}

void CWnd::SetWindowText(const std::string& text)
{
    if (!m_state)
        return;
    if (!IsOwnerThread()) {
        // The text is copied into the queued call, so the caller's string may go away.
        CallOnOwnerThread(kTextSlot, [this, text] { SetWindowText(text); });
        return;
    }
    // Goes through WM_SETTEXT, so handlers in the window procedure see every change.
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string CWnd::GetWindowText() const
{
    return m_state ? m_state->text : std::string();
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    SetFont(font ? static_cast<HFONT>(font->m_hObject) : nullptr, redraw);
}

void CWnd::SetFont(HFONT font, BOOL redraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

HFONT CWnd::GetFontHandle() const
{
    return m_state ? m_state->font : nullptr;
}

void CWnd::GetClientRect(RECT* rect) const
{
    if (rect == nullptr)
        return;
    if (!m_state) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    *rect = RECT{0, 0, m_state->rect.right - m_state->rect.left, m_state->rect.bottom - m_state->rect.top};
}

void CWnd::GetWindowRect(RECT* rect) const
{
    if (rect == nullptr)
        return;
    GetClientRect(rect);
    ClientToScreen(rect);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    if (!m_state)
        return;
    // A top-level window moves through SetWindowPos.
    if (!m_state->parent) {
        SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER);
        return;
    }
    CWnd* parent = GetParent();
    const RECT before = ChildRect(*m_state);
    m_state->rect = RECT{x, y, x + width, y + height};
    if (repaint && parent != nullptr) {
        // Old and new areas are both invalidated in the parent, so the background returns where
        // the child was.
        parent->InvalidateRect(&before, TRUE);
        parent->InvalidateRect(&m_state->rect, TRUE);
    }
    ::SendMessageA(m_hWnd, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
}

void CWnd::MoveWindow(const RECT* rect, BOOL repaint)
{
    if (rect != nullptr)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int width, int height, UINT flags)
{
    if (!m_state)
        return FALSE;
    // The insert-after window is ignored; a child keeps its position or size under SWP_NOMOVE or
    // SWP_NOSIZE and always repaints.
    if (m_state->parent) {
        const RECT& r = m_state->rect;
        MoveWindow((flags & SWP_NOMOVE) ? r.left : x, (flags & SWP_NOMOVE) ? r.top : y,
                   (flags & SWP_NOSIZE) ? r.right - r.left : width, (flags & SWP_NOSIZE) ? r.bottom - r.top : height,
                   TRUE);
        return TRUE;
    }
    // For a top-level window only the size is kept, with the origin at 0,0, and recorded before
    // the platform call.
    if (!(flags & SWP_NOSIZE))
        m_state->rect = RECT{0, 0, width, height};
    const BOOL done = ::SetWindowPos(m_hWnd, nullptr, x, y, width, height, flags);
    if (!(flags & SWP_NOSIZE))
        Invalidate(TRUE);
    return done;
}

void CWnd::ClientToScreen(POINT* point) const
{
    if (point == nullptr || !m_state)
        return;
    HWND window = m_hWnd;
    // Each child's offset in its parent is added going up the chain; the top-level window then
    // makes the point a screen point.
    for (auto state = m_state; state && state->parent; state = StateOf(state->parent)) {
        point->x += state->rect.left;
        point->y += state->rect.top;
        window = state->parent;
    }
    ::ClientToScreen(window, point);
}

void CWnd::ScreenToClient(POINT* point) const
{
    if (point == nullptr)
        return;
    POINT origin{0, 0};
    // The client origin in screen terms is found and taken off.
    ClientToScreen(&origin);
    point->x -= origin.x;
    point->y -= origin.y;
}

void CWnd::ClientToScreen(RECT* rect) const
{
    // The rectangle must not be null; both corners are converted separately.
    POINT a{rect->left, rect->top};
    POINT b{rect->right, rect->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(RECT* rect) const
{
    POINT a{rect->left, rect->top};
    POINT b{rect->right, rect->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

int CWnd::SetWindowRgn(HRGN region, BOOL redraw)
{
    if (!m_state)
        return 0;
    // The previous region is deleted before the new one is stored, and the answer is always 1.
    if (m_state->region != nullptr)
        ::DeleteObject(m_state->region);
    m_state->region = region; // the window owns it now
    if (redraw)
        Invalidate(TRUE);
    return 1;
}

HICON CWnd::SetIcon(HICON icon, BOOL big)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

void CWnd::Invalidate(BOOL erase)
{
    InvalidateRect(nullptr, erase);
}

void CWnd::InvalidateRect(const RECT* rect, BOOL erase)
{
    // Invalidations from another thread, or for windows outside a dialog, are ignored.
    if (!m_state || !IsOwnerThread())
        return;
    DialogState* dialog = DialogStateOf(m_hWnd);
    if (dialog == nullptr)
        return;
    RECT area{};
    if (m_state->isDialog) {
        // A dialog's own rectangle is already in its client coordinates, so the area is used as it
        // is.
        area = rect ? *rect : m_state->rect;
        UniteRect(dialog->invalid, area);
        if (erase)
            UniteRect(dialog->eraseArea, area);
        return;
    }
    // A child's area in its dialog: the dialog repaints there (without erasing), children after it.
    const RECT place = ChildRect(*m_state);
    area = place;
    if (rect != nullptr)
        area = RECT{place.left + rect->left, place.top + rect->top, place.left + rect->right, place.top + rect->bottom};
    UniteRect(dialog->invalid, area);
    if (erase)
        m_state->needErase = true;
}

void CWnd::UpdateWindow()
{
    // Paints the whole dialog that holds the window, at once.
    if (CDialog* dialog = DialogOf(m_hWnd))
        PaintDialog(dialog);
}

BOOL CWnd::RedrawWindow(const RECT* rect, HRGN, UINT)
{
    // The region and flags are ignored.
    InvalidateRect(rect, TRUE);
    UpdateWindow();
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}

CWnd* CWnd::SetFocus()
{
    CDialog* dialog = DialogOf(m_hWnd);
    DialogState* state = dialog ? DialogStateOf(dialog->m_hWnd) : nullptr;
    if (state == nullptr)
        return nullptr;
    HWND previous = state->focus;
    // Focus is kept per dialog; calling this on the dialog itself clears it.
    HWND next = m_state && m_state->parent ? m_hWnd : nullptr;
    if (previous == next)
        return FromHandle(previous);
    state->focus = next;
    // The old focus hears WM_KILLFOCUS before the new one hears WM_SETFOCUS; the previous focus
    // object is returned.
    if (previous != nullptr)
        ::SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
    if (next != nullptr)
        ::SendMessageA(next, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return FromHandle(previous);
}

CWnd* CWnd::GetFocus()
{
    if (CDialog* top = AfxGetTopDialog()) {
        if (DialogState* state = DialogStateOf(top->m_hWnd))
            return FromHandle(state->focus != nullptr ? state->focus : top->m_hWnd);
    }
    return nullptr;
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type)
{
    return ::MessageBoxA(m_hWnd, text, caption ? caption : "", type);
}

void CWnd::SetClientAreaDrag(BOOL on)
{
    // Turning dragging on only works when mfc_switch::kDragThroughHitTest is set.
    if (DialogState* dialog = DialogStateOf(m_hWnd))
        dialog->drag = on != FALSE && mfc_switch::kDragThroughHitTest;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM, LPARAM)
{
    return FALSE;
}

LRESULT CWnd::Default()
{
    // Replays the message AfxWindowProcedure stored in m_current, so it is only meaningful during
    // dispatch.
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: {
        CDC dc;
        // The HDC is wrapped for the handler and detached again, so the CDC's destruction leaves
        // it open.
        dc.Attach(reinterpret_cast<HDC>(wParam));
        const BOOL erased = OnEraseBkgnd(&dc);
        dc.Detach();
        return erased;
    }
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
               HIWORD(static_cast<std::uintptr_t>(lParam)));
        return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_MOUSELEAVE: OnMouseLeave(); return 0;
    case WM_SETCURSOR:
        return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(static_cast<std::uintptr_t>(lParam)),
                           HIWORD(static_cast<std::uintptr_t>(lParam)));
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
                  HIWORD(static_cast<std::uintptr_t>(lParam)));
        return 0;
    case WM_HSCROLL:
        OnHScroll(LOWORD(static_cast<std::uintptr_t>(wParam)), HIWORD(static_cast<std::uintptr_t>(wParam)),
                  FromHandle(reinterpret_cast<HWND>(lParam)));
        return 0;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;
    case WM_QUERYDRAGICON: return reinterpret_cast<LRESULT>(OnQueryDragIcon());
    case WM_CLOSE: OnClose(); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_INITDIALOG:
        // Only a CDialog answers WM_INITDIALOG; other windows return 0.
        if (auto* dialog = dynamic_cast<CDialog*>(this))
            return dialog->OnInitDialog();
        return 0;
    case WM_COMMAND:
        if (OnCommand(wParam, lParam))
            return 0;
        return DefWindowProc(message, wParam, lParam);
    case WM_DRAWITEM: {
        // Owner drawing is reflected to the control itself, as MFC does.
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // A control the item does not map to makes the message answer FALSE.
        if (CWnd* control = item ? FromHandle(item->hwndItem) : nullptr) {
            control->DrawItem(item);
            return TRUE;
        }
        return FALSE;
    }
    default: return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETCURSOR:
        // A child asks its parent first; with no answer it falls back to the arrow.
        if (m_state && m_state->parent) {
            // A child asks its parent first; the parent's answer TRUE ends it.
            if (::SendMessageA(m_state->parent, WM_SETCURSOR, wParam, lParam))
                return TRUE;
            ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
            return TRUE;
        }
        // A top-level window sets the arrow only when the cursor is over itself, not over a child.
        if (reinterpret_cast<HWND>(wParam) == m_hWnd) {
            ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
            return TRUE;
        }
        return FALSE;
    case WM_ERASEBKGND:
        // Only a top-level window fills its background; children report erased without painting.
        if (m_state && !m_state->parent) {
            CDC dc;
            dc.Attach(reinterpret_cast<HDC>(wParam));
            CRect client;
            GetClientRect(&client);
            dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
            dc.Detach();
        }
        return 1;
    case WM_SETTEXT:
        if (m_state) {
            m_state->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            // A child repaints with its new text; a top-level window's caption changes through the
            // platform.
            if (m_state->parent)
                Invalidate(TRUE);
            else
                ::SetWindowTextA(m_hWnd, m_state->text.c_str());
        }
        return TRUE;
    case WM_GETTEXT:
        if (m_state && lParam != 0 && wParam > 0) {
            // Copies at most wParam - 1 characters plus a terminating zero and returns the count:
            // a 4 byte buffer with "Hello" gets "Hel" and 3.
            const std::size_t n = std::min<std::size_t>(wParam - 1, m_state->text.size());
            auto* out = reinterpret_cast<char*>(lParam);
            std::copy_n(m_state->text.data(), n, out);
            out[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        return 0;
    case WM_SETFONT:
        if (m_state) {
            m_state->font = reinterpret_cast<HFONT>(wParam);
            if (lParam)
                Invalidate(TRUE);
        }
        return 0;
    case WM_GETFONT: return m_state ? reinterpret_cast<LRESULT>(m_state->font) : 0;
    case WM_SETICON:
        return m_state && !m_state->parent
                   ? reinterpret_cast<LRESULT>(ApplyIcon(m_hWnd, reinterpret_cast<HICON>(lParam), wParam == ICON_BIG))
                   : 0;
    case WM_CLOSE:
        // Only a top-level window is destroyed by WM_CLOSE; a child ignores it.
        if (m_state && !m_state->parent)
            ::DestroyWindow(m_hWnd);
        return 0;
    case WM_NCLBUTTONDOWN:
        // mfc_switch::kDragThroughHitTest: the move already happens through SDL's hit test.
        return 0;
    default: return 0;
    }
}
