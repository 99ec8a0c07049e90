/*
 * Handles WND_NOTICE_OK's buttons: a quit notice's Ok posts WM_CLOSE to the client window, and
 * every event then hides the notice and deletes both pop-up menus.
 */
#include "interface/windows/NoticeWindow.h"

#include "QuorGameEngine/UIManager.h"
#include "data/ClientApp.h"
#include "interface/InterfaceGlobals.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "win32/Window.h"

void OnNoticeOkEvent(int value)
{
    const int kind = (value >> 16) & 0xFFFF;
    const int button = value & 0xFFFF;
    if (kind == NOTICE_OK_QUIT && button == ControlId(NoticeOkControl::Ok))
        PostMessageA(g_ClientApp.hWnd, WM_CLOSE, 0, 0);
    if (g_pUIManager == nullptr)
        return;
    g_pUIManager->HideNotice(WND_NOTICE_OK);
    g_pUIManager->DeletePopSubMenu();
    g_pUIManager->DeletePopMenu();
}
