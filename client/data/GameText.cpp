/*
 * Formats the game's texts: printf-style strings, comma-grouped numbers, zone names by map id,
 * byte-length cuts that keep two-byte characters whole, calendar splits of an hour count and a
 * guild level from fame. Both zone lookups search one shared table, and an unknown map id reads as
 * "?". Calendar splits use 24-hour days, 30-day months and 12-month years.
 */
#include "data/GameText.h"

#include <cstdarg>
#include <cstdio>

namespace {

struct ZoneNames {
    int mapId;
    const char* name;
    const char* shortName;
};

// kept: map 8 has no name; map 9's is empty.
constexpr ZoneNames kZoneNames[] = {
    {1, "Bizzare Rock", "Bizzare Rock"},
    {2, "Volcano Area", "Volcano"},
    {3, "Glacier Area", "Glacier"},
    {4, "Desert Area", "Desert"},
    {5, "Swamp Area", "Swamp"},
    {6, "Prairie Area", "Prairie"},
    {7, "Alpine Area", "Alpine"},
    {9, "", ""},
    {10, "Arena", "Arena"},
    {11, "Poison Magic Cave", "Poison Magic Cave"},
    {12, "Blood Evil Castle", "Blood Evil Castle"},
};

// Searches in table order and returns null for an id the table lacks, such as 8.
const ZoneNames* FindZone(int mapId)
{
    for (const ZoneNames& zone : kZoneNames) {
        if (zone.mapId == mapId)
            return &zone;
    }
    return nullptr;
}

} // namespace

void FormatString(QuorGameEngine::sString* out, const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    // Output longer than 255 characters is cut to fit; a negative result means a formatting error
    // and clears the text.
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // assign keeps the string's storage, so a text formatted every frame allocates nothing.
    if (out != nullptr) {
        if (length < 0)
            out->clear();
        else
            out->assign(buffer);
    }
}

QuorGameEngine::sString FormatNumberComma(long long value)
{
    char digits[32];
    const int length = std::snprintf(digits, sizeof digits, "%lld", value);
    const int sign = value < 0 ? 1 : 0;
    // A negative value starts the text with its minus sign, so grouping counts digits only:
    // -1234567 gives -1,234,567.
    QuorGameEngine::sString text(digits, static_cast<std::size_t>(sign));
    for (int i = sign; i < length; ++i) {
        // A separator before every group of three counted from the right.
        if (i > sign && (length - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

const char* GetZoneName(int mapId)
{
    const ZoneNames* zone = FindZone(mapId);
    return zone != nullptr ? zone->name : "?";
}

const char* GetZoneShortName(int mapId)
{
    const ZoneNames* zone = FindZone(mapId);
    return zone != nullptr ? zone->shortName : "?";
}

std::string TruncateText(const std::string& text, std::size_t max)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        auto const lead = static_cast<unsigned char>(text[i]);
        out += text[i++];
        // mended: a lone lead byte at the end stops there instead of taking what follows
        if (lead >= 0x80 && i < text.size())
            out += text[i++];
        // A byte of 0x80 or above takes the next byte with it. Once the copy exceeds max, ".." is
        // added and copying stops: max 3 on "abcde" gives "abcd..", while text that fits comes
        // back unchanged.
        if (out.size() > max) {
            out += "..";
            break;
        }
    }
    return out;
}

namespace {

constexpr DWORD kHoursPerDay = 24;
constexpr DWORD kHoursPerMonth = 30 * kHoursPerDay;
constexpr DWORD kHoursPerYear = 12 * kHoursPerMonth;

} // namespace

sGameHours SplitGameHours(DWORD hours)
{
    sGameHours split = SplitScheduleHours(hours);
    // Month and day are always one-based here, replacing the schedule split's values: 750 hours
    // gives month 2, day 2, hour 6.
    split.month = hours % kHoursPerYear / kHoursPerMonth + 1;
    split.day = hours % kHoursPerMonth / kHoursPerDay + 1;
    return split;
}

sGameHours SplitScheduleHours(DWORD hours)
{
    sGameHours split;
    split.year = hours / kHoursPerYear;
    DWORD const month = hours % kHoursPerYear / kHoursPerMonth;
    DWORD const day = hours % kHoursPerMonth / kHoursPerDay;
    // A zero index stays zero; any other becomes one-based.
    split.month = month == 0 ? 0 : month + 1;
    split.day = day == 0 ? 0 : day + 1;
    split.hour = hours % kHoursPerDay;
    return split;
}

int GuildLevelFromFame(DWORD fame)
{
    // Level falls as fame grows: 10 gives 19, 99 gives 11, 100 gives 10, 999 gives 2, and 1000 and
    // above give 1.
    if (fame < 10)
        return 20;
    if (fame < 100)
        return 20 - static_cast<int>(fame / 10);
    if (fame < 1000)
        return 11 - static_cast<int>(fame / 100);
    return 1;
}

std::size_t WholeCharacterLength(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    std::size_t i = 0;
    while (i < limit) {
        auto const byte = static_cast<unsigned char>(text[i]);
        // Bytes 0x81 to 0xFE lead a two-byte character, and one that crosses the limit is dropped:
        // limit 5 after four single bytes and a lead returns 4.
        i += byte >= 0x81 && byte <= 0xFE ? 2 : 1;
    }
    return i > limit ? i - 2 : limit;
}
