// The game window's procedure and the keyboard hook.
#include "shell/WindowProc.h"

#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/UIEventHandlers.h"
#include "interface/windows/ChatInputWindow.h"
#include "scenes/Scene.h"
#include "shell/GameInput.h"
#include "win32/Window.h"

LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        // Nothing is drawn here: every frame draws the whole screen.
        HDC const dc = GetDC(window);
        ReleaseDC(window, dc);
        break;
    }
    case WM_ACTIVATEAPP:
        // The game ends when the player switches away.
        if (wParam == 0)
            PostQuitMessage(0);
        break;
    case WM_DESTROY: PostQuitMessage(0); break;
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL: ProcessGameInput(message, wParam, lParam); break;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_IME_COMPOSITION:
    case WM_IME_NOTIFY:
        // The focused edit box first; its answer for a declined character changes nothing here.
        if (g_pUIManager != nullptr)
            g_pUIManager->ProcessIME(window, message, wParam, lParam);
        ProcessGameInput(message, wParam, lParam);
        // The character select screen has no chat log to show the candidates in.
        if (g_nCurScene != SCENE_CHARSELECT)
            ShowImeCandidates();
        if (message == WM_IME_NOTIFY && wParam == IMN_OPENCANDIDATE)
            return 1;
        break;
    case WM_IME_STARTCOMPOSITION:
        // No system composition window.
        return 1;
    case WM_UI_EVENT: return DispatchUIEvent(static_cast<int>(wParam), lParam);
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION &&
        (wParam == WM_KEYDOWN || wParam == WM_KEYUP || wParam == WM_SYSKEYDOWN || wParam == WM_SYSKEYUP)) {
        auto const* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        bool const alt = (event->flags & LLKHF_ALTDOWN) != 0;
        bool const control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        bool swallow = false;
        switch (static_cast<int>(event->vkCode)) {
        case VK_LWIN:
        case VK_RWIN: swallow = true; break;
        case VK_TAB:
        case VK_F4: swallow = alt; break;
        case VK_ESCAPE: swallow = alt || control; break;
        case VK_DELETE: swallow = alt && control; break;
        default: break;
        }
        if (swallow)
            return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
