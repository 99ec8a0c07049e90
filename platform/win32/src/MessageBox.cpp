// Message boxes: SDL's box on a display; on standard error in headless runs.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "WindowSystem.h"
#include "win32/MessageBox.h"
#include "win32/Text.h"

namespace {

// When set, this hook answers every MessageBoxA call in place of any box.
std::mutex g_hookMutex;
MessageBoxHook g_hook;

struct Button {
    int id;
    const char* label;
};

std::vector<Button> buttonsOf(UINT type)
{
    // The low nibble selects the button set, and any unknown value falls back to a single OK.
    switch (type & 0x0F) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

bool headless()
{
    const char* value = std::getenv("QUOR_HEADLESS");
    // Headless when the variable is set to anything other than empty or "0". Otherwise video is
    // tried, and a failure to start it also means headless.
    return (value && *value && std::string(value) != "0") || !Win32_InitVideo();
}

Uint32 sdlFlags(UINT type)
{
    // Only the error and warning icons map to SDL kinds; every other icon nibble shows as
    // information.
    switch (type & 0xF0) {
    case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

int showSdlBox(HWND owner, const std::string& text, const std::string& caption, UINT type,
               const std::vector<Button>& buttons)
{
    std::vector<SDL_MessageBoxButtonData> data;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Uint32 flags = 0;
        // The first button always answers Return.
        if (i == 0) {
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        }
        // Escape answers like the box's close button: Cancel or No, or the only button.
        const int id = buttons[i].id;
        // With Yes, No, No is last and takes Escape. With Yes, No, Cancel, only Cancel takes it,
        // because No is not last.
        if (id == IDCANCEL || (id == IDNO && buttons.back().id == IDNO) || buttons.size() == 1) {
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        }
        data.push_back(SDL_MessageBoxButtonData{flags, id, buttons[i].label});
    }
    const SDL_MessageBoxData box{sdlFlags(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                 Win32_GetSdlWindow(owner),
                                 caption.c_str(),
                                 text.c_str(),
                                 static_cast<int>(data.size()),
                                 data.data(),
                                 nullptr};
    int chosen = -1;
    // The pair brackets the blocking SDL call, so the focus loss the box causes can be recognised
    // later and does not deactivate the application.
    win32_detail::BeginModalBox();
    const int result = SDL_ShowMessageBox(&box, &chosen);
    win32_detail::EndModalBox(owner);
    // Returns -1 when SDL reports failure or no button was picked, which sends MessageBoxA to the
    // standard-error fallback.
    return result == 0 && chosen >= 0 ? chosen : -1;
}

} // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type)
{
    const std::string rawText = text ? text : "";
    const std::string rawCaption = caption ? caption : "";
    {
        MessageBoxHook hook;
        {
            std::lock_guard lock(g_hookMutex);
            // The hook is copied under the lock and called outside it, so the hook itself may call
            // SetMessageBoxHook without blocking.
            hook = g_hook;
        }
        if (hook) {
            // The hook receives the caller's text as given, before any conversion to UTF-8.
            return hook(rawText, rawCaption, type);
        }
    }
    const std::vector<Button> buttons = buttonsOf(type);
    const std::string utf8Text = Cp949ToUtf8(rawText);
    const std::string utf8Caption = Cp949ToUtf8(rawCaption);
    if (!headless()) {
        if (int chosen = showSdlBox(owner, utf8Text, utf8Caption, type, buttons); chosen >= 0) {
            return chosen;
        }
    }
    std::fprintf(stderr, "[%s] %s\n", utf8Caption.c_str(), utf8Text.c_str());
    std::fflush(stderr);
    // Without a chosen button, the first button of the set is the answer: OK for MB_OK and
    // MB_OKCANCEL, Yes for MB_YESNO.
    return buttons.front().id;
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}
