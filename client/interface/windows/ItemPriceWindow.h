// The price window (WND_ITEM_PRICE): the price of an item put into the own store, or the prize
// money claimed for a lucky tag, as its post value says.
#pragma once

#include "interface/windows/Controls.h"

enum class ItemPriceControl : int { Title = 1, Label = 2, Edit = 4, Ok = 5, Cancel = 6 };

// The post values the window is opened with.
inline constexpr int kPriceForStore = 1;
inline constexpr int kPriceForPrize = 2;

void SetupItemPriceWindow();
// Opened by the mouse with the edit focused.
void OnOpenItemPrice();
// The edit starts from 0 at the next opening.
void OnCloseItemPrice();
// The title and label of a lucky tag's prize claim.
void ShowPrizeClaimTexts();
void OnItemPriceEvent(int value);
