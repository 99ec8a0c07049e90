// The input script named by QUOR_INPUT_SCRIPT drives a window the way the client's message
// loop runs it: a click arrives as messages and as button state between frames, and a
// message the program posts during a frame lands between the press and the release.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "ScopedTempDir.h"
#include "win32/Clock.h"
#include "win32/SdlBridge.h"
#include "win32/Window.h"

namespace {

struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* out)
{
    *out << std::hex << "{0x" << s.message << ", 0x" << s.wParam << ", 0x" << s.lParam << "}";
}

std::vector<Seen> g_seen;

LRESULT GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_UI_EVENT:
    case WM_CLOSE: g_seen.push_back({message, wParam, lParam}); break;
    case WM_DESTROY:
        g_seen.push_back({message, wParam, lParam});
        PostQuitMessage(0);
        break;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(ScriptedClick, WindowProcedureGetsTheClickAndThePostedEventInOrder)
{
    ScopedTempDir folder;
    const auto script = folder.Write("click.txt", "# a click at (320, 240), press and release 300 ms apart\n"
                                                  "300 WM_MOUSEMOVE 0 0x00F00140\n"
                                                  "500 WM_LBUTTONDOWN 0x0001 0x00F00140\n"
                                                  "800 WM_LBUTTONUP 0 0x00F00140\n"
                                                  "1200 WM_CLOSE 0 0\n");
    ScopedEnv scriptVariable("QUOR_INPUT_SCRIPT", script.string());

    ASSERT_TRUE(Win32_InitVideo());
    // The X server's own pointer waits outside the window, so only the script moves the mouse.
    SDL_WarpMouseGlobal(1279, 1023);
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = GameWindowProc;
    windowClass.lpszClassName = "QuorClient";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "QuorClient", "QuorClient", WS_POPUP, 0, 0, 1024, 768, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    EXPECT_EQ(GetFocus(), window);

    int originX = 0;
    int originY = 0;
    SDL_GetWindowPosition(Win32_GetSdlWindow(window), &originX, &originY);

    // The client's loop: all waiting messages, then one frame whenever the queue is empty.
    bool posted = false;
    bool sawButtonHeld = false;
    bool sawCursorMoved = false;
    int frames = 0;
    const DWORD start = timeGetTime();
    MSG msg{};
    for (;;) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!GetMessageA(&msg, nullptr, 0, 0)) {
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        ++frames;
        if (IsWindow(window)) {
            EXPECT_EQ(GetFocus(), window) << "frame " << frames;
        }
        POINT cursor{};
        GetCursorPos(&cursor);
        sawCursorMoved = sawCursorMoved || (cursor.x == originX + 320 && cursor.y == originY + 240);
        // Like the toolkit: a held button over a control posts its click notice.
        if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) && !posted) {
            sawButtonHeld = true;
            posted = PostMessageA(window, WM_UI_EVENT, 12, 3) == TRUE;
        }
        ASSERT_LT(timeGetTime() - start, 10000u) << "the script never closed the window";
        Sleep(5);
    }

    EXPECT_TRUE(sawButtonHeld);
    EXPECT_TRUE(sawCursorMoved);
    EXPECT_EQ(msg.message, WM_QUIT);
    const std::vector<Seen> expected = {{WM_MOUSEMOVE, 0, 0x00F00140},
                                        {WM_LBUTTONDOWN, MK_LBUTTON, 0x00F00140},
                                        {WM_UI_EVENT, 12, 3},
                                        {WM_LBUTTONUP, 0, 0x00F00140},
                                        {WM_CLOSE, 0, 0},
                                        {WM_DESTROY, 0, 0}};
    EXPECT_EQ(g_seen, expected);
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
