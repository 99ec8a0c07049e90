#include "shell/NetworkHooks.h"

#include "data/ClientApp.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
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
    if (QuorGameEngine::CUIManager* ui = g_pUIManager; ui != nullptr) {
        // mended: the notice takes the place of any notice up, whose answer can no longer be
        // sent, and the loading picture goes, since no answer ends that wait now; drawn in
        // front of the notice it would hide it and take its Ok.
        ui->HideNotice(WND_NOTICE);
        ui->HideNotice(WND_NOTICE_OK);
        ui->Hide(WND_LOADING, -1);
        // Its Ok closes the program through the notice's kind.
        if (ui->ShowNotice(NOTICE_TEXT_DISCONNECTED, NOTICE_STYLE_OK, NOTICE_OK_QUIT, kNoticeX, kNoticeY))
            return;
        // mended: a layout without the notice frame would leave the client with a closed
        // socket for good; the box says it and the program closes.
    }
    MessageBoxA(GetForegroundWindow(), NOTICE_TEXT_DISCONNECTED, "Error", MB_OK);
    PostMessageA(g_ClientApp.hWnd, WM_CLOSE, 0, 0);
}
