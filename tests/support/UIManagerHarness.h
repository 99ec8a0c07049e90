// A UI manager for tests beyond the toolkit's own: the recording device and fonts, a manager
// over a layout given in the layout writer's readable form, and the mouse driven update by
// update through the window layer and the engine's input update.
#pragma once

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "d3d9/RecordingDevice.h"
#include "win32/Window.h"
#include "writers/UiLayoutWriter.h"

#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"

#include "shared/FileCloser.h"
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quortest {

class UIManagerHarness {
public:
    UIManagerHarness()
    {
        QuorGameEngine::g_EngineInfo.hWnd = nullptr;
        QuorGameEngine::g_pDirect3DDevice = &m_device;
        QuorGameEngine::g_Device.SetD3DDevice(&m_device);
        QuorGameEngine::g_Device.Clear();
        m_fonts = QuorGameEngine::InitializeFontSystem() == 1;
        ResetGlobals();
    }
    ~UIManagerHarness()
    {
        StopInterface();
        m_manager.reset();
        if (m_fonts) {
            QuorGameEngine::UninitializeFontSystem();
        }
        QuorGameEngine::g_Device.Clear();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = nullptr;
        Win32_SetKeyDown(VK_LBUTTON, false);
        Win32_SetKeyDown(VK_RBUTTON, false);
        ResetGlobals();
        TakePosts();
    }
    UIManagerHarness(const UIManagerHarness&) = delete;
    UIManagerHarness& operator=(const UIManagerHarness&) = delete;

    // The manager over the layout (ParseUiLayoutText's form); null with the reason in error.
    QuorGameEngine::CUIManager* Load(const std::string& text, std::string& error)
    {
        if (!m_fonts) {
            error = "no fonts";
            return nullptr;
        }
        QuorTools::UiLayout layout;
        if (!QuorTools::ParseUiLayoutText(text, layout, error)) {
            return nullptr;
        }
        m_frames = QuorTools::BuildUiFrameFile(layout);
        m_templates = QuorTools::BuildUiTemplateFile(layout);
        const QuorShared::UniqueFile frames(fmemopen(m_frames.data(), m_frames.size(), "rb"));
        const QuorShared::UniqueFile templates(fmemopen(m_templates.data(), m_templates.size(), "rb"));
        m_manager = std::make_unique<QuorGameEngine::CUIManager>();
        if (!frames || !templates || !m_manager->FileLoad(frames.get(), templates.get())) {
            error = "the layout did not load";
            m_manager.reset();
            return nullptr;
        }
        return m_manager.get();
    }
    // The game interface over the layout: every window closed, the manager the interface's and
    // the controller's objects created. Null with the reason in error.
    QuorGameEngine::CUIManager* StartInterface(const std::string& text, std::string& error)
    {
        QuorGameEngine::CUIManager* manager = Load(text, error);
        if (manager == nullptr) {
            return nullptr;
        }
        manager->CloseAll();
        g_pUIManager = manager;
        g_LocalPlayer.CreateWindows();
        m_interface = true;
        return manager;
    }
    // The controller's objects destroyed and the manager no longer the interface's.
    void StopInterface()
    {
        if (!m_interface) {
            return;
        }
        m_interface = false;
        g_LocalPlayer.DestroyWindows();
        g_pUIManager = nullptr;
    }

    // Hands the manager over to code that deletes it (the client's shut-down).
    QuorGameEngine::CUIManager* Release() { return m_manager.release(); }

    // One update: cursor and buttons through the window layer, the engine's input update,
    // then the manager's.
    void Step(int x, int y, bool left = false)
    {
        SetCursorPos(x, y);
        Win32_SetKeyDown(VK_LBUTTON, left);
        QuorGameEngine::QuorInput::UpdateInput();
        if (m_manager) {
            m_manager->UpDate();
        }
    }
    void Click(int x, int y)
    {
        Step(x, y);
        Step(x, y, true);
        Step(x, y);
    }
    // The WM_UI_EVENT messages waiting, as (wParam, lParam).
    static std::vector<std::pair<WPARAM, LPARAM>> TakePosts()
    {
        std::vector<std::pair<WPARAM, LPARAM>> posts;
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, WM_UI_EVENT, WM_UI_EVENT, PM_REMOVE)) {
            posts.emplace_back(msg.wParam, msg.lParam);
        }
        return posts;
    }

    RecordingDevice& Device() { return m_device; }

private:
    static void ResetGlobals()
    {
        QuorGameEngine::QuorInput::ResetInput();
        QuorGameEngine::g_nPressedFrame = 0;
        QuorGameEngine::g_nPostMsg = 0;
        QuorGameEngine::g_bUIToolTipShown = 0;
        QuorGameEngine::g_pFocusEdit = nullptr;
    }

    RecordingDevice m_device;
    bool m_fonts = false;
    bool m_interface = false;
    std::vector<std::uint8_t> m_frames;
    std::vector<std::uint8_t> m_templates;
    std::unique_ptr<QuorGameEngine::CUIManager> m_manager;
};

} // namespace quortest
