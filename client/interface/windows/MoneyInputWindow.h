// The money input window (WND_MONEY_INPUT): the amount for the bank book, deposited or withdrawn.
#pragma once

#include "interface/windows/Controls.h"

enum class MoneyInputControl : int { WithdrawLimit = 1, Cancel = 2, Edit = 4, Label = 5, Note = 6, Ok = 7 };

void SetupMoneyInputWindow();
// The deposit form: its label, the withdrawal limit hidden.
void ShowDepositForm();
// The withdrawal form: the note that each withdrawal uses one up, its label, the limit shown.
void ShowWithdrawForm();
// Opened with its edit focused.
void OpenMoneyInput();

void OnMoneyInputEvent(int value);
