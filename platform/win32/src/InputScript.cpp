// Test machinery: window messages, box answers, captures and waits from a script file that
// the test may still be writing, fed as if the user made them.
#include "win32/InputScript.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>

#include "WindowSystem.h"
#include "win32/Clock.h"
#include "win32/MessageBox.h"

namespace win32_detail {
namespace {

// A loop that blocks when idle still looks at an open script this often.
constexpr DWORD kScriptPollMs = 20;

// Pairs a script token with the message id it stands for; parseMessage compares whole tokens, so
// names are case-sensitive and must match exactly.
struct NamedMessage {
    std::string_view name;
    UINT id;
};

// Names a script may write instead of a number; a message missing here can still be given as a
// decimal or 0x hex id.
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
    // A leading '-' is taken off first, so "-0x10" gives -16, while "0x-10", "+5" and "--5" are
    // all rejected because from_chars reads no sign into an unsigned value.
    int base = 10;
    bool negative = false;
    if (token.starts_with('-')) {
        negative = true;
        token.remove_prefix(1);
    }
    // Only a prefix followed by at least one digit switches to hex; a bare "0x" stays decimal,
    // parses just the "0" and then fails the whole-token check.
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        base = 16;
        token.remove_prefix(2);
    }
    unsigned long long magnitude = 0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), magnitude, base);
    // Magnitudes above 48 bits are refused, which keeps the negation below within range of long
    // long.
    if (token.empty() || error != std::errc() || end != token.data() + token.size() || magnitude > 0xFFFFFFFFFFFFull) {
        return false;
    }
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}

bool parseMessage(std::string_view token, UINT& message)
{
    // Names are tried before numbers, so any entry in kMessages takes precedence over numeric
    // parsing.
    for (const NamedMessage& m : kMessages) {
        if (m.name == token) {
            message = m.id;
            return true;
        }
    }
    long long value = 0;
    // Negative ids and anything above 32 bits are rejected, so the cast to UINT never truncates.
    if (!parseNumber(token, value) || value < 0 || value > 0xFFFFFFFFll) {
        return false;
    }
    message = static_cast<UINT>(value);
    return true;
}

bool parseAnswer(std::string_view token, int& answer)
{
    // Only these four answers have names; any other id must be a number from 0 to 0x7FFFFFFF.
    constexpr std::pair<std::string_view, int> kNames[] = {
        {"IDOK", IDOK}, {"IDCANCEL", IDCANCEL}, {"IDYES", IDYES}, {"IDNO", IDNO}};
    for (const auto& [name, id] : kNames) {
        if (token == name) {
            answer = id;
            return true;
        }
    }
    long long value = 0;
    if (!parseNumber(token, value) || value < 0 || value > 0x7FFFFFFF) {
        return false;
    }
    answer = static_cast<int>(value);
    return true;
}

bool parseTime(std::string_view token, bool& relative, DWORD& ms)
{
    // A '+' marks a time counted from the previous line, for example "+250"; without it the time
    // counts from the script's base.
    relative = token.starts_with('+');
    if (relative) {
        token.remove_prefix(1);
    }
    long long value = 0;
    // Negative times are refused outright, and parseNumber would reject "+-5" anyway because the
    // '+' has already been removed.
    if (token.starts_with('-') || !parseNumber(token, value) || value > 0x7FFFFFFFll) {
        return false;
    }
    ms = static_cast<DWORD>(value);
    return true;
}

// argumentCount is checked when a wait line is parsed; test and describe are copied out and called
// later without any lock held.
struct ConditionEntry {
    int argumentCount = 0;
    InputScriptCondition test;
    InputScriptDescribe describe;
};

// Everything of the script, apart from the window layer's State: it is read and run on the
// queue's thread, but answers are taken wherever a message box is shown.
struct Script {
    // Guards every field below; it is held while file data is read and parsed, and released before
    // any line runs.
    std::mutex mutex;
    int fd = -1;
    std::string origin;
    std::unique_ptr<InputScriptParser> parser;
    // Parsed lines that have not run yet, in file order; a wait line stays at the front until it
    // holds or times out.
    std::deque<InputScriptLine> lines;
    bool started = false;
    DWORD base = 0; // the first window's creation, or the last satisfied wait
    DWORD lastRan = 0; // when the previous line ran
    bool anyRan = false;
    // waiting and waitSince measure a wait's time-out from the first time FeedInputScript sees
    // that wait at the front, not from when the line was read.
    bool waiting = false;
    DWORD waitSince = 0;
    HWND window = nullptr;
    // Answers queued by answer lines and taken in FIFO order by TakeScriptAnswer.
    std::deque<int> answers;
    InputScriptCapture capture;
    std::function<HWND()> target;

