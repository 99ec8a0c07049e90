// The amount window (WND_AMOUNT): money taken from the bag, the count for the held item, or the
// trade limit of the option window, by CLocalPlayer::byAmountKind.
#pragma once

#include "interface/windows/Controls.h"
#include "win32/Types.h"

enum class AmountControl : int { Label = 2, Edit = 3, Up = 4, Down = 5, Ok = 6, Cancel = 7 };

// What the window is opened for: its set-up value, kept in CLocalPlayer::byAmountKind.
enum AmountKind : BYTE { AMOUNT_NONE = 0, AMOUNT_MONEY = 1, AMOUNT_ITEM_COUNT = 2, AMOUNT_TRADE_LIMIT = 3 };

void SetupAmountWindow();
// Opened for an AmountKind by the mouse, the edit focused and the label naming money or a count.
void OnOpenAmount(int value);
// The edit starts from 1 at the next opening.
void OnCloseAmount();
// The bag's money starts from nothing, not from the last amount.
void ClearAmountEdit();
// Up and Down step the amount; Enter or Ok take it for the kind; Cancel drops the held item.
void OnAmountEvent(int value);
