// The message queue: one queue per process, fed by the program's posts, SDL's events and
// the input script in the order they arrive. Only the thread that owns the windows reads it.
#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "WindowSystem.h"
#include "win32/Clock.h"
#include "win32/Text.h"

namespace win32_detail {
namespace {

// This is the low word of WM_SETCURSOR's lParam, paired with the triggering message in the high
// word.
constexpr LPARAM kHitClient = 1; // HTCLIENT

// Callers hold state.mutex because the cursor is read here. Time and point are stamped when the
// message is queued, not when it is retrieved.
MSG makeMessage(State& state, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = timeGetTime();
    msg.pt = state.cursor;
    return msg;
}

// A null window matches every window, and a 0,0 range matches every message. Otherwise both bounds
// are inclusive, so 0x100..0x109 takes only messages in that span.
bool matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (msg.message == WM_QUIT) {
        return true; // as on Windows, the quit message passes every filter
    }
    if (window && msg.hwnd != window) {
        return false;
    }
    return (filterMin == 0 && filterMax == 0) || (msg.message >= filterMin && msg.message <= filterMax);
}

LPARAM packPoint(int x, int y)
{
    // Each coordinate is truncated to 16 bits. A point left of the window, x = -5, packs as
    // 0xFFFB.
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// The client point is returned unchanged. If ClientToScreen fails, the screen point stays equal to
// the client point.
POINT clientPoint(HWND window, int x, int y, POINT* screen)
{
    POINT p{x, y};
    POINT s = p;
    ClientToScreen(window, &s);
    if (screen) {
        *screen = s;
    }
    return p;
}

HWND targetOfKeyboard(Uint32 windowId)
{
    // The event's own window comes first. Otherwise the window holding SDL keyboard focus is used,
    // which may also be null.
    HWND window = WindowFromSdlId(windowId);
    return window ? window : Win32_FromSdlWindow(SDL_GetKeyboardFocus());
}

void convertWindowEvent(const SDL_WindowEvent& e)
{
    HWND window = WindowFromSdlId(e.windowID);
    if (!window) {
        return;
    }
    State& state = GetState();
    switch (e.event) {
    // Closing only queues WM_CLOSE; the window stays until the program destroys it.
    case SDL_WINDOWEVENT_CLOSE: EnqueueInput(window, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        std::lock_guard lock(state.mutex);
        // Only the stored size is updated; no message is queued for a resize.
        if (auto it = state.windows.find(reinterpret_cast<std::uintptr_t>(window)); it != state.windows.end()) {
            it->second.width = e.data1;
            it->second.height = e.data2;
        }
        break;
    }
    case SDL_WINDOWEVENT_EXPOSED: {
        bool queued = false;
        {
            std::lock_guard lock(state.mutex);
            // At most one WM_PAINT per window waits in the queue, so repeated exposes merge into
            // one.
            queued = std::any_of(state.messages.begin(), state.messages.end(),
                                 [&](const MSG& m) { return m.hwnd == window && m.message == WM_PAINT; });
        }
        if (!queued) {
            EnqueueInput(window, WM_PAINT, 0, 0);
        }
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
        bool activate = false;
        {
            std::lock_guard lock(state.mutex);
            // WM_ACTIVATEAPP TRUE is queued only when the application was inactive. Focus moving
            // between our windows yields only WM_SETFOCUS.
            activate = !state.appActive;
            state.appActive = true;
        }
        if (activate) {
            EnqueueInput(window, WM_ACTIVATEAPP, TRUE, 0);
        }
        EnqueueInput(window, WM_SETFOCUS, 0, 0);
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        EnqueueInput(window, WM_KILLFOCUS, 0, 0);
        // Focus that moved to another of our windows, or to our own message box, keeps
        // the application active.
        if (Win32_FromSdlWindow(SDL_GetKeyboardFocus()) || ModalBoxExplainsFocusLoss(e.timestamp)) {
            break;
        }
        bool deactivate = false;
        {
            std::lock_guard lock(state.mutex);
            // WM_ACTIVATEAPP FALSE is queued only on the change from active, so a second focus
            // loss adds nothing.
            deactivate = state.appActive;
            state.appActive = false;
        }
        if (deactivate) {
            EnqueueInput(window, WM_ACTIVATEAPP, FALSE, 0);
        }
        break;
    }
    default: break;
    }
}

void convertKey(const SDL_KeyboardEvent& e)
{
    HWND window = targetOfKeyboard(e.windowID);
    const KeyInfo key = KeyFromSdl(e.keysym);
    if (!window || key.virtualKey == 0) {
        return;
    }
    const bool down = e.type == SDL_KEYDOWN;
    // Key state is read before DeliverKey updates it, so it reflects earlier events. Pressing Alt
    // itself counts as Alt held.
    const bool alt = IsKeyDown(VK_MENU) || (down && GenericKey(key.virtualKey) == VK_MENU);
    const bool ctrl = IsKeyDown(VK_CONTROL);
    // Alt combinations (and F10) are system keys; Ctrl+Alt is AltGr, an ordinary key.
    const bool system = (alt && !ctrl) || key.virtualKey == VK_F10;
    // Alt+F gives WM_SYSKEYDOWN. Ctrl+Alt+F gives WM_KEYDOWN. F10 alone gives WM_SYSKEYDOWN
    // without the Alt bit.
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1 goes in the low word and the scan code in bits 16–23. A first press of scan
    // code 0x1E without Alt yields 0x001E0001.
    DWORD bits = 1u | (static_cast<DWORD>(key.scanCode) << 16);
    if (key.extended) {
        bits |= 1u << 24;
    }
    if (alt) {
        bits |= 1u << 29;
    }
    // Because SetKey runs later in DeliverKey, a key already marked down here means this press is
    // a repeat.
    if (!down || e.repeat || IsKeyDown(key.virtualKey)) {
        bits |= 1u << 30; // the key was down before
    }
    if (!down) {
        bits |= 1u << 31;
    }
    DeliverKey(window, message, key.virtualKey, key.scanCode, key.extended, static_cast<LPARAM>(bits));
}

void convertText(const SDL_TextInputEvent& e)
{
    HWND window = targetOfKeyboard(e.windowID);
    if (!window) {
        return;
    }
    // With Alt held the system character comes from the key press (TranslateMessage), which
    // carries the key's scan code as on Windows.
    if (IsKeyDown(VK_MENU) && !IsKeyDown(VK_CONTROL)) {
        return;
    }
    // Each CP949 byte becomes its own WM_CHAR, so a two-byte character arrives as two messages,
    // lead byte first.
    for (char c : Utf8ToCp949(e.text)) {
        EnqueueInput(window, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
}

void convertMotion(const SDL_MouseMotionEvent& e)
{
    HWND window = WindowFromSdlId(e.windowID);
    if (!window) {
        return;
    }
    POINT screen{};
    const POINT p = clientPoint(window, e.x, e.y, &screen);
    // The cursor is stored before queueing so that makeMessage stamps this position into msg.pt.
    SetCursorScreenPos(screen.x, screen.y);
    // Each move is preceded by WM_SETCURSOR. EnqueueInput drops that WM_SETCURSOR when a move for
    // the same window is already last in the queue.
    EnqueueInput(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(kHitClient, WM_MOUSEMOVE));
    EnqueueInput(window, WM_MOUSEMOVE, MouseKeyFlags(), packPoint(p.x, p.y));
}

void convertButton(const SDL_MouseButtonEvent& e)
{
    HWND window = WindowFromSdlId(e.windowID);
    if (!window) {
        return;
    }
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    int key = 0;
    UINT message = 0;
    switch (e.button) {
    case SDL_BUTTON_LEFT:
        key = VK_LBUTTON;
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        break;
    case SDL_BUTTON_RIGHT:
        key = VK_RBUTTON;
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
    case SDL_BUTTON_MIDDLE:
        key = VK_MBUTTON;
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    default: return;
    }
    auto record = LookupWindow(window);
    // Only exactly two clicks, on a window whose class has CS_DBLCLKS, qualify, and never the
    // middle button. WM_LBUTTONDOWN 0x201 becomes WM_LBUTTONDBLCLK 0x203.
    if (down && e.clicks == 2 && record && (record->classStyle & CS_DBLCLKS) && message != WM_MBUTTONDOWN) {
        message += 2; // WM_xBUTTONDBLCLK follows WM_xBUTTONUP
    }
    POINT screen{};
    const POINT p = clientPoint(window, e.x, e.y, &screen);
    SetCursorScreenPos(screen.x, screen.y);
    // The button's state is set before queueing, so MouseKeyFlags includes it on a press and omits
    // it on a release.
    SetKey(key, down);
    EnqueueInput(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(kHitClient, message));
    EnqueueInput(window, message, MouseKeyFlags(), packPoint(p.x, p.y));
}

void convertWheel(const SDL_MouseWheelEvent& e)
{
    HWND window = WindowFromSdlId(e.windowID);
    // SDL reports notches, so one notch toward the user, y = -1, gives -120. The sign flips when
    // SDL marks the direction as flipped.
    int delta = e.y * WHEEL_DELTA;
    if (e.direction == SDL_MOUSEWHEEL_FLIPPED) {
        delta = -delta;
    }
    if (!window || delta == 0) {
        return;
    }
    // The wheel's point is the last stored screen position, not a client point taken from the
    // event.
    const POINT screen = CursorScreenPos();
    EnqueueInput(window, WM_MOUSEWHEEL,
                 MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(static_cast<SHORT>(delta))),
                 packPoint(screen.x, screen.y));
}

// Observers are copied under the lock and called outside it, so one may add or remove observers
// without affecting this pass. The first to return true consumes the event.
bool observersTake(const SDL_Event& event)
{
    std::vector<std::pair<int, SdlEventObserver>> observers;
    {
        State& state = GetState();
        std::lock_guard lock(state.mutex);
        if (state.observers.empty()) {
            return false;
        }
        observers = state.observers;
    }
    for (auto& [id, observer] : observers) {
        if (observer(event)) {
            return true;
        }
    }
    return false;
}

} // namespace

void ConvertSdlEvent(const SDL_Event& event)
{
    State& state = GetState();
    // A wake type of 0 means none was registered, so no event is treated as a wake.
    if (state.wakeEventType != 0 && event.type == state.wakeEventType) {
        // Cleared only when its event is taken, so that a wake is never swallowed unseen.
        state.wakePending.store(false);
        return;
    }
    if (observersTake(event)) {
        return;
    }
    switch (event.type) {
    case SDL_WINDOWEVENT: convertWindowEvent(event.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: convertKey(event.key); break;
    case SDL_TEXTINPUT: convertText(event.text); break;
    case SDL_MOUSEMOTION: convertMotion(event.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: convertButton(event.button); break;
    case SDL_MOUSEWHEEL: convertWheel(event.wheel); break;
    default: break; // SDL_QUIT follows the last window's close, which already became WM_CLOSE
    }
}

// Coalescing looks only at the last queued message. If the queue ends with a move to (10,10) for
// this window, a WM_SETCURSOR caused by a move is dropped and a move to (12,10) overwrites it. A
// click queued in between keeps both moves.
void EnqueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& state = GetState();
    {
        std::lock_guard lock(state.mutex);
        const bool lastIsMove = !state.messages.empty() && state.messages.back().message == WM_MOUSEMOVE &&
                                state.messages.back().hwnd == window;
        // Mouse moves coalesce as on Windows: only the newest position waits in the queue.
        if (lastIsMove && message == WM_SETCURSOR && HIWORD(static_cast<std::uintptr_t>(lParam)) == WM_MOUSEMOVE) {
            return;
        }
        if (lastIsMove && message == WM_MOUSEMOVE) {
            state.messages.back() = makeMessage(state, window, message, wParam, lParam);
            return;
        }
        state.messages.push_back(makeMessage(state, window, message, wParam, lParam));
    }
    // Waiters are woken after the lock is released.
    state.queueChanged.notify_all();
}

// Callers hold state.mutex. A send counts for this thread when its window is owned by this thread
// or no longer exists.
bool HasPendingSendsLocked(State& state)
{
    const auto self = std::this_thread::get_id();
    return std::any_of(state.sends.begin(), state.sends.end(), [&](const auto& p) {
        auto w = state.windows.find(reinterpret_cast<std::uintptr_t>(p->msg.hwnd));
        return w == state.windows.end() || w->second.owner == self;
    });
}

// Messages sent from other threads run here, on the windows' own thread.
void RunPendingSends()
{
    State& state = GetState();
    for (;;) {
        std::shared_ptr<PendingSend> pending;
        {
            std::lock_guard lock(state.mutex);
            const auto self = std::this_thread::get_id();
            auto it = std::find_if(state.sends.begin(), state.sends.end(), [&](const auto& p) {
                auto w = state.windows.find(reinterpret_cast<std::uintptr_t>(p->msg.hwnd));
                return w == state.windows.end() || w->second.owner == self;
            });
            if (it == state.sends.end()) {
                return;
            }
            pending = *it;
            state.sends.erase(it);
        }
        // The procedure runs without the lock, so it may post, send or look up windows. A send to
        // a window that no longer exists completes with 0, which still releases the sender.
        auto record = LookupWindow(pending->msg.hwnd);
        const LRESULT result =
            record ? record->proc(pending->msg.hwnd, pending->msg.message, pending->msg.wParam, pending->msg.lParam)
                   : 0;
        {
            std::lock_guard lock(state.mutex);
            pending->result = result;
            // done is set under the mutex so the sender's wait predicate sees it. notify_all then
            // wakes the sender among any other waiters.
            pending->done = true;
        }
        state.queueChanged.notify_all();
    }
}

void WakeQueue()
{
    State& state = GetState();
    // The condition variable wakes threads waiting off the video thread. The SDL event is what
    // wakes the video thread inside SDL_WaitEventTimeout.
    state.queueChanged.notify_all();
    Uint32 type = 0;
    bool video = false;
    {
        std::lock_guard lock(state.mutex);
        type = state.wakeEventType;
        // No SDL event is pushed when the caller is the video thread itself, or before video is
        // ready.
        video = state.videoReady && state.videoThread != std::this_thread::get_id();
    }
    // One wake event in flight is enough: the reader clears the flag when it takes that event.
    if (video && type != 0 && !state.wakePending.exchange(true)) {
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    }
}

void WaitForQueue(DWORD timeoutMs)
{
    // The wait never lasts longer than InputScriptWaitBound() milliseconds.
    DWORD timeout = std::min(timeoutMs, InputScriptWaitBound());
    State& state = GetState();
    {
        std::lock_guard lock(state.mutex);
        // Returns at once when a message or a send for this thread is already waiting.
        if (!state.messages.empty() || HasPendingSendsLocked(state)) {
            return;
        }
    }
    if (IsVideoThread()) {
        // SDL's wait returns on input, on a wake event pushed by another thread, or in time.
        SDL_WaitEventTimeout(nullptr,
                             timeout == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(timeout, 0x7FFFFFFF)));
        return;
    }
    std::unique_lock lock(state.mutex);
    // The predicate is rechecked on every wake, so spurious wakeups do not end an INFINITE wait
    // early.
    auto ready = [&] { return !state.messages.empty() || HasPendingSendsLocked(state); };
    if (timeout == INFINITE) {
        state.queueChanged.wait(lock, ready);
    } else {
        state.queueChanged.wait_for(lock, std::chrono::milliseconds(timeout), ready);
    }
}

// Only queued messages are removed; pending sends to the window stay in state.sends.
void DropMessagesFor(HWND window)
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.messages, [window](const MSG& m) { return m.hwnd == window; });
}

