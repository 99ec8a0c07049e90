// The application object, message boxes from any thread, and what the input script needs of
// dialogs: its target, the "enabled" wait and captures.
#include <cstdio>
#include <cstdlib>

#include "MfcState.h"
#include "win32/InputScript.h"

using namespace mfc_detail;

namespace {

CWinApp* g_app = nullptr;

// A box asked for on another thread, shown by the thread that owns the main window.
inline constexpr UINT kShowMessageBox = WM_APP + 0x3F00;

struct BoxRequest {
    const char* text;
    const char* caption;
    UINT type;
};

// Everything the input script asks of dialogs, registered when the program starts.
struct ScriptHooks {
    ScriptHooks()
    {
        Win32_RegisterScriptCondition("enabled", 1, [](const std::vector<std::string>& arguments) {
            char* end = nullptr;
            const long id = std::strtol(arguments[0].c_str(), &end, 0);
            if (end == arguments[0].c_str() || *end != '\0')
                return false;
            CWnd* main = AfxGetMainWnd();
            CWnd* control = main != nullptr ? main->GetDlgItem(static_cast<int>(id)) : nullptr;
            return control != nullptr && control->IsWindowEnabled();
        });
        Win32_SetScriptCaptureHandler([](const std::string& path) { RequestCapture(path); });
        Win32_SetScriptTarget([]() -> HWND {
            CDialog* top = AfxGetTopDialog();
            return top != nullptr ? top->m_hWnd : nullptr;
        });
    }
};
const ScriptHooks g_scriptHooks;

} // namespace

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName ? appName : ""), m_hInstance(GetModuleHandleA(nullptr))
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

CWinApp* AfxGetApp()
{
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    return g_app != nullptr ? g_app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    return GetModuleHandleA(nullptr);
}

int AfxWinMain()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return 1;
    // A dialog program does its work in InitInstance; there is no application loop after it.
    app->InitInstance();
    return app->ExitInstance();
}

int AfxMessageBox(const char* text, UINT type, UINT)
{
    const char* caption = g_app != nullptr ? g_app->m_pszAppName : "";
    CWnd* main = AfxGetMainWnd();
    HWND owner = main != nullptr ? main->m_hWnd : nullptr;
    if (main != nullptr && owner != nullptr && !main->IsOwnerThread()) {
        BoxRequest request{text ? text : "", caption, type};
        // The owner's thread shows it while this one waits; 0 when the window went meanwhile.
        return static_cast<int>(::SendMessageA(owner, kShowMessageBox, 0, reinterpret_cast<LPARAM>(&request)));
    }
    return ::MessageBoxA(owner, text ? text : "", caption, type);
}

// Served on the owner's thread by the window procedure (see Wnd.cpp's caller).
LRESULT AfxShowRequestedBox(HWND owner, UINT message, LPARAM lParam, bool& handled)
{
    handled = message == kShowMessageBox;
    if (!handled)
        return 0;
    const auto* request = reinterpret_cast<const BoxRequest*>(lParam);
    return ::MessageBoxA(owner, request->text, request->caption, request->type);
}
