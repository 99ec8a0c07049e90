// The window handler table's rows.
#pragma once

#include <span>

#include "interface/UIEventHandlers.h"

// One window id and its handler. A window that takes no events has no handler.
struct UIEventRow {
    int nWindowId = 0;
    UIEventHandler pfnHandler = nullptr;
    bool bTakesEvents = false;
};

// Every window id, in id order, frames first, then the pop-up, sub- and combo menus.
std::span<const UIEventRow> UIEventRows();

// Fills the table once (intro scene, loading step) from the rows that hold a handler; an entry
// already present stays.
void RegisterUIEventHandlers();
