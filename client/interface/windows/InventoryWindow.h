// The bag.
#pragma once

#include "interface/windows/Controls.h"

// WND_INVENTORY. The first page's tab is held pressed from the start.
enum class InventoryControl : int {
    Title = 0,
    Close = 2,
    FirstPageTab = 14,
    SecondPageTab = 15,
    Money = 53,
    MoneyArea = 54
};

void SetupInventoryWindow();

// The page tabs show their page; the close takes the bag's companions with it and brings a
// window that stood beside the bag back to the right column.
void OnInventoryEvent(int value);
