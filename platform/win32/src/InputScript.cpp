// Test machinery: timed window messages from a script file, fed as if the user made them.
// "<ms after the window opened> <message> [<wParam> [<lParam>]]", '#' starts a comment.
#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "WindowSystem.h"
#include "win32/Clock.h"

namespace win32_detail {
namespace {

struct NamedMessage {
    std::string_view name;
    UINT id;
};

constexpr NamedMessage kMessages[] = {
    {"WM_NULL", WM_NULL},
    {"WM_CREATE", WM_CREATE},
    {"WM_DESTROY", WM_DESTROY},
    {"WM_MOVE", WM_MOVE},
    {"WM_SIZE", WM_SIZE},
    {"WM_ACTIVATE", WM_ACTIVATE},
    {"WM_SETFOCUS", WM_SETFOCUS},
    {"WM_KILLFOCUS", WM_KILLFOCUS},
    {"WM_PAINT", WM_PAINT},
    {"WM_CLOSE", WM_CLOSE},
    {"WM_QUIT", WM_QUIT},
    {"WM_ERASEBKGND", WM_ERASEBKGND},
    {"WM_SHOWWINDOW", WM_SHOWWINDOW},
    {"WM_ACTIVATEAPP", WM_ACTIVATEAPP},
    {"WM_SETCURSOR", WM_SETCURSOR},
    {"WM_KEYDOWN", WM_KEYDOWN},
    {"WM_KEYUP", WM_KEYUP},
    {"WM_CHAR", WM_CHAR},
    {"WM_SYSKEYDOWN", WM_SYSKEYDOWN},
    {"WM_SYSKEYUP", WM_SYSKEYUP},
    {"WM_SYSCHAR", WM_SYSCHAR},
    {"WM_IME_STARTCOMPOSITION", WM_IME_STARTCOMPOSITION},
    {"WM_IME_ENDCOMPOSITION", WM_IME_ENDCOMPOSITION},
    {"WM_IME_COMPOSITION", WM_IME_COMPOSITION},
    {"WM_COMMAND", WM_COMMAND},
    {"WM_TIMER", WM_TIMER},
    {"WM_MOUSEMOVE", WM_MOUSEMOVE},
    {"WM_LBUTTONDOWN", WM_LBUTTONDOWN},
    {"WM_LBUTTONUP", WM_LBUTTONUP},
    {"WM_LBUTTONDBLCLK", WM_LBUTTONDBLCLK},
    {"WM_RBUTTONDOWN", WM_RBUTTONDOWN},
    {"WM_RBUTTONUP", WM_RBUTTONUP},
    {"WM_RBUTTONDBLCLK", WM_RBUTTONDBLCLK},
    {"WM_MBUTTONDOWN", WM_MBUTTONDOWN},
    {"WM_MBUTTONUP", WM_MBUTTONUP},
    {"WM_MOUSEWHEEL", WM_MOUSEWHEEL},
    {"WM_IME_NOTIFY", WM_IME_NOTIFY},
    {"WM_USER", WM_USER},
    {"WM_APP", WM_APP},
    {"WM_UI_EVENT", WM_UI_EVENT},
};

// Decimal (with an optional '-') or 0x hex; the whole token must be the number.
bool parseNumber(std::string_view token, long long& value)
{
    int base = 10;
    bool negative = false;
    if (token.starts_with('-')) {
        negative = true;
        token.remove_prefix(1);
    }
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        base = 16;
        token.remove_prefix(2);
    }
    unsigned long long magnitude = 0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), magnitude, base);
    if (token.empty() || error != std::errc() || end != token.data() + token.size() || magnitude > 0xFFFFFFFFFFFFull) {
        return false;
    }
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}

bool parseMessage(std::string_view token, UINT& message)
{
    for (const NamedMessage& m : kMessages) {
        if (m.name == token) {
            message = m.id;
            return true;
        }
    }
    long long value = 0;
    if (!parseNumber(token, value) || value < 0 || value > 0xFFFFFFFFll) {
        return false;
    }
    message = static_cast<UINT>(value);
    return true;
}

bool isMouseMessage(UINT message)
{
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP;
}

