// The chest combat's and the imbue's results, read into structs the handlers act on.
#pragma once

#include <string>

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

// SC_IMBUE: the result of imbuing, refining or extracting.
struct ImbueMessage {
    BYTE result = 0;
    BYTE kind = 0;
    DWORD value = 0;
    std::string name;
    BYTE amount = 0;
};

// False when a field is cut short. The fields the body does not hold stay zero: the handler
// acts on them all the same, an empty body as result 0.
bool Read(CPacket& packet, ImbueMessage& message);
