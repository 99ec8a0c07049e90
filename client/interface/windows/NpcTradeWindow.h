// The NPC trade and storage window, and the tabs of an NPC shop's goods.
#pragma once

void SetupNpcTradeWindow();
void SetupTabPanels();

void OnNpcTradeEvent(int value);
void OnStoreTabsEvent(int value);
