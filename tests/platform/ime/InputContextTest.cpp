// The input method over SDL's text events: SDL_TEXTEDITING and SDL_TEXTINPUT pushed into SDL's
// queue come out of the window's message loop as composition messages and WM_CHAR bytes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "ime/Imm.h"
#include "win32/SdlBridge.h"
#include "win32/Text.h"
#include "win32/Window.h"

namespace {

// One message the window procedure received. The defaulted == lets EXPECT_EQ compare whole
// sequences.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string strings; // composition and result while a composition message is handled
    bool operator==(const Seen&) const = default;
};

// Lets gtest print Seen values in failure messages. Bytes outside printable ASCII are escaped so
// CP949 text stays readable.
std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    out << std::hex << "{0x" << s.message << ", 0x" << s.wParam << ", 0x" << s.lParam << ", \"";
    for (unsigned char c : s.strings) {
        out << (c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c));
    }
    return out << "\"}";
}

// Global because Proc is a plain function. Run swaps it out and leaves it empty.
std::vector<Seen> g_seen;
// When false, Proc returns 0 for WM_IME_COMPOSITION instead of passing it to DefWindowProcA.
bool g_passComposition = true;

// Asks for the size with a null buffer first. A size of 0 or a negative error value gives an empty
// string. Every ImmGetContext is paired with ImmReleaseContext.
std::string ReadString(HWND window, DWORD index)
{
    HIMC context = ImmGetContext(window);
    const LONG size = ImmGetCompositionStringA(context, index, nullptr, 0);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        EXPECT_EQ(ImmGetCompositionStringA(context, index, text.data(), static_cast<DWORD>(size)), size);
    }
    ImmReleaseContext(window, context);
    return text;
}

LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_CHAR:
    case WM_KEYDOWN: g_seen.push_back({message, wParam, lParam, {}}); break;
    case WM_IME_COMPOSITION:
        g_seen.push_back(
            {message, wParam, lParam, ReadString(window, GCS_COMPSTR) + "|" + ReadString(window, GCS_RESULTSTR)});
        if (!g_passComposition) {
            return 0;
        }
        break;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

std::string Cp949(const char* utf8)
{
    return Utf8ToCp949(utf8);
}

WPARAM Pair(const std::string& cp949)
{
    // Lead byte high, trail byte low: "\xC7\xD1" gives 0xC7D1.
    return (static_cast<WPARAM>(static_cast<unsigned char>(cp949[0])) << 8) | static_cast<unsigned char>(cp949[1]);
}

class InputContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Win32_InitVideo());
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.lpszClassName = "InputContextTest";
        RegisterClassA(&windowClass);
        m_window = CreateWindowExA(0, "InputContextTest", "InputContextTest", WS_POPUP, 0, 0, 320, 240, nullptr,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_window, nullptr);
        // Drains the messages from window creation, then clears what they recorded and resets the
        // input method state.
        Run();
        g_seen.clear();
        g_passComposition = true;
        ImeTest_Reset();
    }
    void TearDown() override
    {
        if (IsWindow(m_window)) {
            DestroyWindow(m_window);
        }
        // Drains the messages from destruction before the next test.
        Run();
        ImeTest_Reset();
    }
    void Editing(const char* utf8)
    {
        SDL_Event event{};
        event.edit.type = SDL_TEXTEDITING;
        event.edit.windowID = SDL_GetWindowID(Win32_GetSdlWindow(m_window));
        // The event is zeroed and the copy stops one byte short, so the text always ends in a
        // zero.
        std::strncpy(event.edit.text, utf8, sizeof event.edit.text - 1);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void Text(const char* utf8)
    {
        SDL_Event event{};
        event.text.type = SDL_TEXTINPUT;
        event.text.windowID = SDL_GetWindowID(Win32_GetSdlWindow(m_window));
        std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // The message loop until the queue is empty; what the window procedure saw.
    std::vector<Seen> Run()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        std::vector<Seen> seen;
        seen.swap(g_seen);
        return seen;
    }

    HWND m_window = nullptr;
};

TEST_F(InputContextTest, HangulSyllableComposesThenArrivesAsTwoBytes)
{
    const std::string h = Cp949("ㅎ");
    const std::string ha = Cp949("하");
    const std::string han = Cp949("한");
    ASSERT_EQ(han, "\xC7\xD1");
    // All four events wait in SDL's queue together: each message still answers with the
    // strings of its own moment.
    Editing("ㅎ");
    Editing("하");
    Editing("한");
    Text("한");
    // The result arrives as one composition message with GCS_RESULTSTR, then its two bytes as
    // WM_CHAR, lead first, each with lParam 1.
    const std::vector<Seen> expected = {
        {WM_IME_STARTCOMPOSITION, 0, 0, {}},
        {WM_IME_COMPOSITION, Pair(h), static_cast<LPARAM>(GCS_COMPSTR), h + "|"},
        {WM_IME_COMPOSITION, Pair(ha), static_cast<LPARAM>(GCS_COMPSTR), ha + "|"},
        {WM_IME_COMPOSITION, Pair(han), static_cast<LPARAM>(GCS_COMPSTR), han + "|"},
        {WM_IME_COMPOSITION, Pair(han), static_cast<LPARAM>(GCS_RESULTSTR), "|" + han},
        {WM_CHAR, 0xC7, 1, {}},
        {WM_CHAR, 0xD1, 1, {}},
        {WM_IME_ENDCOMPOSITION, 0, 0, {}},
    };
    EXPECT_EQ(Run(), expected);
}

