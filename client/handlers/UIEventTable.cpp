#include "handlers/UIEventTable.h"

#include "handlers/CharWindowEvents.h"
#include "handlers/LoginWindowEvents.h"
#include "interface/UIEventHandlers.h"
#include "interface/WindowIds.h"
#include "interface/windows/NoticeWindow.h"

namespace {

// The character information panel takes no clicks of its own.
void OnCharInfoEvent(int /*value*/)
{}

} // namespace

void RegisterUIEventHandlers()
{
    // The window families register their handlers here as they are added, in id order.
    g_UIEventHandlerMap.emplace(WND_SELECT_PANEL, OnSelectPanelEvent);
    g_UIEventHandlerMap.emplace(WND_CHAR_INFO, OnCharInfoEvent);
    g_UIEventHandlerMap.emplace(WND_NOTICE_OK, OnNoticeOkEvent);
    g_UIEventHandlerMap.emplace(WND_CHAR_SELECT, OnCharSelectEvent);
    g_UIEventHandlerMap.emplace(WND_LOGIN, OnLoginEvent);
    g_UIEventHandlerMap.emplace(WND_SERVER_LIST, OnServerListEvent);
}
