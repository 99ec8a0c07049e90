// The game windows of the demo layout on the real UI manager, placed by the game's set-up and
// all shut, with the controller's objects made and the sends captured.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../requests/RequestCapture.h"
#include "QuorGameEngine/UIManager.h"
#include "UIManagerHarness.h"
#include "interface/GameWindowSetup.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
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

    quortest::UIManagerHarness harness;
    QuorGameEngine::CUIManager* ui = nullptr;
};