void deliver(HWND window, const ScriptEvent& event)
{
    const UINT m = event.message;
    if (isMouseMessage(m)) {
        POINT p{GET_X_LPARAM(event.lParam), GET_Y_LPARAM(event.lParam)};
        ClientToScreen(window, &p);
        SetCursorScreenPos(p.x, p.y);
        switch (m) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP: SetKey(VK_LBUTTON, m != WM_LBUTTONUP); break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_RBUTTONUP: SetKey(VK_RBUTTON, m != WM_RBUTTONUP); break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: SetKey(VK_MBUTTON, m == WM_MBUTTONDOWN); break;
        default: break;
        }
        EnqueueInput(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(1, static_cast<WORD>(m)));
        EnqueueInput(window, m, event.wParam, event.lParam);
        return;
    }
    if (m == WM_MOUSEWHEEL) {
        SetCursorScreenPos(GET_X_LPARAM(event.lParam), GET_Y_LPARAM(event.lParam));
        EnqueueInput(window, m, event.wParam, event.lParam);
        return;
    }
    if (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP) {
        const auto bits = static_cast<std::uintptr_t>(event.lParam);
        DeliverKey(window, m, static_cast<int>(event.wParam & 0xFF), static_cast<BYTE>((bits >> 16) & 0xFF),
                   ((bits >> 24) & 1u) != 0, event.lParam);
        return;
    }
    EnqueueInput(window, m, event.wParam, event.lParam);
}

} // namespace

std::vector<ScriptEvent> ParseInputScript(std::istream& in, const std::string& origin)
{
    std::vector<ScriptEvent> events;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream fields(line);
        std::vector<std::string> tokens;
        for (std::string token; fields >> token;) {
            tokens.push_back(token);
        }
        if (tokens.empty()) {
            continue;
        }
        ScriptEvent event;
        long long at = 0;
        long long wParam = 0;
        long long lParam = 0;
        const bool ok = tokens.size() >= 2 && tokens.size() <= 4 && parseNumber(tokens[0], at) && at >= 0 &&
                        at <= 0xFFFFFFFFll && parseMessage(tokens[1], event.message) &&
                        (tokens.size() < 3 || parseNumber(tokens[2], wParam)) &&
                        (tokens.size() < 4 || parseNumber(tokens[3], lParam));
        if (!ok) {
            std::fprintf(stderr, "%s:%d: input script line skipped: %s\n", origin.c_str(), number, line.c_str());
            continue;
        }
        event.at = static_cast<DWORD>(at);
        event.wParam = static_cast<WPARAM>(wParam);
        event.lParam = static_cast<LPARAM>(lParam);
        events.push_back(event);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; });
    return events;
}

void StartInputScript(HWND window)
{
    {
        State& state = GetState();
        std::lock_guard lock(state.mutex);
        if (state.scriptStarted) {
            return; // once per process: a later window does not replay it
        }
    }
    const char* path = std::getenv("QUOR_INPUT_SCRIPT");
    if (path && *path && !Win32_LoadInputScript(path, window)) {
        std::fprintf(stderr, "input script %s cannot be read\n", path);
    }
}

void FeedInputScript()
{
    State& state = GetState();
    for (;;) {
        ScriptEvent event;
        HWND window = nullptr;
        {
            std::lock_guard lock(state.mutex);
            if (!state.scriptStarted || state.scriptNext >= state.script.size()) {
                return;
            }
            // Unsigned difference: correct across the 32-bit clock's wrap.
            const DWORD elapsed = timeGetTime() - state.scriptStart;
            if (elapsed < state.script[state.scriptNext].at) {
                return;
            }
            event = state.script[state.scriptNext++];
            window = state.scriptWindow;
        }
        if (IsWindow(window)) {
            deliver(window, event);
        }
    }
}

} // namespace win32_detail

using namespace win32_detail;

bool Win32_LoadInputScript(const char* path, HWND window)
{
    std::ifstream in(path ? path : "");
    if (!in) {
        return false;
    }
    std::vector<ScriptEvent> events = ParseInputScript(in, path);
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.script = std::move(events);
    state.scriptNext = 0;
    state.scriptStart = timeGetTime();
    state.scriptWindow = window;
    state.scriptStarted = true;
    return true;
}