    // closeLocked leaves origin, base, capture and target untouched, so handlers set earlier
    // survive a reopen.
    ~Script() { closeLocked(); }
    void closeLocked()
    {
        if (fd >= 0) {
            close(fd);
        }
        fd = -1;
        parser.reset();
        lines.clear();
        answers.clear();
        started = false;
        anyRan = false;
        waiting = false;
        window = nullptr;
    }
};

Script& script()
{
    // A function-local static is built on first use, which lets the start-up object below use it
    // safely during static initialisation.
    static Script instance;
    return instance;
}

struct ActionEntry {
    int argumentCount = 0;
    InputScriptAction run;
};

// Apart from the script's lock: lines are parsed while it is held.
struct Conditions {
    // Lock order is always the script's lock first and this one second, as in FeedInputScript and
    // parseLine; code holding only this lock never takes the script's lock.
    std::mutex mutex;
    std::map<std::string, ConditionEntry> entries;
    std::map<std::string, ActionEntry> actions;
};

Conditions& conditions()
{
    static Conditions instance;
    return instance;
}

bool openLocked(Script& s, const char* path)
{
    // A null path or a failed open returns false and leaves the script that is currently open
    // running.
    const int fd = path ? open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) {
        return false;
    }
    // Success replaces everything from the previous script, including its unread lines and queued
    // answers, and leaves the new one not yet started.
    s.closeLocked();
    s.fd = fd;
    s.origin = path;
    s.parser = std::make_unique<InputScriptParser>(path);
    return true;
}

// Opened before main runs, before any thread exists; the variable goes so that a program we
// start (the client the launcher starts) never replays it.
struct OpenAtStartUp {
    OpenAtStartUp()
    {
        const char* path = std::getenv("QUOR_INPUT_SCRIPT");
        if (!path || !*path) {
            return;
        }
        // getenv's string may not survive unsetenv, so the path is copied before the variable is
        // removed.
        const std::string copy = path;
        unsetenv("QUOR_INPUT_SCRIPT");
        Script& s = script();
        std::lock_guard lock(s.mutex);
        if (!openLocked(s, copy.c_str())) {
            std::fprintf(stderr, "input script %s cannot be read\n", copy.c_str());
        }
    }
};
// Its constructor runs during static initialisation of this file, before main.
const OpenAtStartUp g_openAtStartUp;

void readAppended(Script& s, DWORD now)
{
    if (s.fd < 0 || !s.parser) {
        return;
    }
    char buffer[4096];
    // Lines are gathered first and appended in one step; a line the writer has not finished stays
    // inside the parser until its newline arrives.
    std::vector<InputScriptLine> parsed;
    for (;;) {
        const ssize_t n = read(s.fd, buffer, sizeof buffer);
        if (n <= 0) {
            break; // end of what was written so far (a regular file never blocks)
        }
        // Every line parsed in this pass gets the same readAt, which dueTime uses for relative
        // lines.
        s.parser->Append(std::string_view(buffer, static_cast<std::size_t>(n)), now, parsed);
    }
    for (InputScriptLine& line : parsed) {
        s.lines.push_back(std::move(line));
    }
}

DWORD dueTime(const Script& s, const InputScriptLine& line)
{
    // Absolute times count from base, which is the script's start or the end of the last satisfied
    // wait.
    if (!line.relative) {
        return s.base + line.ms;
    }
    // Relative lines count from whichever is later: the time the line was read or the time the
    // previous line ran. With base 1000 and a "+200" read at 1500 before anything has run, the
    // line is due at 1700; if the previous line ran at 1800 instead, it is due at 2000.
    const DWORD after = s.anyRan ? s.lastRan : s.base;
    // Unsigned differences: correct across the 32-bit clock's wrap.
    const DWORD from = static_cast<std::int32_t>(line.readAt - after) > 0 ? line.readAt : after;
    return from + line.ms;
}

bool isMouseMessage(UINT message)
{
    // Covers mouse moves and left, right and middle button messages; the wheel lies outside this
    // range and is handled separately below.
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP;
}

