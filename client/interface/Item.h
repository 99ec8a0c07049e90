// One item instance as the client holds it.
#pragma once

#include "win32/Types.h"

struct sItem {
    // Unique item id; requests name items by it.
    DWORD dwUid = 0;
    // Container index and slot the item came from, for its return when a transient window closes.
    BYTE bySrcContainer = 0;
    BYTE bySrcSlot = 0;
    // Size in grid cells, 1 or 2 each.
    BYTE byWidth = 0;
    BYTE byHeight = 0;
};
