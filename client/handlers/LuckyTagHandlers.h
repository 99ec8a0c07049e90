// The lucky tag lottery: buying a tag, the estimated prize, the draw's results, checking and
// claiming a tag, and the draw's announcements.
#pragma once

#include <cstdint>
#include <string>

#include "win32/Types.h"

class CPacket;

// An amount of jeon with "," every three digits, the whole 64-bit range unsigned.
std::string FormatJeon(std::uint64_t amount);

int OnLuckyTagBuy(CPacket* packet);
int OnLuckyTagPrize(CPacket* packet);
int OnLuckyTagResults(CPacket* packet);
int OnLuckyTagCheck(CPacket* packet);
int OnLuckyTagClaim(CPacket* packet);
int OnLuckyTagDraw(CPacket* packet);