void PumpInput()
{
    // Child reaping runs on every thread; SDL work is limited to the video thread.
    ReapForgottenChildren();
    if (!IsVideoThread()) {
        return;
    }
    SDL_PumpEvents();
    SDL_Event event;
    // All queued SDL events are converted before the input script adds its own input, then the
    // cursor animates.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        ConvertSdlEvent(event);
    }
    FeedInputScript();
    AnimateCursor();
}

} // namespace win32_detail

using namespace win32_detail;

namespace {

// Set by the input method's stand-in when it is loaded, which may be before this library's
// own globals are made: a function's static.
struct ImeHooks {
    std::mutex mutex;
    Win32InputMethodHooks hooks;
};

ImeHooks& imeHooks()
{
    static ImeHooks instance;
    return instance;
}

bool isInputMethodMessage(UINT message)
{
    return message == WM_IME_STARTCOMPOSITION || message == WM_IME_ENDCOMPOSITION || message == WM_IME_COMPOSITION ||
           message == WM_IME_NOTIFY;
}

// Only input method messages that were actually removed are reported. The callback is copied under
// the lock and called outside it.
void noticeRetrieved(const MSG& msg)
{
    if (!isInputMethodMessage(msg.message)) {
        return;
    }
    std::function<void(const MSG&)> retrieved;
    {
        ImeHooks& ime = imeHooks();
        std::lock_guard lock(ime.mutex);
        retrieved = ime.hooks.retrieved;
    }
    if (retrieved) {
        retrieved(msg);
    }
}

} // namespace

