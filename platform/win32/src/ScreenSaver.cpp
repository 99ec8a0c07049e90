// Screen-saver suppression over SDL.
#include <SDL.h>

#include "WindowSystem.h"

namespace win32_detail {

void ApplyScreenSaverSetting()
{
    State& state = GetState();
    bool suppress = false;
    {
        std::lock_guard lock(state.mutex);
        if (!state.videoReady) {
            return;
        }
        suppress = state.screenSaverSuppressed;
    }
    if (suppress) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

} // namespace win32_detail

using namespace win32_detail;

BOOL SystemParametersInfoA(UINT action, UINT uiParam, void*, UINT)
{
    if (action != SPI_SETSCREENSAVERRUNNING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // mended: the flag was desktop-wide and never reset; here it is SDL's inhibition of
    // the screen saver, which ends with the program (SDL's shutdown or the lost display
    // connection), even after a crash.
    {
        State& state = GetState();
        std::lock_guard lock(state.mutex);
        state.screenSaverSuppressed = uiParam != 0;
    }
    ApplyScreenSaverSetting();
    return TRUE;
}
