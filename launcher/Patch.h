// The patch thread, as the main dialog calls it.
#pragma once

#include "win32/Types.h"

// Downloads, checks and installs the patch list; reports WM_LAUNCHER_PATCH_DONE or
// WM_LAUNCHER_PATCH_ERROR to the dialog with SendMessage.
DWORD PatchThreadProc(void* dialog);
// The patch thread's interface for Close: pause while the player is asked, resume, or cancel
// and wait until it has ended.
void PausePatchThread();
void ResumePatchThread();
void CancelPatchThread();
// Removes what an unfinished patch left; 1 when done.
int DeletePatchTempFiles();
