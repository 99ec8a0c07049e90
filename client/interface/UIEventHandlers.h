// The table of UI event handlers: the game's answer to every click the UI toolkit reports.
#pragma once

#include <unordered_map>

#include "win32/Types.h"

// One window's (or pop-up menu's) handler; lParam as the toolkit posted it.
using UIEventHandler = void (*)(int lParam);

extern std::unordered_map<int, UIEventHandler> g_UIEventHandlerMap;

// Calls the handler registered for the window, between BeginScene and EndScene; an id without
// a handler is ignored. Returns 0, which the window procedure returns.
LRESULT DispatchUIEvent(int windowId, LPARAM lParam);
// The table is filled by RegisterUIEventHandlers (handlers/UIEventTable.h): the windows'
// handlers send requests, so the table lives above them.