void deliver(HWND window, const InputScriptLine& event)
{
    const UINT m = event.message;
    if (isMouseMessage(m)) {
        // The script gives client coordinates, which are turned into a screen cursor position so
        // later position queries agree with the message.
        POINT p{GET_X_LPARAM(event.lParam), GET_Y_LPARAM(event.lParam)};
        ClientToScreen(window, &p);
        SetCursorScreenPos(p.x, p.y);
        switch (m) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        // A double click counts as a press, so the button stays down until the matching up message
        // arrives.
        case WM_LBUTTONUP: SetKey(VK_LBUTTON, m != WM_LBUTTONUP); break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_RBUTTONUP: SetKey(VK_RBUTTON, m != WM_RBUTTONUP); break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: SetKey(VK_MBUTTON, m == WM_MBUTTONDOWN); break;
        default: break;
        }
        // Each mouse message is preceded by a cursor message carrying hit-test 1 (HTCLIENT) and
        // the mouse message id.
        EnqueueInput(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(1, static_cast<WORD>(m)));
        EnqueueInput(window, m, event.wParam, event.lParam);
        return;
    }
    if (m == WM_MOUSEWHEEL) {
        // The wheel's lParam is used directly as the screen position, with no client-to-screen
        // conversion.
        SetCursorScreenPos(GET_X_LPARAM(event.lParam), GET_Y_LPARAM(event.lParam));
        EnqueueInput(window, m, event.wParam, event.lParam);
        return;
    }
    if (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP) {
        // The key goes through DeliverKey with the low byte of wParam as the virtual key, bits
        // 16–23 of lParam as the scan code and bit 24 as the extended flag; for example, lParam
        // 0x011D0001 gives scan code 0x1D with the extended flag set.
        const auto bits = static_cast<std::uintptr_t>(event.lParam);
        DeliverKey(window, m, static_cast<int>(event.wParam & 0xFF), static_cast<BYTE>((bits >> 16) & 0xFF),
                   ((bits >> 24) & 1u) != 0, event.lParam);
        return;
    }
    EnqueueInput(window, m, event.wParam, event.lParam);
}

// Hands the line's text to the conversion of SDL's own text events, observers first.
void typeText(HWND window, const InputScriptLine& line)
{
    // When the window has no SDL window the events carry window id 0.
    SDL_Window* sdl = Win32_GetSdlWindow(window);
    const Uint32 windowId = sdl != nullptr ? SDL_GetWindowID(sdl) : 0;
    for (const std::string& piece : line.textEvents) {
        // The event is zeroed so the bytes after the copied piece terminate the text; parseLine
        // keeps each piece within kInputScriptTextEventBytes.
        SDL_Event event{};
        if (line.editing) {
            event.edit.type = SDL_TEXTEDITING;
            event.edit.timestamp = SDL_GetTicks();
            event.edit.windowID = windowId;
            std::memcpy(event.edit.text, piece.data(), piece.size());
        } else {
            event.text.type = SDL_TEXTINPUT;
            event.text.timestamp = SDL_GetTicks();
            event.text.windowID = windowId;
            std::memcpy(event.text.text, piece.data(), piece.size());
        }
        ConvertSdlEvent(event);
    }
}

// Splits UTF-8 into pieces of at most `limit` bytes that never cut a character.
std::vector<std::string> splitUtf8(std::string_view text, std::size_t limit)
{
    std::vector<std::string> pieces;
    while (!text.empty()) {
        // Example: with a limit of 31, if byte 31 continues a character that starts at byte 30,
        // the piece ends at 30 and the next piece begins with that whole character.
        std::size_t cut = std::min(limit, text.size());
        if (cut < text.size()) {
            // Back up over continuation bytes so the next piece starts a character.
            std::size_t back = cut;
            while (back > 0 && (static_cast<unsigned char>(text[back]) & 0xC0) == 0x80) {
                --back;
            }
            // If every byte back to the start is a continuation byte, the cut stays at the limit
            // so the loop still moves forward.
            cut = back > 0 ? back : cut;
        }
        pieces.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
    }
    return pieces;
}