void Win32_SetInputMethodHooks(Win32InputMethodHooks hooks)
{
    ImeHooks& ime = imeHooks();
    std::lock_guard lock(ime.mutex);
    ime.hooks = std::move(hooks);
}

// Returns false when the message is not an input method message or no handler is set, so the
// caller's default handling goes on. result is written only when this returns true.
bool win32_detail::InputMethodDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (!isInputMethodMessage(message)) {
        return false;
    }
    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> handler;
    {
        ImeHooks& ime = imeHooks();
        std::lock_guard lock(ime.mutex);
        handler = ime.hooks.defaultProc;
    }
    if (!handler) {
        return false;
    }
    result = handler(window, message, wParam, lParam);
    return true;
}

void Win32_QueueInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool atFront)
{
    // The front path skips mouse-move coalescing and puts the message ahead of everything already
    // queued. It notifies waiters but pushes no SDL wake event.
    if (!atFront) {
        EnqueueInput(window, message, wParam, lParam);
        return;
    }
    State& state = GetState();
    {
        std::lock_guard lock(state.mutex);
        state.messages.push_front(makeMessage(state, window, message, wParam, lParam));
    }
    state.queueChanged.notify_all();
}

int Win32_AddSdlEventObserver(SdlEventObserver observer)
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    // Ids grow with each registration and are never reused, so removing a stale id cannot drop a
    // newer observer.
    const int id = ++state.nextObserverId;
    state.observers.emplace_back(id, std::move(observer));
    return id;
}

