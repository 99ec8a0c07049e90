// The lucky tag draw's results, read into a struct the handler acts on.
#pragma once

#include <cstdint>

#include "win32/Types.h"

class CPacket;

struct LuckyTagResultsMessage {
    BYTE byResult = 0;
    DWORD dwDraw = 0;
    // The winning numbers in wire order.
    BYTE byNumbers[4] = {};
    // First, second and third prize.
    std::uint64_t qwPrize[3] = {};
    DWORD dwWinners[3] = {};
};

// False when the result is missing, or when result 0's fields are cut short.
bool Read(CPacket& packet, LuckyTagResultsMessage& message);
