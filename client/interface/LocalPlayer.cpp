#include "interface/LocalPlayer.h"

CLocalPlayer g_LocalPlayer;
OpenWindowHook g_pfnOpenWindowHook = nullptr;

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
