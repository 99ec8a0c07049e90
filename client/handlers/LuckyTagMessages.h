// The lucky tag draw's results and news, read into structs the handlers act on.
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

// SC_LUCKY_TAG_DRAW: news of a draw; the values' meaning is set by the kind.
struct LuckyTagDrawMessage {
    BYTE kind = 0;
    DWORD a = 0;
    DWORD b = 0;
    DWORD c = 0;
    DWORD d = 0;
};
// False when a field is cut short. The fields the body does not hold stay zero: the handler
// acts on them all the same.
bool Read(CPacket& packet, LuckyTagDrawMessage& message);
