#include "interface/LocalPlayer.h"

CLocalPlayer g_LocalPlayer;
OpenWindowHook g_pfnOpenWindowHook = nullptr;
UpdateMoneyTextHook g_pfnUpdateMoneyTextHook = nullptr;

void CLocalPlayer::DestroyWindows()
{
    // TODO(interface): delete the interface objects made by CreateWindows once they exist.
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
