// The lucky tag windows: the number picker (WND_LUCKY_TAG) and the draw's results
// (WND_LUCKY_TAG_RESULT), with the lottery keeper's sub-menu and the menu of a lucky tag used from
// the bag.
#pragma once

#include <cstdint>

#include "interface/windows/Controls.h"
#include "win32/Types.h"

// WND_LUCKY_TAG.
enum class LuckyTagControl : int { Title = 2, Buy = 5, Cancel = 6, Estimate = 7, Hint = 8, Count = 9 };
// WND_LUCKY_TAG_RESULT.
enum class LuckyTagResultControl : int {
    Title = 2,
    Draw = 5,
    Numbers = 6,
    FirstPrize = 7,
    LastNumber = 10,
    TodayNumber = 11,
};

void SetupLuckyTagWindow();
void SetupLuckyTagResultWindow();

// The draw's number, its four winning numbers and the three prizes with their winners; the
// prizes come formatted.
void ShowLuckyTagResults(DWORD draw, const BYTE (&numbers)[4], const char* const (&prizes)[3],
                         const DWORD (&winners)[3]);

// WND_LUCKY_TAG's number buttons: numbers 1 to 25; a pressed one holds the forced state 2.
inline constexpr int kFirstLuckyNumber = 9;
inline constexpr int kLuckyNumbers = 25;
inline constexpr int kLuckyPicks = 4;

// WND_SUBMENU_LUCKY_TAG: 0 opens the picker with every number released, 1 asks the last results.
void OnLuckyTagSubMenuEvent(int value);
// WND_LUCKY_TAG: a number is pressed while fewer than four are; 5 buys exactly four, 7 asks the
// prize estimate, 1 and 6 close.
void OnLuckyTagEvent(int value);
// WND_LUCKY_TAG_RESULT: 1 closes; 10 and 11 ask the results of the draw before or of this one.
void OnLuckyTagResultEvent(int value);
// WND_COMBO_PRIZE_MONEY: 0 checks the pending tag, 1 opens the price window to claim its prize.
void OnPrizeMoneyComboEvent(int value);
