// The trade between two players (WND_TRADE) and the trade sub-menu of the player menu.
#pragma once

#include "win32/Types.h"

// "%s Trade Window" with the partner's name.
void ShowTradePartner(const char* name);
// A side's money total in the style of its amount; mine picks the own side.
void ShowTradeMoney(bool mine, DWORD total);
// The partner has accepted.
void ShowTradePartnerAgreed();

void OnTradeEvent(int value);
// Item 0 asks the player last clicked for a trade, item 1 offers the first own pet.
void OnTradeSubMenuEvent(int value);