TEST_F(InputContextTest, WithoutDefaultProcessingNoCharacterArrives)
{
    g_passComposition = false;
    Editing("가");
    Text("가");
    for (const Seen& seen : Run()) {
        EXPECT_NE(seen.message, static_cast<UINT>(WM_CHAR)) << seen;
    }
}

TEST_F(InputContextTest, WhatIsTypedAfterACompositionComesAfterItsCharacters)
{
    const std::string ga = Cp949("가");
    Editing("가");
    Text("가");
    Text("x");
    // This composition is never finished, so it adds no WM_CHAR after 'x'.
    Editing("나");
    std::vector<UINT> characters;
    for (const Seen& seen : Run()) {
        if (seen.message == WM_CHAR) {
            characters.push_back(static_cast<UINT>(seen.wParam));
        }
    }
    EXPECT_EQ(characters,
              (std::vector<UINT>{static_cast<unsigned char>(ga[0]), static_cast<unsigned char>(ga[1]), 'x'}));
}

TEST_F(InputContextTest, PlainTextAndCharactersOutsideTheCodePage)
{
    struct Case {
        const char* what;
        bool composed;
        const char* utf8;
        std::vector<WPARAM> characters;
    } const cases[] = {
        {"plain text", false, "ab", {'a', 'b'}},
        {"plain Hangul", false, "가", {0xB0, 0xA1}},
        {"plain, outside the code page", false, "\xF0\x9F\x98\x80", {'?'}},
        {"composed, outside the code page", true, "\xF0\x9F\x98\x80", {'?'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.composed) {
            Editing(c.utf8);
        }
        Text(c.utf8);
        std::vector<WPARAM> characters;
        bool composition = false;
        // Each Run drains one case's events, so the cases do not mix.
        for (const Seen& seen : Run()) {
            if (seen.message == WM_CHAR) {
                characters.push_back(seen.wParam);
            }
            composition = composition || seen.message == WM_IME_COMPOSITION;
        }
        EXPECT_EQ(characters, c.characters);
        EXPECT_EQ(composition, c.composed);
    }
}

TEST_F(InputContextTest, EmptyEditingTextEndsTheComposition)
{
    const std::string g = Cp949("ㄱ");
    Editing(""); // nothing was being composed: nothing happens
    Editing("ㄱ");
    Editing("");
    Text("a");
    const std::vector<Seen> expected = {
        {WM_IME_STARTCOMPOSITION, 0, 0, {}},
        {WM_IME_COMPOSITION, Pair(g), static_cast<LPARAM>(GCS_COMPSTR), g + "|"},
        {WM_IME_COMPOSITION, 0, static_cast<LPARAM>(GCS_COMPSTR), "|"},
        {WM_IME_ENDCOMPOSITION, 0, 0, {}},
        {WM_CHAR, 'a', 1, {}},
    };
    EXPECT_EQ(Run(), expected);
}

TEST_F(InputContextTest, CandidateListAndItsSizeQuery)
{
    HIMC context = ImmGetContext(m_window);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(ImmGetContext(nullptr), nullptr);
    // SDL gives no list.
    EXPECT_EQ(ImmGetCandidateListA(context, 0, nullptr, 0), 0u);

    ImeTest_SetCandidates({"\xB0\xA1", "\xB3\xAA", "x"});
    const DWORD size = ImmGetCandidateListA(context, 0, nullptr, 0);
    // 24 header bytes (the six DWORDs before dwOffset), 3 offsets of 4 bytes, and the strings with
    // their zeros: 3 + 3 + 2 = 44 in all.
    ASSERT_EQ(size, 24u + 3 * 4 + 3 + 3 + 2);
    std::vector<unsigned char> bytes(size);
    auto* list = reinterpret_cast<CANDIDATELIST*>(bytes.data());
    // A buffer one byte short returns 0, and so does list index 1, since only list 0 exists.
    EXPECT_EQ(ImmGetCandidateListA(context, 0, list, size - 1), 0u);
    EXPECT_EQ(ImmGetCandidateListA(context, 1, list, size), 0u);
    ASSERT_EQ(ImmGetCandidateListA(context, 0, list, size), size);
    EXPECT_EQ(list->dwSize, size);
    ASSERT_EQ(list->dwCount, 3u);
    std::vector<std::string> read;
    for (DWORD i = 0; i < list->dwCount; ++i) {
        DWORD offset = 0;
        // memcpy reads each offset without any alignment assumption. Offsets count from the start
        // of the list.
        std::memcpy(&offset, bytes.data() + offsetof(CANDIDATELIST, dwOffset) + i * 4, 4);
        ASSERT_LT(offset, size);
        read.emplace_back(reinterpret_cast<const char*>(bytes.data() + offset));
    }
    EXPECT_EQ(read, (std::vector<std::string>{"\xB0\xA1", "\xB3\xAA", "x"}));
    ImmReleaseContext(m_window, context);
}

TEST_F(InputContextTest, CandidateWindowAreaIsKept)
{
    HIMC context = ImmGetContext(m_window);
    RECT area{};
    EXPECT_FALSE(ImeTest_CandidateArea(area));
    // The fields are index 0, CFS_EXCLUDE, position (10, 40) and area {10, 20, 210, 40}; the kept
    // area is rcArea.
    CANDIDATEFORM form{0, CFS_EXCLUDE, {10, 40}, {10, 20, 210, 40}};
    EXPECT_TRUE(ImmSetCandidateWindow(context, &form));
    ASSERT_TRUE(ImeTest_CandidateArea(area));
    EXPECT_EQ(area.left, 10);
    EXPECT_EQ(area.bottom, 40);
    ImmReleaseContext(m_window, context);
}

} // namespace
