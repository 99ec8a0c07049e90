/*
 * Registers a plain window class after Win32_InitVideo, creates and shows a popup window, and
 * pumps messages until that window has the focus. It then checks that the SDL window behind the
 * handle maps back to the same handle.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "win32/SdlBridge.h"
#include "win32/Window.h"

namespace {

LRESULT SmokeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(WindowSmoke, CreatesAndShows) {
    ASSERT_TRUE(Win32_InitVideo());
    WNDCLASSA wc{};
    wc.lpfnWndProc = SmokeProc;
    wc.lpszClassName = "Smoke";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND w = CreateWindowExA(0, "Smoke", "Smoke", WS_POPUP, 0, 0, 1024, 768, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    ShowWindow(w, SW_SHOW);
    MSG msg;
    // Focus can arrive only while queued messages are dispatched; this waits at most 50 rounds of
    // 10 ms, about half a second.
    for (int i = 0; i < 50 && GetFocus() != w; ++i) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        SDL_Delay(10);
    }
    EXPECT_EQ(GetFocus(), w);
    EXPECT_EQ(Win32_FromSdlWindow(Win32_GetSdlWindow(w)), w);
    EXPECT_TRUE(DestroyWindow(w));
}

}  // namespace
