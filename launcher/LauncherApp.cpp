#include "LauncherApp.h"

#include <cstdio>
#include <string>

#include "LauncherData.h"
#include "LauncherDlg.h"
#include "LauncherSettings.h"
#include "win32/Files.h"
#include "win32/MessageBox.h"
#include "win32/Process.h"
#include "win32/Window.h"

CLauncherApp::CLauncherApp() : CWinApp("Quor")
{}

CLauncherApp::~CLauncherApp()
{
    if (m_hInstanceLock != nullptr)
        CloseHandle(m_hInstanceLock);
}

BOOL CLauncherApp::InitInstance()
{
    // The arguments after the program's name; the quoted program path when there are none.
    const std::string commandLine = GetCommandLineA();
    const bool hasArguments = !(commandLine.size() >= 2 && commandLine.front() == '"' && commandLine.back() == '"' &&
                                commandLine.find('"', 1) == commandLine.size() - 1);
    ParseLauncherCommandLine(commandLine, hasArguments);
    CWinApp::InitInstance();
    if (!LoadRegistrySettings())
        return FALSE;
    // mended: Cmd.ini is read and deleted here, once: left until Game Start, a launcher closed
    // after a self-update restart kept it, and every later start skipped the instance check
    // and took its old session number
    const std::string marker = g_strInstallDir + "\\Cmd.ini";
    bool hasCmdIni = false;
    if (std::FILE* file = OpenFile(marker.c_str(), "rb")) {
        hasCmdIni = true;
        char text[kMaxClientCmdLine] = {};
        const std::size_t length = std::fread(text, 1, sizeof text, file);
        std::fclose(file);
        DeleteFileA(marker.c_str());
        ParseCmdIniText(std::string_view(text, length));
    }
    m_hInstanceLock = CreateSemaphoreA(nullptr, 0, 1, "Quor");
    if (m_hInstanceLock != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(m_hInstanceLock);
        m_hInstanceLock = nullptr;
        if (!hasCmdIni) {
            MessageBoxA(GetForegroundWindow(), "Quor.exe  is running now", "Quor", MB_OK | MB_ICONERROR);
            return FALSE;
        }
    }
    ResetLauncherData();
    CLauncherDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
