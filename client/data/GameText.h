// Texts many windows share: amounts with thousands separators and the names of the maps.
#pragma once

#include <cstddef>
#include <string>

#include "QuorGameEngine/ScreenTypes.h"

// The value in decimal with "," between groups of three digits from the right; a minus sign
// stays in front ("-1,234,567").
QuorGameEngine::sString FormatNumberComma(long long value);
// printf-style formatting into out, cut to 255 characters.
void FormatString(QuorGameEngine::sString* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The text cut for a narrow column: unchanged when it has at most max bytes, else copied a
// character at a time (a lead byte of 0x80 or above takes the next byte with it) until the copy
// is longer than max, then "..".
std::string TruncateText(const std::string& text, std::size_t max);
// The map's name ("Volcano Area"), or "?" for an id without a name.
const char* GetZoneName(int mapId);
// The shorter name ("Volcano"), or "?".
const char* GetZoneShortName(int mapId);
