// Texts many windows share: amounts with thousands separators, the names of the maps, the game
// calendar's hours and the guild level.
#pragma once

#include <cstddef>
#include <string>

#include "QuorGameEngine/ScreenTypes.h"
#include "win32/Types.h"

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

// A time counted in game hours, in a calendar of 12 months of 30 days of 24 hours.
struct sGameHours {
    DWORD year = 0;
    // From 1; 0 only in a schedule (see SplitScheduleHours).
    DWORD month = 0;
    DWORD day = 0;
    // 0 to 23.
    DWORD hour = 0;
    // "Morning" before noon, else "Afternoon".
    const char* HalfDay() const { return hour < 12 ? "Morning" : "Afternoon"; }
    // The hour within its half of the day.
    DWORD HalfDayHour() const { return hour < 12 ? hour : hour - 12; }
};
sGameHours SplitGameHours(DWORD hours);
// The same, but a month or day index of 0 shows as 0: a schedule of 0 hours is no schedule.
sGameHours SplitScheduleHours(DWORD hours);
// The guild level of a fame (reputation) value: 20 below 10, one less for each further ten up to
// 99, 10 to 2 for each hundred up to 999, 1 from 1000.
int GuildLevelFromFame(DWORD fame);

// How many of the text's bytes to keep for at most limit: never a cut inside a two-byte
// character (lead byte 0x81 to 0xFE).
std::size_t WholeCharacterLength(const std::string& text, std::size_t limit);
