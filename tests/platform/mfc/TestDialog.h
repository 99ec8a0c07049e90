// A dialog of the tests' own: a template with a push button, a label, a progress bar and a
// disabled button, and hooks that run a test's body on the dialog's thread.
#pragma once

#include <functional>
#include <map>

#include "mfc/Afx.h"

namespace mfc_test {

inline constexpr UINT kTemplate = 900;
inline constexpr int kGo = 1001;
inline constexpr int kLabel = 1002;
inline constexpr int kProgress = 1003;
inline constexpr int kDisabled = 1004;
inline constexpr UINT kRun = WM_APP + 1;

inline void RegisterTestTemplate()
{
    DialogTemplate layout;
    layout.width = 200;
    layout.height = 160;
    layout.style = WS_POPUP; // no caption: borderless
    layout.fontFace = "DejaVu Sans";
    layout.pointSize = 9;
    layout.controls = {
        {kGo, "Button", "Go", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 10, 10, 50, 14},
        {kLabel, "Static", "label", WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 30, 80, 10},
        {kProgress, "msctls_progress32", "", WS_CHILD | WS_VISIBLE, 10, 50, 120, 8},
        {kDisabled, "Button", "Off", WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, 10, 70, 50, 14},
    };
    AfxRegisterDialogTemplate(kTemplate, layout);
}

// Runs `body` once the dialog is up (from its first pass); `handlers` answer messages by number.
class TestDialog : public CDialog {
public:
    explicit TestDialog(CWnd* parent = nullptr) : CDialog(kTemplate, parent) { RegisterTestTemplate(); }

    std::function<void(TestDialog&)> body;
    std::map<UINT, std::function<LRESULT(TestDialog&, WPARAM, LPARAM)>> handlers;
    std::function<BOOL(TestDialog&, WPARAM)> command;
    std::function<BOOL(TestDialog&, CDC*)> erase;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        PostMessage(kRun);
        return TRUE;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kRun && body) {
            body(*this);
            return 0;
        }
        if (auto it = handlers.find(message); it != handlers.end())
            return it->second(*this, wParam, lParam);
        return CDialog::WindowProc(message, wParam, lParam);
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (command && command(*this, wParam))
            return TRUE;
        return CDialog::OnCommand(wParam, lParam);
    }

protected:
    BOOL OnEraseBkgnd(CDC* dc) override { return erase ? erase(*this, dc) : CDialog::OnEraseBkgnd(dc); }
};

// The pixel of a window's surface at a client point.
inline std::uint32_t PixelAt(HWND window, int x, int y)
{
    auto surface = Win32_GetWindowSurface(window);
    return surface && x >= 0 && y >= 0 && x < surface->width && y < surface->height ? surface->At(x, y) : 0xFF000000u;
}

} // namespace mfc_test
