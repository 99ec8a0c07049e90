#include "interface/LocalPlayer.h"

#include "QuorGameEngine/PopUp.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/Sound.h"
#include "data/ClientApp.h"
#include "fmod/fmod.h"

CLocalPlayer g_LocalPlayer;
OpenWindowHook g_pfnOpenWindowHook = nullptr;
UpdateMoneyTextHook g_pfnUpdateMoneyTextHook = nullptr;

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
    // The sound, the showing and each window's set-up come with the window policy.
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
