#include "shell/NetworkHooks.h"

#include "data/ClientApp.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "net/ServerConnection.h"

#include "win32/MessageBox.h"
#include "win32/Window.h"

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
    if (g_pUIManager == nullptr) {
        MessageBoxA(GetForegroundWindow(), "Disconnected from the server.", "Error", MB_OK);
        PostMessageA(g_ClientApp.hWnd, WM_CLOSE, 0, 0);
    }
}
