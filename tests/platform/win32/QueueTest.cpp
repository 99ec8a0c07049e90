/*
 * Tests the emulated Win32 message queue that runs window code on SDL. Each test makes a popup
 * window whose procedure records every message into a shared list. It then feeds input through
 * timed script files, SDL events or posted messages, drains the queue, and compares what was taken
 * with what the procedure saw. A fake clock replaces the time source, so scripted lines fall due
 * exactly when a test moves now_. SetUp and TearDown empty the queue and release keys, hooks, the
 * script and the clock, so no test inherits another's state.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ScopedTempDir.h"
#include "win32/Clock.h"
#include "win32/InputScript.h"
#include "win32/SdlBridge.h"
#include "win32/Window.h"

namespace {

// One message as taken from the queue or as seen by a procedure; the defaulted equality lets whole
// vectors be compared with EXPECT_EQ.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Seen&) const = default;
};

// Filled by RecordingProc and read by seenByProc; SetUp clears it after the window exists, so
// messages from creation do not count.
std::vector<Seen> g_seen;
// Thread of the most recent procedure call, checked by the cross-thread SendMessage test.
std::thread::id g_procThread;

// Procedure of every QueueTest window: logs each message, answers WM_USER + 5 with 42 so a sent
// message's result can be checked, and leaves the rest to default handling, which is what turns
// WM_CLOSE into destruction.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_seen.push_back({message, wParam, lParam});
    g_procThread = std::this_thread::get_id();
    if (message == WM_USER + 5) {
        return 42;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Lets gtest print Seen values in hex when a vector comparison fails.
std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << std::hex << "{0x" << s.message << ", 0x" << s.wParam << ", 0x" << s.lParam << "}";
}

// Messages the desktop sends on its own (focus, painting, cursor shape) are not under test.
bool IsNoise(UINT message)
{
    return message == WM_PAINT || message == WM_SETCURSOR || message == WM_ACTIVATEAPP || message == WM_SETFOCUS ||
           message == WM_KILLFOCUS || message == WM_CREATE;
}

class QueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Video must be up before any window can be created; a failure ends the test here.
        ASSERT_TRUE(Win32_InitVideo());
        SDL_WarpMouseGlobal(1279, 1023); // the X server's pointer stays off the window
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = "QueueTest";
        RegisterClassA(&windowClass); // fails harmlessly once it exists
        // A 320x240 popup at the origin, so the scripted point (100, 200) falls inside it.
        window_ = CreateWindowExA(0, "QueueTest", "QueueTest", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
        // Order matters: creation may queue messages, so the queue is drained without dispatch
        // first and the procedure log is cleared after, leaving both empty for the test.
        discardAll();
        g_seen.clear();
    }

    void TearDown() override
    {
        // The script is closed before the window goes, so no scripted line arrives for a destroyed
        // window.
        Win32_CloseInputScript();
        // Some tests destroy the window themselves through WM_CLOSE, so it may already be gone.
        if (IsWindow(window_)) {
            DestroyWindow(window_);
        }
        if (hook_) {
            UnhookWindowsHookEx(hook_);
        }
        // An empty function puts the normal clock back.
        SetClockSource({});
        // Scripted and SDL input leave keys marked down; clearing them keeps GetAsyncKeyState
        // checks in later tests independent of earlier ones.
        for (int key : {VK_LBUTTON, VK_RBUTTON, VK_CONTROL, VK_MENU, VK_SHIFT, VK_LEFT, VK_F4}) {
            Win32_SetKeyDown(key, false);
        }
        discardAll();
    }

    // Removes without dispatching, so nothing drained here reaches RecordingProc.
    void discardAll()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }

    // The lambda captures this and reads now_ on every call, so a test advances time just by
    // assigning now_. Script times count from the clock value at load, as the wrap test shows, so
    // this must come before loadScript.
    void useFakeClock(DWORD start)
    {
        now_ = start;
        SetClockSource([this] { return now_; });
    }

    // ASSERT_TRUE in a void helper returns only from the helper; the calling test keeps running
    // after a failed load.
    void loadScript(const std::string& text)
    {
        const auto file = folder_.Write("script.txt", text);
        ASSERT_TRUE(Win32_LoadInputScript(file.c_str(), window_));
    }

    // Takes every waiting message, in order, skipping the desktop's own.
    std::vector<Seen> takeAll(bool dispatch)
    {
        std::vector<Seen> out;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsNoise(msg.message)) {
                out.push_back({msg.message, msg.wParam, msg.lParam});
            }
            // Without dispatch, messages are removed but never reach the procedure. With dispatch,
            // TranslateMessage can queue a WM_CHAR that this same loop then takes.
            if (dispatch) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        return out;
    }

    // The procedure's log with the same noise filter as takeAll, so the two lists are comparable.
    std::vector<Seen> seenByProc() const
    {
        std::vector<Seen> out;
        std::copy_if(g_seen.begin(), g_seen.end(), std::back_inserter(out),
                     [](const Seen& s) { return !IsNoise(s.message); });
        return out;
    }

    // The SDL window ID that pushed SDL events must carry to be routed to window_.
    Uint32 sdlId() const { return SDL_GetWindowID(Win32_GetSdlWindow(window_)); }

    HWND window_ = nullptr;
    HHOOK hook_ = nullptr;
    DWORD now_ = 0;
    // Holds script files and is removed with the fixture.
    ScopedTempDir folder_;
};

// Clock at 1000 with script times 10 and 20 puts the press due at 1010 and the release at 1020;
// each post is stamped between them by moving now_.
TEST_F(QueueTest, PostedMessagesKeepTheirPlaceAmongInputMessages)
{
    useFakeClock(1000);
    loadScript("10 WM_LBUTTONDOWN 0x0001 0x00C80064\n"
               "20 WM_LBUTTONUP 0 0x00C80064\n");
    now_ = 1015; // the press has happened, the release not yet
    // Posted at 1015: after the press (due 1010) and before the release (due 1020), so it must
    // come out between them.
    ASSERT_TRUE(PostMessageA(window_, WM_UI_EVENT, 7, 9));
    now_ = 1025;
    ASSERT_TRUE(PostMessageA(window_, WM_USER, 1, 2));
    const std::vector<Seen> expected = {
        {WM_LBUTTONDOWN, MK_LBUTTON, 0x00C80064}, {WM_UI_EVENT, 7, 9}, {WM_LBUTTONUP, 0, 0x00C80064}, {WM_USER, 1, 2}};
    EXPECT_EQ(takeAll(true), expected);
    // Both the order taken and the order dispatched must keep the posted messages between the
    // input ones.
    EXPECT_EQ(seenByProc(), expected);
}

// From 500 the lines fall due at 500 (ctrl down), 505 (move), 510 (right press), 520 (right
// release) and 530 (ctrl up).
TEST_F(QueueTest, ScriptedInputChangesKeyStateAndCursor)
{
    useFakeClock(500);
    loadScript("# ctrl held while the right button clicks at (100, 200)\n"
               "0 WM_KEYDOWN 0x11 0x001D0001\n"
               "5 WM_MOUSEMOVE 0 0x00C80064   # move first\n"
               "10 WM_RBUTTONDOWN 0x000A 0x00C80064\n"
               "20 WM_RBUTTONUP 0x0008 0x00C80064\n"
               "30 WM_KEYUP 0x11 0xC01D0001\n");
    int x = 0;
    int y = 0;
    // Script coordinates are client-relative, so the expected screen cursor is the window position
    // plus the offset.
    SDL_GetWindowPosition(Win32_GetSdlWindow(window_), &x, &y);

    // At 500 only the ctrl key-down is due.
    takeAll(true);
    // Bit 0x8000 is the key's current down state.
    EXPECT_NE(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL) & 1, 0); // the press was reported by the call before
    EXPECT_NE(GetKeyState(VK_CONTROL) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON) & 0x8000, 0);

    // At 510 the move and the right press are due. lParam 0x00C80064 carries x 0x64 = 100 in the
    // low word and y 0xC8 = 200 in the high word.
    now_ = 510;
    takeAll(true);
    POINT cursor{};
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, x + 100);
    EXPECT_EQ(cursor.y, y + 200);
    EXPECT_NE(GetAsyncKeyState(VK_RBUTTON) & 0x8000, 0);

    // At 530 both the right release (520) and the ctrl key-up (530) have fallen due.
    now_ = 530;
    takeAll(true);
    EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
}

TEST_F(QueueTest, ScriptNumbersNamesCommentsAndBadLines)
{
    useFakeClock(0);
    testing::internal::CaptureStderr();
    loadScript("# comment line\n"
               "0 0x0401 0x10 -1 # trailing comment\n"
               "0 WM_BOGUS 1 2\n"
               "0 1025 16 255\n"
               "not a line\n"
               "0 WM_UI_EVENT 010 0X1F\n"
               "0 WM_USER 1 2 3\n");
    const std::vector<Seen> expected = {{0x401, 0x10, -1}, {1025, 16, 255}, {WM_UI_EVENT, 10, 0x1F}};
    EXPECT_EQ(takeAll(false), expected); // lines are read (and bad ones reported) when the queue is polled
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(":3:"), std::string::npos) << err;
    EXPECT_NE(err.find(":5:"), std::string::npos) << err;
    EXPECT_NE(err.find(":7:"), std::string::npos) << err;
    EXPECT_EQ(err.find(":2:"), std::string::npos) << err;
}

TEST_F(QueueTest, ScriptTextLinesTypeAsSdlTextEvents)
{
    useFakeClock(0);
    testing::internal::CaptureStderr();
    const std::string forty(40, 'x');
    loadScript("0 TEXTINPUT a  # b\n" // blanks and '#' are text
               "0 TEXTINPUT\n" // no text: a bad line
               "0 TEXTEDITING\n" // an empty composition is allowed
               "0 TEXTEDITING " +
               std::string(32, 'y') +
               "\n" // longer than one SDL event
               "0 TEXTEDITING \n" // the same, with the blank after the keyword
               "0 TEXTINPUT " +
               forty +
               "\xEA\xB0\x80\n" // 43 bytes: two events, the syllable whole
               "0 TEXTINPUTS z\n"); // not the keyword: a bad message line
    std::vector<Seen> expected;
    for (char c : std::string("a  # b")) {
        // Each WM_CHAR carries lParam 1. The byte goes through unsigned char so values of 0x80 and
        // above compare as positive wParam values.
        expected.push_back({WM_CHAR, static_cast<unsigned char>(c), 1});
    }
    for (char c : forty + "\xB0\xA1") {
        expected.push_back({WM_CHAR, static_cast<unsigned char>(c), 1});
    }
    EXPECT_EQ(takeAll(false), expected);
    const std::string err = testing::internal::GetCapturedStderr();
    // Rejected lines: 2 (TEXTINPUT with no text), 4 (a composition too long for one event) and 7
    // (a keyword with a suffix).
    EXPECT_NE(err.find(":2:"), std::string::npos) << err;
    EXPECT_NE(err.find(":4:"), std::string::npos) << err;
    EXPECT_NE(err.find(":7:"), std::string::npos) << err;
    for (const char* fine : {":1:", ":3:", ":5:", ":6:"}) {
        EXPECT_EQ(err.find(fine), std::string::npos) << fine << err;
    }
}

// Elapsed time is taken modulo 2^32. From 0xFFFFFFF0, a clock of 0x0F is 0x1F = 31 ms on, one
// short of the line's 32. A clock of 0x10 is exactly 32, so the line falls due.
TEST_F(QueueTest, ScriptTimesSurviveTheClockWrap)
{
    useFakeClock(0xFFFFFFF0u);
    loadScript("32 WM_USER 1 2\n");
    now_ = 0x0000000Fu; // 31 ms after the start
    EXPECT_TRUE(takeAll(false).empty());
    now_ = 0x00000010u; // 32 ms
    EXPECT_EQ(takeAll(false), (std::vector<Seen>{{WM_USER, 1, 2}}));
}

// Copy of each low-level keyboard event the hook saw, in order.
std::vector<KBDLLHOOKSTRUCT> g_hookSaw;

// Records every HC_ACTION event and returns 1 for F4 with the Alt flag, which keeps that key out
// of the queue. Everything else goes on down the hook chain.
LRESULT SwallowAltF4(int code, WPARAM wParam, LPARAM lParam)
{
    // lParam is only read as a key event when code is HC_ACTION.
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (code == HC_ACTION) {
        g_hookSaw.push_back(*key);
        if (key->vkCode == static_cast<DWORD>(VK_F4) && (key->flags & LLKHF_ALTDOWN)) {
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(QueueTest, KeyboardHookSwallowsBeforeTheQueueAndDefaultAltF4Closes)
{
    // Alt then F4. Bits 16-23 of each lParam hold the scan code (0x38, 0x3E) and bit 29 marks Alt
    // as held.
    const std::string altF4 = "0 WM_SYSKEYDOWN 0x12 0x20380001\n"
                              "0 WM_SYSKEYDOWN 0x73 0x203E0001\n";
    g_hookSaw.clear();
    // The hook goes in before the script is loaded, so it sees both key-downs.
    hook_ = SetWindowsHookExA(WH_KEYBOARD_LL, SwallowAltF4, GetModuleHandleA(nullptr), 0);
    ASSERT_NE(hook_, nullptr);
    loadScript(altF4);
    // Only Alt reaches the queue. F4 was swallowed before queueing, so default handling never saw
    // Alt+F4 and the window survives.
    EXPECT_EQ(takeAll(true), (std::vector<Seen>{{WM_SYSKEYDOWN, VK_MENU, 0x20380001}}));
    EXPECT_TRUE(IsWindow(window_));
    EXPECT_EQ(GetAsyncKeyState(VK_F4) & 0x8000, 0); // a swallowed key never went down
    ASSERT_EQ(g_hookSaw.size(), 2u);
    // The hook reports the left Alt key, while the queued message carried the generic VK_MENU.
    EXPECT_EQ(g_hookSaw[0].vkCode, static_cast<DWORD>(VK_LMENU));
    EXPECT_EQ(g_hookSaw[1].vkCode, static_cast<DWORD>(VK_F4));
    EXPECT_EQ(g_hookSaw[1].scanCode, 0x3Eu);
    EXPECT_NE(g_hookSaw[1].flags & LLKHF_ALTDOWN, 0u);
    EXPECT_EQ(g_hookSaw[1].flags & LLKHF_UP, 0u);

    ASSERT_TRUE(UnhookWindowsHookEx(hook_));
    hook_ = nullptr;
    // Alt is still marked down from the first run; releasing it makes the second run start from
    // the same key state.
    Win32_SetKeyDown(VK_MENU, false);
    loadScript(altF4);
    takeAll(true);
    EXPECT_FALSE(IsWindow(window_));
    const auto seen = seenByProc();
    ASSERT_GE(seen.size(), 2u);
    // Without the hook, F4 with Alt reaches default handling through dispatch. That sends
    // WM_CLOSE, which in turn destroys the window, so these are the last two messages logged.
    EXPECT_EQ(seen[seen.size() - 2].message, WM_CLOSE);
    EXPECT_EQ(seen.back().message, WM_DESTROY);
}

TEST_F(QueueTest, CloseDestroysAndOnlyTheProgramPostsQuit)
{
    // Posted, so the close only happens when takeAll dispatches it.
    ASSERT_TRUE(PostMessageA(window_, WM_CLOSE, 0, 0));
    takeAll(true);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ(seenByProc(), (std::vector<Seen>{{WM_CLOSE, 0, 0}, {WM_DESTROY, 0, 0}}));
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)); // default WM_DESTROY posts nothing
    EXPECT_FALSE(PostMessageA(window_, WM_USER, 0, 0)); // the window is gone

    // The quit message needs no window, so it can be posted after the window is gone.
    PostQuitMessage(3);
    // GetMessage returns FALSE for WM_QUIT, and wParam carries the code given to PostQuitMessage.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(QueueTest, PeekWithoutRemovingAndFilters)
{
    ASSERT_TRUE(PostMessageA(window_, WM_USER + 1, 1, 0));
    ASSERT_TRUE(PostMessageA(window_, WM_USER + 2, 2, 0));
    MSG msg{};
    // A range covering only WM_USER + 2 skips the earlier WM_USER + 1. PM_NOREMOVE leaves it
    // queued for the next call.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2);
    // A window filter combined with the range still finds it, and this time removes it.
    ASSERT_TRUE(PeekMessageA(&msg, window_, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2);
    EXPECT_EQ(msg.hwnd, window_);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
    PostQuitMessage(0);
    // The quit message passes every filter.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    // Although a filtered peek sees the quit message at once, an unfiltered get returns the
    // remaining posted message first. The quit message comes only after it.
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
}

TEST_F(QueueTest, TranslateTurnsControlKeysIntoCharacters)
{
    struct Case {
        int key;
        int character; // 0: none
    };
    // Return, Backspace, Tab and Escape translate to control characters 13, 8, 9 and 27. The
    // letter and Left arrow, posted without a character, give none.
    const Case cases[] = {{VK_RETURN, 13}, {VK_BACK, 8}, {VK_TAB, 9}, {VK_ESCAPE, 27}, {'A', 0}, {VK_LEFT, 0}};
    for (const Case& c : cases) {
        // lParam 0x001C0001 has repeat count 1 and scan code 0x1C. The WM_USER posted after it
        // marks the end, so the message after the key is either the character or the marker.
        ASSERT_TRUE(PostMessageA(window_, WM_KEYDOWN, static_cast<WPARAM>(c.key), 0x001C0001));
        ASSERT_TRUE(PostMessageA(window_, WM_USER, 0, 0));
        MSG msg{};
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
        ASSERT_EQ(msg.message, WM_KEYDOWN);
        // TranslateMessage returns true even for the keys that yield no character.
        EXPECT_TRUE(TranslateMessage(&msg));
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
        if (c.character != 0) {
            EXPECT_EQ(msg.message, WM_CHAR) << c.key;
            EXPECT_EQ(msg.wParam, static_cast<WPARAM>(c.character));
            // The character message reuses the key message's lParam unchanged.
            EXPECT_EQ(msg.lParam, 0x001C0001);
            ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
        }
        EXPECT_EQ(msg.message, WM_USER) << c.key;
    }
}

// SDL_PushEvent returns 1 when the event was queued. Like loadScript, a failed ASSERT here returns
// only from this helper.
void PushEvent(SDL_Event event)
{
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// A letter pressed with and without Alt, with the text event SDL may send for it: Alt gives one
// system character carrying the key's scan code, the plain key one character.
TEST_F(QueueTest, AltLettersGiveOneSystemCharacterWithTheScanCode)
{
    for (const bool alt : {true, false}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        // The window ID routes the event to window_; the same event is reused for the key-up by
        // changing only its type.
        e.key.windowID = sdlId();
        if (alt) {
            e.key.keysym.scancode = SDL_SCANCODE_LALT;
            PushEvent(e);
        }
        e.key.keysym.scancode = SDL_SCANCODE_I;
        e.key.keysym.sym = SDLK_i;
        PushEvent(e);
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        text.text.windowID = sdlId();
        // The text event follows the key-down, so translation and SDL text could both produce a
        // character; the test demands exactly one.
        std::snprintf(text.text.text, sizeof text.text.text, "%s", "i");
        PushEvent(text);
        e.type = SDL_KEYUP;
        PushEvent(e);
        if (alt) {
            e.key.keysym.scancode = SDL_SCANCODE_LALT;
            e.key.keysym.sym = 0;
            PushEvent(e);
        }
        std::vector<Seen> chars;
        for (const Seen& s : takeAll(true)) {
            if (s.message == WM_CHAR || s.message == WM_SYSCHAR)
                chars.push_back(s);
        }
        ASSERT_EQ(chars.size(), 1u) << alt << testing::PrintToString(chars);
        EXPECT_EQ(chars[0].message, alt ? WM_SYSCHAR : WM_CHAR) << alt;
        EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>('i')) << alt;
        if (alt) {
            EXPECT_EQ((static_cast<std::uintptr_t>(chars[0].lParam) >> 16) & 0xFF, 23u);
        }
    }
}

TEST_F(QueueTest, SdlEventsBecomeWindowsMessages)
{
    const Uint32 id = sdlId();
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = id;
    std::snprintf(e.text.text, sizeof e.text.text, "%s",
                  "\xED\x95\x9C"
                  "a"); // "한a"
    // The three-byte character before "a" arrives as two WM_CHAR messages (0xC7, 0xD1), and the
    // ASCII letter arrives as one.
    PushEvent(e);

    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = id;
    e.key.keysym.scancode = SDL_SCANCODE_LEFT;
    e.key.keysym.sym = SDLK_LEFT;
    PushEvent(e);
    e.type = SDL_KEYUP;
    // Left arrow down gives lParam 0x014B0001: repeat 1, scan 0x4B and the extended bit 24. Key-up
    // adds bits 30 and 31 (0xC0000000).
    PushEvent(e);

    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = id;
    e.key.keysym.scancode = SDL_SCANCODE_LALT;
    // While Alt is held, both keys become WM_SYSKEY messages with bit 29 set. The ups also set
    // bits 30 and 31, giving 0xE0 in the top byte.
    PushEvent(e);
    e.key.keysym.scancode = SDL_SCANCODE_F4;
    PushEvent(e);
    e.type = SDL_KEYUP;
    PushEvent(e);
    e.key.keysym.scancode = SDL_SCANCODE_LALT;
    PushEvent(e);

    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = 30;
    e.button.y = 40;
    // The click at (30, 40) becomes lParam 0x0028001E: y = 0x28 in the high word and x = 0x1E in
    // the low word.
    PushEvent(e);

    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = id;
    e.wheel.y = -1;
    // Wheel y -1 becomes a delta of -WHEEL_DELTA. No button-up was pushed, so the wheel's
    // key-state word still shows the left button and the async state stays down.
    PushEvent(e);

    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    // SDL close becomes WM_CLOSE. takeAll(false) does not dispatch it, so the window is not
    // destroyed here.
    PushEvent(e);

    const std::vector<Seen> all = takeAll(false);
    std::vector<Seen> seen;
    // WM_MOUSEMOVE is dropped before counting, so only the twelve messages checked below remain.
    std::copy_if(all.begin(), all.end(), std::back_inserter(seen),
                 [](const Seen& s) { return s.message != WM_MOUSEMOVE; });
    ASSERT_EQ(seen.size(), 12u) << testing::PrintToString(seen);
    EXPECT_EQ(seen[0], (Seen{WM_CHAR, 0xC7, 1}));
    EXPECT_EQ(seen[1], (Seen{WM_CHAR, 0xD1, 1}));
    EXPECT_EQ(seen[2], (Seen{WM_CHAR, 'a', 1}));
    EXPECT_EQ(seen[3], (Seen{WM_KEYDOWN, VK_LEFT, 0x014B0001})); // scan 0x4B, extended
    EXPECT_EQ(seen[4], (Seen{WM_KEYUP, VK_LEFT, static_cast<LPARAM>(0xC14B0001u)}));
    EXPECT_EQ(seen[5], (Seen{WM_SYSKEYDOWN, VK_MENU, 0x20380001}));
    EXPECT_EQ(seen[6], (Seen{WM_SYSKEYDOWN, VK_F4, 0x203E0001}));
    EXPECT_EQ(seen[7], (Seen{WM_SYSKEYUP, VK_F4, static_cast<LPARAM>(0xE03E0001u)}));
    EXPECT_EQ(seen[8], (Seen{WM_SYSKEYUP, VK_MENU, static_cast<LPARAM>(0xE0380001u)}));
    EXPECT_EQ(seen[9], (Seen{WM_LBUTTONDOWN, MK_LBUTTON, 0x0028001E}));
    EXPECT_EQ(seen[10].message, WM_MOUSEWHEEL);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(seen[10].wParam), -WHEEL_DELTA);
    EXPECT_EQ(LOWORD(seen[10].wParam), MK_LBUTTON);
    EXPECT_EQ(seen[11], (Seen{WM_CLOSE, 0, 0}));
    EXPECT_NE(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
}

TEST_F(QueueTest, MessagesSentFromAnotherThreadRunOnTheWindowsThread)
{
    std::atomic<LRESULT> result{0};
    std::atomic<bool> finished{false};
    // SendMessage from another thread blocks until this thread pumps its queue; the PeekMessage
    // calls below are where the sent message gets delivered.
    std::thread sender([&] {
        result = SendMessageA(window_, WM_USER + 5, 0, 0);
        finished = true;
    });
    MSG msg;
    // Pumps for at most about 2000 ms (2000 rounds of 1 ms) before joining.
    for (int i = 0; i < 2000 && !finished; ++i) {
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        SDL_Delay(1);
    }
    sender.join();
    EXPECT_EQ(result.load(), 42);
    // The procedure ran on the thread that owns the window, not on the sender's.
    EXPECT_EQ(g_procThread, std::this_thread::get_id());
}

TEST_F(QueueTest, ShownWindowHasTheFocus)
{
    // Showing the window is enough to give it both keyboard focus and foreground status.
    ShowWindow(window_, SW_SHOW);
    EXPECT_EQ(GetFocus(), window_);
    EXPECT_EQ(GetForegroundWindow(), window_);
}

TEST(ScreenSaver, SuppressionFollowsTheFlag)
{
    // Setting the running flag to 1 disables the screen saver through SDL, and 0 enables it again;
    // action 0x0010 is refused.
    ASSERT_TRUE(Win32_InitVideo());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()); // the desktop's choice until asked
    EXPECT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, nullptr, 0));
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    EXPECT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, nullptr, 0));
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    EXPECT_FALSE(SystemParametersInfoA(0x0010, 0, nullptr, 0));
}

} // namespace
