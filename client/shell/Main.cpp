// Program entry of QuorClient: the command line as the launcher passed it, then WinMain.
#include "shell/ClientStartup.h"
#include "win32/Process.h"
#include "win32/Window.h"

int main(int argc, char** argv)
{
    Win32_SetCommandLine(argc, argv);
    return WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(GetCommandLineA()), SW_SHOW);
}
