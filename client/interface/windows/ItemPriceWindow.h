// The price window (WND_ITEM_PRICE): the price of an item put into the own store, or the prize
// money claimed for a lucky tag, as its post value says.
#pragma once

// The post values the window is opened with.
inline constexpr int kPriceForStore = 1;
inline constexpr int kPriceForPrize = 2;

void OnItemPriceEvent(int value);
