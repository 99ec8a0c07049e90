// The input context over SDL's text events. SDL_TEXTEDITING becomes the composition and its
// messages; SDL_TEXTINPUT that ends a composition becomes the result, whose characters the
// default processing queues as WM_CHAR bytes. Text typed without a composition is left to
// the window layer, which makes WM_CHAR bytes of it.
#include "ime/Imm.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

#include "win32/SdlBridge.h"
#include "win32/Text.h"
#include "win32/Window.h"

namespace ime_detail {
namespace {

// What a composition message stands for, taken when the message was queued.
struct Strings {
    std::string composition;
    std::string result;
};

// More composition messages than this waiting in the queue means some were dropped unseen
// (a destroyed window's): the oldest are forgotten.
constexpr std::size_t kMaxWaiting = 256;

struct Context {
    std::mutex mutex;
    bool composing = false;
    Strings latest;
    // One entry per composition message queued and not yet taken from the queue.
    std::deque<Strings> waiting;
    // The strings of the composition message being handled.
    Strings current;
    std::vector<std::string> candidates;
    bool areaGiven = false;
    RECT area{};
};

Context& context()
{
    static Context instance;
    return instance;
}

// Any non-null value: the process has one context.
HIMC contextHandle()
{
    return reinterpret_cast<HIMC>(&context());
}

HWND keyboardWindow(Uint32 windowId)
{
    if (SDL_Window* sdl = SDL_GetWindowFromID(windowId)) {
        if (HWND window = Win32_FromSdlWindow(sdl)) {
            return window;
        }
    }
    return Win32_FromSdlWindow(SDL_GetKeyboardFocus());
}

// The last character of a code page 949 string as Windows puts it in wParam (lead byte high).
WPARAM lastCharacter(const std::string& text)
{
    std::size_t i = 0;
    WPARAM last = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (IsCp949LeadByte(lead) && i + 1 < text.size()) {
            last = (static_cast<WPARAM>(lead) << 8) | static_cast<unsigned char>(text[i + 1]);
            i += 2;
        } else {
            last = lead;
            ++i;
        }
    }
    return last;
}

// Called with the lock held.
void queueComposition(Context& c, HWND window, const Strings& strings, DWORD flags, WPARAM character)
{
    c.waiting.push_back(strings);
    while (c.waiting.size() > kMaxWaiting) {
        c.waiting.pop_front();
    }
    Win32_QueueInputMessage(window, WM_IME_COMPOSITION, character, static_cast<LPARAM>(flags));
}

bool onEditing(const SDL_TextEditingEvent& e)
{
    HWND window = keyboardWindow(e.windowID);
    if (window == nullptr) {
        return true;
    }
    const std::string text = Utf8ToCp949(e.text);
    Context& c = context();
    std::lock_guard lock(c.mutex);
    if (text.empty()) {
        if (!c.composing) {
            return true; // SDL also reports an empty text when nothing is being composed
        }
        c.composing = false;
        c.latest.composition.clear();
        queueComposition(c, window, {"", ""}, GCS_COMPSTR, 0);
        Win32_QueueInputMessage(window, WM_IME_ENDCOMPOSITION, 0, 0);
        return true;
    }
    if (!c.composing) {
        c.composing = true;
        Win32_QueueInputMessage(window, WM_IME_STARTCOMPOSITION, 0, 0);
    }
    c.latest.composition = text;
    queueComposition(c, window, {text, ""}, GCS_COMPSTR, lastCharacter(text));
    return true;
}

bool onText(const SDL_TextInputEvent& e)
{
    Context& c = context();
    std::lock_guard lock(c.mutex);
    if (!c.composing) {
        return false; // plain typing: the window layer's WM_CHAR bytes
    }
    HWND window = keyboardWindow(e.windowID);
    if (window == nullptr) {
        return false;
    }
    c.composing = false;
    c.latest.composition.clear();
    c.latest.result = Utf8ToCp949(e.text);
    queueComposition(c, window, {"", c.latest.result}, GCS_RESULTSTR, lastCharacter(c.latest.result));
    Win32_QueueInputMessage(window, WM_IME_ENDCOMPOSITION, 0, 0);
    return true;
}

bool observe(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_TEXTEDITING: return onEditing(event.edit);
    case SDL_TEXTINPUT: return onText(event.text);
    default: return false;
    }
}

void retrieved(const MSG& msg)
{
    if (msg.message != WM_IME_COMPOSITION) {
        return;
    }
    Context& c = context();
    std::lock_guard lock(c.mutex);
    if (c.waiting.empty()) {
        c.current = c.latest; // a message someone else posted: the newest strings
        return;
    }
    c.current = std::move(c.waiting.front());
    c.waiting.pop_front();
}

