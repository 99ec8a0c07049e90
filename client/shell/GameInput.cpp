#include "shell/GameInput.h"

#include "interface/Cursors.h"
#include "win32/Window.h"

int ProcessGameInput(UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    if (message == WM_SETCURSOR)
        ApplyCursor();
    // TODO(keyboard shortcuts): the wheel zoom and the keys.
    return 0;
}