void Win32_RemoveSdlEventObserver(int id)
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.observers, [id](const auto& entry) { return entry.first == id; });
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is accepted. DispatchMessageA skips such messages, so they are only seen by
    // whoever reads the queue.
    if (window && !IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // What the user did before this post is queued before it.
    PumpInput();
    State& state = GetState();
    {
        std::lock_guard lock(state.mutex);
        // Posts are appended without the coalescing that EnqueueInput applies to mouse moves.
        state.messages.push_back(makeMessage(state, window, message, wParam, lParam));
    }
    WakeQueue();
    return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto record = LookupWindow(window);
    if (!record) {
        return 0;
    }
    // On the owning thread the procedure is called directly and reentrantly, bypassing the queue.
    if (record->owner == std::this_thread::get_id()) {
        return record->proc(window, message, wParam, lParam);
    }
    // From another thread: the window's own thread runs it at its next look at the queue.
    State& state = GetState();
    auto pending = std::make_shared<PendingSend>();
    // time is 0 and pt is (0,0) for a sent message; neither is stamped.
    pending->msg = MSG{window, message, wParam, lParam, 0, POINT{0, 0}};
    {
        std::lock_guard lock(state.mutex);
        state.sends.push_back(pending);
    }
    WakeQueue();
    // Blocks until the owning thread runs the send, which happens when it next calls PeekMessageA,
    // GetMessageA or RunPendingSends.
    std::unique_lock lock(state.mutex);
    // DestroyWindow completes a send to the window it destroys.
    state.queueChanged.wait(lock, [&] { return pending->done; });
    return pending->result;
}

