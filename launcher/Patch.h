// The patch thread and the installed-file check, as the main dialog calls them.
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
// 1 when the installed files are right, 0 when some are wrong, 9 when the check lists are missing.
int CheckInstalledFiles();
