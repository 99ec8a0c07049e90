// The amount window: money taken from the bag, the count for the held item, or the trade limit
// of the option window, by CLocalPlayer::byAmountKind.
#pragma once

#include "win32/Types.h"

// What the window is opened for: its set-up value, kept in CLocalPlayer::byAmountKind.
enum AmountKind : BYTE { AMOUNT_NONE = 0, AMOUNT_MONEY = 1, AMOUNT_ITEM_COUNT = 2, AMOUNT_TRADE_LIMIT = 3 };

void OnAmountEvent(int value);
