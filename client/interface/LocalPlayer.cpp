#include "interface/LocalPlayer.h"

#include "QuorGameEngine/PopUp.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/Sound.h"
#include "QuorGameEngine/UIManager.h"
#include "data/ClientApp.h"
#include "fmod/fmod.h"
#include "interface/Countdown.h"
#include "interface/InterfaceGlobals.h"
#include "interface/WindowIds.h"
#include "requests/Requests.h"
#include "win32/Clock.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

CLocalPlayer g_LocalPlayer;
OpenWindowHook g_pfnOpenWindowHook = nullptr;
UpdateMoneyTextHook g_pfnUpdateMoneyTextHook = nullptr;
SystemMessageHook g_pfnSystemMessageHook = nullptr;

namespace {

constexpr int kSoundWindowOpened = 50000549;
constexpr int kSoundWindowClosed = 50000551;
constexpr int kSoundAlert = 50000552;
constexpr DWORD kKeepAliveInterval = 5000;

// Shown above every other window and hit-tested first.
bool IsFrontLayerWindow(int wnd)
{
    switch (wnd) {
    case WND_STATUS:
    case WND_NOTICE:
    case WND_NOTICE_OK:
    case WND_AMOUNT:
    case WND_HELP_GUIDE:
    case WND_EXIT_MENU:
    case WND_LOADING:
    case WND_ITEM_PRICE:
    case WND_MONEY_INPUT:
    case WND_GUILD_FAME:
    case WND_GUILD_WAR_SETUP:
    case WND_HELP_ANSWERS: return true;
    default: return false;
    }
}

bool g_bKeepAliveStarted = false;
DWORD g_dwLastKeepAlive = 0;

} // namespace

void UpdateKeepAlive()
{
    DWORD const now = timeGetTime();
    if (!g_bKeepAliveStarted) {
        g_bKeepAliveStarted = true;
        g_dwLastKeepAlive = now;
        return;
    }
    if (now - g_dwLastKeepAlive <= kKeepAliveInterval)
        return;
    g_dwLastKeepAlive = now;
    // kept: sent before the gate reopens, so the tick that reopens it is itself held back.
    SendKeepAlive(now);
    // A reply that never comes closes the send gate for at most one interval.
    g_LocalPlayer.bItemTransactionPending = 0;
}

void ResetKeepAlive()
{
    g_bKeepAliveStarted = false;
    g_dwLastKeepAlive = 0;
}

CLocalPlayer::CLocalPlayer() = default;

CLocalPlayer::~CLocalPlayer()
{
    DestroyWindows();
}

void CLocalPlayer::CreateWindows()
{
    DestroyWindows();
    // TODO(interface): make the other interface objects once they exist.
    if (!pItemToolTip)
        pItemToolTip = std::make_unique<QuorGameEngine::CIPopUp>();
}

void CLocalPlayer::DestroyWindows()
{
    // TODO(interface): delete the other interface objects made by CreateWindows once they exist.
    pItemToolTip.reset();
}

void CLocalPlayer::OpenWindow(int wnd, int value)
{
    if (g_pfnOpenWindowHook != nullptr)
        g_pfnOpenWindowHook(wnd, value);
    // Sounded also for a window already shown.
    PlaySound(kSoundWindowOpened);
    if (g_pUIManager == nullptr)
        return;
    if (IsFrontLayerWindow(wnd))
        g_pUIManager->ForwardShow(wnd);
    else
        g_pUIManager->Show(wnd, -1);
    // TODO(window policy): each window's set-up after showing it.
}

void CLocalPlayer::CloseWindow(int wnd)
{
    if (g_pUIManager == nullptr)
        return;
    if (g_pUIManager->IsShow(wnd, -1)) {
        PlaySound(kSoundWindowClosed);
        g_pUIManager->Hide(wnd, -1);
    }
    // TODO(window policy): the dependent windows each window closes with it.
}

void CLocalPlayer::AddSystemMessage(const char* text, int colour)
{
    // TODO(message lists): held back while the upper list shows a line and an event buff is
    // highlighted or portals are not allowed; that list does not exist yet.
    if (static_cast<BYTE>(colour) == 2)
        PlaySound(kSoundAlert);
    if (g_pfnSystemMessageHook != nullptr)
        g_pfnSystemMessageHook(text, colour);
    // TODO(message lists): the line goes into the system message list.
}

void CLocalPlayer::Update()
{
    UpdateKeepAlive();
    // TODO(interface): the pet command bar follows the active pet.
    if (g_pUIManager != nullptr)
        g_pUIManager->UpDate();
    // TODO(interface): location and level texts, chat log, message lists, durability watch,
    // guild board list and help window.
    g_ChargeCountdown.Update();
    // TODO(interface): the input of the windows when it is not gated.
}

void CLocalPlayer::Draw()
{
    if (g_pUIManager == nullptr)
        return;
    g_pUIManager->Draw();
    // TODO(interface): the custom-drawn window parts and the item containers.
    g_pUIManager->SpecialDraw();
}

void CLocalPlayer::ClearMessageAndBuffLists()
{
    // TODO(message lists): the message lists of kinds 1, 0 and 2, then the buff list.
}

void CLocalPlayer::UpdateMoneyText()
{
    if (g_pfnUpdateMoneyTextHook != nullptr)
        g_pfnUpdateMoneyTextHook();
    // The money control of the inventory and the tooltip rebuild come with the panels.
}

void CLocalPlayer::PlaySound(int soundId)
{
    DWORD const step = g_GameOption.dwEffectVolume;
    if (step == 0)
        return;
    FSOUND_SAMPLE* const sample = QuorGameEngine::QuorPak::GetSound(soundId, 0);
    if (sample == nullptr)
        return;
    // Started paused so that the volume is set before anything is heard.
    int const channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 1);
    if (channel < 0)
        return; // every voice busy: the sound is simply not heard
    FSOUND_SetVolume(channel, QuorGameEngine::g_VolTbl[step < 11 ? step : 10]);
    FSOUND_SetPaused(channel, 0);
}

std::string CLocalPlayer::GetCharName(DWORD charId) const
{
    const CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(charId, OBJ_PLAYER));
    return entry != nullptr ? entry->pObject->strName : std::string();
}
