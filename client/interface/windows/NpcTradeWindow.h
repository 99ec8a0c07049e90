// The NPC trade and storage window, and the tabs of an NPC shop's goods.
#pragma once

#include "win32/Types.h"

void SetupNpcTradeWindow();
void SetupTabPanels();

// WND_NPC_TRADE's title (Arial 15).
void SetNpcTradeTitle(const char* title);
// WND_STORE_TABS: that tab pressed, the others released; a tab above 3 changes none.
void ShowShopTab(BYTE tab);

void OnNpcTradeEvent(int value);
void OnStoreTabsEvent(int value);