// "<time> TEXTEDITING <text>" or "<time> TEXTINPUT <text>": recognised before '#' starts a
// comment, since the text is taken as written. False when the line is not of this form.
bool splitTextLine(const std::string& text, std::string_view& time, std::string_view& keyword, std::string_view& typed)
{
    std::string_view rest(text);
    // Needs a time token followed by a blank; a line with only one token is not a text line.
    const std::size_t timeStart = rest.find_first_not_of(" \t");
    if (timeStart == std::string_view::npos) {
        return false;
    }
    rest.remove_prefix(timeStart);
    const std::size_t timeEnd = rest.find_first_of(" \t");
    if (timeEnd == std::string_view::npos) {
        return false;
    }
    time = rest.substr(0, timeEnd);
    rest.remove_prefix(timeEnd);
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    for (std::string_view name : {std::string_view("TEXTEDITING"), std::string_view("TEXTINPUT")}) {
        // The keyword must be followed by a space or the end of the line; a tab after it makes the
        // line fall through to ordinary parsing.
        if (rest.starts_with(name) && (rest.size() == name.size() || rest[name.size()] == ' ')) {
            keyword = name;
            rest.remove_prefix(name.size());
            if (!rest.empty()) {
                rest.remove_prefix(1); // the one blank after the keyword
            }
            // Everything after that single space is kept as typed, including further spaces and
            // '#', so "+50 TEXTINPUT  a # b" types " a # b".
            typed = rest;
            return true;
        }
    }
    return false;
}

void runLine(const InputScriptLine& line, HWND window, const InputScriptCapture& capture)
{
    switch (line.kind) {
    case InputScriptLine::Kind::Text:
        // Text and message lines are dropped without notice if the window has gone.
        if (IsWindow(window)) {
            typeText(window, line);
        }
        break;
    case InputScriptLine::Kind::Message:
        if (IsWindow(window)) {
            deliver(window, line);
        }
        break;
    case InputScriptLine::Kind::Answer: {
        Script& s = script();
        std::lock_guard lock(s.mutex);
        // This is called with the script's lock released, so taking it here cannot deadlock.
        s.answers.push_back(line.answer);
        break;
    }
    case InputScriptLine::Kind::Capture:
        // The path was built at parse time; without a handler the line is only reported.
        if (capture) {
            capture(line.capturePath);
        } else {
            std::fprintf(stderr, "input script: nothing to capture: %s\n", line.text.c_str());
        }
        break;
    case InputScriptLine::Kind::Action: {
        InputScriptAction run;
        {
            Conditions& c = conditions();
            std::lock_guard lock(c.mutex);
            // The action is looked up again when it runs, so one registered after parsing replaces
            // it, and if none is found the line does nothing.
            if (auto it = c.actions.find(line.condition); it != c.actions.end())
                run = it->second.run;
        }
        // Without the lock: the action may touch devices that call back.
        if (run)
            run(line.arguments);
        break;
    }
    // Wait lines are handled entirely in FeedInputScript and never reach this call.
    case InputScriptLine::Kind::Wait: break;
    }
}

} // namespace

void StartInputScript(HWND window)
{
    Script& s = script();
    std::lock_guard lock(s.mutex);
    // With no script open this returns without starting anything, so a window created after a
    // later open can still start the script.
    if (s.started || s.fd < 0) {
        return; // once per process: a later window does not restart it
    }
    s.started = true;
    // Absolute times in the script are counted from this moment.
    s.base = timeGetTime();
    s.window = window;
}

