// Amounts with thousands separators, the names of the maps, the game calendar's hours and the
// guild level.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>

#include "data/GameText.h"

namespace {

// The cases cover both signs, the 32-bit extremes and LLONG_MIN, whose magnitude has no positive
// long long. A comma goes before each full group of three digits, counted from the right, and
// never before a leading minus.
TEST(GameText, NumbersGetACommaEveryThreeDigitsFromTheRight)
{
    struct Case {
        long long value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1234, "1,234"},
        {-123, "-123"},
        {-1000, "-1,000"},
        {100000, "100,000"},
        {1000000, "1,000,000"},
        {-1234567, "-1,234,567"},
        {INT_MIN, "-2,147,483,648"},
        {INT_MAX, "2,147,483,647"},
        // money is unsigned 32-bit: above INT_MAX it stays positive.
        {2147483648LL, "2,147,483,648"},
        {4294967295LL, "4,294,967,295"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumberComma(c.value), c.text) << c.value;
}

TEST(GameText, ZoneNamesAndShortNames)
{
    struct Case {
        int id;
        const char* name;
        const char* shortName;
    };
    // Ids 1 to 12 are zone ids; id 9 gives an empty name and id 8 gives "?". Ids outside that
    // range, such as 0, 13 and -1, also give "?". Only some zones have a shorter second name.
    const Case cases[] = {
        {1, "Bizzare Rock", "Bizzare Rock"},
        {2, "Volcano Area", "Volcano"},
        {7, "Alpine Area", "Alpine"},
        {8, "?", "?"},
        {9, "", ""},
        {11, "Poison Magic Cave", "Poison Magic Cave"},
        {12, "Blood Evil Castle", "Blood Evil Castle"},
        {0, "?", "?"},
        {13, "?", "?"},
        {-1, "?", "?"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(GetZoneName(c.id), c.name) << c.id;
        EXPECT_STREQ(GetZoneShortName(c.id), c.shortName) << c.id;
    }
}

TEST(GameText, GameHoursSplitIntoTheCalendarAndTheScheduleKeepsAZeroIndex)
{
    struct Case {
        DWORD hours;
        DWORD year, month, day, scheduleMonth, scheduleDay;
        const char* halfDay;
        DWORD halfDayHour;
    };
    // A year is 8640 hours, a month 720 and a day 24; calendar months and days count from 1. For
    // 0xFFFFFFFF: 497102 years leave 6015 hours, which is 8 months and 255 hours, which is 10 days
    // and 15 hours. That gives month 9, day 11, and afternoon hour 3, because hours from 12 on are
    // afternoon.
    const Case cases[] = {
        {0, 0, 1, 1, 0, 0, "Morning", 0},
        {8640 * 5 + 720 * 2 + 24 * 9, 5, 3, 10, 3, 10, "Morning", 0},
        {8640 * 2 + 720 * 3 + 24 * 4 + 15, 2, 4, 5, 4, 5, "Afternoon", 3},
        {720 + 11, 0, 2, 1, 2, 0, "Morning", 11},
        {12, 0, 1, 1, 0, 0, "Afternoon", 0},
        {0xFFFFFFFF, 497102, 9, 11, 9, 11, "Afternoon", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        const sGameHours calendar = SplitGameHours(c.hours);
        EXPECT_EQ(calendar.year, c.year);
        EXPECT_EQ(calendar.month, c.month);
        EXPECT_EQ(calendar.day, c.day);
        EXPECT_STREQ(calendar.HalfDay(), c.halfDay);
        EXPECT_EQ(calendar.HalfDayHour(), c.halfDayHour);
        const sGameHours schedule = SplitScheduleHours(c.hours);
        EXPECT_EQ(schedule.month, c.scheduleMonth);
        EXPECT_EQ(schedule.day, c.scheduleDay);
        EXPECT_EQ(schedule.hour, calendar.hour);
    }
}

TEST(GameText, GuildLevelFallsWithFame)
{
    // Below fame 100 the level drops one step per 10 fame from 20, so 99 gives 11. From 100 it
    // drops one step per 100 fame, so 999 gives 2, and it never goes below 1.
    const std::pair<DWORD, int> cases[] = {{0, 20},   {9, 20},  {10, 19}, {19, 19},  {99, 11},       {100, 10},
                                           {199, 10}, {200, 9}, {999, 2}, {1000, 1}, {0xFFFFFFFF, 1}};
    for (const auto& [fame, level] : cases)
        EXPECT_EQ(GuildLevelFromFame(fame), level) << fame;
}

} // namespace
