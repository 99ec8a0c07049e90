// The bag.
#pragma once

#include "interface/windows/Controls.h"

// WND_INVENTORY. The first page's tab is held pressed from the start.
enum class InventoryControl : int { Title = 0, FirstPageTab = 14, Money = 53 };
