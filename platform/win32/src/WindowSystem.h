// Shared inside the window layer: the window table, the queue's input side, key state,
// the keyboard hook, the input script and the cursor. Not for other stand-ins.
#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "win32/SdlBridge.h"
#include "win32/Surface.h"
#include "win32/Window.h"

namespace win32_detail {

struct WindowRecord {
    HWND handle = nullptr;
    SDL_Window* sdl = nullptr;
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    HCURSOR classCursor = nullptr;
    std::thread::id owner;
    HWND parent = nullptr; // set for a child (WS_CHILD), which has no SDL window of its own
    int width = 0; // client size as made or last set
    int height = 0;
    std::shared_ptr<Win32PixelSurface> surface; // made on first use by the 2D stand-ins
};

struct ClassRecord {
    std::string name;
    WNDPROC proc = nullptr;
    UINT style = 0;
    HCURSOR cursor = nullptr;
};

// A message sent from another thread, waiting for the window's own thread.
struct PendingSend {
    MSG msg{};
    LRESULT result = 0;
    bool done = false;
};

struct HookRecord {
    HHOOK handle = nullptr;
    HOOKPROC proc = nullptr;
};

struct CursorFrame {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<std::uint32_t> argb; // width * height pixels, 0xAARRGGBB
    SDL_Cursor* sdl = nullptr; // made when first shown
};

struct CursorRecord {
    int systemCursor = -1; // an SDL_SystemCursor for the system's own shapes
    SDL_Cursor* system = nullptr; // made when first shown
    std::vector<CursorFrame> frames;
    std::vector<int> sequence; // frame index per step
    std::vector<DWORD> stepMs; // display time per step
};

// Everything the window layer keeps, in one object so that it is torn down in one order:
// windows, cursors, then SDL's video subsystem.
struct State {
    State() = default;
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    std::mutex mutex; // never held while a window procedure or hook runs
    std::condition_variable queueChanged;

    // video
    bool videoTried = false;
    bool videoReady = false;
    std::thread::id videoThread;
    int modalBoxes = 0;
    Uint32 modalBoxEndTicks = 0;
    bool screenSaverSuppressed = false;

    // windows and classes, by creation order
    std::vector<ClassRecord> classes;
    std::map<std::uintptr_t, WindowRecord> windows;
    std::uintptr_t nextWindowId = 0x10000;
    bool appActive = false;

    // queue and the other stand-ins' view of SDL's events
    std::deque<MSG> messages;
    std::vector<std::pair<int, SdlEventObserver>> observers;
    int nextObserverId = 0;
    std::deque<std::shared_ptr<PendingSend>> sends;

    // key state: bit 0x80 down, bit 0x01 toggled; pressed-since-last-asked per key
    std::array<BYTE, 256> keys{};
    std::array<bool, 256> pressedSinceAsked{};
    POINT cursor{0, 0};

    // keyboard hooks, most recent first
    std::vector<HookRecord> hooks;
    std::uintptr_t nextHookId = 0x100;

    // wakes the queue's reader when another thread added something (one wake event in flight)
    std::atomic<bool> wakePending{false};
    Uint32 wakeEventType = 0;

    // cursors
    std::map<std::uintptr_t, CursorRecord> cursors;
    std::uintptr_t nextCursorId = 0x2000;
    HCURSOR currentCursor = nullptr;
    std::size_t cursorStep = 0;
    DWORD cursorStepStart = 0;
    int showCount = 0;
};

State& GetState();

// ---- windows (Window.cpp) ----
std::optional<WindowRecord> LookupWindow(HWND window);
HWND WindowFromSdlId(Uint32 windowId);
// The first window created that still exists (the game window).
HWND FirstWindow();
void ForEachSdlWindow(const std::function<void(SDL_Window*)>& fn);
bool IsVideoThread();
bool VideoReady();
// SDL ticks until which a lost focus is our own message box's doing.
void BeginModalBox();
void EndModalBox(HWND owner);
bool ModalBoxExplainsFocusLoss(Uint32 eventTicks);

// ---- queue (MessageQueue.cpp) ----
// Appends a message that the user made (SDL event or script line).
void EnqueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Brings pending SDL events and due script lines into the queue (video thread only).
void PumpInput();
void DropMessagesFor(HWND window);
// Turns one SDL event into window messages, observers first (SDL's queue and the input
// script's text lines).
void ConvertSdlEvent(const SDL_Event& event);
// The input method stand-in's default processing of its messages; false when the message is
// not one of them or no stand-in is there.
bool InputMethodDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
// Runs the messages other threads sent to windows of the calling thread.
void RunPendingSends();
// True when a message sent from another thread waits for a window of the calling thread.
bool HasPendingSendsLocked(State& state);
// Blocks the queue's reader until input, a post or send from another thread, a due script
// line or the given time (INFINITE for none), whichever comes first.
void WaitForQueue(DWORD timeoutMs);
// Wakes the queue's reader from another thread.
void WakeQueue();

// ---- key state and cursor position (InputState.cpp) ----
void SetKey(int virtualKey, bool down);
bool IsKeyDown(int virtualKey);
void SetCursorScreenPos(int x, int y);
POINT CursorScreenPos();
WPARAM MouseKeyFlags();

// ---- keys (KeyMap.cpp) ----
struct KeyInfo {
    int virtualKey = 0; // left/right specific where the keyboard has two
    BYTE scanCode = 0; // set-1 scan code
    bool extended = false;
};
KeyInfo KeyFromSdl(const SDL_Keysym& key);
// VK_SHIFT/VK_CONTROL/VK_MENU for the left/right keys, else the key itself.
int GenericKey(int virtualKey);
// The left key for VK_SHIFT/VK_CONTROL/VK_MENU, else the key itself.
int LeftKey(int virtualKey);

// ---- keyboard hook (KeyboardHook.cpp) ----
// Runs the hook chain for one key event; true when a hook swallowed it.
bool KeyboardHookSwallows(UINT message, const KBDLLHOOKSTRUCT& event);
bool KeyboardHookInstalled();
// Passes a key event through the hook, updates key state and queues the message.
void DeliverKey(HWND window, UINT message, int virtualKey, BYTE scanCode, bool extended, LPARAM lParam);

// ---- input script (InputScript.cpp) ----
// Starts the clock of the script opened at start-up, for the first window of the process.
void StartInputScript(HWND window);
// Reads what was appended to the script and runs the lines that are due.
void FeedInputScript();
// Milliseconds until the script needs another look (INFINITE without a script).
DWORD InputScriptWaitBound();
// The oldest answer queued by the script for a headless message box, if any.
std::optional<int> TakeScriptAnswer();

// ---- sockets watched for the loop (SocketWatch.cpp) ----
// Called after a message has been dispatched: a socket notification re-arms its watch.
void SocketMessageHandled(const MSG& msg);

// ---- processes (Process.cpp) ----
// Children whose handle was closed while they ran are reaped here, without blocking.
void ReapForgottenChildren();

// ---- cursor (Cursor.cpp) ----
void AnimateCursor();
HCURSOR RegisterCursor(CursorRecord record);
// Decodes a cursor file (CursorFile.cpp); nothing for a missing or malformed file.
std::optional<CursorRecord> ReadCursorFile(const std::string& windowsPath);
std::optional<CursorRecord> DecodeCursor(const std::uint8_t* data, std::size_t size);
// Frees the SDL cursors (before SDL's video subsystem goes).
void ReleaseSdlCursors(State& state);

// ---- screen saver (ScreenSaver.cpp) ----
void ApplyScreenSaverSetting();

} // namespace win32_detail