void PostQuitMessage(int exitCode)
{
    State& state = GetState();
    {
        std::lock_guard lock(state.mutex);
        // WM_QUIT goes to the back of the queue. Because matches passes it through every filter,
        // it ends GetMessageA regardless of its window or range.
        state.messages.push_back(makeMessage(state, nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0));
    }
    WakeQueue();
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    // Sends are answered first, even when no posted message matches or PM_REMOVE is absent.
    RunPendingSends();
    PumpInput();
    State& state = GetState();
    MSG taken{};
    {
        std::lock_guard lock(state.mutex);
        auto it = std::find_if(state.messages.begin(), state.messages.end(),
                               [&](const MSG& m) { return matches(m, window, filterMin, filterMax); });
        if (it == state.messages.end()) {
            return FALSE;
        }
        taken = *it;
        // Without PM_REMOVE the message stays queued and the input method hook is not told about
        // it.
        if (removeFlags & PM_REMOVE) {
            state.messages.erase(it);
        }
    }
    if (msg) {
        *msg = taken;
    }
    if (removeFlags & PM_REMOVE) {
        noticeRetrieved(taken);
    }
    return TRUE;
}

BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax)
{
    MSG local{};
    // A local buffer keeps the WM_QUIT check working when the caller passes null.
    MSG* out = msg ? msg : &local;
    for (;;) {
        if (PeekMessageA(out, window, filterMin, filterMax, PM_REMOVE)) {
            // WM_QUIT is removed and makes this return FALSE. The exit code is in the message's
            // wParam.
            return out->message == WM_QUIT ? FALSE : TRUE;
        }
        // mended: blocks until something arrives instead of waking every 5 ms
        WaitForQueue(INFINITE);
    }
}