void FeedInputScript()
{
    Script& s = script();
    // Runs every line that is due in a single call; it stops at the first line not yet due, at an
    // unmet wait, or when the queue is empty.
    for (;;) {
        InputScriptLine line;
        HWND window = nullptr;
        InputScriptCapture capture;
        InputScriptCondition condition;
        InputScriptDescribe describe;
        std::function<HWND()> target;
        const DWORD now = timeGetTime();
        {
            std::lock_guard lock(s.mutex);
            // Picks up whatever the writer has appended since the last call, so a script can grow
            // while it runs.
            readAppended(s, now);
            if (!s.started || s.lines.empty()) {
                return;
            }
            InputScriptLine& front = s.lines.front();
            if (front.kind == InputScriptLine::Kind::Wait) {
                // The time-out clock starts on the first look at this wait and is not reset by
                // later polls.
                if (!s.waiting) {
                    s.waiting = true;
                    s.waitSince = now;
                }
                {
                    Conditions& c = conditions();
                    std::lock_guard conditionLock(c.mutex);
                    // If the condition is not registered, condition stays empty, the wait never
                    // holds and it ends by timing out.
                    auto it = c.entries.find(front.condition);
                    if (it != c.entries.end()) {
                        condition = it->second.test;
                        describe = it->second.describe;
                    }
                }
                // The wait is copied and left at the front; it is removed only after the test
                // succeeds.
                line = front;
            } else {
                // The signed difference keeps the comparison correct when the millisecond clock
                // wraps.
                if (static_cast<std::int32_t>(now - dueTime(s, front)) < 0) {
                    return;
                }
                line = std::move(front);
                s.lines.pop_front();
                s.lastRan = now;
                s.anyRan = true;
            }
            // Callbacks are copied under the lock so they can be called after it is released.
            window = s.window;
            capture = s.capture;
            target = s.target;
        }
        if (line.kind == InputScriptLine::Kind::Wait) {
            // The condition runs without the lock: it may look at windows and controls.
            const bool holds = condition && condition(line.arguments);
            {
                std::lock_guard lock(s.mutex);
                // The line number identifies the wait; if the script was closed or replaced while
                // the condition ran, nothing more happens.
                if (s.lines.empty() || s.lines.front().number != line.number) {
                    return; // closed meanwhile
                }
                if (holds) {
                    s.lines.pop_front();
                    s.waiting = false;
                    // Resetting base makes absolute times after a wait count from the moment it
                    // was satisfied.
                    s.base = now;
                    s.lastRan = now;
                    s.anyRan = true;
                    continue;
                }
                // The elapsed time uses unsigned subtraction, so it survives a clock wrap; a
                // time-out of 0 fails on the very first unmet check.
                if (now - s.waitSince < line.timeoutMs) {
                    return;
                }
                // A time-out drops every remaining line, so nothing after the failed wait runs.
                s.lines.clear();
                s.waiting = false;
            }
            // A failed run names what the condition saw instead of what it waited for.
            const std::string seen = describe ? describe(line.arguments) : std::string();
            std::fprintf(stderr, "input script: timed out: %s%s%s\n", line.text.c_str(), seen.empty() ? "" : ": saw ",
                         seen.c_str());
            std::fflush(stderr);
            // The quit message goes to the target window if it is alive, otherwise to the starting
            // window, otherwise to a null window.
            HWND quitTarget = target ? target() : nullptr;
            if (!IsWindow(quitTarget)) {
                quitTarget = window;
            }
            // The program ends the way it ends on its own: through its quit message.
            PostMessageA(IsWindow(quitTarget) ? quitTarget : nullptr, WM_QUIT, 0, 0);
            return;
        }
        // The target callback can redirect each line to a different live window; if the window it
        // returns is dead, the starting window is used.
        if (target) {
            if (HWND chosen = target(); IsWindow(chosen)) {
                window = chosen;
            }
        }
        runLine(line, window, capture);
    }
}

DWORD InputScriptWaitBound()
{
    Script& s = script();
    std::lock_guard lock(s.mutex);
    if (s.fd < 0) {
        return INFINITE;
    }
    // When a script is open, its file is polled at least every 20 ms, which includes the time
    // spent waiting on wait lines.
    DWORD bound = kScriptPollMs;
    if (s.started && !s.lines.empty() && s.lines.front().kind != InputScriptLine::Kind::Wait) {
        const DWORD now = timeGetTime();
        const auto left = static_cast<std::int32_t>(dueTime(s, s.lines.front()) - now);
        // Example: a line due in 7 ms gives a bound of 7, and an overdue line gives 0, so the loop
        // wakes at once.
        bound = left <= 0 ? 0 : std::min<DWORD>(bound, static_cast<DWORD>(left));
    }
    return bound;
}

std::optional<int> TakeScriptAnswer()
{
    Script& s = script();
    std::lock_guard lock(s.mutex);
    // nullopt means no answer line has run yet, so the caller handles the box without a scripted
    // answer.
    if (s.answers.empty()) {
        return std::nullopt;
    }
    const int answer = s.answers.front();
    s.answers.pop_front();
    return answer;
}

} // namespace win32_detail

using namespace win32_detail;

