// The character select scene for tests: the real scene in the scene table, a UI manager with
// the character windows, the send gate captured and the system messages and sounds counted.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QuorGameEngine/UIRecords.h"
#include "UIManagerHarness.h"
#include "data/ClientApp.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "net/ServerConnection.h"
#include "scenes/CharSelectScene.h"
#include "shell/NetworkHooks.h"
#include "ui/UIFrame.h"
#include "world/GuildMarks.h"
#include "world/PetManager.h"

namespace quortest {

// Windows 35, 38, 61, 62 and 95 with the controls the character screens use, and the game
// windows the scene shows and hides.
inline constexpr const char* kCharSelectLayout = R"(
template 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0
template 6 2 0  0 0 200 20 1 1 0
template 3 3 0  0 0 100 20 1 1 0
frame 35 100 30 1 0
control 1 0 0 0 1
control 1 50 0 1 1
frame 38 300 200 1 0
control 2 10 10 1 6
control 2 10 40 2 6
control 2 10 70 3 6
control 2 10 100 4 6
frame 39 400 40 1 0
control 2 0 0 27 6
control 2 0 0 28 6
control 2 0 0 29 6
control 2 0 0 30 6
control 2 0 0 31 6
frame 50 200 200 1 0
frame 54 100 20 1 0
frame 61 600 40 1 0
control 1 0 0 0 1
control 1 100 0 1 1
control 1 200 0 2 1
control 1 300 0 3 1
frame 62 300 40 1 0
control 1 0 0 1 1
control 1 50 0 2 1
control 2 100 0 3 6
control 3 150 0 4 3
frame 63 300 40 1 0
frame 67 100 100 1 0
frame 80 200 100 1 0
frame 95 200 200 1 0
control 2 10 10 2 6
frame 96 1024 768 1 0
frame 99 200 40 1 0
frame 147 40 40 1 0
)";

struct SentMessage {
    WORD opcode = 0;
    std::vector<BYTE> body;
};

class CharSelectFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        manager = ui.Load(Layout(), error);
        ASSERT_NE(manager, nullptr) << error;
        manager->CloseAll();
        g_pUIManager = manager;
        scene = std::make_unique<CCharSelectScene>();
        g_vecScene.assign(SCENE_COUNT, nullptr);
        g_vecScene[SCENE_CHARSELECT] = scene.get();
        InstallNetworkHooks();
        g_ServerConnection.bConnected = 1;
        Sent().clear();
        Messages().clear();
        g_pfnSendCaptureHook = [](const BYTE* message, int size) {
            ASSERT_GE(size, 4);
            SentMessage sent;
            sent.opcode = static_cast<WORD>(message[0] | (message[1] << 8));
            sent.body.assign(message + 4, message + size);
            Sent().push_back(std::move(sent));
        };
        g_pfnSystemMessageHook = [](const char* text, int colour) { Messages().emplace_back(text, colour); };
        g_LocalPlayer.bItemTransactionPending = 0;
    }
    void TearDown() override
    {
        g_pfnSendCaptureHook = nullptr;
        g_pfnSystemMessageHook = nullptr;
        g_ServerConnection.bConnected = 0;
        g_vecScene.clear();
        scene.reset();
        // What entering the scene made goes with the test's device.
        g_PetManager.ReleaseIcons();
        g_GuildMarkCache.Clear();
        g_OverheadIconSet.Release();
        g_pUIManager = nullptr;
        g_nCurScene = SCENE_INTRO;
    }

    // The windows the test loads; a fixture may take a fuller layout.
    virtual const char* Layout() const { return kCharSelectLayout; }

    static std::vector<SentMessage>& Sent()
    {
        static std::vector<SentMessage> list;
        return list;
    }
    static std::vector<std::pair<std::string, int>>& Messages()
    {
        static std::vector<std::pair<std::string, int>> list;
        return list;
    }

    // The first line of a label's or button's text; "" when it has none.
    std::string Text(int wnd, int control)
    {
        QuorGameEngine::CUIFrameHandle* handle = manager->FindFrame(wnd);
        const QuorGameEngine::CUIControl* item = handle != nullptr ? handle->GetFrame()->FindControl(control) : nullptr;
        if (item == nullptr || item->GetText().GetLineNum() == 0)
            return "";
        return item->GetText().GetLineText(0);
    }
    bool Shown(int wnd, int control = -1) { return manager->IsShow(wnd, control); }

    // count characters with classes 1, 2, 3 ... in their slots, ids 100 + slot.
    void GiveCharacters(int count)
    {
        scene->ReleaseCharInfos();
        scene->CreateCharInfos();
        scene->byCharCount = static_cast<BYTE>(count);
        for (int slot = 0; slot < kCharSlotCount && slot < count; ++slot) {
            CLocalPlayer* record = scene->Record(slot);
            record->dwCharId = 100 + static_cast<DWORD>(slot);
            record->byClass = static_cast<BYTE>(slot + 1);
            record->strName = "Char" + std::to_string(slot);
            record->wLevel = 10;
            record->dwMapId = 1;
        }
    }

    UIManagerHarness ui;
    QuorGameEngine::CUIManager* manager = nullptr;
    std::unique_ptr<CCharSelectScene> scene;
};

} // namespace quortest
