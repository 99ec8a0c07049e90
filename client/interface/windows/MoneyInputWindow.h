// The amount for the bank book: deposited or withdrawn.
#pragma once

void OnMoneyInputEvent(int value);
