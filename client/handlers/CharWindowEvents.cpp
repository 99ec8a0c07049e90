#include "handlers/CharWindowEvents.h"

#include <cstdio>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/RainSnow.h"
#include "QuorGameEngine/UIManager.h"
#include "data/ClientApp.h"
#include "data/ClientOptions.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/windows/CharacterWindows.h"
#include "interface/windows/ExitMenu.h"
#include "requests/Requests.h"
#include "scenes/CharSelectScene.h"
#include "win32/Window.h"
#include "world/WorldGlobals.h"

namespace {

constexpr int kSoundRefusal = 50000552;
constexpr int kSoundGameStart = 50000563;
constexpr int kFirstChargeMarker = 27;
constexpr int kLastChargeMarker = 31;
constexpr int kNoticeX = 400;
constexpr int kNoticeY = 300;

QuorGameEngine::sFont* Arial15()
{
    return QuorGameEngine::GetFont("Arial", 15);
}

void StartGame(CCharSelectScene& scene)
{
    g_LocalPlayer.PlaySound(kSoundGameStart);
    int const slot = scene.CurSlot();
    if (!SlotHoldsCharacter(scene, slot))
        return;
    g_LocalPlayer.OpenWindow(WND_LOADING, 0);
    scene.UnlockCamera();
    SendEnterWorld(scene.Record(slot)->dwCharId, g_ClientApp.dwSessionId);
    if (g_pUIManager != nullptr) {
        char text[64];
        std::snprintf(text, sizeof text, "%s : %s", "Connection Channel", g_strChannelName.c_str());
        g_pUIManager->SetString(WND_EXIT_MENU, ControlId(ExitMenuControl::ChannelText), text, Arial15());
    }
    g_MapRenderInfo.wViewRange = static_cast<WORD>(ViewRangeForDistance(g_GameOption.fViewDistance));
    QuorGameEngine::g_RainSnow.AllStop();
    if (g_pUIManager != nullptr) {
        for (int control = kFirstChargeMarker; control <= kLastChargeMarker; ++control)
            g_pUIManager->Hide(WND_MAIN_BAR, control);
        g_pUIManager->Hide(WND_CHARGE_READY, -1);
    }
    g_LocalPlayer.byChargePoints = 0;
    g_LocalPlayer.bChargeReady = 0;
}

// The delete confirmation; its answer turns picking on again.
void AskToDelete(CCharSelectScene& scene)
{
    scene.PickEnabled() = 0;
    g_LocalPlayer.PlaySound(kSoundButtonClick);
    // mended: with another confirmation open no answer would come, so picking stays on.
    if (g_pUIManager == nullptr || !g_pUIManager->ShowNotice(NOTICE_TEXT_CHARACTER_DELETE, NOTICE_STYLE_OK_CANCEL,
                                                             NOTICE_CHARACTER_DELETE, kNoticeX, kNoticeY))
        scene.PickEnabled() = 1;
}

} // namespace

void OnSelectPanelEvent(int value)
{
    g_LocalPlayer.PlaySound(kSoundButtonClick);
    CCharSelectScene* scene = g_pCharSelectScene;
    if (scene == nullptr)
        return;
    int const control = value & 0xFFFF;
    if (scene->Mode() == kCharSelectSelectMode) {
        int const count = scene->CharCount();
        int slot = scene->CurSlot();
        if (control == ControlId(SelectPanelControl::Previous))
            slot = slot == 0 ? count - 1 : slot - 1;
        else if (control == ControlId(SelectPanelControl::Next))
            slot = slot + 1 >= count ? 0 : slot + 1;
        // kept: a slot beyond the three (a list of more than three) is not shown.
        if (slot >= 0 && slot < kCharSlotCount)
            scene->ShowCharacter(slot);
    } else if (scene->Mode() == kCharSelectCreateMode) {
        BYTE& creating = scene->CreateClass();
        if (control == ControlId(SelectPanelControl::Previous))
            creating = creating <= 1 ? 4 : static_cast<BYTE>(creating - 1);
        else if (control == ControlId(SelectPanelControl::Next))
            creating = creating >= 4 ? 1 : static_cast<BYTE>(creating + 1);
    }
}

void OnCharSelectEvent(int value)
{
    CCharSelectScene* scene = g_pCharSelectScene;
    if (scene == nullptr)
        return;
    switch (static_cast<CharSelectControl>(value & 0xFFFF)) {
    case CharSelectControl::Create:
        if (scene->SlotPicked() != 0) {
            scene->DropPick();
        } else if (scene->CharCount() >= kCharSlotCount) {
            g_LocalPlayer.PlaySound(kSoundRefusal);
            g_LocalPlayer.AddSystemMessage("Unable to create an additional character", 0);
        } else {
            scene->PlayCreateMusic();
            g_LocalPlayer.PlaySound(kSoundButtonClick);
            scene->EnterCreateMode();
        }
        break;
    case CharSelectControl::GameStart: StartGame(*scene); break;
    case CharSelectControl::Channels:
        g_LocalPlayer.PlaySound(kSoundButtonClick);
        SendLogout(1, 1);
        break;
    case CharSelectControl::Exit:
        if (scene->SlotPicked() != 0) {
            AskToDelete(*scene);
            break;
        }
        g_LocalPlayer.PlaySound(kSoundButtonClick);
        if (scene->Mode() == kCharSelectSelectMode) {
            SendLogout(1, 0);
            PostMessageA(g_ClientApp.hWnd, WM_CLOSE, 0, 0);
        } else if (scene->Mode() == kCharSelectCreateMode) {
            g_LocalPlayer.ClearMessageAndBuffLists();
            scene->StartFadeIn(1500);
            scene->EnterSelectMode();
        }
        break;
    default: break;
    }
}
