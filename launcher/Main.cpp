// Program entry of the launcher Quor.
#include "LauncherApp.h"
#include "PatchThread.h"
#include "win32/Process.h"
#include "wininet/WinInet.h"

int main(int argc, char** argv)
{
    Win32_SetCommandLine(argc, argv);
    // Before any thread: libcurl's global start-up, and the program's own path for a self-update.
    WinInet_GlobalInit();
    RememberLauncherPath();
    CLauncherApp app;
    return AfxWinMain();
}
