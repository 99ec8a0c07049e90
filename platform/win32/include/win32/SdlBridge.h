// For the other stand-ins only: the SDL window behind a window handle.
#pragma once

#include <functional>

#include "win32/Types.h"

struct SDL_Window;
struct MSG;
union SDL_Event;

SDL_Window* Win32_GetSdlWindow(HWND window);
// The window handle of an SDL window created by CreateWindowExA, or null.
HWND Win32_FromSdlWindow(SDL_Window* window);
// Initialises SDL's video subsystem once per process (safe to call repeatedly).
bool Win32_InitVideo();

// Other stand-ins (the input method) see each SDL event before it becomes window messages;
// an observer that returns true keeps the event from becoming one. Observers run on the
// thread that reads the message queue.
using SdlEventObserver = std::function<bool(const SDL_Event& event)>;
int Win32_AddSdlEventObserver(SdlEventObserver observer);
void Win32_RemoveSdlEventObserver(int id);

// For the input method's stand-in only. Queues an input message behind what is already
// queued, without reading SDL's queue first (PostMessageA pumps, which from inside an observer
// would queue later keystrokes before this one); atFront puts it before everything queued
// (characters that the message being handled stands for).
void Win32_QueueInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool atFront = false);
// What the window layer cannot do itself for the input-method messages: their default
// processing (DefWindowProcA), and a notice when one of them leaves the queue, so that the
// stand-in answers for the message being handled rather than for the newest event.
struct Win32InputMethodHooks {
    std::function<LRESULT(HWND window, UINT message, WPARAM wParam, LPARAM lParam)> defaultProc;
    std::function<void(const MSG& msg)> retrieved;
};
// Empty hooks remove them.
void Win32_SetInputMethodHooks(Win32InputMethodHooks hooks);

// The dialog stand-in's loop: blocks like WaitMessage, but no longer than timeoutMs (its own
// deadlines, such as a tooltip's delay).
void Win32_WaitMessageTimeout(DWORD timeoutMs);
// Wakes the thread that reads the queue (from any thread).
void Win32_WakeQueue();

// WSAAsyncSelect's read notification: once the socket is readable the loop posts `message`
// (wParam the socket, lParam FD_READ) to the window, and watches the socket again only after
// that message has been dispatched, so unread data never floods the queue. Unwatching also
// drops a notification still waiting in the queue.
void Win32_WatchSocketRead(int socket, HWND window, UINT message);
void Win32_UnwatchSocket(int socket);
