// Key and button state and the cursor position, as the queue last saw them.
#include <SDL.h>

#include "WindowSystem.h"

namespace win32_detail {
namespace {

// Callers must already hold state.mutex. Bit 0x80 is the down bit and bit 0x01 is a toggle that
// flips only on an up-to-down change, so auto-repeat does not flip it. For example, a key at 0x00
// that is pressed becomes 0x01 and then 0x81. When it is released it becomes 0x01. When it is
// pressed again it becomes 0x80. Each fresh press also sets pressedSinceAsked, which
// GetAsyncKeyState later reports and clears.
void pressLocked(State& state, int key, bool down)
{
    auto& k = state.keys[static_cast<std::size_t>(key)];
    const bool wasDown = (k & 0x80) != 0;
    if (down && !wasDown) {
        k ^= 0x01;
        state.pressedSinceAsked[static_cast<std::size_t>(key)] = true;
    }
    k = static_cast<BYTE>(down ? (k | 0x80) : (k & ~0x80));
}

} // namespace

void SetKey(int virtualKey, bool down)
{
    // Codes outside 1..0xFF are ignored before anything indexes the keys array.
    if (virtualKey <= 0 || virtualKey > 0xFF) {
        return;
    }
    const int key = LeftKey(virtualKey);
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    pressLocked(state, key, down);
    const int generic = GenericKey(key);
    // When the key has a distinct generic entry, that entry is recomputed as down if either side
    // is down. So releasing one side while the other is held leaves the generic key down, and its
    // toggle flips only when neither side was down before.
    if (generic != key) {
        const int left = LeftKey(generic);
        const int right = left + 1; // VK_Rxxx follows VK_Lxxx
        const bool either =
            ((state.keys[static_cast<std::size_t>(left)] | state.keys[static_cast<std::size_t>(right)]) & 0x80) != 0;
        pressLocked(state, generic, either);
    }
}

bool IsKeyDown(int virtualKey)
{
    if (virtualKey <= 0 || virtualKey > 0xFF) {
        return false;
    }
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    // Only the down bit is read; pressedSinceAsked is left untouched.
    return (state.keys[static_cast<std::size_t>(virtualKey)] & 0x80) != 0;
}

void SetCursorScreenPos(int x, int y)
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.cursor = POINT{x, y};
}

POINT CursorScreenPos()
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    return state.cursor;
}

// Each IsKeyDown takes state.mutex separately, so this must not be called while holding it. The
// five bits are also not one atomic snapshot.
WPARAM MouseKeyFlags()
{
    WPARAM flags = 0;
    if (IsKeyDown(VK_LBUTTON)) {
        flags |= MK_LBUTTON;
    }
    if (IsKeyDown(VK_RBUTTON)) {
        flags |= MK_RBUTTON;
    }
    if (IsKeyDown(VK_MBUTTON)) {
        flags |= MK_MBUTTON;
    }
    if (IsKeyDown(VK_SHIFT)) {
        flags |= MK_SHIFT;
    }
    if (IsKeyDown(VK_CONTROL)) {
        flags |= MK_CONTROL;
    }
    return flags;
}

} // namespace win32_detail

using namespace win32_detail;

void Win32_SetKeyDown(int virtualKey, bool down)
{
    SetKey(virtualKey, down);
}

SHORT GetAsyncKeyState(int virtualKey)
{
    if (virtualKey <= 0 || virtualKey > 0xFF) {
        return 0;
    }
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    const auto index = static_cast<std::size_t>(virtualKey);
    // The down bit becomes the high bit of the result, so a held key returns a negative SHORT.
    unsigned result = (state.keys[index] & 0x80) ? 0x8000u : 0u;
    // The low bit reports a press since the previous call and is cleared by this read. One press
    // while held therefore gives 0x8001 on the first call and 0x8000 on the next.
    if (state.pressedSinceAsked[index]) {
        result |= 1u;
        state.pressedSinceAsked[index] = false;
    }
    return static_cast<SHORT>(static_cast<std::uint16_t>(result));
}

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey <= 0 || virtualKey > 0xFF) {
        return 0;
    }
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    const BYTE k = state.keys[static_cast<std::size_t>(virtualKey)];
    // Combines the down bit (0x8000) with the toggle bit (0x01). Unlike GetAsyncKeyState, this
    // clears nothing.
    const unsigned result = ((k & 0x80) ? 0x8000u : 0u) | (k & 0x01u);
    return static_cast<SHORT>(static_cast<std::uint16_t>(result));
}

BOOL GetCursorPos(POINT* point)
{
    if (!point) {
        return FALSE;
    }
    *point = CursorScreenPos();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    // The stored position changes on any thread, so GetCursorPos sees it at once. The SDL pointer
    // is moved only when the caller is the video thread.
    SetCursorScreenPos(x, y);
    if (IsVideoThread()) {
        SDL_WarpMouseGlobal(x, y);
    }
    return TRUE;
}

namespace {

// Uses the SDL window's position as the client origin. It fails for a handle that has no SDL
// window.
bool windowOrigin(HWND window, int& x, int& y)
{
    SDL_Window* sdl = Win32_GetSdlWindow(window);
    if (!sdl) {
        return false;
    }
    SDL_GetWindowPosition(sdl, &x, &y);
    return true;
}

} // namespace

BOOL ScreenToClient(HWND window, POINT* point)
{
    int x = 0;
    int y = 0;
    if (!point || !windowOrigin(window, x, y)) {
        return FALSE;
    }
    // For example, with a window at (100,50), the screen point (130,70) becomes client (30,20).
    point->x -= x;
    point->y -= y;
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    int x = 0;
    int y = 0;
    if (!point || !windowOrigin(window, x, y)) {
        return FALSE;
    }
    point->x += x;
    point->y += y;
    return TRUE;
}
