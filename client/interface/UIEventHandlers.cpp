#include "interface/UIEventHandlers.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "interface/NoticeEvents.h"
#include "interface/WindowIds.h"

std::unordered_map<int, UIEventHandler> g_UIEventHandlerMap;

LRESULT DispatchUIEvent(int windowId, LPARAM lParam)
{
    // A handler may draw (a notice box, a window it opens), so it runs inside a scene.
    QuorGameEngine::BeginScene();
    auto const found = g_UIEventHandlerMap.find(windowId);
    if (found != g_UIEventHandlerMap.end() && found->second != nullptr)
        found->second(static_cast<int>(lParam));
    QuorGameEngine::EndScene();
    return 0;
}

namespace {

// The character information panel takes no clicks of its own.
void OnCharInfoEvent(int /*value*/)
{}

} // namespace

void RegisterUIEventHandlers()
{
    // The window families register their handlers here as they are added, in id order; an
    // entry already present stays.
    g_UIEventHandlerMap.emplace(WND_CHAR_INFO, OnCharInfoEvent);
    g_UIEventHandlerMap.emplace(WND_NOTICE_OK, OnNoticeOkEvent);
}
