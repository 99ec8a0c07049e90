#include "interface/Countdown.h"

#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "win32/Clock.h"

#include "QuorGameEngine/UIManager.h"

#include <cstdint>

CCountdown g_ChargeCountdown;

namespace {

void ShowMarker(int index, bool show)
{
    if (g_pUIManager == nullptr)
        return;
    if (show)
        g_pUIManager->Show(WND_MAIN_BAR, CCountdown::kFirstMarker + index);
    else
        g_pUIManager->Hide(WND_MAIN_BAR, CCountdown::kFirstMarker + index);
}

} // namespace

void CCountdown::Start(DWORD interval, int count)
{
    dwInterval = interval;
    nCount = count;
    dwStart = timeGetTime();
    dwEnd = dwStart + interval * static_cast<DWORD>(count);
    bActive = 1;
}

void CCountdown::End()
{
    if (bActive == 0)
        return;
    bActive = 0;
    for (int i = 0; i < nCount; ++i)
        ShowMarker(i, false);
}

void CCountdown::Update()
{
    if (bActive == 0)
        return;
    const DWORD now = timeGetTime();
    // mended: "before now" is the sign of the 32-bit difference, so that a count running across
    // the clock's wrap still lasts its full span; and an interval of 0 ends the count here
    // instead of dividing by it.
    const auto left = static_cast<std::int32_t>(dwEnd - now);
    if (left < 0 || dwInterval == 0) {
        End();
        return;
    }
    // kept: in the start millisecond this is nCount + 1 (6 of 5).
    const DWORD remaining = static_cast<DWORD>(left) / dwInterval + 1;
    g_LocalPlayer.byChargePoints = static_cast<BYTE>(remaining);
    for (int i = 0; i < nCount; ++i)
        ShowMarker(i, static_cast<DWORD>(i) < remaining);
}
