// The bank book's menu: deposit or withdraw, each asking for the amount.
#pragma once

void OnBankComboEvent(int value);
