// The own personal store (WND_PERSONAL_STORE): its sign, sales, the start button and its clicks.
#pragma once

#include "win32/Types.h"

// The store name and the catch phrase.
void ShowStoreSign(const char* name, const char* phrase);
// The remaining time and the total sales in the style of their amount.
void ShowStoreSales(DWORD sales, WORD time);
// The start button as the store is: "Stop Selling" while open.
void ShowStoreSelling(bool open);

void SetupPersonalStoreWindow();

void OnPersonalStoreEvent(int value);
