// The lucky tag windows: the number picker (WND_LUCKY_TAG) and the draw's results
// (WND_LUCKY_TAG_RESULT).
#pragma once

#include <cstdint>

#include "win32/Types.h"

// The draw's number, its four winning numbers and the three prizes with their winners; the
// prizes come formatted.
void ShowLuckyTagResults(DWORD draw, const BYTE (&numbers)[4], const char* const (&prizes)[3],
                         const DWORD (&winners)[3]);
