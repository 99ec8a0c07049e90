// The list of recoverable items: a row chosen, then recovered or let go after a question.
#pragma once

#include <cstddef>
#include <string>

#include "win32/Types.h"

enum class ItemRecoverControl : int {
    Close = 1,
    Title = 3,
    Recover = 4,
    // The button that lets the chosen item go is captioned "disappeared".
    Discard = 5,
    Disappeared = 5,
    Cancel = 6,
    ChoiceTitle = 8,
    FirstRow = 9,
    LastRow = 14,
};

void SetupItemRecoverWindow();

// A new list: the title with the message's two numbers, and every row blank and white.
void StartRecoverList(BYTE count, BYTE a);
// A listed item's name in its row; an item beyond the last row stays listed but unshown.
void ShowRecoverRow(std::size_t row, const std::string& name);

void OnItemRecoverEvent(int value);
// The unique id of the list's chosen item; 0 when no listed item is chosen.
DWORD ChosenRecoverUid();
