// Runs a test's steps inside a dialog's modal loop: each step after the messages the one before
// posted (and the messages those posted) were handled, then the dialog ends. Steps chain within
// one pass of the loop unless a step asks to wait for what the dialog's timers show.
#pragma once

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "mfc/Afx.h"
#include "writers/ImageWriter.h"
#include "writers/LauncherSkinWriter.h"

namespace dialog_test {

inline constexpr UINT kNextStep = WM_APP + 40;
// Turns of the queue between two steps: posted input, then what its handlers posted.
inline constexpr WPARAM kTurnsBetweenSteps = 3;

template<typename Dialog> class StepRunner : public Dialog {
public:
    using Dialog::Dialog;
    ~StepRunner() override
    {
        if (m_timer.joinable())
            m_timer.join();
    }
    std::vector<std::function<void(StepRunner&)>> steps;
    // Set by a step: the next one runs once this holds, the dialog's own passes (its timers)
    // going on meanwhile, or after kUntilBound when it never does. A loaded machine's timers
    // come late, so what a timer shows is waited for, not given a fixed time.
    std::function<bool(StepRunner&)> until;
    static constexpr std::chrono::seconds kUntilBound{60};

    BOOL OnInitDialog() override
    {
        const BOOL result = Dialog::OnInitDialog();
        this->PostMessage(kNextStep, kTurnsBetweenSteps);
        return result;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kNextStep)
            return Dialog::WindowProc(message, wParam, lParam);
        if (wParam > 0) {
            this->PostMessage(kNextStep, wParam - 1);
            return 0;
        }
        if (until) {
            if (!until(*this) && std::chrono::steady_clock::now() < m_untilDeadline) {
                NextStepAfter(5);
                return 0;
            }
            until = nullptr;
        }
        if (m_next < steps.size()) {
            steps[m_next++](*this);
            if (until)
                m_untilDeadline = std::chrono::steady_clock::now() + kUntilBound;
            this->PostMessage(kNextStep, kTurnsBetweenSteps);
        } else {
            this->EndDialog(IDOK);
        }
        return 0;
    }

private:
    // The next step's turn comes after `ms` of the dialog's own passes.
    void NextStepAfter(DWORD ms)
    {
        if (m_timer.joinable())
            m_timer.join();
        m_timer = std::thread([window = this->m_hWnd, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            ::PostMessageA(window, kNextStep, kTurnsBetweenSteps, 0);
        });
    }

    std::size_t m_next = 0;
    std::thread m_timer;
    std::chrono::steady_clock::time_point m_untilDeadline;
};

// The skin's images as the program's resources, as the build compiles them into Quor.
inline void RegisterSkin()
{
    for (const QuorTools::SkinImage& skin : QuorTools::LauncherSkinImages()) {
        const auto bytes = QuorTools::EncodeBmp(skin.image, skin.id == 154 ? 32 : 24);
        AfxRegisterResource(skin.id, bytes.data(), bytes.size());
    }
}

inline void RegisterImage(UINT id, const QuorTools::TestImage& image)
{
    const auto bytes = QuorTools::EncodeBmp(image, 24);
    AfxRegisterResource(id, bytes.data(), bytes.size());
}

inline std::uint32_t PixelAt(HWND window, int x, int y)
{
    auto surface = Win32_GetWindowSurface(window);
    return surface && x >= 0 && y >= 0 && x < surface->width && y < surface->height ? surface->At(x, y) & 0xFFFFFF
                                                                                    : 0xFF000000u;
}

// Posts a mouse message to the dialog at a point of its client area, the cursor moved there first.
inline void PostMouse(CWnd& dialog, UINT message, int x, int y)
{
    POINT screen{x, y};
    dialog.ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
    dialog.PostMessage(message, message == WM_LBUTTONDOWN ? 1 : 0,
                       MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

// A control's place in its dialog's client area.
inline CRect PlaceOf(CWnd& dialog, int id)
{
    CRect r;
    dialog.GetDlgItem(id)->GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    return r;
}

} // namespace dialog_test
