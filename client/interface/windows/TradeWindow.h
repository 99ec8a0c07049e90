// The trade between two players (WND_TRADE) and the trade sub-menu of the player menu.
#pragma once

#include "interface/windows/Controls.h"
#include "win32/Types.h"

// WND_TRADE.
enum class TradeControl : int {
    Title = 0,
    Close = 2,
    OtherLabel = 6,
    MineLabel = 10,
    Ok = 11,
    Cancel = 12,
    OtherMoney = 61,
    MineMoney = 62,
    Status = 63,
};

// "%s Trade Window" with the partner's name.
void ShowTradePartner(const char* name);
// A side's money total in the style of its amount; mine picks the own side.
void ShowTradeMoney(bool mine, DWORD total);
// The partner has accepted.
void ShowTradePartnerAgreed();
// A trade begins: no money on either side, "Trading", and the OK button back.
void ShowTradeOpened();

void OnTradeEvent(int value);
// Item 0 asks the player last clicked for a trade, item 1 offers the first own pet.
void OnTradeSubMenuEvent(int value);
