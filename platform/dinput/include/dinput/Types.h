// The game-controller records and interface names, for headers that hold a pad's
// state or interface pointers without calling into it (the calls are in DInput.h).
#pragma once

#include "win32/Types.h"

class IDirectInput8;
class IDirectInputDevice8;
class IDirectInputEffect;

// The extended joystick state (272 bytes). Axes are in the range set on them, hats in
// hundredths of a degree clockwise from up (0xFFFFFFFF when centred), buttons 0x80
// while held.
struct DIJOYSTATE2 {
    LONG lX;
    LONG lY;
    LONG lZ;
    LONG lRx;
    LONG lRy;
    LONG lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    BYTE rgbButtons[128];
    LONG lVX;
    LONG lVY;
    LONG lVZ;
    LONG lVRx;
    LONG lVRy;
    LONG lVRz;
    LONG rglVSlider[2];
    LONG lAX;
    LONG lAY;
    LONG lAZ;
    LONG lARx;
    LONG lARy;
    LONG lARz;
    LONG rglASlider[2];
    LONG lFX;
    LONG lFY;
    LONG lFZ;
    LONG lFRx;
    LONG lFRy;
    LONG lFRz;
    LONG rglFSlider[2];
};
static_assert(sizeof(DIJOYSTATE2) == 272);
