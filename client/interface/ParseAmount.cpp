/*
 * Reads leading decimal digits, stopping at the first non-digit and saturating at the 64-bit
 * maximum.
 */
#include "interface/ParseAmount.h"

#include <limits>

std::uint64_t ParseAmount(const char* text)
{
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    if (text == nullptr)
        return 0;
    for (const char* c = text; *c >= '0' && *c <= '9'; ++c) {
        const auto digit = static_cast<std::uint64_t>(*c - '0');
        // mended: saturates instead of overflowing.
        if (value > (kMax - digit) / 10)
            return kMax;
        value = value * 10 + digit;
    }
    return value;
}