void InputScriptParser::Append(std::string_view bytes, DWORD now, std::vector<InputScriptLine>& out)
{
    // Bytes after the last newline are kept in partial_ until a later call supplies the rest of
    // the line.
    partial_.append(bytes);
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = partial_.find('\n', begin);
        if (end == std::string::npos) {
            break;
        }
        std::string text = partial_.substr(begin, end - begin);
        begin = end + 1;
        // Every line is counted, including blank, comment and skipped ones, so reported numbers
        // match lines in the file.
        ++number_;
        // Strips the carriage return so files with CRLF line endings parse the same way.
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        InputScriptLine line;
        if (parseLine(text, now, line)) {
            out.push_back(std::move(line));
        }
    }
    partial_.erase(0, begin);
}

bool InputScriptParser::parseLine(const std::string& text, DWORD now, InputScriptLine& line) const
{
    auto malformedText = [&](const char* why) {
        std::fprintf(stderr, "%s:%d: input script line skipped (%s): %s\n", origin_.c_str(), number_, why,
                     text.c_str());
        return false;
    };
    // Text lines are checked before '#' is stripped so that a '#' inside the typed text is kept.
    if (std::string_view time, keyword, typed; splitTextLine(text, time, keyword, typed)) {
        line.number = number_;
        line.text = text;
        line.readAt = now;
        line.kind = InputScriptLine::Kind::Text;
        line.editing = keyword == "TEXTEDITING";
        if (!parseTime(time, line.relative, line.ms)) {
            return malformedText("time");
        }
        if (line.editing) {
            // Editing text goes out as a single event and cannot be split, so text longer than one
            // event's limit is refused.
            if (typed.size() > kInputScriptTextEventBytes) {
                return malformedText("TEXTEDITING text longer than 31 bytes");
            }
            line.textEvents.emplace_back(typed);
        } else {
            if (typed.empty()) {
                return malformedText("TEXTINPUT without text");
            }
            // Input text is split into as many events as needed, each within the limit and never
            // cutting a UTF-8 character.
            line.textEvents = splitUtf8(typed, kInputScriptTextEventBytes);
        }
        return true;
    }
    // For every other line, '#' starts a comment, and lines that are blank after this produce
    // nothing and no error.
    std::string content = text;
    if (auto hash = content.find('#'); hash != std::string::npos) {
        content.erase(hash);
    }
    std::istringstream fields(content);
    std::vector<std::string> tokens;
    for (std::string token; fields >> token;) {
        tokens.push_back(token);
    }
    if (tokens.empty()) {
        return false;
    }
    line.number = number_;
    line.text = text;
    line.readAt = now;
    auto malformed = [&](const char* why) {
        std::fprintf(stderr, "%s:%d: input script line skipped (%s): %s\n", origin_.c_str(), number_, why,
                     text.c_str());
        return false;
    };

    // Wait lines have no time field. Their token count must be the condition's argument count plus
    // three, so a one-argument condition is written as "wait <name> <argument> 5000".
    if (tokens[0] == "wait") {
        line.kind = InputScriptLine::Kind::Wait;
        int argumentCount = -1;
        if (tokens.size() >= 2) {
            Conditions& c = conditions();
            std::lock_guard lock(c.mutex);
            if (auto it = c.entries.find(tokens[1]); it != c.entries.end()) {
                argumentCount = it->second.argumentCount;
            }
        }
        if (argumentCount < 0) {
            return malformed("unknown condition");
        }
        long long timeout = 0;
        // The last token is always the time-out; the tokens between the name and it become the
        // arguments.
        if (tokens.size() != static_cast<std::size_t>(argumentCount) + 3 || !parseNumber(tokens.back(), timeout) ||
            timeout < 0 || timeout > 0x7FFFFFFF) {
            return malformed("wait <condition> <arguments> <time-out ms>");
        }
        line.condition = tokens[1];
        line.arguments.assign(tokens.begin() + 2, tokens.end() - 1);
        line.timeoutMs = static_cast<DWORD>(timeout);
        return true;
    }

    // Every other line needs a time followed by a keyword.
    if (tokens.size() < 2 || !parseTime(tokens[0], line.relative, line.ms)) {
        return malformed("time");
    }
    if (tokens[1] == "answer") {
        line.kind = InputScriptLine::Kind::Answer;
        if (tokens.size() != 3 || !parseAnswer(tokens[2], line.answer)) {
            return malformed("answer <IDOK|IDCANCEL|IDYES|IDNO|number>");
        }
        return true;
    }
    if (tokens[1] == "capture") {
        line.kind = InputScriptLine::Kind::Capture;
        // A name containing '/' is refused, which keeps the file directly inside QUOR_CAPTURE_DIR.
        if (tokens.size() != 3 || tokens[2].find('/') != std::string::npos) {
            return malformed("capture <name>");
        }
        // The folder is read when the line is parsed, so it must be set before the line is
        // written.
        const char* folder = std::getenv("QUOR_CAPTURE_DIR");
        if (!folder || !*folder) {
            return malformed("QUOR_CAPTURE_DIR is not set");
        }
        line.capturePath = std::string(folder) + "/" + tokens[2] + ".png";
        return true;
    }
    // A registered action is only considered when the token is neither a known message name nor a
    // number.
    if (UINT message = 0; !parseMessage(tokens[1], message)) {
        int argumentCount = -1;
        {
            Conditions& c = conditions();
            std::lock_guard lock(c.mutex);
            if (auto it = c.actions.find(tokens[1]); it != c.actions.end())
                argumentCount = it->second.argumentCount;
        }
        // An action takes exactly its registered number of arguments after its name; an unknown
        // keyword falls through and is rejected as a message.
        if (argumentCount >= 0) {
            if (tokens.size() != static_cast<std::size_t>(argumentCount) + 2)
                return malformed("<action> <arguments>");
            line.kind = InputScriptLine::Kind::Action;
            line.condition = tokens[1];
            line.arguments.assign(tokens.begin() + 2, tokens.end());
            return true;
        }
    }
    long long wParam = 0;
    long long lParam = 0;
    // wParam and lParam default to 0 when omitted. For example, "100 WM_LBUTTONDOWN 1 0x00140010"
    // clicks at client x 16, y 20.
    const bool ok = tokens.size() <= 4 && parseMessage(tokens[1], line.message) &&
                    (tokens.size() < 3 || parseNumber(tokens[2], wParam)) &&
                    (tokens.size() < 4 || parseNumber(tokens[3], lParam));
    if (!ok) {
        return malformed("message");
    }
    line.kind = InputScriptLine::Kind::Message;
    // Negative numbers are allowed and cast directly, so "-1" gives all bits set.
    line.wParam = static_cast<WPARAM>(wParam);
    line.lParam = static_cast<LPARAM>(lParam);
    return true;
}

