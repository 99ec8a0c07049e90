// The game windows of the demo layout on the real UI manager, placed by the game's set-up and
// all shut, with the controller's objects made and the sends captured.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../requests/RequestCapture.h"
#include "QuorGameEngine/UIControl.h"
#include "QuorGameEngine/UIManager.h"
#include "UIManagerHarness.h"
#include "interface/GameWindowSetup.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "ui/UIButton.h"
#include "ui/UIFrame.h"
#include "writers/DemoInstallWriter.h"

class GameWindowsTest : public requests_test::RequestTest {
protected:
    void SetUp() override
    {
        RequestTest::SetUp();
        std::string error;
        ui = harness.Load(QuorTools::kDemoLayoutText, error);
        ASSERT_NE(ui, nullptr) << error;
        g_pUIManager = ui;
        SetupGameWindows();
        ui->CloseAll();
        g_LocalPlayer.CreateWindows();
    }
    void TearDown() override
    {
        g_LocalPlayer.bStoreOpen = 0;
        g_LocalPlayer.DestroyWindows();
        g_pUIManager = nullptr;
        RequestTest::TearDown();
    }
    bool Shown(int wnd) { return ui->IsShow(wnd, QuorGameEngine::UI_FRAME_ITSELF); }
    QuorGameEngine::CUIControl* Control(int wnd, int id)
    {
        QuorGameEngine::CUIFrameHandle* handle = ui->FindFrame(wnd);
        return handle != nullptr ? handle->GetFrame()->FindControl(id) : nullptr;
    }
    // A control's text, its lines joined.
    std::string Text(int wnd, int id)
    {
        QuorGameEngine::CUIControl* control = Control(wnd, id);
        std::string text;
        for (DWORD line = 0; control != nullptr && line < static_cast<DWORD>(control->GetText().GetLineNum()); ++line)
            text += control->GetText().GetLineText(line);
        return text;
    }
    // A button's forced state; -99 for no button.
    int Forced(int wnd, int id)
    {
        auto* button = dynamic_cast<QuorGameEngine::CUIButton*>(Control(wnd, id));
        return button != nullptr ? button->GetForcedState() : -99;
    }

    quortest::UIManagerHarness harness;
    QuorGameEngine::CUIManager* ui = nullptr;
};
