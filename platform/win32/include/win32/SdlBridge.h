// For the other stand-ins only: the SDL window behind a window handle.
#pragma once

#include <functional>

#include "win32/Types.h"

struct SDL_Window;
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