// Windows hands a window of the ANSI kind the result as WM_CHAR bytes, lead byte first; they
// come before anything typed after the composition.
LRESULT defaultProc(HWND window, UINT message, WPARAM /*wParam*/, LPARAM lParam)
{
    if (message != WM_IME_COMPOSITION || (static_cast<DWORD>(lParam) & GCS_RESULTSTR) == 0) {
        return 0;
    }
    std::string result;
    {
        Context& c = context();
        std::lock_guard lock(c.mutex);
        result = c.current.result;
    }
    for (auto it = result.rbegin(); it != result.rend(); ++it) {
        Win32_QueueInputMessage(window, WM_CHAR, static_cast<unsigned char>(*it), 1, true);
    }
    return 0;
}

// The stand-in watches SDL's events from the moment the library is loaded.
struct Installation {
    Installation()
    {
        observer = Win32_AddSdlEventObserver(observe);
        Win32_SetInputMethodHooks({defaultProc, retrieved});
    }
    ~Installation()
    {
        Win32_SetInputMethodHooks({});
        Win32_RemoveSdlEventObserver(observer);
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;
    int observer = 0;
};
const Installation g_installation;

} // namespace
} // namespace ime_detail

using namespace ime_detail;

HIMC ImmGetContext(HWND window)
{
    return window != nullptr ? contextHandle() : nullptr;
}

BOOL ImmReleaseContext(HWND window, HIMC himc)
{
    return window != nullptr && himc == contextHandle() ? TRUE : FALSE;
}

LONG ImmGetCompositionStringA(HIMC himc, DWORD index, void* buffer, DWORD bufferBytes)
{
    if (himc != contextHandle() || (index != GCS_COMPSTR && index != GCS_RESULTSTR)) {
        return 0;
    }
    Context& c = context();
    std::lock_guard lock(c.mutex);
    const std::string& text = index == GCS_COMPSTR ? c.current.composition : c.current.result;
    if (bufferBytes == 0 || buffer == nullptr) {
        return static_cast<LONG>(text.size());
    }
    const std::size_t copied = std::min<std::size_t>(text.size(), bufferBytes);
    std::memcpy(buffer, text.data(), copied);
    return static_cast<LONG>(copied);
}

DWORD ImmGetCandidateListA(HIMC himc, DWORD index, CANDIDATELIST* list, DWORD bufferBytes)
{
    if (himc != contextHandle() || index != 0) {
        return 0;
    }
    Context& c = context();
    std::lock_guard lock(c.mutex);
    if (c.candidates.empty()) {
        return 0;
    }
    const std::size_t count = c.candidates.size();
    const std::size_t header = offsetof(CANDIDATELIST, dwOffset) + count * sizeof(DWORD);
    std::size_t size = header;
    for (const std::string& candidate : c.candidates) {
        size += candidate.size() + 1;
    }
    if (bufferBytes == 0 || list == nullptr) {
        return static_cast<DWORD>(size);
    }
    if (bufferBytes < size) {
        return 0;
    }
    auto* bytes = reinterpret_cast<unsigned char*>(list);
    std::memset(bytes, 0, size);
    list->dwSize = static_cast<DWORD>(size);
    list->dwCount = static_cast<DWORD>(count);
    list->dwPageSize = 9;
    std::size_t at = header;
    for (std::size_t i = 0; i < count; ++i) {
        // The offsets lie past the one-element array the declaration shows.
        const auto offset = static_cast<DWORD>(at);
        std::memcpy(bytes + offsetof(CANDIDATELIST, dwOffset) + i * sizeof(DWORD), &offset, sizeof offset);
        std::memcpy(bytes + at, c.candidates[i].data(), c.candidates[i].size());
        at += c.candidates[i].size() + 1;
    }
    return static_cast<DWORD>(size);
}

BOOL ImmSetCandidateWindow(HIMC himc, const CANDIDATEFORM* form)
{
    if (himc != contextHandle() || form == nullptr) {
        return FALSE;
    }
    {
        Context& c = context();
        std::lock_guard lock(c.mutex);
        c.areaGiven = true;
        c.area = form->rcArea;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_Rect rect{form->rcArea.left, form->rcArea.top, form->rcArea.right - form->rcArea.left,
                      form->rcArea.bottom - form->rcArea.top};
        SDL_SetTextInputRect(&rect);
    }
    return TRUE;
}

void ImeTest_SetComposition(const std::string& cp949)
{
    Context& c = context();
    std::lock_guard lock(c.mutex);
    c.latest.composition = cp949;
    c.current.composition = cp949;
}

void ImeTest_SetResult(const std::string& cp949)
{
    Context& c = context();
    std::lock_guard lock(c.mutex);
    c.latest.result = cp949;
    c.current.result = cp949;
}

void ImeTest_SetCandidates(const std::vector<std::string>& cp949)
{
    Context& c = context();
    std::lock_guard lock(c.mutex);
    c.candidates = cp949;
}

bool ImeTest_CandidateArea(RECT& area)
{
    Context& c = context();
    std::lock_guard lock(c.mutex);
    area = c.area;
    return c.areaGiven;
}

void ImeTest_Reset()
{
    Context& c = context();
    std::lock_guard lock(c.mutex);
    c.composing = false;
    c.latest = {};
    c.current = {};
    c.waiting.clear();
    c.candidates.clear();
    c.areaGiven = false;
    c.area = {};
}
