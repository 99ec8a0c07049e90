#include "shell/GameInput.h"

int ProcessGameInput(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // TODO(keyboard shortcuts): the cursor refresh, the wheel zoom and the shortcuts.
    return 0;
}
