#include "scenes/TargetInteraction.h"

ActOnTargetHook g_pfnActOnTargetHook = nullptr;
InteractWithTargetHook g_pfnInteractWithTargetHook = nullptr;

int ActOnTarget(int bFromUpdate)
{
    if (g_pfnActOnTargetHook != nullptr)
        g_pfnActOnTargetHook(bFromUpdate);
    // TODO(target interaction): the walk into reach and the act.
    return 1;
}

int InteractWithTarget(DWORD id, BYTE kind, int mode)
{
    if (g_pfnInteractWithTargetHook != nullptr)
        g_pfnInteractWithTargetHook(id, kind, mode);
    // TODO(target interaction): attacks, pick-ups, bait and food, the ring menus.
    return 1;
}