BOOL WaitMessage()
{
    WaitForQueue(INFINITE);
    return TRUE;
}

void Win32_WaitMessageTimeout(DWORD timeoutMs)
{
    WaitForQueue(timeoutMs);
}

void Win32_WakeQueue()
{
    WakeQueue();
}

namespace {

// The context bit of a key message: Alt was held (F10 alone is a system key without it).
constexpr std::uintptr_t kAltHeldBit = std::uintptr_t{1} << 29;

// The character of an Alt combination's key on a US layout; 0 for a key without one.
int SystemCharacter(int virtualKey)
{
    // Shift changes letters only. Alt+A gives 'a' and Alt+Shift+A gives 'A', while digits and
    // punctuation stay unshifted.
    const bool shift = IsKeyDown(VK_SHIFT);
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return shift ? virtualKey : virtualKey - 'A' + 'a';
    }
    if (virtualKey >= '0' && virtualKey <= '9') {
        return virtualKey;
    }
    switch (virtualKey) {
    case VK_SPACE: return ' ';
    case VK_OEM_1: return ';';
    case VK_OEM_PLUS: return '=';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_MINUS: return '-';
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_2: return '/';
    case VK_OEM_3: return '`';
    case VK_OEM_4: return '[';
    case VK_OEM_5: return '\\';
    case VK_OEM_6: return ']';
    case VK_OEM_7: return '\'';
    default: return 0;
    }
}

void PushCharacter(const MSG* msg, UINT message, int character)
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    // The character goes to the front, so it is the next message retrieved. It carries the key
    // message's window and lParam.
    state.messages.push_front(makeMessage(state, msg->hwnd, message, static_cast<WPARAM>(character), msg->lParam));
}

} // namespace

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg) {
        return FALSE;
    }
    const UINT m = msg->message;
    if (m == WM_KEYDOWN) {
        // Text arrives from SDL's text input; the control keys become characters here.
        int character = 0;
        // Only these four keys produce WM_CHAR here; printable text comes from convertText.
        switch (static_cast<int>(msg->wParam)) {
        case VK_BACK: character = 8; break;
        case VK_TAB: character = 9; break;
        case VK_RETURN: character = 13; break;
        case VK_ESCAPE: character = 27; break;
        default: break;
        }
        if (character != 0) {
            PushCharacter(msg, WM_CHAR, character);
        }
    } else if (m == WM_SYSKEYDOWN && (static_cast<std::uintptr_t>(msg->lParam) & kAltHeldBit) != 0) {
        const int character = SystemCharacter(static_cast<int>(msg->wParam));
        if (character != 0) {
            PushCharacter(msg, WM_SYSCHAR, character);
        }
    }
    // TRUE for every key message, whether or not a character was produced.
    return (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP) ? TRUE : FALSE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    // Messages without a window, such as WM_QUIT, are never dispatched.
    if (!msg || !msg->hwnd) {
        return 0;
    }
    auto record = LookupWindow(msg->hwnd);
    const LRESULT result = record ? record->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
    // Runs after the procedure, even when no window record was found.
    SocketMessageHandled(*msg);
    return result;
}
