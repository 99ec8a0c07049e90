// The money input window (WND_MONEY_INPUT): the amount for the bank book, deposited or withdrawn.
#pragma once

#include "interface/windows/Controls.h"

enum class MoneyInputControl : int { Cancel = 2, Edit = 4, Ok = 7 };

void SetupMoneyInputWindow();

void OnMoneyInputEvent(int value);
