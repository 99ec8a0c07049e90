#include "Patch.h"

#include "LauncherSocket.h"
#include "win32/Window.h"

DWORD PatchThreadProc(void* dialog)
{
    // TODO(patch): download, check and install; this launcher cannot patch yet and says so by ending.
    SendMessageA(static_cast<HWND>(dialog), WM_LAUNCHER_PATCH_ERROR, 0, 0);
    return 0;
}

void PausePatchThread()
{
    // TODO(patch): pause the download between blocks.
}

void ResumePatchThread()
{
    // TODO(patch): resume a paused download.
}

void CancelPatchThread()
{
    // TODO(patch): end the download; the caller then waits for the thread.
}

int DeletePatchTempFiles()
{
    // TODO(patch): remove the downloaded files of an unfinished patch.
    return 1;
}
