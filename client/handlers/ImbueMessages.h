// The chest combat's result, read into a struct the handler acts on.
#pragma once

#include "win32/Types.h"

class CPacket;

struct ChestCombatResultMessage {
    BYTE byResult = 0;
    BYTE byWins = 0;
    // Picture indexes 0 to 7.
    BYTE byLeft = 0;
    BYTE byRight = 0;
    BYTE byLeftMark = 0;
    BYTE byRightMark = 0;
};

// False when the result is missing, or when result 0's fields are cut short.
bool Read(CPacket& packet, ChestCombatResultMessage& message);
