#include "shell/NetworkHooks.h"

#include "data/ClientApp.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "net/ServerConnection.h"

#include "win32/MessageBox.h"
#include "win32/Window.h"

#include "QuorGameEngine/UIManager.h"

void InstallNetworkHooks()
{
    g_pfnCanSend = CanSendRequests;
    g_pfnShowDisconnectNotice = ShowDisconnectNotice;
}

int CanSendRequests()
{
    return g_LocalPlayer.bItemTransactionPending == 0 ? 1 : 0;
}

void ShowDisconnectNotice()
{
    if (g_pUIManager != nullptr) {
        // Its Ok closes the program through the notice's kind.
        g_pUIManager->ShowNotice(NOTICE_TEXT_DISCONNECTED, NOTICE_STYLE_OK, NOTICE_OK_QUIT, 400, 300);
        return;
    }
    MessageBoxA(GetForegroundWindow(), NOTICE_TEXT_DISCONNECTED, "Error", MB_OK);
    PostMessageA(g_ClientApp.hWnd, WM_CLOSE, 0, 0);
}
