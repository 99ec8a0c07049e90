/*
 * Handles the character select panel, the select window, the creation window and the exit menu,
 * and takes the client from the world back to the select scene. Each event handler uses the low 16
 * bits of the value as the control id, and most return early when the select scene or UI manager
 * is missing. Starting the game sends the world entry for the picked slot's character. LeaveWorld
 * hides the bars, clears pets and world objects, resets the local player's per-character state and
 * sets the map's render values to fixed ones. For the player-chosen exit it also opens the loading
 * window, logs out and requests the character list.
 */
#include "handlers/CharWindowEvents.h"

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/RainSnow.h"
#include "QuorGameEngine/UIManager.h"
#include "data/ClientApp.h"
#include "data/ClientOptions.h"
#include "data/NameCodes.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/Music.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/CharacterWindows.h"
#include "interface/windows/ChargeReadyWindow.h"
#include "interface/windows/ExitMenu.h"
#include "requests/Requests.h"
#include "scenes/CharSelectScene.h"
#include "scenes/GameScene.h"
#include "scenes/Scene.h"
#include "win32/Window.h"
#include "world/MapManager.h"
#include "world/PetManager.h"
#include "world/PlayerControlState.h"
#include "world/WorldGlobals.h"
#include "world/WorldObjectTable.h"

