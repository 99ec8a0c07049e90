// Window classes and windows over SDL2, default processing, focus and the SDL bridge.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <strings.h>

#include "WindowSystem.h"
#include "win32/Text.h"

namespace win32_detail {

// Runs at program exit as the destructor of GetState's static. SDL windows go first, then the
// cursors, then the video subsystem they rely on.
State::~State()
{
    for (auto& [id, window] : windows) {
        if (window.sdl) {
            SDL_DestroyWindow(window.sdl);
        }
    }
    windows.clear();
    ReleaseSdlCursors(*this);
    if (videoReady) {
        // The screen-saver suppression ends with the program, whatever it left set; a crash
        // ends it too, with the display connection that carried it.
        if (screenSaverSuppressed) {
            SDL_EnableScreenSaver();
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
}

State& GetState()
{
    // Built on the first call, and shared by every thread through its mutex.
    static State state;
    return state;
}

namespace {

// Each SDL window stores its handle under this key; Win32_FromSdlWindow reads it back.
constexpr const char* kHandleKey = "quor.hwnd";

// A handle is simply its map key reinterpreted, so converting between the two needs no extra
// table.
HWND handleFromId(std::uintptr_t id)
{
    return reinterpret_cast<HWND>(id);
}
std::uintptr_t idFromHandle(HWND window)
{
    return reinterpret_cast<std::uintptr_t>(window);
}

// Class names match regardless of case. The caller must hold state.mutex, since classes is read
// without locking here.
const ClassRecord* findClassLocked(State& state, const char* name)
{
    if (!name) {
        return nullptr;
    }
    for (const ClassRecord& c : state.classes) {
        if (strcasecmp(c.name.c_str(), name) == 0) {
            return &c;
        }
    }
    return nullptr;
}

// Reads a copy of the record, so the SDL pointer is fetched under the lock but used after the lock
// is released.
SDL_Window* sdlWindowOf(HWND window)
{
    auto record = LookupWindow(window);
    return record ? record->sdl : nullptr;
}

// Windows activates a window it shows; under X the focus may arrive a little later.
void waitForFocus(SDL_Window* window)
{
    // Pumps events every 5 ms for at most 250 ms. The unsigned difference of tick values stays
    // correct across wraparound.
    const Uint32 start = SDL_GetTicks();
    while (SDL_GetKeyboardFocus() != window && SDL_GetTicks() - start < 250) {
        SDL_PumpEvents();
        SDL_Delay(5);
    }
}

// Child windows get no SDL window, only a record linked to their parent, and WM_CREATE goes
// straight to the class procedure.
HWND createChild(const ClassRecord& windowClass, DWORD exStyle, const char* className, const char* title, DWORD style,
                 int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    HWND handle = nullptr;
    {
        State& state = GetState();
        std::lock_guard lock(state.mutex);
        // The parent must already be in the map; otherwise the call fails with error 1400.
        if (state.windows.find(idFromHandle(parent)) == state.windows.end()) {
            SetLastError(1400); // invalid window handle
            return nullptr;
        }
        // Child and top-level windows draw from one shared counter stepping by 0x10, so each new
        // window gets a fresh id.
        state.nextWindowId += 0x10;
        handle = handleFromId(state.nextWindowId);
        WindowRecord record{
            handle, nullptr, windowClass.proc, windowClass.style, windowClass.cursor, std::this_thread::get_id()};
        record.parent = parent;
        record.width = width;
        record.height = height;
        state.windows.emplace(state.nextWindowId, std::move(record));
    }
    // The fields follow CREATESTRUCTA's member order, which is why height comes before width and y
    // before x.
    CREATESTRUCTA create{param, instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                         title, className, exStyle};
    // Returning -1 from WM_CREATE rejects the window, so it is destroyed and the caller gets null.
    if (windowClass.proc(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    return handle;
}

// Follows parent links up to the window that has none. An unknown handle, or more than 64 steps,
// gives null, so a parent cycle cannot loop forever.
HWND topLevelOf(HWND window)
{
    for (int depth = 0; depth < 64; ++depth) {
        auto record = LookupWindow(window);
        if (!record) {
            return nullptr;
        }
        if (!record->parent) {
            return window;
        }
        window = record->parent;
    }
    return nullptr;
}

} // namespace

// Returns a copy, so callers can use it with the lock released; changes to the copy never reach
// the map.
std::optional<WindowRecord> LookupWindow(HWND window)
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    auto it = state.windows.find(idFromHandle(window));
    if (it == state.windows.end()) {
        return std::nullopt;
    }
    return it->second;
}

// With video down, no SDL call is made and null is returned.
HWND WindowFromSdlId(Uint32 windowId)
{
    if (!VideoReady()) {
        return nullptr;
    }
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    return window ? Win32_FromSdlWindow(window) : nullptr;
}

// Whichever record the map yields first, or null when there are no windows.
HWND FirstWindow()
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    return state.windows.empty() ? nullptr : state.windows.begin()->second.handle;
}

void ForEachSdlWindow(const std::function<void(SDL_Window*)>& fn)
{
    // Pointers are collected under the lock and fn runs after it is released, so fn may call
    // functions that take the lock.
    std::vector<SDL_Window*> list;
    {
        State& state = GetState();
        std::lock_guard lock(state.mutex);
        for (auto& [id, window] : state.windows) {
            if (window.sdl) {
                list.push_back(window.sdl);
            }
        }
    }
    for (SDL_Window* w : list) {
        fn(w);
    }
}

// True only on the thread that ran Win32_InitVideo, and only once video is up.
bool IsVideoThread()
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    return state.videoReady && state.videoThread == std::this_thread::get_id();
}

bool VideoReady()
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    return state.videoReady;
}

void BeginModalBox()
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    ++state.modalBoxes;
}

