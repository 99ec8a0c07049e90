// A time span counted down in equal steps, the steps still to go shown as markers (one
// control each) on the main bar; the Five Elements charge gauge is the one instance.
#pragma once

#include "win32/Types.h"

class CCountdown {
public:
    // The markers are controls kFirstMarker to kFirstMarker + nCount - 1 of WND_MAIN_BAR.
    static constexpr int kFirstMarker = 27;

    virtual ~CCountdown() = default;
    // Once a frame: ends the count (hiding every marker) once dwEnd has passed, otherwise
    // stores the steps still to go in g_LocalPlayer.byChargePoints and shows that many markers.
    // The markers are left alone while there is no UI manager.
    virtual void Update();
    // Starts (or restarts) count steps of interval ms from now.
    virtual void Start(DWORD interval, int count);
    // Stops counting; the markers stay as they are.
    virtual void Stop() { bActive = 0; }
    // Stops counting and hides the markers of a count still running.
    void End();

    BYTE bActive = 0;
    DWORD dwStart = 0;
    DWORD dwEnd = 0;
    DWORD dwInterval = 0;
    int nCount = 0;
};

// The Five Elements charge: started with (12000, 5) after a release, updated every frame.
extern CCountdown g_ChargeCountdown;
