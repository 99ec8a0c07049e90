#include "handlers/CharWindowEvents.h"

#include <cstdio>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/RainSnow.h"
#include "QuorGameEngine/UIManager.h"
#include "data/ClientApp.h"
#include "data/ClientOptions.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "requests/Requests.h"
#include "scenes/CharSelectScene.h"
#include "win32/Window.h"
#include "world/WorldGlobals.h"

namespace {

constexpr int kSoundButton = 50000556;
constexpr int kSoundRefusal = 50000552;
constexpr int kSoundGameStart = 50000563;
constexpr int kSoundDropPick = 50000571;
constexpr int kFirstChargeMarker = 27;
constexpr int kLastChargeMarker = 31;

QuorGameEngine::sFont* Arial15()
{
    return QuorGameEngine::GetFont("Arial", 15);
}

// Control 0 of the select window while no character is picked: only below three characters.
void ShowCreateButton(CCharSelectScene& scene)
{
    if (scene.CharCount() < kCharSlotCount) {
        g_pUIManager->Show(WND_CHAR_SELECT, 0);
        g_pUIManager->SetString(WND_CHAR_SELECT, 0, "Create a Character", Arial15());
    } else {
        g_pUIManager->Hide(WND_CHAR_SELECT, 0);
    }
}

void DropPick(CCharSelectScene& scene)
{
    if (g_pUIManager != nullptr) {
        g_pUIManager->Hide(WND_CHAR_INFO, -1);
        ShowCreateButton(scene);
        g_pUIManager->Hide(WND_CHAR_SELECT, 1);
        g_pUIManager->Show(WND_CHAR_SELECT, 2);
        g_pUIManager->SetString(WND_CHAR_SELECT, 3, "Exit Game", Arial15());
    }
    scene.DropPick();
    g_LocalPlayer.PlaySound(kSoundDropPick);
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
        g_pUIManager->SetString(WND_EXIT_MENU, 2, text, Arial15());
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

} // namespace

void OnSelectPanelEvent(int value)
{
    g_LocalPlayer.PlaySound(kSoundButton);
    CCharSelectScene* scene = g_pCharSelectScene;
    if (scene == nullptr)
        return;
    int const control = value & 0xFFFF;
    if (scene->Mode() == kCharSelectSelectMode) {
        int const count = scene->CharCount();
        int slot = scene->CurSlot();
        if (control == 0)
            slot = slot == 0 ? count - 1 : slot - 1;
        else if (control == 1)
            slot = slot + 1 >= count ? 0 : slot + 1;
        // kept: a slot beyond the three (a list of more than three) is not shown.
        if (slot >= 0 && slot < kCharSlotCount)
            scene->ShowCharacter(slot);
    } else if (scene->Mode() == kCharSelectCreateMode) {
        BYTE& creating = scene->CreateClass();
        if (control == 0)
            creating = creating <= 1 ? 4 : static_cast<BYTE>(creating - 1);
        else if (control == 1)
            creating = creating >= 4 ? 1 : static_cast<BYTE>(creating + 1);
    }
}

void OnCharSelectEvent(int value)
{
    CCharSelectScene* scene = g_pCharSelectScene;
    if (scene == nullptr)
        return;
    switch (value & 0xFFFF) {
    case 0:
        if (scene->SlotPicked() != 0) {
            DropPick(*scene);
        } else if (scene->CharCount() >= kCharSlotCount) {
            g_LocalPlayer.PlaySound(kSoundRefusal);
            g_LocalPlayer.AddSystemMessage("Unable to create an additional character", 0);
        } else {
            scene->PlayCreateMusic();
            g_LocalPlayer.PlaySound(kSoundButton);
            scene->EnterCreateMode();
        }
        break;
    case 1: StartGame(*scene); break;
    case 2:
        g_LocalPlayer.PlaySound(kSoundButton);
        SendLogout(1, 1);
        break;
    case 3:
        if (scene->SlotPicked() != 0) {
            // TODO(notice dispatcher): picking off, the click sound and the delete notice,
            // whose answer turns picking on again.
            break;
        }
        g_LocalPlayer.PlaySound(kSoundButton);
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