void EndModalBox(HWND owner)
{
    State& state = GetState();
    {
        std::lock_guard lock(state.mutex);
        --state.modalBoxes;
        // A zero here means no box end is recorded; without video there is no tick to take.
        state.modalBoxEndTicks = state.videoReady ? SDL_GetTicks() : 0;
    }
    // As on Windows, the owner gets the activation back when its box closes.
    HWND target = owner ? owner : FirstWindow();
    // Raising and focusing happen only on the video thread, and only for a window that has an SDL
    // window.
    if (SDL_Window* window = sdlWindowOf(target); window && IsVideoThread()) {
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
    }
}

// For example, with a box closed at tick 5000, a focus loss stamped 5080 is explained and one
// stamped 5100 is not, because SDL_TICKS_PASSED is true once the event reaches the end tick plus
// 100.
bool ModalBoxExplainsFocusLoss(Uint32 eventTicks)
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    // A focus loss that happened while one of our boxes was up (or reported just after).
    return state.modalBoxes > 0 ||
           (state.modalBoxEndTicks != 0 && !SDL_TICKS_PASSED(eventTicks, state.modalBoxEndTicks + 100));
}

} // namespace win32_detail

using namespace win32_detail;

// ---- SDL bridge -------------------------------------------------------------

bool Win32_InitVideo()
{
    State& state = GetState();
    {
        std::lock_guard lock(state.mutex);
        // Only the first call attempts initialisation; every later call returns that first
        // outcome, failure included.
        if (state.videoTried) {
            return state.videoReady;
        }
        state.videoTried = true;
    }
    // The screen saver stays the desktop's business unless the program asks otherwise.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SDL then installs no handlers for SIGINT and SIGTERM, leaving signals to the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A click that activates the window is still a click, as on Windows.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // One user event type for waking the event loop. SDL_RegisterEvents returns (Uint32)-1 when
    // none are left, and that is stored as 0.
    const Uint32 wakeEvent = ok ? SDL_RegisterEvents(1) : 0;
    {
        std::lock_guard lock(state.mutex);
        state.videoReady = ok;
        // The calling thread becomes the video thread that IsVideoThread checks for.
        state.videoThread = std::this_thread::get_id();
        state.wakeEventType = wakeEvent == static_cast<Uint32>(-1) ? 0 : wakeEvent;
    }
    if (ok) {
        int x = 0;
        int y = 0;
        // Seeds the tracked cursor with the desktop-wide mouse position.
        SDL_GetGlobalMouseState(&x, &y);
        {
            std::lock_guard lock(state.mutex);
            state.cursor = POINT{x, y};
        }
        // Applies a suppression requested before video was ready, since ApplyScreenSaverSetting
        // does nothing until then.
        ApplyScreenSaverSetting();
    }
    return ok;
}

