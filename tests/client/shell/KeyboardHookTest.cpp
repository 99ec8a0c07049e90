// The keys the program keeps from the desktop.
#include <gtest/gtest.h>

#include "shell/WindowProc.h"
#include "win32/Window.h"

namespace {

// One call of the low-level keyboard hook: the hook code, the message, the virtual key, whether
// the event says Alt is down, whether Control is held, and the return expected.
struct HookCase {
    const char* name;
    int code;
    WPARAM message;
    int key;
    bool alt;
    bool control;
    LRESULT expected; // 1 swallowed, 0 passed on (no other hook is installed)
};

TEST(KeyboardHook, SwallowsTheKeysThatWouldLeaveTheGame)
{
    // Across the rows, Tab is swallowed only with Alt, Esc with Alt or with Control held, Delete
    // only with both, F4 only with Alt, and the Windows keys on both key down and key up; a hook
    // code other than HC_ACTION, or a WM_CHAR message, lets even the Windows key pass.
    const HookCase cases[] = {
        {"left Windows key", HC_ACTION, WM_KEYDOWN, VK_LWIN, false, false, 1},
        {"right Windows key up", HC_ACTION, WM_KEYUP, VK_RWIN, false, false, 1},
        {"Windows key as a system key", HC_ACTION, WM_SYSKEYDOWN, VK_LWIN, true, false, 1},
        {"Alt+Tab", HC_ACTION, WM_SYSKEYDOWN, VK_TAB, true, false, 1},
        {"Tab", HC_ACTION, WM_KEYDOWN, VK_TAB, false, false, 0},
        {"Ctrl+Tab", HC_ACTION, WM_KEYDOWN, VK_TAB, false, true, 0},
        {"Alt+Esc", HC_ACTION, WM_SYSKEYDOWN, VK_ESCAPE, true, false, 1},
        {"Ctrl+Esc", HC_ACTION, WM_KEYDOWN, VK_ESCAPE, false, true, 1},
        {"Ctrl+Esc released", HC_ACTION, WM_KEYUP, VK_ESCAPE, false, true, 1},
        {"Esc", HC_ACTION, WM_KEYDOWN, VK_ESCAPE, false, false, 0},
        {"Ctrl+Alt+Delete", HC_ACTION, WM_SYSKEYDOWN, VK_DELETE, true, true, 1},
        {"Alt+Delete", HC_ACTION, WM_SYSKEYDOWN, VK_DELETE, true, false, 0},
        {"Ctrl+Delete", HC_ACTION, WM_KEYDOWN, VK_DELETE, false, true, 0},
        {"Alt+F4", HC_ACTION, WM_SYSKEYDOWN, VK_F4, true, false, 1},
        {"F4", HC_ACTION, WM_KEYDOWN, VK_F4, false, false, 0},
        {"Alt+I", HC_ACTION, WM_SYSKEYDOWN, 'I', true, false, 0},
        {"other hook code", 3, WM_KEYDOWN, VK_LWIN, false, false, 0},
        {"not a key message", HC_ACTION, WM_CHAR, VK_LWIN, false, false, 0},
    };
    for (const HookCase& c : cases) {
        // Alt reaches the hook through the event's LLKHF_ALTDOWN flag, Control only through the
        // key state set here, so each row sets both before the call.
        Win32_SetKeyDown(VK_CONTROL, c.control);
        KBDLLHOOKSTRUCT event{};
        event.vkCode = static_cast<DWORD>(c.key);
        event.flags = c.alt ? LLKHF_ALTDOWN : 0;
        EXPECT_EQ(KeyboardHookProc(c.code, c.message, reinterpret_cast<LPARAM>(&event)), c.expected) << c.name;
    }
    // Control is let go so no later test finds it held.
    Win32_SetKeyDown(VK_CONTROL, false);
}

} // namespace
