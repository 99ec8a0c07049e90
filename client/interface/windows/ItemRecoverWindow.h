// The list of recoverable items: a row chosen, then recovered or let go after a question.
#pragma once

#include "win32/Types.h"

enum class ItemRecoverControl : int {
    Close = 1,
    Title = 3,
    Recover = 4,
    // The button that lets the chosen item go is captioned "disappeared".
    Discard = 5,
    Disappeared = 5,
    Cancel = 6,
    FirstRow = 9,
    LastRow = 14,
};

void SetupItemRecoverWindow();

void OnItemRecoverEvent(int value);
// The unique id of the list's chosen item; 0 when no listed item is chosen.
DWORD ChosenRecoverUid();
