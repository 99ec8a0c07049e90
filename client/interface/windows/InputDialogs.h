// The small number-entry dialogs: an amount, an item's price and a sum of money, each with its
// digits-only edit.
#pragma once

#include "interface/windows/Controls.h"

// WND_AMOUNT.
enum class AmountControl : int { Label = 2, Edit = 3, Ok = 6, Cancel = 7 };
// WND_ITEM_PRICE.
enum class ItemPriceControl : int { Title = 1, Label = 2, Edit = 4, Ok = 5, Cancel = 6 };
// WND_MONEY_INPUT.
enum class MoneyInputControl : int { Cancel = 2, Edit = 4, Ok = 7 };
