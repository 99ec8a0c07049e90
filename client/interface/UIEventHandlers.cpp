#include "interface/UIEventHandlers.h"

std::unordered_map<int, UIEventHandler> g_UIEventHandlerMap;

LRESULT DispatchUIEvent(int windowId, LPARAM lParam)
{
    // TODO(device): BeginScene() here and EndScene() after the handler.
    auto const found = g_UIEventHandlerMap.find(windowId);
    if (found != g_UIEventHandlerMap.end() && found->second != nullptr)
        found->second(static_cast<int>(lParam));
    return 0;
}

void RegisterUIEventHandlers()
{
    // The window families register their handlers here as they are added.
}
