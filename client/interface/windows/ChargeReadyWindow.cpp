/*
 * Shows the collected Five Elements charge as up to five markers on the main bar, and shows the
 * release button once the count reaches five. Pressing that button sends the release request.
 */
#include "interface/windows/ChargeReadyWindow.h"

#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/WindowIds.h"
#include "interface/windows/Controls.h"
#include "interface/windows/MainBarWindow.h"
#include "requests/Requests.h"

namespace {

constexpr int kMarkers = 5;

} // namespace

void OnChargeReadyEvent(int value)
{
    if (value == ControlId(ChargeReadyControl::Release))
        SendFiveElementsRelease();
}

void ShowChargePoints(int points)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    // Five points or more show the button: 5 shows it and 4 hides it.
    if (points >= kMarkers)
        ui->Show(WND_CHARGE_READY, -1);
    else
        ui->Hide(WND_CHARGE_READY, -1);
    // mended: only the five markers, whatever the count.
    for (int i = 0; i < kMarkers; ++i) {
        // The markers are five consecutive control ids starting at FirstChargeMarker. With 3
        // points, ids +0 to +2 show and +3 and +4 hide.
        const int marker = ControlId(MainBarControl::FirstChargeMarker) + i;
        if (i < points)
            ui->Show(WND_MAIN_BAR, marker);
        else
            ui->Hide(WND_MAIN_BAR, marker);
    }
}

void HideChargeReady()
{
    if (g_pUIManager != nullptr)
        g_pUIManager->Hide(WND_CHARGE_READY, -1);
}