SDL_Window* Win32_GetSdlWindow(HWND window)
{
    return sdlWindowOf(window);
}

HWND Win32_FromSdlWindow(SDL_Window* window)
{
    if (!window) {
        return nullptr;
    }
    // A handle stored on the SDL window counts only while it is still in the map.
    auto* handle = static_cast<HWND>(SDL_GetWindowData(window, kHandleKey));
    return handle && LookupWindow(handle) ? handle : nullptr;
}

// ---- classes and windows ----------------------------------------------------

HINSTANCE GetModuleHandleA(const char*)
{
    // Nothing is ever loaded from it; it only has to be a stable, non-null value.
    static int programMarker = 0;
    return reinterpret_cast<HINSTANCE>(&programMarker);
}

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    // A second class with the same name, in any letter case, is refused.
    if (findClassLocked(state, windowClass->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    state.classes.push_back(
        ClassRecord{windowClass->lpszClassName, windowClass->lpfnWndProc, windowClass->style, windowClass->hCursor});
    // The atom is 0xC000 plus the class count after the insertion, so the first class registered
    // gets 0xC001.
    return static_cast<ATOM>(0xC000 + state.classes.size());
}

BOOL UnregisterClassA(const char* className, HINSTANCE)
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    const ClassRecord* found = findClassLocked(state, className);
    if (!found) {
        return FALSE;
    }
    // The pointer difference turns the found record back into an index for erase.
    state.classes.erase(state.classes.begin() + (found - state.classes.data()));
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    // The class is copied so that its procedure can be called after the lock is released.
    ClassRecord windowClass;
    {
        State& state = GetState();
        std::lock_guard lock(state.mutex);
        const ClassRecord* found = findClassLocked(state, className);
        if (!found) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        windowClass = *found;
    }
    if (style & WS_CHILD) {
        return createChild(windowClass, exStyle, className, title, style, x, y, width, height, parent, menu, instance,
                           param);
    }
    // Top-level windows need video, which is initialised on the first such creation.
    if (!Win32_InitVideo()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }

    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!(windowClass.style & CS_NO_OPENGL)) {
        flags |= SDL_WINDOW_OPENGL;
    }
    // WS_CAPTION is the border and dialog-frame bits together, and only both set count as a
    // captioned window.
    if ((style & WS_CAPTION) != WS_CAPTION) {
        flags |= SDL_WINDOW_BORDERLESS; // a pop-up has neither border nor caption
    }
    if (flags & SDL_WINDOW_OPENGL) {
        // A device may draw straight into the window: its depth and stencil are those of the
        // largest automatic depth surface, fixed once the window is made.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    }
    const std::string utf8Title = Cp949ToUtf8(title ? title : "");
    // The title arrives in CP949 and SDL expects UTF-8.
    SDL_Window* sdl = SDL_CreateWindow(utf8Title.c_str(), x, y, width, height, flags);
    if (!sdl) {
        // No OpenGL here: a plain window still serves the queue and the 2D stand-ins.
        sdl = SDL_CreateWindow(utf8Title.c_str(), x, y, width, height, flags & ~SDL_WINDOW_OPENGL);
    }
    if (!sdl) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }

    HWND handle = nullptr;
    {
        State& state = GetState();
        std::lock_guard lock(state.mutex);
        state.nextWindowId += 0x10;
        handle = handleFromId(state.nextWindowId);
        WindowRecord record{
            handle, sdl, windowClass.proc, windowClass.style, windowClass.cursor, std::this_thread::get_id()};
        record.width = width;
        record.height = height;
        state.windows.emplace(state.nextWindowId, std::move(record));
    }
    // Lets an SDL window found in events lead back to its handle.
    SDL_SetWindowData(sdl, kHandleKey, handle);
    // Windows made while the keyboard hook is installed grab the keyboard at once.
    if (KeyboardHookInstalled()) {
        SDL_SetWindowKeyboardGrab(sdl, SDL_TRUE);
    }

    CREATESTRUCTA create{param, instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                         title, className, exStyle};
    // As for child windows, a -1 from WM_CREATE destroys the window and returns null.
    if (windowClass.proc(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    StartInputScript(handle);
    // The window was created hidden, so it appears only after WM_CREATE has run.
    if (style & WS_VISIBLE) {
        ShowWindow(handle, SW_SHOW);
    }
    return handle;
}

// Recursive: children are collected under the lock but destroyed after it is released, because
// each nested call takes the lock itself.
BOOL DestroyWindow(HWND window)
{
    auto record = LookupWindow(window);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Children go first, as on Windows.
    std::vector<HWND> children;
    {
        State& state = GetState();
        std::lock_guard lock(state.mutex);
        for (auto& [id, w] : state.windows) {
            if (w.parent == window) {
                children.push_back(w.handle);
            }
        }
    }
    for (HWND child : children) {
        DestroyWindow(child);
    }
    // The procedure receives WM_DESTROY after its children are gone but while its own record is
    // still in the map.
    record->proc(window, WM_DESTROY, 0, 0);
    SDL_Window* sdl = nullptr;
    {
        State& state = GetState();
        std::lock_guard lock(state.mutex);
        auto it = state.windows.find(idFromHandle(window));
        if (it == state.windows.end()) {
            return TRUE; // destroyed from inside its own WM_DESTROY
        }
        sdl = it->second.sdl;
        state.windows.erase(it);
        if (state.windows.empty()) {
            // With no windows left, the application no longer counts as active.
            state.appActive = false;
        }
        // mended: a send still waiting for this window returns 0 instead of waiting for a
        // thread that will never look at it again
        std::erase_if(state.sends, [&](const std::shared_ptr<PendingSend>& p) {
            if (p->msg.hwnd != window) {
                return false;
            }
            p->result = 0;
            p->done = true;
            return true;
        });
    }
    // Notifies after the unlock, so the senders completed above wake and return.
    GetState().queueChanged.notify_all();
    DropMessagesFor(window);
    if (sdl) {
        // The SDL window goes last, after its record is removed, so Win32_FromSdlWindow no longer
        // resolves it.
        SDL_DestroyWindow(sdl);
    }
    return TRUE;
}

BOOL ShowWindow(HWND window, int command)
{
    if (GetParent(window)) {
        return TRUE; // a child is shown by the stand-in that draws it
    }
    SDL_Window* sdl = sdlWindowOf(window);
    if (!sdl) {
        return FALSE;
    }
    // The return value is the previous visibility, not whether the command succeeded.
    const bool wasVisible = (SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN) != 0;
    if (command == SW_HIDE) {
        SDL_HideWindow(sdl);
    } else if (command == SW_MINIMIZE) {
        SDL_MinimizeWindow(sdl);
    } else if (command == SW_RESTORE && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED)) {
        SDL_RestoreWindow(sdl);
    } else {
        SDL_ShowWindow(sdl);
        SDL_RaiseWindow(sdl);
        SDL_SetWindowInputFocus(sdl);
        // The focus wait pumps SDL events, so it runs only on the video thread.
        if (IsVideoThread()) {
            waitForFocus(sdl);
        }
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window)
{
    auto record = LookupWindow(window);
    if (!record) {
        return FALSE;
    }
    // WM_PAINT goes straight to the procedure on every call, whether or not anything needs
    // repainting.
    record->proc(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    return LookupWindow(window) ? TRUE : FALSE;
}

BOOL SetWindowTextA(HWND window, const char* text)
{
    SDL_Window* sdl = sdlWindowOf(window);
    if (!sdl) {
        return FALSE;
    }
    SDL_SetWindowTitle(sdl, Cp949ToUtf8(text ? text : "").c_str());
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    auto record = LookupWindow(window);
    if (!record || !rect) {
        return FALSE;
    }
    // Our own record of the size: X applies a resize some time after it was asked for.
    *rect = RECT{0, 0, record->width, record->height};
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags)
{
    SDL_Window* sdl = sdlWindowOf(window);
    if (!sdl) {
        return FALSE;
    }
    if (!(flags & SWP_NOMOVE)) {
        SDL_SetWindowPosition(sdl, x, y);
    }
    // Sizes of zero or below are ignored. For example, 800 × 600 sends lParam 0x02580320, with
    // width in the low word and height in the high word.
    if (!(flags & SWP_NOSIZE) && width > 0 && height > 0) {
        int oldWidth = 0;
        int oldHeight = 0;
        {
            State& state = GetState();
            std::lock_guard lock(state.mutex);
            auto it = state.windows.find(idFromHandle(window));
            // The window may have been destroyed since sdlWindowOf looked it up.
            if (it == state.windows.end()) {
                return FALSE;
            }
            oldWidth = it->second.width;
            oldHeight = it->second.height;
            it->second.width = width;
            it->second.height = height;
        }
        SDL_SetWindowSize(sdl, width, height);
        // WM_SIZE is sent only when the recorded size actually changed.
        if (oldWidth != width || oldHeight != height) {
            if (auto record = LookupWindow(window)) {
                record->proc(window, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
            }
        }
    }
    return TRUE;
}

HWND GetParent(HWND window)
{
    auto record = LookupWindow(window);
    return record ? record->parent : nullptr;
}

BOOL IsIconic(HWND window)
{
    SDL_Window* sdl = sdlWindowOf(window);
    return sdl && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED) ? TRUE : FALSE;
}

std::shared_ptr<Win32PixelSurface> Win32_GetWindowSurface(HWND window)
{
    // Child windows share the pixel surface of their top-level window.
    HWND top = topLevelOf(window);
    RECT client{};
    if (!top || !GetClientRect(top, &client)) {
        return nullptr;
    }
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    auto it = state.windows.find(idFromHandle(top));
    if (it == state.windows.end()) {
        return nullptr;
    }
    auto& surface = it->second.surface;
    if (!surface) {
        surface = std::make_shared<Win32PixelSurface>();
    }
    // The buffer is reallocated and zeroed only when the client size changes; otherwise its pixels
    // persist between calls.
    if (surface->width != client.right || surface->height != client.bottom) {
        surface->width = client.right;
        surface->height = client.bottom;
        surface->pixels.assign(static_cast<std::size_t>(client.right) * static_cast<std::size_t>(client.bottom), 0);
    }
    return surface;
}

// Drawing goes through the device stand-ins; a window's DC is only a token here.
HDC GetDC(HWND window)
{
    // The DC token is the window handle itself; any unknown window gives null.
    return IsWindow(window) ? reinterpret_cast<HDC>(window) : nullptr;
}

int ReleaseDC(HWND, HDC dc)
{
    // Any non-null DC counts as released.
    return dc ? 1 : 0;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    if (!paint || !IsWindow(window)) {
        return nullptr;
    }
    paint->hdc = GetDC(window);
    paint->fErase = FALSE;
    // The paint area is always the whole client rectangle, and no erase is requested.
    GetClientRect(window, &paint->rcPaint);
    return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*)
{
    return TRUE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The input-method handler gets the first chance at every message and can supply the result.
    if (LRESULT result = 0; InputMethodDefaultProc(window, message, wParam, lParam, result)) {
        return result;
    }
    switch (message) {
    // By default, closing destroys the window.
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SETCURSOR:
        if (auto record = LookupWindow(window); record && record->classCursor) {
            SetCursor(record->classCursor);
            return TRUE;
        }
        return FALSE;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the window unless something (the keyboard hook) took it first.
        if (wParam == VK_F4 && (static_cast<std::uintptr_t>(lParam) & (1u << 29))) {
            SendMessageA(window, WM_CLOSE, 0, 0);
        }
        return 0;
    default: return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null procedure yields 0 instead of a call.
    return proc ? proc(window, message, wParam, lParam) : 0;
}

// ---- focus ------------------------------------------------------------------

HWND GetFocus()
{
    if (!VideoReady()) {
        return nullptr;
    }
    // Focus follows SDL's keyboard focus, so it resolves only to our own top-level windows.
    return Win32_FromSdlWindow(SDL_GetKeyboardFocus());
}

HWND SetFocus(HWND window)
{
    HWND previous = GetFocus();
    if (SDL_Window* sdl = sdlWindowOf(window)) {
        // The previous focus is returned even when window is unknown and nothing changes.
        SDL_SetWindowInputFocus(sdl);
    }
    return previous;
}

// Windows of other programs have no handle here: only ours can be named.
HWND GetForegroundWindow()
{
    return GetFocus();
}

HWND GetActiveWindow()
{
    return GetFocus();
}
