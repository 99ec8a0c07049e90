// The number typed into an amount or price edit.
#pragma once

#include <cstdint>

// Decimal digits into a 64-bit value. Reading stops at the first character that is not a digit,
// so letters and an empty text give 0. A number too long for 64 bits gives the largest value,
// so that it is refused as too high and never wraps round to a small one.
std::uint64_t ParseAmount(const char* text);
