// The lucky tag lottery: buying a tag, the estimated prize, the draw's results, checking and
// claiming a tag, and the draw's announcements.
#pragma once

#include <cstdint>
#include <string>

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

// An amount of jeon with "," every three digits, the whole 64-bit range unsigned.
std::string FormatJeon(std::uint64_t amount);

int OnLuckyTagBuy(CPacket* packet);
int OnLuckyTagPrize(CPacket* packet);
int OnLuckyTagResults(CPacket* packet);
int OnLuckyTagCheck(CPacket* packet);
int OnLuckyTagClaim(CPacket* packet);
int OnLuckyTagDraw(CPacket* packet);