bool Win32_OpenInputScript(const char* path)
{
    Script& s = script();
    std::lock_guard lock(s.mutex);
    // Opens the script without starting it; the lines begin to run once StartInputScript supplies
    // the window and the base time.
    return openLocked(s, path);
}

bool Win32_LoadInputScript(const char* path, HWND window)
{
    Script& s = script();
    std::lock_guard lock(s.mutex);
    // Unlike Win32_OpenInputScript, this starts the script at once, counting times from now and
    // using the given window.
    if (!openLocked(s, path)) {
        return false;
    }
    s.started = true;
    s.base = timeGetTime();
    s.window = window;
    return true;
}

void Win32_CloseInputScript()
{
    Script& s = script();
    std::lock_guard lock(s.mutex);
    // Pending lines and queued answers are dropped; the capture handler and target remain set.
    s.closeLocked();
}

void Win32_RegisterScriptCondition(const std::string& name, int argumentCount, InputScriptCondition test,
                                   InputScriptDescribe describe)
{
    Conditions& c = conditions();
    std::lock_guard lock(c.mutex);
    // Registering a name again replaces the earlier entry; the argument count applies to lines
    // parsed afterwards.
    c.entries[name] = ConditionEntry{argumentCount, std::move(test), std::move(describe)};
}

void Win32_RegisterScriptAction(const std::string& name, int argumentCount, InputScriptAction run)
{
    Conditions& c = conditions();
    std::lock_guard lock(c.mutex);
    // Actions are registered separately from conditions, so one name can be both a condition and
    // an action.
    c.actions[name] = ActionEntry{argumentCount, std::move(run)};
}

void Win32_SetScriptCaptureHandler(InputScriptCapture handler)
{
    Script& s = script();
    std::lock_guard lock(s.mutex);
    // Kept across opening and closing scripts.
    s.capture = std::move(handler);
}

void Win32_SetScriptTarget(std::function<HWND()> target)
{
    Script& s = script();
    std::lock_guard lock(s.mutex);
    // Called once for each line that runs; the window it returns is used only if it is still
    // alive.
    s.target = std::move(target);
}