namespace {

constexpr int kSoundRefusal = 50000552;
constexpr int kSoundGameStart = 50000563;
constexpr int kFirstForcedElement = 8;
constexpr int kLastForcedElement = 12;
constexpr int kMainBarPortrait = 2;
constexpr int kMainBarPortraitTexture = 1536;
constexpr std::size_t kNameBufferSize = 128;

// The font the name edit's text is written back with.
QuorGameEngine::sFont* Arial15()
{
    return QuorGameEngine::GetFont("Arial", 15);
}

// The start sound plays even when the current slot holds no character; only the rest is skipped.
// The view range is derived from the option's view distance. Charge points are zeroed both in the
// window and on the player.
void StartGame(CCharSelectScene& scene)
{
    g_LocalPlayer.PlaySound(kSoundGameStart);
    int const slot = scene.CurSlot();
    if (!SlotHoldsCharacter(scene, slot))
        return;
    g_LocalPlayer.OpenWindow(WND_LOADING);
    scene.UnlockCamera();
    SendEnterWorld(scene.Record(slot)->dwCharId, g_ClientApp.dwSessionId);
    ShowConnectionChannel();
    g_MapRenderInfo.wViewRange = static_cast<WORD>(ViewRangeForDistance(g_GameOption.fViewDistance));
    QuorGameEngine::g_RainSnow.AllStop();
    ShowChargePoints(0);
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

// The name edit and the create button are shown or hidden together, so the creation input appears
// and disappears as one.
void ShowNameInput(QuorGameEngine::CUIManager& ui, bool show)
{
    for (CharCreateControl control : {CharCreateControl::NameEdit, CharCreateControl::CreateButton}) {
        if (show)
            ui.Show(WND_CHAR_CREATE, ControlId(control));
        else
            ui.Hide(WND_CHAR_CREATE, ControlId(control));
    }
}

} // namespace

void LeaveWorld(WorldExit exit)
{
    const bool anotherCharacter = exit == WorldExit::AnotherCharacter;
    g_LocalPlayer.bStoreOpen = 0;
    CloseAllWindows();
    StopMusic();
    PlayMusic("sound\\bgm\\intro01.mp3", 1);
    if (g_pUIManager != nullptr) {
        for (int wnd : {WND_MENU_BAR, WND_SYSTEM_BAR, WND_PET_COMMAND_BAR, WND_CHAT_LOG_LARGE})
            g_pUIManager->Hide(wnd, -1);
        // Five-elements buttons 8 to 12 inclusive get state 0 for the next character.
        for (int button = kFirstForcedElement; button <= kLastForcedElement; ++button)
            g_pUIManager->SetData(WND_FIVE_ELEMENTS, button, QuorGameEngine::UISET_STATE, -1, 0, 0);
        g_pUIManager->SetData(WND_MAIN_BAR, kMainBarPortrait, QuorGameEngine::UISET_TEXTURE, kMainBarPortraitTexture, 0,
                              0);
    }
    // Only the player-chosen exit shows the loading window, sends the logout and returns to the
    // select scene; the server logout skips these.
    if (anotherCharacter)
        g_LocalPlayer.OpenWindow(WND_LOADING);
    g_PetManager.Clear();
    if (anotherCharacter) {
        SendLogout(1, 0);
        if (g_pCharSelectScene != nullptr)
            g_pCharSelectScene->MakeCurrent();
    }
    // The game scene's lists hold entries of the objects about to go.
    ClearGameSceneLists();
    g_WorldObjectTable.RemoveAll();
    g_pMyCharEntry = nullptr;
    if (g_pCharSelectScene != nullptr)
        g_pCharSelectScene->ReturnFromGame();
    g_LocalPlayer.ClearHudState();
    // mended: the next character starts without the whisper partner, the chat channel, the
    // guild war entry (a plain click there would attack), an amount, money on the mouse, the
    // durability warnings (drawn on the select screen too) or the charge countdown of this one,
    // and without its target or pending attacks.
    g_LocalPlayer.ForgetCharacterState();
    ForgetPlayerControlState();
    // mended: nor the partner of the trade (or the asker of the request) the closing ended.
    g_LocalPlayer.dwRequesterId = 0;
    g_LocalPlayer.bTradeAccepted = 0;
    // The map's look is reset to fixed values, replacing whatever the last map set.
    g_MapRenderInfo.dwLightColor = 0xFFFFFFFF;
    g_MapRenderInfo.dwFogColor = 0xFFECEFFF;
    g_MapRenderInfo.bFogEnable = 1;
    g_MapRenderInfo.fFogDensity = 0.005f;
    g_MapRenderInfo.wViewRange = 396;
    g_MapRenderInfo.fDetailRatio = 1.0f;
    g_MapRenderInfo.bFixedFog = 0;
    for (DWORD& colour : g_dwMapExtraColor)
        colour = 0xFFFFFFFF;
    g_MapLightTransition.bActive = 0;
    g_bInWorld = 0;
    g_LocalPlayer.bRequestListsOnEnter = 1;
    g_LocalPlayer.bMoveArt = 0;
    // The character list is requested last, only for the player-chosen exit, after every reset
    // above.
    if (anotherCharacter)
        SendCharacterList();
}

// Select view example: with 3 characters, Previous on slot 0 gives 2 and Next on slot 2 gives 0.
// With 0 characters, Previous gives -1, which the range check rejects. Create view cycles the
// class through 1 to 4: Previous on 1 gives 4, Next on 4 gives 1, and a class of 0 gives 4 or 1.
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
    // The Create button first drops a pick. At the slot limit it refuses with a sound and a
    // notice; otherwise it enters create mode. Exit with a pick asks to delete. In select mode it
    // logs out and closes the main window; in create mode it clears the message and buff lists and
    // fades back to select mode.
    switch (static_cast<CharSelectControl>(value & 0xFFFF)) {
    case CharSelectControl::Create:
        if (scene->SlotPicked() != 0) {
            scene->DropPick();
        } else if (scene->CharCount() >= kCharSlotCount) {
            g_LocalPlayer.PlaySound(kSoundRefusal);
            Notify(Notice::CannotCreateMoreCharacters);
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

// Reacts only to Enter in the name edit or to the create button. The name is read into a
// zero-filled 128-byte buffer. For Enter, the name is written back with the Arial 15 font. The
// input is hidden and loses focus before any check, so at the slot limit it stays hidden. A
// refused name shows it again for another try.
void OnCharCreateEvent(int value)
{
    QuorGameEngine::CUIManager* ui = g_pUIManager;
    CCharSelectScene* scene = g_pCharSelectScene;
    if (ui == nullptr || scene == nullptr)
        return;
    auto const control = static_cast<CharCreateControl>(value & 0xFFFF);
    if (control != CharCreateControl::NameEdit && control != CharCreateControl::CreateButton)
        return;
    char name[kNameBufferSize] = {};
    ui->GetString(WND_CHAR_CREATE, ControlId(CharCreateControl::NameEdit), name, QuorGameEngine::UIGET_TEXT);
    if (control == CharCreateControl::NameEdit)
        ui->SetString(WND_CHAR_CREATE, ControlId(CharCreateControl::NameEdit), name, Arial15());
    ShowNameInput(*ui, false);
    ui->SetReleaseFocus(WND_CHAR_CREATE, ControlId(CharCreateControl::NameEdit));
    if (scene->CharCount() >= kCharSlotCount) {
        g_LocalPlayer.PlaySound(kSoundRefusal);
        Notify(Notice::CannotCreateMoreCharacters);
        return;
    }
    g_LocalPlayer.PlaySound(kSoundButtonClick);
    if (IsNameAllowed(name) != 0) {
        // The input stays hidden until the server answers.
        SendCharacterCreate(scene->CreateClass(), name);
    } else {
        Notify(Notice::ImproperWord);
        ShowNameInput(*ui, true);
    }
}

// Another character leaves the world through LeaveWorld; Exit Game only posts WM_CLOSE to the main
// window.
void OnExitMenuEvent(int value)
{
    switch (static_cast<ExitMenuControl>(value & 0xFFFF)) {
    case ExitMenuControl::AnotherCharacter: LeaveWorld(WorldExit::AnotherCharacter); break;
    case ExitMenuControl::Close: g_LocalPlayer.CloseWindow(WND_EXIT_MENU); break;
    case ExitMenuControl::ExitGame: PostMessageA(g_ClientApp.hWnd, WM_CLOSE, 0, 0); break;
    default: break;
    }
}
