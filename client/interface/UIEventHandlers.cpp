#include "interface/UIEventHandlers.h"

#include "QuorGameEngine/Direct3DDevice.h"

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
