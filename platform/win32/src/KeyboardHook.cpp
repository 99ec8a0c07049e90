// The keyboard hook's nearest equivalent on Linux: a desktop-wide hook cannot exist, so the
// hook sees this program's key events before they become messages (a swallowed key never
// reaches the queue or the key state), and while a hook is installed our windows grab the
// keyboard whenever they are active, so the desktop's shortcuts (Alt+Tab, the Windows key)
// reach the hook instead of the desktop.
#include <SDL.h>

#include "WindowSystem.h"
#include "win32/Clock.h"

namespace win32_detail {
namespace {

// The chain being run on this thread, so CallNextHookEx knows what comes next.
struct ChainRun {
    const std::vector<HookRecord>* chain = nullptr;
    std::size_t position = 0;
};
thread_local ChainRun t_run;

LRESULT callAt(std::size_t index, int code, WPARAM wParam, LPARAM lParam)
{
    if (!t_run.chain || index >= t_run.chain->size()) {
        return 0;
    }
    const std::size_t saved = t_run.position;
    t_run.position = index;
    const LRESULT result = (*t_run.chain)[index].proc(code, wParam, lParam);
    t_run.position = saved;
    return result;
}

void grabKeyboard(bool grab)
{
    if (!IsVideoThread()) {
        return;
    }
    ForEachSdlWindow([grab](SDL_Window* window) { SDL_SetWindowKeyboardGrab(window, grab ? SDL_TRUE : SDL_FALSE); });
}

} // namespace

bool KeyboardHookInstalled()
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    return !state.hooks.empty();
}

bool KeyboardHookSwallows(UINT message, const KBDLLHOOKSTRUCT& event)
{
    std::vector<HookRecord> chain;
    {
        State& state = GetState();
        std::lock_guard lock(state.mutex);
        chain = state.hooks;
    }
    if (chain.empty()) {
        return false;
    }
    const ChainRun outer = t_run;
    t_run = ChainRun{&chain, 0};
    KBDLLHOOKSTRUCT copy = event;
    const LRESULT result = callAt(0, HC_ACTION, message, reinterpret_cast<LPARAM>(&copy));
    t_run = outer;
    return result != 0;
}

void DeliverKey(HWND window, UINT message, int virtualKey, BYTE scanCode, bool extended, LPARAM lParam)
{
    const int key = LeftKey(virtualKey);
    const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
    const bool alt = (static_cast<std::uintptr_t>(lParam) & (1u << 29)) != 0 || IsKeyDown(VK_MENU) ||
                     (!up && GenericKey(key) == VK_MENU);
    KBDLLHOOKSTRUCT event{};
    event.vkCode = static_cast<DWORD>(key);
    event.scanCode = scanCode;
    event.flags = (extended ? LLKHF_EXTENDED : 0) | (alt ? LLKHF_ALTDOWN : 0) | (up ? LLKHF_UP : 0);
    event.time = timeGetTime();
    if (KeyboardHookSwallows(message, event)) {
        return;
    }
    SetKey(key, !up);
    EnqueueInput(window, message, static_cast<WPARAM>(GenericKey(key)), lParam);
}

} // namespace win32_detail

using namespace win32_detail;

HHOOK SetWindowsHookExA(int hookType, HOOKPROC proc, HINSTANCE, DWORD)
{
    if (hookType != WH_KEYBOARD_LL || !proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HHOOK handle = nullptr;
    {
        State& state = GetState();
        std::lock_guard lock(state.mutex);
        state.nextHookId += 4;
        handle = reinterpret_cast<HHOOK>(state.nextHookId);
        state.hooks.insert(state.hooks.begin(), HookRecord{handle, proc});
    }
    grabKeyboard(true);
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    bool last = false;
    {
        State& state = GetState();
        std::lock_guard lock(state.mutex);
        const auto removed = std::erase_if(state.hooks, [hook](const HookRecord& h) { return h.handle == hook; });
        if (removed == 0) {
            return FALSE;
        }
        last = state.hooks.empty();
    }
    if (last) {
        grabKeyboard(false);
    }
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam)
{
    return callAt(t_run.position + 1, code, wParam, lParam);
}
