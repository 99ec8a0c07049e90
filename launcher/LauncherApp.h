// The launcher application: start-up checks, then the main dialog.
#pragma once

#include "mfc/Afx.h"

class CLauncherApp : public CWinApp {
public:
    CLauncherApp();
    ~CLauncherApp() override;
    // FALSE in every case: the application ends when it returns.
    BOOL InitInstance() override;

private:
    HANDLE m_hInstanceLock = nullptr;
};
