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
    // The results that read on: a stat line after an imbue or a failed remake, the item name and
    // amount of an extraction.
    static constexpr BYTE kImbued = 0;
    static constexpr BYTE kRemakeFailed = 5;
    static constexpr BYTE kExtracted = 13;

    BYTE result = 0;
    BYTE kind = 0;
    DWORD value = 0;
    std::string name;
    BYTE amount = 0;
};

// False when the result is missing, or when the fields its result acts on are cut short (the
// stat kind and value of results 0 and 5, everything of result 13). The fields the result does
// not act on may be missing.
bool Read(CPacket& packet, ImbueMessage& message);
