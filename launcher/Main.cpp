// Program entry of the launcher Quor.
#include "LauncherApp.h"
#include "win32/Process.h"

int main(int argc, char** argv)
{
    Win32_SetCommandLine(argc, argv);
    CLauncherApp app;
    return AfxWinMain();
}
